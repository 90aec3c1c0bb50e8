#include "common/host.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
  void set_caption(std::string_view, std::string_view) override {}
  void close_workbook() override {}
  [[noreturn]] void end_program() override { std::exit(0); }
};

ConsoleHost console_host;
Host* installed = &console_host;

}  // namespace

Host& host() { return *installed; }
void set_host(Host* h) { installed = h ? h : &console_host; }

}  // namespace kelo
