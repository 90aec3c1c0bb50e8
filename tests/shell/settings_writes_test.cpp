#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/safe_file.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell_fixture.h"
#include "support/file_faults.h"
#include "support/settings_faults.h"

namespace kelo::test {
namespace {

TEST(SettingsWriteMessage, NamesTheFileAndTheReasonInTheInterfaceLanguage) {
  const std::string path = "/srv/kelo/Lumbase V.6.0/ozm_8160.ini";
  struct Case {
    int error_number;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {EWOULDBLOCK,
       "Ein anderes Programm schreibt gerade die Einstellungen: die Datei war innerhalb von 5 "
       "Sekunden nicht frei.",
       "Another program is writing the settings: the file was not free within 5 seconds."},
      // The system's reasons, as every message of the settings, the workbooks
      // and the locks words them.
      {ENOSPC, "Auf dem Datenträger ist kein Platz mehr.", "There is no space left on the disk."},
      {EDQUOT, "Ihr Speicherkontingent auf dem Datenträger ist erschöpft.",
       "Your disk quota is used up."},
      {EACCES, "Keine Berechtigung.", "No permission."},
      {EPERM, "Keine Berechtigung.", "No permission."},
      {EROFS, "Der Datenträger ist schreibgeschützt.", "The disk is read-only."},
      {EFBIG, "Die Datei ist zu groß.", "The file is too large."},
      {EIO, "Ein-/Ausgabefehler am Datenträger.", "Input/output error on the disk."},
      {EBUSY, "Die Datei ist belegt oder in Gebrauch.", "The file is busy or in use."},
      {ETXTBSY, "Die Datei ist belegt oder in Gebrauch.", "The file is busy or in use."},
      {ENAMETOOLONG, "Der Name ist zu lang.", "The name is too long."},
      {ENOENT, "Ein Ordner fehlt.", "A folder is missing."},
      {ENOTDIR, "Ein Ordner fehlt.", "A folder is missing."},
      // Any other: the system's text with its number.
      {EMLINK, "Systemfehler 31: Too many links.", "System error 31: Too many links."},
  };
  const std::chrono::seconds wait(5);  // the program's wait for the lock
  for (const Case& c : cases) {
    EXPECT_EQ(shell::settings_write_failure_text(path, c.error_number, wait, 1),
              "Die Einstellungen konnten nicht gespeichert werden in der Datei\r\n" + path +
                  "\r\n\r\n" + c.german)
        << c.error_number;
    EXPECT_EQ(shell::settings_write_failure_text(path, c.error_number, wait, 2),
              "The settings could not be saved to the file\r\n" + path + "\r\n\r\n" + c.english)
        << c.error_number;
  }
}

// The lock's reason names the wait as it was: whole seconds in seconds, any
// other wait (a test's short one) in milliseconds, one of either in the
// singular; a write that did not wait names no time.
TEST(SettingsWriteMessage, NamesTheWaitForTheLockAsItWas) {
  struct Case {
    std::chrono::milliseconds wait;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {std::chrono::seconds(60), "die Datei war innerhalb von 60 Sekunden nicht frei.",
       "the file was not free within 60 seconds."},
      {std::chrono::seconds(1), "die Datei war innerhalb von 1 Sekunde nicht frei.",
       "the file was not free within 1 second."},
      {std::chrono::milliseconds(50), "die Datei war innerhalb von 50 Millisekunden nicht frei.",
       "the file was not free within 50 milliseconds."},
      {std::chrono::milliseconds(1), "die Datei war innerhalb von 1 Millisekunde nicht frei.",
       "the file was not free within 1 millisecond."},
      {std::chrono::milliseconds(1500),
       "die Datei war innerhalb von 1500 Millisekunden nicht frei.",
       "the file was not free within 1500 milliseconds."},
      {std::chrono::milliseconds(0), "die Datei war nicht frei.", "the file was not free."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::settings_write_failure_text("/x.ini", EWOULDBLOCK, c.wait, 1),
              "Die Einstellungen konnten nicht gespeichert werden in der Datei\r\n/x.ini\r\n\r\n"
              "Ein anderes Programm schreibt gerade die Einstellungen: " +
                  std::string(c.german))
        << c.wait.count();
    EXPECT_EQ(shell::settings_write_failure_text("/x.ini", EWOULDBLOCK, c.wait, 2),
              "The settings could not be saved to the file\r\n/x.ini\r\n\r\n"
              "Another program is writing the settings: " +
                  std::string(c.english))
        << c.wait.count();
  }
}

class SettingsWritesTest : public ShellTest {
 protected:
  void SetUp() override {
    model::language().UI_language = 1;
    shell::fill_title_strings();
    shell::set_current_titles();
    shell::forget_settings_failure_told();
  }
  void TearDown() override { shell::forget_settings_failure_told(); }
  shell::FormMain& f() { return shell::form_main(); }

  // The one message a failed action gave: the file and the reason named.
  void expect_one_message(SettingsFault fault, const std::string& what) {
    ASSERT_EQ(host_->messages.size(), 1u) << what;
    const MessageCall& m = host_->messages[0];
    EXPECT_NE(m.text.find(ini_path()), std::string::npos) << what << ": " << m.text;
    EXPECT_NE(m.text.find(german_reason_of(fault)), std::string::npos) << what << ": " << m.text;
    EXPECT_EQ(m.style, mb::kOk + mb::kExclamation) << what;
  }
};

// A menu toggle whose value the settings file cannot take keeps its mark
// and its value, says so once, and works again once the file can be written.
TEST_F(SettingsWritesTest, AMainWindowToggleThatCannotBeStoredKeepsItsMarkAndValue) {
  auto& s = model::settings();
  struct Item {
    const char* key;
    QAction* shell::FormMain::*on;
    QAction* shell::FormMain::*off;
    std::function<int16_t()> value;
  };
  const Item items[] = {
      {"Druckvorschau", &shell::FormMain::mDruckvorschau_ein, &shell::FormMain::mDruckvorschau_aus,
       [] { return model::print_control().Druckvorschau; }},
      {"startfenster", &shell::FormMain::mstart_startfenster,
       &shell::FormMain::mstartMesswertaufnahme, [&s] { return s.startfenster; }},
      {"Vollbildmodus", &shell::FormMain::MVollbildein, &shell::FormMain::MVollbildaus,
       [&s] { return s.Vollbildmodus; }},
  };
  for (SettingsFault fault : {SettingsFault::kLockHeld, SettingsFault::kReadOnly}) {
    for (const Item& item : items) {
      const std::string what = std::string(name_of(fault)) + ", " + item.key;
      set_ini("Tumi", item.key, "1");
      model::print_control().Druckvorschau = 1;
      model::print_control().Print_output = 2;
      s.startfenster = 1;
      s.Vollbildmodus = 1;
      f().tick_print_preview(1);
      f().tick_start_window(1);
      f().tick_full_screen(1);
      const std::string before = read_bytes(ini_path());
      host_->messages.clear();
      {
        const FailingSettings failing(ini_path(), fault);
        ASSERT_TRUE(failing.in_place()) << what;
        (f().*item.off)->trigger();
        EXPECT_EQ(read_bytes(ini_path()), before) << what;
        EXPECT_EQ(item.value(), 1) << what;
        EXPECT_EQ(model::print_control().Print_output, 2) << what;
        EXPECT_TRUE((f().*item.on)->isChecked()) << what;
        EXPECT_FALSE((f().*item.off)->isChecked()) << what;
        expect_one_message(fault, what);
      }
      (f().*item.off)->trigger();
      EXPECT_EQ(ini("Tumi", item.key), "2") << what;
      EXPECT_EQ(item.value(), 2) << what;
      EXPECT_TRUE((f().*item.off)->isChecked()) << what;
      EXPECT_EQ(host_->messages.size(), 1u) << what;
    }
  }
}

// The program settings dialog: an option the file cannot take keeps the old
// button and value; the standard settings (seven keys) give one message, and
// after the first write that ran out of time waiting for the lock the others
// do not wait again.
TEST_F(SettingsWritesTest, TheSettingsDialogKeepsWhatTheFileDidNotTakeAndSaysItOnce) {
  auto& s = model::settings();
  for (SettingsFault fault : {SettingsFault::kLockHeld, SettingsFault::kReadOnly}) {
    const std::string what = name_of(fault);
    s.Gravi_merker = 3;
    model::session().Gravity = 9.83;
    model::session().Formel_merker = 1;
    s.Mess_merker = -1;
    shell::FrmProgConfig d;
    ASSERT_TRUE(d.Option[3]->isChecked());
    const std::string before = read_bytes(ini_path());
    host_->messages.clear();
    const FailingSettings failing(ini_path(), fault, std::chrono::milliseconds(50));
    ASSERT_TRUE(failing.in_place()) << what;

    d.Option[2]->click();
    EXPECT_TRUE(d.Option[3]->isChecked()) << what;
    EXPECT_FALSE(d.Option[2]->isChecked()) << what;
    EXPECT_EQ(s.Gravi_merker, 3) << what;
    EXPECT_DOUBLE_EQ(model::session().Gravity, 9.83) << what;
    expect_one_message(fault, what + ", option");

    host_->messages.clear();
    const std::size_t waits = platform::FileLock::waits_run_out();
    d.Command4->click();
    expect_one_message(fault, what + ", standard settings");
    if (fault == SettingsFault::kLockHeld) {
      EXPECT_EQ(platform::FileLock::waits_run_out() - waits, 1U)
          << "each of the seven keys waited for the lock";
      // The wait of the first key, not the later keys' tries without a wait.
      EXPECT_NE(
          host_->messages[0].text.find("die Datei war innerhalb von 50 Millisekunden nicht frei."),
          std::string::npos)
          << host_->messages[0].text;
    }
    EXPECT_EQ(read_bytes(ini_path()), before) << what;
    EXPECT_EQ(s.Gravi_merker, 3) << what;
    EXPECT_EQ(model::session().Formel_merker, 1) << what;
    EXPECT_EQ(s.Mess_merker, -1) << what;
    EXPECT_TRUE(d.Option[3]->isChecked()) << what;
    EXPECT_TRUE(d.Option[7]->isChecked()) << what;
    EXPECT_TRUE(d.Option[15]->isChecked()) << what;
  }
}

// A path chosen in the path dialog that the settings file cannot take is not
// taken either: the program keeps using the stored one.
TEST_F(SettingsWritesTest, APathTheFileCannotTakeIsNotTaken) {
  auto& s = model::settings();
  set_ini("Tumi", "Berechnungsdaten", "/data/kelo01.db");
  s.Calc_data_db_path = "/data/kelo01.db";
  s.Path_dialog_mode = 2;
  shell::FrmSelectPath d;
  shell::set_file_chooser(
      [](const shell::FileChoice&) -> std::optional<std::string> { return "/srv/new/kelo02.db"; });
  for (SettingsFault fault : {SettingsFault::kLockHeld, SettingsFault::kReadOnly}) {
    host_->messages.clear();
    const FailingSettings failing(ini_path(), fault);
    ASSERT_TRUE(failing.in_place());
    d.Befehl3->click();
    EXPECT_EQ(s.Calc_data_db_path, "/data/kelo01.db") << name_of(fault);
    EXPECT_EQ(ini("Tumi", "Berechnungsdaten"), "/data/kelo01.db") << name_of(fault);
    EXPECT_EQ(d.Bezeichnung2->text().toStdString(), "/data/kelo01.db ") << name_of(fault);
    expect_one_message(fault, name_of(fault));
  }
}

// The program's own writes (the start-up defaults, fifteen keys, and the
// window state) tell of a failure once per run; what the user asks for is
// told every time.
TEST_F(SettingsWritesTest, TheProgramsOwnWritesSayItOncePerRun) {
  model::settings().Vollbildmodus = 1;
  f().showMaximized();
  std::filesystem::create_directories(model::settings().Ini_folder);
  write_bytes(ini_path(), "; neither section yet\n");
  const FailingSettings failing(ini_path(), SettingsFault::kReadOnly);
  ASSERT_TRUE(failing.in_place());
  EXPECT_TRUE(shell::add_default_settings());
  expect_one_message(SettingsFault::kReadOnly, "start-up defaults");
  EXPECT_TRUE(shell::add_default_settings());
  for (int i = 0; i < 2; ++i) {
    f().showNormal();
    EXPECT_EQ(model::settings().Vollbildmodus, 2);  // the window is as it is
    f().showMaximized();
    EXPECT_EQ(model::settings().Vollbildmodus, 1);
  }
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(read_bytes(ini_path()), "; neither section yet\n");

  f().mDruckvorschau_aus->trigger();
  EXPECT_EQ(host_->messages.size(), 2u);

  // In the next run the window state's failure is told once.
  shell::forget_settings_failure_told();
  host_->messages.clear();
  for (int i = 0; i < 2; ++i) {
    f().showNormal();
    f().showMaximized();
  }
  expect_one_message(SettingsFault::kReadOnly, "window state");
}

}  // namespace
}  // namespace kelo::test
