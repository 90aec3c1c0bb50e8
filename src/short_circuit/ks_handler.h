#pragma once
// How the short-circuit form runs an event handler: an end of the program
// raised inside it is carried out, and a run-time error goes to the central
// error handler instead of into the event loop.

#include <string_view>

#include "common/error_handler.h"
#include "common/host.h"
#include "common/runtime_error.h"

namespace kelo::short_circuit {

template <class F>
void run_handler(std::string_view procedure, F&& handler) {
  run_interface_action([&] {
    try {
      handler();
    } catch (const RuntimeError& e) {
      int16_t line = 0;
      const int16_t act = Handle_runtime_error(e, line, "KS_Form1", procedure);
      if (act != action::kLeave && act != action::kLeaveProcedure && act != action::kResumeNext)
        throw EndProgram();
    }
  });
}

}  // namespace kelo::short_circuit
