#include "rating/steady/tb601/messages.h"

#include <initializer_list>
#include <string>

#include "common/convert.h"
#include "common/host.h"
#include "rating/steady/method_error.h"
#include "rating/steady/tb601/tb601.h"

namespace kelo {
namespace tb601 {
namespace {

constexpr std::string_view kJouleTitle = "Function ST_F01_CigreTB601_PJ_steady";
constexpr std::string_view kConvectionName = "ST_F03_CigreTB601_PC_steady";

constexpr std::string_view kSingleLayerText =
    "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1";
constexpr std::string_view kFrequencyText =
    "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range";
constexpr std::string_view kResistanceModelText =
    "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_resistance_model_undefined";

// Lines joined by CR LF; the last one too when break_after_last.
std::string lines_text(std::initializer_list<std::string_view> lines, bool break_after_last) {
  std::string text;
  std::size_t i = 0;
  for (std::string_view line : lines) {
    text += line;
    if (break_after_last || ++i < lines.size()) text += "\r\n";
  }
  return text;
}

void set_error_text(std::string_view text) {
  cells().TB601_error_text = std::string(text);
}

// Unwinds to the interface thread, which saves the workbook and ends there.
[[noreturn]] void close_workbook_and_end() {
  throw EndProgram();
}

int16_t caller_mode() {
  return model::session().Calc_caller_mode;
}
int16_t ui_language() {
  return model::language().UI_language;
}

// A method error with its own message: mode 1 shows it and records the text,
// mode 2 records it only, any other mode closes the workbook and ends.
void method_error(std::string_view german_text, std::string_view english_text,
                  std::string_view title, std::string_view error_text) {
  steady::method_error(
      cells().TB601_error_text,
      [&] {
        auto& msg = model::messages().Msg_text;
        msg = ui_language() == 1   ? std::string(german_text)
              : ui_language() == 2 ? std::string(english_text)
                                   : std::string();
        host().message_box(msg, mb::kCritical | mb::kOk, title);
      },
      error_text, error_text);
}

// How a routine reports a trapped run-time error: plain (the error number in
// a box) or classified (division by zero, invalid argument and overflow as
// the no-result message).
enum class Trap { kPlain, kClassified };

struct TrapSite {
  std::string_view name;   // goes into the error text
  std::string_view title;  // of the plain box
  Trap pattern;
  std::string_view row_word = " at row ";
};

constexpr TrapSite trap_site(Site site) {
  switch (site) {
    case Site::kJoule:
      return {"ErrHandler_ST_F01_CigreTB601_PJ_steady", "ErrHandler_ST_F01_CigreTB601_PJ_steady",
              Trap::kClassified};
    case Site::kResistance:
      return {"ST_F01_CigreTB601_Resistance", "ST_F01_CigreTB601_Resistance", Trap::kPlain};
    case Site::kSkin:
      return {"ST_F06_CigreTB601_skin_effect_factor_601",
              "ST_F06_CigreTB601_skin_effect_factor_601", Trap::kClassified};
    case Site::kMagnetic:
      return {"ST_F08_CigreTB601_magnetic_heating_factor_einfach",
              "ST_F08_CigreTB601_magnetic_heating_factor_einfach", Trap::kClassified};
    case Site::kSolar:
      return {"ST_F02_CigreTB601_PS_steady", "ST_F02_CigreTB601_PS_steady", Trap::kPlain};
    case Site::kRadial:
      return {"ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution",
              "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution", Trap::kClassified};
    case Site::kConvection:
      return {kConvectionName, " ST_F03_CigreTB601_PC_steady", Trap::kPlain, " in row "};
    case Site::kRadiation:
      return {"ST_F04_CigreTB601_PR_steady", " ST_F04_CigreTB601_PR_steady", Trap::kPlain};
  }
  return {};
}

void trapped(int number, const TrapSite& site) {
  steady::method_error(
      cells().TB601_error_text,
      [&] {
        const bool classified = number == err::kDivisionByZero || number == err::kInvalidCall ||
                                number == err::kOverflow;
        if (site.pattern == Trap::kClassified && classified) {
          Show_TB601_no_result_message(site.name);
        } else {
          // No line numbers are kept in this code, so the row is always 0.
          auto& msg = model::messages().Msg_text;
          msg = "Error " + std::to_string(number) + std::string(site.row_word) + "0 occured.";
          host().message_box(msg, mb::kCritical | mb::kOk, site.title);
        }
      },
      site.name, site.name);
}

void single_layer_failure() {
  method_error(
      lines_text({"Die Berechnung nach Cigre TB 601 kann mit vorliegendem Programm nicht für hohe "
                  "Stromstärke ",
                  "und Seilen mit Stahlkern und nur einer Lage Leiterdraht durchgeführt werden, ",
                  "die gemachten Vereinfachung gelten nicht für diese Seilkonfiguration",
                  "Diese werden in der Praxis zudem nicht für hohe Ströme verwendet !",
                  "Die Berechnung wird an dieser Stelle abgebrochen !"},
                 false),
      lines_text({"The calculation by Cigre TB601 cannot succeed within this application for high "
                  "current densities",
                  "and steel-reinforced conductors with only one conductor layer!",
                  "These kind of conductors are not used in reality for overhead lines with high "
                  "currents",
                  "For this reason the calculation is interrupted !"},
                 false),
      kJouleTitle, kSingleLayerText);
}

// Frequencies outside both bands used to give no Joule heat at all and a
// plausible-looking rating; they stop the calculation instead.
void frequency_failure(double frequency) {
  const std::string f = number_text(frequency);
  const std::string de1 =
      "Die Berechnung nach Cigre TB 601 ist für die Netzfrequenz " + f + " Hz nicht definiert.";
  const std::string en1 =
      "The calculation by Cigre TB601 is not defined for the network frequency " + f + " Hz.";
  method_error(lines_text({de1,
                           "Zulässig sind 0 bis 0,5 Hz (Gleichstrom) und über 0,5 bis 61 Hz "
                           "(Wechselstrom).",
                           "Bitte überprüfen Sie ihre Eingabedaten !",
                           "Die Berechnung wird an dieser Stelle abgebrochen !"},
                          false),
               lines_text({en1,
                           "Admissible are 0 to 0.5 Hz (direct current) and above 0.5 up to 61 Hz "
                           "(alternating current).",
                           "Please check your input data !",
                           "For this reason the calculation is interrupted !"},
                          false),
               kJouleTitle, kFrequencyText);
}

// Alternating current with no resistance model chosen used to give no Joule
// heat at all; it stops the calculation instead.
void resistance_model_failure() {
  method_error(
      lines_text(
          {"Für die Berechnung nach Cigre TB 601 ist kein Widerstandsmodell gewählt.",
           "Bitte wählen Sie DC-Widerstand und Temperaturkoeffizient",
           "oder Wertepaare AC-Widerstände / Temperaturen", "und starten die Berechnung neu !",
           "Die Berechnung wird an dieser Stelle abgebrochen !"},
          false),
      lines_text({"No resistance model is chosen for the calculation by Cigre TB601.",
                  "Please choose DC resistance and temperature coefficients",
                  "or pairs of AC resistances / temperatures", "and start the calculation again !",
                  "For this reason the calculation is interrupted !"},
                 false),
      kJouleTitle, kResistanceModelText);
}

// A correlation's range is left: mode 1 asks whether to end the program,
// mode 2 records the error, any other mode ends.
void range_check(std::initializer_list<std::string_view> german,
                 std::initializer_list<std::string_view> english) {
  const int16_t mode = caller_mode();
  if (mode == 1) {
    set_error_text("ST_F03_CigreTB601_PC_steady ");
    auto& messages = model::messages();
    messages.Msg_text = ui_language() == 1   ? lines_text(german, true)
                        : ui_language() == 2 ? lines_text(english, true)
                                             : std::string();
    const int answer = host().message_box(messages.Msg_text, mb::kExclamation | mb::kYesNo,
                                          "Funktion: ST_F03_CigreTB601_PC_steady");
    messages.Msg_answer = static_cast<int16_t>(answer);
    // Ending from here must not lose what a batch wrote into the workbook.
    if (answer == mb::kAnswerYes) close_workbook_and_end();
    return;
  }
  if (mode == 2) {
    set_error_text(kConvectionName);
    return;
  }
  close_workbook_and_end();
}

constexpr std::string_view kOutOfRangeDe =
    "Dieser Wert befindet sich außerhalb des in Cigre TB 601 definierten Bereiches.";
constexpr std::string_view kCheckDe = "Bitte überprüfen Sie ihre Eingabedaten auf Realitätsnähe";
constexpr std::string_view kRestartDe = "und starten die Berechnung mit korrigierten Werten neu !";
constexpr std::string_view kQuitDe = "Wollen Sie das Programm abbrechen bzw. beenden? ";
constexpr std::string_view kOutOfRangeEn =
    "This value is beyond the defined range of Cigre TB 601.";
constexpr std::string_view kCheckEn = "Please check your input data ";
constexpr std::string_view kRestartEn = "and start a new caculation with adjusted values !";
constexpr std::string_view kQuitEn = "Do you want to close the application ?";

void range_r1() {
  range_check(
      {"Reynoldszahl ist größer als 200000.", kOutOfRangeDe, kCheckDe, kRestartDe, " ", kQuitDe},
      {"Reynolds Number is bigger than 200000.", kOutOfRangeEn, kCheckEn, kRestartEn, kQuitEn});
}

void range_r2() {
  range_check(
      {"Reynoldszahl ist größer als 50000.", kOutOfRangeDe, kCheckDe, kRestartDe, " ", kQuitDe},
      {"Reynolds number is bigger than 50000 .", kOutOfRangeEn, kCheckEn, kRestartEn, kQuitEn});
}

void range_r3() {
  range_check(
      {"Reynoldszahl ist größer als 50000.",
       "Dieser Wert befindet sich außerhalb des in Cigre TB 601 definierten Bereiches für "
       "laminare Strömungen.",
       "Bitte verringern sie den  zugrundeliegende Wert der Windgeschwindigkeit.", kRestartDe,
       "oder führen sie alternativ die Berechnung mit Webs oder Cigre TB 207 durch !", " ",
       kQuitDe},
      {"Reynolds number is bigger than 50000 .", kOutOfRangeEn,
       "for perpenticular flow / high windspeeds.", "Please reduce windspeed in your input data ",
       kRestartEn, "or use Webs or Cigre TB 207 for this calcukation !", kQuitEn});
}

void range_r4() {
  range_check({"Produkt aus Prandtl- u. Grashofzahl ist größer als 10^12 .", kOutOfRangeDe,
               kCheckDe, kRestartDe, " ", kQuitDe},
              {"The product from Prandtl & Grashof numbers is bigger than 10^12 .", kOutOfRangeEn,
               kCheckEn, kRestartEn, kQuitEn});
}

}  // namespace

std::string_view TermFailure::error_text() const {
  switch (check) {
    case Check::kTrapped:
      return trap_site(site).name;
    case Check::kSingleLayer:
      return kSingleLayerText;
    case Check::kFrequency:
      return kFrequencyText;
    case Check::kResistanceModel:
      return kResistanceModelText;
    case Check::kReynoldsSmooth:
    case Check::kReynoldsRoundWires:
    case Check::kReynoldsRough:
    case Check::kPrandtlGrashof:
      return kConvectionName;
  }
  return {};
}

void report(const TermFailure& failure) {
  switch (failure.check) {
    case Check::kTrapped:
      trapped(failure.error_number, trap_site(failure.site));
      return;
    case Check::kSingleLayer:
      single_layer_failure();
      return;
    case Check::kFrequency:
      frequency_failure(failure.frequency_hz);
      return;
    case Check::kResistanceModel:
      resistance_model_failure();
      return;
    case Check::kReynoldsSmooth:
      range_r1();
      return;
    case Check::kReynoldsRoundWires:
      range_r2();
      return;
    case Check::kReynoldsRough:
      range_r3();
      return;
    case Check::kPrandtlGrashof:
      range_r4();
      return;
  }
}

void solver_failure(std::string_view number, std::string_view text_mode1,
                    std::string_view text_mode2) {
  steady::method_error(
      cells().TB601_error_text,
      [&] { Show_TB601_no_result_message(std::string(kEntryName) + " - " + std::string(number)); },
      text_mode1, text_mode2);
}

[[noreturn]] void undefined_direction() {
  auto& msg = model::messages().Msg_text;
  const int16_t lang = ui_language();
  msg.clear();
  if (lang == 1) {
    msg = lines_text(
        {"Berechnungsabbruch 01 -  Berechnungsart undefiniert.",
         "Bitte melden Sie diesen Fehler dem Entwickler der Software",
         "mit den Eingabedaten, die zu ihm geführt haben.", "",
         "Das Programm muß zur Erlangung eines", "definierten Zustandes leider beendet werden!"},
        true);
  } else if (lang == 2) {
    msg = lines_text({"Berechnungsabbruch 01 -  Berechnungsart undefiniert.",
                      "Please report this error to the developer of the software",
                      "together with the input data that led to it.", "",
                      "The application must be cancelled for", "having a defined state!"},
                     true);
  }
  host().message_box(msg, mb::kCritical | mb::kOk,
                     "Function: ST_00_CigreTB601_temp_strom_steady_state");
  set_error_text("ST_00_CigreTB601_temp_strom_steady_state: err01 ");
  close_workbook_and_end();
}

}  // namespace tb601

using namespace tb601;

void Show_TB601_no_result_message(std::string_view title) {
  auto& msg = model::messages().Msg_text;
  msg.clear();
  if (ui_language() == 1) {
    msg = lines_text(
        {"Die Berechnungsiteration nach Cigre TB601", "ergab kein brauchbares Ergebnis!",
         "Bitte überprüfen Sie ihre Eingabedaten auf Plausibilität !", "und Realitätsnähe !"},
        true);
  } else if (ui_language() == 2) {
    msg = lines_text({"The calculation by Cigre TB601", "did not lead to a usable result!",
                      "Please check your input values for plausibility !"},
                     true);
  }
  host().message_box(msg, mb::kCritical | mb::kOk, title);
}

}  // namespace kelo
