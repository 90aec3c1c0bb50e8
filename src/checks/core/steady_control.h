#pragma once
// The steady-state calculation of the result page: every ticked method in a
// fixed order, its value (or " Error") in its row, the heading sentence and
// the start point of the transient runs.

#include <cstdint>

#include "checks/core/result_page.h"

namespace kelo::checks {

// What the result page computes: the current at a given conductor
// temperature, or the conductor temperature at a given current.
enum class SteadyDirection { kCurrent, kTemperature };

// Current at the given conductor temperature. Order: TB 601, TB 207 (or the
// busbar), Webs, Kirn. The rows show the current of the whole bundle.
void Calculate_steady_current(ResultPage& page);

// Conductor temperature at the given current (Current_per_subconductor_text).
// Order: TB 207 (or the busbar), TB 601, Webs, Kirn.
void Calculate_steady_temperature(ResultPage& page);

// The texts a steady calculation writes before its methods run, in the
// interface language: the units and captions of the result rows and the
// heading sentence, laid out. Runs no method; a language switch on the
// result page writes them again with it.
void Write_steady_result_texts(ResultPage& page, SteadyDirection direction);

// Steady calculations started since the program began.
uint64_t steady_calculation_count();

}  // namespace kelo::checks
