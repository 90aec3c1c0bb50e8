/*
 * Records each message box and its event, calls on_message, then returns the next scripted answer;
 * once the script runs out it answers OK-only boxes with OK, uses the unscripted answer if one is
 * set, and otherwise fails the test and answers by the box's buttons.
 */
#include "support/recording_host.h"

#include <gtest/gtest.h>

namespace kelo::test {

int RecordingHost::message_box(std::string_view text, int style, std::string_view title) {
  messages.push_back({std::string(text), style, std::string(title)});
  events.push_back("message");
  if (on_message) on_message(messages.back());
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  // Only the low three bits of style decide the answer, so the same button set with other higher
  // bits set is answered the same way.
  const int buttons = style & 7;
  if (buttons == mb::kOk) return mb::kAnswerOk;
  if (unscripted_answer != 0) return unscripted_answer;
  ADD_FAILURE() << "a question no script answered (style " << style << ", title \"" << title
                << "\"):\n"
                << text;
  if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kAnswerYes;
  if (buttons == mb::kRetryCancel) return mb::kAnswerRetry;
  if (buttons == mb::kAbortRetryIgnore) return mb::kAnswerAbort;
  return mb::kAnswerOk;
}

}  // namespace kelo::test
