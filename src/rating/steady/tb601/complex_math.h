#pragma once
// Complex numbers for the skin-effect series. Written out rather than taken
// from std::complex: its multiplication and division scale and recover from
// infinities, which changes the last digits the series were checked with.
// Faults raise the run-time errors a caller's trap expects: 11 for a number
// divided by zero, 6 for 0 / 0 and for results out of range, 5 for an
// invalid argument.

#include <cstdint>

namespace kelo {

struct Complex {
  double re = 0.0;
  double im = 0.0;
};

inline constexpr double kComplexPi = 3.141592654;
inline constexpr double kComplexHalfPi = 1.570796327;

Complex Complex_add(const Complex& a, const Complex& b);
Complex Complex_sub(const Complex& a, const Complex& b);
Complex Complex_mul(const Complex& a, const Complex& b);
// Error 6 when b is (0, 0).
Complex Complex_div(const Complex& a, const Complex& b);
// Polar form for every k, so z^2 may differ from z * z in the last digit.
Complex Complex_pow(const Complex& z, int32_t k);
// Complex_pow for a number whose modulus r and argument phi are known, so
// several powers of one number need them only once (same results).
Complex Complex_pow_polar(double r, double phi, int32_t k);
double Complex_abs(const Complex& z);
// In (-pi, pi], with the rounded constants above.
double Complex_arg(const Complex& z);
Complex Real_minus_complex(double x, const Complex& z);
// (x * re / x^2, x * im / x^2); error 6 when x is 0.
Complex Complex_div_real(const Complex& z, double x);

// Division as the rating code expects it to fail: error 11 for a non-zero
// number over 0, error 6 for 0 / 0 and for a result out of range.
double checked_quotient(double a, double b);

}  // namespace kelo
