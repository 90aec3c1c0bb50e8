#pragma once
// The change-of-state page of the input form.

#include "rating/transient/transient.h"

namespace kelo {

class Form1;

// Shows what a transient run handed back: each computed value in its box,
// each elapsed time in its label (shown again where a clear button hid it).
// The stale-results notice goes only after a run in which every state
// converged; after a failed state, or when nothing ran, the rows on show do
// not all belong to the inputs.
void show_transient_outcome(Form1& f, const transient::TransientOutcome& outcome);

}  // namespace kelo
