#include "short_circuit/ks_messages.h"

#include <initializer_list>

#include "model/error_handler.h"
#include "common/host.h"
#include "model/model.h"

namespace kelo::short_circuit {

namespace {

void append(std::string& m, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    m += line;
    m += "\r\n";
  }
}

}  // namespace

std::string error_line(int number) {
  return "Fehler " + std::to_string(number) + " bei Zeile 0 aufgetreten.";
}

bool explained_by_central_handler(int number) {
  switch (number) {
    case err::kTableLocked:
    case err::kCannotOpenFile:
    case err::kTableNotFound:
    case err::kInvalidName:
    case err::kFieldTooSmall:
    case err::kNotADatabase:
    case err::kDatabaseLocked:
      return true;
    default:
      return false;
  }
}

void report_trapped(const TrapSite& site, const RuntimeError& error, std::string_view after) {
  const int number = error.number();
  if (number == 32755) return;  // a file dialog cancelled: nothing to say
  if (explained_by_central_handler(number)) {
    trap_to_central_handler(error, site.module, site.procedure);
    return;
  }
  std::string& m = model::messages().Msg_text;
  m.clear();
  if (!site.head.empty()) {
    m += site.head;
    m += "\r\n";
  }
  const TrapTexts& t = site.texts;
  const std::string_view calculation =
      t.current_calculation ? "den die Stromstärkeberechnung durchgeführt werden kann."
                            : "den die Berechnung durchgeführt werden kann.";
  int style = mb::kOk;
  std::string_view title = kAppTitle;
  switch (number) {
    case err::kInvalidCall:
      append(m,
             {t.blank_before_call ? " Funktionsaufruf unzulässig " : "Funktionsaufruf unzulässig ",
              "Ein oder einige von Ihnen eingegebenen Zahlenwerte",
              "liegen wahrscheinlich ausserhalb des Zahlenbereiches für ", calculation,
              "Es hat sich deshalb programmintern ein unzulässiger Aufruf einer",
              "einer mathematischen Funktion ergeben",
              "Bitte überprüfen u. korrigieren Sie ihre Eingabedaten !"});
      break;
    case err::kOverflow:
      append(m, {" Zu hohe Werte Überlauf "});
      break;
    case err::kDivisionByZero:
      append(m, {"Ein oder einige von Ihnen eingegebenen Zahlenwerte",
                 "liegen wahrscheinlich ausserhalb des Zahlenbereiches für ",
                 "den die Berechnung durchgeführt werden kann.",
                 "Es hat sich deshalb programmintern eine Division durch 0",
                 "einer mathematischen Funktion ergeben",
                 t.ue_spelling
                     ? "Bitte ueberprüfen Sie ihre Eingabe auf Plausibilität bzw. Realitätsnähe"
                     : "Bitte überprüfen Sie ihre Eingabe auf Plausibilität bzw. Realitätsnähe",
                 " u. korrigieren Sie ihre Eingabedaten !"});
      break;
    default:
      m += error_line(number);
      if (!after.empty()) m += "\r\n";
      style = mb::kCritical;
      title = " Fehlerhafte Eingabe";
      break;
  }
  m += after;
  host().message_box(m, style, title);
}

}  // namespace kelo::short_circuit
