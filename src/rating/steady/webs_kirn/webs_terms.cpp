// Webs method, the terms of its heat balance as functions of their inputs:
// the air properties (viscosity, conductivity, pressure, density, expansion)
// at a film temperature, the Grashof, Reynolds and Nusselt numbers of free
// and forced convection and the losses from them, the AC-resistance factor,
// the altitude gain of the solar radiation, the day of the year, the sun
// position, the solar gain and the radiative loss.

#include <cmath>

#include "common/checked_math.h"
#include "common/math_helpers.h"
#include "rating/steady/webs_kirn/webs.h"

namespace kelo {

namespace webs {

// Cubic in °C, in kp·s/m²: 0 °C gives 1.75e-6, 20 °C about 1.851e-6.
double air_viscosity(double t) {
  return 1e-6 * (1.75 + 5.13375e-3 * t - 4.081667e-6 * t * t - 1.2558e-8 * t * t * t);
}

double air_viscosity_forced(double t) {
  // The linear law meets the cubic at 1.75e-6 at 0 °C; -10 °C gives 1.703e-6.
  return t >= 0.0 ? air_viscosity(t) : 1.75e-6 + 4.7e-9 * t;
}

double air_conductivity(double t) {
  // At 20 °C this gives 0.022137 kcal/(m·h·K).
  return 1e-2 * (2.0864 + 0.00636363 * t);
}

double air_pressure(double gravity, double altitude_m) {
  constexpr double p0 = 101325.0;
  // Exponential barometric law with air at 1.2929 kg/m³: 0 m gives 101325 Pa, and 1000 m with g =
  // 9.81 gives about 89400 Pa.
  return p0 * std::pow(2.7182818, -1.2929 * gravity * altitude_m / p0);
}

double air_density(double t, double pressure_pa) {
  constexpr double p0 = 101325.0;
  // Air at 0 °C and 101325 Pa scaled by pressure and absolute temperature: 20 °C at 101325 Pa
  // gives about 1.2047 kg/m³.
  return checked_div(273.15 * pressure_pa, (t + 273.15) * p0) * 1.2929;
}

double air_expansion(double t) {
  return 1e-3 * (3.67 - 1.282e-2 * t + 2.5e-5 * t * t + 4.1677e-8 * t * t * t);
}

double natural_nusselt(double gr) {
  // At Gr = 10^4 the two upper laws give about 4.494 and 4.491, so the jump there is small.
  if (gr < 1.0) return 0.436;
  if (gr < 1e4) return 0.436 + 0.55 * std::pow(gr, 0.217);
  return 0.55 * std::pow(gr, 0.228);
}

double forced_nusselt(double re) {
  // At 950 both this law and the joining line give about 15.52; at 1050 the line and the upper law
  // give about 15.59.
  if (re <= 950.0) return 0.32 + 0.43 * std::pow(re, 0.52);
  // Straight line joining the two laws between 950 and 1050.
  if (re < 1050.0) return 0.0007139 * re + 14.843235;
  return 0.24 * std::pow(re, 0.6);
}

double ac_factor(int16_t formula, double f, double d_mm, double sigma, double rho) {
  constexpr double mu0 = 1e-6 * 1.25664;
  constexpr double mu_r = 1.0;
  if (formula == 1) {
    const double pi4 = kPi * kPi * kPi * kPi;
    // Example: f = 50 Hz, d = 30 mm, rho = 1/35 gives about 1.0014.
    return finite_or_overflow((pi4 / 48.0) * f * f * std::pow(d_mm, 4) / (1e14 * rho) + 1.0);
  }
  if (formula == 2) {
    // x uses a quarter of the diameter in mm; the same case as above gives x ≈ 0.623 and a factor
    // of about 1.050.
    const double x = (0.5 * d_mm / 2.0) * checked_sqrt(kPi * f * sigma * mu0 * mu_r);
    if (x <= 1.0) return std::pow(x, 4) / 3.0 + 1.0;
    return 0.25 + x + (3.0 / 64.0) * x;
  }
  // Any other value of Formel_merker gives 0.
  return 0.0;
}

double altitude_factor(double h) {
  // At 1000 m the factor is about 1.108.
  return 1.0 + 1.26667e-4 * h - 2e-8 * h * h + 1.4815e-12 * h * h * h;
}

int32_t day_of_year(int32_t day, int16_t month) {
  constexpr int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return 0;
  // Days before each month in a common year; 1 March gives 60.
  return day + kBefore[month - 1];
}

double sun_altitude_rad(int32_t day, int16_t month, int16_t hour, int16_t minute,
                        int16_t summer_time_code, double time_zone_longitude_deg,
                        double longitude_deg, double latitude_deg, double& altitude_deg) {
  const int32_t n = day_of_year(day, month);
  const double clock = hour + minute / 60.0;
  double t = clock;
  // Days 85 to 265 are the summer period; for example, 14:30 on day 180 with code 1 becomes 13.5.
  if (n > 84 && n < 266) {
    if (summer_time_code == 1)
      t = clock - 1.0;  // summer time back to standard time
    else if (summer_time_code != 2)
      t = 0.0;
  }
  // Four minutes per degree between the zone meridian and the site: 15° against 10° adds 0.333 h.
  const double t_s = t + (time_zone_longitude_deg - longitude_deg) * 4.0 / 60.0;
  // Fifteen degrees per hour from solar noon.
  const double omega = (t_s - 12.0) * (360.0 / 24.0) * kRad;
  // Declination reaches 23.45° at n = 172.
  const double delta = 23.45 * std::sin((n + 284) * (360.0 / 365.0) * kRad) * kRad;
  const double phi = latitude_deg * kRad;
  const double s =
      std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega);
  // This equals asin(s); at s = ±1 the root is 0 and the division goes through checked_div.
  double h = std::atan(checked_div(s, checked_sqrt(1.0 - s * s)));
  // A sun below the horizon counts as 0, which makes the solar gain 0.
  if (h < 0.0) h = 0.0;
  altitude_deg = (1.0 / kRad) * h;
  // Just below the zenith, so the sun's angle to the conductor stays defined.
  if (std::cos(h) < 0.001) h = 1.5697;
  return h;
}

double solar_gain_w_m(double diameter_m, double emissivity, double altitude_m,
                      double global_radiation_w_m2, double sun_altitude_rad,
                      double conductor_angle_south_deg) {
  const double h = sun_altitude_rad;
  const double psi = std::fabs(conductor_angle_south_deg) * kRad;
  // For a conductor running east–west (psi 90°), eta is 90° and the gain is full; at psi 0,
  // sin(eta) equals sin(h).
  const double eta = h == 0.0 ? 0.0 : Arccos(std::cos(h) * std::cos(kPi - psi));
  // Projected width times emissivity: d 0.03 m, emissivity 0.5, 1000 W/m² and sin(eta) 1 give 15
  // W/m at sea level.
  return diameter_m * emissivity * (altitude_factor(altitude_m) * global_radiation_w_m2) *
         std::sin(eta);
}

double radiation_w_m(double diameter_m, double emissivity, double conductor_temperature_k,
                     double ambient_temperature_k) {
  constexpr double t_sky = 217.0;
  const double t4 = std::pow(conductor_temperature_k / 100.0, 4);
  // At 80 °C in 20 °C air with d 0.03 m and emissivity 0.5, this gives about 25.4 W/m.
  return kPi * diameter_m * emissivity * 5.7 *
         (0.75 * (t4 - std::pow(ambient_temperature_k / 100.0, 4)) +
          0.25 * (t4 - std::pow(t_sky / 100.0, 4)));
}

double grashof(double film_c, double temperature_rise_k, double diameter_m, double pressure_pa,
               double gravity_m_s2) {
  const double d = diameter_m;
  const double mu = air_viscosity(film_c);
  const double rho_a = air_density(film_c, pressure_pa);
  // Dividing μ² by g once turns kp·s/m² into Pa·s while g stays in the numerator of Gr.
  return checked_div(rho_a * rho_a * d * d * d * air_expansion(film_c) * temperature_rise_k,
                     mu * mu * gravity_m_s2);
}

double natural_convection_w_m(double film_c, double temperature_rise_k, double grashof) {
  // 1.163 converts kcal/h to W; the loss is π·λ·ΔT·Nu per metre.
  return 1.163 * kPi * air_conductivity(film_c) * temperature_rise_k * natural_nusselt(grashof);
}

double reynolds(double wind_speed_m_s, double diameter_m, double film_c, double pressure_pa,
                double gravity_m_s2) {
  const double mu = air_viscosity_forced(film_c);
  const double rho_a = air_density(film_c, pressure_pa);
  // g·μ is the dynamic viscosity in Pa·s.
  return checked_div(wind_speed_m_s * diameter_m * rho_a, gravity_m_s2 * mu);
}

double forced_convection_w_m(double film_c, double temperature_rise_k, double reynolds) {
  return 1.163 * kPi * air_conductivity(film_c) * temperature_rise_k * forced_nusselt(reynolds);
}

}  // namespace webs

webs::SunAltitude Compute_sun_position(const webs::SunSite& site) {
  webs::SunAltitude a;
  // a.deg is filled through the reference, before the zenith step; a.rad gets the value after it.
  a.rad = webs::sun_altitude_rad(site.day, site.month, site.hour, site.minute,
                                 site.summer_time_code, site.time_zone_longitude_deg,
                                 site.longitude_deg, site.latitude_deg, a.deg);
  return a;
}

}  // namespace kelo
