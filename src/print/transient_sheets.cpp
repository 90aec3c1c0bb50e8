// The two sheets of a transient run: the state sheet of the
// transient-steps page and the graph sheet of the transient diagram window.

#include "common/host.h"
#include "diagrams/core/transient_diagram.h"
#include "model/diagrams.h"
#include "print/core/transient_graph_sheet.h"
#include "print/core/transient_state_sheet.h"
#include "print/sheets.h"

namespace kelo::print {
namespace {

using platform::Canvas;
using platform::LineStyle;

// Right edge of the frame and title box on both sheets, and the limit that place_user_text keeps
// the user's designations inside.
constexpr double kRight = 15600.0;

// Draws every segment in the one colour, keeping the width and style the caller set: the arrows of
// the state boxes and both curves of the graph sheet.
void draw_segments(Canvas& c, const std::vector<diagrams::Segment>& segments, uint32_t colour) {
  for (const diagrams::Segment& s : segments) c.Line(s.x1, s.y1, s.x2, s.y2, colour);
}

// Draws state box k (0 to 5), 3600 wide and 2000 high from its top-left corner: a centred heading,
// three label/value rows, an optional asterisk, the time label where time_label_place(k) puts it,
// and the arrow into the box.
void state_box(Canvas& c, const StateBox& b, int k) {
  const double L = b.left, T = b.top;
  c.DrawWidth = 1;
  c.Box(L, T, L + 3600, T + 2000, c.ForeColor);
  set_font(c, 10, true, false, true);
  place_text(c, b.heading, L + 1800, T + 150, Across::kCentre);
  // The three rows are 400 apart, so a set mark_row must index one of these three entries.
  const double rows[3] = {T + 650, T + 1050, T + 1450};
  set_font(c, 9);
  for (int r = 0; r < 3; ++r)
    place_text(c, b.labels[static_cast<std::size_t>(r)], L + 400, rows[r]);
  set_font(c, 9, true);
  for (int r = 0; r < 3; ++r)
    place_text(c, b.values[static_cast<std::size_t>(r)], L + 2000, rows[r]);
  // A negative mark_row leaves every row unmarked.
  if (b.mark_row >= 0) {
    set_font(c, 10, true);
    place_text(c, "*", L + 200, rows[b.mark_row]);
  }
  set_font(c, 8);
  const TimeLabelPlace place = time_label_place(k);
  // The two single-line forms draw only the first time line, and nothing if there is none;
  // kThreeLines draws every line, 200 apart, so three lines land at place.y, place.y + 200 and
  // place.y + 400.
  switch (place.form) {
    case TimeLabelPlace::Form::kLeftCentred:
      if (!b.time_lines.empty())
        place_text(c, b.time_lines[0], place.x, place.y, Across::kLeft, Down::kMiddle);
      break;
    case TimeLabelPlace::Form::kCentredTop:
      if (!b.time_lines.empty()) place_text(c, b.time_lines[0], place.x, place.y, Across::kCentre);
      break;
    case TimeLabelPlace::Form::kThreeLines:
      for (std::size_t i = 0; i < b.time_lines.size(); ++i)
        place_text(c, b.time_lines[i], place.x, place.y + 200.0 * static_cast<double>(i));
      break;
  }
  set_font(c, 8);
  c.DrawWidth = 1;
  // The arrow comes only from the box index, so a box keeps its arrow wherever its contents
  // change.
  draw_segments(c, arrow_into(k), c.ForeColor);
}

// Frame 450..15600 by 1100..10100; a time axis at y 9600 from 1200 to 11200 with a tick every
// 1000; the temperature axis at x 1180 with ticks to the left; and the current axis at x 11200
// with ticks to the right for the second scale.
void transient_axes(Canvas& c) {
  c.DrawWidth = 3;
  c.Box(450, 1100, kRight, 10100, c.ForeColor);
  c.DrawWidth = 2;
  c.Line(1200, 9600, 11200, 9600);
  for (int g = 0; g <= 10000; g += 1000) c.Line(1200 + g, 9600, 1200 + g, 9700);
  c.DrawWidth = 2;
  c.Line(1180, 1600, 1180, 9600);
  for (int g = 0; g <= 8000; g += 1000) c.Line(1100, 1600 + g, 1200, 1600 + g);
  c.DrawWidth = 2;
  c.Line(11200, 1600, 11200, 9600);
  for (int g = 0; g <= 8000; g += 1000) c.Line(11200, 1600 + g, 11300, 1600 + g);
  // Help lines only when the flag is exactly -1: major lines every 1000, and fine lines every 200
  // from x 1400 to 11000 and from y 1800 to 9400.
  if (model::diagrams().Graph_help_lines_shown == -1) {
    c.DrawWidth = 1;
    c.DrawStyle = LineStyle::kSolid;
    for (int g = 0; g <= 9000; g += 1000) c.Line(2200 + g, 1600, 2200 + g, 9600);
    c.DrawWidth = 1;
    for (int g = 0; g <= 9600; g += 200) c.Line(1400 + g, 1600, 1400 + g, 9600);
    c.DrawWidth = 1;
    c.DrawStyle = LineStyle::kSolid;
    for (int g = 0; g <= 8000; g += 1000) c.Line(1200, 1600 + g, 11200, 1600 + g);
    c.DrawWidth = 1;
    for (int g = 0; g <= 7600; g += 200) c.Line(1200, 1800 + g, 11200, 1800 + g);
  }
  // Leaves the canvas solid for whatever is drawn next.
  c.DrawStyle = LineStyle::kSolid;
}

// The time scale has "0" at the origin and time_labels[1..10] every 1000; time_labels[0] is not
// drawn. The caption sits at (11500, 9800) for minutes and otherwise at (11700, 9900).
void transient_scales(Canvas& c, const TransientSheetTexts& t) {
  const bool help_lines = model::diagrams().Graph_help_lines_shown == -1;
  set_font(c, 8);
  place_text(c, "0", 1200, 9800, Across::kCentre, Down::kMiddle);
  set_font(c, 8, true);
  if (t.minutes)
    place_text(c, t.time_caption, 11500, 9800, Across::kLeft, Down::kMiddle);
  else
    place_text(c, t.time_caption, 11700, 9900, Across::kLeft, Down::kMiddle);
  set_font(c, 8);
  if (help_lines) place_text(c, t.time_note, 11100, 10000, Across::kRight, Down::kMiddle);
  for (int k = 1; k <= 10; ++k)
    place_text(c, t.time_labels[static_cast<std::size_t>(k)], 1200 + 1000 * k, 9800,
               Across::kCentre, Down::kMiddle);

  place_text(c, t.temperature_caption, 600, 1400, Across::kLeft, Down::kMiddle);
  c.DrawWidth = 1;
  c.DrawStyle = LineStyle::kSolid;
  // A solid line under the temperature caption keys it to the solid temperature curve.
  c.Line(600, 1200, 600 + c.TextWidth(t.temperature_caption), 1200, diagrams::kWindowTextColour);
  if (help_lines) place_text(c, t.temperature_note, 2000, 1500, Across::kLeft, Down::kMiddle);
  // Label k is at y 9600 - 1000k, so k = 0 is level with the time axis and k = 8 with the top at
  // 1600, matching the ticks.
  for (int k = 0; k <= 8; ++k)
    place_text(c, t.temperature_labels[static_cast<std::size_t>(k)], 1050, 9600 - 1000 * k,
               Across::kRight, Down::kMiddle);

  place_text(c, t.current_caption, 11000, 1400, Across::kLeft, Down::kMiddle);
  c.DrawWidth = 1;
  c.DrawStyle = LineStyle::kDot;
  // A dotted line under the current caption keys it to the dotted current curve.
  c.Line(11000, 1200, 11000 + c.TextWidth(t.current_caption), 1200, diagrams::kWindowTextColour);
  // Set back to solid so that later text and lines are not dotted.
  c.DrawStyle = LineStyle::kSolid;
  if (help_lines) place_text(c, t.current_note, 7950, 1500, Across::kLeft, Down::kMiddle);
  // Current labels are left-aligned at 11400, just beyond the right-hand ticks that end at 11300.
  for (int k = 0; k <= 8; ++k)
    place_text(c, t.current_labels[static_cast<std::size_t>(k)], 11400, 9600 - 1000 * k,
               Across::kLeft, Down::kMiddle);
}

}  // namespace

// Draws the state sheet: the title, the frame, the conductor line, the initial-state box
// (1200..14800 by 1900..3300) with each label right-aligned before its bold value, the state
// boxes, a note and the footer.
void S03_Print_Tab_transient_Cigre207_601_TBB(platform::Document& doc) {
  const StateSheet s = transient_state_sheet();
  Canvas& c = doc.new_sheet(platform::Orientation::kLandscape);
  landscape_title_box(c, kRight, s.title);
  c.DrawWidth = 3;
  c.Box(450, 1100, kRight, 10100, c.ForeColor);
  set_font(c, 11, true);
  place_text(c, s.conductor_line, 7800, 1350, Across::kCentre);
  c.DrawWidth = 1;
  c.Box(1200, 1900, 14800, 3300, c.ForeColor);
  set_font(c, 10, true);
  place_text(c, s.initial_heading, 8000, 2000, Across::kCentre);
  set_font(c, 8);
  place_text(c, s.explanation, 8000, 2350, Across::kCentre);
  place_text(c, s.weather_line, 8000, 2600, Across::kCentre);
  set_font(c, 9);
  place_text(c, s.initial_current_label, 5900, 2900, Across::kRight);
  set_font(c, 9, true);
  place_text(c, s.initial_current, 6100, 2900);
  set_font(c, 9);
  place_text(c, s.initial_temperature_label, 12100, 2900, Across::kRight);
  set_font(c, 9, true);
  place_text(c, s.initial_temperature, 12200, 2900);
  // Only the boxes marked drawn appear, but each keeps its index, so its time label and arrow stay
  // in their places.
  for (int k = 0; k < 6; ++k) {
    const StateBox& b = s.boxes[static_cast<std::size_t>(k)];
    if (b.drawn) state_box(c, b, k);
  }
  set_font(c, 8);
  place_text(c, s.note, 1400, 9850);
  // The footer sits at 10300, below the frame's bottom edge at 10100.
  landscape_footer(c, 10300, kRight);
}

// Without a variant, the sheet still gets the axes, texts and scales, from the frame worked out
// for TB 207, but no curves.
void S04_Print_Graph_transient_Cigre207_601_TBB(platform::Document& doc) {
  const std::optional<transient::Variant> variant = diagrams::transient_variant();
  // The axes the diagram window worked out for this run, so that the curves
  // and the labels agree.
  const diagrams::TransientFrame frame =
      window_transient_frame(variant.value_or(transient::Variant::kTB207));
  const TransientSheetTexts t = transient_sheet_texts(frame);
  Canvas& c = doc.new_sheet(platform::Orientation::kLandscape);
  landscape_title_box(c, kRight, t.title);
  transient_axes(c);
  // Foot positions of at most eight info lines, 300 apart; t.info must not hold more, since r
  // indexes this array. Rows 0 to 3 are bold.
  static constexpr double kInfoFoot[8] = {1900, 2200, 2500, 2800, 3100, 3400, 3700, 4000};
  for (std::size_t r = 0; r < t.info.size(); ++r) {
    set_font(c, 8, r < 4);
    // The designations and the standard are the user's: they end inside
    // the frame.
    if (r < 3)
      place_user_text(c, t.info[r], 12600, kInfoFoot[r], kRight, Across::kLeft, Down::kFoot);
    else
      place_text(c, t.info[r], 12600, kInfoFoot[r], Across::kLeft, Down::kFoot);
  }
  transient_scales(c, t);
  // The current is drawn dotted and the temperature solid, matching the caption keys. A failed
  // course still draws its segments before the message, and the sheet still gets its footer.
  if (variant) {
    c.DrawWidth = 1;
    c.DrawStyle = LineStyle::kDot;
    const diagrams::TransientCurve current =
        diagrams::current_curve(frame, diagrams::TargetKind::kPrinter, *variant);
    draw_segments(c, current.segments, current.colour);
    c.DrawWidth = 1;
    c.DrawStyle = LineStyle::kSolid;
    const transient::TemperatureCourses courses =
        transient::temperature_courses(*variant, diagrams::draw_interval(frame));
    const diagrams::TransientCurve temperature =
        diagrams::temperature_curve(courses, frame, diagrams::TargetKind::kPrinter, *variant, 0);
    draw_segments(c, temperature.segments, temperature.colour);
    if (courses.failure != transient::CourseFailure::kNone) {
      const transient::CourseMessage m = transient::course_failure_message(*variant, courses);
      if (!m.text.empty()) host().message_box(m.text, m.style, m.title);
    }
  }
  landscape_footer(c, 10300, kRight);
}

}  // namespace kelo::print
