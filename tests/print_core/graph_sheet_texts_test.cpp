// The texts of the two graph sheets: titles, scale labels by the sheets'
// own patterns over the diagrams' guarded axes, unit captions and the
// input line.

#include <gtest/gtest.h>

#include "diagram_case.h"
#include "model/checks.h"
#include "print/core/steady_graph_sheet.h"
#include "print/core/transient_graph_sheet.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::print {
namespace {

// Each test starts from a TB601 diagram case and clears the context and the diagram cells
// afterwards, so axes set by one test do not reach the next.
class GraphSheetTexts : public ::testing::Test {
 protected:
  void SetUp() override { test::start_diagram_case(test::Method::kTB601); }
  void TearDown() override {
    model::context() = {};
    model::diagrams() = {};
  }
  // Catches any message a sheet reports for the test's lifetime, so none goes to a real window.
  test::ScopedRecordingHost host_;
};

// Only the time span varies; the axes are fixed, with a temperature step of 5 from 40 and a
// current step of 50 from 500, eight steps each.
diagrams::TransientFrame frame_of(double seconds) {
  diagrams::TransientFrame f;
  f.axis_seconds = seconds;
  f.temperature_axis = {40, 80, 40, 5};
  f.current_axis = {500, 900, 400, 50};
  return f;
}

TEST_F(GraphSheetTexts, TimeAxisCountsSecondsUpTo300AndMinutesBeyond) {
  struct Case {
    double seconds;
    const char* caption;
    std::array<const char*, 11> labels;
  };
  // Each label is k tenths of the span. At 301 s the third is 90.3 s, which is 1.505 min and
  // prints as "1.51". At 155 s the labels are whole numbers, while at 99 s they keep one decimal
  // ("9.9" per step).
  const Case cases[] = {
      {300, "time / s", {"0", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}},
      {301,
       "time / min",
       {"0", "0.5", "1.0", "1.51", "2.01", "2.51", "3.01", "3.51", "4.01", "4.52", "5.02"}},
      {155, "time / s", {"0", "15", "31", "46", "62", "77", "93", "108", "124", "139", "155"}},
      {100, "time / s", {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
      {99,
       "time / s",
       {"0", "9.9", "19.8", "29.7", "39.6", "49.5", "59.4", "69.3", "79.2", "89.1", "99.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const TransientSheetTexts t = transient_sheet_texts(frame_of(c.seconds));
    EXPECT_EQ(t.time_caption, c.caption);
    // The sheet switches to minutes exactly when the span exceeds 300 seconds, not at 300 itself.
    EXPECT_EQ(t.minutes, c.seconds > 300);
    for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(t.time_labels[k], c.labels[k]) << k;
  }
}

TEST_F(GraphSheetTexts, ValueAxesShowBundleCurrentsAndTheirUnits) {
  // The comma separator shows in the decimal labels and notes, e.g. "40,0".
  test::ScopedSeparator comma(test::kComma);
  // Current labels are multiplied by the bundle count: 500·4 = 2000, (500+50)·4 = 2200 and
  // (500+8·50)·4 = 3600.
  model::input().Bundle_count = 4;
  diagrams::TransientFrame f = frame_of(600);
  f.current_axis = {500, 900, 400, 50};
  const TransientSheetTexts t = transient_sheet_texts(f);
  EXPECT_EQ(t.current_labels[0], "2000");
  EXPECT_EQ(t.current_labels[1], "2200");
  EXPECT_EQ(t.current_labels[8], "3600");
  EXPECT_EQ(t.current_note, "1 line unit current = 40,0 A");
  EXPECT_EQ(t.temperature_labels[0], "40,0");
  EXPECT_EQ(t.temperature_labels[1], "45,0");
  EXPECT_EQ(t.temperature_labels[8], "80,0");
  EXPECT_EQ(t.time_note, "1 line unit x-axis = 0,2min");
  EXPECT_EQ(t.info[3], "4-conductor-bundle");
  EXPECT_EQ(t.info[4], "Wind speed = 0,6 m/s");
}

// A run of no time, or with every value equal, takes the scales the
// diagram window would have stored: never a division by zero.
TEST_F(GraphSheetTexts, ATransientRunWithoutSpansGetsTheGuardedScales) {
  // A single change with zero duration and zero values, so the window's frame would have no time
  // or value span without guarding.
  model::checks().Step_records = {};
  model::checks().Step_records[0] = {2, 0.0, 0.0, 0, 0};
  model::checks().Last_result_point = {0.0, 0.0};
  model::input().Bundle_count = 1;
  const diagrams::TransientFrame f = window_transient_frame(transient::Variant::kTB601);
  const TransientSheetTexts t = transient_sheet_texts(f);
  // The guarded scales end at 10 on the time axis and at 8 on both value axes, and both stored
  // ranges are positive.
  EXPECT_EQ(t.time_labels[10], "10.0");
  EXPECT_EQ(t.temperature_labels[8], "8.0");
  EXPECT_EQ(t.current_labels[8], "8");
  EXPECT_GT(f.temperature_axis.range, 0.0);
  EXPECT_GT(f.current_axis.range, 0.0);
}

TEST_F(GraphSheetTexts, TheTransientSheetTakesTheWindowsAxes) {
  model::DiagramCells& d = model::diagrams();
  // The duration of 1200 seconds is above 300, so time labels are in minutes: the last label is
  // 1200 / 60 = "20.0".
  d.Transient_duration = {20, 0, 1200};
  d.Time_axis_step = 2.0;
  d.Transient_temperature_axis = {30, 110, 80, 10};
  d.Transient_current_axis = {100, 500, 400, 50};
  const diagrams::TransientFrame f = window_transient_frame(transient::Variant::kTB601);
  EXPECT_EQ(f.axis_seconds, 1200.0);
  const TransientSheetTexts t = transient_sheet_texts(f);
  EXPECT_EQ(t.temperature_labels[0], "30.0");
  EXPECT_EQ(t.temperature_labels[8], "110.0");
  EXPECT_EQ(t.time_labels[10], "20.0");
}

// Builds a temperature-kind setup whose x axis runs from `from` over `span` amperes and whose y
// axis runs from `t_min` over `t_span`, with the maximum derived as their sum.
diagrams::SteadySetup temperature_setup(double from, double span, double t_min, double t_span) {
  diagrams::SteadySetup s;
  s.ok = true;
  s.kind = diagrams::SteadyKind::kTemperature;
  s.x_start = from;
  s.axes.Current_range = span;
  s.axes.Temperature_min = t_min;
  s.axes.Temperature_range = t_span;
  s.axes.Temperature_max = t_min + t_span;
  return s;
}

TEST_F(GraphSheetTexts, SteadyScaleLabelsFollowTheSpans) {
  auto& in = model::input();
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  SteadySheetTexts t = steady_sheet_texts(temperature_setup(0, 1000, 40, 10));
  // X labels step by a tenth of the span, 1000 / 10 = 100, and print as whole numbers at this
  // span.
  EXPECT_EQ(t.x_labels[0], "0");
  EXPECT_EQ(t.x_labels[1], "100");
  EXPECT_EQ(t.x_labels[9], "900");
  EXPECT_EQ(t.x_labels[10], "1000");
  EXPECT_EQ(t.y_labels[1], "41.3");  // 40 + 10 / 8, "##0.0"
  EXPECT_EQ(t.y_labels[8], "50.0");
  EXPECT_EQ(t.x_title, "I / A");
  EXPECT_EQ(t.y_title, "T / \u00b0C");

  // At a span of 50 the inner x labels get one decimal ("5.0"), while the first and last stay
  // whole ("0", "50").
  t = steady_sheet_texts(temperature_setup(0, 50, 40, 9.99));
  EXPECT_EQ(t.x_labels[0], "0");
  EXPECT_EQ(t.x_labels[1], "5.0");
  EXPECT_EQ(t.x_labels[3], "15.0");
  EXPECT_EQ(t.x_labels[10], "50");
  EXPECT_EQ(t.y_labels[1], "41.25");  // 40 + 9.99 / 8 = 41.24875, "##0.0#"
  EXPECT_EQ(t.x_note, "1 line unit x - axis = 1.0 A");
}

TEST_F(GraphSheetTexts, SteadyCurrentSheetNamesWhatStaysFixed) {
  auto& in = model::input();
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Bundle_count = 2;
  in.Ambient_temperature_flag = 1;
  in.Conductor_temperature = 80;
  in.Method_Webs = 1;
  diagrams::SteadySetup s;
  s.ok = true;
  s.kind = diagrams::SteadyKind::kCurrent;
  s.x_start = 0;
  s.axes.Temperature_range = 40;
  s.axes.Current_min = 300;
  s.axes.Current_max = 500;
  // The y labels are bundle totals: (300 + 25)·2 = 650 with a step of (500 − 300) / 8 = 25, and
  // 500·2 = 1000 at the top.
  s.axes.Current_range = 400;  // bundle
  const SteadySheetTexts t = steady_sheet_texts(s);
  EXPECT_EQ(t.title, "graphic of steady-state current load calculation by Cigre TB 601 / Webs");
  EXPECT_EQ(t.y_labels[0], "600");
  EXPECT_EQ(t.y_labels[1], "650");
  EXPECT_EQ(t.y_labels[8], "1000");
  // The x axis here is the ambient temperature over the range 40 from x_start 0, so its last label
  // is "40.0".
  EXPECT_EQ(t.x_labels[10], "40.0");
  EXPECT_EQ(t.x_title, "T / \u00b0C (ambient temperature)");
  EXPECT_TRUE(t.input_line.ends_with("W/qm   conductor temperature = 80.0 \u00b0C"))
      << t.input_line;
  // The bundle name stays German on an English sheet.
  EXPECT_NE(t.input_line.find("Doppel-Leiter"), std::string::npos);
}

TEST_F(GraphSheetTexts, SteadyTitlesAndPassesByMethod) {
  auto& in = model::input();
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Method_TB601 = 0;
  in.Method_Webs = 1;
  // Language 1 gives the German titles, which name the method that is switched on.
  model::language().Print_language = 1;
  EXPECT_EQ(steady_sheet_title(), "Graphik zur statischen Temperaturberechnung nach Webs");
  in.Method_Webs = 0;
  in.Method_Puffer = 1;
  EXPECT_EQ(steady_sheet_title(), "Graphik zur statischen Temperaturberechnung nach Puffer");
  const SteadySheetTexts t = steady_sheet_texts(temperature_setup(0, 1000, 40, 10));
  // No fixed temperature in this direction: the line ends with three blanks.
  EXPECT_TRUE(t.input_line.ends_with(" W/qm   ")) << t.input_line;
  // pass_look gives each method's curve its own heading, line style, width and heading position on
  // the sheet.
  EXPECT_EQ(pass_look(steady::Method::kTB207).heading, "Puffer");
  EXPECT_EQ(pass_look(steady::Method::kTB207).draw_style, 1);
  EXPECT_EQ(pass_look(steady::Method::kTB601).draw_width, 2);
  EXPECT_EQ(pass_look(steady::Method::kKirn).heading_at, 3200);
}

}  // namespace
}  // namespace kelo::print
