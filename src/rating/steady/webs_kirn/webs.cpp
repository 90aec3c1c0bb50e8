// Webs method: the case read from the calculation context, the current
// routine (the heat balance at a conductor temperature over the terms of
// webs_terms.cpp, its error trap, the sun altitude it shows) and its
// temperature search.

#include "rating/steady/webs_kirn/webs.h"

#include <cmath>
#include <string_view>

#include "common/checked_math.h"
#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/webs_kirn.h"
#include "rating/steady/webs_kirn/error_trap.h"
#include "rating/steady/webs_kirn/temperature_solver.h"
#include "rating/steady/webs_kirn/webs_messages.h"
#include "rating/steady/webs_kirn/wind_display.h"

namespace kelo {

namespace {

// These two names, with the step held in `line`, go with each trapped error to trap_current_error,
// so the report names this routine and the step where it failed.
constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "Modul_Webs.S1_Rechnung_strom_webs";

// The heat balance at a conductor temperature; `line` follows the steps so
// the error handler can say where a failure happened.
double webs_current(const webs::Case& c, double theta, int16_t& line,
                    steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();

  // Each step sets `line` before its work, so an error thrown inside reports the last step begun;
  // the steps run 1 to 4, then 6 to 9.
  line = 1;
  const double d = c.diameter_mm * 0.001;
  const double d_mm = c.diameter_mm;
  const double theta_a = c.ambient_temperature_c;
  const double t = theta + 273.15;
  const double t_a = theta_a + 273.15;
  const double g = c.gravity_m_s2;
  const double eps = c.emissivity;
  const double f = c.frequency_hz;

  line = 2;
  const float rho20 = to_single(c.layer_dc_resistivity_20c_nohm_m);
  // The layer resistivity in nΩ·m becomes a conductivity in MS/m: 28.26 gives about 35.4. A zero
  // resistivity leaves sigma at 0 instead of dividing.
  const double sigma = rho20 != 0.0F ? 1000.0 / static_cast<double>(rho20) : 0.0;
  const float alpha_milli = to_single(c.resistivity_alpha_per_mille_k);
  const double alpha = alpha_milli != 0.0F ? static_cast<double>(alpha_milli) / 1000.0 : 0.0;
  // R_dc at the conductor temperature, still in Ω/km. Here t - 293.15 is theta - 20, so 80 °C with
  // alpha 0.004 and 0.1 Ω/km gives 1.24 × 0.1 = 0.124 Ω/km.
  const double r_dc = ((t - 293.15) * alpha + 1.0) * c.dc_resistance_20c_ohm_km;
  const double rho = checked_div(1.0, sigma);

  line = 3;
  // The AC factor does not depend on the temperature, so a search works it out on its first
  // evaluation and reuses it after that.
  if (!memo.webs_ac_factor)
    memo.webs_ac_factor = webs::ac_factor(c.ac_formula, f, d_mm, sigma, rho);
  const double k = *memo.webs_ac_factor;
  const double r = f > 0.0 ? r_dc * k : r_dc;

  line = 4;
  // The sun position and solar gain are worked out once per memo, so Sun_altitude_deg is written
  // only on that first evaluation.
  if (!memo.webs_solar) {
    const webs::SunAltitude sun = Compute_sun_position(c.sun);
    cells.Sun_altitude_deg = sun.deg;
    memo.webs_solar = webs::solar_gain_w_m(d, eps, c.altitude_m, c.global_radiation_w_m2, sun.rad,
                                           c.conductor_angle_south_deg);
  }
  const double p_s = *memo.webs_solar;

  line = 6;
  const double p_r = webs::radiation_w_m(d, eps, t, t_a);

  line = 7;
  if (!memo.air_pressure) memo.air_pressure = webs::air_pressure(g, c.altitude_m);
  const double pressure = *memo.air_pressure;
  double p_c = 0.0;
  // Below 0.1 m/s the routine uses free convection with the conductor temperature as film
  // temperature; otherwise it uses forced convection at the mean film temperature.
  const bool natural = c.wind_speed_m_s < 0.1;
  if (natural) {
    const double film = theta;
    const double dt = t - t_a;
    const double gr = webs::grashof(film, dt, d, pressure, g);
    // No answer is kept, so a search can ask this at each evaluation where Gr exceeds 10^7. A No
    // ends the program from inside the search.
    if (gr > 1e7) webs::ask_grashof_question(c.wind_speed_m_s, theta_a, theta);
    p_c = webs::natural_convection_w_m(film, dt, gr);
  } else {
    double v =
        Show_perpendicular_wind_speed(c.wind_conductor_angle_deg, c.wind_speed_m_s, &memo.wind);
    // Asked only while no answer has been given (0) and the setting is -1; once the answer is 1 or
    // 2, the question is not repeated.
    if (v < 0.2 && cells.Webs_min_wind_answer == 0 && c.low_wind_setting == -1)
      webs::ask_low_wind_question(c.wind_speed_m_s, c.wind_conductor_angle_deg, v);
    // Raise on a Yes (answer 2), or with no answer on setting 0. For example, v = 0.1 with answer
    // 2 becomes 0.2 and is shown in Wind_speed_perpendicular.
    const bool raise = (cells.Webs_min_wind_answer == 2) ||
                       (cells.Webs_min_wind_answer == 0 && c.low_wind_setting == 0);
    if (v < 0.2 && raise) {
      v = 0.2;
      cells.Wind_speed_perpendicular = v;
    }
    const double film = (theta + theta_a) / 2.0;
    const double re = webs::reynolds(v, d, film, pressure, g);
    if (re < 0.1) webs::reynolds_too_small();
    p_c = webs::forced_convection_w_m(film, t - t_a, re);
  }

  line = 8;
  // r is in Ω/km, hence the × 1000: q = 30 W/m and r = 0.1 Ω/km give I² = 300000 A², so I ≈ 548 A.
  const double q = p_r + p_c - p_s;
  double i2 = checked_div(q, r) * 1000.0;
  // With forced convection and both q and r negative, the quotient would be positive, so it is
  // made negative.
  if (!natural && q < 0.0 && r < 0.0) i2 = -std::fabs(i2);
  i2 = finite_or_overflow(i2);

  line = 9;
  // A negative I² (gains above losses) gives a negative current of the same size, for example -400
  // gives -20, so the search still sees the sign.
  return i2 > 0.0 ? std::sqrt(i2) : -std::sqrt(std::fabs(i2));
}

// The error trap of the current routine. Returns false: the routine leaves
// without a current.
bool trap_error(const RuntimeError& e, int16_t line) {
  // The note is shown before the shared trap handles the error.
  if (e.number() == err::kDivisionByZero) webs::show_division_by_zero_note();
  auto& cells = model::webs_kirn();
  return steady_solver::trap_current_error(e, line, kModule, kProcedure, cells.Webs_current,
                                           cells.Webs_failed);
}

}  // namespace

namespace webs {

Case read_case() {
  const auto& in = model::input();
  const auto& set = model::session();
  Case c;
  c.diameter_mm = in.Conductor_diameter;
  c.ambient_temperature_c = in.Ambient_temperature;
  c.gravity_m_s2 = set.Gravity;
  c.emissivity = in.Emissivity;
  c.frequency_hz = in.Frequency;
  c.dc_resistance_20c_ohm_km = in.DC_resistance_20C;
  c.layer_dc_resistivity_20c_nohm_m = in.Layer_dc_resistivity_20C;
  c.resistivity_alpha_per_mille_k = in.Layer_resistivity_alpha;
  c.ac_formula = set.Formel_merker;
  c.altitude_m = in.Altitude;
  c.global_radiation_w_m2 = in.Global_radiation;
  c.conductor_angle_south_deg = in.Conductor_angle_south;
  c.sun = {in.Calc_day,     in.Calc_month,          in.Calc_hour, in.Calc_minute,
           set.wzsz_merker, in.Time_zone_longitude, in.Longitude, in.Latitude};
  c.wind_speed_m_s = in.Wind_speed;
  c.wind_conductor_angle_deg = in.Wind_conductor_angle;
  c.low_wind_setting = set.wi_v_wi_merker;
  return c;
}

}  // namespace webs

bool S1_Rechnung_strom_webs() {
  // A fresh memo per call, so a call on its own works out the AC factor, the sun position and the
  // pressure again and shows the sun altitude again.
  steady_solver::SearchMemo memo;
  return S1_Rechnung_strom_webs(webs::read_case(), memo);
}

bool S1_Rechnung_strom_webs(const webs::Case& c, steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();
  // Cleared first, so a failure from an earlier call does not stand after a call that succeeds.
  cells.Webs_failed = 0;
  int16_t line = 0;
  try {
    cells.Webs_current = webs_current(c, model::input().Conductor_temperature, line, memo);
    return true;
  } catch (const RuntimeError& e) {
    return trap_error(e, line);
  }
}

bool Solve_temperature_webs() {
  auto& cells = model::webs_kirn();
  // The case is read once for the whole search. The lambda holds it by reference, which stays
  // valid because solve_temperature returns before c goes out of scope.
  const webs::Case c = webs::read_case();
  return steady_solver::solve_temperature(
      {[&c](steady_solver::SearchMemo& memo) { return S1_Rechnung_strom_webs(c, memo); },
       &cells.Webs_current, &cells.Webs_result, &cells.Webs_failed});
}

}  // namespace kelo
