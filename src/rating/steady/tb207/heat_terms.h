#pragma once
// Heat terms per metre of one sub-conductor (W/m): CIGRE TB 207 and the
// tubular-busbar method. Each is a function of the quantities it uses and
// returns its value or what went wrong (term_failure.h); none reads or writes
// a shared cell or shows anything. Temperatures in °C, diameters in m, R20
// and R' in Ω/m, alpha in 1/K.

#include <cstdint>

#include "rating/steady/tb207/term_failure.h"

namespace kelo {

// --- CIGRE TB 207 ---

// Types 1 and 4 carry the skin factor 1.0123; a steel core (type 2) adds
// magnetic heating by layer count and current density; any other type
// gives 0.
tb207::Term ST_F01_CigreTB207_PJ_steady(double current_a, double r20_ohm_m, double alpha_per_k,
                                        double temperature_c, int16_t conductor_type,
                                        int16_t layer_count, double layer_cross_section_mm2);
tb207::Term ST_F02_CigreTB207_PS_steady(double absorptivity, double global_radiation_w_m2,
                                        double diameter_m);
// wire_diameter_m: of the outer layer. Fails with a range fault where the
// correlations have no coefficients.
tb207::Term ST_F03_CigreTB207_PC_steady(double wind_speed_m_s, double wind_angle_deg,
                                        double temperature_c, double ambient_temperature_c,
                                        double altitude_m, double diameter_m,
                                        double wire_diameter_m, double gravity_m_s2);
tb207::Term ST_F04_CigreTB207_PR_steady(double diameter_m, double emissivity, double temperature_c,
                                        double ambient_temperature_c);

// --- tubular busbar ---

// Fails with the frequency fault outside 49 < f < 61 Hz and 0 <= f <= 1 Hz.
tb207::Term ST_F01_TBB_PJ_steady(double current_a, double frequency_hz, double r_prime_ohm_m,
                                 double alpha_per_k, double temperature_c);
tb207::Term ST_F02_CigreTBB_PS_steady(double absorptivity, double global_radiation_w_m2,
                                      double diameter_m);
// Natural convection counts for arrangement 1 (the single tube) only.
tb207::Term ST_F03_TBB_PC_steady(int16_t arrangement, double wind_speed_m_s, double wind_angle_deg,
                                 double temperature_c, double ambient_temperature_c,
                                 double altitude_m, double diameter_m, double gravity_m_s2);
tb207::Term ST_F04_TBB_PR_steady(double diameter_m, double emissivity, double temperature_c,
                                 double ambient_temperature_c);

}  // namespace kelo
