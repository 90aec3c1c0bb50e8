/*
 * Tests the settings dialog, the path dialog and the texts for help documents that fail to open.
 * Each test builds a dialog against the model state and the settings file that ShellTest provides.
 * It then clicks buttons and checks the model, the file's keys and the messages captured in
 * host_->messages. The path dialog never shows a real file dialog: set_file_chooser installs a
 * lambda that records the FileChoice it gets and returns a path, or std::nullopt to act as a
 * cancel.
 */
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/app_paths.h"
#include "platform/shipped_data.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell/help_documents.h"
#include "shell_fixture.h"

namespace kelo::test {
namespace {

// Reads the whole file as one string, so a test can compare every byte of the settings file before
// and after a click.
std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsDialogTest : public ShellTest {
 protected:
  // Every settings test starts with the German interface and separator mode 1; a test that needs
  // another language sets it after SetUp.
  void SetUp() override {
    model::language().UI_language = 1;
    model::session().Decimal_separator_mode = 1;
  }
};

TEST_F(SettingsDialogTest, OpeningSelectsAndRewritesTheCurrentValues) {
  model::settings().Gravi_merker = 2;
  model::session().Gravity = 9.78;
  // Opening does not keep 9500 as the height: it is rewritten to 10700 below, while the gravity
  // 9.78 stays as it was.
  model::excel().Excel_form_height = 9500;
  shell::FrmProgConfig d;
  EXPECT_TRUE(d.Option[2]->isChecked());
  // The separator option follows the locale, so it is checked but cannot be changed.
  EXPECT_TRUE(d.Option[17]->isChecked());  // comma, from the locale
  EXPECT_FALSE(d.Option[17]->isEnabled());
  EXPECT_TRUE(d.Option[11]->isChecked());
  EXPECT_EQ(ini("Tumi", "Gravi_merker"), "2");
  EXPECT_EQ(ini("Tumi", "Formel_merker"), "2");
  EXPECT_EQ(ini("Tumi", "Punkt_Komma_Format_merker"), "1");
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::excel().Excel_form_height, 10700);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(SettingsDialogTest, OneOptionClickWritesExactlyItsKey) {
  struct Case {
    int option;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {3, "Gravi_merker", "3"},   {7, "Formel_merker", "1"},
      {6, "wi_v_wi_merker", "0"}, {9, "wzsz_merker", "1"},
      {15, "Mess_merker", "-1"},  {12, "Excel_Zelle_Array_Schreiben_Merker", "1"},
  };
  for (const Case& c : cases) {
    shell::FrmProgConfig d;
    // A fresh dialog and a fresh snapshot for each case, so only the effect of this one click is
    // compared.
    const std::string before = file_text(ini_path());
    d.Option[static_cast<std::size_t>(c.option)]->click();
    std::string expected = before;
    const std::string line = std::string(c.key) + "=";
    const auto at = expected.find(line);
    ASSERT_NE(at, std::string::npos) << c.key;
    const auto end = expected.find('\n', at);
    // For example, "Gravi_merker=2\n" becomes "Gravi_merker=3\n": the span from the key up to the
    // newline is replaced and the newline stays. On a last line with no newline, npos replaces up
    // to the end of the text.
    expected.replace(at, end == std::string::npos ? std::string::npos : end - at, line + c.value);
    EXPECT_EQ(file_text(ini_path()), expected) << c.key;
  }
  // The model keeps what the clicks set; option 3 also sets the gravity to 9.83.
  EXPECT_EQ(model::settings().Gravi_merker, 3);
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.83);
  EXPECT_EQ(model::settings().Formel_merker_text, "1");
}

TEST_F(SettingsDialogTest, HeatCapacityWithoutCoefficientWarnsAndStoresNothing) {
  shell::FrmProgConfig d;
  const std::string before = file_text(ini_path());
  // This choice is taken into the session as 2, but the file stays byte for byte the same and one
  // critical warning is shown.
  d.Option[18]->click();
  EXPECT_EQ(model::session().cigre_TKW_merker, 2);
  EXPECT_EQ(file_text(ini_path()), before);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Option Temperaturkoeffizient Wärmekapazität");
  EXPECT_EQ(host_->messages[0].style, mb::kCritical);

  // Opening again shows the warning again.
  host_->messages.clear();
  shell::FrmProgConfig again;
  EXPECT_EQ(host_->messages.size(), 1u);

  // With interface language 3 the same state opens with no warning.
  model::language().UI_language = 3;
  host_->messages.clear();
  shell::FrmProgConfig quiet;
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(SettingsDialogTest, RandomValueButtonsSetTheExcelDialogHeight) {
  shell::FrmProgConfig d;
  d.Option[10]->click();
  EXPECT_EQ(model::excel().Excel_form_height, 9500);
}

TEST_F(SettingsDialogTest, StandardSettingsWriteSevenKeys) {
  auto& s = model::settings();
  s.Gravi_merker = 3;
  model::session().Formel_merker = 1;
  model::session().wzsz_merker = 1;
  s.Excel_Zelle_Array_Schreiben_Merker = 1;
  model::session().wi_v_wi_merker = 0;
  s.Mess_merker = -1;
  shell::FrmProgConfig d;
  // Command4 writes the standard value of all seven keys, whatever they held before, and resets
  // the gravity to 9.80665.
  d.Command4->click();
  const std::pair<const char*, const char*> keys[] = {
      {"Gravi_merker", "1"},
      {"Formel_merker", "2"},
      {"wzsz_merker", "2"},
      {"cigre_TKW_merker", "1"},
      {"Excel_Zelle_Array_Schreiben_Merker", "2"},
      {"wi_v_wi_merker", "-1"},
      {"Mess_merker", "0"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(ini("Tumi", key), value) << key;
  EXPECT_TRUE(d.Option[1]->isChecked());
  EXPECT_TRUE(d.Option[14]->isChecked());
  EXPECT_FALSE(d.Option[16]->isEnabled());
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.80665);
  EXPECT_EQ(s.Mess_merker, 0);
}

TEST_F(SettingsDialogTest, EnglishCaptions) {
  model::language().UI_language = 2;
  shell::FrmProgConfig d;
  EXPECT_EQ(d.windowTitle().toStdString(), "Specify calculation- and display settings...");
  EXPECT_EQ(d.Option[8]->text().toStdString(), "Formula 2 Brasch -  recommended setting !");
  EXPECT_EQ(d.Command3->text().toStdString(), "Back");
}

TEST(PathDialog, InitialFolderOfTheCurrentPath) {
  const std::string home = QDir::homePath().toStdString();
  // The home folder is the answer unless the path names a folder other than the root. "/x.mdb"
  // gives home, and the spaces around "  /data/kelo/kelo01.mdb  " are dropped, which gives
  // "/data/kelo".
  EXPECT_EQ(shell::initial_folder(""), home);
  EXPECT_EQ(shell::initial_folder("x"), home);
  EXPECT_EQ(shell::initial_folder("kelo01.mdb"), home);
  EXPECT_EQ(shell::initial_folder("/x.mdb"), home);
  EXPECT_EQ(shell::initial_folder("/data/kelo01.mdb"), "/data");
  EXPECT_EQ(shell::initial_folder("  /data/kelo/kelo01.mdb  "), "/data/kelo");
}

class PathDialogTest : public ShellTest {};

TEST_F(PathDialogTest, ChoiceIsStoredAtOnceAndCancelChangesNothing) {
  model::language().UI_language = 2;
  auto& s = model::settings();
  s.Calc_data_db_path = "/data/kelo01.mdb";
  s.Path_dialog_mode = 2;
  shell::FrmSelectPath d;
  EXPECT_EQ(d.windowTitle().toStdString(), "Select name and path of the calculation database");
  // The label shows the path followed by one space.
  EXPECT_EQ(d.Bezeichnung2->text().toStdString(), "/data/kelo01.mdb ");

  shell::FileChoice seen;
  // Returning nullopt acts as a cancel: neither the model path nor the file key is touched, and
  // the key stays absent.
  shell::set_file_chooser([&](const shell::FileChoice& c) -> std::optional<std::string> {
    seen = c;
    return std::nullopt;
  });
  d.Befehl3->click();
  EXPECT_EQ(seen.folder, "/data");
  EXPECT_EQ(seen.title, "Select name and path of the calculation database...");
  EXPECT_EQ(s.Calc_data_db_path, "/data/kelo01.mdb");
  EXPECT_EQ(ini("Tumi", "Berechnungsdaten"), "<missing>");

  shell::set_file_chooser(
      [](const shell::FileChoice&) -> std::optional<std::string> { return "/srv/new/kelo02.mdb"; });
  // A chosen path is stored at once, in the model, the file and the label, with no further
  // confirmation.
  d.Befehl3->click();
  EXPECT_EQ(s.Calc_data_db_path, "/srv/new/kelo02.mdb");
  EXPECT_EQ(ini("Tumi", "Berechnungsdaten"), "/srv/new/kelo02.mdb");
  EXPECT_EQ(d.Bezeichnung2->text().toStdString(), "/srv/new/kelo02.mdb ");

  // Mode 1 writes the same choice to the conductor database path under the section Seildatei.
  s.Path_dialog_mode = 1;
  shell::FrmSelectPath program;
  program.Befehl3->click();
  EXPECT_EQ(s.Conductor_db_program_path, "/srv/new/kelo02.mdb");
  EXPECT_EQ(ini("Seildatei", "Seildatenbanknamepluspfad"), "/srv/new/kelo02.mdb");

  // Befehl2 clears the mode to 0.
  program.Befehl2->click();
  EXPECT_EQ(s.Path_dialog_mode, 0);
}

TEST_F(PathDialogTest, FileDialogStartsWithTheNameOfTheMode) {
  model::language().UI_language = 1;
  std::vector<std::string> names;
  shell::set_file_chooser([&](const shell::FileChoice& c) -> std::optional<std::string> {
    names.push_back(c.file_name);
    return "/srv/data/choice.mdb";
  });
  // The calculation data start empty, then with the name chosen before in
  // the same dialog; the database tables always with their pattern.
  for (int16_t mode : {2, 3, 4}) {
    model::settings().Path_dialog_mode = mode;
    shell::FrmSelectPath d;
    d.Befehl3->click();
    d.Befehl3->click();
  }
  // Two clicks per mode give six names. Mode 2 first passes "", then the path the chooser returned
  // before. Modes 3 and 4 pass "*.db" both times.
  EXPECT_EQ(names,
            (std::vector<std::string>{"", "/srv/data/choice.mdb", "*.db", "*.db", "*.db", "*.db"}));
}

TEST_F(PathDialogTest, NoModeShowsNothingAndDoesNothing) {
  model::language().UI_language = 1;
  model::settings().Path_dialog_mode = 0;
  bool asked = false;
  shell::set_file_chooser([&](const shell::FileChoice&) -> std::optional<std::string> {
    asked = true;
    return "/x";
  });
  shell::FrmSelectPath d;
  // With mode 0 the button never reaches the chooser and the first label stays empty.
  d.Befehl3->click();
  EXPECT_FALSE(asked);
  EXPECT_TRUE(d.Bezeichnung1->text().isEmpty());
}

TEST(HelpDocuments, FailureTexts) {
  // The arguments are the path, a return code and the language (1 German, 2 English). Codes 2 and
  // 3 get their own text; code 5 shows its number.
  EXPECT_EQ(shell::help_open_failure_text("/p/kelo_usermanual.pdf", 2, 2),
            "   /p/kelo_usermanual.pdf\r\nfile was not found.\r\n");
  EXPECT_EQ(shell::help_open_failure_text("/p/a.pdf", 3, 1),
            "   /p/a.pdf\r\nPfad wurde nicht gefunden.\r\n");
  EXPECT_EQ(shell::help_open_failure_text("/p/a.pdf", 5, 2),
            "   /p/a.pdf\r\nError(retval) number = 5\r\n");
  EXPECT_EQ(shell::help_open_failure_text("/p/a.pdf", 5, 1),
            "   /p/a.pdf\r\nFehlernumer(retval) = 5\r\n");
  const std::string de = shell::help_open_failure_text("/p/a.pdf", 31, 1);
  // rfind from position 0 tests only that the text starts with this; the German text for code 31
  // may continue after it.
  EXPECT_EQ(de.rfind("   /p/a.pdf\r\nist nicht mit einer Anwendung verknüpft.\r\nZum Lesen dieses "
                     "Dokumentes ist die Installation\r\neines PDF-Leseprogrammes auf ihrem PC "
                     "erforderlich.\r\n",
                     0),
            0u);
}

TEST_F(ShellTest, MissingHelpDocumentIsReportedWithItsPath) {
  model::language().UI_language = 1;
  shell::fill_title_strings();
  // The manuals ship; a name no help folder holds is reported with the path
  // it was looked for at.
  shell::Open_help_document(nullptr, 3, "kein_benutzerhandbuch.pdf", "no_usermanual.pdf");
  // The path is built even though no file is there. Document number 3 stores it at index 2 of
  // Pdf_paths, and the message quotes it with the German text.
  const std::string path = platform::help_document_path("kein_benutzerhandbuch.pdf");
  EXPECT_EQ(model::titles().Pdf_paths[2], path);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "   " + path + "\r\nDatei wurde nicht gefunden.\r\n");
  EXPECT_EQ(host_->messages[0].title, "Fehlermeldung");
  EXPECT_EQ(host_->messages[0].style, mb::kCritical);
}

}  // namespace
}  // namespace kelo::test
