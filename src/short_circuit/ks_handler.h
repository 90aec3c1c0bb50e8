#pragma once
// How the short-circuit form runs an event handler: under the trap of the
// form's module, an end of the program raised inside it carried out.

#include <string_view>

#include "shell/handler_trap.h"

namespace kelo::short_circuit {

inline void run_handler(std::string_view procedure, const std::function<void()>& handler) {
  shell::run_handler("KS_Form1", procedure, handler);
}

}  // namespace kelo::short_circuit
