// Webs method: the current routine (the heat balance at the conductor
// temperature, its error trap) and its temperature search.

#include "rating/steady/webs_kirn/webs.h"

#include <cmath>
#include <string_view>

#include "common/checked_math.h"
#include "common/convert.h"
#include "common/math_helpers.h"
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

using webs::kPi;
using webs::kRad;

constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "Modul_Webs.S1_Rechnung_strom_webs";

// The heat balance at Conductor_temperature; `line` follows the steps so the
// error handler can say where a failure happened.
double webs_current(int16_t& line, steady_solver::SearchMemo& memo) {
  const auto& in = model::input();
  auto& cells = model::webs_kirn();
  const auto& set = model::session();

  line = 1;
  const double d = in.Conductor_diameter * 0.001;
  const double d_mm = in.Conductor_diameter;
  const double theta = in.Conductor_temperature;
  const double theta_a = in.Ambient_temperature;
  const double t = theta + 273.15;
  const double t_a = theta_a + 273.15;
  const double g = model::session().Gravity;
  const double eps = in.Emissivity;
  const double f = in.Frequency;

  line = 2;
  const float rho20 = to_single(in.Layer_dc_resistivity_20C);
  const double sigma = rho20 != 0.0F ? 1000.0 / static_cast<double>(rho20) : 0.0;
  const float alpha_milli = to_single(in.Layer_resistivity_alpha);
  const double alpha = alpha_milli != 0.0F ? static_cast<double>(alpha_milli) / 1000.0 : 0.0;
  const double r_dc = ((t - 293.15) * alpha + 1.0) * in.DC_resistance_20C;
  const double rho = checked_div(1.0, sigma);

  line = 3;
  const double k = webs::ac_factor(set.Formel_merker, f, d_mm, sigma, rho);
  const double r = f > 0.0 ? r_dc * k : r_dc;

  line = 4;
  if (!memo.webs_solar) {
    memo.webs_solar = webs::solar_gain_w_m(d, eps, in.Altitude, in.Global_radiation,
                                           Compute_sun_position(), in.Conductor_angle_south);
  }
  const double p_s = *memo.webs_solar;

  line = 6;
  const double p_r = webs::radiation_w_m(d, eps, t, t_a);

  line = 7;
  if (!memo.air_pressure) memo.air_pressure = webs::air_pressure(g, in.Altitude);
  const double pressure = *memo.air_pressure;
  double p_c = 0.0;
  const bool natural = in.Wind_speed < 0.1;
  if (natural) {
    const double film = theta;
    const double dt = t - t_a;
    const double gr = webs::grashof(film, dt, d, pressure, g);
    if (gr > 1e7) webs::ask_grashof_question();
    p_c = webs::natural_convection_w_m(film, dt, gr);
  } else {
    Show_perpendicular_wind_speed(&memo.wind);
    double v = cells.Wind_speed_perpendicular;
    if (v < 0.2 && cells.Webs_min_wind_answer == 0 && set.wi_v_wi_merker == -1)
      webs::ask_low_wind_question(v);
    const bool raise = (cells.Webs_min_wind_answer == 2) ||
                       (cells.Webs_min_wind_answer == 0 && set.wi_v_wi_merker == 0);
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
  const double q = p_r + p_c - p_s;
  double i2 = checked_div(q, r) * 1000.0;
  if (!natural && q < 0.0 && r < 0.0) i2 = -std::fabs(i2);
  i2 = finite_or_overflow(i2);

  line = 9;
  return i2 > 0.0 ? std::sqrt(i2) : -std::sqrt(std::fabs(i2));
}

// The error trap of the current routine. Returns false: the routine leaves
// without a current.
bool trap_error(const RuntimeError& e, int16_t line) {
  if (e.number() == err::kDivisionByZero) webs::show_division_by_zero_note();
  auto& cells = model::webs_kirn();
  return steady_solver::trap_current_error(e, line, kModule, kProcedure, cells.Webs_current,
                                           cells.Webs_failed);
}

}  // namespace

bool S1_Rechnung_strom_webs() {
  steady_solver::SearchMemo memo;
  return S1_Rechnung_strom_webs(memo);
}

bool S1_Rechnung_strom_webs(steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();
  cells.Webs_failed = 0;
  int16_t line = 0;
  try {
    cells.Webs_current = webs_current(line, memo);
    return true;
  } catch (const RuntimeError& e) {
    return trap_error(e, line);
  }
}

bool Solve_temperature_webs() {
  auto& cells = model::webs_kirn();
  return steady_solver::solve_temperature(
      {[](steady_solver::SearchMemo& memo) { return S1_Rechnung_strom_webs(memo); },
       &cells.Webs_current, &cells.Webs_result, &cells.Webs_failed});
}

}  // namespace kelo
