#include "model/context.h"

#include <atomic>
#include <thread>

#include "model/interface_cells.h"

namespace model {
namespace {

CalcContext interface_cells;
std::atomic<std::thread::id> interface_thread{};
thread_local CalcContext* installed = nullptr;
// The interface thread's context once this thread is known to be it.
thread_local CalcContext* own = nullptr;

}  // namespace

bool bind_interface_thread() {
  std::thread::id none{};
  const std::thread::id self = std::this_thread::get_id();
  if (interface_thread.compare_exchange_strong(none, self)) return true;
  return none == self;
}

bool is_interface_thread() {
  return interface_thread.load() == std::this_thread::get_id();
}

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
