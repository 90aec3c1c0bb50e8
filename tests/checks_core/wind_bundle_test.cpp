#include "checks/core/wind_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/runtime_error.h"
#include "fake_form.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::checks {
namespace {

TEST(WindConductorAngle, FoldsTheDifferenceOfTheAzimuthsToZeroToNinety) {
  struct Case {
    double wind, conductor, angle;
  };
  // 0 is wind along the conductor, 90 across it, whichever way either points.
  const std::vector<Case> cases{
      {0, 0, 0},       {45, 0, 45},   {90, 0, 90},   {100, 0, 80},  {180, 0, 0},
      {200, 0, 20},    {270, 0, 90},  {300, 0, 60},  {330, 0, 30},  {360, 0, 0},
      {370, 0, 10},    {10, 110, 80}, {350, 20, 30}, {0, 90, 90},   {0, 180, 0},
      {359.9, 0, 0.1}, {0, 360, 0},   {30, 210, 0},  {120, 30, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wind) + " / " + std::to_string(c.conductor));
    model::input().Wind_azimuth = c.wind;
    model::input().Conductor_azimuth = c.conductor;
    Compute_wind_conductor_angle();
    EXPECT_NEAR(model::input().Wind_conductor_angle, c.angle, 1e-9);
  }
  model::input() = {};
}

class BundleCurrent : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { model::input() = {}; }
  void TearDown() override { model::input() = {}; }

  // The form's direction options as they leave the cells.
  static void per_subconductor_given(const char* current, int16_t count) {
    model::InputData& d = model::input();
    d.Mode_temperature_from_current = -1;
    d.Current_is_bundle_total = 0;
    d.Bundle_count = count;
    d.Current_text = current;
    d.Current_per_subconductor_text = current;
  }
  static void bundle_total_given(const char* total, int16_t count) {
    model::InputData& d = model::input();
    d.Mode_temperature_from_current = -1;
    d.Current_is_bundle_total = -1;
    d.Bundle_count = count;
    d.Bundle_current_input_text = total;
    d.Bundle_current_text = total;
  }
  std::string sep(const char* point_text) const {
    std::string t = point_text;
    if (GetParam() == test::kComma) {
      for (char& ch : t) {
        if (ch == '.') ch = ',';
      }
    }
    return t;
  }

  test::ScopedSeparator separator{GetParam()};
  test::ScopedRecordingHost host;
  test::FakeCheckForm form{&*host};
};

TEST_P(BundleCurrent, PerSubconductorCurrentGivesTheBundleTotal) {
  per_subconductor_given("400", 4);
  Convert_bundle_current(form);
  EXPECT_EQ(model::input().Bundle_current_text, "1600");
  EXPECT_EQ(form.text("Text39"), "1600");

  per_subconductor_given(sep("100.25").c_str(), 3);
  Convert_bundle_current(form);
  EXPECT_EQ(model::input().Bundle_current_text, sep("300.75"));
  EXPECT_EQ(form.text("Text39"), sep("300.75"));
  EXPECT_EQ(model::input().Current_per_subconductor_text, sep("100.25"));
}

TEST_P(BundleCurrent, BundleTotalGivesTheShownShareOfOneSubconductor) {
  bundle_total_given("1000", 3);
  Convert_bundle_current(form);
  EXPECT_EQ(form.text("Text18"), sep("333.33"));
  // The box's handler stores the value as shown.
  EXPECT_EQ(model::input().Current_per_subconductor_text, sep("333.33"));

  bundle_total_given("150", 2);
  Convert_bundle_current(form);
  EXPECT_EQ(form.text("Text18"), sep("75.00"));
  EXPECT_EQ(model::input().Current_per_subconductor_text, "75");

  bundle_total_given("90", 1);
  Convert_bundle_current(form);
  EXPECT_EQ(form.text("Text18"), sep("90.00"));
}

TEST_P(BundleCurrent, UnchangedBoxKeepsTheFullQuotient) {
  bundle_total_given("1000", 3);
  form.texts["Text18"] = sep("333.33");  // already shown: no change handler runs
  Convert_bundle_current(form);
  EXPECT_EQ(model::input().Current_per_subconductor_text, sep("333.333333333333"));
}

TEST_P(BundleCurrent, NothingIsWrittenOutsideTheTwoCases) {
  bundle_total_given("1000", 0);  // no bundle chosen
  model::input().Current_per_subconductor_text = "7";
  Convert_bundle_current(form);
  model::input().Mode_temperature_from_current = 0;  // temperature given
  model::input().Mode_current_from_temperature = -1;
  model::input().Current_is_bundle_total = 0;
  model::input().Bundle_count = 2;
  Convert_bundle_current(form);
  EXPECT_TRUE(form.events.empty());
  EXPECT_EQ(model::input().Current_per_subconductor_text, "7");
  EXPECT_EQ(model::input().Bundle_current_text, "1000");
}

TEST_P(BundleCurrent, CurrentTextThatIsNoNumberRaisesTypeMismatch) {
  per_subconductor_given("abc", 2);
  try {
    Convert_bundle_current(form);
    FAIL() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
  EXPECT_TRUE(form.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, BundleCurrent, ::testing::Values(test::kPoint, test::kComma),
                         [](const auto& info) {
                           return std::string(info.param == test::kComma ? "Comma" : "Point");
                         });

}  // namespace
}  // namespace kelo::checks
