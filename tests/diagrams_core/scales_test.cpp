// Value scales: every span comes out positive and upright.

#include "diagrams/core/scales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo::diagrams {
namespace {

// value_scale(lo, hi, 8) orders the bounds. Equal bounds widen to 0..2·value, or 2·value..0 when
// negative. Zero and tiny values get 0..8. The step is the range over 8, for example 500 and 500
// give 0..1000 with step 125.
TEST(ValueScale, SpansAndTheirStandIns) {
  struct Case {
    const char* what;
    double lo, hi;
    double minimum, maximum, step;
  };
  const Case cases[] = {
      {"a span", 400, 600, 400, 600, 25},
      {"the wrong way round", 600, 400, 400, 600, 25},
      {"all equal", 500, 500, 0, 1000, 125},
      {"all equal and negative", -20, -20, -40, 0, 5},
      {"all zero", 0, 0, 0, 8, 1},
      {"no span worth the name", 5, 5 + 1e-9, 0, 10 + 2e-9, 1.25 + 2.5e-10},
      {"a tiny equal value", 1e-8, 1e-8, 0, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scale s = value_scale(c.lo, c.hi, 8);
    EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
    EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
    EXPECT_DOUBLE_EQ(s.range, c.maximum - c.minimum);
    EXPECT_DOUBLE_EQ(s.step, c.step);
    EXPECT_GT(s.range, 0.0);
  }
}

// A NaN bound gets the default scale, which, as for the all-zero case, runs from 0 over a range
// equal to the third argument.
TEST(ValueScale, NotANumberGetsTheDefaultScale) {
  const Scale s = value_scale(std::nan(""), 3.0, 10);
  EXPECT_EQ(s.minimum, 0.0);
  EXPECT_EQ(s.range, 10.0);
}

}  // namespace
}  // namespace kelo::diagrams
