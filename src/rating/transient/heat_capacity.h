#pragma once
// Heat capacity per metre of a conductor, m·c in J/(m K): the mass per metre
// of each material times its specific heat at the temperature, summed.

#include <optional>
#include <string>
#include <string_view>

#include "model/transient.h"

namespace kelo::transient {

enum class Variant { kTB207, kTB601 };  // kTB207 also runs the tubular busbar

enum class HeatCapacityFormula {
  kByKind,  // kinds 1, 2 and 4; any other kind is refused
  kTube,    // the tube formula whatever the kind
  kNone,    // no method of the variant selected: 0, without a message
};

// The formula the variant applies with the method flags of the case: TB 207
// by kind when Method_TB207 is 1, else the tube when Method_Puffer is 1;
// TB 601 always by kind.
HeatCapacityFormula heat_capacity_formula(Variant variant);

// m·c at input.temperature; with_tc false keeps the specific heats at their
// 20 °C values. Empty when the formula refuses the conductor kind.
std::optional<double> heat_capacity(const model::HeatCapacityInput& input,
                                    HeatCapacityFormula formula, bool with_tc);

// The refusal message of a conductor kind without heat-capacity formula, in
// the interface language (empty for another language).
std::string heat_capacity_refusal_text();

// The title of the variant's heat-capacity messages.
std::string_view heat_capacity_title(Variant variant);

// The refusal box (critical, the variant's title) and the method's error
// text it leaves.
void show_heat_capacity_refusal(Variant variant);

// Fills the variant's heat-capacity input record from the case's conductor
// data (the temperature stays).
void Fill_heat_capacity_input(model::HeatCapacityInput& input);

// The routines as the curve re-simulation and the Excel row call them, on
// the records of the context: a refused kind shows the refusal box and sets
// the method's error text; TB 601 then gives 0, TB 207 ends the program.
// The change-of-state entries check the kind before they run, so neither
// happens inside a run.
double TS_F02_CigreTB207_MC_Theta(model::HeatCapacityInput& input);
double TS_F02_CigreTB601_MC_Theta(model::HeatCapacityInput& input);

}  // namespace kelo::transient
