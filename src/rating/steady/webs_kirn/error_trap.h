#pragma once
// The error trap of the Webs and Kirn current routines.

#include <cstdint>
#include <string_view>

#include "common/runtime_error.h"

namespace kelo::steady_solver {

// Hands the error to the central handler, naming the routine. Resuming after
// a failed formula would carry on with a value never computed, so every
// "go on" answer leaves without a current: current 0, failed -1, false.
// Any other answer ends the program.
bool trap_current_error(const RuntimeError& e, int16_t line, std::string_view module,
                        std::string_view procedure, double& current, int16_t& failed);

}  // namespace kelo::steady_solver
