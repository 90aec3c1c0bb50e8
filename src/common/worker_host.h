#pragma once
// The host of a thread that computes for the interface thread (a batch
// worker). It records every message instead of showing it. A question (a
// box with more than one button) goes to the interface thread through a
// QuestionRelay and the worker waits for the answer given there; the worker
// never answers a question itself.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

namespace kelo {

struct RecordedMessage {
  std::string text;
  int style = 0;
  std::string title;
};

// Questions of any number of workers, answered on the interface thread one
// at a time, in the order they were asked.
class QuestionRelay {
 public:
  // Worker side: waits until the interface thread has answered. Throws
  // EndProgram when the relay was closed before the question was answered.
  int ask(std::string text, int style, std::string title);

  // Interface side: answers the oldest waiting question with the given host
  // (normally the interface thread's own). Returns whether one was waiting.
  bool answer_one(Host& interface_host);

  // Interface side: waits up to timeout_ms for a question, or returns at
  // once when one is waiting. Returns whether one is waiting now.
  bool wait_for_question(int timeout_ms);

  // No more questions are answered: waiting and later askers get EndProgram.
  void close();

 private:
  struct Question {
    std::string text;
    int style = 0;
    std::string title;
    std::optional<int> answer;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Question*> waiting_;
  bool closed_ = false;
};

class WorkerHost final : public Host {
 public:
  explicit WorkerHost(QuestionRelay& relay) : relay_(relay) {}

  int message_box(std::string_view text, int style, std::string_view title) override;
  // A worker neither closes the workbook nor ends the program: it throws
  // EndProgram, which its thread hands on to the interface thread.
  void close_workbook() override {}
  [[noreturn]] void end_program() override { throw EndProgram(); }

  // Every box the worker met, questions included, in order.
  std::vector<RecordedMessage> messages;

 private:
  QuestionRelay& relay_;
};

}  // namespace kelo
