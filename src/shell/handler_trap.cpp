#include "shell/handler_trap.h"

#include "model/error_handler.h"
#include "common/host.h"

namespace kelo::shell {

bool trapped(const std::function<void()>& work,
             const std::function<void(const RuntimeError&)>& report) {
  try {
    work();
    return true;
  } catch (const RuntimeError& e) {
    report(e);
    return false;
  }
}

bool trapped(std::string_view module, std::string_view procedure,
             const std::function<void()>& work) {
  return trapped(work,
                 [&](const RuntimeError& e) { trap_to_central_handler(e, module, procedure); });
}

void run_handler(std::string_view module, std::string_view procedure,
                 const std::function<void()>& work) {
  run_interface_action([&] { trapped(module, procedure, work); });
}

}  // namespace kelo::shell
