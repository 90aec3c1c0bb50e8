#pragma once
// The cells of the emissivity dialog of the input form; they outlive the
// dialog for the whole program run and belong to the interface thread.

#include <string>

namespace model {

struct EmissivityCells {
  std::string Conductor_age_text;    // the age box as last read ("" after a refusal)
  double Conductor_age = 0.0;        // years
  double Emissivity_from_age = 0.0;  // the last estimate, 0 before the first
};

EmissivityCells& emissivity_cells();

}  // namespace model
