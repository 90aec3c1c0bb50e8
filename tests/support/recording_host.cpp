#include "support/recording_host.h"

namespace kelo::test {

int RecordingHost::message_box(std::string_view text, int style, std::string_view title) {
  messages.push_back({std::string(text), style, std::string(title)});
  events.push_back("message");
  if (!answers.empty()) {
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  const int buttons = style & 7;
  if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kAnswerYes;
  if (buttons == mb::kRetryCancel) return mb::kAnswerRetry;
  if (buttons == mb::kAbortRetryIgnore) return mb::kAnswerAbort;
  return mb::kAnswerOk;
}

void RecordingHost::set_caption(std::string_view control, std::string_view text) {
  captions.push_back({std::string(control), std::string(text)});
  events.push_back("caption");
}

std::string RecordingHost::caption(std::string_view control) const {
  for (auto it = captions.rbegin(); it != captions.rend(); ++it)
    if (it->control == control) return it->text;
  return {};
}

}  // namespace kelo::test
