#pragma once
// The one way the computing core reaches the user: message boxes, the few
// captions of the input form the methods write, the open workbook and the
// end of the program. The application installs a Qt host; tests install a
// recording fake.

#include <string_view>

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
  // "\r\n" in text stands for a line break.
  virtual int message_box(std::string_view text, int style, std::string_view title) = 0;
  // Writes the caption of a named control of the input form, e.g. "Label6".
  virtual void set_caption(std::string_view control, std::string_view text) = 0;
  // Closes the open workbook, saving it (nothing a batch wrote may be lost).
  virtual void close_workbook() = 0;
  // Ends the program.
  [[noreturn]] virtual void end_program() = 0;
};

Host& host();
void set_host(Host* h);

// Shorthand for a box with the program's own title.
inline int message_box(std::string_view text, int style = mb::kOk) {
  return host().message_box(text, style, kAppTitle);
}

}  // namespace kelo
