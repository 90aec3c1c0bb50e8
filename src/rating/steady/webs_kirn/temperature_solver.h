#pragma once
// The temperature search the Webs and Kirn methods share: a three-point
// bisection between -50 and 500 °C over the method's current routine, in
// three stages of widening tolerance.

#include <cstdint>
#include <functional>

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo::steady_solver {

inline constexpr double kGiveUpTemperature = 9999.0;

struct Method {
  // Current at Conductor_temperature into *current; false on failure.
  std::function<bool(SearchMemo&)> evaluate;
  double* current;  // Webs_current or Kirn_current
  double* result;   // Webs_result or Kirn_result
  int16_t* failed;  // Webs_failed or Kirn_failed
};

// Runs the search for the current in Current_per_subconductor_text.
bool solve_temperature(const Method& method);

}  // namespace kelo::steady_solver
