#include "model/context.h"

#include <cstdint>

#include "common/convert.h"

#include "model/interface_cells.h"

namespace model {
namespace {

CalcContext interface_cells;
thread_local CalcContext* installed = nullptr;
// The interface thread's context once this thread is known to be it.
thread_local CalcContext* own = nullptr;

// Conversions follow the separator mode of the calling thread's context.
int16_t decimal_mode_of_context() {
  return context().session.Decimal_separator_mode;
}

const struct DecimalModeHook {
  DecimalModeHook() { kelo::set_decimal_mode_source(&decimal_mode_of_context); }
} decimal_mode_hook;

}  // namespace

CalcContext& interface_context() {
  check_interface_thread("interface_context");
  return interface_cells;
}

CalcContext& context() {
  if (installed != nullptr) return *installed;
  if (own != nullptr) return *own;
  if (!bind_interface_thread()) throw NoCalculationContext();
  own = &interface_cells;
  return interface_cells;
}

ContextGuard::ContextGuard(CalcContext& ctx) : previous_(installed) {
  installed = &ctx;
}

ContextGuard::~ContextGuard() {
  installed = previous_;
}

}  // namespace model
