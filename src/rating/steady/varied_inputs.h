#pragma once
// The guard of every run that recalculates single points on the shared
// inputs (result tables, diagrams, printed sheets, transient searches): it
// saves what such a run varies and puts it back on every exit, exceptions
// included. What a run produces for later (the wind-speed list and table
// kinds of the result table, the diagram axes, the transient step records,
// the answer to the low-wind question) is not touched.
//
// Saved and restored:
// - the inputs the runs vary: Conductor_temperature, Ambient_temperature,
//   Ground_temperature, Wind_speed and Current_per_subconductor_text (a
//   number comes back in general number form: "0800" as "800");
// - the direction flags;
// - the method records: TB 601 and TB 207 input, state and error text, the
//   TB 601 factors and radial temperatures, the Webs and Kirn currents,
//   results, failure marks, iteration count and wind display cells;
// - Table_run_active.

#include <cstdint>
#include <string>

#include "model/context.h"

namespace kelo {

class VariedInputsGuard {
 public:
  // How the current text comes back: as the number's general form, or as
  // it was typed (a printout changes nothing the user sees).
  enum class CurrentText { kNumberForm, kVerbatim };
  explicit VariedInputsGuard(CurrentText current = CurrentText::kNumberForm);
  ~VariedInputsGuard();
  VariedInputsGuard(const VariedInputsGuard&) = delete;
  VariedInputsGuard& operator=(const VariedInputsGuard&) = delete;

 private:
  model::CalcContext& ctx_;
  double Conductor_temperature_saved_;
  double Ambient_temperature_saved_;
  double Ground_temperature_saved_;
  double Wind_speed_saved_;
  CurrentText current_form_;
  bool current_is_number_;
  double Current_saved_ = 0.0;
  std::string current_text_;
  int16_t mode_current_from_temperature_;
  int16_t mode_temperature_from_current_;
  int16_t current_is_bundle_total_;
  model::TB207Cells tb207_;
  model::TB601Cells tb601_;
  model::WebsKirnCells webs_kirn_;
  int16_t table_run_active_;
};

}  // namespace kelo
