#pragma once
// The typed input boxes of the first two pages of the input form: what each
// box feeds in the input data set, how its text is checked, which keys it
// takes and where Enter moves the focus. Widget-free, so the rules can be
// driven and tested without a window; the form binds its boxes to them.

#include <span>
#include <string_view>

namespace kelo::form {

// Keys a box lets through.
enum class KeyFilter {
  kNone,     // every key
  kDecimal,  // digits, Backspace, minus, the locale's decimal separator
  kDigits,   // "0" to "9" and Backspace
  kDate,     // "0" to "9", Backspace and "."; Enter is not filtered
};

struct InputBox {
  std::string_view name;  // object name of the box, e.g. "Text19"
  int page;               // tab of SSTab1 that holds the box
  KeyFilter filter;
  int max_length;  // longest text the box takes; 0 = no limit of its own
  // Enter moves the focus here; empty: Enter only goes through the filter.
  std::string_view next;
  // Enter moves the focus only while the next control is enabled.
  bool next_only_when_enabled;
};

// Every box, in the order of the Enter chain (page 0, then page 1).
std::span<const InputBox> input_boxes();
const InputBox* find_input_box(std::string_view name);

// Where Enter in a control moves the focus: the boxes above and the two
// controls of the chain between Text31 and Text16 (Combo3, Option1).
// Empty when Enter moves nothing.
std::string_view enter_target(std::string_view control);

// What the form does after a change of a box's text was handled.
struct BoxChange {
  bool empty_box = false;    // set the box's text empty (handled again, silently)
  bool focus_box = false;    // give the focus back to the box, when it can take it
  bool show_notice = false;  // make Label1(55), the "inputs changed" notice, visible
};

// Handles a change of a box's text: writes the box's text and value cells of
// model::input(), checks the value and reports a refused entry through
// kelo::host() in the interface language. Never throws for any text; an
// unknown box name changes nothing.
BoxChange on_input_box_changed(std::string_view box, std::string_view text);

}  // namespace kelo::form
