#pragma once
// What stopped a TB 601 heat term: a run-time error trapped in one of its
// routines, or one of the method's own checks. The balance step hands it to
// tb601::report (messages.cpp), which shows and records it by caller mode.

#include <cstdint>
#include <string_view>

#include "rating/steady/term.h"

namespace kelo::tb601 {

// The routine whose error trap caught a run-time error.
enum class Site : uint8_t {
  kJoule,
  kResistance,
  kSkin,
  kMagnetic,
  kSolar,
  kRadial,
  kConvection,
  kRadiation,
};

enum class Check : uint8_t {
  kTrapped,             // a run-time error at `site`
  kSingleLayer,         // steel core with one layer at alternating current, DC model
  kFrequency,           // outside the direct and the alternating current band
  kResistanceModel,     // alternating current and no resistance model chosen
  kReynoldsSmooth,      // smooth surface, Reynolds above 200000
  kReynoldsRoundWires,  // round wires, Reynolds above 50000
  kReynoldsRough,       // rough round wires, Reynolds above 50000
  kPrandtlGrashof,      // natural convection, Prandtl times Grashof above 10^12
};

struct TermFailure {
  Check check = Check::kTrapped;
  Site site = Site::kJoule;   // kTrapped only
  int error_number = 0;       // kTrapped only
  double frequency_hz = 0.0;  // kFrequency only: the message names it

  static TermFailure trapped(Site site, int error_number) {
    return {Check::kTrapped, site, error_number, 0.0};
  }
  static TermFailure of(Check check) { return {check, Site::kJoule, 0, 0.0}; }
  static TermFailure frequency(double frequency_hz) {
    return {Check::kFrequency, Site::kJoule, 0, frequency_hz};
  }

  // The error text the method records for it; in the input form a range
  // check of the convection records it with a blank after.
  std::string_view error_text() const;

  bool operator==(const TermFailure&) const = default;
};

using Term = steady::Term<TermFailure>;

}  // namespace kelo::tb601
