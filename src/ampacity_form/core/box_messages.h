#pragma once
// Messages the form's input boxes answer a refused entry with, and the
// messages more than one group of boxes shares.

#include <cstdint>
#include <string_view>

#include "common/host.h"
#include "model/model.h"

namespace kelo::form {

struct Message {
  std::string_view de_text;
  std::string_view de_title;
  std::string_view en_text;
  std::string_view en_title;
};

// With a language other than German or English no box is shown; the entry
// is refused all the same.
inline void show(const Message& m) {
  const int16_t language = model::language().UI_language;
  if (language == 1) {
    host().message_box(m.de_text, mb::kOk + mb::kCritical, m.de_title);
  } else if (language == 2) {
    host().message_box(m.en_text, mb::kOk + mb::kCritical, m.en_title);
  }
}

inline constexpr Message kNotANumber{
    "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
    "Eingabe !",
    "Fehlerhafte Eingabe",
    "Input value can not be identified as a number. Please correct your input data !",
    "Incorrect input data"};

inline constexpr Message kWindSpeedRange{
    "Die Eingabe f\u00fcr die Windgeschwindigkeit liegt nicht innerhalb der "
    "Berechnungsbandbreite von 0 bis 80 m/s !\r\nGeben Sie bitte einen geringeren Wert ein",
    " Fehlerhafte Eingabe",
    "The input for the windspeed isn't within the range of 0 to 80 m/s !\r\n"
    "Please correct your input !",
    "Input incorrect !"};

}  // namespace kelo::form
