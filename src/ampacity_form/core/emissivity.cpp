#include "ampacity_form/core/emissivity.h"

#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

void refuse(std::string_view de_text, std::string_view en_text) {
  const int16_t language = model::language().UI_language;
  if (language == 1) {
    host().message_box(de_text, mb::kOk + mb::kCritical, "Fehlerhafte Eingabe");
  } else if (language == 2) {
    host().message_box(en_text, mb::kOk + mb::kCritical, "Incorrect input data");
  }
}

void refuse_negative_age() {
  // The formula has no meaning before installation (and divides by zero at -1).
  refuse("Das Seilalter kann nicht negativ sein. Korrigieren Sie bitte die Eingabe !",
         "The conductor age can not be negative. Please correct your input data !");
}

}  // namespace

double emissivity_from_age(double age_years) {
  return (age_years * 0.6) / (age_years + 1.0) + 0.3;
}

bool on_conductor_age_changed(std::string_view text) {
  EmissivityCells& c = emissivity_cells();
  c.Conductor_age_text = std::string(text);
  if (text.empty()) return false;
  if (is_numeric(text)) {
    const double age = to_double(text);
    if (age >= 0.0) {
      c.Conductor_age = age;
      return false;
    }
    refuse_negative_age();
  } else {
    refuse(
        "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
        "Eingabe !",
        "Input value can not be identified as a number. Please correct your input data !");
  }
  c.Conductor_age_text.clear();
  return true;
}

AgeEstimate compute_emissivity_from_age() {
  EmissivityCells& c = emissivity_cells();
  AgeEstimate out;
  if (c.Conductor_age_text.empty()) {
    c.Conductor_age = 0.0;
    c.Conductor_age_text = "0";
    out.write_zero = true;
  }
  if (c.Conductor_age < 0.0) {
    refuse_negative_age();
    out.refused = true;
    return out;
  }
  c.Emissivity_from_age = emissivity_from_age(c.Conductor_age);
  out.result_text = format_number(c.Emissivity_from_age, "#0.0####");
  return out;
}

std::string take_over_emissivity() {
  model::InputData& d = model::input();
  d.Emissivity = emissivity_cells().Emissivity_from_age;
  return format_number(d.Emissivity, "0.0####");
}

}  // namespace kelo::form
