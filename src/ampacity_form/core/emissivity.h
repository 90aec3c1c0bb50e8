#pragma once
// The emissivity estimate from a conductor's age, behind the emissivity
// dialog of the input form.

#include <string>
#include <string_view>

#include "model/emissivity.h"

namespace kelo::form {

// The dialog's own cells (in the model: they outlive the dialog).
using model::emissivity_cells;
using model::EmissivityCells;

// 0.3 for a new conductor, rising towards 0.9 for very old ones.
double emissivity_from_age(double age_years);

// Reads the age box. A text that is no number, or a negative age, is refused
// with a message in the interface language; returns true when the focus goes
// back to the box.
bool on_conductor_age_changed(std::string_view text);

struct AgeEstimate {
  bool refused = false;     // nothing computed; the focus goes to the age box
  bool write_zero = false;  // the age box was empty: it shows "0" now
  std::string result_text;  // the estimate formatted "#0.0####"
};

// The compute button: estimates from the age read last (0 when the box was
// empty) and keeps the estimate for the take-over.
AgeEstimate compute_emissivity_from_age();

// The take-over button: sets Emissivity of the input data set to the last
// estimate and returns the text for the input form's emissivity box
// ("0.0####"), whose own change handling then reads it.
std::string take_over_emissivity();

}  // namespace kelo::form
