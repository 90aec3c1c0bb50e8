// The steady graph sheet: the steady diagram on one landscape sheet, every
// curve recalculated, all in black with the methods told apart by line
// style and width.

#include "print/core/steady_graph_sheet.h"

#include "common/host.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/core/steady_diagram.h"
#include "model/diagrams.h"
#include "model/model.h"
#include "print/printout.h"
#include "print/sheets.h"

namespace kelo::print {
namespace {

using platform::Canvas;
using platform::LineStyle;

constexpr double kRight = 15300.0;  // the sheet's right edge
constexpr double kPlotRight = 11200.0;
constexpr uint32_t kWhite = 0xFFFFFF;

// What closing the steady diagram window puts back, put back when the sheet
// ends in any way: the window stays open and its saved copies hold.
class WindowInputsBack {
 public:
  WindowInputsBack() = default;
  ~WindowInputsBack() { diagrams::restore_saved_copies(); }
  WindowInputsBack(const WindowInputsBack&) = delete;
  WindowInputsBack& operator=(const WindowInputsBack&) = delete;
};

void axes_and_grid(Canvas& c) {
  c.DrawWidth = 3;
  c.Box(450, 1100, kRight, 10300, c.ForeColor);
  c.DrawWidth = 2;
  c.Line(1200, 9600, 11200, 9600);
  for (int k = 0; k <= 10; ++k) c.Line(1200 + 1000 * k, 9600, 1200 + 1000 * k, 9700);
  c.Line(1200, 1600, 1200, 9600);
  for (int k = 0; k <= 8; ++k) c.Line(1100, 1600 + 1000 * k, 1200, 1600 + 1000 * k);
  if (model::diagrams().Graph_help_lines_shown == -1) {
    c.DrawStyle = LineStyle::kSolid;
    c.DrawWidth = 1;
    for (int k = 0; k <= 9; ++k) c.Line(2200 + 1000 * k, 1600, 2200 + 1000 * k, 9600);
    for (int k = 0; k <= 48; ++k) c.Line(1400 + 200 * k, 1600, 1400 + 200 * k, 9600);
    for (int k = 0; k <= 8; ++k) c.Line(1200, 1600 + 1000 * k, 11200, 1600 + 1000 * k);
    for (int k = 0; k <= 38; ++k) c.Line(1200, 1800 + 200 * k, 11200, 1800 + 200 * k);
  }
  c.DrawStyle = LineStyle::kSolid;
}

void scales(Canvas& c, const SteadySheetTexts& t) {
  const bool help_lines = model::diagrams().Graph_help_lines_shown == -1;
  set_font(c, 8);
  for (int k = 0; k <= 10; ++k)
    place_text(c, t.x_labels[static_cast<std::size_t>(k)], 1200 + 1000 * k, 9800, Across::kCentre,
               Down::kMiddle);
  if (help_lines) place_text(c, t.x_note, 11100, 10000, Across::kRight, Down::kMiddle);
  for (int k = 0; k <= 8; ++k)
    place_text(c, t.y_labels[static_cast<std::size_t>(k)], 1050, 9600 - 1000 * k, Across::kRight,
               Down::kMiddle);
  if (help_lines) {
    // The caption reaches into the top row of the grid: the lines must not
    // strike it through.
    const double h = c.TextHeight(t.y_note);
    c.DrawWidth = 1;
    c.Box(1600, 1530 - h / 2.0, 1600 + c.TextWidth(t.y_note), 1530 + h / 2.0, kWhite, true);
    place_text(c, t.y_note, 1600, 1530, Across::kLeft, Down::kMiddle);
  }
  set_font(c, 8, true);
  place_text(c, t.y_title, 1200, 1500, Across::kCentre, Down::kFoot);
  place_text(c, t.x_title, 7000, 10100, Across::kCentre, Down::kMiddle);
}

// The curves of every selected method and wind speed, each ending in a line
// sample and its wind speed in the method's column; the method names below
// the columns. Points without a result are left out, and the sheet says so
// once.
void curves(Canvas& c, const diagrams::SteadySetup& setup) {
  std::vector<diagrams::SteadyFamily> families;
  std::vector<steady::Method> drawn;
  for (steady::Method m : diagrams::selected_methods()) {
    families.push_back(diagrams::steady_family(m, setup));
    drawn.push_back(m);
    const PassLook look = pass_look(m);
    for (const diagrams::SteadyCurve& curve : families.back().curves) {
      const diagrams::MappedCurve mapped =
          diagrams::map_steady_curve(curve, setup, kSteadySheetPlot);
      c.ForeColor = 0;
      c.DrawStyle = static_cast<LineStyle>(look.draw_style);
      c.DrawWidth = look.draw_width;
      for (const diagrams::Segment& s : mapped.segments) c.Line(s.x1, s.y1, s.x2, s.y2, 0);
      if (!mapped.has_end) continue;
      set_font(c, 8);
      place_text(c, diagrams::curve_label(curve.wind_speed), kPlotRight + look.label_at,
                 mapped.end_y - 100);
      c.DrawStyle = static_cast<LineStyle>(look.draw_style);
      c.DrawWidth = look.draw_width;
      c.Line(kPlotRight + look.sample_from, mapped.end_y, kPlotRight + look.sample_to, mapped.end_y,
             0);
    }
  }
  set_font(c, 8);
  for (steady::Method m : drawn) {
    const PassLook look = pass_look(m);
    place_text(c, look.heading, kPlotRight + look.heading_at, 9800);
  }
  const std::string message = diagrams::failed_points_message(families);
  if (!message.empty())
    host().message_box(message, mb::kOk + mb::kExclamation,
                       model::language().UI_language == 1 ? "Graphische Darstellung" : "Diagram");
}

}  // namespace

void S02_Print_Graph_Steady(platform::Document& doc) {
  WindowInputsBack window_inputs;
  // The scales come from the selected methods at the corners of the graph,
  // through the diagram's own set-up; a corner without a result ends the
  // printout and closes the diagram window.
  const diagrams::SteadySetup setup = diagrams::steady_setup(model::diagrams().Graph_axes_steady);
  if (!setup.ok) {
    if (!setup.message.empty())
      host().message_box(setup.message, mb::kOk + mb::kCritical, setup.title);
    throw AbandonPrintout{true};
  }
  const SteadySheetTexts texts = steady_sheet_texts(setup);
  Canvas& c = doc.new_sheet(platform::Orientation::kLandscape);
  landscape_title_box(c, kRight, texts.title);
  axes_and_grid(c);
  if (setup.kind != diagrams::SteadyKind::kNone) {
    scales(c, texts);
    c.DrawWidth = 1;
    curves(c, setup);
  }
  set_font(c, 8);
  c.ForeColor = 0;
  // The line starts with the designations: long ones must not cross the
  // frame.
  place_user_text(c, texts.input_line, 8500, 1450, kRight, Across::kCentre, Down::kFoot);
  landscape_footer(c, 10500, kRight);
}

}  // namespace kelo::print
