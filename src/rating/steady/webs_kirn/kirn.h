#pragma once
// Kirn method (1987): the current per sub-conductor at a conductor
// temperature, in kelvin, metres and watts, with its own sun geometry over
// the inclined span, a monthly atmospheric factor, the long-wave gain from
// ground and sky, a wind-direction factor and a convection law that adds a
// temperature-driven speed to the wind; and the temperature at a given
// current by the search the Webs method uses.

#include <cstdint>

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo {

// Current per sub-conductor at Conductor_temperature, into Kirn_current.
// Folds a Wind_conductor_angle above 90 to 180 - angle in the cell. A
// run-time error goes to the central error handler; when the routine leaves
// on it, Kirn_failed is -1, Kirn_current 0 and the result false.
bool S1_Rechnung_strom_kirn();
// The same within a temperature search, which works out the solar gain and
// the wind display once.
bool S1_Rechnung_strom_kirn(steady_solver::SearchMemo& memo);

// Conductor temperature at the current in Current_per_subconductor_text, into
// Conductor_temperature and Kirn_result (9999 when none between -50 and
// 500 °C gives it). Stops at the first failed evaluation (Kirn_failed -1,
// temperature 9999, result false).
bool Solve_temperature_kirn();

namespace kirn {

// Monthly factor of the atmosphere's turbidity, capped at 5.
double monthly_factor(int16_t month);

// Wind-direction factor W = 11000 / (f1 * f2) for an angle between wind and
// conductor already folded to 0 to 90 degree and the wind speed in m/s.
double wind_direction_factor(double angle_deg, double wind_speed);

// Emissivity term e3 of the convection law, 4.4 at an emissivity of 0.9.
double emissivity_term(double emissivity);

}  // namespace kirn
}  // namespace kelo
