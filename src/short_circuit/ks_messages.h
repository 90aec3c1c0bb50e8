#pragma once
// How the short-circuit case commands and dialogs report a run-time error
// they trapped: a head line naming the procedure, then by the error number
// the texts for an invalid call (5), an overflow (6) and a division by zero
// (11), nothing for a cancelled file dialog (32755), and for any other
// number "Fehler <n> bei Zeile 0 aufgetreten." under the critical icon.
// Failures of the database layer that the central error handler explains
// (a locked or foreign file, a name not allowed, a text too long, no
// permission, a missing table) go to it, so the user learns what happened.
// The texts are German, as the short-circuit part is.

#include <string>
#include <string_view>

#include "common/runtime_error.h"

namespace kelo::short_circuit {

// The small differences between the handlers' texts.
struct TrapTexts {
  bool blank_before_call = true;     // " Funktionsaufruf unzulässig " (else without the blank)
  bool current_calculation = false;  // "Stromstärkeberechnung" in place of "Berechnung"
  bool ue_spelling = false;          // "Bitte ueberprüfen Sie ..." in the division text
};

// Where the error was trapped.
struct TrapSite {
  std::string_view head;       // " Fehler in Funktion KS_Form4_load"; empty for none
  std::string_view module;     // for the central error handler
  std::string_view procedure;  // for the central error handler
  TrapTexts texts{};
};

// Reports error by the scheme above. Lines in after (each ended by a line
// break) follow the scheme's texts, e.g. that nothing was stored. Ends the
// program (EndProgram) where the central handler says so.
void report_trapped(const TrapSite& site, const RuntimeError& error, std::string_view after = {});

// The generic line for any other error number, without line break.
std::string error_line(int number);

// True for the failures of the database layer that the central error
// handler explains in its own words.
bool explained_by_central_handler(int number);

}  // namespace kelo::short_circuit
