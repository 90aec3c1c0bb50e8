#include "rating/steady/webs_kirn/wind_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/display_values.h"
#include "rating/steady/webs_kirn/kirn.h"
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

// Within a temperature search the speed is worked out and the texts are
// formatted again only when the angle or the speed changed (Kirn folds the
// angle in its first evaluation); the cell is written every time, and the
// last texts are those of the last values.
TEST_F(WindDisplay, ASearchFormatsOnlyChangedTexts) {
  steady_solver::WindShown last;
  const double v = Show_perpendicular_wind_speed(60.0, 2.0, &last);
  EXPECT_NEAR(v, 2.0 * std::sin(60.0 * 3.141592654 / 180.0), 1e-12);
  EXPECT_EQ(cells().Wind_speed_perpendicular, v);
  EXPECT_EQ(shown_("Label95"), "60.0 °");
  EXPECT_EQ(last.angle, 60.0);
  EXPECT_EQ(last.wind_speed, 2.0);
  EXPECT_EQ(last.perpendicular, v);
  {
    // The same angle and speed: nothing is shown again.
    DisplayCollector again;
    cells().Wind_speed_perpendicular = 0.0;
    EXPECT_EQ(Show_perpendicular_wind_speed(60.0, 2.0, &last), v);
    EXPECT_TRUE(again.values().empty());
    EXPECT_EQ(cells().Wind_speed_perpendicular, v);
  }
  {
    DisplayCollector changed;
    Show_perpendicular_wind_speed(45.0, 2.0, &last);
    ASSERT_NE(find_display(changed.values(), "Label95"), nullptr);
    EXPECT_EQ(*find_display(changed.values(), "Label95"), "45.0 °");
    EXPECT_EQ(last.angle, 45.0);
  }
  // The values come from the arguments, not from the case.
  EXPECT_EQ(in().Wind_conductor_angle, 90.0);
}

// Kirn's search shows the angle it folded, as a fresh current routine at
// the folded angle would.
TEST_F(WindDisplay, KirnSearchShowsTheFoldedAngleLast) {
  in().Wind_conductor_angle = 150.0;
  in().Current_per_subconductor_text = "500";
  ASSERT_TRUE(Solve_temperature_kirn());
  EXPECT_EQ(in().Wind_conductor_angle, 30.0);
  EXPECT_EQ(shown_("Label95"), "30.0 °");
}

}  // namespace
}  // namespace kelo
