// What the program hands to the desktop and takes from Qt: a workbook
// opened in its program, with a message naming it when nothing opens it,
// and Qt's own dialog texts in the interface language.

#include <QAction>
#include <QCoreApplication>
#include <QThread>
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
    std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << calls_file().string() << "'\nexit "
                          << code << "\n";
    fs::permissions(script, fs::perms::owner_all);
    platform::set_document_opener(script.string());
  }
  fs::path calls_file() const { return env_.root() / "calls"; }
  int opener_calls() const {
    std::ifstream in(calls_file());
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  // Lets the opener end and its end reach the event loop, for at most
  // `tries` turns or until a message came.
  void settle(int tries = 300) {
    for (int i = 0; i < tries && host_->messages.empty(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    QCoreApplication::processEvents();
  }
  fs::path workbook() {
    const fs::path p = env_.root() / "Messwerte Juli.xlsx";
    std::ofstream(p) << "PK";
    return p;
  }
};

TEST_F(DesktopServices, AWorkbookNoProgramOpensIsNamedInTheInterfaceLanguage) {
  struct Case {
    int16_t language;
    const char* title;
    const char* reason;
  };
  for (const Case& c :
       {Case{1, "Fehlermeldung", "kein Programm"}, Case{2, "Error", "no program is set up"}}) {
    SCOPED_TRACE(c.language);
    host_->messages.clear();
    model::language().UI_language = c.language;
    opener(3);  // xdg-open: no program for the file's type
    const fs::path book = workbook();
    shell::Open_workbook_in_program(book.string());
    settle();
    ASSERT_EQ(host_->messages.size(), 1u);
    const MessageCall& m = host_->messages[0];
    EXPECT_NE(m.text.find(book.string()), std::string::npos) << m.text;
    EXPECT_NE(m.text.find(c.reason), std::string::npos) << m.text;
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.style, 16);
  }
}

TEST_F(DesktopServices, AnOpenedWorkbookSaysNothingAndNoneChosenStartsNothing) {
  model::language().UI_language = 2;
  opener(0);
  shell::Open_workbook_in_program("");
  EXPECT_EQ(opener_calls(), 0);
  shell::Open_workbook_in_program(workbook().string());
  for (int i = 0; i < 300 && opener_calls() == 0; ++i) QThread::msleep(10);
  settle(30);
  EXPECT_EQ(opener_calls(), 1);
  EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
}

TEST_F(DesktopServices, AWorkbookThatIsGoneIsSaidSoWithoutStartingTheOpener) {
  model::language().UI_language = 1;
  opener(0);
  const std::string gone = (env_.root() / "weg.xlsx").string();
  shell::Open_workbook_in_program(gone);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Die Arbeitsmappe\r\n" + gone + "\r\nwurde nicht gefunden.");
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
