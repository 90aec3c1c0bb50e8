// Every help item of the main window, the input form and the short-circuit
// form, in both interface languages, hands a shipped PDF to the desktop's
// opener (a script here) and watches it end: an opener that cannot open the
// document gets the message that asks for a PDF viewer, naming the document,
// and a viewer set up afterwards opens it; a document that is really missing
// gets the "not found" message naming the path tried; and opening one leaves
// the input form's result page as it stands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <algorithm>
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
  }
  ~HelpOpen() override {
    wait_for_openers();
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

// The message that asks for a PDF viewer, as the user reads it; the input
// data sheets of the input form word its last line their own way.
std::string viewer_message(const std::string& path, int16_t language, bool sheet) {
  const std::string head = "   " + path + "\r\n";
  if (language == 1)
    return head +
           "ist nicht mit einer Anwendung verknüpft.\r\n"
           "Zum Lesen dieses Dokumentes ist die Installation\r\n"
           "eines PDF-Leseprogrammes auf ihrem PC erforderlich.\r\n" +
           (sheet ? "(bspw. Adobe Reader / www.adobe.com) .\r\n"
                  : "(z.B. Adobe Reader oder ein anderes PDF-Leseprogramm)\r\n");
  return head +
         "is not associated with an application.\r\n"
         "Please install a PDF-Document Reader\r\n" +
         (sheet ? "like Adobe Reader (www.adobe.com) on your PC.\r\n"
                : "(for example Adobe Reader or another PDF viewer)\r\n");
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

// xdg-open starts, finds nothing set up for PDFs (3) or a viewer that fails
// (4): the item that started it says so once the opener has ended, naming
// the document, in the interface language; an opener that opened it (0)
// leaves the user alone.
TEST_F(HelpOpen, EveryHelpItemSaysWhenTheOpenerCouldNotOpenItsDocument) {
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    for (const int code : {0, 3, 4}) {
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
        EXPECT_EQ(host_->messages[0].text, viewer_message(path, l, item.sheet));
        EXPECT_EQ(host_->messages[0].title, l == 1 ? "Fehlermeldung" : "Error");
        EXPECT_EQ(host_->messages[0].style, 16);
      }
    }
  }
}

// xdg-open's "file not found" (the document went after it was looked at)
// keeps its own message; a bad call, a missing or killed opener leave the
// document unopened as well and ask for a viewer.
TEST_F(HelpOpen, HowTheOpenerEndedChoosesTheMessage) {
  const fs::path killed = env_.root() / "killed-opener";
  std::ofstream(killed) << "#!/bin/sh\nkill -KILL $$\n";
  fs::permissions(killed, fs::perms::owner_all);
  struct Case {
    const char* name;
    std::function<void()> set_up;
    bool not_found;
  };
  const Case cases[] = {
      {"bad call", [this] { opener(1); }, false},
      {"file not found", [this] { opener(2); }, true},
      {"opener missing",
       [this] { platform::set_document_opener((env_.root() / "no-xdg-open").string()); }, false},
      {"opener killed", [&killed] { platform::set_document_opener(killed.string()); }, false},
  };
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    for (const Case& c : cases) {
      c.set_up();
      // One item of each wording: the help menus and an input data sheet.
      for (const HelpItem* item : {&items[0], &items[7]}) {
        SCOPED_TRACE(item->name + ", " + c.name + ", language " + std::to_string(l));
        host_->messages.clear();
        item->press();
        wait_for_openers();
        const std::string path = shipped(item->document(l));
        const std::string not_found =
            "   " + path + "\r\n" +
            (l == 1 ? "Datei wurde nicht gefunden.\r\n" : "file was not found.\r\n");
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].text,
                  c.not_found ? not_found : viewer_message(path, l, item->sheet));
      }
    }
  }
}

// The message asks for a PDF viewer: with a stand-in for xdg-open that,
// like its generic mode, opens a document with the viewer set up for PDFs
// and ends with 3 while there is none, the document the message names is
// the one the item opens once a viewer is set up.
TEST_F(HelpOpen, AViewerSetUpAsTheMessageAsksOpensTheDocumentItNames) {
  const fs::path viewer_setting = env_.root() / "pdf-viewer";
  const fs::path viewed = env_.root() / "viewed";
  const fs::path script = env_.root() / "generic-opener";
  std::ofstream(script) << "#!/bin/sh\n"
                        << "[ -f '" << viewer_setting.string() << "' ] || exit 3\n"
                        << "\"$(cat '" << viewer_setting.string() << "')\" \"$1\" || exit 4\n";
  fs::permissions(script, fs::perms::owner_all);
  const fs::path viewer = env_.root() / "viewer";
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << viewed.string() << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  platform::set_document_opener(script.string());
  for (const int16_t l : {1, 2}) {
    language(l);
    const std::vector<HelpItem> items = every_help_item();
    // One item of each window.
    for (const HelpItem* item : {&items[0], &items[6], &items[8]}) {
      SCOPED_TRACE(item->name + ", language " + std::to_string(l));
      fs::remove(viewer_setting);
      fs::remove(viewed);
      host_->messages.clear();
      item->press();
      wait_for_openers();
      ASSERT_EQ(host_->messages.size(), 1u);
      const std::string& text = host_->messages[0].text;
      ASSERT_EQ(text.rfind("   ", 0), 0u) << text;
      const fs::path named = text.substr(3, text.find("\r\n") - 3);
      std::ifstream document(named, std::ios::binary);
      std::string magic(5, '\0');
      document.read(magic.data(), 5);
      EXPECT_EQ(magic, "%PDF-") << named;

      std::ofstream(viewer_setting) << viewer.string();
      host_->messages.clear();
      item->press();
      wait_for_openers();
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
      std::ifstream in(viewed);
      std::string shown;
      std::getline(in, shown);
      ASSERT_FALSE(shown.empty());
      EXPECT_TRUE(fs::equivalent(shown, named)) << shown << " / " << named;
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
  std::vector<std::string> expected{viewer_message(shipped(items[9].english), 2, false),
                                    viewer_message(shipped(items[0].english), 2, false)};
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
