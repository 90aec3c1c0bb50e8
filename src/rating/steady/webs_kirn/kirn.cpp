// Kirn method: the case read from the calculation context, the current
// routine (the heat balance at a conductor temperature over the terms of
// kirn_terms.cpp, the wind-angle fold, its error trap) and its temperature
// search.

#include "rating/steady/webs_kirn/kirn.h"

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
#include "rating/steady/webs_kirn/wind_display.h"

namespace kelo {
namespace {

// The module and procedure names the central error handler receives with each failure of the Kirn
// current routine; trap_error passes them in as constants.
constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "S1_Rechnung_strom_kirn";

// The heat balance at a conductor temperature; `line` follows the steps so
// the error handler can say where a failure happened.
double kirn_current(kirn::Case& c, double conductor_temperature_c, int16_t& line,
                    steady_solver::SearchMemo& memo) {
  // Each step sets line before its work, so the catch in S1_Rechnung_strom_kirn reports the last
  // step reached; a failure inside convection_w_m, for example, is reported as step 11.
  line = 1;
  // Before the fold below: the first evaluation of a search shows the angle
  // as entered.
  Show_perpendicular_wind_speed(c.wind_conductor_angle_deg, c.wind_speed_m_s, &memo.wind);

  line = 2;
  const double r_per_m = c.dc_resistance_20c_ohm_km * 0.001;
  // A zero coefficient, tested at single precision, gives a resistance that does not vary with
  // temperature; otherwise per mille per kelvin becomes per kelvin, so 4.03 gives 0.00403.
  const double alpha = to_single(c.resistivity_alpha_per_mille_k) != 0.0F
                           ? c.resistivity_alpha_per_mille_k / 1000.0
                           : 0.0;
  const double t = conductor_temperature_c + 273.15;
  const double t_a = c.ambient_temperature_c + 273.15;
  const double d = c.diameter_mm * 0.001;
  const double eps = c.emissivity;
  const double v = c.wind_speed_m_s;

  // Computed on the first evaluation with this memo and reused by every later one, since it does
  // not depend on the conductor temperature; solar_gain_w_m moves line through steps 3 to 9.
  if (!memo.kirn_solar) memo.kirn_solar = kirn::solar_gain_w_m(c.site, eps, d, line);
  const double p_s = *memo.kirn_solar;

  line = 10;
  double angle = c.wind_conductor_angle_deg;
  // An angle of 120 becomes 60, in the case and in the input cell, so later evaluations and later
  // reads of Wind_conductor_angle already see the folded value.
  if (angle > 90.0) {
    angle = 180.0 - angle;
    c.wind_conductor_angle_deg = angle;
    model::input().Wind_conductor_angle = angle;
  }
  if (!memo.kirn_wind_factor) memo.kirn_wind_factor = kirn::wind_direction_factor(angle, v);
  const double w = *memo.kirn_wind_factor;

  line = 11;
  const double p_c = kirn::convection_w_m(t, t_a, d, eps, v, w);

  line = 12;
  const double p_r = kirn::radiation_w_m(t, d, eps);

  line = 13;
  // q is the heat that I²·R must supply; r is the resistance per metre at the conductor
  // temperature.
  const double q = p_c + p_r - p_s;
  const double r = ((t - 293.0) * alpha + 1.0) * r_per_m;
  const double ratio = finite_or_overflow(checked_div(q, r));
  const double i2 = (q < 0.0 && r < 0.0) ? -std::fabs(ratio) : ratio;
  // The sign of the result marks a negative balance: q 8 and r 2 give 2, while q -8 and r 2 give
  // ratio -4 and so -2.
  return i2 > 0.0 ? std::sqrt(ratio) : -std::sqrt(std::fabs(i2));
}

// On a "go on" answer this writes Kirn_current 0 and Kirn_failed -1 and returns false; any other
// answer throws EndProgram out of the routine.
bool trap_error(const RuntimeError& e, int16_t line) {
  auto& cells = model::webs_kirn();
  return steady_solver::trap_current_error(e, line, kModule, kProcedure, cells.Kirn_current,
                                           cells.Kirn_failed);
}

}  // namespace

namespace kirn {

Case read_case() {
  const auto& in = model::input();
  Case c;
  c.dc_resistance_20c_ohm_km = in.DC_resistance_20C;
  c.resistivity_alpha_per_mille_k = in.Layer_resistivity_alpha;
  c.ambient_temperature_c = in.Ambient_temperature;
  c.diameter_mm = in.Conductor_diameter;
  c.emissivity = in.Emissivity;
  c.wind_speed_m_s = in.Wind_speed;
  c.wind_conductor_angle_deg = in.Wind_conductor_angle;
  // Aggregate initialisation: the values must stay in the field order of SolarSite.
  c.site = {in.Calc_day,
            in.Calc_month,
            in.Calc_hour,
            in.Calc_minute,
            in.Time_zone_longitude,
            in.Longitude,
            in.Latitude,
            in.Height_difference,
            in.Span_length,
            in.Conductor_angle_south,
            in.Clearness_ratio,
            in.Albedo,
            in.Ground_temperature,
            in.Global_radiation};
  return c;
}

}  // namespace kirn

// A fresh memo, so this single evaluation works out the solar gain and the wind factor itself.
bool S1_Rechnung_strom_kirn() {
  kirn::Case c = kirn::read_case();
  steady_solver::SearchMemo memo;
  return S1_Rechnung_strom_kirn(c, memo);
}

bool S1_Rechnung_strom_kirn(kirn::Case& c, steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();
  // Cleared before every evaluation, so a failure mark left by an earlier evaluation does not
  // carry over; Kirn_current is written only on success.
  cells.Kirn_failed = 0;
  int16_t line = 0;
  try {
    cells.Kirn_current = kirn_current(c, model::input().Conductor_temperature, line, memo);
    return true;
  } catch (const RuntimeError& e) {
    return trap_error(e, line);
  }
}

bool Solve_temperature_kirn() {
  auto& cells = model::webs_kirn();
  // The case is read once and captured by reference, so the angle fold made by the first
  // evaluation holds for the rest of the search.
  kirn::Case c = kirn::read_case();
  return steady_solver::solve_temperature(
      {[&c](steady_solver::SearchMemo& memo) { return S1_Rechnung_strom_kirn(c, memo); },
       &cells.Kirn_current, &cells.Kirn_result, &cells.Kirn_failed});
}

}  // namespace kelo
