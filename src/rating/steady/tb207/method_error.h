#pragma once
// What the TB 207 method does when it cannot deliver a result, by the caller:
// Calc_caller_mode 1 (input form) shows the box and records the error text,
// 2 (Excel batch) records the text only, any other value closes the workbook
// and ends the program.

#include <string>
#include <string_view>

#include "common/host.h"
#include "model/model.h"
#include "model/tb207.h"

namespace kelo::tb207 {

// Ends the program: unwinds to the interface thread, which closes the open
// workbook first, so nothing a batch wrote is lost.
[[noreturn]] void end_program_closing_workbook();

// show_box runs in mode 1 only. The recorded text may differ by mode (one
// failure of the solver keeps a trailing blank in mode 2).
template <class ShowBox>
void method_error(ShowBox&& show_box, std::string_view text_mode1, std::string_view text_mode2) {
  const int16_t mode = model::session().Calc_caller_mode;
  if (mode == 1) {
    show_box();
    model::tb207().TB207_error_text = text_mode1;
  } else if (mode == 2) {
    model::tb207().TB207_error_text = text_mode2;
  } else {
    end_program_closing_workbook();
  }
}

template <class ShowBox>
void method_error(ShowBox&& show_box, std::string_view text) {
  method_error(show_box, text, text);
}

// "Error 11 at row 0 occured." (or "in row", as the convection terms say it),
// assembled in Msg_text and shown with the stop icon.
void show_error_at_row(int number, std::string_view row_word, std::string_view title);

}  // namespace kelo::tb207
