/*
 * Runs the program's start-up routine end to end against a temporary settings file and user store.
 * It checks the defaults written on a first start, the fallbacks for stored switches that are out
 * of range, the messages and program end when links are missing, the language dialog through an
 * injected modal runner, and error handling when a message box raises a run-time error.
 * FailingBoxHost wraps the recording host to make one chosen box throw. Each test reads the
 * outcome back from the model cells, the settings file, the user store and the main form.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cases/case_database.h"
#include "common/runtime_error.h"
#include "platform/database.h"
#include "shell/frm_languageselect.h"
#include "shell_fixture.h"
#include "short_circuit/ks_case_database.h"
#include "support/file_faults.h"

namespace kelo::test {
namespace {

// Lets the message box whose text begins with `prefix` fail with a run-time
// error; every other call goes to the recording host.
class FailingBoxHost final : public Host {
 public:
  // Constructing the object installs it as the host, and destroying it puts the recording host
  // back. Its scope is therefore the span in which the fault is active, and it must not outlive
  // inner.
  FailingBoxHost(RecordingHost& inner, std::string prefix, int error)
      : inner_(inner), prefix_(std::move(prefix)), error_(error) {
    set_host(this);
  }
  ~FailingBoxHost() override { set_host(&inner_); }
  // Only text that starts with the prefix fails, and each failure is counted. The box is not
  // forwarded, so the recording host never sees it.
  int message_box(std::string_view text, int style, std::string_view title) override {
    if (text.starts_with(prefix_)) {
      ++failures;
      throw RuntimeError(error_);
    }
    return inner_.message_box(text, style, title);
  }
  // Forwarded, so the ends of the program are still counted in the inner host's program_ends.
  void close_workbook() override { inner_.close_workbook(); }
  [[noreturn]] void end_program() override { inner_.end_program(); }

  int failures = 0;

 private:
  RecordingHost& inner_;
  std::string prefix_;
  int error_;
};

class StartupTest : public ShellTest {
 protected:
  // With ShowDialog set to "0", start-up skips the language dialog unless a test sets it to "-1".
  void SetUp() override {
    set_user("ShowDialog", "0");
    // As main() wires them.
    shell::shipped_databases() = {cases::ensure_quick_access_database,
                                  short_circuit::ensure_standard_case_database};
  }
  // Cleared so that the database creators do not leak into tests outside this suite.
  void TearDown() override { shell::shipped_databases() = {}; }
  // Returns whether start-up ran to completion. An end of the program shows up instead as a
  // ProgramEnded exception.
  bool start() { return shell::S00_Start_Programminitialisierung(true); }

  // This is the appdata root plus the name given to set_settings_paths, and it is where start-up
  // puts its default files.
  std::string data_folder() const { return env_.appdata().string() + "/Kelo V.8.1"; }
  // Every key start-up writes into a settings file without one of its sections.
  void expect_default_keys() const {
    const std::string data = data_folder();
    EXPECT_EQ(ini("Seildatei", "Einseil1_dat"), data + "/Einseil1.dat");
    // Each pair is a key in the "Tumi" section with the value start-up writes. Paths sit in the
    // data folder, and switches are stored as text.
    const std::pair<const char*, std::string> keys[] = {
        {"Berechnungsdaten", data + "/kelo01.db"},
        {"worstcasedatenTumiV81", data + "/worstcas.db"},
        {"Standardfalldaten", data + "/stcas.db"},
        {"startfenster", "1"},
        {"Druckvorschau", "1"},
        {"Vollbildmodus", "1"},
        {"Excel_Leiterdaten_Merker", "2"},
        {"Formel_Merker", "2"},
        {"Gravi_merker", "1"},
        {"wi_v_wi_merker", "-1"},
        {"Mess_merker", "0"},
        {"wzsz_merker", "2"},
        {"cigre_TKW_merker", "1"},
        {"Excel_Zelle_Array_Schreiben_Merker", "2"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(ini("Tumi", key), value) << key;
  }
};

TEST_F(StartupTest, FirstStartCreatesTheSettingsFileWithEveryDefault) {
  ASSERT_TRUE(start());
  const std::string data = data_folder();
  // The settings file lives in a folder beside the data folder, not inside it.
  EXPECT_EQ(ini_path(), env_.appdata().string() + "/Lumbase V.6.0/ozm_8160.ini");
  EXPECT_TRUE(std::filesystem::exists(ini_path()));
  expect_default_keys();

  const auto& s = model::settings();
  EXPECT_EQ(s.Transfer_file_path, data + "/Einseil1.dat");
  EXPECT_EQ(s.Calc_data_db_path, data + "/kelo01.db");
  EXPECT_EQ(s.Calc_data_dir, data);
  EXPECT_EQ(s.Data_folder, data);
  // This is the gravity for the default Gravi_merker of 1. A stored 3 gives 9.83 instead.
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.80665);
  // A sample conductor stands in the transfer file, so a new user can compute at once.
  EXPECT_EQ(std::filesystem::file_size(data + "/Einseil1.dat"), 714u);
  // And the workbook templates to copy for a batch.
  for (const char* name :
       {"Template_calc_h_german_80.xlsx", "Template_calc_h_english_80.xlsx",
        "Template_calc_v_german_80.xlsx", "Template_calc_german_81a_cfix_transient.xlsx",
        "Template_calc_english_81a_cfix_transient.xlsx"})
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/" + name)) << name;

  // The conductor-database path has no default: a warning, and start-up goes on.
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Es wurde bisher kein Verzeichnispfad zum Zugriff auf die Seildatenbank festgelegt "
            "!\r\nBitte tun Sie dieses im Menüpunkt  <Einstellungen/Verzeichnispfad der "
            "Seildatenbank festlegen>\r\n");
  // Style 0 means the box has an OK button only, so there is no choice to make.
  EXPECT_EQ(host_->messages[0].style, 0);
  EXPECT_EQ(host_->messages[0].title, "Kelo V.8.1");
  // When the key is absent, the cell holds this literal placeholder rather than an empty string.
  EXPECT_EQ(s.Conductor_db_program_path, "kein Eintrag gefunden");
  EXPECT_EQ(host_->program_ends, 0);

  shell::FormMain& f = shell::form_main();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle().toStdString(),
            "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen");
  EXPECT_EQ(f.Label7->text().toStdString(), "Ferb V.3.0");
  // These menu states mirror the defaults just written: preview on, full screen on, German
  // printing, and no language dialog at start.
  EXPECT_TRUE(f.mDruckvorschau_ein->isChecked());
  EXPECT_TRUE(f.MVollbildein->isChecked());
  EXPECT_TRUE(f.m_printer_german->isChecked());
  EXPECT_FALSE(f.m_sprachwahlprogrammstart->isChecked());
}

// No program on this system sets the conductor database's path: the box
// asking for it comes at every start, in the interface language, and its
// OK is all it takes for the program to go on.
TEST_F(StartupTest, TheConductorDatabaseBoxComesAtEveryStartAndOkGoesOn) {
  // Start-up runs three times in one fixture with no reset between runs. Going back to 1 shows
  // that the German text returns after an English start, and clearing the messages makes each run
  // count on its own.
  for (const int16_t language : {1, 2, 1}) {
    SCOPED_TRACE(language);
    set_user("LangId", std::to_string(language));
    host_->messages.clear();
    ASSERT_TRUE(start());
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              language == 1
                  ? "Es wurde bisher kein Verzeichnispfad zum Zugriff auf die Seildatenbank "
                    "festgelegt !\r\nBitte tun Sie dieses im Menüpunkt  <Einstellungen/"
                    "Verzeichnispfad der Seildatenbank festlegen>\r\n"
                  : "There is no filepath selected for using the conductor database Lumbase "
                    "!\r\nPlease select it unter the menu item:\r\n< Settings / Specify path for "
                    "conductor database (Lumbase)...>\r\n");
    EXPECT_EQ(host_->messages[0].style, 0);  // OK only
    EXPECT_EQ(host_->program_ends, 0);
    EXPECT_TRUE(shell::form_main().isVisible());
  }
  // Acknowledging the warning writes no value for the key.
  EXPECT_EQ(ini("Seildatei", "Seildatenbanknamepluspfad"), "<missing>");
}

// A settings file emptied by a failed save, or one that holds only the other
// program's sections, would end every start: it gets the defaults added, and
// what it held stays byte for byte.
TEST_F(StartupTest, AnEmptyOrForeignSettingsFileGetsTheDefaultsAndKeepsWhatItHeld) {
  // The foreign file ends without a line break, and its startfenster=2 sits in another section.
  // Defaults must be appended after it without touching it, and that value must not be taken for
  // the program's own key.
  const std::string foreign =
      "; written by the conductor database\r\n[Lumbase]\r\nEinseil1_dat=/elsewhere\r\n"
      "startfenster=2";
  // The three cases are zero bytes, lines of whitespace only, and the foreign sections. Each
  // iteration overwrites the file, so every case starts on its own.
  for (const std::string& before : {std::string(), std::string("\n \n"), foreign}) {
    SCOPED_TRACE(before);
    std::filesystem::create_directories(std::filesystem::path(ini_path()).parent_path());
    write_bytes(ini_path(), before);
    host_->messages.clear();
    ASSERT_TRUE(start());
    EXPECT_EQ(host_->program_ends, 0);
    // Comparing only the leading bytes lets the defaults follow the old content, while everything
    // before them must match exactly.
    EXPECT_EQ(read_bytes(ini_path()).substr(0, before.size()), before);
    expect_default_keys();
    EXPECT_EQ(model::settings().Transfer_file_path, data_folder() + "/Einseil1.dat");
    EXPECT_EQ(model::settings().startfenster, 1);
  }
  // These are checked after the last case, the foreign one, to show that its keys stay readable in
  // their own section.
  EXPECT_EQ(platform::ini_read(ini_path(), "Lumbase", "Einseil1_dat", ""), "/elsewhere");
  EXPECT_EQ(platform::ini_read(ini_path(), "Lumbase", "startfenster", ""), "2");
}

TEST_F(StartupTest, CompleteSettingsFileStartsWithoutMessages) {
  write_links();
  set_user("LangId", "2");
  ASSERT_TRUE(start());
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::settings().Conductor_db_program_path, "/opt/lumbase/lumbase");
  EXPECT_EQ(model::language().UI_language, 2);
  // English here because LangId is 2 and no LangId_print is stored.
  EXPECT_EQ(model::language().Print_language, 2);  // follows the interface when not stored
  // Index 2 holds the program title, which depends on the language: this text for English, and
  // "Tumi V.8.1" for German in later tests.
  EXPECT_EQ(model::titles().Title_strings_current[2], "Kelo V.8.1");
  EXPECT_EQ(shell::form_main().Label7->text().toStdString(), "Hask V.3.0");
  EXPECT_TRUE(shell::form_main().m_printer_English->isChecked());
}

TEST_F(StartupTest, MissingTransferEntryEndsTheProgramAfterItsMessage) {
  // Unlike an empty or foreign file, a file that already has this section gets no default link, so
  // the missing transfer entry is fatal.
  set_ini("Tumi", "startfenster", "1");  // the file exists but has no link
  for (int16_t lang : {1, 2}) {
    set_user("LangId", std::to_string(lang));
    host_->messages.clear();
    EXPECT_THROW(start(), ProgramEnded);
    ASSERT_EQ(host_->messages.size(), 2u);  // the conductor-database warning first
    EXPECT_EQ(host_->messages[1].text,
              lang == 1 ? "Es wurde bisher keine Verbindungsdatei und Pfad zum Datenaustasuch der "
                          "Programme Tumi und Lumbase definiert!\r\nDas Programm Tumi wird nun "
                          "beendet, bitte starten Sie zunächst einmalig das Programm "
                          "Lumbase.\r\nHiermit wird automatisch die benötigte Verbindung zwischen "
                          "den beiden Programmen definiert.\r\n"
                        : "There is no connection file and path defined for communication between "
                          "Kelo and Lumbase !\r\nThis application will be closed now, please start "
                          "the application Lumbase one time.\r\nThis will auto-define the "
                          "connection between both applications.\r\n");
    // The form is never shown, because the program ends before that point.
    EXPECT_FALSE(shell::form_main().isVisible());
  }
  // The file gets no default for the missing link.
  EXPECT_EQ(ini("Seildatei", "Einseil1_dat"), "<missing>");  // nothing written
}

TEST_F(StartupTest, SwitchKeysOutsideTheirRangeTakeTheirDefaults) {
  write_links();
  // Each case names a key, the text stored for it, the cell it lands in (in settings or session),
  // and the default expected when the text is out of range. Examples: "3" for startfenster becomes
  // 1, the non-number "x" becomes 2, the fraction "-1.0" becomes 0, an empty string becomes 2, and
  // 99999 becomes 2.
  struct Case {
    const char* key;
    const char* stored;
    int16_t* cell;
    int16_t expected;
  };
  auto& S = model::settings();
  auto& C = model::session();
  const Case cases[] = {
      {"startfenster", "3", &S.startfenster, 1},
      {"Vollbildmodus", "0", &S.Vollbildmodus, 1},
      {"Excel_Leiterdaten_Merker", "x", &S.Excel_Leiterdaten_Merker, 2},
      {"Formel_Merker", "3", &C.Formel_merker, 2},
      {"Gravi_merker", "4", &S.Gravi_merker, 1},
      {"wi_v_wi_merker", "1", &C.wi_v_wi_merker, -1},
      {"Mess_merker", "-1.0", &S.Mess_merker, 0},
      {"wzsz_merker", "", &C.wzsz_merker, 2},
      {"Excel_Zelle_Array_Schreiben_Merker", "99999", &S.Excel_Zelle_Array_Schreiben_Merker, 2},
      {"cigre_TKW_merker", "2", &C.cigre_TKW_merker, 1},  // never read: always 1 at start
  };
  for (const Case& c : cases) set_ini("Tumi", c.key, c.stored);
  // This key is not in the table because it lands in print_control, checked below. A non-number
  // falls back to 1.
  set_ini("Tumi", "Druckvorschau", "two");
  ASSERT_TRUE(start());
  const auto& s = model::settings();
  for (const Case& c : cases) {
    EXPECT_EQ(*c.cell, c.expected) << c.key;
    EXPECT_EQ(ini("Tumi", c.key), c.stored) << c.key;  // the file is left as it is
  }
  // The text mirrors follow the values used, not the stored text.
  EXPECT_EQ(s.Gravi_merker_text, "1");
  EXPECT_EQ(s.Formel_merker_text, "2");
  EXPECT_EQ(s.wi_v_wi_merker_text, "-1");
  EXPECT_EQ(model::print_control().Druckvorschau, 1);
  // Gravity uses the fallback Gravi_merker of 1, not the stored 4.
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.80665);
}

TEST_F(StartupTest, StoredSwitchesAndPathsAreTakenOver) {
  write_links();
  set_ini("Tumi", "formel_merker", " 1 ");  // names without regard to case, values trimmed
  // A stored 3 selects the gravity of 9.83. A Druckvorschau of 2 turns preview off, which gives a
  // Print_output of 1 and the "aus" menu item, and Vollbildmodus 2 checks "MVollbildaus".
  set_ini("Tumi", "Gravi_merker", "3");
  set_ini("Tumi", "Druckvorschau", "2");
  set_ini("Tumi", "Vollbildmodus", "2");
  set_ini("Tumi", "Berechnungsdaten", "/data/Daten/kelo01.mdb");
  // The placeholder counts as no entry, so the quick-access path falls back to the data folder.
  set_ini("Tumi", "worstcasedatenTumiV81", "kein Eintrag gefunden");
  // The stored print language overrides the English interface, so printing stays German.
  set_user("LangId_print", "1");
  set_user("LangId", "2");
  ASSERT_TRUE(start());
  const auto& s = model::settings();
  EXPECT_EQ(model::session().Formel_merker, 1);
  EXPECT_EQ(s.Formel_merker_text, "1");
  EXPECT_DOUBLE_EQ(model::session().Gravity, 9.83);
  EXPECT_EQ(model::print_control().Print_output, 1);
  // The directory of the stored path is taken as is, even though the file there does not exist.
  EXPECT_EQ(s.Calc_data_dir, "/data/Daten");
  EXPECT_EQ(s.Quick_access_db_path, s.Data_folder + "/worstcas.db");
  EXPECT_EQ(model::language().Print_language, 1);
  shell::FormMain& f = shell::form_main();
  EXPECT_TRUE(f.mDruckvorschau_aus->isChecked());
  EXPECT_FALSE(f.mDruckvorschau_ein->isChecked());
  EXPECT_TRUE(f.MVollbildaus->isChecked());
  EXPECT_TRUE(f.m_printer_german->isChecked());
}

TEST_F(StartupTest, LanguageDialogIsShownWhenAskedAndOkStoresTheChoice) {
  write_links();
  platform::save_setting(platform::kSettingsApp, "MultiLang", "ShowDialog", "-1");
  bool shown = false;
  // The runner takes the place of running the dialog modally. It inspects the preset (German,
  // since no LangId is stored), changes the choice, and returns 1 as an accepted result.
  shell::set_modal_runner([&](QDialog& d) {
    auto& dialog = dynamic_cast<shell::FrmLanguageselect&>(d);
    shown = true;
    EXPECT_TRUE(dialog.Option2->isChecked());  // German preset
    EXPECT_TRUE(dialog.chkShowOnStartup->isChecked());
    EXPECT_EQ(dialog.CancelButton->text().toStdString(), "Abbrechen");
    dialog.Picture1_Click();  // the British flag
    dialog.chkShowOnStartup->setChecked(false);
    dialog.OkButton->click();
    return 1;
  });
  ASSERT_TRUE(start());
  EXPECT_TRUE(shown);
  // OK writes both choices to the user store, where the next start reads them.
  EXPECT_EQ(user("LangId"), "2");
  EXPECT_EQ(user("ShowDialog"), "0");
  EXPECT_EQ(model::language().UI_language, 2);
  EXPECT_EQ(model::language().Show_language_dialog, 0);
  EXPECT_EQ(shell::form_main().windowTitle().toStdString(),
            "Current and temperature calculations of overhead conductors and busbars");
}

// Ending here happens before the main window is built, so form_main_loaded() stays false.
TEST_F(StartupTest, CancelInTheLanguageDialogEndsBeforeTheMainWindow) {
  set_user("ShowDialog", "-1");
  shell::set_modal_runner([](QDialog& d) {
    dynamic_cast<shell::FrmLanguageselect&>(d).CancelButton_Click();
    return 0;
  });
  EXPECT_THROW(start(), ProgramEnded);
  EXPECT_FALSE(shell::form_main_loaded());
  // Cancel stores nothing.
  EXPECT_EQ(user("LangId"), "<missing>");
}

// An error in one statement of start-up goes to the error handler; on "resume
// next" start-up goes on with the very next statement, also inside a step that
// reads many settings one after the other. Errors 3265 (resume next) and 91
// (leave) are handled silently.
TEST_F(StartupTest, ErrorInOneStatementResumesWithTheNextOne) {
  // Both strings are the leading words of the two start-up messages, matched as prefixes by
  // FailingBoxHost.
  const std::string warning = "Es wurde bisher kein Verzeichnispfad";
  const std::string transfer = "Es wurde bisher keine Verbindungsdatei";
  enum Outcome { kStarts, kLeaves, kEnds };
  struct Case {
    const char* name;
    bool conductor_db_link, transfer_link;
    std::string failing_box;
    int error;
    Outcome outcome;
  };
  // The cases are: the warning fails and the handler resumes; the warning fails and the handler
  // leaves; the fatal transfer message fails and the handler resumes, after which the program
  // still ends.
  const Case cases[] = {
      {"warning fails, resume", false, true, warning, 3265, kStarts},
      {"warning fails, leave", false, true, warning, 91, kLeaves},
      // The end that follows the message is a statement of its own.
      {"transfer message fails, resume", true, false, transfer, 3265, kEnds},
  };
  // The fixture runs only once for the whole test, so each case repeats by hand what the
  // constructor does and removes the settings file to start from just the keys set below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell::unload_form_main();
    reset_cells();
    shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
    std::filesystem::remove(ini_path());
    if (c.conductor_db_link) set_ini("Seildatei", "Seildatenbanknamepluspfad", "/opt/lumbase/lb");
    if (c.transfer_link) set_ini("Seildatei", "Einseil1_dat", "/srv/transfer/Einseil1.dat");
    set_ini("Tumi", "Vollbildmodus", "2");
    set_ini("Tumi", "Gravi_merker", "3");
    set_ini("Tumi", "Druckvorschau", "2");
    set_user("LangId_print", "2");
    host_->messages.clear();
    host_->program_ends = 0;

    // Scoped to one iteration, so the recording host is back before the next case starts.
    FailingBoxHost failing(*host_, c.failing_box, c.error);
    bool started = false;
    if (c.outcome == kEnds) {
      EXPECT_THROW(start(), ProgramEnded);
    } else {
      started = start();
    }
    EXPECT_EQ(failing.failures, 1);
    // The failed box was never forwarded, and the handler shows nothing for these two codes.
    EXPECT_TRUE(host_->messages.empty());  // both errors are handled without a word

    const auto& s = model::settings();
    if (c.outcome == kEnds) {
      EXPECT_EQ(host_->program_ends, 1);
      EXPECT_FALSE(shell::form_main().isVisible());
      continue;
    }
    // The placeholder is stored before the warning, so it is there whether start-up later resumes
    // or leaves.
    EXPECT_EQ(s.Conductor_db_program_path, "kein Eintrag gefunden");
    if (c.outcome == kLeaves) {
      // Start-up is left at once: nothing after the failing statement runs.
      EXPECT_FALSE(started);
      EXPECT_EQ(s.Transfer_file_path, "");
      // The cells were reset, and the step that sets gravity never ran after the leave.
      EXPECT_EQ(model::session().Gravity, 0.0);
      EXPECT_FALSE(shell::form_main().isVisible());
      continue;
    }
    EXPECT_TRUE(started);
    // The transfer link, switches and print settings all come from steps after the failed warning,
    // so they show that start-up resumed.
    EXPECT_EQ(s.Transfer_file_path, "/srv/transfer/Einseil1.dat");
    EXPECT_EQ(s.Vollbildmodus, 2);
    EXPECT_DOUBLE_EQ(model::session().Gravity, 9.83);
    EXPECT_EQ(model::print_control().Print_output, 1);
    EXPECT_EQ(model::language().Print_language, 2);
    EXPECT_NE(model::session().Decimal_separator_mode, 0);
    shell::FormMain& f = shell::form_main();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.MVollbildaus->isChecked());
    EXPECT_TRUE(f.mDruckvorschau_aus->isChecked());
    EXPECT_TRUE(f.m_printer_English->isChecked());
  }
}

// A language other than German and English, stored by hand or by another
// program, is taken as German; the stored value stays until the user chooses.
TEST_F(StartupTest, UnknownStoredLanguageShowsGermanInTheDialog) {
  write_links();
  set_user("LangId", "3");
  set_user("ShowDialog", "-1");
  // The dialog is checked twice: first closed with a return of 0, then accepted. Only OK writes
  // the shown German choice, as "1".
  for (bool ok : {false, true}) {
    shell::set_modal_runner([ok](QDialog& d) {
      auto& dialog = dynamic_cast<shell::FrmLanguageselect&>(d);
      EXPECT_FALSE(dialog.Option1->isChecked());
      EXPECT_TRUE(dialog.Option2->isChecked());
      EXPECT_EQ(dialog.CancelButton->text().toStdString(), "Abbrechen");
      if (!ok) return 0;  // closed with the window's close button
      dialog.OkButton_Click();
      return 1;
    });
    ASSERT_TRUE(start());
    // After a close, the unknown "3" stays stored, yet the interface still runs in German.
    EXPECT_EQ(user("LangId"), ok ? "1" : "3");
    EXPECT_EQ(model::language().UI_language, 1);
    EXPECT_EQ(model::titles().Title_strings_current[2], "Tumi V.8.1");
  }
}

TEST_F(StartupTest, UnknownStoredLanguageStartsInGermanAndCanBeEnded) {
  write_links();
  // ShowDialog is still "0" from SetUp, so no dialog appears and the unknown value is only read.
  set_user("LangId", "3");
  ASSERT_TRUE(start());
  EXPECT_EQ(user("LangId"), "3");
  EXPECT_EQ(model::language().UI_language, 1);
  EXPECT_EQ(model::language().Print_language, 1);
  EXPECT_EQ(model::titles().Title_strings_current[2], "Tumi V.8.1");
  shell::FormMain& f = shell::form_main();
  EXPECT_EQ(f.windowTitle().toStdString(),
            "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen");
  EXPECT_EQ(f.Label7->text().toStdString(), "Ferb V.3.0");
  EXPECT_EQ(f.mbeenden->text().toStdString(), "Beenden");
  EXPECT_TRUE(f.m_userinterface_german->isChecked());
  EXPECT_TRUE(host_->messages.empty());

  // The recording host returns this answer to the next box. With No, the form vetoes its close and
  // close() returns false after one confirmation box.
  host_->answer(mb::kAnswerNo);
  EXPECT_FALSE(f.close());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Wollen Sie das Programm wirklich abbrechen bzw. beenden? ");
  host_->answer(mb::kAnswerYes);
  // With Yes, the menu item ends the program through the host.
  EXPECT_THROW(f.mbeenden->trigger(), ProgramEnded);
}

// The database comes from ensure_quick_access_database, which SetUp installs.
TEST_F(StartupTest, FirstStartCreatesTheQuickAccessDatabaseASecondLeavesIt) {
  write_links();
  ASSERT_TRUE(start());
  const std::string path = model::settings().Quick_access_db_path;
  EXPECT_EQ(path, env_.appdata().string() + "/Kelo V.8.1/worstcas.db");
  {
    platform::Database db = platform::Database::open_existing(path);
    EXPECT_EQ(cases::case_table_names(db), std::vector<std::string>{"worst_cases"});
    db.execute("INSERT INTO worst_cases (Projekt_db) VALUES ('kept')");
  }
  auto bytes = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string stored = bytes();
  // Repeats the fixture constructor's steps, so the second start sees existing files but fresh
  // cells.
  shell::unload_form_main();
  reset_cells();
  shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
  ASSERT_TRUE(start());
  EXPECT_EQ(bytes(), stored);
  EXPECT_TRUE(host_->messages.empty());
}

// The database comes from short_circuit::ensure_standard_case_database, which SetUp installs.
TEST_F(StartupTest, FirstStartCreatesTheStandardCaseDatabaseASecondLeavesIt) {
  write_links();
  ASSERT_TRUE(start());
  const std::string path = model::settings().Standard_case_db_file;
  EXPECT_EQ(path, env_.appdata().string() + "/Kelo V.8.1/stcas.db");
  {
    platform::Database db = platform::Database::open_existing(path);
    EXPECT_EQ(short_circuit::short_circuit_case_table_names(db),
              std::vector<std::string>{"st_cases"});
    // The table must have all 150 columns of the standard case.
    EXPECT_EQ(db.columns("st_cases").size(), 150U);
    // The inserted row makes any rebuilt file differ from the stored bytes.
    db.execute("INSERT INTO st_cases (Projekt_ks) VALUES ('kept')");
  }
  auto bytes = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string stored = bytes();
  // Repeats the fixture constructor's steps, so the second start sees existing files but fresh
  // cells.
  shell::unload_form_main();
  reset_cells();
  shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
  ASSERT_TRUE(start());
  EXPECT_EQ(bytes(), stored);
  EXPECT_TRUE(host_->messages.empty());
}

// A stored name ending in .mdb whose file does not exist is replaced by the same path ending in
// .db, both in the cell and in the file. For example, /srv/cases/kelo01.mdb becomes
// /srv/cases/kelo01.db, and the directory becomes /srv/cases.
TEST_F(StartupTest, OldDefaultDatabaseNamesThatAreNotThereBecomeTheirDbSiblings) {
  write_links();
  const std::string data = env_.appdata().string() + "/Kelo V.8.1";
  const std::string kept = env_.root().string() + "/stcas.mdb";
  std::ofstream(kept) << "a file of its own";  // an old name whose file is there stays
  set_ini("Tumi", "Berechnungsdaten", "/srv/cases/kelo01.mdb");
  set_ini("Tumi", "worstcasedatenTumiV81", data + "/worstcas.mdb");
  set_ini("Tumi", "Standardfalldaten", kept);
  ASSERT_TRUE(start());
  const auto& s = model::settings();
  EXPECT_EQ(s.Calc_data_db_path, "/srv/cases/kelo01.db");
  EXPECT_EQ(s.Calc_data_dir, "/srv/cases");
  EXPECT_EQ(s.Quick_access_db_path, data + "/worstcas.db");
  EXPECT_EQ(s.Standard_case_db_file, kept);
  EXPECT_EQ(ini("Tumi", "Berechnungsdaten"), "/srv/cases/kelo01.db");
  EXPECT_EQ(ini("Tumi", "worstcasedatenTumiV81"), data + "/worstcas.db");
  EXPECT_EQ(ini("Tumi", "Standardfalldaten"), kept);
  // The quick-access file is created under its new name, and no file is created under the old one.
  EXPECT_TRUE(std::filesystem::exists(data + "/worstcas.db"));
  EXPECT_FALSE(std::filesystem::exists(data + "/worstcas.mdb"));
}

}  // namespace
}  // namespace kelo::test
