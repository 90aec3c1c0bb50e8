#pragma once
// What a steady method does when it cannot deliver a result, by its caller
// (Calc_caller_mode): 1 (input form) shows its box and records the error
// text, 2 (tables, diagrams, batches) records the text only, any other value
// ends the program. Ending unwinds to the interface thread, which closes the
// open workbook first, so nothing a batch wrote is lost.

#include <string>
#include <string_view>

#include "common/host.h"
#include "model/context.h"

namespace kelo::steady {

// show_box runs in mode 1 only. The recorded text may differ by mode.
template <class ShowBox>
void method_error(std::string& error_text, ShowBox&& show_box, std::string_view text_mode1,
                  std::string_view text_mode2) {
  const int16_t mode = model::session().Calc_caller_mode;
  if (mode == 1) {
    show_box();
    error_text = std::string(text_mode1);
  } else if (mode == 2) {
    error_text = std::string(text_mode2);
  } else {
    throw EndProgram();
  }
}

}  // namespace kelo::steady
