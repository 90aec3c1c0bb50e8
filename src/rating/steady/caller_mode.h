#pragma once
// The caller mode for the length of a run (tables, diagrams, transient
// curves run the methods in mode 2, so a failing point records its error
// instead of showing a message), put back on every exit.

#include <cstdint>

#include "model/context.h"

namespace kelo::steady {

class CallerModeGuard {
 public:
  explicit CallerModeGuard(int16_t mode) : saved_(model::session().Calc_caller_mode) {
    model::session().Calc_caller_mode = mode;
  }
  ~CallerModeGuard() { model::session().Calc_caller_mode = saved_; }
  CallerModeGuard(const CallerModeGuard&) = delete;
  CallerModeGuard& operator=(const CallerModeGuard&) = delete;

 private:
  int16_t saved_;
};

}  // namespace kelo::steady
