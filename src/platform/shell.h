#pragma once
// Opening documents and starting programs.

#include <chrono>
#include <functional>
#include <string>

namespace kelo::platform {

inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenPathNotFound = 3;
inline constexpr int kOpenNoApplication = 31;

// Whether a document is there to be opened: 0 when it is, 2 when the file
// is missing (a folder is no document), 3 when its folder is missing.
int check_document(const std::string& path);

// How the desktop's opener ended. xdg-open's exit codes: 0 opened, 1 a bad
// call, 2 the file was not found, 3 a tool it needs was not found (what its
// generic mode says when nothing is set up for the type), 4 the action
// failed (on some desktops also when nothing is set up).
inline constexpr int kOpenerBadCall = 1;
inline constexpr int kOpenerFileNotFound = 2;
inline constexpr int kOpenerToolNotFound = 3;
inline constexpr int kOpenerActionFailed = 4;

struct OpenerEnd {
  enum class Kind {
    kExited,      // exit_code
    kNotStarted,  // the opener itself is missing or cannot run
    kCrashed,     // ended by a signal
  };
  Kind kind = Kind::kExited;
  int exit_code = 0;
  // From its start until its end was noticed here, by the opener clock.
  std::chrono::milliseconds ran_for{0};
  bool opened() const { return kind == Kind::kExited && exit_code == 0; }
};

// Hands a document to the desktop's opener (xdg-open) and returns at once;
// the opener may run as long as the program it started. `ended` runs on
// this thread when the opener ends, from its event loop (at once when the
// opener cannot start), and says how it ended. False at once, with nothing
// started and `ended` never run, when the file is missing or is a folder.
bool open_document_in_background(const std::string& path,
                                 std::function<void(const OpenerEnd& end)> ended);

// The opener that open_document_in_background starts; tests put a script
// in its place. An empty text restores xdg-open.
void set_document_opener(const std::string& program);

// The clock that times the openers; tests put one of their own in its
// place. An empty function restores the steady clock.
void set_opener_clock(std::function<std::chrono::steady_clock::time_point()> clock);

// Tests: how many openers have started and not yet reported their end.
int openers_watched();

// Starts a program by its path without waiting for it. False when it could not start.
// False at once when the path is missing, is a folder or is not executable.
bool start_program(const std::string& path);

}  // namespace kelo::platform
