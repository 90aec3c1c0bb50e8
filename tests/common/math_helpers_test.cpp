#include "common/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/runtime_error.h"

namespace kelo {
namespace {

int error_of(double (*f)(double), double x) {
  try {
    f(x);
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(MathHelpers, ArccosKeepsItsConstantAndRaisesAtTheEdges) {
  EXPECT_DOUBLE_EQ(Arccos(0.0), 1.5708);
  // The constant 1.5708 puts every result about 3.67e-6 above the exact value.
  EXPECT_NEAR(Arccos(0.5) - std::acos(0.5), 1.5708 - M_PI / 2, 1e-12);
  EXPECT_EQ(error_of(Arccos, 1.0), err::kDivisionByZero);
  EXPECT_EQ(error_of(Arccos, -1.0), err::kDivisionByZero);
  EXPECT_EQ(error_of(Arccos, 1.5), err::kInvalidCall);
}

TEST(MathHelpers, DegreesToRadiansUsesTenDigitPi) {
  EXPECT_DOUBLE_EQ(Degrees_to_radians(180.0), 3.141592654);
  EXPECT_DOUBLE_EQ(Degrees_to_radians(90.0), 90.0 * 3.141592654 / 180.0);
}

TEST(MathHelpers, Log10RaisesForNonPositive) {
  EXPECT_NEAR(Log10(1000.0), 3.0, 1e-15);
  EXPECT_EQ(error_of(Log10, 0.0), err::kInvalidCall);
  EXPECT_EQ(error_of(Log10, -2.0), err::kInvalidCall);
}

}  // namespace
}  // namespace kelo
