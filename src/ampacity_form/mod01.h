#pragma once
// Opening, resetting and arranging the input form for a case.

namespace kelo {

// Puts the input form into its opening state (caption, page, menu ticks,
// methods unticked, bundle list, grid columns, locked transient boxes).
// While Form1_init_enabled is not -1 only the caption is set.
void Prepare_form1_on_open();

// Empties the case in the data set and on the form, when
// Reset_inputs_enabled is -1. Loads the form when it is not loaded.
void Reset_all_inputs();

// Shows the conductor-page fields the ticked methods need and hides the rest.
void Show_conductor_fields_for_methods();

}  // namespace kelo
