#pragma once
// The commands of the result page: the step list (Combo1), the result table
// (Command5) in the grid Grid1, the printout (Befehl6), and the
// measured-values command of the first page (Command9). The diagram command
// comes with the diagrams.

#include "results/core/result_table.h"

namespace kelo {
class Form1;
}

namespace kelo::form {

// Connects the controls above to their handlers. Call once, when the form loads.
void bind_result_table_commands(Form1& f);

// Stores the chosen step in the range of the calculation direction; no
// choice, or no direction, stores nothing.
void Combo1_Click(Form1& f);

// Fills the result table of the calculation direction.
void Command5_Click(Form1& f);

// The checks, wind-speed list and table of each direction: currents over a
// temperature range, conductor temperatures over a current range.
void S10_tab_strom_1_eingabepruefung(Form1& f);
void S10_tab_temp_1_eingabepruefung(Form1& f);

// The print button's caption for a result table of the kind shown.
void set_print_caption(Form1& f, results::TableKind kind);

// Prints or previews the steady-state report with its result tables; the
// inputs the report varies are back afterwards.
void Befehl6_Click(Form1& f);

// There is no measured-value table: says so.
void Command9_Click();

}  // namespace kelo::form
