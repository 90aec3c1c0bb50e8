#pragma once
// Constants and arithmetic shared by the heat terms.

#include <cmath>

#include "common/checked_math.h"

namespace kelo::tb207 {

inline constexpr double kPi = 3.141592654;
inline constexpr double kKelvin = 273.15;
inline constexpr double kStefanBoltzmann = 5.670367e-8;

// (theta + 273.15)^4 - (theta_a + 273.15)^4 in K^4.
inline double kelvin4_difference(double theta, double theta_a) {
  const double t = theta + kKelvin;
  const double ta = theta_a + kKelvin;
  const double t2 = t * t;
  const double ta2 = ta * ta;
  return t2 * t2 - ta2 * ta2;
}

// The radiative cooling of TB 207 and of the tubular busbar, W/m.
inline double radiation_w_m(double diameter_m, double emissivity, double theta, double theta_a) {
  return finite_or_overflow(kPi * diameter_m * emissivity * kStefanBoltzmann *
                            kelvin4_difference(theta, theta_a));
}

}  // namespace kelo::tb207
