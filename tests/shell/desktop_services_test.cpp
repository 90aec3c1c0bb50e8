// What the program hands to the desktop and takes from Qt: a workbook
// opened in its program, with a message naming it when nothing opens it,
// and Qt's own dialog texts in the interface language.

#include <signal.h>

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/shell.h"
#include "shell/open_workbook.h"
#include "shell/qt_translations.h"
#include "shell_fixture.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

QString qt_text(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}

class DesktopServices : public ShellTest {
 protected:
  ~DesktopServices() override {
    platform::set_document_opener("");
    shell::apply_qt_translations(2);
  }

  // A stand-in for xdg-open that counts its calls and ends with `code`.
  void opener(int code) {
    const fs::path script = env_.root() / "opener";
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << calls_file().string()
                          << "'\necho $$ > '" << pid_file().string() << "'\nexit " << code << "\n";
    fs::permissions(script, fs::perms::owner_all);
    platform::set_document_opener(script.string());
  }
  fs::path calls_file() const { return env_.root() / "calls"; }
  fs::path pid_file() const { return env_.root() / "opener.pid"; }
  int opener_calls() const {
    std::ifstream in(calls_file());
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  // Lets the opener end and its end reach the event loop: until a message
  // came, or the opener's process is gone (reaped where Qt takes its end,
  // which then has been told). No ceiling of our own: ctest's guards
  // against a hang.
  void settle() {
    for (;;) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!host_->messages.empty()) break;
      pid_t pid = 0;
      std::ifstream(pid_file()) >> pid;
      if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) break;
      QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    fs::remove(pid_file());
  }
  fs::path workbook() {
    const fs::path p = env_.root() / "Messwerte Juli.xlsx";
    std::ofstream(p) << "PK";
    return p;
  }
};

// xdg-open's exit code says what failed: the message names the workbook and
// says that, never "no program" for a program that is set up but failed.
TEST_F(DesktopServices, AWorkbookThatDoesNotOpenIsNamedWithWhatFailed) {
  struct Case {
    int code;  // the opener's exit code; -1: the opener cannot start
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {1, "kann nicht geöffnet werden: xdg-open ist gescheitert (Rückgabewert 1).",
       "cannot be opened: xdg-open failed (exit code 1)."},
      {2, "wurde nicht gefunden.", "was not found."},
      {3,
       "kann nicht geöffnet werden: Auf diesem Rechner ist kein Programm für .xlsx eingerichtet.",
       "cannot be opened: no program is set up for .xlsx on this computer."},
      {4,
       "kann nicht geöffnet werden: Das für .xlsx eingerichtete Programm konnte sie nicht öffnen, "
       "oder es ist keines eingerichtet.",
       "cannot be opened: the program set up for .xlsx could not open it, or none is set up."},
      {-1,
       "kann nicht geöffnet werden: xdg-open fehlt auf diesem Rechner (es gehört zum Paket "
       "xdg-utils).",
       "cannot be opened: xdg-open is missing on this computer (it comes with the package "
       "xdg-utils)."},
  };
  const fs::path book = workbook();
  for (const Case& c : cases) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(c.code) + (language == 1 ? " German" : " English"));
      host_->messages.clear();
      model::language().UI_language = language;
      if (c.code >= 0)
        opener(c.code);
      else
        platform::set_document_opener((env_.root() / "no-xdg-open").string());
      shell::Open_workbook_in_program(book.string());
      settle();
      ASSERT_EQ(host_->messages.size(), 1u);
      const MessageCall& m = host_->messages[0];
      EXPECT_EQ(m.text, (language == 1 ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") +
                            book.string() + "\r\n" + (language == 1 ? c.german : c.english));
      EXPECT_EQ(m.title, language == 1 ? "Fehlermeldung" : "Error");
      EXPECT_EQ(m.style, 16);
    }
  }
}

TEST_F(DesktopServices, AnOpenedWorkbookSaysNothingAndNoneChosenStartsNothing) {
  model::language().UI_language = 2;
  opener(0);
  shell::Open_workbook_in_program("");
  EXPECT_EQ(opener_calls(), 0);
  shell::Open_workbook_in_program(workbook().string());
  settle();
  EXPECT_EQ(opener_calls(), 1);
  EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
}

TEST_F(DesktopServices, AWorkbookThatIsGoneIsSaidSoWithoutStartingTheOpener) {
  model::language().UI_language = 1;
  opener(0);
  const std::string gone = (env_.root() / "weg.xlsx").string();
  shell::Open_workbook_in_program(gone);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Die Arbeitsmappe\r\n   " + gone + "\r\nwurde nicht gefunden.");
  EXPECT_EQ(opener_calls(), 0);
}

TEST_F(DesktopServices, QtSpeaksTheInterfaceLanguage) {
  const QString english = QStringLiteral("Look in:");
  ASSERT_TRUE(shell::apply_qt_translations(1));
  const QString german = qt_text("QFileDialog", "Look in:");
  EXPECT_NE(german, english);
  EXPECT_EQ(qt_text("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  ASSERT_TRUE(shell::apply_qt_translations(2));
  EXPECT_EQ(qt_text("QFileDialog", "Look in:"), english);
  EXPECT_EQ(qt_text("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(DesktopServices, TheMainWindowsLanguageItemsSwitchQtsTexts) {
  model::language().UI_language = 1;
  shell::fill_title_strings();
  shell::set_current_titles();
  shell::FormMain& f = shell::form_main();
  f.m_userinterface_german->trigger();
  EXPECT_EQ(qt_text("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  f.m_userinterface_english->trigger();
  EXPECT_EQ(qt_text("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace kelo::test
