#include "rating/steady/tb207/messages.h"

#include <string>

#include "common/host.h"
#include "model/model.h"
#include "rating/steady/tb207/method_error.h"
#include "rating/steady/tb207/solver.h"
#include "rating/steady/tb207/tb207.h"

namespace kelo {

namespace {

constexpr std::string_view kEntryName = "ST_00_CigreTB207_temp_strom_steady_state";

// "at row" or "in row", and the box title: the convection boxes (and the
// TB 207 radiation box) have always had a leading blank in their title.
struct RowBox {
  std::string_view row_word;
  std::string_view title;
};

RowBox row_box(tb207::TermSite site) {
  using tb207::TermSite;
  switch (site) {
    case TermSite::kConvection:
      return {"in", " ST_F03_CigreTB207_PC_steady"};
    case TermSite::kRadiation:
      return {"at", " ST_F04_CigreTB207_PR_steady"};
    case TermSite::kBusbarConvection:
      return {"in", " ST_F03_TBB_PC_steady"};
    default:
      return {"at", tb207::routine_name(site)};
  }
}

std::string range_message(tb207::TermFault fault, int16_t language) {
  const bool reynolds = fault == tb207::TermFault::kReynoldsRange;
  if (language == 1) {
    if (reynolds)
      return "Reynoldszahl ist größer als 50000.\r\n"
             "Dieser Wert befindet sich außerhalb des in Cigre TB 207 definierten Bereiches für "
             "laminare Strömungen.\r\n"
             "Bitte verringern sie den  zugrundeliegende Wert der Windgeschwindigkeit.\r\n"
             "und starten die Berechnung mit korrigierten Werten neu !\r\n"
             "oder führen sie alternativ die Berechnung mit Webs oder Cigre TB 601 durch !\r\n"
             " \r\n"
             "Wollen Sie das Programm abbrechen bzw. beenden? ";
    return "Produkt aus Prandtl- u. Grashofzahl ist größer als 10^6 .\r\n"
           "Dieser Wert befindet sich außerhalb des in Cigre TB 207 definierten Bereiches.\r\n"
           "Bitte überprüfen Sie ihre Eingabedaten auf Realitätsnähe\r\n"
           "und starten die Berechnung mit korrigierten Werten neu !\r\n"
           " \r\n"
           "Wollen Sie das Programm abbrechen bzw. beenden? ";
  }
  if (reynolds)
    return "Reynolds number is bigger than 50000 .\r\n"
           "This value is beyond the defined range of Cigre TB 207.\r\n"
           "for perpenticular flow / high windspeeds.\r\n"
           "Please reduce windspeed in your input data \r\n"
           "and start a new caculation with adjusted values !"
           "or use Webs or Cigre TB 601 for this calculation !"
           "Do you want to close the application ?";
  return "The product from Prandtl & Grashof numbers is bigger than 10^6 .\r\n"
         "This value is beyond the defined range of Cigre TB 207.\r\n"
         "Please check your input data \r\n"
         "and start a new caculation with adjusted values !"
         "Do you want to close the application ?";
}

// Mode 1 asks whether to end the program; No stops only this calculation.
void range_question(const tb207::TermFailure& failure) {
  const int16_t mode = model::session().Calc_caller_mode;
  if (mode == 1) {
    auto& messages = model::messages();
    const int16_t language = model::language().UI_language;
    if (language == 1 || language == 2) messages.Msg_text = range_message(failure.fault, language);
    model::tb207().TB207_error_text = std::string(failure.error_text()) + " ";
    const int answer = host().message_box(messages.Msg_text, mb::kYesNo + mb::kExclamation,
                                          "Funktion: ST_F03_CigreTB207_PC_steady");
    messages.Msg_answer = static_cast<int16_t>(answer);
    if (answer != mb::kAnswerNo) tb207::end_program_closing_workbook();
  } else if (mode == 2) {
    model::tb207().TB207_error_text = failure.error_text();
  } else {
    tb207::end_program_closing_workbook();
  }
}

// Shown in every mode, also in a batch.
void frequency_message(const tb207::TermFailure& failure) {
  auto& buffer = model::messages().Msg_line_break;
  std::string_view title;
  switch (model::language().UI_language) {
    case 1:
      buffer =
          "Berechnungen für Kreisringstromschienen können nur für Netzfrequenzen \r\n"
          "von 50 Hz bis 60 Hz oder Gleichstrom 0 Hz durchgeführt werden.\r\n"
          "Bitte koorigieren sie die Eingabe der Netzfrquenz.\r\n";
      title = "Falsche Eingabe";
      break;
    case 2:
      buffer =
          "Calculations for tubular busbars can only be carried out\r\n"
          "for frequencies from 50Hz - 60 Hz and 0 Hz (DC): \r\n"
          "Please correcht your input for frequency \r\n";
      title = "Input incorrecht !";
      break;
    default:
      break;
  }
  host().message_box(buffer, mb::kOk + mb::kCritical, title);
  const int16_t mode = model::session().Calc_caller_mode;
  if (mode == 1 || mode == 2)
    model::tb207().TB207_error_text = failure.error_text();
  else
    tb207::end_program_closing_workbook();
}

}  // namespace

namespace tb207 {

void report(const TermFailure& failure) {
  switch (failure.fault) {
    case TermFault::kReynoldsRange:
    case TermFault::kGrashofPrandtlRange:
      range_question(failure);
      return;
    case TermFault::kBusbarFrequency:
      frequency_message(failure);
      return;
    case TermFault::kNoResult:
      method_error([&] { Show_TB207_no_result_message(failure.error_text()); },
                   failure.error_text());
      return;
    case TermFault::kRunTimeError: {
      const RowBox box = row_box(failure.site);
      method_error([&] { show_error_at_row(failure.error_number, box.row_word, box.title); },
                   failure.error_text());
      return;
    }
  }
}

void show_error_at_row(int number, std::string_view row_word, std::string_view title) {
  auto& text = model::messages().Msg_text;
  text = "Error " + std::to_string(number) + " " + std::string(row_word) + " row 0 occured.";
  host().message_box(text, mb::kOk + mb::kCritical, title);
}

void report_solver_failure(Direction direction, SolverFailure failure) {
  const std::string name(kEntryName);
  std::string shown = name;
  std::string recorded = name;
  if (direction == Direction::kCurrent) {
    if (failure == SolverFailure::kNoBracketPositive) shown = recorded = name + ": err02 ";
    // A batch has always recorded this one with a trailing blank.
    if (failure == SolverFailure::kNoConvergence) recorded = name + " ";
  }
  method_error([] { Show_TB207_no_result_message(kEntryName); }, shown, recorded);
}

void report_undefined_direction() {
  auto& text = model::messages().Msg_text;
  switch (model::language().UI_language) {
    case 1:
      text =
          "Berechnungsabbruch 01 -  Berechnungsart undefiniert.\r\n"
          "Bitte melden Sie diesen Fehler dem Entwickler der Software\r\n"
          "mit einer kurzen Beschreibung Ihrer Eingaben.\r\n"
          "\r\n"
          "Das Programm muß zur Erlangung eines\r\n"
          "definierten Zustandes leider beendet werden!\r\n";
      break;
    case 2:
      text =
          "Berechnungsabbruch 01 -  Berechnungsart undefiniert.\r\n"
          "Please report this error to the developer of the software\r\n"
          "with a short description of your input.\r\n"
          "\r\n"
          "The application must be cancelled for\r\n"
          "having a defined state!\r\n";
      break;
    default:
      break;
  }
  host().message_box(text, mb::kOk + mb::kCritical,
                     "Function: ST_00_CigreTB207_temp_strom_steady_state");
  model::tb207().TB207_error_text = std::string(kEntryName) + ": err01 ";
  end_program_closing_workbook();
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
