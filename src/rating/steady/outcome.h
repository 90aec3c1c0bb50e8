#pragma once
// What a steady-state rating method hands back: success or failure with its
// text, the operating point, the heat terms, the iteration count and the
// texts it has for display. Callers write labels, cells and printouts from
// this, never from a number a failed run left behind.

#include <cstdint>
#include <string>

#include "common/display_values.h"

namespace kelo::steady {

enum class Method { kTB601, kTB207, kWebs, kKirn };  // kTB207: the tubular busbar too

enum class Direction {
  kCurrent,      // current at the given conductor temperature
  kTemperature,  // conductor temperature at the given current
};

// Heat terms per metre of one sub-conductor (W/m); TB 601 and TB 207 only.
struct HeatTerms {
  double p_joule = 0.0;
  double p_solar = 0.0;
  double p_convection = 0.0;
  double p_radiation = 0.0;
};

struct MethodOutcome {
  bool ok = false;
  std::string error_text;    // why it failed; empty on success
  double value = 0.0;        // A per sub-conductor, or °C, by the direction
  double current = 0.0;      // the operating point: A per sub-conductor ...
  double temperature = 0.0;  // ... and °C
  HeatTerms terms;
  int16_t iterations = 0;  // Webs and Kirn temperature searches
  DisplayValues display;   // heat-balance line, wind display, factors
};

}  // namespace kelo::steady
