// Kirn method: the current routine (reads the case, calls the terms of
// kirn_terms.cpp, folds the wind angle) with its error trap, and its
// temperature search.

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
#include "rating/steady/webs_kirn/webs.h"
#include "rating/steady/webs_kirn/wind_display.h"

namespace kelo {
namespace {

constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "S1_Rechnung_strom_kirn";

double kirn_current(int16_t& line, steady_solver::SearchMemo& memo) {
  auto& in = model::input();

  line = 1;
  Show_perpendicular_wind_speed(&memo.wind);

  line = 2;
  const double r_per_m = in.DC_resistance_20C * 0.001;
  const double alpha =
      to_single(in.Layer_resistivity_alpha) != 0.0F ? in.Layer_resistivity_alpha / 1000.0 : 0.0;
  const double t = in.Conductor_temperature + 273.15;
  const double t_a = in.Ambient_temperature + 273.15;
  const double d = in.Conductor_diameter * 0.001;
  const double eps = in.Emissivity;
  const double v = in.Wind_speed;

  if (!memo.kirn_solar) {
    const kirn::SolarSite site{in.Calc_day,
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
    memo.kirn_solar = kirn::solar_gain_w_m(site, eps, d, line);
  }
  const double p_s = *memo.kirn_solar;

  line = 10;
  double angle = in.Wind_conductor_angle;
  if (angle > 90.0) {
    angle = 180.0 - angle;
    in.Wind_conductor_angle = angle;
  }
  const double w = kirn::wind_direction_factor(angle, v);

  line = 11;
  const double p_c = kirn::convection_w_m(t, t_a, d, eps, v, w);

  line = 12;
  const double p_r = kirn::radiation_w_m(t, d, eps);

  line = 13;
  const double q = p_c + p_r - p_s;
  const double r = ((t - 293.0) * alpha + 1.0) * r_per_m;
  const double ratio = finite_or_overflow(checked_div(q, r));
  const double i2 = (q < 0.0 && r < 0.0) ? -std::fabs(ratio) : ratio;
  return i2 > 0.0 ? std::sqrt(ratio) : -std::sqrt(std::fabs(i2));
}

bool trap_error(const RuntimeError& e, int16_t line) {
  auto& cells = model::webs_kirn();
  return steady_solver::trap_current_error(e, line, kModule, kProcedure, cells.Kirn_current,
                                           cells.Kirn_failed);
}

}  // namespace

bool S1_Rechnung_strom_kirn() {
  steady_solver::SearchMemo memo;
  return S1_Rechnung_strom_kirn(memo);
}

bool S1_Rechnung_strom_kirn(steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();
  cells.Kirn_failed = 0;
  int16_t line = 0;
  try {
    cells.Kirn_current = kirn_current(line, memo);
    return true;
  } catch (const RuntimeError& e) {
    return trap_error(e, line);
  }
}

bool Solve_temperature_kirn() {
  auto& cells = model::webs_kirn();
  return steady_solver::solve_temperature(
      {[](steady_solver::SearchMemo& memo) { return S1_Rechnung_strom_kirn(memo); },
       &cells.Kirn_current, &cells.Kirn_result, &cells.Kirn_failed});
}

}  // namespace kelo
