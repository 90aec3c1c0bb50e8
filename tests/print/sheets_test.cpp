// The three sheets drawn on the recording target: frame, title, scales,
// the first and last point of a curve, the boxes of the state sheet and
// the footer; and what a printout does when a calculation fails.

#include <algorithm>

#include "print/core/sheet_texts.h"
#include "print/core/steady_graph_sheet.h"
#include "print/core/transient_graph_sheet.h"
#include "print_fixture.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;
using Kind = platform::RecordingCanvas::Kind;

const Op* text_op(const platform::RecordingCanvas& c, const std::string& text) {
  for (const Op& o : c.ops)
    if (o.kind == Kind::kText && o.text == text) return &o;
  return nullptr;
}

bool has_box(const platform::RecordingCanvas& c, double x1, double y1, double x2, double y2,
             int16_t width) {
  return std::any_of(c.ops.begin(), c.ops.end(), [&](const Op& o) {
    return o.kind == Kind::kBox && o.x1 == x1 && o.y1 == y1 && o.x2 == x2 && o.y2 == y2 &&
           o.width == width && !o.filled;
  });
}

using test::height_of;
using test::width_of;

double centre_x(const Op& o) {
  return o.x1 + width_of(o) / 2.0;
}

void expect_landscape_footer(const platform::RecordingCanvas& c, double top, double right) {
  EXPECT_TRUE(has_box(c, 450, top, right, top + 400, 3));
  const Op* label = text_op(c, "printout date:");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x1, 650);
  EXPECT_NEAR(label->y1 + height_of(*label) / 2.0, top + 200, 1e-9);
  const Op* name = text_op(c, "A. Tester");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->x1, 5700);
  EXPECT_NE(text_op(c, "operator:"), nullptr);
}

using Printouts = test::PrintFixture;

TEST_F(Printouts, SteadyGraphSheetDrawsScalesCurvesAndFooter) {
  auto& in = model::input();
  in.Method_Kirn = 1;
  test::temperature_axis(60, 100);
  test::winds({"1", "3"});
  open_steady_window();
  const std::string current_text = in.Current_per_subconductor_text;
  const double conductor_temperature = in.Conductor_temperature;

  const Printout p = draw_printout(2);
  ASSERT_FALSE(p.abandoned);
  EXPECT_TRUE(p.messages.empty());
  ASSERT_EQ(p.document.size(), 1U);
  const platform::Sheet& sheet = p.document.sheet(0);
  EXPECT_EQ(sheet.orientation, platform::Orientation::kLandscape);
  const platform::RecordingCanvas& c = sheet.canvas;

  EXPECT_TRUE(has_box(c, 450, 450, 15300, 900, 3));     // title box
  EXPECT_TRUE(has_box(c, 450, 1100, 15300, 10300, 3));  // frame
  const Op* title = text_op(c, steady_sheet_title());
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->bold);
  EXPECT_EQ(title->x1, 750);
  EXPECT_EQ(title->y1, 680);
  EXPECT_EQ(steady_sheet_title(),
            "graphic of steady-state current load calculation by Cigre TB 601 / Kirn");
  const Op* program = text_op(c, print::program_line());
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->y1, 500);

  // x labels from 60 to 100 °C, centred on their ticks.
  const Op* first = text_op(c, "60.0");
  const Op* last = text_op(c, "100.0");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(centre_x(*first), 1200, 0.01);
  EXPECT_NEAR(centre_x(*last), 11200, 0.01);
  EXPECT_NE(text_op(c, "T / \u00b0C (conductor temperature)"), nullptr);
  const Op* y_title = text_op(c, "I / A");
  ASSERT_NE(y_title, nullptr);
  EXPECT_TRUE(y_title->bold);

  // TB 601: solid, 2 wide; the first curve is the lowest wind speed.
  std::vector<Op> tb601;
  for (const Op& o : c.lines())
    if (o.width == 2 && o.style == platform::LineStyle::kSolid && o.colour == 0 && o.x1 >= 1200 &&
        o.x2 <= 11200 && o.x1 != o.x2 && !(o.y1 == 9600 && o.y2 == 9600 && o.x2 - o.x1 == 10000))
      tb601.push_back(o);
  ASSERT_GE(tb601.size(), 200U);
  const model::SteadyAxes& a = model::diagrams().Graph_axes_steady;
  const auto y_of = [&](double current) {
    return 9600.0 - (current - a.Current_min) * in.Bundle_count * 8000.0 / a.Current_range;
  };
  EXPECT_EQ(tb601[0].x1, 1200);
  EXPECT_NEAR(tb601[0].y1, y_of(test::method_at(steady::Method::kTB601, 60, 1).current), 1e-6);
  EXPECT_NEAR(tb601[199].x2, 11200, 1e-9);
  EXPECT_NEAR(tb601[199].y2, y_of(test::method_at(steady::Method::kTB601, 100, 3).current), 1e-6);
  // Its labels and heading stand right of the plot.
  const Op* heading = text_op(c, "TB 601");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->x1, 11450);
  EXPECT_EQ(heading->y1, 9800);
  EXPECT_EQ(text_op(c, "Kirn")->x1, 14400);
  const Op* wind = text_op(c, "3.0 m/s");
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->x1, 11750);
  EXPECT_NEAR(wind->y1, tb601[199].y2 - 100, 1e-9);

  expect_landscape_footer(c, 10500, 15300);
  // The inputs the curves varied are back.
  EXPECT_EQ(in.Current_per_subconductor_text, current_text);
  EXPECT_EQ(in.Conductor_temperature, conductor_temperature);
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
}

TEST_F(Printouts, HelpLinesRuleThePlotAndTheirUnitsStayLegible) {
  test::current_axis(400, 1000);
  test::winds({"3"});
  open_steady_window();
  model::diagrams().Graph_help_lines_shown = -1;
  const Printout p = draw_printout(2);
  ASSERT_FALSE(p.abandoned);
  const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
  // Every 200 twips across and up the plot, its edges included.
  int grid = 0;
  for (const Op& o : c.lines())
    if (o.width == 1 && o.colour == 0 &&
        (o.x1 == o.x2 ? o.y1 == 1600 && o.y2 == 9600 : o.x1 == 1200 && o.x2 == 11200))
      ++grid;
  EXPECT_EQ(grid, 10 + 49 + 9 + 39);
  const SteadySheetTexts t = steady_sheet_texts(diagrams::steady_setup({}));
  EXPECT_EQ(t.x_note, "1 line unit x - axis = 12.0 A");
  const Op* x_note = text_op(c, t.x_note);
  ASSERT_NE(x_note, nullptr);
  EXPECT_NEAR(x_note->x1 + width_of(*x_note), 11100, 1e-9);
  // The y unit reaches into the grid's top row: it stands on white.
  const auto note =
      std::find_if(c.ops.begin(), c.ops.end(), [&](const Op& o) { return o.text == t.y_note; });
  ASSERT_NE(note, c.ops.end());
  const Op& under = *(note - 1);
  EXPECT_EQ(under.kind, Kind::kBox);
  EXPECT_TRUE(under.filled);
  EXPECT_EQ(under.colour, 0xFFFFFFU);
  EXPECT_EQ(under.x1, 1600);
  EXPECT_NEAR(under.x2, 1600 + width_of(*note), 1e-9);
  EXPECT_GT(under.y2, 1600);
}

TEST_F(Printouts, FailedCurvePointsPrintWithoutAQuestionAndGiveOneMessage) {
  test::gale_over_a_knee_point();
  open_steady_window();
  const Printout p = draw_printout(2);
  ASSERT_FALSE(p.abandoned);
  ASSERT_EQ(p.messages.size(), 1U);
  EXPECT_EQ(p.messages[0].style, mb::kOk + mb::kExclamation);
  EXPECT_NE(p.messages[0].text.find("curve points"), std::string::npos);
  // No point of a failed calculation is drawn, so nothing leaves the sheet.
  for (const Op& o : p.document.sheet(0).canvas.lines()) {
    EXPECT_GE(std::min(o.y1, o.y2), 0.0);
    EXPECT_LE(std::max(o.y1, o.y2), 11200.0);
  }
  EXPECT_TRUE(host_->messages.empty());
  report(p);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text, p.messages[0].text);
}

// A corner of the scales without a result: nothing is printed, the inputs
// are back and the diagram window is to close.
TEST_F(Printouts, ACornerWithoutResultDropsTheSheet) {
  test::temperature_axis(60, 100);
  test::winds({"0.6", "1"});
  open_steady_window();
  // The sheet recalculates its scales: 40 °C lies below what the sun alone
  // heats the conductor to.
  test::temperature_axis(40, 80);
  test::winds({"0.6", "3"});
  const Printout p = draw_printout(2);
  EXPECT_TRUE(p.abandoned);
  EXPECT_TRUE(p.close_diagram);
  EXPECT_TRUE(p.document.empty());
  ASSERT_EQ(p.messages.size(), 1U);
  EXPECT_EQ(p.messages[0].title, "S11_frm_graph_steady_load");
  EXPECT_EQ(model::input().Conductor_temperature, 80.0);
  EXPECT_EQ(model::session().Table_run_active, 0);
  report(p);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kCritical);
}

// A calculation that would end the program ends the printout instead.
TEST_F(Printouts, AnEndOfTheProgramAbandonsThePrintout) {
  auto& in = model::input();
  in.Method_TB601 = 0;
  in.Method_Webs = 1;
  in.Wind_azimuth = in.Conductor_azimuth;
  in.Wind_conductor_angle = 0;  // no wind across the line ...
  test::temperature_axis(60, 100);
  test::winds({"1"});
  model::webs_kirn().Webs_min_wind_answer = 1;  // ... and it may not be raised
  diagrams::store_saved_copies();
  const Printout p = draw_printout(2);
  EXPECT_TRUE(p.abandoned);
  EXPECT_TRUE(p.program_end_refused);
  EXPECT_TRUE(p.document.empty());
  report(p);
  EXPECT_EQ(host_->program_ends, 0);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text.rfind("The printout has been abandoned.", 0), 0U)
      << host_->messages[0].text;
}

TEST_F(Printouts, TransientStateSheetDrawsItsBoxesMarksAndFooter) {
  run_transient();
  const Printout p = draw_printout(4);
  ASSERT_FALSE(p.abandoned);
  ASSERT_EQ(p.document.size(), 1U);
  const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
  EXPECT_TRUE(has_box(c, 450, 450, 15600, 900, 3));
  EXPECT_TRUE(has_box(c, 450, 1100, 15600, 10100, 3));
  EXPECT_TRUE(has_box(c, 1200, 1900, 14800, 3300, 1));  // initial state
  EXPECT_TRUE(has_box(c, 1200, 4500, 4800, 6500, 1));
  EXPECT_TRUE(has_box(c, 6200, 4500, 9800, 6500, 1));
  EXPECT_FALSE(has_box(c, 11200, 4500, 14800, 6500, 1));
  const Op* title = text_op(c,
                            "table of calculation: current load / conductor temperature / time  "
                            "in the unsteady state by Cigre TB 601 ");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->bold);
  // One mark per box, on the line of the calculated value.
  std::vector<const Op*> marks;
  for (const Op& o : c.ops)
    if (o.kind == Kind::kText && o.text == "*") marks.push_back(&o);
  ASSERT_EQ(marks.size(), 2U);
  EXPECT_EQ(marks[0]->x1, 1400);
  EXPECT_EQ(marks[0]->y1, 4500 + 1050);
  EXPECT_EQ(marks[1]->x1, 6400);
  EXPECT_EQ(marks[1]->y1, 4500 + 1450);
  const Op* t1 = text_op(c, "t 0-1 = 15 min 0 sec");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->x1, 3200);
  EXPECT_NE(text_op(c, "t0-2 = "), nullptr);
  EXPECT_NE(text_op(c, "*  marks the calculated value"), nullptr);
  expect_landscape_footer(c, 10300, 15600);
}

TEST_F(Printouts, TransientGraphSheetDrawsTheWindowsScalesAndBothCurves) {
  run_transient();
  open_transient_window();
  const Printout p = draw_printout(3);
  ASSERT_FALSE(p.abandoned);
  EXPECT_TRUE(p.messages.empty());
  ASSERT_EQ(p.document.size(), 1U);
  const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
  EXPECT_TRUE(has_box(c, 450, 1100, 15600, 10100, 3));
  const TransientSheetTexts t =
      transient_sheet_texts(window_transient_frame(transient::Variant::kTB601));
  const Op* top = text_op(c, t.temperature_labels[8]);
  ASSERT_NE(top, nullptr);
  EXPECT_NEAR(top->x1 + width_of(*top), 1050, 1e-9);
  const Op* wind = text_op(c, t.info[4]);
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->x1, 12600);
  EXPECT_NEAR(wind->y1 + height_of(*wind), 3100, 1e-9);
  EXPECT_NE(text_op(c, t.time_caption), nullptr);
  // The curves in the window-text colour, inside the plot; the current
  // dotted, the temperature solid, from x 1200 to 11200.
  int dotted = 0, solid = 0;
  double right = 0.0;
  for (const Op& o : c.lines()) {
    if (o.colour != diagrams::kWindowTextColour || o.y1 == 1200) continue;
    EXPECT_GE(std::min(o.x1, o.x2), 1200);
    EXPECT_LE(std::max(o.x1, o.x2), 11200);
    EXPECT_GE(std::min(o.y1, o.y2), 1600);
    EXPECT_LE(std::max(o.y1, o.y2), 9600);
    (o.style == platform::LineStyle::kDot ? dotted : solid) += 1;
    right = std::max(right, o.x2);
  }
  EXPECT_EQ(dotted, 4);  // two states: a step and a level each
  EXPECT_GT(solid, 50);
  EXPECT_DOUBLE_EQ(right, 11200);
  expect_landscape_footer(c, 10300, 15600);
}

}  // namespace
}  // namespace kelo::print
