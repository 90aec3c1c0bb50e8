// The transient diagram without widgets: scales and texts of the frame, the
// mapping to window and paper, the current steps and the temperature course
// of a real run.

#include "diagrams/core/transient_diagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "diagram_case.h"
#include "rating/transient/transient.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::diagrams {
namespace {

using transient::Variant;

// Each test starts from the TB 601 steady case, and the model context is cleared afterwards. The
// recording host collects any message box a call tries to show, so tests can expect none.
class TransientDiagram : public ::testing::Test {
 protected:
  void SetUp() override { test::start_diagram_case(test::Method::kTB601); }
  void TearDown() override { model::context() = {}; }

  // Step records take, after a leading kind field, the current, temperature, minutes and seconds
  // of a state. The start point defaults to 400 A at 80 °C.
  static void steps(std::initializer_list<model::StepRecord> records, double start_current = 400,
                    double start_temperature = 80) {
    auto& r = model::checks().Step_records;
    // Clearing first keeps records from an earlier call from staying behind the new ones.
    r = {};
    std::size_t i = 0;
    for (const auto& s : records) r[i++] = s;
    // Last_result_point is the start of the chain of states. The frame's scales include it, so the
    // 400 A start is the current minimum in the bundle test below.
    model::checks().Last_result_point = {start_current, start_temperature};
  }

  test::ScopedRecordingHost host_;
};

// The duration array holds the summed minutes, the summed seconds (not carried into minutes) and
// the total seconds, for example 2:30, 1:45 and 0:40 give 3, 115 and 295. Up to 300 s the axis is
// in seconds with step total/10; beyond that it is in minutes with step total/600, so 301 s gives
// 0.50167 min. The note is a fiftieth of the axis: 295/50 = 5.9 sec and 36000 s = 600 min gives 12
// min.
TEST_F(TransientDiagram, TimeAxisInSecondsUpTo300AndInMinutesBeyond) {
  // The comma separator puts decimal commas into the labels and notes.
  test::ScopedSeparator comma(test::kComma);
  struct Case {
    std::initializer_list<model::StepRecord> records;
    int32_t minutes, seconds, total;
    double step;
    std::array<const char*, 11> labels;
    const char* note;
  };
  const Case cases[] = {
      {{{2, 0, 0, 2, 30}, {2, 0, 0, 1, 45}, {2, 0, 0, 0, 40}},
       3,
       115,
       295,
       29.5,
       {"0", "29", "59", "88", "118", "147", "177", "206", "236", "265", "295"},
       "1 line unit time = 5,9 sec"},
      {{{2, 0, 0, 5, 0}},
       5,
       0,
       300,
       30.0,
       {"0", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300"},
       "1 line unit time = 6,0 sec"},
      {{{2, 0, 0, 5, 1}},
       5,
       1,
       301,
       301.0 / 600.0,
       {"0", "0,5", "1,0", "1,51", "2,01", "2,51", "3,01", "3,51", "4,01", "4,52", "5,02"},
       "1 line unit time = 0,1 min"},
      {{{2, 0, 0, 1, 39}},
       1,
       39,
       99,
       9.9,
       {"0", "9,9", "19,8", "29,7", "39,6", "49,5", "59,4", "69,3", "79,2", "89,1", "99,0"},
       "1 line unit time = 2,0 sec"},
      {{{2, 0, 0, 1, 40}},
       1,
       40,
       100,
       10.0,
       {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"},
       "1 line unit time = 2,0 sec"},
      // Beyond 32767 s: no 16-bit overflow anywhere.
      {{{2, 0, 0, 300, 0}, {2, 0, 0, 300, 0}},
       600,
       0,
       36000,
       60.0,
       {"0", "60,0", "120,0", "180,0", "240,0", "300,0", "360,0", "420,0", "480,0", "540,0",
        "600,0"},
       "1 line unit time = 12,0 min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    steps(c.records);
    // transient_frame reads the step records and the start point set by steps().
    const TransientFrame f = transient_frame(Variant::kTB601);
    EXPECT_EQ(f.duration[0], c.minutes);
    EXPECT_EQ(f.duration[1], c.seconds);
    EXPECT_EQ(f.duration[2], c.total);
    EXPECT_DOUBLE_EQ(f.time_axis_step, c.step);
    for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(f.time_labels[k], c.labels[k]) << k;
    // time_note is optional, and value_or("") compares an absent note as empty.
    EXPECT_EQ(f.time_note.value_or(""), c.note);
  }
}

// A single state of 0 min 0 s gives a total of 0. The frame still uses a 10 s axis, and the test
// expects every mapped segment to stay finite.
TEST_F(TransientDiagram, ARunOfNoTimeStillHasATimeAxis) {
  steps({{3, 400, 80, 0, 0}});
  const TransientFrame f = transient_frame(Variant::kTB601);
  EXPECT_EQ(f.duration[2], 0);
  EXPECT_EQ(f.axis_seconds, 10.0);
  EXPECT_EQ(f.time_labels[10], "10.0");
  const TransientCurve c = current_curve(f, TargetKind::kWindow, Variant::kTB601);
  for (const Segment& s : c.segments) {
    EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) &&
                std::isfinite(s.y2));
  }
}

// Start 400 A, then 600 A and 500 A, two sub-conductors: 400 to 600 A per
// sub-conductor, step 25 A, labels in bundle amperes.
TEST_F(TransientDiagram, CurrentScaleShowsBundleCurrents) {
  // With two sub-conductors the current labels show bundle currents, twice the per-sub-conductor
  // values.
  model::input().Bundle_count = 2;
  // Currents 400, 600 and 500 A give 400..600 A with range 200 and step 25 (200/8), so the labels
  // run 800..1200 in steps of 50. The notes are a fortieth of the range: 200·2/40 = 10 A, and
  // 80..90 °C gives 10/40 = 0.25, shown as 0.3 °C.
  steps({{2, 600, 90, 2, 0}, {2, 500, 85, 1, 0}});
  TransientFrame f = transient_frame(Variant::kTB601);
  EXPECT_DOUBLE_EQ(f.current_axis.minimum, 400);
  EXPECT_DOUBLE_EQ(f.current_axis.range, 200);
  EXPECT_DOUBLE_EQ(f.current_axis.step, 25);
  const char* expected[9] = {"800", "850", "900", "950", "1000", "1050", "1100", "1150", "1200"};
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(f.current_labels[k], expected[k]);
  EXPECT_EQ(f.current_note.value_or(""), "1 line unit current  = 10.0 A");
  EXPECT_EQ(f.temperature_labels[0], "80.0");
  EXPECT_EQ(f.temperature_labels[8], "90.0");
  EXPECT_EQ(f.temperature_note.value_or(""), "1 line unit temperature  = 0.3 \u00b0C");

  // All equal: 0 to twice the value.
  model::input().Bundle_count = 1;
  // When the start and the only state are equal, the scales widen from 0 to twice the value:
  // 0..1000 A with step 125, and 0..160 °C.
  steps({{2, 500, 80, 2, 0}}, 500, 80);
  f = transient_frame(Variant::kTB601);
  EXPECT_EQ(f.current_labels[1], "125");
  EXPECT_EQ(f.current_labels[8], "1000");
  EXPECT_EQ(f.temperature_labels[8], "160.0");
}

// A 0 A current gives 0..8, so its top label is "8". An equal −20 °C gives −40..0, so both scales
// keep a positive range.
TEST_F(TransientDiagram, EqualNegativeOrZeroValuesStillGiveAnUprightScale) {
  steps({{2, 0, -20, 2, 0}}, 0, -20);
  const TransientFrame f = transient_frame(Variant::kTB601);
  EXPECT_DOUBLE_EQ(f.temperature_axis.minimum, -40);
  EXPECT_DOUBLE_EQ(f.temperature_axis.maximum, 0);
  EXPECT_EQ(f.temperature_labels[0], "-40.0");
  EXPECT_EQ(f.temperature_labels[8], "0.0");
  EXPECT_GT(f.current_axis.range, 0.0);
  EXPECT_EQ(f.current_labels[8], "8");
}

// The case lines follow Print_language, not UI_language. The designation is trimmed and joined
// with three spaces. A bundle count of 0 leaves the bundle text empty after the last separator.
// The angle line is worded differently for TB 207 and TB 601. Print_language 3 yields no case
// lines and no time note.
TEST_F(TransientDiagram, CaseLinesFollowThePrintLanguage) {
  auto& in = model::input();
  model::language().UI_language = 1;
  model::language().Print_language = 2;
  in.Cond_designation_1 = " 264-AL1/34-ST1A ";
  in.Cond_designation_2 = "Al/St";
  in.Cond_standard = "EN 50182";
  in.Bundle_count = 3;
  in.Wind_conductor_angle = 45;
  steps({{2, 500, 80, 2, 0}});
  // Wind 0.6 m/s, 35 °C ambient and 900 W/m² solar heating come from the valid case that SetUp
  // loads.
  TransientFrame f = transient_frame(Variant::kTB207);
  ASSERT_TRUE(f.case_lines.has_value());
  EXPECT_EQ((*f.case_lines)[0], "264-AL1/34-ST1A   Al/St   EN 50182   3-conductor-bundle");
  EXPECT_EQ((*f.case_lines)[1], "Windspeed : 0.6 m/s");
  EXPECT_EQ((*f.case_lines)[2], "Angle Wind / Conductor : 45 \u00b0");
  EXPECT_EQ((*f.case_lines)[3], "Ambient temperature : 35.0 \u00b0C");
  EXPECT_EQ((*f.case_lines)[4], "Solar heating : 900 W/qm");
  EXPECT_EQ(f.time_title.value_or(""), "Time / sec");
  f = transient_frame(Variant::kTB601);
  EXPECT_EQ((*f.case_lines)[2], "Angle wind / conductor : 45 \u00b0");
  model::language().Print_language = 1;
  in.Bundle_count = 0;
  f = transient_frame(Variant::kTB601);
  EXPECT_EQ((*f.case_lines)[0], "264-AL1/34-ST1A   Al/St   EN 50182   ");
  EXPECT_EQ((*f.case_lines)[1], "Windgeschwindigkeit : 0.6 m/s");
  model::language().Print_language = 3;
  f = transient_frame(Variant::kTB601);
  EXPECT_FALSE(f.case_lines.has_value());
  EXPECT_FALSE(f.time_note.has_value());
}

// Expected points are clipped to the target's plot: on the window, temperatures below 0 or above
// 100 K land on the bottom (8160) and top (220) edges. Times past the axis land on the right edge,
// 10600 on the window and 11200 on paper. For example 300 s on the window gives 650 + 300·xs =
// 5650.
TEST_F(TransientDiagram, SegmentsAreClippedToTheTargetsPlot) {
  struct Case {
    TargetKind kind;
    double t, v;
    double x, y;
  };
  // 600 s over the axis (xs = 10000 / 600), 8000 twips over 100 K.
  const double xs = 10000.0 / 600.0, ys = 80.0;
  const Case cases[] = {
      {TargetKind::kWindow, 0, 0, 650, 8160},
      {TargetKind::kWindow, 600, 100, 10600, 220},
      {TargetKind::kWindow, 300, 50, 650 + 5000, 4200},
      {TargetKind::kWindow, 300, -10, 650 + 5000, 8160},
      {TargetKind::kWindow, 300, 120, 650 + 5000, 220},
      {TargetKind::kPrinter, 0, 0, 1200, 9560},
      {TargetKind::kPreview, 600, 100, 11200, 1620},
      {TargetKind::kPrinter, 700, 50, 11200, 5600},
  };
  for (const Case& c : cases) {
    // Start and end are equal, so each segment is a point, and only its first end is checked.
    const Segment s = map_transient_segment(c.kind, c.t, c.t, c.v, c.v, xs, ys);
    EXPECT_NEAR(s.x1, c.x, 1e-9);
    EXPECT_NEAR(s.y1, c.y, 1e-9);
  }
}

// 400 A at the start, 600 A for 2 min, 500 A for 1 min: a step up at 0, the
// 600 A line to 120 s, a step down there and the 500 A line to 180 s.
TEST_F(TransientDiagram, CurrentCurveIsAStepCurveOfTheStates) {
  // The frame spans 180 s and 400..600 A. On paper 400 A maps to the bottom 9560, 600 A to the top
  // 1620 and 500 A to 5600 between them. The curve has four segments: up at 0, across to 120 s,
  // down, and across to the axis end at 11200.
  steps({{2, 600, 90, 2, 0}, {2, 500, 85, 1, 0}});
  const TransientFrame f = transient_frame(Variant::kTB207);
  const TransientCurve paper = current_curve(f, TargetKind::kPrinter, Variant::kTB207);
  ASSERT_EQ(paper.segments.size(), 4U);
  const double x120 = 1200 + 120 * 10000.0 / 180;
  const Segment expected[4] = {{1200, 9560, 1200, 1620},
                               {1200, 1620, x120, 1620},
                               {x120, 1620, x120, 5600},
                               {x120, 5600, 11200, 5600}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(paper.segments[i].x1, expected[i].x1, 1e-9) << i;
    EXPECT_NEAR(paper.segments[i].y1, expected[i].y1, 1e-9) << i;
    EXPECT_NEAR(paper.segments[i].x2, expected[i].x2, 1e-9) << i;
    EXPECT_NEAR(paper.segments[i].y2, expected[i].y2, 1e-9) << i;
  }
  // Colours depend on the target and the variant. The temperature curve colour also depends on its
  // second argument, which is 0 or −1 here.
  EXPECT_EQ(paper.colour, kWindowTextColour);
  const TransientCurve window = current_curve(f, TargetKind::kWindow, Variant::kTB207);
  EXPECT_EQ(window.colour, 255U);
  EXPECT_EQ(current_curve(f, TargetKind::kWindow, Variant::kTB601).colour, 0xFF00FFU);
  EXPECT_EQ(temperature_curve_colour(Variant::kTB207, 0), 0xFFFFC0U);
  EXPECT_EQ(temperature_curve_colour(Variant::kTB207, -1), 0xC00000U);
  EXPECT_EQ(temperature_curve_colour(Variant::kTB601, 0), 0xC000U);
  EXPECT_EQ(temperature_curve_colour(Variant::kTB601, -1), 0x8000U);
}

// ---- temperature courses of real runs ----

class TransientCourse : public TransientDiagram {
 protected:
  // A steady start at 80 °C and three states: 20 min at 1.2 times the
  // steady current, back to 80 °C at 0.8 times it, then the current that
  // holds 80 °C for 10 min.
  double run(test::Method method) {
    test::start_diagram_case(method);
    model::session().cigre_TKW_merker = 1;
    const auto m = method == test::Method::kTB601 ? steady::Method::kTB601 : steady::Method::kTB207;
    // The steady run gives the current i0 for the case's conductor temperature. It becomes the
    // start current at 80 °C for the three states.
    const steady::MethodOutcome out = steady::run_method(m);
    EXPECT_TRUE(out.ok);
    const double i0 = out.current;
    steps({{2, i0 * 1.2, 0.0, 20, 0}, {3, i0 * 0.8, 80.0, 0, 0}, {1, 0.0, 80.0, 10, 0}}, i0, 80);
    // The transient run fills the step records with the page results, such as rec[0].Temperature,
    // that the courses are compared with below.
    const transient::TransientOutcome t = transient::run_transient_of_case();
    EXPECT_TRUE(t.ok);
    return i0;
  }
};

TEST_F(TransientCourse, CoursesEndWhereThePageResultsEnd) {
  // The test runs once for each of TB 601, TB 207 and busbar. transient_variant then gives the
  // variant that the case's run belongs to.
  for (test::Method method : {test::Method::kTB601, test::Method::kTB207, test::Method::kBusbar}) {
    SCOPED_TRACE(test::method_name(method));
    run(method);
    const Variant v = *transient_variant();
    const auto& rec = model::checks().Step_records;
    // Copies taken before the courses are computed let the test show that temperature_courses
    // leaves the page's TB 601, TB 207 and transient cells as they were.
    const model::TB601Cells tb601_before = model::tb601();
    const model::TB207Cells tb207_before = model::tb207();
    const model::TransientCells cells_before = model::transient();
    const TransientFrame f = transient_frame(v);
    const transient::TemperatureCourses c = transient::temperature_courses(v, draw_interval(f));
    ASSERT_EQ(c.failure, transient::CourseFailure::kNone);
    ASSERT_EQ(c.states.size(), 3U);
    const auto last = [&](int i) { return c.states[static_cast<std::size_t>(i)].points.back(); };
    const auto first = [&](int i) { return c.states[static_cast<std::size_t>(i)].points.front(); };
    // A new temperature: the very run of the page.
    EXPECT_EQ(last(0).temperature, rec[0].Temperature);
    EXPECT_GE(last(0).time, 1200.0);
    // A duration: the end temperature at the page's duration.
    const double d = transient::state_duration(rec[1].Minutes, rec[1].Seconds);
    // The second state must return to 80 °C within 0.01 K at its duration d, taken from the
    // record's minutes and seconds.
    EXPECT_NEAR(last(1).temperature, 80.0, 0.01);
    EXPECT_NEAR(last(1).time, d, 0.5);
    // An admissible current: the accepted trial, within its acceptance.
    EXPECT_NEAR(last(2).temperature, 80.0, v == Variant::kTB207 ? 0.1 : 0.2);
    EXPECT_GE(last(2).time, 600.0);
    // Each state starts where the page's chain started it.
    EXPECT_EQ(first(0).temperature, 80.0);
    EXPECT_EQ(first(1).temperature, rec[0].Temperature);
    EXPECT_EQ(first(2).temperature, 80.0);
    // Start times add up: the first state lasts 20 min = 1200 s, so the third state starts at 1200
    // + d.
    EXPECT_DOUBLE_EQ(c.states[1].start_time, 1200.0);
    EXPECT_DOUBLE_EQ(c.states[2].start_time, 1200.0 + d);
    // Nothing the page computed was touched.
    EXPECT_EQ(model::tb601().TB601_state.temperature, tb601_before.TB601_state.temperature);
    EXPECT_EQ(model::tb207().TB207_state.current, tb207_before.TB207_state.current);
    EXPECT_EQ(model::transient().TB601_heat_capacity_input.temperature,
              cells_before.TB601_heat_capacity_input.temperature);
    EXPECT_EQ(model::session().Calc_caller_mode, 1);

    // The curve's last segment of each state ends at the state's end.
    const TransientCurve curve = temperature_curve(c, f, TargetKind::kPrinter, v, 0);
    // The printer scales: 10000 units over the axis seconds and 8000 over the temperature range.
    // They map the expected end of the second state to compare with the drawn segments.
    const double xs = 10000.0 / f.axis_seconds;
    const double ys = 8000.0 / f.temperature_axis.range;
    const double end = 1200.0 + d;
    const double v_end = 80.0 - f.temperature_axis.minimum;
    const Segment at_end =
        map_transient_segment(TargetKind::kPrinter, end, end, v_end, v_end, xs, ys);
    bool reaches_end = false;
    // x must match within 1e-6 and y within a hundredth of one kelvin's height on paper.
    for (const Segment& s : curve.segments)
      if (std::fabs(s.x2 - at_end.x2) < 1e-6 && std::fabs(s.y2 - at_end.y2) < 0.01 * ys)
        reaches_end = true;
    EXPECT_TRUE(reaches_end);
    EXPECT_LE(curve.segments.size(), 1003U);
    EXPECT_TRUE(host_->messages.empty());
  }
}

TEST_F(TransientCourse, AStateThatFailsDrawsNothingAndGivesOneMessage) {
  // The test raises the target of the second state to 200 °C, which the lower current cannot
  // reach. The failure is kNotReached, and failed_state counts from 1 while states[] counts from
  // 0. The first and third states are still computed.
  run(test::Method::kTB601);
  // Heating is no longer needed to reach 200 °C at the lower current.
  model::checks().Step_records[1].Temperature = 200.0;
  const TransientFrame f = transient_frame(Variant::kTB601);
  transient::TemperatureCourses c =
      transient::temperature_courses(Variant::kTB601, draw_interval(f));
  EXPECT_EQ(c.failure, transient::CourseFailure::kNotReached);
  EXPECT_EQ(c.failed_state, 2);
  EXPECT_TRUE(c.states[0].ok);
  EXPECT_FALSE(c.states[1].ok);
  EXPECT_TRUE(c.states[1].points.empty());
  EXPECT_TRUE(c.states[2].ok);
  const transient::CourseMessage m = transient::course_failure_message(Variant::kTB601, c);
  EXPECT_EQ(m.text.substr(0, 68),
            "The temperature course of change-of-state 2 could not be calculated.");
  EXPECT_EQ(m.title, "TS_S020_cigreTB601_temp_strom_transient_state_temp_graph");

  // A conductor kind without heat capacity draws nothing at all.
  model::input().Conductor_type = 7;
  c = transient::temperature_courses(Variant::kTB601, draw_interval(f));
  EXPECT_EQ(c.failure, transient::CourseFailure::kRefused);
  for (const auto& s : c.states) EXPECT_FALSE(s.ok);
  EXPECT_EQ(transient::course_failure_message(Variant::kTB601, c).title,
            "TS_F02_CigreTB601_MC_Theta");
  // Failures are returned as data; nothing is shown through the host.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(TransientCourse, StatesThePageDidNotSolveAreNotSimulated) {
  // Marking the second record as not converged stops that state and every later one from being
  // simulated. The failure still reads kNone, because nothing was attempted and failed.
  run(test::Method::kTB207);
  model::checks().Step_records[1].No_convergence = 1;
  const TransientFrame f = transient_frame(Variant::kTB207);
  const transient::TemperatureCourses c =
      transient::temperature_courses(Variant::kTB207, draw_interval(f));
  EXPECT_EQ(c.failure, transient::CourseFailure::kNone);
  EXPECT_TRUE(c.states[0].ok);
  EXPECT_FALSE(c.states[1].ok);
  EXPECT_FALSE(c.states[2].ok);
}

}  // namespace
}  // namespace kelo::diagrams
