// The list of the German an English user still meets, to which the
// README's limits point (docs/workbooks.md, "German in the English
// interface"). Followed in the running program: started in English, every
// window the list names is opened and every message it names is brought
// up, each German text the list quotes is shown there, and every text of
// those windows with a German mark (an umlaut, ß, a common German word or
// a German spelling of an English one) is one the list quotes.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ampacity_form/form1.h"
#include "ampacity_form/form1_check_adapter.h"
#include "ampacity_form/frm_emissivity.h"
#include "cases/case_database.h"
#include "cases/frm_db_new.h"
#include "checks/core/steady_input_check.h"
#include "excel/excel_hooks.h"
#include "excel/frm_excel_io.h"
#include "model/checks.h"
#include "model/error_handler.h"
#include "model/tb601.h"
#include "rating/steady/webs_kirn/webs_messages.h"
#include "rating/transient/heat_capacity.h"
#include "shell/frm_languageselect.h"
#include "shell/qt_host.h"
#include "shell_fixture.h"
#include "short_circuit/ks_case_database.h"
#include "support/locale_switch.h"
#include "support/standard_case.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

// The section "German in the English interface" of docs/workbooks.md, up
// to the next heading.
std::string german_list() {
  const fs::path page =
      fs::path(KELO_HELP_SOURCES).parent_path().parent_path() / "docs" / "workbooks.md";
  std::ifstream in(page);
  EXPECT_TRUE(in) << page;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::size_t from = all.find("\n### German in the English interface\n");
  EXPECT_NE(from, std::string::npos) << page << " lists no German";
  if (from == std::string::npos) return {};
  const std::size_t to = all.find("\n#", from + 1);
  return all.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The quoted texts ("…") of a passage, joined where a line breaks them.
std::vector<QString> quotes(const std::string& passage) {
  QString text = QString::fromStdString(passage);
  text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
  std::vector<QString> found;
  static const QRegularExpression quote(QStringLiteral("\"([^\"]+)\""));
  for (auto it = quote.globalMatch(text); it.hasNext();) found.push_back(it.next().captured(1));
  return found;
}

// A text as the user reads it: no accelerator marks, one blank for any run
// of blanks and line breaks.
QString as_read(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text.simplified();
}

struct Shown {
  std::string window;
  QString text;
};

// Every caption of a window: its title, labels, buttons, frames, list
// entries, tab titles and menu items.
void collect(const std::string& window, QWidget& w, std::vector<Shown>& into) {
  auto add = [&](const QString& t) {
    if (!t.trimmed().isEmpty()) into.push_back({window, as_read(t)});
  };
  add(w.windowTitle());
  for (QWidget* c : w.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(c)) {
      add(label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
      add(button->text());
    } else if (auto* frame = qobject_cast<QGroupBox*>(c)) {
      add(frame->title());
    } else if (auto* list = qobject_cast<QComboBox*>(c)) {
      for (int i = 0; i < list->count(); ++i) add(list->itemText(i));
    } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    }
  }
  for (QAction* a : w.findChildren<QAction*>()) add(a->text());
}

// Whether `text` holds `quote`, whose "…" stands for what it leaves out.
bool holds(const QString& text, const QString& quote) {
  qsizetype at = 0;
  for (const QString& part : quote.split(QChar(0x2026), Qt::SkipEmptyParts)) {
    const QString piece = as_read(part);
    if (piece.isEmpty()) continue;
    at = text.indexOf(piece, at);
    if (at < 0) return false;
    at += piece.size();
  }
  return true;
}

// A mark of German: an umlaut or ß, a word that is common in German and no
// English word, or a German spelling of an English one.
bool looks_german(const QString& text) {
  static const QRegularExpression umlaut(QString::fromUtf8("[äöüÄÖÜß]"));
  static const QRegularExpression word(QStringLiteral(
      "\\b(und|oder|der|das|mit|nicht|ist|bei|zur|zum|von|wird|werden|Sie|Bitte|Datei|Daten|"
      "speichern|Abbrechen|Berechnung|Einstellungen|Eintrag|gefunden|Jahren|Programmtest|"
      "Zur\u00fcck|Hilfe|Fenster|Leiter|Seil|"
      // German spellings in English texts.
      "temperatur|coeffizient|azimut)\\b"));
  return umlaut.match(text).hasMatch() || word.match(text).hasMatch();
}

class ReadmeGerman : public ShellTest {
 protected:
  ReadmeGerman() {
    shell::shipped_databases() = {cases::ensure_quick_access_database,
                                  short_circuit::ensure_standard_case_database};
    install_input_form_hooks();
    excel::install_excel_hooks();
  }
  ~ReadmeGerman() override {
    shell::window_hooks() = {};
    shell::set_input_form_opener(nullptr);
    shell::qt_host().workbook_closer = nullptr;
    shell::shipped_databases() = {};
    excel::unload_frm_excel_io();
    unload_form1();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(ReadmeGerman, TheLimitsListTheGermanTheEnglishInterfaceShows) {
  std::vector<Shown> shown;
  // Each window the program opens is shown, its captions noted, and closed.
  shell::set_modal_runner([&](QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    if (auto* choice = dynamic_cast<shell::FrmLanguageselect*>(&d)) {
      collect("language dialog", d, shown);
      choice->Picture1_Click();  // English, as at the first start
      choice->chkShowOnStartup->setChecked(false);
      choice->OkButton->click();
      return 1;
    }
    collect(d.objectName().toStdString(), d, shown);
    // The settings dialog's choice that says it is not kept.
    if (auto* option = d.findChild<QRadioButton*>(QStringLiteral("Option18")))
      option->setChecked(true);
    d.hide();
    return 0;
  });
  host_->answer_unscripted_questions_with(mb::kAnswerNo);
  // The first start: no language chosen yet, no conductor database set.
  ASSERT_TRUE(shell::S00_Start_Programminitialisierung(true));
  ASSERT_EQ(model::language().UI_language, 2);
  shell::FormMain& main = shell::form_main();
  collect("main window", main, shown);
  main.m_Strom_Temp_stat_u_transient->trigger();  // the input form
  main.mBerechnungs_e->trigger();                 // the settings dialog
  main.mVerzeichnispfad->trigger();               // the conductor database's path
  main.m_St_Temp_Excel->trigger();                // the Excel dialog
  {
    form::frm_emissivity emissivity(&form1());
    emissivity.show();
    QCoreApplication::processEvents();
    collect("emissivity", emissivity, shown);
  }
  {
    cases::FrmDbNew new_database((env_.root() / "new.db").string());
    new_database.show();
    QCoreApplication::processEvents();
    collect("new database", new_database, shown);
  }
  // The messages the list names, as a calculation or a failure brings
  // them up.
  {
    int16_t line = 0;
    Handle_runtime_error(RuntimeError(1234, "a failure of no known kind"), line, "module",
                         "procedure");
    transient::show_heat_capacity_refusal(transient::Variant::kTB601);
    ScopedSeparator point(kPoint);
    model::InputData single_layer_on_steel = valid_case(Method::kTB601);
    single_layer_on_steel.Layer_count = 1;
    model::input() = single_layer_on_steel;
    form::Form1CheckAdapter input_form(form1());
    checks::Check_steady_state_input(input_form);
    // A global radiation over its limit, typed into the input form.
    form1().findChild<QLineEdit*>(QStringLiteral("Text14"))->setText(QStringLiteral("2000"));
    model::input() = {};
    model::tb601() = {};
    model::checks() = {};
    model::messages().Msg_text.clear();
    webs::show_division_by_zero_note();
  }
  std::vector<Shown> messages;
  for (const MessageCall& m : host_->messages) {
    messages.push_back({"message", as_read(QString::fromStdString(m.text))});
    messages.push_back({"message title", as_read(QString::fromStdString(m.title))});
  }

  std::set<std::string> windows;
  for (const Shown& s : shown) windows.insert(s.window);
  for (const char* w : {"language dialog", "main window", "Form1", "frm_prog_config",
                        "frm_selectPath", "frm_excel_IO", "emissivity", "new database"})
    EXPECT_TRUE(windows.count(w)) << w << " was not opened";

  const std::vector<QString> listed = quotes(german_list());
  ASSERT_FALSE(listed.empty());
  // Every text the list quotes is shown (the title of the short-circuit
  // form, which is German only, aside).
  for (const QString& quote : listed) {
    if (quote.startsWith(QStringLiteral("Thermische"))) continue;
    bool found = false;
    for (const std::vector<Shown>* in : {&shown, &messages})
      for (const Shown& s : *in) found = found || holds(s.text, quote);
    EXPECT_TRUE(found) << '"' << quote.toStdString()
                       << "\" is shown in no English window and no English message";
  }
  // Every German-looking text shown is quoted; the language dialog shows
  // its lines in both languages, as the list says.
  for (const Shown& s : shown) {
    if (s.window == "language dialog" || !looks_german(s.text)) continue;
    bool listed_here = false;
    for (const QString& quote : listed) listed_here = listed_here || holds(s.text, quote);
    EXPECT_TRUE(listed_here) << s.window << ": \"" << s.text.toStdString()
                             << "\" is German and not in the list of German";
  }
}

}  // namespace
}  // namespace kelo::test
