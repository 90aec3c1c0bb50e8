#pragma once
// Heat terms per metre of one sub-conductor (W/m): CIGRE TB 207 and the
// tubular-busbar method. Each term traps its own run-time errors and range
// faults: it then acts by Calc_caller_mode, sets TB207_error_text and returns
// 0 (the balance stops at a set error text). Temperatures in °C, diameters in
// m, R20 and R' in Ω/m, alpha in 1/K.

#include <cstdint>

#include "model/tb207.h"

namespace kelo {

// --- CIGRE TB 207 ---

// I from state.current. Types 1 and 4 carry the skin factor 1.0123; a steel
// core (type 2) adds magnetic heating by layer count and current density;
// any other type gives 0.
double ST_F01_CigreTB207_PJ_steady(const model::TB207StateRecord& state, double r20, double alpha,
                                   double theta, int16_t conductor_type, int16_t layer_count,
                                   double layer_cross_section_mm2);
double ST_F02_CigreTB207_PS_steady(double absorptivity, double global_radiation, double diameter);
// d: wire diameter of the outer layer (m); g: gravity (m/s²); y: altitude (m).
double ST_F03_CigreTB207_PC_steady(double wind_speed, double wind_angle, double theta,
                                   double theta_a, double altitude, double diameter,
                                   double wire_diameter, double gravity);
double ST_F04_CigreTB207_PR_steady(double diameter, double emissivity, double theta,
                                   double theta_a);

// --- tubular busbar ---

double ST_F01_TBB_PJ_steady(const model::TB207StateRecord& state, double frequency, double r_prime,
                            double alpha, double theta);
double ST_F02_CigreTBB_PS_steady(double absorptivity, double global_radiation, double diameter);
double ST_F03_TBB_PC_steady(const model::TB207InputRecord& input, double wind_speed,
                            double wind_angle, double theta, double theta_a, double altitude,
                            double diameter, double gravity);
double ST_F04_TBB_PR_steady(double diameter, double emissivity, double theta, double theta_a);

}  // namespace kelo
