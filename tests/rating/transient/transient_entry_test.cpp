// The change-of-state entries on the real methods, from a steady start point.

#include <gtest/gtest.h>

#include "common/convert.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/varied_inputs.h"
#include "rating/transient/transient.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::transient {
namespace {

using test::Method;

std::string shown(const DisplayValues& values, std::string_view control) {
  const std::string* t = find_display(values, control);
  return t ? *t : "<none>";
}

class TransientEntry : public ::testing::Test {
 protected:
  void TearDown() override { model::context() = {}; }

  // A steady run at 80 °C as the result page leaves it.
  void start_from_steady(Method method) {
    model::context() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    model::language().UI_language = 2;
    model::input() = test::valid_case(method);
    const steady::MethodOutcome out = steady::run_method(
        method == Method::kTB601 ? steady::Method::kTB601 : steady::Method::kTB207);
    ASSERT_TRUE(out.ok) << out.error_text;
    model::checks().Last_result_point = {out.current, model::input().Conductor_temperature};
  }

  static void set_steps(std::initializer_list<model::StepRecord> steps) {
    auto& records = model::checks().Step_records;
    records = {};
    std::size_t i = 0;
    for (const auto& s : steps) records[i++] = s;
  }

  test::ScopedRecordingHost host_;
};

TEST_F(TransientEntry, ThreeStateChainByEachMethod) {
  for (Method method : {Method::kTB601, Method::kTB207, Method::kBusbar}) {
    SCOPED_TRACE(test::method_name(method));
    start_from_steady(method);
    const double i0 = model::checks().Last_result_point[0];
    // 20 min at 1.2 times the steady current, then at 0.8 times it back to
    // the start temperature, then the current that holds it for 10 min.
    set_steps({{2, i0 * 1.2, 0.0, 20, 0, 0, 0},
               {3, i0 * 0.8, 80.0, 0, 0, 0, 0},
               {1, 0.0, 80.0, 10, 0, 0, 0}});
    const TransientOutcome out = run_transient_of_case();
    ASSERT_TRUE(out.ran);
    ASSERT_TRUE(out.ok) << (host_->messages.empty() ? "" : host_->messages[0].text);
    const auto& s = model::checks().Step_records;
    EXPECT_GT(s[0].Temperature, 80.5);
    EXPECT_EQ(s[0].Heating_or_cooling, 1);
    EXPECT_GT(s[1].Minutes * 60 + s[1].Seconds, 0);
    EXPECT_EQ(s[1].Heating_or_cooling, 2);
    // Holding the start temperature takes its steady current.
    EXPECT_NEAR(s[2].Current, i0, 1.0);
    // The rows and the page get the results.
    const auto& rows = model::input().State_change_table;
    EXPECT_EQ(rows[0].New_temperature, s[0].Temperature);
    EXPECT_EQ(rows[2].New_current, s[2].Current);
    EXPECT_EQ(shown(out.display, "Text32_1"), format_number(s[0].Temperature, "####0.0"));
    EXPECT_EQ(shown(out.display, "Text34_0"), format_number(s[2].Current, "####0"));
    EXPECT_EQ(shown(out.display, "Label18_1"), "t 0-1 = 20 min 0 sec");
    EXPECT_TRUE(host_->messages.empty());
    // The search leaves the calculation direction as the user chose it.
    EXPECT_EQ(model::input().Mode_current_from_temperature, -1);
    EXPECT_EQ(model::input().Mode_temperature_from_current, 0);
  }
}

TEST_F(TransientEntry, AChainAfterATableRunGivesTheSameResults) {
  start_from_steady(Method::kTB601);
  const double i0 = model::checks().Last_result_point[0];
  const auto steps = {model::StepRecord{2, i0 * 1.3, 0.0, 15, 0, 0, 0},
                      model::StepRecord{1, 0.0, 85.0, 5, 0, 0, 0}};
  set_steps(steps);
  ASSERT_TRUE(run_transient_of_case().ok);
  const auto first = model::checks().Step_records;

  // A result table varies wind, temperatures and the method records …
  {
    VariedInputsGuard guard;
    for (double wind : {0.0, 2.0, 5.0}) {
      model::input().Wind_speed = wind;
      model::input().Conductor_temperature = 60.0;
      steady::run_tb601();
    }
  }
  // … and leaves the records at its last cell; the next run starts afresh.
  model::tb601().TB601_input.wind_speed = 5.0;
  set_steps(steps);
  ASSERT_TRUE(run_transient_of_case().ok);
  const auto& again = model::checks().Step_records;
  EXPECT_EQ(again[0].Temperature, first[0].Temperature);
  EXPECT_EQ(again[1].Current, first[1].Current);
}

TEST_F(TransientEntry, AStateThatFailsShowsItsMessageAndStopsTheLabels) {
  start_from_steady(Method::kTB601);
  const double i0 = model::checks().Last_result_point[0];
  set_steps({{2, i0, 0.0, 1, 30, 0, 0},
             {3, i0 * 0.5, 90.0, 0, 0, 0, 0},  // cooling current, hotter end: never
             {2, i0, 0.0, 5, 0, 0, 0}});
  const TransientOutcome out = run_transient_of_case();
  EXPECT_TRUE(out.ran);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.failed_state, 2);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title,
            "TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell");
  EXPECT_EQ(host_->messages[0].text,
            "At change-of-state 2\r\ncurrent(new) and temperature(new)\r\ndo not converge over "
            "the time \r\n- the calculation is cancelled at this change-of-state.\r\nPlease "
            "check your input values\r\nand start the calculation again !\r\n");
  EXPECT_EQ(shown(out.display, "Label18_1"), "t 0-1 = 1 min 30 sec");
  EXPECT_EQ(shown(out.display, "Label18_2"), "");
  EXPECT_EQ(shown(out.display, "Label18_3"), "");
  EXPECT_EQ(model::checks().Step_records[2].Temperature, 0.0);
}

TEST_F(TransientEntry, ATubeIsRefusedByTB601ButRunsAsBusbar) {
  start_from_steady(Method::kBusbar);
  set_steps({{2, 1000.0, 0.0, 5, 0, 0, 0}});
  // By TB 601 the kind decides, and a tube has no formula there.
  model::input().Method_Puffer = 0;
  model::input().Method_TB601 = 1;
  TransientOutcome out = run_transient_of_case();
  EXPECT_FALSE(out.ran);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "TS_F02_CigreTB601_MC_Theta");
  EXPECT_EQ(model::tb601().TB601_error_text, "TS_F02_cigre_MC_mit_abhaengigkeit_von_T: err01 ");

  host_->messages.clear();
  model::input().Method_TB601 = 0;
  model::input().Method_Puffer = 1;
  out = run_transient_of_case();
  EXPECT_TRUE(out.ok);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(TransientEntry, NoTransientMethodRunsNothing) {
  start_from_steady(Method::kTB601);
  model::input().Method_TB601 = 0;
  model::input().Method_Webs = 1;
  EXPECT_FALSE(run_transient_of_case().ran);
}

TEST(StateTimeLabels, ElapsedTimesResultsAndTheFirstFailure) {
  model::context() = {};
  test::ScopedSeparator comma(test::kComma);
  model::input().Bundle_count = 2;
  auto& s = model::checks().Step_records;
  s[0] = {1, 812.6, 80.0, 1, 30, 0, 0};
  s[1] = {2, 500.0, 80.4, 2, 45, 0, 0};
  s[2] = {3, 500.0, 60.0, 0, 30, 0, 0};
  s[3] = {0, 0.0, 0.0, 0, 0, 0, 0};
  s[4] = {2, 500.0, 70.0, 1, 0, 1, 0};  // did not converge
  s[5] = {2, 500.0, 70.0, 1, 0, 0, 0};
  const DisplayValues v = Write_state_time_labels();
  EXPECT_EQ(shown(v, "Label18_1"), "t 0-1 = 1 min 30 sec");
  EXPECT_EQ(shown(v, "Label18_2"), "t 0-2 = 4 min 15 sec");
  EXPECT_EQ(shown(v, "Label18_3"), "t 0-3 =4 min 45 sec");
  EXPECT_EQ(shown(v, "Label18_4"), "");
  EXPECT_EQ(shown(v, "Label18_5"), "");
  EXPECT_EQ(shown(v, "Label18_6"), "");
  EXPECT_EQ(shown(v, "Text32_0"), "1625");
  EXPECT_EQ(model::input().State_change_table[0].New_current, 812.6);
  EXPECT_EQ(shown(v, "Text33_1"), "80,4");
  EXPECT_EQ(shown(v, "Text34_2"), "0");
  EXPECT_EQ(shown(v, "Text34_3"), "30");
  EXPECT_EQ(shown(v, "Text48_1"), "<none>");
  model::context() = {};
}

}  // namespace
}  // namespace kelo::transient
