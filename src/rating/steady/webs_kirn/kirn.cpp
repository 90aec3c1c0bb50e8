#include "rating/steady/webs_kirn/kirn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/checked_math.h"
#include "common/convert.h"
#include "common/error_handler.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/webs_kirn.h"
#include "rating/steady/webs_kirn/error_trap.h"
#include "rating/steady/webs_kirn/temperature_solver.h"
#include "rating/steady/webs_kirn/webs.h"
#include "rating/steady/webs_kirn/wind_display.h"

namespace kelo {

using webs::kPi;
using webs::kRad;

namespace kirn {

double monthly_factor(int16_t month) {
  const double m = month;
  const double f = 4.8 - 1.25 * std::cos(30.0 * kRad * (m - 1.0)) +
                   0.2 * std::sin(60.0 * kRad * (m - 1.0)) +
                   0.3 * std::cos(15.0 * kRad * (m - 2.0));
  return std::min(f, 5.0);
}

double wind_direction_factor(double a, double v) {
  const double f1 = 1.0 - 0.4 * std::pow(std::fabs(std::cos(a * kRad)), 2.8);
  const double f2 = std::exp(checked_div(0.0242 * v * (a - 90.0), 115.7 - a));
  return checked_div(11000.0, finite_or_overflow(f1 * f2));
}

double emissivity_term(double eps) {
  // e1 has a pole at 0.9, a common emissivity; e1 / (1.3 + e1) tends to 1
  // from both sides, so e3 takes its limit there.
  if (eps == 0.9) return 4.4;
  const double e1 = (eps - 0.3) / (0.9 - eps);
  return 4.5 - 0.1 * checked_div(e1, 1.3 + e1);
}

}  // namespace kirn

namespace {

constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "S1_Rechnung_strom_kirn";
constexpr double kStefanBoltzmann = 5.67 / 1e8;

// Solar gain with the long-wave gain from ground and sky, W/m: lines 3 to 9
// of the current routine, which do not depend on the conductor temperature.
double kirn_solar_gain(int16_t& line) {
  const auto& in = model::input();
  const double phi = in.Latitude * kRad;
  const double t_g = in.Ground_temperature + 273.15;
  const double d = in.Conductor_diameter * 0.001;
  const double eps = in.Emissivity;
  const double g_rad = in.Global_radiation;

  line = 3;
  const int16_t n = to_int16(static_cast<double>(webs::day_of_year(in.Calc_day, in.Calc_month)));

  line = 4;
  double clock = in.Calc_hour + in.Calc_minute / 60.0;
  if (n > 84 && n < 266) clock -= 1.0;  // always taken as summer time here

  line = 5;
  const double t_s = (4.0 / 60.0) * (in.Time_zone_longitude - in.Longitude) + clock;
  const double omega = (t_s - 12.0) * (360.0 / 24.0) * kRad;
  const double delta = 23.45 * std::sin((360.0 / 365.0) * (n + 284) * kRad) * kRad;

  line = 6;
  const double s =
      std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega);
  double h = std::atan(checked_div(s, checked_sqrt(1.0 - s * s)));
  if (h < 0.0) h = 0.0;
  const double h_deg = (1.0 / kRad) * h;

  line = 7;
  const double air_mass = h_deg <= 1.5 ? 40.0 : checked_div(1.0, std::sin(h));
  const double k1 = 0.9 + 0.007 * checked_pow(air_mass, 0.8);
  const double f_month = kirn::monthly_factor(in.Calc_month);
  const double k2 = -0.477 - 0.01 * f_month + 1.55 * k1;
  const double tau =
      checked_pow(checked_div(k2 + 0.0001, checked_pow(k1 + 0.0001, f_month)), air_mass);

  line = 8;
  if (std::cos(h) < 0.001) h = 1.5697;
  const double s_az =
      std::clamp(std::cos(delta) * std::sin(omega) / std::cos(h), -0.99999, 0.99999);
  const double azimuth = std::atan(s_az / std::sqrt(1.0 - s_az * s_az));
  double x = checked_div(in.Height_difference, in.Span_length);
  if (x == 1.0) x = 0.999995;
  const double c = x > 1.0 ? checked_sqrt(x * x - 1.0) : checked_sqrt(1.0 - x * x);
  const double beta = std::atan(checked_div(x, c));
  const double psi = in.Conductor_angle_south * kRad;
  double theta_s = 0.0;
  if (h > 0.0) {
    const double c_theta = std::cos(beta) * std::cos(psi) * std::cos(h) * std::cos(azimuth) +
                           std::cos(beta) * std::sin(psi) * std::cos(h) * std::sin(azimuth) +
                           std::sin(beta) * std::sin(h);
    theta_s = kPi / 2.0 - std::atan(checked_div(c_theta, checked_sqrt(1.0 - c_theta * c_theta)));
    if (theta_s > kPi / 2.0) theta_s = kPi - theta_s;
  }

  line = 9;
  const double a_clear = checked_div(2.0 * in.Clearness_ratio, 1.0 + tau);
  const double b_sun = 2.0 * std::sin(theta_s) / kPi - 1.0;
  const double long_wave = checked_div(std::pow(t_g, 4) * kStefanBoltzmann * 1.35, g_rad + 0.1);
  // Radians here, where the air mass above tested degrees.
  const double s60 = h <= 1.5 ? checked_div(60.0, g_rad + 0.1) : 0.0;
  const double q0 = (g_rad + 0.1) * eps * d * (kPi / 2.0);
  return (1.0 + in.Albedo + s60 + long_wave + a_clear * b_sun) * q0;
}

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

  if (!memo.kirn_solar) memo.kirn_solar = kirn_solar_gain(line);
  const double p_s = *memo.kirn_solar;

  line = 10;
  double angle = in.Wind_conductor_angle;
  if (angle > 90.0) {
    angle = 180.0 - angle;
    in.Wind_conductor_angle = angle;
  }
  const double w = kirn::wind_direction_factor(angle, v);

  line = 11;
  const double e3 = kirn::emissivity_term(eps);
  const double sum_t = (t + t_a) - 264.61;
  const double vn =
      146.0 *
      checked_pow(std::fabs(checked_div(d * d * d * std::fabs(t - t_a), sum_t * sum_t * t_a)),
                  0.25);
  const double ve = checked_pow(vn * vn + v * v, 0.5);
  const double z = 4500.0 * checked_pow(std::fabs(ve * d * e3), 0.75);
  const double y = checked_pow(sum_t, 0.6175 - (t - t_a) * 0.00035);
  const double k = ((t + t_a) + 124.78) * (checked_div(z, y) + 1.0);
  const double p_c = checked_div(1.0, w) * (t - t_a) * k;

  line = 12;
  const double p_r = std::pow(t, 4) * kStefanBoltzmann * d * kPi * eps;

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
