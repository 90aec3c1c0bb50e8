#include "rating/steady/tb207/method_error.h"

#include <string>

#include "rating/steady/tb207/tb207.h"

namespace kelo {

namespace tb207 {

void end_program_closing_workbook() {
  throw EndProgram();
}

void show_error_at_row(int number, std::string_view row_word, std::string_view title) {
  auto& text = model::messages().Msg_text;
  text = "Error " + std::to_string(number) + " " + std::string(row_word) + " row 0 occured.";
  host().message_box(text, mb::kOk + mb::kCritical, title);
}

}  // namespace tb207

void Show_TB207_no_result_message(std::string_view title) {
  auto& text = model::messages().Msg_text;
  switch (model::language().UI_language) {
    case 1:
      text =
          "Die Berechnungsiteration nach Cigre TB207\r\n"
          "ergab kein brauchbares Ergebnis!\r\n"
          "Bitte überprüfen Sie ihre Eingabedaten auf Plausibilität !\r\n"
          "und Realitätsnähe !\r\n";
      break;
    case 2:
      text =
          "The calculation by Cigre TB207\r\n"
          "did not lead to a usable result!\r\n"
          "Please check your input values for plausibility !\r\n";
      break;
    default:
      break;
  }
  host().message_box(text, mb::kOk + mb::kCritical, title);
}

}  // namespace kelo
