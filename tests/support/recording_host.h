#pragma once
// A host for tests: records every call and answers message boxes from a script.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/host.h"

namespace kelo::test {

struct MessageCall {
  std::string text;
  int style;
  std::string title;
};

// Thrown by end_program(), so a test can see that the program would end.
struct ProgramEnded : std::runtime_error {
  ProgramEnded() : std::runtime_error("program ended") {}
};

class RecordingHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view title) override;
  void close_workbook() override {
    ++workbook_closes;
    events.push_back("close_workbook");
  }
  [[noreturn]] void end_program() override {
    ++program_ends;
    events.push_back("end_program");
    throw ProgramEnded();
  }

  // Answers for the next message boxes, in order (a box with the OK button
  // only takes one too). When none is left, an OK box is answered OK and a
  // question (any box with more than one button) fails the test, unless the
  // test said how to answer the questions it does not script.
  void answer(int a) { answers.push_back(a); }
  void answer_unscripted_questions_with(int a) { unscripted_answer = a; }

  std::vector<MessageCall> messages;
  std::vector<std::string> events;  // "message", "close_workbook", "end_program"
  std::deque<int> answers;
  // Called with each box as it is shown (to look at the windows behind it).
  std::function<void(const MessageCall&)> on_message;
  int workbook_closes = 0;
  int program_ends = 0;
  int unscripted_answer = 0;  // 0: none given
};

// Installs a RecordingHost for the lifetime of the object.
class ScopedRecordingHost {
 public:
  ScopedRecordingHost() { set_host(&host_); }
  ~ScopedRecordingHost() { set_host(nullptr); }
  RecordingHost* operator->() { return &host_; }
  RecordingHost& operator*() { return host_; }

 private:
  RecordingHost host_;
};

}  // namespace kelo::test
