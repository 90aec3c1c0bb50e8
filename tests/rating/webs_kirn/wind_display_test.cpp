#include "rating/steady/webs_kirn/wind_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rating/webs_kirn/steady_case.h"
#include "support/locale_switch.h"

namespace kelo {
namespace {

using WindDisplay = test::SteadyCase;

TEST_F(WindDisplay, PerpendicularSpeedAndLabels) {
  struct Case {
    double angle, speed;
    int separator;
    double perpendicular;
    const char* label95;
    const char* label98;
  };
  const Case cases[] = {
      {90.0, 2.5, test::kPoint, 2.5, "90.0 °", "2.5 m/s"},
      {0.0, 2.5, test::kPoint, 0.0, "0.0 °", "0.0 m/s"},
      {0.0, 2.5, test::kComma, 0.0, "0,0 °", "0,0 m/s"},
      {45.0, 0.15 / std::sin(45.0 * 3.141592654 / 180.0), test::kPoint, 0.15, "45.0 °", "0.15 m/s"},
      {-30.0, 1.0, test::kPoint, 0.5, "-30.0 °", "0.5 m/s"},  // never negative
      {12.345, 1.0, test::kComma, std::sin(12.345 * 3.141592654 / 180.0), "12,35 °", "0,214 m/s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label95);
    test::ScopedSeparator sep(c.separator);
    in().Wind_conductor_angle = c.angle;
    in().Wind_speed = c.speed;
    Show_perpendicular_wind_speed();
    EXPECT_NEAR(cells().Wind_speed_perpendicular, c.perpendicular, 1e-9);
    EXPECT_EQ(shown_("Label95"), c.label95);
    EXPECT_EQ(shown_("Label98"), c.label98);
  }
}

}  // namespace
}  // namespace kelo
