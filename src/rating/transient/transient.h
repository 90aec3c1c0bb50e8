#pragma once
// The change-of-state entries of the transient-steps page: TB 207 (also for
// the tubular busbar) and TB 601. Each runs the states of Step_records from
// the start point Last_result_point with the case's conductor data, shows
// the message of a state that fails and hands back what the page shows.

#include <cstdint>
#include <string>

#include "common/display_values.h"
#include "rating/transient/heat_capacity.h"

namespace kelo::transient {

struct TransientOutcome {
  bool ran = false;  // the run reached its states (no refusal before it)
  bool ok = false;   // every state converged
  int failed_state = 0;
  // The values of the computed quantities (boxes "Text32_0" … "Text49_3")
  // and the elapsed-time labels ("Label18_1" … "Label18_6").
  DisplayValues display;
};

// The method input record is refilled from the case before the run, so the
// run never starts from the records a table, diagram or printout left.
TransientOutcome TS_S01_CigreTB207_temp_strom_transient_state();
TransientOutcome TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell();

// The entry of a variant; evaluations, when given, receives the number of
// heat-balance evaluations of the run.
TransientOutcome run_change_of_state(Variant variant, int64_t* evaluations);

// The entry of the case's method: TB 207 when Method_TB207 or Method_Puffer
// is 1, else TB 601 when Method_TB601 is 1; nothing ran otherwise.
TransientOutcome run_transient_of_case();

// The lines after the first of a transient routine's run-time error
// message (errors 5, 6 and 11: an impossible function call; any other:
// an unhandled error at row 0), German or English, each ended by CR LF.
std::string runtime_error_lines(int number, bool german);

// Writes the computed quantity of every converged state into its row of
// State_change_table and returns the box texts and elapsed-time captions.
DisplayValues Write_state_time_labels();

}  // namespace kelo::transient
