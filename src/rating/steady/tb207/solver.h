#pragma once
// The solver of the TB 207 entry: bisection, acceptance, and the error
// convention for a search that finds no usable point.

#include <optional>

#include "rating/steady/tb207/bisection.h"

namespace kelo::tb207 {

enum class SolverFailure { kNoBracketPositive, kNoBracketNegative, kNoConvergence };

// The no-result box in mode 1 and the error text the failure leaves.
void report_solver_failure(Direction direction, SolverFailure failure);

// The accepted point of the direction's variable, or nothing when the search
// stopped or failed (the failure has then been reported).
// evaluate(x, residual) -> bool as for three_point_bisection.
template <class Evaluate>
std::optional<double> solve_balance(Direction direction, Evaluate&& evaluate) {
  const Bisection b = three_point_bisection(start_points(direction), evaluate);
  switch (b.end) {
    case BisectionEnd::kStopped:
      return std::nullopt;
    case BisectionEnd::kNoBracketPositive:
      report_solver_failure(direction, SolverFailure::kNoBracketPositive);
      return std::nullopt;
    case BisectionEnd::kNoBracketNegative:
      report_solver_failure(direction, SolverFailure::kNoBracketNegative);
      return std::nullopt;
    case BisectionEnd::kSettled:
      break;
  }
  const auto point =
      direction == Direction::kCurrent ? accepted_current(b) : accepted_temperature(b);
  if (!point) report_solver_failure(direction, SolverFailure::kNoConvergence);
  return point;
}

}  // namespace kelo::tb207
