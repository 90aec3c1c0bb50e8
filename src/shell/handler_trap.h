#pragma once
// The error trap of an interface handler: a run-time error raised in the
// work never reaches the event loop. By default it goes to the central
// error handler under the handler's module and procedure names; a handler
// with messages of its own passes its report instead. Either may decide
// that the program ends (EndProgram).

#include <functional>
#include <string_view>

#include "common/runtime_error.h"

namespace kelo::shell {

// Runs work under the trap, reporting through the central error handler;
// its answer to end the program throws EndProgram. True when the work ran
// to its end.
bool trapped(std::string_view module, std::string_view procedure,
             const std::function<void()>& work);

// Runs work under the trap with a report of the handler's own.
bool trapped(const std::function<void()>& work,
             const std::function<void(const RuntimeError&)>& report);

// An event handler: the work under the trap of module.procedure, and an end
// of the program raised inside it carried out here.
void run_handler(std::string_view module, std::string_view procedure,
                 const std::function<void()>& work);

}  // namespace kelo::shell
