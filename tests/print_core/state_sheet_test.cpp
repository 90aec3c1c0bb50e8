// The transient state sheet's boxes: which are drawn, their values and
// mark, and the time from t0 to the end of each state.

#include <gtest/gtest.h>

#include <initializer_list>

#include "diagram_case.h"
#include "model/checks.h"
#include "print/core/transient_state_sheet.h"
#include "support/recording_host.h"

namespace kelo::print {
namespace {

class StateSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_diagram_case(test::Method::kTB601);
    model::input().Bundle_count = 2;
  }
  void TearDown() override { model::context() = {}; }

  // Records and rows of the changes of state, from change 1 on.
  static void changes(std::initializer_list<model::StepRecord> records) {
    auto& steps = model::checks().Step_records;
    auto& rows = model::input().State_change_table;
    steps = {};
    rows = {};
    std::size_t i = 0;
    for (const model::StepRecord& r : records) {
      steps[i] = r;
      rows[i].Kind = r.Kind;
      rows[i].New_current = r.Current;
      rows[i].New_temperature = r.Temperature;
      rows[i].Duration_minutes = r.Minutes;
      rows[i].Duration_seconds = r.Seconds;
      ++i;
    }
    model::checks().Last_result_point = {312.4, 60.0};
  }
  test::ScopedRecordingHost host_;
};

TEST_F(StateSheet, TimesAddUpOverTheDrawnBoxesIn32Bits) {
  struct Case {
    const char* name;
    std::initializer_list<model::StepRecord> records;
    std::vector<std::vector<std::string>> times;  // per box, empty when not drawn
  };
  const Case cases[] = {
      {"two short states",
       {{2, 300, 0, 10, 30}, {2, 200, 0, 5, 45}},
       {{"t 0-1 = 10 min 30 sec"}, {"t0-2 = ", "16 min", "15 sec"}, {}, {}, {}, {}}},
      // A calculated duration has no bound: 600 min would stop a 16-bit sum.
      {"beyond 546 minutes",
       {{3, 300, 120, 600, 5}, {2, 200, 0, 50, 0}, {1, 0, 90, 0, 55}, {2, 100, 0, 1, 0}},
       {{"t 0-1 = 600 min 5 sec"},
        {"t0-2 = ", "650 min", "5 sec"},
        {"t0-3 = ", "651 min", "0 sec"},
        {"t 0-4 = 652 min 0 sec"},
        {},
        {}}},
      // A change that was not entered adds nothing and is not drawn.
      {"a gap",
       {{2, 300, 0, 1, 0}, {0, 999, 999, 99, 0}, {2, 200, 0, 0, 30}},
       {{"t 0-1 = 1 min 0 sec"}, {}, {"t0-3 = ", "1 min", "30 sec"}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::language().Print_language = 2;
    changes(c.records);
    const print::StateSheet s = transient_state_sheet();
    for (std::size_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(s.boxes[k].drawn, !c.times[k].empty());
      EXPECT_EQ(s.boxes[k].time_lines, c.times[k]);
    }
  }
}

TEST_F(StateSheet, BoxesShowBundleTotalsAndMarkTheCalculatedValue) {
  model::language().Print_language = 1;
  changes({{1, 312.4, 80, 10, 0}, {2, 250, 95.25, 5, 0}, {3, 200, 70, 3, 7}});
  const print::StateSheet s = transient_state_sheet();
  EXPECT_EQ(s.initial_current, "625 A");  // 2 x 312.4
  EXPECT_EQ(s.initial_temperature, "60.0 \u00b0C");
  EXPECT_EQ(s.boxes[0].values[0], "625 A");
  EXPECT_EQ(s.boxes[1].values[1], "95.3 \u00b0C");
  EXPECT_EQ(s.boxes[2].values[2], "3 min 7 sec");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.boxes[static_cast<std::size_t>(k)].mark_row, k);
  EXPECT_EQ(s.boxes[2].heading, "Zustands\u00e4nderung 3");
  EXPECT_EQ(s.boxes[0].left, 1200);
  EXPECT_EQ(s.boxes[2].left, 11200);
  EXPECT_EQ(s.title,
            "Tabelle zur transienten Berechnung von Stromst\u00e4rke / Leitertemperatur / "
            "Zeitdauer nach Cigre TB 601");
  EXPECT_EQ(s.note, "*  kennzeichnet den berechneten Wert");
  model::language().Print_language = 2;
  EXPECT_EQ(transient_state_sheet().boxes[2].heading, "3th change-of-state");
}

// The run writes nothing back from the first change it could not solve: the
// rows there hold what was typed or left from an earlier run.
TEST_F(StateSheet, UnsolvedChangesSayNoSolutionAndStopTheTimes) {
  model::language().Print_language = 2;
  changes({{2, 300, 0, 10, 0}, {3, 200, 70, 4, 0}, {1, 250, 80, 5, 0}});
  model::checks().Step_records[1].No_convergence = 1;
  const print::StateSheet s = transient_state_sheet();
  EXPECT_TRUE(s.boxes[0].solved);
  EXPECT_EQ(s.boxes[0].time_lines, std::vector<std::string>{"t 0-1 = 10 min 0 sec"});
  EXPECT_FALSE(s.boxes[1].solved);
  EXPECT_EQ(s.boxes[1].values[2], "no solution");
  EXPECT_EQ(s.boxes[1].values[0], "400 A");  // given, printed as typed
  EXPECT_TRUE(s.boxes[1].time_lines.empty());
  EXPECT_FALSE(s.boxes[2].solved);
  EXPECT_EQ(s.boxes[2].values[0], "no solution");
  EXPECT_TRUE(s.boxes[2].time_lines.empty());
  EXPECT_TRUE(s.boxes[2].drawn);
}

TEST_F(StateSheet, TubularBusbarHasATitleButNoExplanation) {
  model::language().Print_language = 2;
  auto& in = model::input();
  in.Method_TB601 = 0;
  in.Method_Puffer = 1;
  changes({});
  const print::StateSheet s = transient_state_sheet();
  EXPECT_TRUE(s.title.ends_with("by Puffer ")) << s.title;
  EXPECT_TRUE(s.explanation.empty());
  for (const StateBox& b : s.boxes) EXPECT_FALSE(b.drawn);
}

}  // namespace
}  // namespace kelo::print
