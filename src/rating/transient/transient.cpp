#include "rating/transient/transient.h"

namespace kelo::transient {

// Filled in the next step.
TransientOutcome TS_S01_CigreTB207_temp_strom_transient_state() {
  return {};
}
TransientOutcome TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell() {
  return {};
}
TransientOutcome run_transient_of_case() {
  return {};
}
DisplayValues Write_state_time_labels() {
  return {};
}

}  // namespace kelo::transient
