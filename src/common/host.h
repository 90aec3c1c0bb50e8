#pragma once
// The one way the computing core reaches the user: message boxes. Each
// thread has its own host: the interface thread's is set once with set_host
// (the application's Qt host, a test's recording fake); any other thread
// installs one with HostGuard (a batch worker's host records messages and
// relays questions to the interface thread, see worker_host.h).
//
// Where the program must end from inside a computation, the core throws
// EndProgram; it unwinds to the interface thread, whose top level closes the
// workbook and ends the program there (end_program_from_interface_thread).

#include <stdexcept>
#include <string_view>

#include "common/vector_state.h"

namespace kelo {

// Message box styles and answers, numbered as the program has always used them.
namespace mb {
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kAbortRetryIgnore = 2;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kRetryCancel = 5;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;

inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerAbort = 3;
inline constexpr int kAnswerRetry = 4;
inline constexpr int kAnswerIgnore = 5;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
}  // namespace mb

// Title used by message boxes that have none of their own.
inline constexpr std::string_view kAppTitle = "Kelo V.8.1";

struct Host {
  virtual ~Host() = default;
  // Shows a message box; returns the answer (1 OK, 2 Cancel, 6 Yes, 7 No ...).
  // "\r\n" in text stands for a line break. A line that begins with
  // kNameIndent (system_reason.h) is a name: a box shows it whole on its
  // line, shortened in the middle only where the screen is too narrow. One
  // that begins with kPasteIndent is a line to paste: never shortened, it
  // wraps where it is too wide.
  virtual int message_box(std::string_view text, int style, std::string_view title) = 0;
  // The interface thread's top level only, never the core: closes the open
  // workbook, saving it (nothing a batch wrote may be lost) ...
  virtual void close_workbook() = 0;
  // ... and ends the program.
  [[noreturn]] virtual void end_program() = 0;
};

// Thrown where the program has to end in the middle of a calculation.
struct EndProgram : std::exception {
  const char* what() const noexcept override { return "the program has to end"; }
};

// Thrown when a thread other than the interface thread reaches the host
// without having installed one.
struct NoHostInstalled : std::logic_error {
  NoHostInstalled() : std::logic_error("no host is installed on this thread") {}
};

// The host of the calling thread.
Host& host();
// The interface thread's host; nullptr puts back the console host.
void set_host(Host* h);

// Installs a host on the calling thread for its lifetime.
class HostGuard {
 public:
  explicit HostGuard(Host& h);
  ~HostGuard();
  HostGuard(const HostGuard&) = delete;
  HostGuard& operator=(const HostGuard&) = delete;

 private:
  Host* previous_;
};

// What the interface thread does with an EndProgram that reached it: close
// the workbook, saving it, and end the program.
[[noreturn]] void end_program_from_interface_thread();

// Runs an action of the interface thread (an event handler); an end of the
// program raised inside it is carried out here.
template <class F>
void run_interface_action(F&& action) {
  clear_upper_vector_state();
  try {
    action();
  } catch (const EndProgram&) {
    end_program_from_interface_thread();
  }
}

// Shorthand for a box with the program's own title.
inline int message_box(std::string_view text, int style = mb::kOk) {
  return host().message_box(text, style, kAppTitle);
}

}  // namespace kelo
