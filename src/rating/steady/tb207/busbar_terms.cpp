// Heat terms of the tubular-busbar method (W/m): Joule heating by frequency,
// solar heating, convection with the busbar's own air properties and
// correlations (no range checks), radiation. They share the balance, the
// records and the messages of TB 207.

#include <cmath>

#include "common/math_helpers.h"
#include "common/runtime_error.h"
#include "rating/steady/solar_heat.h"
#include "rating/steady/tb207/constants.h"
#include "rating/steady/tb207/heat_terms.h"

namespace kelo {

using tb207::kPi;
using tb207::Term;
using tb207::TermFault;
using tb207::TermSite;

namespace {

// The frequency is neither 50/60 Hz nor direct current.
struct FrequencyFault {};

double joule(double current, double frequency, double r_prime, double alpha, double theta) {
  double k = 0.0;
  if (frequency > 49.0 && frequency < 61.0)
    k = 1.006;
  else if (frequency >= 0.0 && frequency <= 1.0)
    k = 1.0;
  else
    throw FrequencyFault{};
  return finite_or_overflow(current * current * k * r_prime * (1.0 + alpha * (theta - 20.0)));
}

double convection(int16_t arrangement, double v, double delta, double theta, double theta_a,
                  double y, double d_outer, double g) {
  const double tf = (theta + theta_a) * 0.5;
  const double lambda = 2.368e-2 + 7.23e-5 * tf - 2.763e-8 * tf * tf;
  const double eta = 1e-6 * (17.239 + 4.635e-2 * tf - 2.03e-5 * tf * tf);
  const double rho = checked_div(1.293 - 1.525e-4 * y + 6.379e-9 * y * y, 1.0 + 0.00367 * tf);
  const double nu = checked_div(eta, rho);
  // Taken at the ambient temperature, not at the film temperature.
  const double beta = checked_div(1.0, theta_a + 273.15);
  const double dt = theta - theta_a;

  double pcf = 0.0;
  if (v > 0.0) {
    const double re = checked_div(v * d_outer, nu);
    const double psi = Degrees_to_radians(delta - 90.0);
    const double k = 1.194 - std::abs(std::sin(psi)) - 0.194 * std::abs(std::cos(2.0 * psi)) +
                     0.368 * std::abs(std::sin(2.0 * psi));
    const double l = Log10(re);
    const double nusselt = std::pow(10.0, -0.07043 + 0.31531 * l + 0.03553 * l * l) * k;
    pcf = lambda * kPi * nusselt * dt;
  }

  double pcn = 0.0;
  // Natural convection is defined for the single tube (arrangement 1) only.
  if (v >= 0.0 && v < 0.5 && arrangement == 1) {
    double gr = checked_div(d_outer * d_outer * d_outer * dt * beta * g, nu * nu);
    if (gr < 0.0) gr = 0.0;
    pcn = lambda * kPi * 0.439 * checked_pow(gr, 0.25) * dt;
  }

  if (v == 0.0) return finite_or_overflow(pcn);
  if (v >= 0.5) return finite_or_overflow(pcf);
  if (v > 0.0) return finite_or_overflow(pcn >= pcf ? pcn : pcf);
  return 0.0;
}

}  // namespace

Term ST_F01_TBB_PJ_steady(double current_a, double frequency_hz, double r_prime_ohm_m,
                          double alpha_per_k, double temperature_c) {
  try {
    return tb207::guarded(TermSite::kBusbarJoule, [&] {
      return joule(current_a, frequency_hz, r_prime_ohm_m, alpha_per_k, temperature_c);
    });
  } catch (FrequencyFault) {
    return Term::failed({TermSite::kBusbarJoule, TermFault::kBusbarFrequency});
  }
}

Term ST_F02_CigreTBB_PS_steady(double absorptivity, double global_radiation_w_m2,
                               double diameter_m) {
  return tb207::guarded(TermSite::kBusbarSolar, [&] {
    return steady::solar_heat_w_m(absorptivity, global_radiation_w_m2, diameter_m);
  });
}

Term ST_F03_TBB_PC_steady(int16_t arrangement, double wind_speed_m_s, double wind_angle_deg,
                          double temperature_c, double ambient_temperature_c, double altitude_m,
                          double diameter_m, double gravity_m_s2) {
  return tb207::guarded(TermSite::kBusbarConvection, [&] {
    return convection(arrangement, wind_speed_m_s, wind_angle_deg, temperature_c,
                      ambient_temperature_c, altitude_m, diameter_m, gravity_m_s2);
  });
}

Term ST_F04_TBB_PR_steady(double diameter_m, double emissivity, double temperature_c,
                          double ambient_temperature_c) {
  return tb207::guarded(TermSite::kBusbarRadiation, [&] {
    return tb207::radiation_w_m(diameter_m, emissivity, temperature_c, ambient_temperature_c);
  });
}

}  // namespace kelo
