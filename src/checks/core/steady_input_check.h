#pragma once
// The checks that run before a steady-state calculation (and before a case
// is saved into the quick-access table). The outcome is model::checks()
// .Input_ok: -1 when everything passed, 0 after a refusal.

#include "checks/core/check_form.h"

namespace kelo::checks {

// Numbers of the two checks that refuse a missing given value; they run
// after check 37 and are numbered apart so the established numbers stay.
inline constexpr int kCheckGivenTemperature = 101;  // temperature given, Text16 empty
inline constexpr int kCheckGivenCurrent = 102;      // current per sub-conductor given, Text18 empty

// Runs checks 1 to 55 in their order and stops at the first refusal: selects
// the input's page, shows the message in the interface language, empties a
// refused out-of-range value (wind speed, emissivity, absorptivity), clears
// Input_ok and puts the focus on the control that corrects the input. When
// all pass, runs Check_conductor_electrical_data. Returns the number of the
// refused check, 0 when checks 1 to 55 passed (the electrical check then
// decides Input_ok).
int Check_steady_state_input(CheckForm& form);

// CIGRE TB 601 only: the GMR choice and band, and with AC resistances the
// frequency of the resistances and the ascending resistance/temperature
// pairs. Clears Input_ok on a refusal; never sets it. A refused GMR does
// not stop the check, so two messages may follow one another.
void Check_conductor_electrical_data(CheckForm& form);

}  // namespace kelo::checks
