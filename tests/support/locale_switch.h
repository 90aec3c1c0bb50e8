#pragma once
// Switches the decimal separator the program found at start-up, for one test.

#include "model/model.h"

namespace kelo::test {

class ScopedSeparator {
 public:
  // mode: 1 comma, 2 point, 0 neither
  explicit ScopedSeparator(int mode) : saved_(model::session().Decimal_separator_mode) {
    model::session().Decimal_separator_mode = static_cast<int16_t>(mode);
  }
  ~ScopedSeparator() { model::session().Decimal_separator_mode = saved_; }

 private:
  int16_t saved_;
};

inline constexpr int kComma = 1;
inline constexpr int kPoint = 2;

}  // namespace kelo::test
