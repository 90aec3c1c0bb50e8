// A run that recalculates single points on the shared inputs puts back what
// it varied and keeps what it produced.

#include "rating/steady/varied_inputs.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo {
namespace {

using test::Method;

// Tests VariedInputsGuard, which wraps a series of single-point recalculations and, when it goes
// out of scope, puts back the inputs and method results the series changed while keeping what the
// series produced. SetUp builds a valid case with all four steady methods enabled and run once,
// then copies the whole context into before_. vary_series sweeps temperatures, wind speeds and
// both calculation directions through every method, and can throw partway through. expect_restored
// compares the varied inputs and per-method states with that copy. TearDown resets the context so
// no test sees another's state.
class VariedInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from a default context keeps an earlier test's results out of the snapshot taken at
    // the end of SetUp.
    model::context() = model::CalcContext{};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 2;
    model::session().wi_v_wi_merker = 0;
    auto& in = model::input();
    in = test::valid_case(Method::kTB601);
    in.Method_TB207 = 1;
    in.Method_Webs = 1;
    in.Method_Kirn = 1;
    // The leading zero makes the text differ from its general form. expect_restored then expects
    // "800", which shows the guard writes the current back from its number rather than copying the
    // text.
    in.Current_per_subconductor_text = "0800";
    // The case as the result page left it: every method has run once.
    for (auto m : {steady::Method::kTB601, steady::Method::kTB207, steady::Method::kWebs,
                   steady::Method::kKirn})
      ASSERT_TRUE(steady::run_method(m).ok);
    // Webs_result is one of the values expect_restored compares, so it gets a known value before
    // the snapshot.
    model::webs_kirn().Webs_result = in.Conductor_temperature;
    // Kind is 1 in the snapshot and vary_series sets it to 3. After the guard ends, the first test
    // expects 3, which shows that step records are kept and not restored.
    model::checks().Step_records[0].Kind = 1;
    // The snapshot is taken only after every method has run and the fields above are set, so it
    // holds the state the guard must bring back.
    before_ = model::context();
  }
  void TearDown() override { model::context() = model::CalcContext{}; }

  // A result table's series: every row and wind speed in both directions.
  static void vary_series(bool fail_in_the_middle) {
    auto& in = model::input();
    // -1 marks a table run as active. expect_restored requires 0 afterwards, so the guard also
    // ends the table run.
    model::session().Table_run_active = -1;
    for (double t : {50.0, 70.0, 90.0}) {
      for (double wind : {0.0, 1.0, 3.0}) {
        // These flags select the current-from-temperature direction. The second pass below swaps
        // them and sets the current text to ten times the row temperature, for example "500" for
        // 50 °C.
        in.Mode_current_from_temperature = -1;
        in.Mode_temperature_from_current = 0;
        in.Conductor_temperature = t;
        in.Ambient_temperature = t - 40.0;
        in.Ground_temperature = t - 40.0;
        in.Wind_speed = wind;
        for (auto m : {steady::Method::kTB601, steady::Method::kTB207, steady::Method::kWebs,
                       steady::Method::kKirn})
          steady::run_method(m);
        in.Mode_current_from_temperature = 0;
        in.Mode_temperature_from_current = -1;
        in.Current_per_subconductor_text = number_text(10.0 * t);
        for (auto m : {steady::Method::kTB601, steady::Method::kTB207, steady::Method::kWebs,
                       steady::Method::kKirn})
          steady::run_method(m);
        // With the failure flag set, the throw comes on the first wind speed of the 70 °C row,
        // after both directions have run. The assignments below are therefore never reached, and
        // the guard unwinds with the inputs and results left mid-series.
        if (fail_in_the_middle && t == 70.0) throw RuntimeError(err::kOverflow);
      }
    }
    // What a run keeps: an answer given during it and the transient steps.
    model::webs_kirn().Webs_min_wind_answer = 2;
    model::checks().Step_records[0].Kind = 3;
  }

  void expect_restored() const {
    const model::CalcContext& now = model::context();
    const model::InputData& a = now.input;
    const model::InputData& b = before_.input;
    EXPECT_EQ(a.Conductor_temperature, b.Conductor_temperature);
    EXPECT_EQ(a.Ambient_temperature, b.Ambient_temperature);
    EXPECT_EQ(a.Ground_temperature, b.Ground_temperature);
    EXPECT_EQ(a.Wind_speed, b.Wind_speed);
    // A number comes back in its general form.
    EXPECT_EQ(a.Current_per_subconductor_text, "800");
    EXPECT_EQ(a.Mode_current_from_temperature, b.Mode_current_from_temperature);
    EXPECT_EQ(a.Mode_temperature_from_current, b.Mode_temperature_from_current);
    // This is compared with a literal 0, not with the snapshot, because vary_series always leaves
    // it at -1.
    EXPECT_EQ(now.session.Table_run_active, 0);

    EXPECT_EQ(now.tb601.TB601_state.current, before_.tb601.TB601_state.current);
    EXPECT_EQ(now.tb601.TB601_state.temperature, before_.tb601.TB601_state.temperature);
    EXPECT_EQ(now.tb601.TB601_input.wind_speed, before_.tb601.TB601_input.wind_speed);
    EXPECT_EQ(now.tb601.TB601_radial_temperatures, before_.tb601.TB601_radial_temperatures);
    EXPECT_EQ(now.tb601.TB601_skin_factor, before_.tb601.TB601_skin_factor);
    EXPECT_EQ(now.tb601.TB601_error_text, before_.tb601.TB601_error_text);
    EXPECT_EQ(now.tb207.TB207_state.current, before_.tb207.TB207_state.current);
    EXPECT_EQ(now.tb207.TB207_state.p_convection, before_.tb207.TB207_state.p_convection);
    EXPECT_EQ(now.tb207.TB207_input.wind_speed, before_.tb207.TB207_input.wind_speed);
    EXPECT_EQ(now.tb207.TB207_error_text, before_.tb207.TB207_error_text);
    EXPECT_EQ(now.webs_kirn.Webs_current, before_.webs_kirn.Webs_current);
    EXPECT_EQ(now.webs_kirn.Kirn_current, before_.webs_kirn.Kirn_current);
    EXPECT_EQ(now.webs_kirn.Webs_result, before_.webs_kirn.Webs_result);
    EXPECT_EQ(now.webs_kirn.Wind_speed_perpendicular, before_.webs_kirn.Wind_speed_perpendicular);
  }

  test::ScopedRecordingHost host_;
  model::CalcContext before_;
};

TEST_F(VariedInputs, ASeriesPutsBackWhatItVariedAndKeepsWhatItProduced) {
  {
    // The guard is constructed before the series starts, so its scope covers every change the
    // series makes.
    VariedInputsGuard guard;
    vary_series(false);
    // The series did vary them.
    ASSERT_NE(model::input().Conductor_temperature, before_.input.Conductor_temperature);
    ASSERT_NE(model::tb207().TB207_state.current, before_.tb207.TB207_state.current);
  }
  expect_restored();
  EXPECT_EQ(model::webs_kirn().Webs_min_wind_answer, 2);
  EXPECT_EQ(model::checks().Step_records[0].Kind, 3);
}

TEST_F(VariedInputs, AFailureInTheMiddleStillPutsEverythingBack) {
  // The guard is destroyed while the exception leaves the block, before EXPECT_THROW catches it.
  // The restore therefore runs on the failure path too.
  EXPECT_THROW(
      {
        VariedInputsGuard guard;
        vary_series(true);
      },
      RuntimeError);
  expect_restored();
}

TEST_F(VariedInputs, ACurrentTextThatIsNoNumberComesBackAsItWas) {
  // An empty text is not a number, so the guard cannot rewrite it in general form and must return
  // it exactly as it was.
  model::input().Current_per_subconductor_text = "";
  {
    VariedInputsGuard guard;
    model::input().Current_per_subconductor_text = "123";
  }
  EXPECT_EQ(model::input().Current_per_subconductor_text, "");
}

TEST_F(VariedInputs, GuardsRestoreTheContextOfTheirOwnThread) {
  // A guard taken in an installed context writes back into that context,
  // even when it ends after the context was taken off again.
  model::CalcContext other = model::context();
  other.input.Wind_speed = 7.0;
  {
    // `installed` is declared before the guard, so the guard is destroyed first, while `other` is
    // still the installed context.
    model::ContextGuard installed(other);
    VariedInputsGuard guard;
    model::input().Wind_speed = 1.0;
  }
  // The guard's restore landed in `other`, putting its 7.0 back over the 1.0 written inside the
  // scope.
  EXPECT_EQ(other.input.Wind_speed, 7.0);
  // The thread's own context was never written, so its wind speed still matches the snapshot.
  EXPECT_EQ(model::input().Wind_speed, before_.input.Wind_speed);
}

}  // namespace
}  // namespace kelo
