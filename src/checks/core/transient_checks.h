#pragma once
// The checks in front of a transient calculation.

#include <cstdint>

#include "checks/core/check_form.h"

namespace kelo::checks {

// The material data the heat capacity of the conductor needs (layer and,
// for kinds 2 and 4, core). The caller sets Transient_input_ok to -1 first;
// the first missing value (exactly 0) shows its message on the conductor
// page, clears the flag and puts the focus on Command3.
void Check_transient_material_data(CheckForm& form);

// Checks the six change-of-state rows (State_change_table and the texts of
// their value boxes) for completeness and gaps and rebuilds Step_records
// from them. All rows are tested and each may show one message; the focus
// ends on the control of the last failing row. Rows are copied into their
// records only while nothing has failed. Returns -1 when every test passed,
// 0 otherwise.
int16_t Check_transient_steps(CheckForm& form);

}  // namespace kelo::checks
