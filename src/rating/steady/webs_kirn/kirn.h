#pragma once
// Kirn method (1987): the case it reads, the current per sub-conductor at a
// conductor temperature, in kelvin, metres and watts, and the temperature at
// a given current by the search the Webs method uses; its heat terms: its
// own sun geometry over the inclined span, a monthly atmospheric factor, the
// long-wave gain from ground and sky, a wind-direction factor and a
// convection law that adds a temperature-driven speed to the wind.

#include <cstdint>

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo {
namespace kirn {

// Date, clock time (summer time from day 85 to 265) and site of the solar gain.
struct SolarSite {
  int32_t day = 0;
  int16_t month = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  double time_zone_longitude_deg = 0.0;
  double longitude_deg = 0.0;
  double latitude_deg = 0.0;
  double height_difference_m = 0.0;  // between the suspension points
  double span_length_m = 0.0;
  double conductor_angle_south_deg = 0.0;
  double clearness_ratio = 0.0;
  double albedo = 0.0;
  double ground_temperature_c = 0.0;
  double global_radiation_w_m2 = 0.0;
};

// What the current routine uses of a case; everything but the conductor
// temperature, which the search varies.
struct Case {
  double dc_resistance_20c_ohm_km = 0.0;
  double resistivity_alpha_per_mille_k = 0.0;  // 10^-3/K
  double ambient_temperature_c = 0.0;
  double diameter_mm = 0.0;
  double emissivity = 0.0;
  double wind_speed_m_s = 0.0;
  // The first evaluation folds an angle above 90 to 180 - angle, here and in
  // Wind_conductor_angle.
  double wind_conductor_angle_deg = 0.0;
  SolarSite site;
};

// The case of the calculation context.
Case read_case();

}  // namespace kirn

// Current per sub-conductor at Conductor_temperature, into Kirn_current.
// Folds a Wind_conductor_angle above 90 to 180 - angle in the cell. A
// run-time error goes to the central error handler; when the routine leaves
// on it, Kirn_failed is -1, Kirn_current 0 and the result false.
bool S1_Rechnung_strom_kirn();
// The same for a case read before, within a temperature search, which works
// out the solar gain and the wind display once.
bool S1_Rechnung_strom_kirn(kirn::Case& c, steady_solver::SearchMemo& memo);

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

// Solar gain with the long-wave gain from ground and sky, W/m; it does not
// depend on the conductor temperature. `line` follows its steps (3 to 9 of
// the current routine) for the error handler.
double solar_gain_w_m(const SolarSite& site, double emissivity, double diameter_m, int16_t& line);

// Convective loss, W/m, with the wind-direction factor of the folded angle.
double convection_w_m(double conductor_temperature_k, double ambient_temperature_k,
                      double diameter_m, double emissivity, double wind_speed_m_s,
                      double wind_factor);

// Radiative loss, W/m.
double radiation_w_m(double conductor_temperature_k, double diameter_m, double emissivity);

}  // namespace kirn
}  // namespace kelo
