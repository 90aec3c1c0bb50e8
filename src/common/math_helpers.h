#pragma once
// Small pieces of arithmetic the rating methods share. They keep the
// constants the methods were calibrated with (1.5708, 3.141592654), and raise
// the run-time errors a caller's trap expects.

namespace kelo {

// atan(-x / sqrt(1 - x^2)) + 1.5708; error 11 at |x| = 1, error 5 at |x| > 1.
double Arccos(double x);

// x * 3.141592654 / 180 (multiplied first, divided second).
double Degrees_to_radians(double degrees);

// ln(x) / ln(10); error 5 for x <= 0.
double Log10(double x);

}  // namespace kelo
