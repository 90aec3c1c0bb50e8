#pragma once
// The checks of the table inputs before the steady diagram opens: range
// start and end, step and at least one wind speed, for the direction the
// flags give.

#include <string>

namespace kelo::diagrams {

struct DiagramInputCheck {
  bool ok = true;
  std::string text;  // the message of the first failed check
  std::string title;
  std::string focus;  // the control to focus: Text5, Text6, Combo1 or Text8
};

// With neither direction set nothing is checked.
DiagramInputCheck check_diagram_inputs();

}  // namespace kelo::diagrams
