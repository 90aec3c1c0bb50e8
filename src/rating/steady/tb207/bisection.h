#pragma once
// The three-point bisection of the TB 207 solver, over the current (A) or the
// temperature (°C), and its acceptance rules. The residual is gains minus
// losses in W/m.
//
// Each round looks at lo, mid and hi. Moving a bound always moves it onto a
// point of the previous round, so only the new midpoint is evaluated again;
// the result is the one a fresh evaluation of all three points would give.

#include <cmath>
#include <cstdint>
#include <optional>

#include "rating/steady/jump_acceptance.h"

namespace kelo::tb207 {

inline constexpr double kTolerance = 0.001;  // W/m
inline constexpr int16_t kMaxIterations = 50;

enum class Direction { kCurrent, kTemperature };

enum class BisectionEnd {
  kSettled,            // |r| within the tolerance, or the iteration limit reached
  kStopped,            // an evaluation failed; its term has already reported
  kNoBracketPositive,  // all three residuals > 0
  kNoBracketNegative,  // all three residuals < 0
};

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

// evaluate(x, residual) -> bool: false when the evaluation failed.
template <class Evaluate>
Bisection three_point_bisection(StartPoints start, Evaluate&& evaluate) {
  Bisection b;
  b.lo = start.lo;
  b.mid = start.mid;
  b.hi = start.hi;
  double f_lo = 0.0, f_mid = 0.0, f_hi = 0.0;
  bool have_lo = false, have_mid = false, have_hi = false;
  // A bound moves onto the old midpoint, keeping its residual.
  const auto lower_half = [&](double r) {
    b.bracketed = true;
    b.r = r;
    b.hi = b.mid;
    f_hi = f_mid;
    b.mid = (b.mid + b.lo) / 2.0;
    have_mid = false;
    b.best = b.mid;
  };
  const auto upper_half = [&](double r) {
    b.bracketed = true;
    b.r = r;
    b.lo = b.mid;
    f_lo = f_mid;
    b.mid = (b.hi + b.mid) / 2.0;
    have_mid = false;
    b.best = b.mid;
  };
  for (;;) {
    if ((!have_lo && !(have_lo = evaluate(b.lo, f_lo))) ||
        (!have_mid && !(have_mid = evaluate(b.mid, f_mid))) ||
        (!have_hi && !(have_hi = evaluate(b.hi, f_hi)))) {
      b.end = BisectionEnd::kStopped;
      return b;
    }

    // The first matching rule decides.
    b.bracketed = false;
    if (std::abs(f_lo) <= kTolerance) {
      b.best = b.lo;
      b.r = f_lo;
    } else if (std::abs(f_mid) <= kTolerance) {
      b.best = b.mid;
      b.r = f_mid;
    } else if (std::abs(f_hi) <= kTolerance) {
      b.best = b.hi;
      b.r = f_hi;
    } else if (f_lo < 0.0 && f_mid > 0.0) {
      lower_half(f_lo);
    } else if (f_mid < 0.0 && f_hi > 0.0) {
      upper_half(f_mid);
    } else if (f_lo > 0.0 && f_mid < 0.0) {
      lower_half(f_mid);
    } else if (f_mid > 0.0 && f_hi < 0.0) {
      upper_half(f_hi);
    } else if (f_lo > 0.0 && f_mid > 0.0 && f_hi > 0.0) {
      b.end = BisectionEnd::kNoBracketPositive;
      return b;
    } else if (f_lo < 0.0 && f_mid < 0.0 && f_hi < 0.0) {
      b.end = BisectionEnd::kNoBracketNegative;
      return b;
    }
    ++b.iterations;
    if (std::abs(b.r) <= kTolerance || b.iterations >= kMaxIterations) {
      b.f_lo = f_lo;
      b.f_hi = f_hi;
      return b;
    }
  }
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
