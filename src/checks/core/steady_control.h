#pragma once
// The steady-state calculation of the result page: every ticked method in a
// fixed order, its value (or " Error") in its row, the heading sentence and
// the start point of the transient runs.

#include "checks/core/result_page.h"

namespace kelo::checks {

// Current at the given conductor temperature. Order: TB 601, TB 207 (or the
// busbar), Webs, Kirn. The rows show the current of the whole bundle.
void Calculate_steady_current(ResultPage& page);

// Conductor temperature at the given current (Current_per_subconductor_text).
// Order: TB 207 (or the busbar), TB 601, Webs, Kirn.
void Calculate_steady_temperature(ResultPage& page);

}  // namespace kelo::checks
