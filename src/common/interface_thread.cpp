#include "common/interface_thread.h"

#include <atomic>
#include <thread>

namespace kelo {
namespace {

std::atomic<std::thread::id> interface_thread{};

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

}  // namespace kelo
