// Every help item of the main window, the input form and the short-circuit
// form, in both interface languages, opens a shipped PDF; a document that is
// really missing gets the "not found" message naming the path tried; and
// opening one leaves the input form's result page as it stands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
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
    platform::set_document_open_recorder([this](const std::string& p) { opened_.push_back(p); });
  }
  ~HelpOpen() override {
    platform::set_document_open_recorder(nullptr);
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
  // The last document opened, by file name; a failure when none was.
  std::string last_opened() {
    if (opened_.empty()) return "<nothing opened>";
    const fs::path p = opened_.back();
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
    EXPECT_EQ(p.parent_path(), fs::path(KELO_HELP_SHIPPED).lexically_normal()) << p;
    opened_.clear();
    return p.filename().string();
  }

  test::TempEnv env_;
  test::ScopedEnvVar data_dir_{"KELO_DATA_DIR", nullptr};
  test::ScopedRecordingHost host_;
  std::vector<std::string> opened_;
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
  EXPECT_TRUE(opened_.empty());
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
        opened_.clear();
        press();
        EXPECT_EQ(opened_.size(), missing ? 0u : 1u);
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
