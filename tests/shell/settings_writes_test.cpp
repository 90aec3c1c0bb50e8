#include <sys/stat.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell_fixture.h"
#include "support/file_faults.h"
#include "support/settings_faults.h"
#include "support/syscall_faults.h"
#include "support/system_reasons.h"

namespace kelo::test {
namespace {

platform::FileResult failed(int error_number,
                            platform::FileFault fault = platform::FileFault::kSystem,
                            std::string folder = {}) {
  platform::FileResult r{false, error_number, "the system's text"};
  r.fault = fault;
  r.folder = std::move(folder);
  return r;
}

TEST(SettingsWriteMessage, NamesTheFileAndTheReasonInTheInterfaceLanguage) {
  const std::string path = "/srv/kelo/Lumbase V.6.0/ozm_8160.ini";
  struct Case {
    platform::FileResult failure;
    std::string german;
    std::string english;
  };
  std::vector<Case> cases = {
      {failed(EWOULDBLOCK),
       "Ein anderes Programm schreibt gerade die Einstellungen: die Datei war innerhalb von 5 "
       "Sekunden nicht frei.",
       "Another program is writing the settings: the file was not free within 5 seconds."},
      // What the write found itself.
      {failed(EACCES, platform::FileFault::kReadOnlyFile),
       "Die Datei oder ihr Ordner ist schreibgeschützt.", "The file or its folder is read-only."},
      {failed(0, platform::FileFault::kNotAFile), "Unter dem Namen steht keine gewöhnliche Datei.",
       "No regular file has that name."},
      {failed(ENOENT, platform::FileFault::kMissingFolder, "/home/jdoe/dotfiles"),
       "Der Ordner\r\n   /home/jdoe/dotfiles\r\nfehlt.",
       "The folder\r\n   /home/jdoe/dotfiles\r\nis missing."},
      {failed(EINVAL, platform::FileFault::kBadText),
       "Ein Name oder Wert enthält einen Zeilenumbruch oder ein Zeichen, das die Datei nicht "
       "aufnehmen kann.",
       "A name or value holds a line break or a character the file cannot hold."},
      {failed(ENOTDIR), "Ein Ordner fehlt.", "A folder is missing."},
  };
  // The system's reasons, as every message of the settings, the workbooks,
  // the locks and the PDF files words them, as a sentence of their own.
  const auto sentence = [](std::string phrase) {
    if (phrase[0] >= 'a' && phrase[0] <= 'z') phrase[0] = static_cast<char>(phrase[0] - 32);
    return phrase + ".";
  };
  for (const SystemReason& r : kSystemReasons)
    if (r.error != EWOULDBLOCK)
      cases.push_back({failed(r.error), sentence(r.german), sentence(r.english)});
  const std::chrono::seconds wait(5);  // the program's wait for the lock
  for (const Case& c : cases) {
    SCOPED_TRACE(c.german);
    EXPECT_EQ(shell::settings_write_failure_text(path, c.failure, wait, 1),
              "Die Einstellungen konnten nicht gespeichert werden in der Datei\r\n   " + path +
                  "\r\n\r\n" + c.german);
    EXPECT_EQ(shell::settings_write_failure_text(path, c.failure, wait, 2),
              "The settings could not be saved to the file\r\n   " + path + "\r\n\r\n" + c.english);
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
    EXPECT_EQ(shell::settings_write_failure_text("/x.ini", failed(EWOULDBLOCK), c.wait, 1),
              "Die Einstellungen konnten nicht gespeichert werden in der Datei\r\n   /x.ini\r\n\r\n"
              "Ein anderes Programm schreibt gerade die Einstellungen: " +
                  std::string(c.german))
        << c.wait.count();
    EXPECT_EQ(shell::settings_write_failure_text("/x.ini", failed(EWOULDBLOCK), c.wait, 2),
              "The settings could not be saved to the file\r\n   /x.ini\r\n\r\n"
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

  // The settings' failure message with reason, in the language.
  std::string failure_message(int16_t language, const std::string& reason) const {
    return (language == 1 ? "Die Einstellungen konnten nicht gespeichert werden in der Datei\r\n   "
                          : "The settings could not be saved to the file\r\n   ") +
           ini_path() + "\r\n\r\n" + reason;
  }

  // What a write of the user's says in the language: its one message.
  std::string said_by_a_write(int16_t language) {
    host_->messages.clear();
    model::language().UI_language = language;
    if (shell::write_tumi("startfenster", "2")) return "<written>";
    return host_->messages.size() == 1 ? host_->messages[0].text : "<not one message>";
  }

  // The one message a failed action gave: the file and the reason named.
  void expect_one_message(SettingsFault fault, const std::string& what) {
    ASSERT_EQ(host_->messages.size(), 1u) << what;
    const MessageCall& m = host_->messages[0];
    EXPECT_NE(m.text.find(ini_path()), std::string::npos) << what << ": " << m.text;
    EXPECT_NE(m.text.find(german_reason_of(fault)), std::string::npos) << what << ": " << m.text;
    EXPECT_EQ(m.style, mb::kOk + mb::kExclamation) << what;
  }
};

// The reasons as the system gives them at the write's last step (the
// rename over the file) and at its lock: the message words each in the
// interface language, and the file stays as it was.
TEST_F(SettingsWritesTest, AReasonTheSystemGivesIsWordedInTheInterfaceLanguage) {
  std::filesystem::create_directories(model::settings().Ini_folder);
  write_bytes(ini_path(), "[Tumi]\nstartfenster=1\n");
  struct Case {
    std::vector<long> calls;
    int error;
    const char* german;
    const char* english;
  };
  std::vector<Case> cases;
  for (const SystemReason& r : kSystemReasons)
    cases.push_back({{SYS_rename, SYS_renameat, SYS_renameat2}, r.error, r.german, r.english});
  // A network drive's lock server that gives no more locks.
  cases.push_back({{SYS_flock},
                   ENOLCK,
                   "das Dateisystem kann keine Sperre mehr vergeben",
                   "the file system can give no more locks"});
  for (const Case& c : cases) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.english) + "/" + std::to_string(language));
      ChildText said;
      const int result = run_in_child([&] {
        if (!fail_system_calls(c.calls, c.error)) return 3;
        host_->messages.clear();
        model::language().UI_language = language;
        if (shell::write_tumi("startfenster", "2")) return 1;
        for (const MessageCall& m : host_->messages) said.send(m.text + "|");
        return 0;
      });
      ASSERT_EQ(result, 0);
      std::string reason = language == 1 ? c.german : c.english;
      reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
      EXPECT_EQ(said.received(), failure_message(language, reason + ".") + "|");
      EXPECT_EQ(read_bytes(ini_path()), "[Tumi]\nstartfenster=1\n");
    }
  }
}

// A settings file that is a link into a folder that is gone: the message
// names that folder (the link's own folder is there); a named pipe in the
// file's place is no regular file; a file without a write bit is said to be
// read-only.
TEST_F(SettingsWritesTest, AMissingFolderIsNamedAndAReadOnlyFileSaidToBeSo) {
  const std::filesystem::path gone = env_.root() / "dotfiles";
  std::filesystem::create_directories(model::settings().Ini_folder);
  std::filesystem::create_symlink(gone / "ozm_8160.ini", ini_path());
  EXPECT_EQ(said_by_a_write(1),
            failure_message(1, "Der Ordner\r\n   " + gone.string() + "\r\nfehlt."));
  EXPECT_EQ(said_by_a_write(2),
            failure_message(2, "The folder\r\n   " + gone.string() + "\r\nis missing."));
  EXPECT_TRUE(std::filesystem::is_symlink(ini_path()));
  EXPECT_FALSE(std::filesystem::exists(gone));
  std::filesystem::remove(ini_path());

  // A named pipe in the file's place.
  ASSERT_EQ(::mkfifo(ini_path().c_str(), 0644), 0);
  EXPECT_EQ(said_by_a_write(1),
            failure_message(1, "Unter dem Namen steht keine gewöhnliche Datei."));
  EXPECT_EQ(said_by_a_write(2), failure_message(2, "No regular file has that name."));
  std::filesystem::remove(ini_path());

  write_bytes(ini_path(), "[Tumi]\nstartfenster=1\n");
  const FailingSettings read_only(ini_path(), SettingsFault::kReadOnly);
  ASSERT_TRUE(read_only.in_place());
  EXPECT_EQ(said_by_a_write(1),
            failure_message(1, "Die Datei oder ihr Ordner ist schreibgeschützt."));
  EXPECT_EQ(said_by_a_write(2), failure_message(2, "The file or its folder is read-only."));
  EXPECT_EQ(read_bytes(ini_path()), "[Tumi]\nstartfenster=1\n");
}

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
