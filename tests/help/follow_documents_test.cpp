// The help documents followed as a user would: each worked example and
// tutorial typed into the input form through its boxes and controls, in
// German and in English, gives the numbers the documents print; and every
// menu path a document names is a menu of the window it names, in the
// document's language.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "form1_fixture.h"
#include "help_documents.h"
#include "help_examples.h"
#include "help_figures.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "platform/sample_conductors.h"
#include "shell/form_main.h"
#include "shell/startup.h"
#include "short_circuit/ks_form1.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::help {
namespace {

namespace fs = std::filesystem;

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const std::map<std::string, std::string>& figures() {
  static const std::map<std::string, std::string> f = compute_figures();
  return f;
}

// A number as a document of the language prints it.
std::string printed(std::string text, bool german) {
  if (german)
    for (char& c : text)
      if (c == '.') c = ',';
  return text;
}

// Where the result page and the change-of-state page show each figure.
struct Shown {
  const char* control;  // label or box
  const char* figure;
  const char* term = nullptr;  // a heat-balance line: the number after this
};

struct Followed {
  const char* example;
  std::vector<std::vector<Shown>> runs;
};

const std::vector<Followed> kFollowed = {
    {"overhead",
     {{{"Label7", "tb601_current"},
       {"Label22", "tb207_current"},
       {"Label23", "webs_current"},
       {"Label24", "kirn_current"},
       {"Label8", "tb601_joule", "P Joule "},
       {"Label8", "tb601_solar", "P Solar "},
       {"Label8", "tb601_radiation", "P Radiation "},
       {"Label8", "tb601_convection", "P Convection "}},
      {{"Label7", "tb601_temperature_645"}}}},
    {"busbar", {{{"Label22", "busbar_current"}}, {{"Label22", "busbar_temperature_2950"}}}},
    {"changes_of_state",
     {{{"Label7", "steady_400_temperature"}},
      {{"Text32_2", "step1_minutes"},
       {"Text32_3", "step1_seconds"},
       {"Text33_1", "step2_temperature"}}}},
    {"tatl", {{{"Label7", "patl"}}}},
};

class FollowTheDocuments : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    (void)figures();  // before the test's host and context
    test::start_from_unloaded_form1();
    model::checks() = {};
    model::tb207() = {};
    model::tb601() = {};
    model::webs_kirn() = {};
    model::start_cells() = {};
    model::messages() = {};
    model::language().UI_language = GetParam();
    model::language().Print_language = GetParam();
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    model::session().Decimal_separator_mode = german() ? test::kComma : test::kPoint;
    model::settings().Transfer_file_path = (env_.appdata() / "Einseil1.dat").string();
    f_ = &form1();
    f_->show();
  }
  void TearDown() override {
    unload_form1();
    settle();
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
    model::settings() = {};
  }

  bool german() const { return GetParam() == 1; }

  template <class W>
  W* control(const std::string& name) {
    W* w = f_->findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
  }

  void open_page(int page) {
    if (f_->SSTab1->currentIndex() == page) return;
    f_->SSTab1->setCurrentIndex(page);
    ASSERT_EQ(f_->SSTab1->currentIndex(), page) << "the form refused its page " << page;
  }

  // Does what the document's line says, on the page it names.
  void follow(const Input& in) {
    SCOPED_TRACE(in.english);
    open_page(in.page);
    for (const Entry& e : in.entries) {
      switch (e.act) {
        case Act::kType:
          if (auto* box = control<QLineEdit>(e.control)) {
            ASSERT_TRUE(box->isEnabled()) << e.control;
            box->setText(QString::fromStdString(printed(e.value, german())));
          }
          break;
        case Act::kTick:
        case Act::kUntick:
          if (auto* box = control<QCheckBox>(e.control)) box->setChecked(e.act == Act::kTick);
          break;
        case Act::kChoose:
          if (auto* option = control<QRadioButton>(e.control)) option->setChecked(true);
          break;
        case Act::kPick:
          if (auto* list = control<QComboBox>(e.control)) list->setCurrentIndex(std::stoi(e.value));
          break;
        case Act::kPress:
          if (e.control == "Command4") {
            const fs::path from = fs::path(platform::sample_conductor_folder()) / e.value;
            fs::copy_file(from, model::settings().Transfer_file_path,
                          fs::copy_options::overwrite_existing);
          }
          if (auto* button = control<QPushButton>(e.control)) button->click();
          break;
      }
      ASSERT_TRUE(host_->messages.empty())
          << e.control << " = " << e.value << ": " << host_->messages.front().text;
    }
  }

  // The number a control shows, as a document prints it with the decimals
  // of the figure.
  std::string shown(const Shown& s) {
    QString text;
    if (auto* label = f_->findChild<QLabel*>(QString::fromLatin1(s.control)))
      text = label->text();
    else if (auto* box = f_->findChild<QLineEdit*>(QString::fromLatin1(s.control)))
      text = box->text();
    else
      ADD_FAILURE() << "no control " << s.control;
    if (s.term != nullptr) {
      const qsizetype at = text.indexOf(QString::fromLatin1(s.term));
      EXPECT_GE(at, 0) << s.term << " in " << text.toStdString();
      text = text.mid(at + static_cast<qsizetype>(strlen(s.term)));
    }
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:[.,]\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return "<" + text.toStdString() + ">";
    const std::string& doc = figures().at(s.figure);
    const size_t point = doc.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(doc.size() - point - 1);
    const double value = m.captured(0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return printed(QString::number(value, 'f', decimals).toStdString(), german());
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  test::ScopedSeparator separator_{GetParam() == 1 ? test::kComma : test::kPoint};
  Form1* f_ = nullptr;
};

TEST_P(FollowTheDocuments, EachExampleTypedIntoTheFormGivesTheNumbersTheDocumentsPrint) {
  int compared = 0;
  for (const Followed& followed : kFollowed) {
    SCOPED_TRACE(followed.example);
    TearDown();
    SetUp();
    const Example& e = example(followed.example);
    ASSERT_EQ(e.runs.size(), followed.runs.size());
    for (const std::string& group : e.groups)
      for (const Input& in : input_group(group).inputs) ASSERT_NO_FATAL_FAILURE(follow(in));
    for (size_t r = 0; r < e.runs.size(); ++r) {
      SCOPED_TRACE("run " + std::to_string(r));
      for (const Input& in : e.runs[r].inputs) ASSERT_NO_FATAL_FAILURE(follow(in));
      if (e.runs[r].transient) {
        f_->Command12->click();
      } else {
        // The result page runs the steady check and the calculation.
        open_page(0);
        open_page(2);
      }
      ASSERT_TRUE(host_->messages.empty()) << host_->messages.front().text;
      for (const Shown& s : followed.runs[r]) {
        EXPECT_EQ(shown(s), printed(figures().at(s.figure), german())) << s.control;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 16);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FollowTheDocuments, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int16_t>& p) {
                           return std::string(p.param == 1 ? "German" : "English");
                         });

// ---- menu paths ----

QString source_of(const HelpDocument& doc) {
  QFile f(source_path(QStringLiteral(KELO_HELP_SOURCES), doc));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
  return QString::fromUtf8(f.readAll());
}

// A caption without the dots that say a dialog follows.
QString trimmed_caption(QString caption) {
  caption = caption.simplified();
  while (caption.endsWith(QLatin1Char('.'))) caption.chop(1);
  return caption.trimmed();
}

// A menu item's caption as the menu shows it: no access-key marks.
QString plain(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return trimmed_caption(caption);
}

// The visible item of a menu level with this caption, or nothing.
QAction* item(const QList<QAction*>& actions, const QString& caption) {
  for (QAction* a : actions)
    if (a->isVisible() && !a->isSeparator() && plain(a->text()) == caption) return a;
  return nullptr;
}

bool has_path(QMenuBar* bar, const QStringList& path) {
  QList<QAction*> level = bar->actions();
  for (qsizetype i = 0; i < path.size(); ++i) {
    QAction* a = item(level, path[i]);
    if (a == nullptr) return false;
    if (i + 1 < path.size()) {
      if (a->menu() == nullptr) return false;
      level = a->menu()->actions();
    }
  }
  return true;
}

enum class Window { kMain, kInputForm, kShortCircuit };

// The windows a paragraph names.
std::vector<Window> windows_named(const QString& paragraph) {
  static const std::vector<std::pair<QString, Window>> names = {
      {QStringLiteral("Hauptfenster"), Window::kMain},
      {QStringLiteral("main window"), Window::kMain},
      {QStringLiteral("Eingabemaske"), Window::kInputForm},
      {QStringLiteral("input form"), Window::kInputForm},
      {QStringLiteral("Kurzschlussmaske"), Window::kShortCircuit},
      {QStringLiteral("short-circuit form"), Window::kShortCircuit},
  };
  std::vector<Window> out;
  for (const auto& [name, w] : names)
    if (paragraph.contains(name)) out.push_back(w);
  return out;
}

class MenuPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    model::language() = {};
    model::titles() = {};
    model::settings() = {};
    model::input() = {};
    model::input_switches() = {};
    model::input_switches().Reset_inputs_enabled = -1;
    model::input_switches().Form1_init_enabled = -1;
    shell::fill_title_strings();
  }
  void TearDown() override {
    close_windows();
    model::language() = {};
    model::titles() = {};
    model::settings() = {};
  }
  static void close_windows() {
    shell::unload_form_main();
    unload_form1();
    short_circuit::unload_ks_form1();
    settle();
  }
  // The window in a language, as start-up leaves it.
  QMenuBar* menu_bar(Window w, bool german) {
    close_windows();
    model::language().UI_language = german ? 1 : 2;
    model::language().Print_language = german ? 1 : 2;
    shell::set_current_titles();
    model::settings().Measurement_menu_switch = 2;
    switch (w) {
      case Window::kMain:
        return shell::form_main().menuBar();
      case Window::kInputForm:
        form1().Set_captions_by_language();
        return form1().findChild<QMenuBar*>();
      case Window::kShortCircuit:
        short_circuit::ks_form1().Set_captions_by_language();
        return short_circuit::ks_form1().findChild<QMenuBar*>();
    }
    return nullptr;
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
};

TEST_F(MenuPaths, EveryMenuPathOfADocumentIsAMenuOfTheWindowItNames) {
  // "*A – B*", where "\*" is a star of the caption.
  static const QRegularExpression path(
      QStringLiteral("(?<![*\\\\])\\*((?:\\\\\\*|[^*])+? – (?:\\\\\\*|[^*])+?)(?<!\\\\)\\*"));
  int checked = 0;
  for (const HelpDocument& doc : help_documents()) {
    SCOPED_TRACE(doc.pdf_name);
    for (const QString& paragraph : source_of(doc).split(QStringLiteral("\n"))) {
      for (auto it = path.globalMatch(paragraph); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(1);
        text.replace(QStringLiteral("\\*"), QStringLiteral("*"));
        const std::vector<Window> named = windows_named(paragraph);
        ASSERT_FALSE(named.empty()) << "no window named for *" << text.toStdString() << "*";
        QStringList parts = text.split(QStringLiteral(" – "));
        for (QString& p : parts) p = trimmed_caption(p);
        bool found = false;
        for (const Window w : named) found = found || has_path(menu_bar(w, doc.german), parts);
        EXPECT_TRUE(found) << "*" << text.toStdString()
                           << "* is no menu path of the windows the paragraph names";
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 20);
}

TEST_F(MenuPaths, APathThatIsNoMenuIsFound) {
  QMenuBar* main = menu_bar(Window::kMain, true);
  EXPECT_TRUE(has_path(main, {QStringLiteral("Einstellungen"), QStringLiteral("Meßwertaufnahme")}));
  EXPECT_FALSE(has_path(main, {QStringLiteral("Sprache"), QStringLiteral("Benutzeroberfläche")}));
  // The input form hides its measurement item.
  QMenuBar* form = menu_bar(Window::kInputForm, false);
  EXPECT_FALSE(has_path(form, {QStringLiteral("Measuring window")}));
  EXPECT_TRUE(
      has_path(form, {QStringLiteral("File"), QStringLiteral("Save (SQLite database *.db)")}));
}

}  // namespace
}  // namespace kelo::help
