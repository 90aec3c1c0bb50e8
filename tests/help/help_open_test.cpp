// Every help item of the main window, the input form and the short-circuit
// form, in both interface languages, hands a shipped PDF to the desktop's
// opener (a script here) and watches it end: an opener that cannot open the
// document gets the message that says what failed (no program set for PDF
// files, the viewer failed, no opener), naming the document, and doing what
// it says opens it; a document that is really missing gets the "not found"
// message naming the path tried; and opening one leaves the input form's
// result page as it stands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ampacity_form/form1.h"
#include "env_var.h"
#include "form1_case.h"
#include "form1_texts.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/shell.h"
#include "platform/shipped_data.h"
#include "shell/form_main.h"
#include "shell/help_documents.h"
#include "shell/hooks.h"
#include "shell/startup.h"
#include "short_circuit/ks_form1.h"
#include "support/locale_switch.h"
#include "support/oracle_programs.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

QApplication& application() {
  test::own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_help";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class HelpOpen : public ::testing::Test {
 protected:
  HelpOpen() {
    application();
    reset_cells();
    shell::fill_title_strings();
    opener(0);
    now() = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    platform::set_opener_clock([] { return now(); });
  }
  ~HelpOpen() override {
    wait_for_openers();
    platform::set_opener_clock(nullptr);
    platform::set_document_opener("");
    shell::unload_form_main();
    unload_form1();
    short_circuit::unload_ks_form1();
    settle();
    reset_cells();
  }
  static void reset_cells() {
    model::language() = {};
    model::titles() = {};
    model::settings() = {};
    model::messages() = {};
    model::input() = {};
    model::input_switches() = {};
    model::input_switches().Reset_inputs_enabled = -1;
    model::input_switches().Form1_init_enabled = -1;
  }
  void language(int16_t l) {
    model::language().UI_language = l;
    model::language().Print_language = l;
    shell::set_current_titles();
  }
  // A stand-in for xdg-open: notes the document it was given, then ends
  // with `code` (xdg-open's: 3 nothing set up for the type, 4 the action
  // failed).
  void opener(int code) {
    const fs::path script = env_.root() / ("opener" + std::to_string(code));
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << calls_file().string()
                          << "'\nexit " << code << "\n";
    fs::permissions(script, fs::perms::owner_all);
    platform::set_document_opener(script.string());
  }
  // The openers' clock: it stands still unless a test moves it, so an
  // opener ends within its first seconds however busy the machine is.
  static std::chrono::steady_clock::time_point& now() {
    static std::chrono::steady_clock::time_point t;
    return t;
  }
  fs::path calls_file() const { return env_.root() / "calls"; }
  // The documents handed to the opener so far.
  std::vector<std::string> calls() const {
    std::vector<std::string> given;
    std::ifstream in(calls_file());
    for (std::string line; std::getline(in, line);) given.push_back(line);
    return given;
  }
  // Runs the event loop until every opener started has ended and been
  // reported.
  static void wait_for_openers() {
    while (platform::openers_watched() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(2);
    }
    QCoreApplication::processEvents();
  }
  // The last document opened, by file name; a failure when none was.
  std::string last_opened() {
    wait_for_openers();
    const std::vector<std::string> given = calls();
    fs::remove(calls_file());
    if (given.empty()) return "<nothing opened>";
    const fs::path p = given.back();
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_EQ(p.parent_path(), fs::path(KELO_HELP_SHIPPED).lexically_normal()) << p;
    return p.filename().string();
  }

  test::TempEnv env_;
  test::ScopedEnvVar data_dir_{"KELO_DATA_DIR", nullptr};
  test::ScopedRecordingHost host_;
};

struct Entry {
  int16_t language;
  const char* user_manual;
  const char* quick_tutorial;
  const char* short_description;
};
constexpr Entry kEntries[] = {
    {1, "tumi_benutzerhandbuch.pdf", "tumi_kurzanleitung.pdf", "tumi_kurzbeschreibung.pdf"},
    {2, "kelo_usermanual.pdf", "kelo_quicktutorial.pdf", "kelo_shortdescription.pdf"},
};

TEST_F(HelpOpen, MainWindowAndInputFormHelpItemsOpenTheShippedDocumentOfTheirLanguage) {
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.language);
    language(e.language);
    shell::FormMain& main = shell::form_main();
    main.muserbook->trigger();
    EXPECT_EQ(last_opened(), e.user_manual);
    main.mquicktutorial->trigger();
    EXPECT_EQ(last_opened(), e.quick_tutorial);
    main.mshortdescription->trigger();
    EXPECT_EQ(last_opened(), e.short_description);
    // The slot keeps the path it opened.
    EXPECT_EQ(fs::path(model::titles().Pdf_paths[1]).filename(), e.short_description);

    Form1& f = form1();
    f.muserbook->trigger();
    EXPECT_EQ(last_opened(), e.user_manual);
    f.mquicktutorial->trigger();
    EXPECT_EQ(last_opened(), e.quick_tutorial);
    f.mshortdescription->trigger();
    EXPECT_EQ(last_opened(), e.short_description);
    // Both languages open the German input-data sheets.
    f.Command15->click();
    EXPECT_EQ(last_opened(), "tumi_eingabedaten1.pdf");
    f.Command16->click();
    EXPECT_EQ(last_opened(), "tumi_leiterdaten1_2.pdf");
    EXPECT_EQ(fs::path(model::titles().Pdf_paths[2]).filename(), "tumi_leiterdaten1_2.pdf");
  }
  EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
}

TEST_F(HelpOpen, ShortCircuitHelpItemsOpenTheirGermanDocumentsInBothLanguages) {
  for (const int16_t l : {1, 2}) {
    SCOPED_TRACE(l);
    language(l);
    short_circuit::KS_Form1& f = short_circuit::ks_form1();
    f.m_userbook_ferb->trigger();
    EXPECT_EQ(last_opened(), "ferb_benutzerhandbuch.pdf");
    f.m_shortdescription_ferb->trigger();
    EXPECT_EQ(last_opened(), "ferb_kurzbeschreibung.pdf");
  }
  EXPECT_TRUE(host_->messages.empty());
}

// The path a shipped document is found at from the build folder.
std::string shipped(const std::string& name) {
  return (fs::path(KELO_HELP_SHIPPED) / name).lexically_normal().string();
}

// How to make an installed viewer the program for PDF files, as the user
// reads it after the reasons, with its line to paste in a terminal.
std::string viewer_advice(int16_t language) {
  if (language == 1)
    return "Ein installiertes PDF-Leseprogramm machen Sie in den Einstellungen der "
           "Desktop-Umgebung zum Programm für PDF-Dateien, oder mit\r\n"
           "    xdg-mime default PROGRAMM.desktop application/pdf\r\n"
           "PROGRAMM.desktop: der Name der Datei des Leseprogrammes im Ordner\r\n"
           "   /usr/share/applications\r\n";
  return "Make an installed PDF viewer the program for PDF files in the desktop's settings, or "
         "with\r\n"
         "    xdg-mime default VIEWER.desktop application/pdf\r\n"
         "VIEWER.desktop: the name of the viewer's file in the folder\r\n"
         "   /usr/share/applications\r\n";
}

// The message that asks for a PDF viewer where none is set for PDF files,
// as the user reads it; the input data sheets of the input form word its
// last line their own way.
std::string viewer_message(const std::string& path, int16_t language, bool sheet) {
  const std::string head = "   " + path + "\r\n";
  if (language == 1)
    return head +
           "ist nicht mit einer Anwendung verknüpft.\r\n"
           "Zum Lesen dieses Dokumentes ist die Installation\r\n"
           "eines PDF-Leseprogrammes auf ihrem PC erforderlich.\r\n" +
           (sheet ? "(bspw. Adobe Reader / www.adobe.com) .\r\n"
                  : "(z.B. Adobe Reader oder ein anderes PDF-Leseprogramm)\r\n") +
           viewer_advice(language);
  return head +
         "is not associated with an application.\r\n"
         "Please install a PDF-Document Reader\r\n" +
         (sheet ? "like Adobe Reader (www.adobe.com) on your PC.\r\n"
                : "(for example Adobe Reader or another PDF viewer)\r\n") +
         viewer_advice(language);
}

// The message where the program set for PDF files failed on the document.
std::string viewer_failed_message(const std::string& path, int16_t language) {
  return "   " + path + "\r\n" +
         (language == 1 ? "konnte vom Programm für PDF-Dateien nicht geöffnet werden (bei manchen "
                          "Desktop-Umgebungen heißt das auch, dass keines eingerichtet ist).\r\n"
                        : "could not be opened by the program set for PDF files (on some desktops "
                          "this also means that none is set).\r\n") +
         viewer_advice(language);
}

// The message where the desktop's opener itself is missing.
std::string opener_missing_message(const std::string& path, int16_t language) {
  return "   " + path + "\r\n" +
         (language == 1 ? "konnte nicht geöffnet werden: xdg-open, das Öffnungsprogramm der "
                          "Desktop-Umgebung, fehlt auf diesem Rechner. Installieren Sie es "
                          "(Debian-Paket xdg-utils) als root:\r\n"
                        : "could not be opened: xdg-open, the desktop's opener, is missing on "
                          "this computer. Install it (Debian package xdg-utils) as root:\r\n") +
         "    apt-get install xdg-utils\r\n";
}

// The message for the way an opener ended: its exit code, or -1 where it
// is missing and -2 where it was killed.
std::string failure_message(int end, const std::string& path, int16_t language, bool sheet) {
  switch (end) {
    case 2:
      return "   " + path + "\r\n" +
             (language == 1 ? "Datei wurde nicht gefunden.\r\n" : "file was not found.\r\n");
    case 3:
      return viewer_message(path, language, sheet);
    case -1:
      return opener_missing_message(path, language);
    default:
      return viewer_failed_message(path, language);
  }
}

// A help item of one of the three windows and the document it opens in
// each interface language.
struct HelpItem {
  std::string name;
  std::function<void()> press;
  std::string german;
  std::string english;
  bool sheet = false;  // an input data sheet of the input form
  const std::string& document(int16_t language) const { return language == 1 ? german : english; }
};

std::vector<HelpItem> every_help_item() {
  shell::FormMain& main = shell::form_main();
  Form1& f = form1();
  short_circuit::KS_Form1& ks = short_circuit::ks_form1();
  return {
      {"main window: user manual", [&main] { main.muserbook->trigger(); },
       "tumi_benutzerhandbuch.pdf", "kelo_usermanual.pdf"},
      {"main window: quick tutorial", [&main] { main.mquicktutorial->trigger(); },
       "tumi_kurzanleitung.pdf", "kelo_quicktutorial.pdf"},
      {"main window: short description", [&main] { main.mshortdescription->trigger(); },
       "tumi_kurzbeschreibung.pdf", "kelo_shortdescription.pdf"},
      {"input form: user manual", [&f] { f.muserbook->trigger(); }, "tumi_benutzerhandbuch.pdf",
       "kelo_usermanual.pdf"},
      {"input form: quick tutorial", [&f] { f.mquicktutorial->trigger(); },
       "tumi_kurzanleitung.pdf", "kelo_quicktutorial.pdf"},
      {"input form: short description", [&f] { f.mshortdescription->trigger(); },
       "tumi_kurzbeschreibung.pdf", "kelo_shortdescription.pdf"},
      {"input form: input data sheet", [&f] { f.Command15->click(); }, "tumi_eingabedaten1.pdf",
       "tumi_eingabedaten1.pdf", true},
      {"input form: conductor data sheet", [&f] { f.Command16->click(); },
       "tumi_leiterdaten1_2.pdf", "tumi_leiterdaten1_2.pdf", true},
      {"short circuit: user manual", [&ks] { ks.m_userbook_ferb->trigger(); },
       "ferb_benutzerhandbuch.pdf", "ferb_benutzerhandbuch.pdf"},
      {"short circuit: short description", [&ks] { ks.m_shortdescription_ferb->trigger(); },
       "ferb_kurzbeschreibung.pdf", "ferb_kurzbeschreibung.pdf"},
  };
}

// xdg-open starts, finds nothing set up for PDFs (3), or a viewer that
// fails (4) or a bad call (1): the item that started it says which once the
// opener has ended, naming the document, in the interface language; an
// opener that opened it (0) leaves the user alone.
TEST_F(HelpOpen, EveryHelpItemSaysWhenTheOpenerCouldNotOpenItsDocument) {
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    for (const int code : {0, 1, 3, 4}) {
      opener(code);
      for (const HelpItem& item : items) {
        SCOPED_TRACE(item.name + ", language " + std::to_string(l) + ", opener's exit code " +
                     std::to_string(code));
        host_->messages.clear();
        fs::remove(calls_file());
        item.press();
        wait_for_openers();
        const std::string path = shipped(item.document(l));
        ASSERT_EQ(calls(), std::vector<std::string>{path});
        if (code == 0) {
          EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
          continue;
        }
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].text, failure_message(code, path, l, item.sheet));
        EXPECT_EQ(host_->messages[0].title, l == 1 ? "Fehlermeldung" : "Error");
        EXPECT_EQ(host_->messages[0].style, 16);
      }
    }
  }
}

// xdg-open's "file not found" (the document went after it was looked at)
// keeps its own message; a missing opener says so and how to install it; a
// killed one reads as the viewer's failure.
TEST_F(HelpOpen, HowTheOpenerEndedChoosesTheMessage) {
  const fs::path killed = env_.root() / "killed-opener";
  std::ofstream(killed) << "#!/bin/sh\nkill -KILL $$\n";
  fs::permissions(killed, fs::perms::owner_all);
  struct Case {
    const char* name;
    std::function<void()> set_up;
    int end;  // as failure_message takes it
  };
  const Case cases[] = {
      {"file not found", [this] { opener(2); }, 2},
      {"opener missing",
       [this] { platform::set_document_opener((env_.root() / "no-xdg-open").string()); }, -1},
      {"opener killed", [&killed] { platform::set_document_opener(killed.string()); }, -2},
  };
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    for (const Case& c : cases) {
      c.set_up();
      for (const HelpItem& item : items) {
        SCOPED_TRACE(item.name + ", " + c.name + ", language " + std::to_string(l));
        host_->messages.clear();
        item.press();
        wait_for_openers();
        const std::string path = shipped(item.document(l));
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].text, failure_message(c.end, path, l, item.sheet));
        EXPECT_EQ(host_->messages[0].style, 16);
      }
    }
  }
}

// A desktop of stand-ins in the test's folder, as the messages' advice
// meets it. On PATH (bin/ alone): xdg-mime, whose "default" sets the
// program for a type in $XDG_CONFIG_HOME/mimeapps.list as the real one
// does; apt-get, whose "install xdg-utils" puts xdg-open there; and
// xdg-open, which like its generic mode opens a document with the program
// set for PDF files, found by its desktop file in
// $XDG_DATA_HOME/applications, and ends with 3 while none is set and with 4
// where that program fails. Three viewers: kelo-viewer.desktop notes the
// document it shows, broken-viewer.desktop fails, and closed-viewer.desktop
// notes the document and shows it until the file `release` is there, when
// it is ended by TERM.
class StandInDesktop {
 public:
  explicit StandInDesktop(const fs::path& root)
      : root_(root), data_home_("XDG_DATA_HOME", (root / "data-home").c_str()) {
    fs::create_directories(bin());
    fs::create_directories(root / "data-home" / "applications");
    fs::create_directories(root / "package");
    const std::string cp = test::find_program("cp");
    EXPECT_FALSE(cp.empty()) << "cp is missing";
    script(bin() / "xdg-mime",
           "[ \"$1\" = default ] && [ \"$3\" = application/pdf ] || exit 1\n"
           "printf '[Default Applications]\\napplication/pdf=%s\\n' \"$2\" > "
           "\"$XDG_CONFIG_HOME/mimeapps.list\"\n");
    script(bin() / "apt-get", "[ \"$1\" = install ] && [ \"$2\" = xdg-utils ] || exit 100\n'" + cp +
                                  "' -p '" + (root / "package" / "xdg-open").string() + "' '" +
                                  (bin() / "xdg-open").string() + "'\n");
    script(root / "package" / "xdg-open",
           "list=\"$XDG_CONFIG_HOME/mimeapps.list\"\nprogram=\n"
           "[ -f \"$list\" ] && while IFS= read -r line; do\n"
           "  case $line in application/pdf=*) program=${line#application/pdf=} ;; esac\n"
           "done < \"$list\"\n"
           "entry=\"$XDG_DATA_HOME/applications/$program\"\n"
           "[ -n \"$program\" ] && [ -f \"$entry\" ] || exit 3\ncommand=\n"
           "while IFS= read -r line; do\n"
           "  case $line in Exec=*) command=${line#Exec=} ;; esac\n"
           "done < \"$entry\"\n"
           "\"${command% %f}\" \"$1\" || exit 4\n");
    viewer("kelo-viewer", "printf '%s\\n' \"$1\" >> '" + viewed().string() + "'\n");
    viewer("broken-viewer", "exit 1\n");
    viewer("closed-viewer", "printf '%s\\n' \"$1\" >> '" + viewed().string() + "'\n" +
                                held_until_released(root) + "kill -TERM $$\n");
  }
  fs::path bin() const { return root_ / "bin"; }
  fs::path viewed() const { return root_ / "viewed"; }
  fs::path release() const { return root_ / "release"; }
  // Lines of sh that wait until the file `release` of `root` is there, or
  // `root` is gone (a test that ended early), 30 s at most.
  static std::string held_until_released(const fs::path& root) {
    const std::string sleep = test::find_program("sleep");
    EXPECT_FALSE(sleep.empty()) << "sleep is missing";
    return "i=0\nwhile [ ! -e '" + (root / "release").string() + "' ] && [ -d '" + root.string() +
           "' ] && [ $i -lt 3000 ]; do '" + sleep + "' 0.01; i=$((i+1)); done\n";
  }
  // Runs lines in sh with this desktop's PATH; its exit status.
  int run(const std::string& lines) const {
    const test::Ran ran = test::run_shell("PATH='" + bin().string() + "'\nexport PATH\n" + lines);
    EXPECT_EQ(ran.err, "");
    return ran.status;
  }
  void install_opener() const { fs::copy_file(root_ / "package" / "xdg-open", bin() / "xdg-open"); }
  void remove_opener() const { fs::remove(bin() / "xdg-open"); }

 private:
  static void script(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body;
    fs::permissions(file, fs::perms::owner_all);
  }
  void viewer(const std::string& name, const std::string& body) const {
    const fs::path program = root_ / name;
    script(program, body);
    std::ofstream(root_ / "data-home" / "applications" / (name + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << program.string()
        << " %f\nMimeType=application/pdf;\n";
  }
  fs::path root_;
  test::ScopedEnvVar data_home_;
};

// The lines of a message to paste in a terminal, as the box shows them.
std::vector<std::string> lines_to_paste(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (text.compare(at, 4, "    ") == 0) lines.push_back(text.substr(at + 4, end - at - 4));
  return lines;
}

// Each message that says how to mend what failed, followed from the state
// it is shown in: the document it names is the one the item then opens.
// No program set for PDF files, or one that fails: the line it gives,
// with the name of the viewer's desktop file for its placeholder, makes
// the viewer the program for PDF files. The opener missing: the line it
// gives installs it.
TEST_F(HelpOpen, DoingWhatTheMessageSaysOpensTheDocumentItNames) {
  const StandInDesktop desktop(env_.root());
  platform::set_document_opener("");
  struct Case {
    const char* name;
    std::function<void()> set_up;
    int end;  // as failure_message takes it
  };
  const fs::path mimeapps = env_.config() / "mimeapps.list";
  const Case cases[] = {
      {"nothing set for PDF files", [&] { desktop.install_opener(); }, 3},
      {"the viewer set fails",
       [&] {
         desktop.install_opener();
         ASSERT_EQ(desktop.run("xdg-mime default broken-viewer.desktop application/pdf"), 0);
       },
       4},
      {"xdg-open missing",
       [&] { ASSERT_EQ(desktop.run("xdg-mime default kelo-viewer.desktop application/pdf"), 0); },
       -1},
  };
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    const std::string placeholder = l == 1 ? "PROGRAMM.desktop" : "VIEWER.desktop";
    for (const Case& c : cases) {
      // One item of each window, one of them a data sheet.
      for (const HelpItem* item : {&items[0], &items[6], &items[8]}) {
        SCOPED_TRACE(item->name + ", " + c.name + ", language " + std::to_string(l));
        desktop.remove_opener();
        fs::remove(mimeapps);
        fs::remove(desktop.viewed());
        c.set_up();
        host_->messages.clear();
        {
          test::ScopedEnvVar path("PATH", desktop.bin().c_str());
          item->press();
          wait_for_openers();
        }
        const std::string named = shipped(item->document(l));
        ASSERT_EQ(host_->messages.size(), 1u);
        ASSERT_EQ(host_->messages[0].text, failure_message(c.end, named, l, item->sheet));
        for (std::string line : lines_to_paste(host_->messages[0].text)) {
          if (const std::size_t at = line.find(placeholder); at != std::string::npos)
            line.replace(at, placeholder.size(), "kelo-viewer.desktop");
          EXPECT_EQ(desktop.run(line), 0) << line;
        }
        host_->messages.clear();
        {
          test::ScopedEnvVar path("PATH", desktop.bin().c_str());
          item->press();
          wait_for_openers();
        }
        EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
        std::ifstream in(desktop.viewed());
        std::string shown;
        std::getline(in, shown);
        EXPECT_EQ(shown, named);
      }
    }
  }
}

// Where the desktop's opener runs as long as the viewer it started (as
// xdg-open's generic mode does), the viewer showed the document once the
// opener has run past its first five seconds: however the two end
// afterwards, the viewer closed by a signal (the opener then ends with 4),
// or the opener ended with it by the session's signal, nothing is said.
// Ended before, the end reads as the failure it is; a missing opener is
// told however late its end is noticed.
TEST_F(HelpOpen, AViewerThatShowedTheDocumentIsNoFailureHoweverItEndsLater) {
  const StandInDesktop desktop(env_.root());
  desktop.install_opener();
  ASSERT_EQ(desktop.run("xdg-mime default closed-viewer.desktop application/pdf"), 0);
  const auto held_opener = [this](const std::string& name, const std::string& end) {
    const fs::path script = env_.root() / name;
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << calls_file().string()
                          << "'\n"
                          << StandInDesktop::held_until_released(env_.root()) << end << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  };
  struct Case {
    const char* name;
    std::string opener;  // empty: the stand-in desktop's xdg-open
    int end;             // as failure_message takes it
  };
  const Case cases[] = {
      {"the viewer closed by TERM", "", 4},
      {"opener and viewer ended by HUP", held_opener("hup-opener", "kill -HUP $$"), -2},
      {"opener and viewer ended by TERM", held_opener("term-opener", "kill -TERM $$"), -2},
      {"opener and viewer ended by KILL", held_opener("kill-opener", "kill -KILL $$"), -2},
      {"the viewer failed, nothing else set", held_opener("no-method-opener", "exit 3"), 3},
      {"the opener missing", (env_.root() / "no-xdg-open").string(), -1},
  };
  using std::chrono::milliseconds;
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    for (const Case& c : cases) {
      platform::set_document_opener(c.opener);
      for (const milliseconds ran :
           {milliseconds(4999), milliseconds(5000), milliseconds(600000)}) {
        // One item of each window, one of them a data sheet.
        for (const HelpItem* item : {&items[0], &items[6], &items[8]}) {
          SCOPED_TRACE(item->name + ", " + c.name + " after " + std::to_string(ran.count()) +
                       " ms, language " + std::to_string(l));
          fs::remove(desktop.release());
          fs::remove(desktop.viewed());
          fs::remove(calls_file());
          host_->messages.clear();
          {
            test::ScopedEnvVar path("PATH", desktop.bin().c_str());
            item->press();
            now() += ran;
            std::ofstream(desktop.release()) << "";
            wait_for_openers();
          }
          const std::string named = shipped(item->document(l));
          if (c.end == -1) {
            ASSERT_EQ(host_->messages.size(), 1u);
            EXPECT_EQ(host_->messages[0].text, failure_message(c.end, named, l, item->sheet));
            continue;
          }
          // The document reached the viewer, or the opener.
          std::ifstream in(c.opener.empty() ? desktop.viewed() : calls_file());
          std::string shown;
          std::getline(in, shown);
          EXPECT_EQ(shown, named);
          if (ran >= milliseconds(5000)) {
            EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
          } else {
            ASSERT_EQ(host_->messages.size(), 1u);
            EXPECT_EQ(host_->messages[0].text, failure_message(c.end, named, l, item->sheet));
          }
        }
      }
    }
  }
}

// The opener may run as long as the viewer it started: the item returns at
// once, the windows take further commands meanwhile, and each document's
// failure is told when its opener ends.
TEST_F(HelpOpen, TheWindowsStayUsableWhileAnOpenerRuns) {
  const fs::path release = env_.root() / "release";
  const fs::path script = env_.root() / "slow-opener";
  std::ofstream(script) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << release.string()
                        << "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\nexit 4\n";
  fs::permissions(script, fs::perms::owner_all);
  platform::set_document_opener(script.string());
  language(2);
  const std::vector<HelpItem> items = every_help_item();
  items[0].press();
  items[9].press();
  EXPECT_EQ(platform::openers_watched(), 2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_->messages.empty());
  std::ofstream(release) << "";
  wait_for_openers();
  ASSERT_EQ(host_->messages.size(), 2u);
  std::vector<std::string> told{host_->messages[0].text, host_->messages[1].text};
  std::sort(told.begin(), told.end());
  std::vector<std::string> expected{viewer_failed_message(shipped(items[9].english), 2),
                                    viewer_failed_message(shipped(items[0].english), 2)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(told, expected);
}

TEST_F(HelpOpen, EveryDocumentNameOfTheTablesLiesInTheHelpFolder) {
  const model::Titles& t = model::titles();
  std::vector<std::string> names(t.Pdf_file_names.begin(), t.Pdf_file_names.end());
  names.insert(names.end(), t.Ks_pdf_names.begin(), t.Ks_pdf_names.end());
  for (const std::string& name : names) {
    if (name.empty()) continue;
    EXPECT_TRUE(fs::is_regular_file(platform::help_document_path(name))) << name;
  }
}

TEST_F(HelpOpen, AMissingDocumentIsReportedWithThePathTried) {
  const fs::path data = env_.root() / "data";
  fs::create_directories(data / "help");
  test::ScopedEnvVar dir("KELO_DATA_DIR", data.c_str());
  const std::string tried = (data / "help" / "kein_handbuch.pdf").string();
  for (const int16_t l : {1, 2}) {
    language(l);
    shell::Open_help_document(nullptr, 3, "kein_handbuch.pdf", "kein_handbuch.pdf");
  }
  EXPECT_TRUE(calls().empty());
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].text, "   " + tried + "\r\nDatei wurde nicht gefunden.\r\n");
  EXPECT_EQ(host_->messages[0].title, "Fehlermeldung");
  EXPECT_EQ(host_->messages[1].text, "   " + tried + "\r\nfile was not found.\r\n");
  EXPECT_EQ(host_->messages[1].title, "Error");
}

// A help document opens in another program; coming back from it is no
// return to the form, whose captions routine would put the result page's
// placeholders back over a shown result.
TEST_F(HelpOpen, OpeningAHelpDocumentLeavesTheResultPageAsItStands) {
  test::ScopedSeparator point(test::kPoint);
  for (const int16_t l : {1, 2}) {
    SCOPED_TRACE(l);
    unload_form1();
    settle();
    reset_cells();
    shell::fill_title_strings();
    model::checks() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    language(l);
    Form1& f = form1();
    f.show();
    test::enter_case(f, test::Method::kBusbar, {f.Check6});
    f.Form_Activate();  // the captions of the conductor taken over, as after its window
    f.Option1->setChecked(true);
    f.Text16->setText(QStringLiteral("65"));
    f.SSTab1->setCurrentIndex(2);
    ASSERT_EQ(f.SSTab1->currentIndex(), 2);
    ASSERT_EQ(model::checks().Input_ok, -1);
    ASSERT_NE(f.Label86->text(), QStringLiteral("-"));  // the sun's altitude of the run
    const auto shown = test::form_texts(f);

    shell::FormMain& main = shell::form_main();
    short_circuit::KS_Form1& ks = short_circuit::ks_form1();
    const std::pair<const char*, std::function<void()>> items[] = {
        {"input form: user manual", [&f] { f.muserbook->trigger(); }},
        {"input form: quick tutorial", [&f] { f.mquicktutorial->trigger(); }},
        {"input form: short description", [&f] { f.mshortdescription->trigger(); }},
        {"input form: input data sheet", [&f] { f.Command15->click(); }},
        {"input form: conductor data sheet", [&f] { f.Command16->click(); }},
        {"main window: user manual", [&main] { main.muserbook->trigger(); }},
        {"main window: quick tutorial", [&main] { main.mquicktutorial->trigger(); }},
        {"main window: short description", [&main] { main.mshortdescription->trigger(); }},
        {"short circuit: user manual", [&ks] { ks.m_userbook_ferb->trigger(); }},
        {"short circuit: short description", [&ks] { ks.m_shortdescription_ferb->trigger(); }},
    };
    for (const bool missing : {false, true}) {
      if (missing) {
        // Names found in no help folder.
        model::Titles& t = model::titles();
        for (std::string& name : t.Pdf_file_names) name = "kein_dokument.pdf";
        for (std::string& name : t.Ks_pdf_names) name = "kein_dokument.pdf";
      }
      for (const auto& [name, press] : items) {
        SCOPED_TRACE(std::string(name) + (missing ? ", document missing" : ""));
        host_->messages.clear();
        fs::remove(calls_file());
        press();
        wait_for_openers();
        EXPECT_EQ(calls().size(), missing ? 0u : 1u);
        EXPECT_EQ(host_->messages.size(), missing ? 1u : 0u);
        const auto after = test::form_texts(f);
        ASSERT_EQ(after.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(after[i], shown[i]);
        EXPECT_EQ(f.SSTab1->currentIndex(), 2);
      }
    }
  }
}

TEST(HelpLookup, TheDataFolderOfTheEnvironmentComesFirstThenTheInstalledThenTheSourceTree) {
  test::TempEnv env;
  const fs::path own = env.root() / "own";
  const fs::path prefix = env.root() / "prefix";
  fs::create_directories(own / "help");
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "kelo" / "help");
  std::ofstream(own / "help" / "tumi_kurzanleitung.pdf") << "own";
  std::ofstream(prefix / "share" / "kelo" / "help" / "kelo_usermanual.pdf") << "installed";
  const std::string bin = (prefix / "bin").string();
  const std::string source =
      (fs::path(KELO_HELP_SHIPPED) / "kelo_shortdescription.pdf").lexically_normal();

  {
    test::ScopedEnvVar dir("KELO_DATA_DIR", own.c_str());
    EXPECT_EQ(platform::find_help_document("tumi_kurzanleitung.pdf", bin),
              (own / "help" / "tumi_kurzanleitung.pdf").string());
    EXPECT_EQ(platform::find_help_document("kelo_usermanual.pdf", bin),
              (prefix / "share" / "kelo" / "help" / "kelo_usermanual.pdf").string());
    EXPECT_EQ(platform::find_help_document("kelo_shortdescription.pdf", bin), source);
    // Nowhere: the path in the first folder searched.
    EXPECT_EQ(platform::find_help_document("missing.pdf", bin),
              (own / "help" / "missing.pdf").string());
  }
  test::ScopedEnvVar none("KELO_DATA_DIR", nullptr);
  EXPECT_EQ(platform::find_help_document("missing.pdf", bin),
            (prefix / "share" / "kelo" / "help" / "missing.pdf").string());
  // A data folder without help is passed over for one that has it.
  test::ScopedEnvVar bare("KELO_DATA_DIR", env.root().c_str());
  EXPECT_EQ(platform::find_help_document("missing.pdf", bin),
            (prefix / "share" / "kelo" / "help" / "missing.pdf").string());
}

}  // namespace
}  // namespace kelo
