#include "checks/core/steady_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/convert.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::checks {
namespace {

using ::testing::ElementsAre;

// The result page: captions, visibility, colour and geometry by label name.
class FakeResultPage : public ResultPage {
 public:
  void set_caption(std::string_view label, std::string_view text) override {
    captions[std::string(label)] = std::string(text);
  }
  void set_visible(std::string_view label, bool v) override { visible[std::string(label)] = v; }
  void set_fore_colour(std::string_view label, uint32_t rgb) override {
    colours[std::string(label)] = rgb;
  }
  int left(std::string_view label) const override { return get(lefts, label); }
  int top(std::string_view label) const override { return get(tops, label); }
  int width(std::string_view label) const override { return get(widths, label); }
  void set_left(std::string_view label, int t) override { lefts[std::string(label)] = t; }
  void set_top(std::string_view label, int t) override { tops[std::string(label)] = t; }
  void set_width(std::string_view label, int t) override { widths[std::string(label)] = t; }
  void repaint() override { ++repaints; }

  std::string caption(const std::string& label) const {
    auto it = captions.find(label);
    return it == captions.end() ? "<unset>" : it->second;
  }

  std::map<std::string, std::string> captions;
  std::map<std::string, bool> visible;
  std::map<std::string, uint32_t> colours;
  std::map<std::string, int> lefts, tops, widths;
  int repaints = 0;

 private:
  static int get(const std::map<std::string, int>& m, std::string_view label) {
    auto it = m.find(std::string(label));
    return it == m.end() ? 0 : it->second;
  }
};

class SteadyControl : public ::testing::Test {
 protected:
  void SetUp() override {
    model::settings() = {};
    model::webs_kirn() = {};
    model::tb207() = {};
    model::tb601() = {};
    model::checks() = {};
    model::session().Table_run_active = 0;
    model::language().UI_language = 2;
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 2;  // method failures are only recorded
  }
  void TearDown() override {
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
  }

  static void no_methods() {
    auto& d = model::input();
    d.Method_TB601 = d.Method_TB207 = d.Method_Webs = d.Method_Kirn = d.Method_Puffer = 0;
  }
  static void temperature_from_current(const char* per_subconductor, int16_t count) {
    auto& d = model::input();
    d.Mode_current_from_temperature = 0;
    d.Mode_temperature_from_current = -1;
    d.Bundle_count = count;
    d.Current_text = per_subconductor;
    d.Current_per_subconductor_text = per_subconductor;
  }

  test::ScopedSeparator point{test::kPoint};
  test::ScopedRecordingHost host;
  FakeResultPage page;
};

TEST_F(SteadyControl, CurrentDirectionShowsBundleCurrentsAndKeepsTheLastTbPoint) {
  model::input() = test::valid_case(test::Method::kTB601);
  model::input().Method_TB207 = 1;
  model::input().Bundle_count = 2;
  model::input().Wind_conductor_angle = 90.0;

  Calculate_steady_current(page);

  const auto& s601 = model::tb601().TB601_state;
  const auto& s207 = model::tb207().TB207_state;
  ASSERT_EQ(model::tb601().TB601_error_text, "");
  ASSERT_EQ(model::tb207().TB207_error_text, "");
  EXPECT_GT(s207.current, 0.0);
  EXPECT_EQ(page.caption("Label7"), " " + format_number(2 * s601.current, "####0"));
  EXPECT_EQ(page.caption("Label22"), " " + format_number(2 * s207.current, "####0"));
  const auto& radial = model::tb601().TB601_radial_temperatures;
  EXPECT_EQ(page.caption("Label9"), " " + format_number(radial[0], "###0.0"));
  EXPECT_EQ(page.caption("Label16"), " " + format_number(radial[1], "###0.0"));
  // TB 207 runs second: its current per sub-conductor is the starting point.
  EXPECT_EQ(model::checks().Last_result_point[0], s207.current);
  EXPECT_EQ(model::checks().Last_result_point[1], 80.0);

  for (const char* unit : {"Label62_4", "Label62_5", "Label62_1", "Label62_3"}) {
    EXPECT_EQ(page.caption(unit), "A") << unit;
  }
  EXPECT_EQ(page.caption("Label36_0"), " by Cigre TB 601 :");
  EXPECT_EQ(page.caption("Label36_4"), " by Cigre TB 207 :");
  EXPECT_TRUE(page.colours.empty());
  for (const char* shown :
       {"Label36_0", "Label7", "Label62_4", "Label36_4", "Label22", "Label62_5"})
    EXPECT_TRUE(page.visible.at(shown)) << shown;
  for (const char* hidden :
       {"Label36_5", "Label23", "Label62_1", "Label36_3", "Label24", "Label62_3"})
    EXPECT_FALSE(page.visible.at(hidden)) << hidden;
  EXPECT_EQ(page.caption("Label73"), "<unset>");
  EXPECT_EQ(page.caption("Label4_0"), "By given conductor temperature of  ");
  EXPECT_EQ(page.caption("Label5"), "80.0");
  EXPECT_EQ(page.caption("Label4_1"), " \u00b0C  the current of the 2-conductor-bundle ");
}

TEST_F(SteadyControl, TemperatureDirectionEndsWithTheTb601Temperature) {
  model::input() = test::valid_case(test::Method::kTB601);
  model::input().Method_TB207 = 1;
  model::input().Method_Webs = 1;
  temperature_from_current("600", 1);
  host->answer(mb::kAnswerYes);  // Webs at a wind along the conductor: go on

  Calculate_steady_temperature(page);

  const auto& s601 = model::tb601().TB601_state;
  ASSERT_EQ(model::tb601().TB601_error_text, "");
  EXPECT_EQ(page.caption("Label7"), " " + format_number(s601.temperature, "###0.0"));
  EXPECT_EQ(page.caption("Label22"),
            " " + format_number(model::tb207().TB207_state.temperature, "###0.0"));
  EXPECT_EQ(model::checks().Last_result_point[0], 600.0);
  EXPECT_EQ(model::checks().Last_result_point[1], s601.temperature);
  // Webs: the temperature its search found, and its iteration steps.
  EXPECT_EQ(model::webs_kirn().Webs_result, model::input().Conductor_temperature);
  EXPECT_EQ(page.caption("Label23"), " " + format_number(model::webs_kirn().Webs_result, "###0.0"));
  EXPECT_EQ(page.caption("Label73"), std::to_string(model::webs_kirn().Webs_Kirn_iteration_count));
  EXPECT_EQ(page.caption("Label62_4"), "\u00b0C");
  EXPECT_EQ(page.colours.at("Label36_4"), 0x404040U);
}

TEST_F(SteadyControl, FailedMethodShowsErrorAndKeepsTheStartingPoint) {
  model::input() = test::valid_case(test::Method::kTB601);
  model::input().Method_TB207 = 1;
  // Below the ambient temperature no current holds the conductor.
  model::input().Conductor_temperature = 20.0;
  model::checks().Last_result_point = {512.4, 80.0};
  page.captions["Label9"] = "old";

  Calculate_steady_current(page);

  ASSERT_NE(model::tb601().TB601_error_text, "");
  ASSERT_NE(model::tb207().TB207_error_text, "");
  EXPECT_EQ(page.caption("Label7"), " Error");
  EXPECT_EQ(page.caption("Label22"), " Error");
  EXPECT_EQ(page.caption("Label9"), "");
  EXPECT_EQ(page.caption("Label16"), "");
  EXPECT_TRUE(page.visible.at("Label7"));
  EXPECT_THAT(model::checks().Last_result_point, ElementsAre(512.4, 80.0));
}

TEST_F(SteadyControl, WebsAndKirnLeaveTheStartingPointAlone) {
  model::input() = test::valid_case(test::Method::kWebs);
  model::input().Method_Kirn = 1;
  model::input().Wind_conductor_angle = 90.0;
  model::checks().Last_result_point = {512.4, 80.0};

  Calculate_steady_current(page);

  EXPECT_GT(model::webs_kirn().Webs_current, 0.0);
  EXPECT_EQ(page.caption("Label23"), " " + format_number(model::webs_kirn().Webs_current, "####0"));
  EXPECT_EQ(page.caption("Label24"), " " + format_number(model::webs_kirn().Kirn_current, "####0"));
  EXPECT_EQ(model::webs_kirn().Webs_result, 80.0);
  EXPECT_EQ(model::webs_kirn().Kirn_result, 80.0);
  EXPECT_THAT(model::checks().Last_result_point, ElementsAre(512.4, 80.0));
  EXPECT_FALSE(page.visible.at("Label7"));
  EXPECT_FALSE(page.visible.at("Label22"));
}

// No temperature up to 500 °C carries 20 kA: the search gives up after 400
// steps and the row shows the give-up value, not " Error".
TEST_F(SteadyControl, TemperatureSearchWithoutResultShowsErrorAndItsSteps) {
  model::input() = test::valid_case(test::Method::kWebs);
  model::input().Wind_conductor_angle = 90.0;
  temperature_from_current("20000", 1);

  Calculate_steady_temperature(page);

  // The give-up temperature is no result: the row says so.
  EXPECT_EQ(model::webs_kirn().Webs_result, 9999.0);
  EXPECT_EQ(page.caption("Label23"), " Error");
  EXPECT_EQ(page.caption("Label73"), "400");

  // A table run keeps the step display as it was.
  model::session().Table_run_active = -1;
  page = {};
  Calculate_steady_temperature(page);
  EXPECT_EQ(page.caption("Label23"), " Error");
  EXPECT_EQ(page.caption("Label73"), "<unset>");
}

TEST_F(SteadyControl, HeadingOfTheTemperatureDirection) {
  struct Case {
    int16_t language;
    const char* current;
    int16_t count;
    const char* before;
    const char* value;
    const char* after;
  };
  const std::vector<Case> cases{
      {2, "99.9", 3, "By given current of  ", " 300",
       " A  the conductor temperature of the 3-conductor-bundle "},
      {2, "45.25", 2, "By given current of  ", " 90.5",
       " A  the conductor temperature of the 2-conductor-bundle "},
      {1, "45.25", 1, "Bei gegebener Stromst\u00e4rke des Einzel-Leiter von  ", " 45.3",
       " A  betr\u00e4gt die Leitertemperatur "},
      {1, "100", 8, "Bei gegebener Stromst\u00e4rke des 8er-Leiter von  ", " 800",
       " A  betr\u00e4gt die Leitertemperatur "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    model::input() = {};
    model::language().UI_language = c.language;
    temperature_from_current(c.current, c.count);
    page = {};
    Calculate_steady_temperature(page);
    EXPECT_EQ(page.caption("Label4_0"), c.before);
    EXPECT_EQ(page.caption("Label5"), c.value);
    EXPECT_EQ(page.caption("Label4_1"), c.after);
  }

  test::ScopedSeparator comma{test::kComma};
  model::input() = {};
  temperature_from_current("45,25", 2);
  Calculate_steady_temperature(page);
  EXPECT_EQ(page.caption("Label5"), " 90,5");
}

TEST_F(SteadyControl, OtherLanguageWritesNoCaptionsButTheValues) {
  model::language().UI_language = 3;
  model::input().Conductor_temperature = 72.25;
  model::input().Mode_current_from_temperature = -1;
  model::input().Bundle_count = 1;
  Calculate_steady_current(page);
  EXPECT_EQ(page.caption("Label5"), "72.3");
  EXPECT_EQ(page.caption("Label4_0"), "<unset>");
  EXPECT_EQ(page.caption("Label4_1"), "<unset>");
  EXPECT_EQ(page.caption("Label36_0"), "<unset>");
  EXPECT_EQ(page.caption("Label62_4"), "A");
}

TEST_F(SteadyControl, BusbarCaptionAndColourByDirection) {
  model::language().UI_language = 1;
  temperature_from_current("100", 1);
  Calculate_steady_temperature(page);
  EXPECT_EQ(page.caption("Label36_4"), "<unset>");  // neither TB 207 nor busbar: kept
  EXPECT_TRUE(page.colours.empty());

  // TB 207 and the busbar both ticked: TB 207's caption.
  model::input() = test::valid_case(test::Method::kBusbar);
  model::input().Method_TB207 = 1;
  model::input().Wind_conductor_angle = 90.0;
  page = {};
  Calculate_steady_current(page);
  EXPECT_EQ(page.caption("Label36_4"), " nach Cigre TB 207 :");

  model::input() = test::valid_case(test::Method::kBusbar);
  model::input().Wind_conductor_angle = 90.0;
  page = {};
  Calculate_steady_current(page);
  EXPECT_EQ(page.caption("Label36_4"), " nach Puffer :");
  EXPECT_TRUE(page.colours.empty());
  EXPECT_EQ(model::tb207().TB207_error_text, "");
  EXPECT_EQ(page.caption("Label22"),
            " " + format_number(model::tb207().TB207_state.current, "####0"));

  temperature_from_current("1500", 1);
  page = {};
  Calculate_steady_temperature(page);
  EXPECT_EQ(page.caption("Label36_4"), " nach Puffer:");
  EXPECT_EQ(page.colours.at("Label36_4"), 0x008080U);
}

TEST_F(SteadyControl, RowsLineUpBehindTheHeading) {
  no_methods();
  model::input().Mode_current_from_temperature = -1;
  model::input().Bundle_count = 1;
  page.lefts["Label4_0"] = 100;
  page.widths = {{"Label4_0", 2000},
                 {"Label5", 500},
                 {"Label4_1", 3000},
                 {"Label36_4", 1500},
                 {"Label22", 800}};
  page.tops = {{"Label7", 1000}, {"Label22", 1300}, {"Label23", 1600}, {"Label24", 1900}};

  Calculate_steady_current(page);

  EXPECT_EQ(page.lefts.at("Label5"), 2100);
  EXPECT_EQ(page.lefts.at("Label4_1"), 2600);
  EXPECT_EQ(page.lefts.at("Label36_4"), 5600);
  for (const char* caption : {"Label36_0", "Label36_3", "Label36_5"}) {
    EXPECT_EQ(page.lefts.at(caption), 5600) << caption;
    EXPECT_EQ(page.widths.at(caption), 1500) << caption;
  }
  for (const char* value : {"Label7", "Label22", "Label23", "Label24"}) {
    EXPECT_EQ(page.lefts.at(value), 7150) << value;  // 5600 + 1500 + 50
  }
  for (const char* unit : {"Label62_4", "Label62_5", "Label62_1", "Label62_3"}) {
    EXPECT_EQ(page.lefts.at(unit), 8000) << unit;  // 7150 + 800 + 50
  }
  EXPECT_EQ(page.tops.at("Label62_4"), 1070);
  EXPECT_EQ(page.tops.at("Label62_5"), 1370);
  EXPECT_EQ(page.tops.at("Label62_1"), 1670);
  EXPECT_EQ(page.tops.at("Label62_3"), 1970);
  EXPECT_EQ(page.repaints, 2);
}

}  // namespace
}  // namespace kelo::checks
