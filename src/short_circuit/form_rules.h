#pragma once
// The rules of the short-circuit form without widgets: the members that keep
// its accepted inputs, the value check of each numeric field, the material
// list, the checks of the calculation page and the copy of the members into
// the proof's input cells. The form binds its controls to them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/short_circuit.h"
#include "short_circuit/proof.h"

namespace kelo::short_circuit {

// The form-level members: per numeric field its accepted text and value, per
// free-text field its text, per list its chosen index, and the data of the
// conductor taken over from the conductor database. They, not the controls,
// carry the inputs into the calculation and into a saved case.
struct KsFormMembers {
  std::string Text1_text, Text2_text, Text3_text, Text5_text, Text6_text, Text7_text, Text8_text,
      Text9_text, Text10_text, Text11_text, Text12_text, Text14_text, Text15_text, Text16_text,
      Text24_text, Text25_text, Text26_text, Text27_text;
  double Text1_value = 0.0, Text2_value = 0.0, Text3_value = 0.0, Text5_value = 0.0,
         Text6_value = 0.0, Text7_value = 0.0, Text8_value = 0.0, Text9_value = 0.0,
         Text10_value = 0.0, Text11_value = 0.0, Text12_value = 0.0, Text14_value = 0.0,
         Text15_value = 0.0, Text16_value = 0.0, Text24_value = 0.0, Text25_value = 0.0,
         Text26_value = 0.0, Text27_value = 0.0;

  std::string Text4_text, Text20_text, Text21_text, Text22_text;

  int16_t Combo1_index = 0;  // current-limiting devices: 1 "nein", 2 "ja "
  int16_t Combo2_index = 0;  // 1 near to, 2 far from the generator
  int16_t Combo3_index = 0;  // number of current flows
  int16_t Combo4_index = 0;  // material list, 0 user-defined values
  int16_t Combo5_index = 0;  // 1 bare conductor, 2 electrical equipment

  // 2 while a key typed into a material-constant field is handled, else 0.
  int16_t Material_key_flag = 0;

  // The taken-over conductor.
  std::string Label12_text;          // material name
  std::string Label13_text;          // nominal cross-section
  std::string Bezeichnung54_text;    // standard
  int16_t Label15_value = 0;         // valid since: year
  int16_t Bezeichnung4_value = 0;    // valid since: month
  double Bezeichnung5_value = 0.0;   // total cross-section (mm²)
  double Bezeichnung14_value = 0.0;  // covering cross-section (mm²)

  bool operator==(const KsFormMembers&) const = default;
};

// One numeric field of the form.
struct NumericField {
  std::string_view name;  // object name, "Text3"
  std::string KsFormMembers::*text;
  double KsFormMembers::*value;
  int page;       // page of SSTab1 that holds it
  bool material;  // one of the four material constants
};

std::span<const NumericField> numeric_fields();
const NumericField* find_numeric_field(std::string_view name);

// The four free-text fields and their typing limits.
struct FreeTextField {
  std::string_view name;
  std::string KsFormMembers::*text;
  int max_length;
  bool date_keys;  // only digits, Backspace and "."
};
std::span<const FreeTextField> free_text_fields();
const FreeTextField* find_free_text_field(std::string_view name);

// The value check of a numeric field's text.
enum class FieldVerdict {
  kEmpty,       // no text: text member empty, value 0
  kNotNumber,   // message by the interface language; members cleared, text stays
  kOutOfRange,  // range message; members cleared, field emptied
  kAccepted,    // value taken in single precision
};
struct FieldCheck {
  FieldVerdict verdict = FieldVerdict::kEmpty;
  double value = 0.0;
  std::string message;  // the range message (German) for kOutOfRange
};
FieldCheck check_numeric_field(std::string_view field, std::string_view text);

// The message for a text that is no number: German or English by the
// interface language; empty text for any other language (nothing is shown).
struct Message {
  std::string text;
  std::string title;
};
Message not_a_number_message(int16_t ui_language);
inline constexpr const char* kRangeTitle = " Fehlerhafte Eingabe";

// The range message of a numeric field for a value outside its range, or
// nothing when the field accepts the value (bounds inclusive).
std::optional<std::string> field_range_message(std::string_view field, double value);

// True for a text typed into a material-constant field that lies below the
// field's range and that more digits can still bring into it ("2" on the way
// to "2700" kg/m³): it is incomplete rather than wrong.
bool typed_on_the_way_into_range(std::string_view field, std::string_view text);

// The material list: index 0 keeps the fields, 1 to 7 write their constants.
struct Material {
  std::string_view entry;  // list text, with its leading blank
  double heat_capacity;    // J/(kg K), Text8
  double alpha20;          // 1/K, Text10
  double conductivity;     // m/(Ohm mm²), Text9
  double density;          // kg/m³, Text12
};
std::span<const Material> materials();

// The boxes a material's constants go into, in the order of Material.
inline constexpr std::string_view kMaterialBoxes[] = {"Text8", "Text10", "Text9", "Text12"};

// Material index (1 to 7) of the list chosen: its constants become the
// values of those boxes, exactly, and their texts in the user's notation.
void take_material(KsFormMembers& m, int16_t index);

// What the calculation page reports when a check fails.
struct CalcCheckFailure {
  std::string text;
  std::string title;
  int page = 0;            // page to show
  std::string_view focus;  // control to focus
  bool minimum = false;    // a minimum check (page switched after the message)
};

// The completeness checks, then the minimum checks, in their order; the first
// failure or nothing. A numeric text counts as missing when it is empty or
// no number.
std::optional<CalcCheckFailure> check_calculation_inputs(const KsFormMembers& m);

// The proof's input cells from the members (the conductivity from
// m/(Ohm mm²) to S/m).
model::ShortCircuitInputs cells_from_members(const KsFormMembers& m);

// Where the form shows the input a refusal of the proof is about: the control
// and its page; an empty control for none.
struct ControlPlace {
  std::string_view control;
  int page = 0;
};
ControlPlace place_of(ProofInput input);

}  // namespace kelo::short_circuit
