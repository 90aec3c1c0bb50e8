#include "checks/core/check_messages.h"

#include "model/model.h"

namespace kelo::checks {

std::string join_lines(std::initializer_list<std::string_view> lines, bool end_break) {
  std::string out;
  bool first = true;
  for (std::string_view line : lines) {
    if (!first) out += "\r\n";
    out += line;
    first = false;
  }
  if (end_break) out += "\r\n";
  return out;
}

void show(const CheckMessage& m) {
  switch (model::language().UI_language) {
    case 1:
      host().message_box(m.de, m.de_style, m.de_title);
      break;
    case 2:
      host().message_box(m.en, m.en_style, m.en_title);
      break;
    default:
      break;
  }
}

CheckMessage not_a_number_message() {
  return {
      "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
      "Eingabe !",
      "Fehlerhafte Eingabe",
      "Input value can not be identified as a number. Please correct your input data !",
      "Incorrect input data"};
}

}  // namespace kelo::checks
