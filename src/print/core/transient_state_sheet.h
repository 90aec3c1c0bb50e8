#pragma once
// The transient state sheet without a drawing target: the initial state and
// the boxes of the changes of state with their texts, the mark of the
// calculated value and the time from t0 to the end of each state, and the
// fixed places of the boxes, time labels and arrows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diagrams/core/steady_diagram.h"

namespace kelo::print {

struct StateBox {
  bool drawn = false;  // the change of state was entered
  double left = 0.0;   // the frame is 3600 x 2000 twips from here
  double top = 0.0;
  std::string heading;
  std::array<std::string, 3> labels;  // current, temperature, duration
  std::array<std::string, 3> values;
  int mark_row = -1;   // the line of the calculated value, 0 to 2
  bool solved = true;  // false from the first change without a solution on
  // Time from t0 to the end of this state: one line, or three lines (label,
  // minutes, seconds); empty where no time can be given.
  std::vector<std::string> time_lines;
};

struct StateSheet {
  std::string title;
  std::string conductor_line;
  std::string initial_heading;
  std::string explanation;
  std::string weather_line;
  std::string initial_current_label;
  std::string initial_current;
  std::string initial_temperature_label;
  std::string initial_temperature;
  std::array<StateBox, 6> boxes;
  std::string note;
};

// The sheet of the last transient run in the print language. Times are
// summed in 32 bits; a change of state the run did not solve shows "no
// solution" for its calculated value, and no time is given from there on.
StateSheet transient_state_sheet();

// Where box k's time label goes (k 0 to 5): one line with its left edge at
// x and centred on y, one line centred on x with its top at y, or three
// lines with their left edge at x and tops at y, y + 200, y + 400.
struct TimeLabelPlace {
  enum class Form { kLeftCentred, kCentredTop, kThreeLines } form;
  double x;
  double y;
};
TimeLabelPlace time_label_place(int k);

// The lines of the arrow into box k (k 0 to 5), the arrowhead last.
std::vector<diagrams::Segment> arrow_into(int k);

}  // namespace kelo::print
