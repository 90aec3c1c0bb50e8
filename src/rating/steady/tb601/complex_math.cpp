#include "rating/steady/tb601/complex_math.h"

#include <cmath>

#include "common/checked_math.h"
#include "common/runtime_error.h"

namespace kelo {

double checked_quotient(double a, double b) {
  if (b == 0.0) throw RuntimeError(a == 0.0 ? err::kOverflow : err::kDivisionByZero);
  return finite_or_overflow(a / b);
}

Complex Complex_add(const Complex& a, const Complex& b) {
  return {finite_or_overflow(a.re + b.re), finite_or_overflow(a.im + b.im)};
}

Complex Complex_sub(const Complex& a, const Complex& b) {
  return {finite_or_overflow(a.re - b.re), finite_or_overflow(a.im - b.im)};
}

Complex Complex_mul(const Complex& a, const Complex& b) {
  return {finite_or_overflow(a.re * b.re - b.im * a.im),
          finite_or_overflow(a.im * b.re + b.im * a.re)};
}

Complex Complex_div(const Complex& a, const Complex& b) {
  const double n = finite_or_overflow(b.re * b.re + b.im * b.im);
  return {checked_quotient(a.re * b.re + a.im * b.im, n),
          checked_quotient(a.im * b.re - a.re * b.im, n)};
}

Complex Complex_pow(const Complex& z, int32_t k) {
  return Complex_pow_polar(Complex_abs(z), Complex_arg(z), k);
}

Complex Complex_pow_polar(double r, double phi, int32_t k) {
  if (r == 0.0 && k < 0) throw RuntimeError(err::kDivisionByZero);
  const double e = finite_or_overflow(std::pow(r, static_cast<double>(k)));
  const double angle = static_cast<double>(k) * phi;
  return {std::cos(angle) * e, e * std::sin(angle)};
}

double Complex_abs(const Complex& z) {
  return finite_or_overflow(std::sqrt(z.re * z.re + z.im * z.im));
}

double Complex_arg(const Complex& z) {
  if (z.im == 0.0) return z.re < 0.0 ? kComplexPi : 0.0;
  if (z.re == 0.0) return z.im < 0.0 ? -kComplexHalfPi : kComplexHalfPi;
  const double t = std::atan(checked_quotient(z.im, z.re));
  if (z.re > 0.0) return t;
  return z.im > 0.0 ? t + kComplexPi : t - kComplexPi;
}

Complex Real_minus_complex(double x, const Complex& z) {
  return {finite_or_overflow(x - z.re), -z.im};
}

Complex Complex_div_real(const Complex& z, double x) {
  const double s = finite_or_overflow(x * x);
  return {checked_quotient(x * z.re, s), checked_quotient(x * z.im, s)};
}

}  // namespace kelo
