// Kirn method, the terms of its heat balance as functions of their inputs:
// the monthly turbidity factor, the wind-direction factor, the emissivity
// term, the solar gain with the long-wave gain from ground and sky over the
// inclined span, convection (a temperature-driven speed added to the wind)
// and radiation; kelvin, metres and watts.

#include <algorithm>
#include <cmath>

#include "common/checked_math.h"
#include "common/convert.h"
#include "rating/steady/webs_kirn/kirn.h"
#include "rating/steady/webs_kirn/webs.h"

namespace kelo::kirn {

using webs::kPi;
using webs::kRad;

namespace {
// Stefan–Boltzmann constant, 5.67e-8 W/(m²·K⁴).
constexpr double kStefanBoltzmann = 5.67 / 1e8;
}  // namespace

double monthly_factor(int16_t month) {
  const double m = month;
  const double f = 4.8 - 1.25 * std::cos(30.0 * kRad * (m - 1.0)) +
                   0.2 * std::sin(60.0 * kRad * (m - 1.0)) +
                   0.3 * std::cos(15.0 * kRad * (m - 2.0));
  // Month 1 gives 4.8 - 1.25 + 0 + 0.3·cos(-15°) ≈ 3.84; month 7 sums to about 6.13 and is capped
  // to 5.
  return std::min(f, 5.0);
}

double wind_direction_factor(double a, double v) {
  const double f1 = 1.0 - 0.4 * std::pow(std::fabs(std::cos(a * kRad)), 2.8);
  const double f2 = std::exp(checked_div(0.0242 * v * (a - 90.0), 115.7 - a));
  // At 90° both f1 and f2 are 1, so W is 11000; at 0° in calm air, f1 is 0.6 and W is about 18333.
  return checked_div(11000.0, finite_or_overflow(f1 * f2));
}

double emissivity_term(double eps) {
  // e1 has a pole at 0.9, a common emissivity; e1 / (1.3 + e1) tends to 1
  // from both sides, so e3 takes its limit there.
  if (eps == 0.9) return 4.4;
  // At emissivity 0.5, e1 is 0.5 and e3 = 4.5 - 0.1·0.5/1.8 ≈ 4.472; at 0.3, e1 is 0 and e3 is
  // 4.5.
  const double e1 = (eps - 0.3) / (0.9 - eps);
  return 4.5 - 0.1 * checked_div(e1, 1.3 + e1);
}

double solar_gain_w_m(const SolarSite& site, double emissivity, double diameter_m, int16_t& line) {
  const double phi = site.latitude_deg * kRad;
  const double t_g = site.ground_temperature_c + 273.15;
  const double d = diameter_m;
  const double eps = emissivity;
  const double g_rad = site.global_radiation_w_m2;

  line = 3;
  const int16_t n = to_int16(static_cast<double>(webs::day_of_year(site.day, site.month)));

  line = 4;
  double clock = site.hour + site.minute / 60.0;
  if (n > 84 && n < 266) clock -= 1.0;  // always taken as summer time here

  line = 5;
  // Solar time moves 4 minutes per degree of longitude difference; omega is the hour angle at 15°
  // per hour, zero at solar noon; delta is the declination, about 23.45° at day 172.
  const double t_s = (4.0 / 60.0) * (site.time_zone_longitude_deg - site.longitude_deg) + clock;
  const double omega = (t_s - 12.0) * (360.0 / 24.0) * kRad;
  const double delta = 23.45 * std::sin((360.0 / 365.0) * (n + 284) * kRad) * kRad;

  line = 6;
  const double s =
      std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega);
  // s is the sine of the sun's elevation, so this is asin(s); a sun below the horizon counts as
  // elevation 0.
  double h = std::atan(checked_div(s, checked_sqrt(1.0 - s * s)));
  if (h < 0.0) h = 0.0;
  const double h_deg = (1.0 / kRad) * h;

  line = 7;
  // Near the horizon the air mass is fixed at 40; at 30° it is 1/sin(h) = 2, giving k1 = 0.9 +
  // 0.007·2^0.8 ≈ 0.912.
  const double air_mass = h_deg <= 1.5 ? 40.0 : checked_div(1.0, std::sin(h));
  const double k1 = 0.9 + 0.007 * checked_pow(air_mass, 0.8);
  const double f_month = monthly_factor(site.month);
  const double k2 = -0.477 - 0.01 * f_month + 1.55 * k1;
  const double tau =
      checked_pow(checked_div(k2 + 0.0001, checked_pow(k1 + 0.0001, f_month)), air_mass);

  line = 8;
  // Keeps the division by cos(h) below finite; the clamp keeps the square root positive, so the
  // azimuth is asin(s_az).
  if (std::cos(h) < 0.001) h = 1.5697;
  const double s_az =
      std::clamp(std::cos(delta) * std::sin(omega) / std::cos(h), -0.99999, 0.99999);
  const double azimuth = std::atan(s_az / std::sqrt(1.0 - s_az * s_az));
  double x = checked_div(site.height_difference_m, site.span_length_m);
  // A slope of exactly 1 would make c zero; below 1, beta = asin(x), so x = 0.1 gives about 5.74°.
  if (x == 1.0) x = 0.999995;
  const double c = x > 1.0 ? checked_sqrt(x * x - 1.0) : checked_sqrt(1.0 - x * x);
  const double beta = std::atan(checked_div(x, c));
  const double psi = site.conductor_angle_south_deg * kRad;
  double theta_s = 0.0;
  if (h > 0.0) {
    // The dot product of the sun's direction and the conductor axis, so theta_s = acos(c_theta),
    // folded to at most 90°; with the sun at the horizon, theta_s stays 0 and b_sun is -1.
    const double c_theta = std::cos(beta) * std::cos(psi) * std::cos(h) * std::cos(azimuth) +
                           std::cos(beta) * std::sin(psi) * std::cos(h) * std::sin(azimuth) +
                           std::sin(beta) * std::sin(h);
    theta_s = kPi / 2.0 - std::atan(checked_div(c_theta, checked_sqrt(1.0 - c_theta * c_theta)));
    if (theta_s > kPi / 2.0) theta_s = kPi - theta_s;
  }

  line = 9;
  const double a_clear = checked_div(2.0 * site.clearness_ratio, 1.0 + tau);
  const double b_sun = 2.0 * std::sin(theta_s) / kPi - 1.0;
  // Divided by g_rad + 0.1 here and multiplied back by q0, so this gain equals
  // 1.35·σ·Tg⁴·eps·d·π/2 whatever the radiation; the 0.1 keeps the division defined at zero
  // radiation.
  const double long_wave = checked_div(std::pow(t_g, 4) * kStefanBoltzmann * 1.35, g_rad + 0.1);
  // Radians here, where the air mass above tested degrees.
  const double s60 = h <= 1.5 ? checked_div(60.0, g_rad + 0.1) : 0.0;
  const double q0 = (g_rad + 0.1) * eps * d * (kPi / 2.0);
  return (1.0 + site.albedo + s60 + long_wave + a_clear * b_sun) * q0;
}

double convection_w_m(double conductor_temperature_k, double ambient_temperature_k,
                      double diameter_m, double emissivity, double wind_speed_m_s,
                      double wind_factor) {
  const double t = conductor_temperature_k;
  const double t_a = ambient_temperature_k;
  const double d = diameter_m;
  const double v = wind_speed_m_s;
  const double e3 = emissivity_term(emissivity);
  // vn is a speed driven by the temperature rise; ve combines it with the wind as a root sum of
  // squares, so vn 0.3 and v 0.4 give 0.5.
  const double sum_t = (t + t_a) - 264.61;
  const double vn =
      146.0 *
      checked_pow(std::fabs(checked_div(d * d * d * std::fabs(t - t_a), sum_t * sum_t * t_a)),
                  0.25);
  const double ve = checked_pow(vn * vn + v * v, 0.5);
  const double z = 4500.0 * checked_pow(std::fabs(ve * d * e3), 0.75);
  // The exponent falls with the temperature rise: a rise of 50 K gives 0.6.
  const double y = checked_pow(sum_t, 0.6175 - (t - t_a) * 0.00035);
  const double k = ((t + t_a) + 124.78) * (checked_div(z, y) + 1.0);
  return checked_div(1.0, wind_factor) * (t - t_a) * k;
}

double radiation_w_m(double conductor_temperature_k, double diameter_m, double emissivity) {
  // Emission from the whole circumference π·d, with no ambient term; the incoming long-wave part
  // is in solar_gain_w_m.
  return std::pow(conductor_temperature_k, 4) * kStefanBoltzmann * diameter_m * kPi * emissivity;
}

}  // namespace kelo::kirn
