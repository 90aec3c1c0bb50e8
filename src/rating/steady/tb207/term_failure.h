#pragma once
// What went wrong in a heat term of TB 207 or the tubular busbar. The term
// only describes it; tb207::report (messages.h) shows the box, asks the range
// question, records the error text or ends the program, by the caller mode.

#include <cstdint>
#include <string_view>

#include "common/runtime_error.h"
#include "rating/steady/term.h"

namespace kelo::tb207 {

// The routine that failed; its name is the error text the method records.
enum class TermSite : uint8_t {
  kJoule,
  kSolar,
  kConvection,
  kRadiation,
  kBusbarJoule,
  kBusbarSolar,
  kBusbarConvection,
  kBusbarRadiation,
};

enum class TermFault : uint8_t {
  kRunTimeError,  // "Error n at/in row 0 occured."
  // A Joule term with an invalid argument, an overflow, a division by zero,
  // or an effective-current iteration without a usable value.
  kNoResult,
  kReynoldsRange,        // TB 207 forced convection outside its correlations
  kGrashofPrandtlRange,  // TB 207 natural convection above 10^6
  kBusbarFrequency,      // neither 50/60 Hz nor direct current
};

constexpr std::string_view routine_name(TermSite site) {
  switch (site) {
    case TermSite::kJoule:
      return "ST_F01_CigreTB207_PJ_steady";
    case TermSite::kSolar:
      return "ST_F02_CigreTB207_PS_steady";
    case TermSite::kConvection:
      return "ST_F03_CigreTB207_PC_steady";
    case TermSite::kRadiation:
      return "ST_F04_CigreTB207_PR_steady";
    case TermSite::kBusbarJoule:
      return "ST_F01_TBB_PJ_steady";
    case TermSite::kBusbarSolar:
      return "ST_F02_CigreTBB_PS_steady";
    case TermSite::kBusbarConvection:
      return "ST_F03_TBB_PC_steady";
    case TermSite::kBusbarRadiation:
      return "ST_F04_TBB_PR_steady";
  }
  return {};
}

struct TermFailure {
  TermSite site;
  TermFault fault;
  int error_number = 0;  // of a run-time error, 0 where there was none

  // What a batch records; the range question in the input form records it
  // with a trailing blank.
  std::string_view error_text() const { return routine_name(site); }
};

using Term = steady::Term<TermFailure>;

// A run-time error of a term: the Joule terms give up with the no-result
// message on the arithmetic errors, every other error names its number.
inline TermFailure runtime_failure(TermSite site, int number) {
  const bool joule = site == TermSite::kJoule || site == TermSite::kBusbarJoule;
  const bool arithmetic =
      number == err::kInvalidCall || number == err::kOverflow || number == err::kDivisionByZero;
  return {site, joule && arithmetic ? TermFault::kNoResult : TermFault::kRunTimeError, number};
}

// Runs a term's formula and turns a raised run-time error into its failure.
template <class Formula>
Term guarded(TermSite site, Formula&& formula) {
  return steady::guarded<TermFailure>(
      formula, [site](const RuntimeError& e) { return runtime_failure(site, e.number()); });
}

}  // namespace kelo::tb207
