#include "model/error_handler.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/host.h"
#include "model/model.h"

namespace kelo {

namespace {

constexpr const char* kCrLf = "\r\n";

// What one language says about an error. The text keeps each line's own
// end as it has always been written (some end "\n\r"), and may name
// {sheet}, {description}, {product}, {number}, {line} and {number_text}.
struct Wording {
  std::string_view title = {};  // empty: the program's title
  std::string_view text = {};   // follows the header line "Error n in module.procedure"
  std::string_view first = {};  // a box of its own shown before the message, if any
};

struct Message {
  std::array<int, 3> numbers;  // the error numbers it explains (0: none)
  int icon;
  int16_t action;
  Wording german;
  Wording english;
  bool closes_workbook = false;
};

constexpr Message kMessages[] = {
    {.numbers = {5, 6, 11},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Funktionsaufruf unzulässig \r\n"
                        "Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches\r\n"
                        " für welchen die Berechnung durchgeführt werden kann.\r\n"
                        "Bitte überprüfen u. korrigieren Sie ihre Eingabedaten\r\n"
                        "oder starten Sie das Programm bitte neu !\r\n"},
     .english = {.text = "Error function call \r\n"
                         "Probably an input data is outside\r\n"
                         "the suitable range of numbers \r\n"
                         "for the computation\r\n"
                         "Please check and eventually modify the input data or\r\n"
                         "or shut down program ans start new\r\n"}},
    {.numbers = {9},
     .icon = mb::kCritical,
     .action = action::kLeave,
     .german = {.title = " Fehler aufgetreten",
                .text = "Die ausgewählte Excel-Arbeitsmappe\r\n"
                        "enthält kein Arbeitsblatt mit Namen:\r\n"
                        "\r\n"
                        "   {sheet}\r\n"
                        "\r\n"
                        "Bitte wählen Sie eine formatgültige Arbeitsmappe aus!\r\n"},
     .english = {.text = "The selected excel-file\r\n"
                         "is not containing a excel worksheet named:\r\n"
                         "\r\n"
                         "   {sheet}\r\n"
                         "\r\n"
                         "Please select a excel worksheet with valid format!\r\n"},
     .closes_workbook = true},
    {.numbers = {53},
     .icon = mb::kExclamation,
     .action = action::kLeave,
     .german = {.title = " Fehler bei Programmstart...",
                .text = "Für das aufzufrufende Programm wurde bisher kein Pfad festgelegt.\r\n"
                        "Sie müssen zunächst einen Pfad im Menü festlegen !\r\n"
                        " \r\n"
                        " oder :\r\n"
                        " \r\n"
                        "Unter dem festgelegten Pfad befindet sich \r\n"
                        "kein entsprechendes Programm mehr.\r\n"
                        "Legen Sie bitte den Pfad neu fest !\r\n"},
     .english = {.title = "Error extern program start...",
                 .text = "Under the defined path there is no\r\n"
                         "extern program to start !\r\n"
                         "Define the program path before extern program starts !\r\n"}},
    {.numbers = {55},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = " Datei bereits von anderer Anwendung geoeffnet.\r\n"
                        "Schliessen Sie diese Anwendung \r\n"
                        "und versuchen Sie erneut.\r\n"},
     .english = {.text = " File is already opened by another application. \r\n"
                         "Close this application \r\n"
                         "and try again.\r\n"}},
    {.numbers = {70},
     .icon = mb::kOk,
     .action = action::kEnd,
     .german = {.text = "Zugriff auf Datei wurde verweigert !\n\r"
                        "Die Datei wird möglicherweise bereits \n\r"
                        "von einem anderem Programm benutzt.\n\r"
                        "{product} wird beendet !\n\r"
                        "Schliessen Sie die Datei im aufrufenden Programm.\n\r"
                        "oder das aufrufende Programm.\n\r"
                        "Starten Sie anschließend {product} erneut.\n\r"},
     .english = {.text = "The access to this file is denied !\n\r"
                         "The file is probably already used from another aplication. \n\r"
                         "{product} will be closed !\n\r"
                         "Close the file at the other application\n\r"
                         "or, better, close the whole application.\n\r"
                         "After this, restart {product}\n\r"
                         "to continue your work !\n\r"}},
    {.numbers = {76},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text =
                    "Seil-Datei wurde nicht gefunden. \n\r"
                    "Kontrollieren Sie den Pfad im Programm-Menue und legen Sie ihn neu fest! "},
     .english = {.text = "The requested file was not found!\n\r"
                         "Control and correct path and file name and start a new request!"}},
    {.numbers = {339},
     .icon = mb::kCritical,
     .action = action::kEnd,
     .german = {.title = "Fehlende Komponente",
                .text = "Fehlende oder nicht registrierte Bibliothek:\r\n"
                        "{description}\n\r"
                        "Bitte Vorhandensein in den Bibliotheksordnern des Systems (/usr/lib)\n\r"
                        "sowie korrekte Installation checken."},
     .english = {.text = "Missing or unregistered component:\n\r"
                         "{description}\r\n"
                         " Please check correct installation within the system library folders "
                         "(/usr/lib)."}},
    // The printer's question comes first; the message is then the header.
    {.numbers = {482},
     .icon = mb::kCritical,
     .action = action::kLeave,
     .german = {.title = " Drucker-Fehler",
                .first = "Ist der Drucker angeschlossen bzw. eingeschaltet ?"},
     .english = {.title = "Printer error !", .first = "Can't find the printer !"}},
    // A database another connection holds leaves the command; the case in
    // work stays, and the user may try again once the other one is done.
    {.numbers = {3008},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Die ausgewählte Tabelle ist bereits exclusiv\n\r"
                        "durch einen anderen Benutzer bzw. ein anderes Programm geöffnet !\n\r"
                        "Bitte schliessen Sie das Programm, welches die Tabelle blockiert,\n\r"
                        "und versuchen Sie es erneut !"},
     .english = {.text = "The selcected table is already opened exclusively\n\r"
                         "from another application !\n\r"
                         "Please close the other application\n\r"
                         "and try once more !"}},
    {.numbers = {3010},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = " Eine Tabelle mit diesem Namen ist bereits in der Datenbank  \r\n"
                        " vorhanden. Bitte geben Sie einen anderen Tabellennamen ein\r\n"
                        " oder wählen Sie 'Speichern in ...bestehender Tabelle'  \r\n"},
     .english = {.text = " A table with this name already exists in this database ! \r\n"
                         " Please define a new table name\r\n"
                         " or select 'Save in ...existing table'  \r\n"}},
    {.numbers = {3078},
     .icon = mb::kExclamation,
     .action = action::kLeave,
     .german = {.text = "Die Tabelle\r\n"
                        "   {description}\r\n"
                        "ist in der geöffneten Datenbank nicht vorhanden.\r\n"},
     .english = {.text = "The table\r\n"
                         "   {description}\r\n"
                         "does not exist in the opened database.\r\n"}},
    {.numbers = {3125},
     .icon = mb::kExclamation,
     .action = action::kLeave,
     .german = {.text = "Der Tabellenname\r\n"
                        "   {description}\r\n"
                        "ist nicht zulässig.\r\n"
                        "Ein Tabellenname hat 1 bis 64 Zeichen, beginnt und endet nicht\r\n"
                        "mit einem Leerzeichen, beginnt nicht mit sqlite_ und enthält\r\n"
                        "keines der Zeichen . ! ` [ ] und keine Steuerzeichen.\r\n"},
     .english = {.text = "The table name\r\n"
                         "   {description}\r\n"
                         "is not allowed.\r\n"
                         "A table name has 1 to 64 characters, neither begins nor ends\r\n"
                         "with a blank, does not begin with sqlite_ and contains\r\n"
                         "none of the characters . ! ` [ ] and no control characters.\r\n"}},
    {.numbers = {3163},
     .icon = mb::kExclamation,
     .action = action::kLeave,
     .german = {.text = "Der Text für das Datenbankfeld\r\n"
                        "   {description}\r\n"
                        "ist länger, als das Feld aufnehmen kann.\r\n"
                        "Der Datensatz wurde nicht gespeichert.\r\n"},
     .english = {.text = "The text for the database field\r\n"
                         "   {description}\r\n"
                         "is longer than the field can hold.\r\n"
                         "The data record was not saved.\r\n"}},
    {.numbers = {3343},
     .icon = mb::kExclamation,
     .action = action::kLeave,
     .german = {.text = "Die Datei\r\n"
                        "   {description}\r\n"
                        "ist keine Datenbank dieses Programmes (SQLite 3) oder sie ist "
                        "beschädigt.\r\n"
                        "Datenbanken im Access-Format (*.mdb) können nicht geöffnet werden.\r\n"
                        "Die Datei bleibt unverändert.\r\n"},
     .english = {.text = "The file\r\n"
                         "   {description}\r\n"
                         "is not a database of this program (SQLite 3) or it is damaged.\r\n"
                         "Databases in Access format (*.mdb) cannot be opened.\r\n"
                         "The file is left unchanged.\r\n"}},
    {.numbers = {3024},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Die ausgewählte Datenbank existiert\r\n"
                        "in diesem Verzeichnis nicht.! \r\n"
                        "Wählen Sie 'Speichern in neuer Datenbank'\r\n"
                        "oder schauen Sie in einem anderen Verzeichnis nach.! \r\n"},
     .english = {.text = "The selected database did not exists\r\n"
                         "in this path ! \r\n"
                         "Select  'Save in new database'\r\n"
                         "or search in another directory path ! \r\n"}},
    {.numbers = {3043, 3044},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Unter dem mit Menüpunkt <Einstellungen / Pfad der Seildatenbank-/ der "
                        "Berechnungsdaten-Tabellen / oder der Schnellzugriff-Tabelle festlegen> "
                        "eingestellten Pfad befindet sich keine entsprechende Datei. "
                        "Sie müssen diesen Pfad nun mittels des genannten Menüpunktes neu "
                        "festlegen und das Programm neu starten !"},
     .english = {.text = "The requested file cannot be found under the selected path "
                         "Please chose another path which contains the file. "
                         "After this, restart {product}\n\r"
                         "to continue your work !\n\r"}},
    {.numbers = {3045},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Datei / Dateiname wird in anderer Sitzung bereits verwendet.\r\n"
                        "Bitte beenden Sie zunächst diese Sitzung ! \r\n"},
     .english = {.text = "Data file / Data filename is already used in another session.\r\n"
                         "Please end this session first ! \r\n"}},
    {.numbers = {3051},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Das Programm kann die Datei \n\r"
                        " nicht öffnen, in sie schreiben oder löschen.\n\r"
                        "Sie haben entweder keine Schreibberechtigung  für diese Datei\n\r"
                        " oder die Datei wurde bereits von einem anderen Benutzer exklusiv "
                        "geöffnet.\n\r"},
     .english = {.text = "The file \n\r"
                         "cannot be opened, written or deleted.\n\r"
                         "You either do not have write permission for this file\n\r"
                         "or the file has already been opened exclusively by another user..\n\r"}},
    {.numbers = {3204},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Eine Datenbank diesen Namens ist in\r\n"
                        "diesem Verzeichnis bereits vorhanden.\r\n"
                        "Wechseln Sie Namen oder Verzeichnis!\r\n"},
     .english = {.text = "A database with this name already\r\n"
                         "exists in this path.\r\n"
                         "Change name or path!\r\n"}},
    {.numbers = {3356},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Die Datenbank ist bereits exclusiv geoeffnet "
                        "und somit für einen weiteren Datenzugriff gesperrt. "
                        "Schliessen Sie das Programm, welches die Datenbank "
                        "blockiert ( z.B. ein weiterer Aufruf des "
                        "vorliegenden Programmes), "
                        "und versuchen Sie es erneut !"},
     .english = {.text = "The file or database is already opened exclusively from another "
                         "application.\n\r"
                         "Close the file or database at the other application\n\r"
                         "and try again !\n\r"}},
    {.numbers = {26469},
     .icon = mb::kOk,
     .action = action::kLeave,
     .german = {.text = "Keine Datensätze in geoeffneter Tabelle vorhanden !\r\n"},
     .english = {.text = "No suitable data records found in this table or database !\r\n"}},
};

// Any other number.
constexpr Message kUnhandled = {
    .numbers = {},
    .icon = mb::kCritical,
    .action = action::kLeave,
    .german = {.title = "Unbehandelter Fehler",
               .text = "Unbehandelter Fehler {number} bei Zeile {line} aufgetreten.\r\n"
                       "{number_text}\r\n"
                       "Bitte Programm schließen und neu starten\r\n"},
    .english = {.title = "Unhandled error",
                .text = "Error {number} bei Zeile {line} occured.\r\n"
                        "Please shut down program and start new\r\n"}};

const Message& message_for(int number) {
  for (const Message& m : kMessages)
    for (int n : m.numbers)
      if (n != 0 && n == number) return m;
  return kUnhandled;
}

// The text with its names filled in, in one pass: a filled-in value is
// never read again.
std::string fill_in(std::string_view text, const RuntimeError& error, int16_t line,
                    const model::HandlerNames& names, bool german) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out += text.substr(at, open - at);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (name == "sheet")
      out += names.Excel_sheet_name;
    else if (name == "description")
      out += error.has_own_description() ? error.description()
                                         : error_description(error.number(), german);
    else if (name == "product")
      out += names.Product_title;
    else if (name == "number")
      out += std::to_string(error.number());
    else if (name == "line")
      out += std::to_string(line);
    else if (name == "number_text")
      out += error_description(error.number(), german);
    else
      out += text.substr(open, close - open + 1);
    at = close + 1;
  }
  out += text.substr(std::min(at, text.size()));
  return out;
}

int16_t show(const Message& message, bool german, const RuntimeError& error, int16_t line,
             std::string& m, const model::HandlerNames& names) {
  const Wording& wording = german ? message.german : message.english;
  if (!wording.first.empty()) host().message_box(wording.first, mb::kOk, kAppTitle);
  // The platform's description of a number is in the user's language.
  m += fill_in(wording.text, error, line, names, german);
  host().message_box(m, message.icon, wording.title.empty() ? kAppTitle : wording.title);
  if (message.closes_workbook) host().close_workbook();
  return message.action;
}

}  // namespace

int16_t Handle_runtime_error(const RuntimeError& error, int16_t& line, std::string_view module,
                             std::string_view procedure) {
  // Callers may pass the error-context cells themselves: copy before storing.
  std::string module_name(module);
  std::string procedure_name(procedure);
  auto& ctx = model::error_context();
  ctx.Err_module_name = module_name;
  ctx.Err_procedure_name = procedure_name;
  ctx.Err_action = 0;

  const int number = error.number();
  std::string& m = model::messages().Msg_text;
  m = "Error " + std::to_string(number) + " in " + module_name + "." + procedure_name + kCrLf;

  int16_t result;
  switch (number) {
    // Errors the caller handles by itself: nothing is shown.
    case 91:
    case 364:
    case 32755:
    case -2147417848:
      result = action::kLeave;
      break;
    case 3021:
    case 3265:
      result = action::kResumeNext;
      break;
    default:
      result = -1;
      break;
  }
  // Error 380 comes from drawing on a printer that is not ready yet: three
  // silent retries, then it is reported like any unhandled error.
  if (number == err::kInvalidPropertyValue && ctx.Print_retry_counter >= 0 &&
      ctx.Print_retry_counter < 3) {
    ++ctx.Print_retry_counter;
    result = action::kResumeNext;
  }
  if (result < 0) {
    // A worker names what its context copied, never the interface thread's cells.
    const model::HandlerNames names = model::handler_names();
    const Message& message = message_for(number);
    result = show(message, model::language().UI_language == 1, error, line, m, names);
  }
  ctx.Err_action = result;
  return result;
}

void trap_to_central_handler(const RuntimeError& error, std::string_view module,
                             std::string_view procedure) {
  int16_t line = 0;
  const int16_t act = Handle_runtime_error(error, line, module, procedure);
  if (act != action::kLeave && act != action::kLeaveProcedure && act != action::kResumeNext)
    throw EndProgram();
}

}  // namespace kelo
