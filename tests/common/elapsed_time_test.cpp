#include "common/elapsed_time.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "common/runtime_error.h"
#include "support/locale_switch.h"

namespace kelo {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(ElapsedTime, TextOfTheDifference) {
  const double start = 45000.4;  // a batch started in March 2023
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0 h 00 min 00 sec"},
      {307, "0 h 05 min 07 sec"},
      {3600 + 5 * 60 + 7, "1 h 05 min 07 sec"},
      {3600, "1 h 00 min 00 sec"},
      {3599, "0 h 59 min 59 sec"},
      {26 * 3600 + 3 * 60, "26 h 03 min 00 sec"},
      {100 * 3600 + 59 * 60 + 59, "100 h 59 min 59 sec"},
      // the hours follow the single-precision text beyond seven digits
      {12000000.0 * 3600, "1.2E+07 h 00 min 00 sec"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format_elapsed_time(start + c.seconds * kSecond, start), c.text) << c.seconds;
  }
}

TEST(ElapsedTime, HoursTextUsesTheLocaleSeparatorOnlyForExponents) {
  test::ScopedSeparator comma(test::kComma);
  EXPECT_EQ(Format_elapsed_time(1.0 + 2.0 / 24.0, 1.0), "2 h 00 min 00 sec");
  EXPECT_EQ(Format_elapsed_time(500000.0, 0.0), "1,2E+07 h 00 min 00 sec");
}

TEST(ElapsedTime, OverflowRaisesError6) {
  auto error_of = [](double a, double b) {
    try {
      Format_elapsed_time(a, b);
    } catch (const RuntimeError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(error_of(DBL_MAX, -DBL_MAX), err::kOverflow);
  EXPECT_EQ(error_of(1e300, 0.0), err::kOverflow);
  EXPECT_EQ(error_of(46000.0, 45000.0), 0);
}

}  // namespace
}  // namespace kelo
