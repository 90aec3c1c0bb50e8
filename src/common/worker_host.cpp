#include "common/worker_host.h"

#include <algorithm>
#include <chrono>

namespace kelo {

int QuestionRelay::ask(std::string text, int style, std::string title) {
  Question q{std::move(text), style, std::move(title), std::nullopt};
  std::unique_lock lock(mutex_);
  if (closed_) throw EndProgram();
  waiting_.push_back(&q);
  changed_.notify_all();
  changed_.wait(lock, [&] { return q.answer.has_value() || closed_; });
  if (!q.answer) {
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &q), waiting_.end());
    throw EndProgram();
  }
  return *q.answer;
}

bool QuestionRelay::answer_one(Host& interface_host) {
  Question* q = nullptr;
  Question shown;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return false;
    q = waiting_.front();
    shown = *q;
  }
  // Asked without the lock: the box may take as long as the user likes, and
  // further workers must be able to queue their questions meanwhile.
  const int answer = interface_host.message_box(shown.text, shown.style, shown.title);
  {
    std::lock_guard lock(mutex_);
    // A worker given up by close() has taken its question back.
    const auto it = std::find(waiting_.begin(), waiting_.end(), q);
    if (it == waiting_.end()) return true;
    waiting_.erase(it);
    q->answer = answer;
  }
  changed_.notify_all();
  return true;
}

bool QuestionRelay::wait_for_question(int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return !waiting_.empty() || closed_;
  }) && !waiting_.empty();
}

void QuestionRelay::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

int WorkerHost::message_box(std::string_view text, int style, std::string_view title) {
  messages.push_back({std::string(text), style, std::string(title)});
  const int buttons = style & 7;
  if (buttons == mb::kOk) return mb::kAnswerOk;
  return relay_.ask(std::string(text), style, std::string(title));
}

}  // namespace kelo
