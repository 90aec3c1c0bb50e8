#pragma once
// Taking the conductor chosen in the conductor-database application over into
// the short-circuit form: its designations, standard, date and cross-sections,
// and the material constants of its outer layers. All or nothing: a record
// whose constants the form would refuse is refused as a whole.

#include <cstdint>
#include <optional>
#include <string>

#include "conductor/transfer_record.h"

namespace kelo::short_circuit {

struct TakenConductor {
  // Members of the form, as kept.
  std::string Label12_text;          // designation 1, 50 characters as read
  std::string Label13_text;          // designation 2 (nominal cross-section)
  std::string Bezeichnung54_text;    // standard
  int16_t Label15_value = 0;         // year
  int16_t Bezeichnung4_value = 0;    // month
  double Bezeichnung5_value = 0.0;   // total cross-section (mm²)
  double Bezeichnung14_value = 0.0;  // layer cross-section (mm²)
  double Text8_value = 0.0;          // heat capacity J/(kg K)
  double Text9_value = 0.0;          // conductivity m/(Ohm mm²)
  double Text10_value = 0.0;         // temperature coefficient 1/K
  double Text12_value = 0.0;         // density kg/m³
  // Text members: every significant digit, the locale's separator.
  std::string Text8_text, Text9_text, Text10_text, Text12_text;

  // What the labels and fields show.
  std::string Label12, Label13, Bezeichnung54, Label15, Bezeichnung4, Bezeichnung5, Bezeichnung14;
  std::string Text5, Text8, Text9, Text10, Text12;
};

struct TakeoverResult {
  std::optional<TakenConductor> conductor;
  std::string refusal;  // why nothing is taken over; empty when taken
};

// The conductor of a decoded transfer record, or a refusal in the interface
// language (1 German, any other English): a resistivity that is not above 0,
// or a material constant outside the range of its field.
TakeoverResult take_over_conductor(const conductor::Conductor_transfer_record& record,
                                   int16_t ui_language);

}  // namespace kelo::short_circuit
