/*
 * Builds the text shared by every printed sheet from the model's titles, print language and input.
 * The footer labels are German or English, and an unknown print language leaves them empty.
 */
#include "print/core/sheet_texts.h"

#include "model/input_data.h"
#include "model/model.h"

namespace kelo::print {

std::string program_line() {
  const auto& t = model::titles().Title_strings_current;
  // Joins entries 0 and 3 of the current title strings with one space.
  return t[0] + " " + t[3];
}

FooterTexts footer_texts(bool landscape, const DateTime& now, char date_separator) {
  const int16_t language = model::language().Print_language;
  FooterTexts f;
  f.date_label =
      by_language(language, "Druck-Datum:", landscape ? "printout date:" : "print date:");
  f.date =
      format_date_time(now, "dd/mm/yyyy", date_separator) + " / " + format_date_time(now, "hh:mm");
  f.operator_label = by_language(language, "Bearbeiter(-in):", "operator:");
  f.operator_name = trim(model::input().Editor_text);
  return f;
}

}  // namespace kelo::print
