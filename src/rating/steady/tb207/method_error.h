#pragma once
// What the TB 207 method does when it cannot deliver a result, by the caller:
// Calc_caller_mode 1 (input form) shows the box and records the error text,
// 2 (Excel batch) records the text only, any other value closes the workbook
// and ends the program.

#include <string_view>

#include "common/host.h"
#include "model/model.h"
#include "model/tb207.h"
#include "rating/steady/method_error.h"

namespace kelo::tb207 {

// Ends the program: unwinds to the interface thread, which closes the open
// workbook first, so nothing a batch wrote is lost.
[[noreturn]] inline void end_program_closing_workbook() {
  throw EndProgram();
}

// show_box runs in mode 1 only. The recorded text may differ by mode (one
// failure of the solver keeps a trailing blank in mode 2).
template <class ShowBox>
void method_error(ShowBox&& show_box, std::string_view text_mode1, std::string_view text_mode2) {
  steady::method_error(model::tb207().TB207_error_text, show_box, text_mode1, text_mode2);
}

template <class ShowBox>
void method_error(ShowBox&& show_box, std::string_view text) {
  method_error(show_box, text, text);
}

}  // namespace kelo::tb207
