#pragma once
// The steady graph sheet without a drawing target: its title, the scale
// labels and unit captions from the diagram's guarded axes, the axis
// titles, the input line and the look of each method's curves.

#include <array>
#include <cstdint>
#include <string>

#include "diagrams/core/steady_diagram.h"

namespace kelo::print {

// The plot area of the sheet, twips: x 1200 to 11200, y 9600 (x axis) up
// to 1600.
inline const diagrams::PlotFrame kSteadySheetPlot{1200.0, 9600.0, 10000.0, 8000.0};

struct SteadySheetTexts {
  std::string title;
  std::array<std::string, 11> x_labels;
  std::array<std::string, 9> y_labels;  // from the bottom
  std::string x_note;                   // help-line unit captions
  std::string y_note;
  std::string x_title;
  std::string y_title;
  std::string input_line;
};

// The sheet's title: the direction and the selected methods.
std::string steady_sheet_title();

// Everything the sheet writes, from a set-up of the steady diagram, in the
// print language. A set-up of no direction gives only the title and the
// input line.
SteadySheetTexts steady_sheet_texts(const diagrams::SteadySetup& setup);

// How a method's curves and its column of labels look.
struct PassLook {
  int16_t draw_style = 0;  // 0 solid, 1 dashed, 2 dotted
  int16_t draw_width = 1;
  double sample_from = 0.0;  // offsets from the right edge of the plot
  double sample_to = 0.0;
  double label_at = 0.0;
  double heading_at = 0.0;
  std::string heading;
};
PassLook pass_look(steady::Method method);

}  // namespace kelo::print
