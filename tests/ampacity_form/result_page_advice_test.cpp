// Advice after a steady run: the Webs angle advice and the three
// remeasurement advices of the Kirn method.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ampacity_form/core/steady_advice.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/webs_kirn.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::form {
namespace {

constexpr const char* kWebs = "Important remark to calculation result by Webs:";
constexpr const char* kAdvice1 = "Recommendation 1 for measuring of span fields failed:";
constexpr const char* kAdvice2 = "Recommendation 2 for measuring of span fields failed:";
constexpr const char* kAdvice3 = "Recommendation 3 for measuring of span fields failed:";

class SteadyAdvice : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = {};
    model::webs_kirn() = {};
    model::settings() = {};
    model::language().UI_language = 2;
    model::session().Calc_caller_mode = 1;
    // A Kirn temperature run from a measured current that gives no advice.
    auto& d = model::input();
    d.Method_Kirn = 1;
    d.Mode_temperature_from_current = -1;
    d.Wind_conductor_angle = 90.0;
    d.Wind_speed = 2.0;
    d.Current_per_subconductor_text = "400";
    d.Cond_rated_current = 500.0;
    model::webs_kirn().Wind_speed_perpendicular = 2.0;
    model::webs_kirn().Kirn_result = 50.0;
  }
  void TearDown() override {
    model::input() = {};
    model::webs_kirn() = {};
    model::settings() = {};
    model::language() = {};
    model::session() = {};
  }

  std::vector<std::string> titles() {
    std::vector<std::string> t;
    for (const auto& m : host_->messages) t.push_back(m.title);
    return t;
  }

  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
};

using Titles = std::vector<std::string>;

TEST_F(SteadyAdvice, WebsAngleAdviceOutside60To120DegreeInBothDirections) {
  struct Case {
    double angle;
    int16_t temperature_direction;
    bool advice;
  };
  for (const Case c : {Case{60.0, -1, false}, Case{120.0, 0, false}, Case{59.9, 0, true},
                       Case{120.1, -1, true}, Case{-59.0, 0, true}, Case{90.0, 0, false}}) {
    SCOPED_TRACE(c.angle);
    host_->messages.clear();
    model::input() = {};
    model::input().Method_Webs = 1;
    model::input().Mode_temperature_from_current = c.temperature_direction;
    model::input().Wind_conductor_angle = c.angle;
    Show_steady_run_advice();
    EXPECT_EQ(titles(), c.advice ? Titles{kWebs} : Titles{});
  }
}

TEST_F(SteadyAdvice, WebsAngleAdviceShowsTheAngleToOneDecimal) {
  model::language().UI_language = 1;
  model::input().Method_Webs = 1;
  model::input().Wind_conductor_angle = 45.26;
  model::webs_kirn().Wind_speed_perpendicular = 0.4254;
  Show_steady_run_advice();
  ASSERT_EQ(host_->messages.size(), 1u);
  const auto& m = host_->messages[0];
  EXPECT_EQ(m.title, "Wichtige Anmerkung zum Berechnungsergebnis nach Webs:");
  EXPECT_EQ(m.style, 16);
  EXPECT_NE(m.text.find("\r\nbetr\u00e4gt 45.3 \u00b0 und ist damit kleiner 60\u00b0 bzw. "
                        "gr\u00f6\u00dfer 120\u00b0!\r\n\r\nBei Verwendung"),
            std::string::npos)
      << m.text;
  EXPECT_NE(m.text.find("(= 0.43 m/s)\r\n"), std::string::npos) << m.text;
  EXPECT_TRUE(m.text.ends_with("von Freileitungen bei variablen Umgebungsparametern\r\n"));
}

TEST_F(SteadyAdvice, WebsAdviceOnlyInTheInteractiveForm) {
  model::input().Method_Webs = 1;
  model::input().Wind_conductor_angle = 10.0;
  model::session().Calc_caller_mode = 2;
  Show_steady_run_advice();
  EXPECT_EQ(titles(), Titles{});
}

TEST_F(SteadyAdvice, RemeasurementLimitsAreExclusive) {
  struct Case {
    const char* name;
    double perpendicular, angle, rated;
    const char* current;
    double kirn;
    Titles expected;
  };
  const Case cases[] = {
      {"nothing", 2.0, 90.0, 500.0, "400", 50.0, {}},
      {"perpendicular 0.6", 0.6, 10.0, 500.0, "400", 50.0, {}},
      {"angle 20 counts as inside", 0.59, 20.0, 500.0, "400", 50.0, {}},
      {"angle 19.9", 0.59, 19.9, 500.0, "400", 50.0, {kAdvice1}},
      {"no rating", 2.0, 90.0, 0.0, "100000", 50.0, {}},
      {"1.5 times the rating", 2.0, 90.0, 500.0, "750", 50.0, {}},
      {"above 1.5 times the rating", 2.0, 90.0, 500.0, "750.1", 50.0, {kAdvice2}},
      {"Kirn 65", 2.0, 90.0, 500.0, "400", 65.0, {}},
      {"Kirn 65.1", 2.0, 90.0, 500.0, "400", 65.1, {kAdvice3}},
      {"all three in order", 0.1, 5.0, 500.0, "800", 90.0, {kAdvice1, kAdvice2, kAdvice3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->messages.clear();
    model::webs_kirn().Wind_speed_perpendicular = c.perpendicular;
    model::input().Wind_conductor_angle = c.angle;
    model::input().Cond_rated_current = c.rated;
    model::input().Current_per_subconductor_text = c.current;
    model::webs_kirn().Kirn_result = c.kirn;
    Show_steady_run_advice();
    EXPECT_EQ(titles(), c.expected);
  }
}

TEST_F(SteadyAdvice, RemeasurementAdviceNeedsSwitchKirnAndAGivenCurrent) {
  // Every condition of the three advices holds.
  auto all_conditions = [] {
    model::webs_kirn().Wind_speed_perpendicular = 0.1;
    model::input().Wind_conductor_angle = 5.0;
    model::input().Current_per_subconductor_text = "800";
    model::webs_kirn().Kirn_result = 90.0;
  };
  struct Case {
    const char* name;
    void (*spoil)();
  };
  const Case cases[] = {
      {"switched off", [] { model::session().wi_v_wi_merker = 0; }},
      {"Kirn not ticked", [] { model::input().Method_Kirn = 0; }},
      {"temperature given", [] { model::input().Mode_temperature_from_current = 0; }},
      {"batch", [] { model::session().Calc_caller_mode = 2; }},
      {"other language", [] { model::language().UI_language = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    host_->messages.clear();
    all_conditions();
    c.spoil();
    Show_steady_run_advice();
    EXPECT_EQ(titles(), Titles{});
  }
  // The Webs advice does not depend on the switch.
  SetUp();
  host_->messages.clear();
  all_conditions();
  model::session().wi_v_wi_merker = 0;
  model::input().Method_Webs = 1;
  Show_steady_run_advice();
  EXPECT_EQ(titles(), Titles{kWebs});
}

TEST_F(SteadyAdvice, MessageTextsLineByLine) {
  model::webs_kirn().Wind_speed_perpendicular = 0.123;
  model::input().Wind_conductor_angle = 3.5;
  model::input().Wind_speed = 2.0;
  model::input().Current_per_subconductor_text = "800";
  model::webs_kirn().Kirn_result = 71.25;
  Show_steady_run_advice();
  ASSERT_EQ(host_->messages.size(), 3u);
  // Advice 1 has no line break after its last line.
  EXPECT_EQ(host_->messages[0].text,
            "The amount of the wind speed at 90\u00b0 to conductor orientation\r\n"
            "is at wind speed: 2.0 m/s and angle wind / conductor : 3.5 \u00b0\r\n"
            "= 0.12 m/s and thereby more little as the value 0,6 m/s!\r\n"
            "\r\n"
            "A wind speed value more little than 0.6 m/s delivers\r\n"
            "by angles wind / conductor more little than 20\u00b0 or bigger than 160\u00b0\r\n"
            "for use to measuring of span fields\r\n"
            "no security the calculated conductor temperature is between the range\r\n"
            "of +/- 3 K to reality !\r\n"
            "In this case there can be differences up to +/- 7 K\r\n"
            "in extreme cases !");
  EXPECT_EQ(host_->messages[2].text,
            "The calculated conductor temperature by to Kirn is\r\n"
            "71.3 \u00b0Cand thereby more than 65 \u00b0C!\r\n"
            "There is no security the calculated conductor temperature\r\n"
            "is between the range of +/- 3 K to reality !\r\n");
  EXPECT_EQ(model::messages().Msg_text, host_->messages[2].text);

  host_->messages.clear();
  model::language().UI_language = 1;
  Show_steady_run_advice();
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_EQ(host_->messages[1].title, "Empfehlung 2 f\u00fcr Nachvermessung unterschritten:");
  EXPECT_EQ(host_->messages[1].text,
            "Die eingegebene Stromst\u00e4rke ist wesentlich h\u00f6her\r\n"
            "als die Nennstromst\u00e4rke des Seiles !\r\n"
            "Aufgrund fehlender Vergleiche Me\u00dfwerte/Berechnungswerte\r\n"
            "kann nicht sichergestellt werden\r\n"
            "da\u00df die hiermit berechnete Seiltemperatur\r\n"
            "innerhalb der Grenze +/- 3 K zur Realit\u00e4t liegt !\r\n");
  EXPECT_TRUE(host_->messages[0].text.ends_with("bis zu +/- 7 K auftreten !"));
  EXPECT_NE(host_->messages[2].text.find("\r\n71.3 \u00b0Cund damit mehr als 65 \u00b0C!\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kelo::form
