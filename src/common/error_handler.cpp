#include "common/error_handler.h"

#include "model/model.h"

namespace kelo {

// Placeholder until the full table of messages lands: leave the procedure.
int16_t Handle_runtime_error(const RuntimeError&, int16_t&, std::string_view module,
                             std::string_view procedure) {
  auto& ctx = model::error_context();
  ctx.Err_module_name = std::string(module);
  ctx.Err_procedure_name = std::string(procedure);
  ctx.Err_action = action::kLeave;
  return ctx.Err_action;
}

}  // namespace kelo
