#include "common/error_handler.h"

#include <string>

#include "common/host.h"
#include "model/model.h"

namespace kelo {

namespace {

constexpr const char* kCrLf = "\r\n";
// Some of the older messages end their lines the other way round; kept as
// they have always been written.
constexpr const char* kLfCr = "\n\r";

void append_lines(std::string& buf, std::initializer_list<std::string_view> lines,
                  const char* end) {
  for (auto line : lines) {
    buf += line;
    buf += end;
  }
}

// A box with the OK button only; "no title of its own" means the program's title.
void show(const std::string& text, int style, std::string_view title = kAppTitle) {
  host().message_box(text, style, title);
}

int16_t handle_german(int number, const RuntimeError& error, int16_t line, std::string& m,
                      const std::string& product) {
  switch (number) {
    case 5:
    case 6:
    case 11:
      append_lines(m,
                   {"Funktionsaufruf unzulässig ",
                    "Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches",
                    " für welchen die Berechnung durchgeführt werden kann.",
                    "Bitte überprüfen u. korrigieren Sie ihre Eingabedaten",
                    "oder starten Sie das Programm bitte neu !"},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 9:
      append_lines(m,
                   {"Die ausgewählte Excel-Arbeitsmappe", "enthält kein Arbeitsblatt mit Namen:",
                    "", "   " + model::excel().Excel_sheet_name, "",
                    "Bitte wählen Sie eine formatgültige Arbeitsmappe aus!"},
                   kCrLf);
      show(m, mb::kCritical, " Fehler aufgetreten");
      host().close_workbook();
      return action::kLeave;
    case 53:
      append_lines(m,
                   {"Für das aufzufrufende Programm wurde bisher kein Pfad festgelegt.",
                    "Sie müssen zunächst einen Pfad im Menü festlegen !", " ", " oder :", " ",
                    "Unter dem festgelegten Pfad befindet sich ",
                    "kein entsprechendes Programm mehr.", "Legen Sie bitte den Pfad neu fest !"},
                   kCrLf);
      show(m, mb::kExclamation, " Fehler bei Programmstart...");
      return action::kLeave;
    case 55:
      append_lines(m,
                   {" Datei bereits von anderer Anwendung geoeffnet.",
                    "Schliessen Sie diese Anwendung ", "und versuchen Sie erneut."},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 70:
      append_lines(
          m,
          {"Zugriff auf Datei wurde verweigert !", "Die Datei wird möglicherweise bereits ",
           "von einem anderem Programm benutzt.", product + " wird beendet !",
           "Schliessen Sie die Datei im aufrufenden Programm.", "oder das aufrufende Programm.",
           "Starten Sie anschließend " + product + " erneut."},
          kLfCr);
      show(m, mb::kOk);
      return action::kEnd;
    case 76:
      m += "Seil-Datei wurde nicht gefunden. ";
      m += kLfCr;
      m += "Kontrollieren Sie den Pfad im Programm-Menue und legen Sie ihn neu fest! ";
      show(m, mb::kOk);
      return action::kLeave;
    case 339:
      m += "Fehlende oder nicht registrierte Bibliothek:";
      m += kCrLf;
      m += error.description();
      m += kLfCr;
      m += "Bitte Vorhandensein in den Bibliotheksordnern des Systems (/usr/lib)";
      m += kLfCr;
      m += "sowie korrekte Installation checken.";
      show(m, mb::kCritical, "Fehlende Komponente");
      return action::kEnd;
    case 482:
      show("Ist der Drucker angeschlossen bzw. eingeschaltet ?", mb::kOk);
      show(m, mb::kCritical, " Drucker-Fehler");
      return action::kLeave;
    case 3008:
      // A database another connection holds leaves the command; the case in
      // work stays, and the user may try again once the other one is done.
      m += "Die ausgewählte Tabelle ist bereits exclusiv";
      m += kLfCr;
      m += "durch einen anderen Benutzer bzw. ein anderes Programm geöffnet !";
      m += kLfCr;
      m += "Bitte schliessen Sie das Programm, welches die Tabelle blockiert,";
      m += kLfCr;
      m += "und versuchen Sie es erneut !";
      show(m, mb::kOk);
      return action::kLeave;
    case 3010:
      append_lines(m,
                   {" Eine Tabelle mit diesem Namen ist bereits in der Datenbank  ",
                    " vorhanden. Bitte geben Sie einen anderen Tabellennamen ein",
                    " oder wählen Sie 'Speichern in ...bestehender Tabelle'  "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3078:
      append_lines(m,
                   {"Die Tabelle", "   " + error.description(),
                    "ist in der geöffneten Datenbank nicht vorhanden."},
                   kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3125:
      append_lines(m,
                   {"Der Tabellenname", "   " + error.description(), "ist nicht zulässig.",
                    "Ein Tabellenname hat 1 bis 64 Zeichen, beginnt und endet nicht",
                    "mit einem Leerzeichen, beginnt nicht mit sqlite_ und enthält",
                    "keines der Zeichen . ! ` [ ] und keine Steuerzeichen."},
                   kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3163:
      append_lines(
          m,
          {"Der Text für das Datenbankfeld", "   " + error.description(),
           "ist länger, als das Feld aufnehmen kann.", "Der Datensatz wurde nicht gespeichert."},
          kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3343:
      append_lines(m,
                   {"Die Datei", "   " + error.description(),
                    "ist keine Datenbank dieses Programmes (SQLite 3) oder sie ist beschädigt.",
                    "Datenbanken im Access-Format (*.mdb) können nicht geöffnet werden.",
                    "Die Datei bleibt unverändert."},
                   kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3024:
      append_lines(m,
                   {"Die ausgewählte Datenbank existiert", "in diesem Verzeichnis nicht.! ",
                    "Wählen Sie 'Speichern in neuer Datenbank'",
                    "oder schauen Sie in einem anderen Verzeichnis nach.! "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3043:
    case 3044:
      m += "Unter dem mit Menüpunkt <Einstellungen / Pfad der Seildatenbank-/ der "
           "Berechnungsdaten-Tabellen / oder der Schnellzugriff-Tabelle festlegen> "
           "eingestellten Pfad befindet sich keine entsprechende Datei. "
           "Sie müssen diesen Pfad nun mittels des genannten Menüpunktes neu festlegen "
           "und das Programm neu starten !";
      show(m, mb::kOk);
      return action::kLeave;
    case 3045:
      append_lines(m,
                   {"Datei / Dateiname wird in anderer Sitzung bereits verwendet.",
                    "Bitte beenden Sie zunächst diese Sitzung ! "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3051:
      append_lines(m,
                   {"Das Programm kann die Datei ", " nicht öffnen, in sie schreiben oder löschen.",
                    "Sie haben entweder keine Schreibberechtigung  für diese Datei",
                    " oder die Datei wurde bereits von einem anderen Benutzer exklusiv geöffnet."},
                   kLfCr);
      show(m, mb::kOk);
      return action::kLeave;
    case 3204:
      append_lines(m,
                   {"Eine Datenbank diesen Namens ist in", "diesem Verzeichnis bereits vorhanden.",
                    "Wechseln Sie Namen oder Verzeichnis!"},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3356:
      m += "Die Datenbank ist bereits exclusiv geoeffnet "
           "und somit für einen weiteren Datenzugriff gesperrt. "
           "Schliessen Sie das Programm, welches die Datenbank "
           "blockiert ( z.B. ein weiterer Aufruf des "
           "vorliegenden Programmes), "
           "und versuchen Sie es erneut !";
      show(m, mb::kOk);
      return action::kLeave;
    case 26469:
      append_lines(m, {"Keine Datensätze in geoeffneter Tabelle vorhanden !"}, kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    default:
      append_lines(m,
                   {"Unbehandelter Fehler " + std::to_string(number) + " bei Zeile " +
                        std::to_string(line) + " aufgetreten.",
                    error_description(number), "Bitte Programm schließen und neu starten"},
                   kCrLf);
      show(m, mb::kCritical, "Unbehandelter Fehler");
      return action::kLeave;
  }
}

int16_t handle_english(int number, const RuntimeError& error, int16_t line, std::string& m,
                       const std::string& product) {
  switch (number) {
    case 5:
    case 6:
    case 11:
      append_lines(m,
                   {"Error function call ", "Probably an input data is outside",
                    "the suitable range of numbers ", "for the computation",
                    "Please check and eventually modify the input data or",
                    "or shut down program ans start new"},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 9:
      append_lines(m,
                   {"The selected excel-file", "is not containing a excel worksheet named:", "",
                    "   " + model::excel().Excel_sheet_name, "",
                    "Please select a excel worksheet with valid format!"},
                   kCrLf);
      show(m, mb::kCritical);
      host().close_workbook();
      return action::kLeave;
    case 53:
      append_lines(m,
                   {"Under the defined path there is no", "extern program to start !",
                    "Define the program path before extern program starts !"},
                   kCrLf);
      show(m, mb::kExclamation, "Error extern program start...");
      return action::kLeave;
    case 55:
      append_lines(m,
                   {" File is already opened by another application. ", "Close this application ",
                    "and try again."},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 70:
      append_lines(m,
                   {"The access to this file is denied !",
                    "The file is probably already used from another aplication. ",
                    product + " will be closed !", "Close the file at the other application",
                    "or, better, close the whole application.", "After this, restart " + product,
                    "to continue your work !"},
                   kLfCr);
      show(m, mb::kOk);
      return action::kEnd;
    case 76:
      m += "The requested file was not found!";
      m += kLfCr;
      m += "Control and correct path and file name and start a new request!";
      show(m, mb::kOk);
      return action::kLeave;
    case 339:
      m += "Missing or unregistered component:";
      m += kLfCr;
      m += error.description();
      m += kCrLf;
      m += " Please check correct installation within the system library folders (/usr/lib).";
      show(m, mb::kCritical);
      return action::kEnd;
    case 482:
      show("Can't find the printer !", mb::kOk);
      show(m, mb::kCritical, "Printer error !");
      return action::kLeave;
    case 3008:
      m += "The selcected table is already opened exclusively";
      m += kLfCr;
      m += "from another application !";
      m += kLfCr;
      m += "Please close the other application";
      m += kLfCr;
      m += "and try once more !";
      show(m, mb::kOk);
      return action::kLeave;
    case 3010:
      append_lines(m,
                   {" A table with this name already exists in this database ! ",
                    " Please define a new table name", " or select 'Save in ...existing table'  "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3078:
      append_lines(
          m, {"The table", "   " + error.description(), "does not exist in the opened database."},
          kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3125:
      append_lines(m,
                   {"The table name", "   " + error.description(), "is not allowed.",
                    "A table name has 1 to 64 characters, neither begins nor ends",
                    "with a blank, does not begin with sqlite_ and contains",
                    "none of the characters . ! ` [ ] and no control characters."},
                   kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3163:
      append_lines(m,
                   {"The text for the database field", "   " + error.description(),
                    "is longer than the field can hold.", "The data record was not saved."},
                   kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3343:
      append_lines(
          m,
          {"The file", "   " + error.description(),
           "is not a database of this program (SQLite 3) or it is damaged.",
           "Databases in Access format (*.mdb) cannot be opened.", "The file is left unchanged."},
          kCrLf);
      show(m, mb::kExclamation);
      return action::kLeave;
    case 3024:
      append_lines(m,
                   {"The selected database did not exists", "in this path ! ",
                    "Select  'Save in new database'", "or search in another directory path ! "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3043:
    case 3044:
      m += "The requested file cannot be found under the selected path ";
      m += "Please chose another path which contains the file. ";
      m += "After this, restart " + product;
      m += kLfCr;
      m += "to continue your work !";
      m += kLfCr;
      show(m, mb::kOk);
      return action::kLeave;
    case 3045:
      append_lines(m,
                   {"Data file / Data filename is already used in another session.",
                    "Please end this session first ! "},
                   kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3051:
      append_lines(m,
                   {"The file ", "cannot be opened, written or deleted.",
                    "You either do not have write permission for this file",
                    "or the file has already been opened exclusively by another user.."},
                   kLfCr);
      show(m, mb::kOk);
      return action::kLeave;
    case 3204:
      append_lines(
          m, {"A database with this name already", "exists in this path.", "Change name or path!"},
          kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    case 3356:
      m += "The file or database is already opened exclusively from another application.";
      m += kLfCr;
      append_lines(m, {"Close the file or database at the other application", "and try again !"},
                   kLfCr);
      show(m, mb::kOk);
      return action::kLeave;
    case 26469:
      append_lines(m, {"No suitable data records found in this table or database !"}, kCrLf);
      show(m, mb::kOk);
      return action::kLeave;
    default:
      append_lines(
          m,
          {"Error " + std::to_string(number) + " bei Zeile " + std::to_string(line) + " occured.",
           "Please shut down program and start new"},
          kCrLf);
      show(m, mb::kCritical, "Unhandled error");
      return action::kLeave;
  }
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
    const std::string product = model::titles().Title_strings_current[2];
    result = model::language().UI_language == 1 ? handle_german(number, error, line, m, product)
                                                : handle_english(number, error, line, m, product);
  }
  ctx.Err_action = result;
  return result;
}

}  // namespace kelo
