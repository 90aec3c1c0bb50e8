#pragma once
// The TB 207 solver's use of the shared three-point bisection, over the
// current (A) or the temperature (°C), and its acceptance rules. The
// residual is gains minus losses in W/m.

#include <cmath>
#include <cstdint>
#include <optional>

#include "rating/steady/bisection.h"
#include "rating/steady/jump_acceptance.h"

namespace kelo::tb207 {

inline constexpr double kTolerance = 0.001;  // W/m
inline constexpr int16_t kMaxIterations = 50;

enum class Direction { kCurrent, kTemperature };

using steady::BisectionEnd;

struct Bisection {
  BisectionEnd end = BisectionEnd::kSettled;
  double lo = 0.0;
  double mid = 0.0;
  double hi = 0.0;
  double best = 0.0;
  double r = 9999.0;  // residual recorded by the deciding rule
  int16_t iterations = 0;
  // The last round narrowed the bracket (rules 4 to 7); the residuals at
  // lo and hi after it.
  bool bracketed = false;
  double f_lo = 0.0;
  double f_hi = 0.0;
};

// Start points of each direction.
struct StartPoints {
  double lo, mid, hi;
};
inline constexpr StartPoints start_points(Direction d) {
  return d == Direction::kCurrent ? StartPoints{0.0, 2000.0, 99999.0}
                                  : StartPoints{-100.0, 200.0, 500.0};
}

// evaluate(x, residual) -> bool: false when the evaluation failed. The
// shared bisection with the TB 207 rules: bracket ends reused, both slopes.
template <class Evaluate>
Bisection three_point_bisection(StartPoints start, Evaluate&& evaluate) {
  struct Nothing {};
  auto s = steady::bisection_from<Nothing>(start.lo, start.mid, start.hi);
  steady::bisect(s, {kTolerance, kMaxIterations},
                 [&](double x, double& r, Nothing&) { return evaluate(x, r); });
  Bisection b;
  b.end = s.end;
  b.lo = s.lo.x;
  b.mid = s.mid.x;
  b.hi = s.hi.x;
  b.best = s.best;
  b.r = s.r;
  b.iterations = s.passes;
  b.bracketed = s.bracketed;
  if (s.end == BisectionEnd::kSettled) {
    b.f_lo = s.lo.residual;
    b.f_hi = s.hi.residual;
  }
  return b;
}

// Current direction: the balanced point, or after the iteration limit the
// middle of three points lying within 1 A of each other.
inline std::optional<double> accepted_current(const Bisection& b) {
  if (std::abs(b.r) <= kTolerance) return b.best;
  if (!(std::abs(b.lo - b.mid) < 1.0 && std::abs(b.lo - b.hi) < 1.0 &&
        std::abs(b.mid - b.hi) < 1.0))
    return std::nullopt;
  const auto between = [](double x, double p, double q) {
    return (p <= x && x <= q) || (q <= x && x <= p);
  };
  if (between(b.lo, b.mid, b.hi)) return b.lo;
  if (between(b.mid, b.lo, b.hi)) return b.mid;
  return b.hi;
}

// Temperature direction: the last midpoint when its recorded residual is
// below 0.5 W/m after the iteration limit; otherwise the upper end of a
// final bracket that closed on a jump of the balance.
inline std::optional<double> accepted_temperature(const Bisection& b) {
  if (std::abs(b.r) <= kTolerance || std::abs(b.r) < 0.5) return b.best;
  return steady::temperature_at_jump({b.bracketed, b.lo, b.hi, b.f_lo, b.f_hi});
}

}  // namespace kelo::tb207
