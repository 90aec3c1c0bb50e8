#include "common/host.h"

#include <cstdio>
#include <string>

#include "common/interface_thread.h"

namespace kelo {
namespace {

// Used until the application or a test installs its own: prints what it would
// show and answers as a user pressing Enter would.
struct ConsoleHost final : Host {
  int message_box(std::string_view text, int style, std::string_view title) override {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    const int buttons = style & 7;
    if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kAnswerYes;
    if (buttons == mb::kRetryCancel) return mb::kAnswerCancel;
    return mb::kAnswerOk;
  }
  void close_workbook() override {}
  // The core never ends the process: whoever runs it without a host of its
  // own gets the end of the program as an exception.
  [[noreturn]] void end_program() override { throw EndProgram(); }
};

ConsoleHost console_host;
Host* interface_host = &console_host;
thread_local Host* installed = nullptr;

}  // namespace

Host& host() {
  if (installed != nullptr) return *installed;
  if (!bind_interface_thread()) throw NoHostInstalled();
  return *interface_host;
}

void set_host(Host* h) {
  interface_host = h ? h : &console_host;
}

HostGuard::HostGuard(Host& h) : previous_(installed) {
  installed = &h;
}

HostGuard::~HostGuard() {
  installed = previous_;
}

void end_program_from_interface_thread() {
  Host& h = host();
  h.close_workbook();
  h.end_program();
  throw EndProgram();  // not reached: a host's end_program does not return
}

}  // namespace kelo
