#pragma once
// Steady state of one sub-conductor by CIGRE TB 207 and, with its own heat
// terms, of a tubular busbar (chosen per evaluation by Method_TB207 = 1, else
// Method_Puffer = 1). Results in model::tb207().

#include <string_view>

#include "model/tb207.h"

namespace kelo {

// Solves the heat balance for the direction the flags give: the current per
// sub-conductor at Conductor_temperature, or the temperature at the current
// in Current_per_subconductor_text. Refills TB207_input first. On success
// TB207_state holds the point with its four terms and TB207_error_text is
// empty; with Show_heat_balance = -1 the balance line goes to Label6.
// Failures follow Calc_caller_mode (see method_error.h); undefined direction
// flags end the program in every mode. Errors of the entry itself (a current
// text that is no number, a tube without wall) reach the caller as
// RuntimeError.
void ST_00_CigreTB207_temp_strom_steady_state();

// Copies the input data set into TB207_input (the entry's filling step on
// its own).
void Fill_TB207_input();

// One evaluation: reads state.current and state.temperature, writes the four
// terms. A failing term is reported (tb207::report: box, question, error
// text or end, by the caller mode), its field becomes 0 and the following
// terms keep their values. Also used by the transient methods.
void Compute_TB207_heat_balance(model::TB207StateRecord& state,
                                const model::TB207InputRecord& input);

// The "no usable result" box (stop icon), titled with the failing procedure.
void Show_TB207_no_result_message(std::string_view title);

}  // namespace kelo
