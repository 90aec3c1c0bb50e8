#pragma once
// The messages of TB 207 and the tubular busbar: what a failing heat term,
// a search without result and the undefined direction show and record, by
// the caller mode (method_error.h).

#include <string_view>

#include "rating/steady/tb207/term_failure.h"

namespace kelo::tb207 {

// A heat term's failure, as the term's own trap always reported it: the box
// (mode 1), the error text (modes 1 and 2) or the end of the program; the
// range question in mode 1, where No stops this calculation and Yes ends the
// program; the busbar frequency box in every mode.
void report(const TermFailure& failure);

// "Error 11 at row 0 occured." (or "in row", as the convection terms say it),
// assembled in Msg_text and shown with the stop icon.
void show_error_at_row(int number, std::string_view row_word, std::string_view title);

// The direction flags are in a state no caller sets: the box, the error text
// and the end of the program, in every mode.
[[noreturn]] void report_undefined_direction();

}  // namespace kelo::tb207
