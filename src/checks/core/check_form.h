#pragma once
// What the input checks need of the input form: select a page, read and
// write a box, move the focus. Form1 implements it; tests use a recording
// fake. Controls are named by their object names; an element of a control
// array is "Text32_1", "Option3_1".

#include <string>
#include <string_view>

namespace kelo::checks {

struct CheckForm {
  virtual ~CheckForm() = default;
  // Shows a page of SSTab1 (0 method and case data, 1 conductor, 2 steady
  // result, 3 changes of state), as writing its tab index does.
  virtual void select_page(int page) = 0;
  // Writes a box's text; as a user's edit, the box's change handler runs
  // when the text differs from the one shown.
  virtual void set_text(std::string_view control, std::string_view text) = 0;
  virtual std::string text(std::string_view control) const = 0;
  // True when the control, its containers and the form are enabled and
  // visible, so the control may take the focus.
  virtual bool can_focus(std::string_view control) const = 0;
  virtual void focus(std::string_view control) = 0;
};

}  // namespace kelo::checks
