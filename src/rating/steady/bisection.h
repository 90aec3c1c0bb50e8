#pragma once
// The three-point bisection every steady method searches with, on a balance
// handed to it: evaluate(x, residual, payload) -> bool gives the residual at
// x (false when the evaluation failed; the failing term has reported
// itself) and may keep what the caller needs of that point in its payload.
//
// Each pass looks at a low, a middle and a high point. The first point
// whose |residual| is within the tolerance is the answer; otherwise the half
// across which the residual changes its sign becomes the bracket and its
// midpoint the new middle point. What the methods differ in is a
// BisectionRules value; the acceptance after the last pass is the caller's.

#include <cmath>
#include <cstdint>

namespace kelo::steady {

enum class BisectionEnd {
  kSettled,            // within the tolerance, or the pass limit reached
  kStopped,            // an evaluation failed
  kNoBracketPositive,  // all three residuals > 0 (bracket rules of both slopes only)
  kNoBracketNegative,  // all three residuals < 0
};

struct BisectionRules {
  double tolerance = 0.0;  // |residual| of a balanced point
  int16_t pass_limit = 0;  // passes counted from the start of the search
  // TB 207 and TB 601: a bound moved onto the old middle point keeps its
  // residual, so a pass evaluates only the points that are new, looking at
  // them in the order low, middle, high. Webs and Kirn evaluate low, high
  // and middle anew on every pass and look at them in that order.
  bool reuse_ends = true;
  // Webs and Kirn bisect on the wanted current minus the current at a
  // temperature, which falls as the temperature rises: a pass narrows only
  // where the residual falls through zero and otherwise repeats without
  // failing; the search goes on by the residual of the middle point (the
  // last one evaluated) after a narrowing or a repeated pass, and a new
  // middle point is the lower bound plus half the width.
  bool falling_only = false;
};

template <class Payload>
struct Sample {
  double x = 0.0;
  bool known = false;
  double residual = 0.0;
  Payload payload{};
};

template <class Payload>
struct Bisection {
  BisectionEnd end = BisectionEnd::kSettled;
  Sample<Payload> lo, mid, hi;  // after the last pass: mid is new after a narrowing
  Sample<Payload> last_hi;      // the high point as the last pass evaluated it
  Sample<Payload> balanced;     // the point a tolerance rule accepted last
  bool balanced_last_pass = false;
  double best = 0.0;  // the balanced point, or the middle point of a narrowing
  double r = 9999.0;  // the residual the search goes on by
  int16_t passes = 0;
  bool bracketed = false;  // the last pass narrowed the bracket
};

template <class Payload>
Bisection<Payload> bisection_from(double lo, double mid, double hi, double r = 9999.0) {
  Bisection<Payload> b;
  b.lo.x = lo;
  b.mid.x = mid;
  b.hi.x = hi;
  b.r = r;
  return b;
}

// Runs passes while |b.r| is above the tolerance and the pass limit is not
// reached; call it again with other rules to go on with a further stage.
template <class Payload, class Evaluate>
void bisect(Bisection<Payload>& b, const BisectionRules& rules, Evaluate&& evaluate) {
  const double tol = rules.tolerance;
  const auto eval = [&](Sample<Payload>& s) {
    if (rules.reuse_ends && s.known) return true;
    if (!evaluate(s.x, s.residual, s.payload)) return false;
    s.known = true;
    return true;
  };
  // The bound across from the sign change moves onto the middle point; the
  // new middle point halves what is left.
  const auto narrow = [&](bool lower_half, double r) {
    b.bracketed = true;
    b.r = r;
    (lower_half ? b.hi : b.lo) = b.mid;
    const double far = lower_half ? b.mid.x : b.hi.x;
    const double x = rules.falling_only ? b.lo.x + (far - b.lo.x) / 2.0 : (far + b.lo.x) / 2.0;
    b.mid = Sample<Payload>{};
    b.mid.x = x;
    b.best = x;
  };
  const auto take = [&](const Sample<Payload>& s) {
    b.best = s.x;
    b.r = s.residual;
    b.balanced = s;
    b.balanced_last_pass = true;
  };
  while (std::fabs(b.r) > tol && b.passes < rules.pass_limit) {
    const bool evaluated = rules.reuse_ends ? eval(b.lo) && eval(b.mid) && eval(b.hi)
                                            : eval(b.lo) && eval(b.hi) && eval(b.mid);
    if (!evaluated) {
      b.end = BisectionEnd::kStopped;
      return;
    }
    b.last_hi = b.hi;
    const double f_lo = b.lo.residual, f_mid = b.mid.residual, f_hi = b.hi.residual;
    b.bracketed = false;
    b.balanced_last_pass = false;
    if (std::fabs(f_lo) <= tol) {
      take(b.lo);
    } else if (rules.reuse_ends && std::fabs(f_mid) <= tol) {
      take(b.mid);
    } else if (std::fabs(f_hi) <= tol) {
      take(b.hi);
    } else if (!rules.reuse_ends && std::fabs(f_mid) <= tol) {
      take(b.mid);
    } else if (!rules.falling_only && f_lo < 0.0 && f_mid > 0.0) {
      narrow(true, f_lo);
    } else if (!rules.falling_only && f_mid < 0.0 && f_hi > 0.0) {
      narrow(false, f_mid);
    } else if (f_lo > 0.0 && f_mid < 0.0) {
      narrow(true, f_mid);
    } else if (f_mid > 0.0 && f_hi < 0.0) {
      narrow(false, rules.falling_only ? f_mid : f_hi);
    } else if (rules.falling_only) {
      // The pass is repeated; the search goes on from its middle point.
      b.r = f_mid;
      b.best = b.mid.x;
    } else if (f_lo > 0.0 && f_mid > 0.0 && f_hi > 0.0) {
      b.end = BisectionEnd::kNoBracketPositive;
      return;
    } else if (f_lo < 0.0 && f_mid < 0.0 && f_hi < 0.0) {
      b.end = BisectionEnd::kNoBracketNegative;
      return;
    }
    ++b.passes;
  }
}

}  // namespace kelo::steady
