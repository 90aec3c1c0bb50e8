// Heat terms of CIGRE TB 207 (W/m): Joule heating with the magnetic heating
// of steel cores, solar heating, forced and natural convection with their
// range checks, radiation.

#include "rating/steady/tb207/heat_terms.h"

#include <cmath>

#include "common/math_helpers.h"
#include "common/runtime_error.h"
#include "rating/steady/solar_heat.h"
#include "rating/steady/tb207/constants.h"

namespace kelo {

using tb207::kPi;
using tb207::Term;
using tb207::TermFault;
using tb207::TermSite;

namespace {

// The effective-current iteration found no usable value.
struct NoResult {};

// Solves x = I * sqrt(k(x)) for the effective current x, as g(x) = I with
// g(x) = x / sqrt(k(x)), by bisection over [0.98 I, 1.08 I]. A first round
// that does not bracket I leaves gr at 0 and divides by it (error 11).
template <class K>
double effective_current(double current, K k, bool check_after_loop) {
  const auto g = [&](double x) { return checked_div(x, checked_sqrt(k(x))); };
  double a = 0.98 * current;
  double b = 1.04 * current;
  double c = 1.08 * current;
  double gr = 0.0;
  int16_t count = 0;
  for (;;) {
    const double ga = g(a);
    const double gb = g(b);
    const double gc = g(c);
    if (ga <= current && current <= gb) {
      gr = gb;
      c = b;
      b = (b + a) / 2.0;
    } else if (gb < current && current <= gc) {
      gr = gb;
      a = b;
      b = (c + b) / 2.0;
    }
    ++count;
    const bool close = gr / current <= 1.0001 && checked_div(current, gr) <= 1.0001;
    if (close || count >= 50) break;
  }
  if (check_after_loop && gr / current >= 1.001) throw NoResult{};
  // The last midpoint, not the point whose g was recorded.
  return b;
}

double p7(double x) {
  return 25.62 - 133.9 * x + 288.6 * x * x - 334.5 * std::pow(x, 3) + 226.5 * std::pow(x, 4) -
         89.73 * std::pow(x, 5) + 19.31 * std::pow(x, 6) - 1.744 * std::pow(x, 7);
}

double p6(double x) {
  return 2.978 - 22.02 * x + 24.87 * x * x - 11.64 * std::pow(x, 3) + 2.973 * std::pow(x, 4) -
         0.4135 * std::pow(x, 5) + 0.02445 * std::pow(x, 6);
}

double joule(double current, double r20, double alpha, double theta, int16_t conductor_type,
             int16_t layer_count, double area) {
  const double t = 1.0 + alpha * (theta - 20.0);
  if (current == 0.0) return 0.0;
  if (conductor_type == 1 || conductor_type == 4)
    return finite_or_overflow(current * current * 1.0123 * r20 * t);
  if (conductor_type != 2 || layer_count <= 0) return 0.0;

  double ie = 0.0;
  if (layer_count >= 3) {
    ie = current * checked_sqrt(1.0123 + 2.36e-5 * current);
  } else if (area >= 175.0) {
    ie = effective_current(
        current, [](double x) { return 1.0045 + 0.09e-6 * x; }, false);
  } else {
    const double density = checked_div(current, area);  // A/mm²
    if (density <= 0.742) {
      ie = current;
    } else if (density <= 2.486) {
      ie = effective_current(
          current, [area](double x) { return 1.0 + 0.02 * p7(x / area); }, false);
    } else if (density <= 3.908) {
      ie = effective_current(
          current, [area](double x) { return 1.0 + 0.02 * p6(x / area); }, true);
    } else {
      ie = current * std::sqrt(1.1);
    }
  }
  return finite_or_overflow(ie * ie * r20 * t);
}

// Angle factor of the forced convection; delta in degrees between wind and
// conductor (0 to 360; outside gives no forced cooling).
double angle_factor(double delta) {
  if (delta == 0.0 || delta == 180.0 || delta == 360.0) return 0.42;
  if (delta == 90.0 || delta == 270.0) return 1.0;
  const double s = std::abs(std::sin(Degrees_to_radians(delta)));
  if ((delta > 0.0 && delta <= 24.0) || (delta >= 156.0 && delta < 180.0) ||
      (delta > 180.0 && delta <= 204.0) || (delta >= 336.0 && delta < 360.0))
    return 0.42 + 0.68 * std::pow(s, 1.08);
  if ((delta > 24.0 && delta < 90.0) || (delta > 90.0 && delta < 156.0) ||
      (delta > 204.0 && delta < 270.0) || (delta > 270.0 && delta < 336.0))
    return 0.42 + 0.58 * std::pow(s, 0.90);
  return 0.0;
}

double convection(double v, double delta, double theta, double theta_a, double y, double d_outer,
                  double d_wire, double g) {
  const double tf = (theta + theta_a) * 0.5;
  const double nu = 1.32e-5 + 9.5e-8 * tf;  // kinematic viscosity, m²/s
  const double lambda = 2.42e-2 + 7.2e-5 * tf;
  const double pr = 0.715 - 2.5e-4 * tf;
  const double rho_r = std::exp(-1.16e-4 * y);
  const double re = checked_div(rho_r * v * d_outer, nu);
  const double rf = checked_div(d_wire, 2.0 * (d_outer - d_wire));
  const double gr =
      checked_div(d_outer * d_outer * d_outer * (theta - theta_a) * g, nu * nu * (tf + 273.15));
  const double base = kPi * lambda * (theta - theta_a);

  double nu90 = 0.0;
  double pcf = 0.0;
  if (v > 0.0) {
    double b = 0.0;
    double n = 0.0;
    if (re <= 2650.0) {
      b = 0.641;
      n = 0.471;
    } else if (rf <= 0.05 && re <= 50000.0) {
      b = 0.178;
      n = 0.633;
    } else if (rf > 0.05 && re <= 90000.0) {
      b = 0.048;
      n = 0.800;
    } else {
      // Above 90000, and for smooth conductors already above 50000, where no
      // coefficients exist (forced cooling would silently vanish).
      throw TermFault::kReynoldsRange;
    }
    nu90 = b * checked_pow(re, n);
    pcf = base * angle_factor(delta) * nu90;
  }

  double pcn = 0.0;
  if (v < 0.5) {
    double grpr = gr * pr;
    if (grpr < 0.0) grpr = 0.0;
    double a2 = 0.0;
    double m2 = 0.0;
    if (grpr < 1e4) {
      a2 = 0.850;
      m2 = 0.188;
    } else if (grpr <= 1e6) {
      a2 = 0.480;
      m2 = 0.250;
    } else {
      throw TermFault::kGrashofPrandtlRange;
    }
    pcn = base * a2 * checked_pow(grpr, m2);
  }

  if (v >= 0.5) return finite_or_overflow(pcf);
  if (v == 0.0) return finite_or_overflow(pcn);
  if (v < 0.0) return 0.0;
  // Low wind: the larger of wind at 45°, natural convection and 0.55 Nu90.
  const double pc45 =
      base * nu90 * (0.42 + 0.58 * std::pow(std::sin(Degrees_to_radians(45.0)), 0.90));
  const double pcc = base * 0.55 * nu90;
  if (pc45 >= pcn && pc45 >= pcc) return finite_or_overflow(pc45);
  if (pcn > pc45 && pcn >= pcc) return finite_or_overflow(pcn);
  return finite_or_overflow(pcc);
}

}  // namespace

Term ST_F01_CigreTB207_PJ_steady(double current_a, double r20_ohm_m, double alpha_per_k,
                                 double temperature_c, int16_t conductor_type, int16_t layer_count,
                                 double layer_cross_section_mm2) {
  try {
    return tb207::guarded(TermSite::kJoule, [&] {
      return joule(current_a, r20_ohm_m, alpha_per_k, temperature_c, conductor_type, layer_count,
                   layer_cross_section_mm2);
    });
  } catch (const NoResult&) {
    return Term::failed({TermSite::kJoule, TermFault::kNoResult});
  }
}

Term ST_F02_CigreTB207_PS_steady(double absorptivity, double global_radiation_w_m2,
                                 double diameter_m) {
  return tb207::guarded(TermSite::kSolar, [&] {
    return steady::solar_heat_w_m(absorptivity, global_radiation_w_m2, diameter_m);
  });
}

Term ST_F03_CigreTB207_PC_steady(double wind_speed_m_s, double wind_angle_deg, double temperature_c,
                                 double ambient_temperature_c, double altitude_m, double diameter_m,
                                 double wire_diameter_m, double gravity_m_s2) {
  try {
    return tb207::guarded(TermSite::kConvection, [&] {
      return convection(wind_speed_m_s, wind_angle_deg, temperature_c, ambient_temperature_c,
                        altitude_m, diameter_m, wire_diameter_m, gravity_m_s2);
    });
  } catch (TermFault range) {
    return Term::failed({TermSite::kConvection, range});
  }
}

Term ST_F04_CigreTB207_PR_steady(double diameter_m, double emissivity, double temperature_c,
                                 double ambient_temperature_c) {
  return tb207::guarded(TermSite::kRadiation, [&] {
    return tb207::radiation_w_m(diameter_m, emissivity, temperature_c, ambient_temperature_c);
  });
}

}  // namespace kelo
