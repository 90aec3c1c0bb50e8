// Webs and Kirn: the error trap of the current routines, which hands a
// run-time error to the central handler with the line of the step.

#include "rating/steady/webs_kirn/error_trap.h"

#include <string>

#include "common/host.h"
#include "model/error_handler.h"
#include "model/model.h"

namespace kelo::steady_solver {

bool trap_current_error(const RuntimeError& e, int16_t line, std::string_view module,
                        std::string_view procedure, double& current, int16_t& failed) {
  auto& ctx = model::error_context();
  ctx.Err_module_name = std::string(module);
  ctx.Err_procedure_name = std::string(procedure);
  // The names go in as constants: the handler rewrites the cells they are kept in.
  ctx.Err_action = Handle_runtime_error(e, line, module, procedure);
  const int16_t a = ctx.Err_action;
  if (a == action::kLeaveProcedure || a == action::kResumeNext || a == action::kLeave) {
    current = 0.0;
    failed = -1;
    return false;
  }
  throw EndProgram();
}

}  // namespace kelo::steady_solver
