#pragma once
// Webs method (1963): the case it reads, the current per sub-conductor at a
// conductor temperature from the heat balance I²R = P_R + P_C - P_S, the sun
// position, the temperature at a given current by bisection over that
// current, and its heat terms (air properties, Grashof/Reynolds and Nusselt
// numbers, AC-resistance factor, solar gain, radiation, convection).
//
// The air properties are in technical units (viscosity in kp·s/m², hence the
// division by g; conductivity in kcal/(m·h·K), hence the factor 1.163), the
// radiation constant is 5.7 with temperatures / 100 and the sky is at 217 K.

#include <cstdint>

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo {

namespace webs {

// Date, clock time and site of the sun position.
struct SunSite {
  int32_t day = 0;
  int16_t month = 0;
  int16_t hour = 0;
  int16_t minute = 0;
  // 1 the clock is summer time from day 85 to 265, 2 it is standard time, any
  // other value puts the clock at midnight then.
  int16_t summer_time_code = 0;
  double time_zone_longitude_deg = 0.0;
  double longitude_deg = 0.0;
  double latitude_deg = 0.0;
};

struct SunAltitude {
  double rad = 0.0;  // just below the zenith where it would reach it
  double deg = 0.0;  // before that last step
};

// What the current routine uses of a case; everything but the conductor
// temperature, which the search varies.
struct Case {
  double diameter_mm = 0.0;
  double ambient_temperature_c = 0.0;
  double gravity_m_s2 = 0.0;
  double emissivity = 0.0;
  double frequency_hz = 0.0;              // 0 = DC
  double dc_resistance_20c_ohm_km = 0.0;  // of the whole conductor
  double layer_dc_resistivity_20c_nohm_m = 0.0;
  double resistivity_alpha_per_mille_k = 0.0;  // 10^-3/K
  int16_t ac_formula = 0;                      // Formel_merker
  double altitude_m = 0.0;
  double global_radiation_w_m2 = 0.0;
  double conductor_angle_south_deg = 0.0;
  SunSite sun;
  double wind_speed_m_s = 0.0;
  double wind_conductor_angle_deg = 0.0;
  int16_t low_wind_setting = 0;  // wi_v_wi_merker: -1 ask, 0 raise to 0.2 m/s
};

// The case of the calculation context.
Case read_case();

}  // namespace webs

// Current per sub-conductor at Conductor_temperature, into Webs_current.
// May ask the Grashof and low-wind questions and may end the program (after
// closing the workbook). A run-time error goes to the central error handler;
// when the routine leaves on it, Webs_failed is -1, Webs_current 0 and the
// result false. Callers test the result or Webs_failed, never an old current.
bool S1_Rechnung_strom_webs();
// The same for a case read before, within a temperature search, which works
// out the terms that do not depend on the conductor temperature once.
bool S1_Rechnung_strom_webs(const webs::Case& c, steady_solver::SearchMemo& memo);

// Solar altitude for a date, time and site. Errors go to the caller.
webs::SunAltitude Compute_sun_position(const webs::SunSite& site);

// Conductor temperature at the current in Current_per_subconductor_text, into
// Conductor_temperature and Webs_result (9999 when no temperature between
// -50 and 500 °C gives the current), iterations into Webs_Kirn_iteration_count.
// Stops at the first failed current evaluation: Webs_failed -1, temperature
// 9999, result false. A current text that is not a number raises error 13
// into the caller.
bool Solve_temperature_webs();

namespace webs {

inline constexpr double kPi = 3.141592654;
inline constexpr double kRad = kPi / 180.0;

// Air at a film temperature in °C.
double air_viscosity(double film_c);                     // kp·s/m²
double air_viscosity_forced(double film_c);              // linear law below 0 °C
double air_conductivity(double film_c);                  // kcal/(m·h·K)
double air_pressure(double gravity, double altitude_m);  // Pa
double air_density(double film_c, double pressure_pa);   // kg/m³
double air_expansion(double film_c);                     // 1/K

// Nusselt number of free convection (the law above 10^7 is the one used after
// the user agreed to go on) and of forced convection (Re >= 0.1).
double natural_nusselt(double grashof);
double forced_nusselt(double reynolds);

// Factor of the AC resistance over the DC resistance: formula 1 or 2 by
// Formel_merker, 0 for any other value. sigma in MS/m, rho = 1 / sigma.
double ac_factor(int16_t formula, double frequency_hz, double diameter_mm, double sigma,
                 double rho);

// Gain of the solar radiation with the height above sea level.
double altitude_factor(double altitude_m);

// Day of the year without leap days; 0 for a month outside 1 to 12.
int32_t day_of_year(int32_t day, int16_t month);

// Sun altitude, rad, at a date and clock time (summer_time_code: 1 the clock
// is summer time from day 85 to 265, 2 it is standard time, any other value
// puts the clock at midnight then) at a site; 0 below the horizon, 1.5697
// just below the zenith. altitude_deg receives the altitude in degree
// before that last step.
double sun_altitude_rad(int32_t day, int16_t month, int16_t hour, int16_t minute,
                        int16_t summer_time_code, double time_zone_longitude_deg,
                        double longitude_deg, double latitude_deg, double& altitude_deg);

// Solar gain, W/m, of a conductor whose angle to south is given, at a sun
// altitude (rad).
double solar_gain_w_m(double diameter_m, double emissivity, double altitude_m,
                      double global_radiation_w_m2, double sun_altitude_rad,
                      double conductor_angle_south_deg);

// Radiative loss, W/m, three quarters towards the air, one quarter towards
// the sky at 217 K.
double radiation_w_m(double diameter_m, double emissivity, double conductor_temperature_k,
                     double ambient_temperature_k);

// Free convection at the conductor temperature as film temperature: the
// Grashof number, and the loss, W/m, from it.
double grashof(double film_c, double temperature_rise_k, double diameter_m, double pressure_pa,
               double gravity_m_s2);
double natural_convection_w_m(double film_c, double temperature_rise_k, double grashof);

// Forced convection at the mean of conductor and air temperature as film
// temperature: the Reynolds number, and the loss, W/m, from it.
double reynolds(double wind_speed_m_s, double diameter_m, double film_c, double pressure_pa,
                double gravity_m_s2);
double forced_convection_w_m(double film_c, double temperature_rise_k, double reynolds);

}  // namespace webs
}  // namespace kelo
