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
double ST_F01_CigreTB207_PJ_steady(const model::TB207StateRecord& state, double r20_ohm_m,
                                   double alpha_per_k, double temperature_c, int16_t conductor_type,
                                   int16_t layer_count, double layer_cross_section_mm2);
double ST_F02_CigreTB207_PS_steady(double absorptivity, double global_radiation_w_m2,
                                   double diameter_m);
// wire_diameter_m: of the outer layer.
double ST_F03_CigreTB207_PC_steady(double wind_speed_m_s, double wind_angle_deg,
                                   double temperature_c, double ambient_temperature_c,
                                   double altitude_m, double diameter_m, double wire_diameter_m,
                                   double gravity_m_s2);
double ST_F04_CigreTB207_PR_steady(double diameter_m, double emissivity, double temperature_c,
                                   double ambient_temperature_c);

// --- tubular busbar ---

double ST_F01_TBB_PJ_steady(const model::TB207StateRecord& state, double frequency_hz,
                            double r_prime_ohm_m, double alpha_per_k, double temperature_c);
double ST_F02_CigreTBB_PS_steady(double absorptivity, double global_radiation_w_m2,
                                 double diameter_m);
double ST_F03_TBB_PC_steady(const model::TB207InputRecord& input, double wind_speed_m_s,
                            double wind_angle_deg, double temperature_c,
                            double ambient_temperature_c, double altitude_m, double diameter_m,
                            double gravity_m_s2);
double ST_F04_TBB_PR_steady(double diameter_m, double emissivity, double temperature_c,
                            double ambient_temperature_c);

}  // namespace kelo
