#pragma once
// The copies the steady diagram command takes of the inputs and results the
// diagram recalculates, and their restore when the window closes (or when a
// printed graph sheet is done with them).

namespace kelo::diagrams {

// Copies Kirn_result, Webs_result, Conductor_temperature, Wind_speed,
// Webs_current, Kirn_current and the current per sub-conductor into the
// saved copies.
void store_saved_copies();

// Puts them back; the current text comes back in general number form
// ("0800" as "800"), a text that held no number as it was.
void restore_saved_copies();

}  // namespace kelo::diagrams
