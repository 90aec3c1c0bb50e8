#include "model/error_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

class ErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_language_ = model::language();
    saved_titles_ = model::titles();
    model::error_context() = {};
    model::messages() = {};
    model::excel() = {};
    model::titles().Title_strings_current = {"sub", "caption", "Kelo V.8.1", "Version 8.1"};
  }
  void TearDown() override {
    model::language() = saved_language_;
    model::titles() = saved_titles_;
    model::error_context() = {};
  }

  int16_t handle(int number, int16_t line = 0, std::string module = "MODUL01",
                 std::string procedure = "Proc") {
    return Handle_runtime_error(RuntimeError(number), line, module, procedure);
  }

  test::ScopedRecordingHost host_;
  model::Language saved_language_;
  model::Titles saved_titles_;
};

struct Case {
  int number;
  int16_t action;
  int boxes;            // message boxes shown
  int style;            // style of the last box
  const char* de;       // title of the last box, German
  const char* en;       // title of the last box, English
  const char* de_text;  // text the German message contains
  const char* en_text;  // text the English message contains
};

// Titles "" stand for the program's own title.
const Case kCases[] = {
    {5, 30, 1, 0, "", "", "Funktionsaufruf unzulässig \r\n", "Error function call \r\n"},
    {6, 30, 1, 0, "", "", "ausserhalb des Zahlenbereiches\r\n",
     "or shut down program ans start new\r\n"},
    {11, 30, 1, 0, "", "", "bitte neu !\r\n", "the suitable range of numbers \r\n"},
    {9, 30, 1, 16, " Fehler aufgetreten", "", "Namen:\r\n\r\n   fixed_input\r\n\r\n",
     "named:\r\n\r\n   fixed_input\r\n\r\nPlease select"},
    {53, 30, 1, 48, " Fehler bei Programmstart...", "Error extern program start...",
     "festlegen !\r\n \r\n oder :\r\n \r\n", "extern program to start !\r\n"},
    {55, 30, 1, 0, "", "", " Datei bereits von anderer Anwendung geoeffnet.\r\n",
     " File is already opened by another application. \r\n"},
    {70, 40, 1, 0, "", "", "Kelo V.8.1 wird beendet !\n\r", "After this, restart Kelo V.8.1\n\r"},
    {76, 30, 1, 0, "", "",
     "Seil-Datei wurde nicht gefunden. \n\rKontrollieren Sie den Pfad im Programm-Menue und "
     "legen Sie ihn neu fest! ",
     "The requested file was not found!\n\rControl and correct path and file name and start a "
     "new request!"},
    {91, 30, 0, 0, "", "", "", ""},
    {364, 30, 0, 0, "", "", "", ""},
    {380, 20, 0, 0, "", "", "", ""},
    {339, 40, 1, 16, "Fehlende Komponente", "", "Bibliothek:\r\n", "component:\n\r"},
    {482, 30, 2, 16, " Drucker-Fehler", "Printer error !", "", ""},
    // A database held elsewhere leaves the command; it never ends the program.
    {3008, 30, 1, 0, "", "", "exclusiv\n\r", "and try once more !"},
    {3010, 30, 1, 0, "", "", " vorhanden. Bitte geben Sie einen anderen Tabellennamen ein\r\n",
     " Please define a new table name\r\n"},
    {3021, 20, 0, 0, "", "", "", ""},
    {3024, 30, 1, 0, "", "", "Wählen Sie 'Speichern in neuer Datenbank'\r\n",
     "Select  'Save in new database'\r\n"},
    {3043, 30, 1, 0, "", "", "eingestellten Pfad befindet sich keine entsprechende Datei. Sie",
     "the file. After this, restart Kelo V.8.1\n\rto continue your work !\n\r"},
    {3044, 30, 1, 0, "", "", "und das Programm neu starten !",
     "under the selected path Please chose"},
    {3045, 30, 1, 0, "", "", "Bitte beenden Sie zunächst diese Sitzung ! \r\n",
     "Please end this session first ! \r\n"},
    {3051, 30, 1, 0, "", "", "Das Programm kann die Datei \n\r nicht öffnen",
     "The file \n\rcannot be opened"},
    {3204, 30, 1, 0, "", "", "Wechseln Sie Namen oder Verzeichnis!\r\n",
     "Change name or path!\r\n"},
    {3265, 20, 0, 0, "", "", "", ""},
    {3356, 30, 1, 0, "", "",
     "gesperrt. Schliessen Sie das Programm, welches die Datenbank blockiert",
     "another application.\n\rClose the file or database at the other application\n\r"},
    {3078, 30, 1, 48, "", "", "Die Tabelle\r\n   Die Tabelle wurde nicht gefunden\r\nist in der",
     "The table\r\n   Could not find the table\r\ndoes not exist"},
    {3125, 30, 1, 48, "", "",
     "Der Tabellenname\r\n   Kein gültiger Tabellenname\r\nist nicht zulässig.",
     "The table name\r\n   Not a valid table name\r\nis not allowed."},
    {3163, 30, 1, 48, "", "",
     "Datenbankfeld\r\n   Das Feld ist zu klein für die Menge der Daten, die hinzugefügt werden "
     "sollte\r\nist länger",
     "database field\r\n   The field is too small to accept the amount of data you attempted to "
     "add\r\nis longer"},
    {3343, 30, 1, 48, "", "", "Die Datei\r\n   Unbekanntes Datenbankformat\r\nist keine Datenbank",
     "The file\r\n   Unrecognized database format\r\nis not a database"},
    {26469, 30, 1, 0, "", "", "Keine Datensätze in geoeffneter Tabelle vorhanden !\r\n",
     "No suitable data records found in this table or database !\r\n"},
    {32755, 30, 0, 0, "", "", "", ""},
    {-2147417848, 30, 0, 0, "", "", "", ""},
    {0, 30, 1, 16, "Unbehandelter Fehler", "Unhandled error", "Unbehandelter Fehler 0 bei Zeile 7",
     "Error 0 bei Zeile 7 occured.\r\n"},
    {13, 30, 1, 16, "Unbehandelter Fehler", "Unhandled error",
     "Unbehandelter Fehler 13 bei Zeile 7 aufgetreten.\r\nTypen unverträglich\r\n",
     "Error 13 bei Zeile 7 occured.\r\nPlease shut down program and start new\r\n"},
};

TEST_F(ErrorHandlerTest, EveryNumberInBothLanguages) {
  for (int16_t lang : {1, 2, 0}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE("error " + std::to_string(c.number) + ", language " + std::to_string(lang));
      model::language().UI_language = lang;
      model::error_context().Print_retry_counter = 0;
      model::excel().Excel_sheet_name = "fixed_input";
      host_->messages.clear();
      host_->workbook_closes = 0;

      const int16_t action = handle(c.number, 7, "Mod", "Proc");

      EXPECT_EQ(action, c.action);
      EXPECT_EQ(model::error_context().Err_action, c.action);
      EXPECT_EQ(host_->program_ends, 0);  // the caller, not the handler, ends the program
      const std::string& msg = model::messages().Msg_text;
      const std::string header = "Error " + std::to_string(c.number) + " in Mod.Proc\r\n";
      ASSERT_EQ(msg.substr(0, header.size()), header);
      ASSERT_EQ(static_cast<int>(host_->messages.size()), c.boxes);
      if (c.boxes == 0) {
        EXPECT_EQ(msg, header);
        continue;
      }
      const auto& last = host_->messages.back();
      EXPECT_EQ(last.style, c.style);
      const std::string title = lang == 1 ? c.de : c.en;
      EXPECT_EQ(last.title, title.empty() ? std::string(kAppTitle) : title);
      EXPECT_EQ(last.text, msg);
      const std::string expected = lang == 1 ? c.de_text : c.en_text;
      EXPECT_NE(msg.find(expected), std::string::npos) << msg;
      EXPECT_EQ(host_->workbook_closes, c.number == 9 ? 1 : 0);
    }
  }
}

// The unhandled-error box describes the number in the interface language:
// its own lines stay as they are, "bei Zeile" in the English line too, and
// no English description stands in a German box.
TEST_F(ErrorHandlerTest, TheUnhandledErrorDescribesTheNumberInTheInterfaceLanguage) {
  struct Description {
    int number;
    const char* german;
  };
  // Every number the program raises that reaches this box (the others have
  // messages of their own or are silent).
  const Description descriptions[] = {
      {7, "Nicht genügend Arbeitsspeicher"},
      {13, "Typen unverträglich"},
      {52, "Dateiname oder -nummer falsch"},
      {57, "Ein-/Ausgabefehler am Gerät"},
      {58, "Datei existiert bereits"},
      {61, "Datenträger voll"},
      {62, "Lesen hinter dem Dateiende"},
      {75, "Fehler beim Zugriff auf Pfad oder Datei"},
      {94, "Unzulässige Verwendung von Null"},
      {380, "Unzulässiger Eigenschaftswert"},
      {1004, "Anwendungs- oder objektdefinierter Fehler"},
      {3000, "Anwendungs- oder objektdefinierter Fehler"},
      {3421, "Fehler bei der Umwandlung des Datentyps"},
      {0, "Anwendungs- oder objektdefinierter Fehler"},
  };
  for (const Description& d : descriptions) {
    SCOPED_TRACE(d.number);
    model::error_context().Print_retry_counter = 3;  // error 380 is no longer retried
    const std::string n = std::to_string(d.number);
    model::language().UI_language = 1;
    handle(d.number, 12, "M", "P");
    EXPECT_EQ(model::messages().Msg_text, "Error " + n + " in M.P\r\nUnbehandelter Fehler " + n +
                                              " bei Zeile 12 aufgetreten.\r\n" + d.german +
                                              "\r\nBitte Programm schließen und neu starten\r\n");
    model::language().UI_language = 2;
    handle(d.number, 12, "M", "P");
    EXPECT_EQ(model::messages().Msg_text, "Error " + n + " in M.P\r\nError " + n +
                                              " bei Zeile 12 occured.\r\nPlease shut down "
                                              "program and start new\r\n");
  }
}

// The German descriptions of the numbers that have messages of their own,
// where a message names the description and the raiser gave none; a
// description the raiser gave (a name, a path) stands as given.
TEST_F(ErrorHandlerTest, ADescriptionTheRaiserGaveStandsAsGiven) {
  model::language().UI_language = 1;
  int16_t line = 0;
  Handle_runtime_error(RuntimeError(err::kTableNotFound, "Leiterdaten"), line, "M", "P");
  EXPECT_NE(model::messages().Msg_text.find("Die Tabelle\r\n   Leiterdaten\r\nist in der"),
            std::string::npos)
      << model::messages().Msg_text;
  const std::pair<int, const char*> others[] = {
      {5, "Unzulässiger Prozeduraufruf oder unzulässiges Argument"},
      {6, "Überlauf"},
      {9, "Index außerhalb des gültigen Bereichs"},
      {11, "Division durch Null"},
      {53, "Datei nicht gefunden"},
      {55, "Datei bereits geöffnet"},
      {70, "Zugriff verweigert"},
      {76, "Pfad nicht gefunden"},
      {91, "Objektvariable oder With-Blockvariable nicht festgelegt"},
      {482, "Druckerfehler"},
      {3008, "Die Tabelle ist von einem anderen Benutzer exklusiv gesperrt"},
      {3010, "Die Tabelle ist bereits vorhanden"},
      {3021, "Kein aktueller Datensatz"},
      {3024, "Die Datenbankdatei wurde nicht gefunden"},
      {3051, "Die Datei konnte nicht geöffnet werden"},
      {3204, "Die Datenbank ist bereits vorhanden"},
      {3265, "Element in dieser Auflistung nicht gefunden"},
      {3356, "Die Datenbank ist von einem anderen Benutzer exklusiv geöffnet"},
  };
  for (const auto& [number, german] : others) EXPECT_EQ(error_description(number, true), german);
}

TEST_F(ErrorHandlerTest, SilentErrorLeavesOnlyTheHeader) {
  model::language().UI_language = 2;
  EXPECT_EQ(handle(91, 0, "MODUL02EXCEL", "Excel_close"), action::kLeave);
  EXPECT_EQ(model::messages().Msg_text, "Error 91 in MODUL02EXCEL.Excel_close\r\n");
  EXPECT_EQ(model::error_context().Err_module_name, "MODUL02EXCEL");
  EXPECT_EQ(model::error_context().Err_procedure_name, "Excel_close");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ErrorHandlerTest, CallerMayPassTheErrorContextCellsThemselves) {
  auto& ctx = model::error_context();
  ctx.Err_module_name = "a module name long enough to live on the heap";
  ctx.Err_procedure_name = "a procedure name long enough to live on the heap";
  int16_t line = 0;
  Handle_runtime_error(RuntimeError(91), line, ctx.Err_module_name, ctx.Err_procedure_name);
  EXPECT_EQ(model::messages().Msg_text,
            "Error 91 in a module name long enough to live on the heap.a procedure name long "
            "enough to live on the heap\r\n");
}

TEST_F(ErrorHandlerTest, Error380GrantsThreeSilentRetriesUntilAReportResetsTheCounter) {
  model::language().UI_language = 1;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(handle(380), action::kResumeNext);
    EXPECT_EQ(model::error_context().Print_retry_counter, i);
  }
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(handle(380), action::kLeave);
  EXPECT_EQ(handle(380), action::kLeave);
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].title, "Unbehandelter Fehler");
  EXPECT_EQ(model::error_context().Print_retry_counter, 3);

  model::error_context().Print_retry_counter = 0;  // a report starts
  EXPECT_EQ(handle(380), action::kResumeNext);
}

TEST_F(ErrorHandlerTest, PrinterErrorAsksFirstThenShowsTheHeader) {
  for (int16_t lang : {1, 2}) {
    model::language().UI_language = lang;
    host_->messages.clear();
    handle(482, 3, "PRINT_Modul", "Print");
    ASSERT_EQ(host_->messages.size(), 2u);
    EXPECT_EQ(host_->messages[0].text, lang == 1
                                           ? "Ist der Drucker angeschlossen bzw. eingeschaltet ?"
                                           : "Can't find the printer !");
    EXPECT_EQ(host_->messages[0].style, 0);
    EXPECT_EQ(host_->messages[1].text, "Error 482 in PRINT_Modul.Print\r\n");
  }
}

TEST_F(ErrorHandlerTest, MissingComponentShowsTheErrorsOwnDescription) {
  model::language().UI_language = 2;
  int16_t line = 0;
  Handle_runtime_error(RuntimeError(339, "chart.ocx"), line, "M", "P");
  EXPECT_NE(model::messages().Msg_text.find("Missing or unregistered component:\n\rchart.ocx\r\n"),
            std::string::npos)
      << model::messages().Msg_text;
}

TEST_F(ErrorHandlerTest, AccessDeniedTextIsCompleteInGerman) {
  model::language().UI_language = 1;
  model::titles().Title_strings_current[2] = "Tumi V.8.1";
  handle(70, 0, "MODUL01", "S00");
  EXPECT_EQ(model::messages().Msg_text,
            "Error 70 in MODUL01.S00\r\n"
            "Zugriff auf Datei wurde verweigert !\n\r"
            "Die Datei wird möglicherweise bereits \n\r"
            "von einem anderem Programm benutzt.\n\r"
            "Tumi V.8.1 wird beendet !\n\r"
            "Schliessen Sie die Datei im aufrufenden Programm.\n\r"
            "oder das aufrufende Programm.\n\r"
            "Starten Sie anschließend Tumi V.8.1 erneut.\n\r");
}

}  // namespace
}  // namespace kelo
