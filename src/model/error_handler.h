#pragma once
// The central handler for run-time errors that procedures trap: it explains
// the error in Msg_text, shows it (or stays silent) and tells the caller what
// to do next.

#include <cstdint>
#include <string_view>

#include "common/runtime_error.h"

namespace kelo {

namespace action {
inline constexpr int16_t kLeaveProcedure = 10;  // never returned by the handler
inline constexpr int16_t kResumeNext = 20;
inline constexpr int16_t kLeave = 30;
inline constexpr int16_t kEnd = 40;
}  // namespace action

// Returns the action code (20 resume next, 30 leave, 40 end the program).
// Also stores module and procedure names in the error context and the action in Err_action.
int16_t Handle_runtime_error(const RuntimeError& error, int16_t& line, std::string_view module,
                             std::string_view procedure);

// What a handler's error trap does with a run-time error: the central
// handler explains it; its answer to end the program throws EndProgram.
void trap_to_central_handler(const RuntimeError& error, std::string_view module,
                             std::string_view procedure);

}  // namespace kelo
