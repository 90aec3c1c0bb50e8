#include "rating/steady/tb601/complex_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/runtime_error.h"

namespace kelo {
namespace {

void expect_complex(const Complex& actual, double re, double im) {
  EXPECT_DOUBLE_EQ(actual.re, re);
  EXPECT_DOUBLE_EQ(actual.im, im);
}

int error_number(auto&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(ComplexMath, ArithmeticOfTwoNumbers) {
  const Complex a{3.0, -2.0}, b{1.5, 4.0};
  expect_complex(Complex_add(a, b), 4.5, 2.0);
  expect_complex(Complex_sub(a, b), 1.5, -6.0);
  // (3 - 2i)(1.5 + 4i) = 4.5 + 12i - 3i + 8 = 12.5 + 9i
  expect_complex(Complex_mul(a, b), 12.5, 9.0);
  // (12.5 + 9i) / (1.5 + 4i) gives a back.
  const Complex q = Complex_div(Complex{12.5, 9.0}, b);
  EXPECT_NEAR(q.re, 3.0, 1e-15);
  EXPECT_NEAR(q.im, -2.0, 1e-15);
  expect_complex(Complex_div_real(Complex{2.0, 4.0}, 2.0), 1.0, 2.0);
  expect_complex(Real_minus_complex(1.0, Complex{0.5, 0.25}), 0.5, -0.25);
  EXPECT_DOUBLE_EQ(Complex_abs(Complex{3.0, -4.0}), 5.0);
}

TEST(ComplexMath, ArgumentUsesTheRoundedConstantsInEveryQuadrant) {
  struct Case {
    Complex z;
    double expected;
  };
  const Case cases[] = {
      {{-1.0, 0.0}, 3.141592654},
      {{2.0, 0.0}, 0.0},
      {{0.0, 0.0}, 0.0},
      {{0.0, -2.0}, -1.570796327},
      {{0.0, 3.0}, 1.570796327},
      {{1.0, 1.0}, std::atan(1.0)},
      {{-1.0, 1.0}, std::atan(-1.0) + 3.141592654},
      {{-1.0, -1.0}, std::atan(1.0) - 3.141592654},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z.re << ", " << c.z.im);
    EXPECT_DOUBLE_EQ(Complex_arg(c.z), c.expected);
  }
}

TEST(ComplexMath, PowerWorksInPolarForm) {
  expect_complex(Complex_pow(Complex{0.0, 0.0}, 2), 0.0, 0.0);
  expect_complex(Complex_pow(Complex{0.0, 0.0}, 0), 1.0, 0.0);
  // (1 + i)^2: r^2 = 2 at twice the argument, with the cosine's rounding
  // left in the real part rather than the exact 0 of z * z.
  const double phi = std::atan(1.0);
  const double e = std::pow(std::sqrt(2.0), 2.0);
  expect_complex(Complex_pow(Complex{1.0, 1.0}, 2), std::cos(2.0 * phi) * e,
                 e * std::sin(2.0 * phi));
  // (-2)^3 through the rounded pi.
  const Complex c = Complex_pow(Complex{-2.0, 0.0}, 3);
  EXPECT_NEAR(c.re, -8.0, 1e-12);
  EXPECT_NEAR(c.im, 0.0, 1e-7);
}

TEST(ComplexMath, DivisionByZeroRaisesOverflowAsZeroOverZero) {
  EXPECT_EQ(error_number([] {
              Complex_div(Complex{1.0, 2.0}, Complex{0.0, 0.0});
            }),
            err::kOverflow);
  EXPECT_EQ(error_number([] { Complex_div_real(Complex{1.0, 2.0}, 0.0); }), err::kOverflow);
}

TEST(ComplexMath, CheckedQuotientTellsDivisionByZeroFromZeroOverZero) {
  EXPECT_EQ(error_number([] { checked_quotient(1.0, 0.0); }), err::kDivisionByZero);
  EXPECT_EQ(error_number([] { checked_quotient(0.0, 0.0); }), err::kOverflow);
  EXPECT_EQ(error_number([] { checked_quotient(1e300, 1e-300); }), err::kOverflow);
  EXPECT_DOUBLE_EQ(checked_quotient(1.0, 4.0), 0.25);
}

}  // namespace
}  // namespace kelo
