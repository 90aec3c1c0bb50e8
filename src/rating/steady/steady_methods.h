#pragma once
// One entry per steady-state method: runs it on the calculation context of
// the calling thread and returns its outcome. The direction comes from the
// direction flags of the input data set, as for the cell-based routines;
// TB 207 stands for the tubular busbar when Method_Puffer is ticked instead.
//
// The method records (TB207_state, TB601_state, Webs_current ...) are left
// as the methods leave them. Message boxes and questions go through the
// host; an end of the program is thrown as EndProgram; a run-time error the
// method does not trap (a current text that is no number) reaches the caller.

#include "rating/steady/outcome.h"

namespace kelo::steady {

MethodOutcome run_tb601();
MethodOutcome run_tb207();
MethodOutcome run_webs();
MethodOutcome run_kirn();
MethodOutcome run_method(Method method);

// The direction the flags give, or nothing when they give none.
bool direction_of_flags(Direction& direction);

}  // namespace kelo::steady
