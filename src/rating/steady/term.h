#pragma once
// What a heat term of a steady method gives back: its value, or the failure
// that stopped it. A term reads no context cell and shows nothing; the
// method's balance step reports a failure (the box, the error text, the end
// of the program, by the caller mode) right where it called the term, so the
// user sees the same boxes in the same order as if the term had reported
// itself.
//
// Failure is the method's own description of what went wrong; it carries the
// error text the method records for it (`error_text()`).

#include <optional>
#include <utility>

#include "common/runtime_error.h"

namespace kelo::steady {

template <class Failure>
struct Term {
  // 0 with a failure: a balance that goes on after a failed factor goes on
  // with 0, as it always did.
  double value = 0.0;
  std::optional<Failure> failure;

  static Term of(double v) { return Term{v, std::nullopt}; }
  static Term failed(Failure f) { return Term{0.0, std::move(f)}; }
  bool ok() const { return !failure.has_value(); }
};

// Runs a term's formula; a run-time error it raises (division by zero, an
// invalid argument, an overflow) becomes the failure made by on_error(e).
template <class Failure, class Formula, class OnError>
Term<Failure> guarded(Formula&& formula, OnError&& on_error) {
  try {
    return Term<Failure>::of(formula());
  } catch (const RuntimeError& e) {
    return Term<Failure>::failed(on_error(e));
  }
}

}  // namespace kelo::steady
