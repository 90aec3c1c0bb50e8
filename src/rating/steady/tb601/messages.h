#pragma once
// The messages and error texts of the TB 601 method: what each caller mode
// does with a failed heat term and with a search that found no result.

#include <string_view>

#include "model/model.h"
#include "model/tb601.h"
#include "rating/steady/tb601/term_failure.h"

namespace kelo::tb601 {

inline constexpr std::string_view kEntryName = "ST_00_CigreTB601_temp_strom_steady_state";

inline model::TB601Cells& cells() {
  return model::tb601();
}

// Does what the failed routine's error trap or check does: a method error
// shows its box in mode 1 and records its text in modes 1 and 2; a range
// check of the convection asks in mode 1 whether to end the program and
// records its text in modes 1 and 2; any other mode ends the program.
void report(const TermFailure& failure);

// The solver found no usable point: the box of failure `number` in mode 1.
void solver_failure(std::string_view number, std::string_view text_mode1,
                    std::string_view text_mode2);
// Neither direction flag pair is set: the program ends.
[[noreturn]] void undefined_direction();

}  // namespace kelo::tb601
