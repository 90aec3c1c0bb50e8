#pragma once
// Texts every printed sheet shares: the program line of the title box and
// the footer row.

#include <cstdint>
#include <string>

#include "common/convert.h"

namespace kelo::print {

// German (print language 1) or English (2); nothing for any other value.
inline std::string by_language(int16_t language, std::string_view german,
                               std::string_view english) {
  if (language == 1) return std::string(german);
  if (language == 2) return std::string(english);
  return {};
}

// Subtitle and version in the interface language.
std::string program_line();

struct FooterTexts {
  std::string date_label;
  std::string date;  // "dd/mm/yyyy / hh:mm"
  std::string operator_label;
  std::string operator_name;
};

// The footer of a landscape sheet (true) or a portrait report sheet, drawn
// at `now`; date_separator is the locale's.
FooterTexts footer_texts(bool landscape, const DateTime& now, char date_separator);

}  // namespace kelo::print
