#pragma once
// Whether the case on the form still is the case of the last steady run.

#include "model/input_data.h"

namespace kelo::form {

// True when two cases give the same steady result: every input counts except
// the change-of-state rows, the result table's ranges and wind speeds and the
// measured values, which the steady run does not read.
bool same_steady_inputs(const model::InputData& a, const model::InputData& b);

}  // namespace kelo::form
