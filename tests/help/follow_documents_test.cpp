// The help documents followed as a user would: each worked example and
// tutorial typed into the input form through its boxes and controls, in
// German and in English, gives the numbers the documents print; the case
// database's save and open steps and the transient diagram's buttons work
// as the manual says, through the windows whose captions it quotes; and
// every menu path a document names is a menu of the window it names, in the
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
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ampacity_form/case_commands.h"
#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "cases/case_commands.h"
#include "diagrams/frm_graph_unsteady.h"
#include "form1_fixture.h"
#include "help_documents.h"
#include "help_examples.h"
#include "help_figures.h"
#include "model/case_db.h"
#include "model/checks.h"
#include "model/diagrams.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "platform/canvas.h"
#include "platform/database.h"
#include "platform/sample_conductors.h"
#include "print/print_windows.h"
#include "shell/form_main.h"
#include "shell/hooks.h"
#include "shell/settings_store.h"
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

// The user manual of a language.
QString manual_source(bool german) {
  for (const HelpDocument& doc : help_documents())
    if (doc.german == german &&
        (doc.pdf_name == "kelo_usermanual.pdf" || doc.pdf_name == "tumi_benutzerhandbuch.pdf"))
      return source_of(doc);
  ADD_FAILURE() << "no user manual";
  return {};
}

// A caption as the documents compare it: blanks simplified, each number one mark
// ("Data record 1 of 3" names the caption "Data record 2 of 5").
QString comparable(QString text) {
  static const QRegularExpression number(QStringLiteral("\\d+"));
  return text.simplified().replace(number, QStringLiteral("#"));
}

// The texts a source quotes: "…" in English, „…“ in German.
QStringList quoted_texts(const QString& source, bool german) {
  static const QRegularExpression english(QStringLiteral("\"([^\"\n]+)\""));
  static const QRegularExpression deutsch(QStringLiteral("\u201e([^\u201c\n]+)\u201c"));
  QStringList out;
  for (auto it = (german ? deutsch : english).globalMatch(source); it.hasNext();)
    out << it.next().captured(1);
  return out;
}

// Whether a source quotes a caption of the screen.
bool quotes(const QString& source, const QString& caption, bool german) {
  for (const QString& q : quoted_texts(source, german))
    if (comparable(q) == comparable(caption)) return true;
  return false;
}

// The quotes of a passage that are none of the captions a test met on the
// way, one per line: each is a caption the user looks for in vain.
std::string unknown_quotes(const QString& passage, const QStringList& met, bool german) {
  QStringList known;
  for (const QString& caption : met) known << comparable(caption);
  std::string out;
  for (const QString& q : quoted_texts(passage, german))
    if (!known.contains(comparable(q))) out += q.toStdString() + "\n";
  return out;
}

// A chapter of a source: from its heading "## N." to the next heading.
QString chapter(const QString& source, int number) {
  const qsizetype from = source.indexOf(QStringLiteral("\n## %1. ").arg(number));
  if (from < 0) return {};
  const qsizetype to = source.indexOf(QStringLiteral("\n## "), from + 1);
  return source.mid(from, to < 0 ? -1 : to - from);
}

// A menu path "*A – B – C*" as a source writes what the menus show.
QString menu_path(const std::vector<QAction*>& items) {
  QStringList parts;
  for (QAction* a : items)
    parts << plain(a->text()).replace(QLatin1Char('*'), QStringLiteral("\\*"));
  return QLatin1Char('*') + parts.join(QStringLiteral(" – ")) + QLatin1Char('*');
}

bool names_path(const QString& source, const std::vector<QAction*>& items) {
  return source.contains(menu_path(items));
}

// The line of a source that names a text (a list item, a paragraph).
QString line_naming(const QString& source, const QString& text) {
  for (const QString& line : source.split(QLatin1Char('\n')))
    if (line.contains(text)) return line;
  return {};
}

// A help document by its PDF name.
QString document_source(const std::string& pdf_name) {
  for (const HelpDocument& doc : help_documents())
    if (doc.pdf_name == pdf_name) return source_of(doc);
  ADD_FAILURE() << "no document " << pdf_name;
  return {};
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
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    form::case_database_commands() = {};
    unload_form1();
    settle();
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
    model::settings() = {};
    model::diagrams() = {};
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

  // Follows an example: its groups, then each run (up to `runs` of them)
  // with its calculation; after_run looks at the outcome of run r.
  void follow_example(const Example& e, const std::function<void(size_t)>& after_run = {},
                      size_t runs = SIZE_MAX) {
    for (const std::string& group : e.groups)
      for (const Input& in : input_group(group).inputs) ASSERT_NO_FATAL_FAILURE(follow(in));
    for (size_t r = 0; r < e.runs.size() && r < runs; ++r) {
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
      if (after_run) after_run(r);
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
    follow_example(e, [&](size_t r) {
      for (const Shown& s : followed.runs[r]) {
        EXPECT_EQ(shown(s), printed(figures().at(s.figure), german())) << s.control;
        ++compared;
      }
    });
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_EQ(compared, 16);
}

// The tick boxes the site tables leave unticked, ticked: the one in front of
// the ambient temperature makes the ground temperature follow it (Kirn is
// ticked) and the current table run over ambient temperatures; the one in
// front of the ground temperature changes nothing.
TEST_P(FollowTheDocuments, TheTickBoxesInFrontOfTheTemperaturesDoWhatTheManualSays) {
  const QString manual = manual_source(german());
  follow_example(example("overhead"), {}, 1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(f_->Check4->isChecked());
  const QString conductor_range = f_->Label37[49]->text();

  open_page(0);
  f_->Check8->setChecked(true);
  EXPECT_TRUE(f_->Text36->isEnabled());
  EXPECT_EQ(model::input().Ambient_temperature_flag, 0);
  open_page(2);
  EXPECT_EQ(f_->Label37[49]->text(), conductor_range);

  open_page(0);
  f_->Check1->setChecked(true);
  EXPECT_FALSE(f_->Text36->isEnabled());
  f_->Text19->setText(QStringLiteral("30"));
  EXPECT_EQ(f_->Text36->text(), QStringLiteral("30"));
  EXPECT_EQ(model::input().Ground_temperature, 30.0);
  open_page(2);
  EXPECT_NE(f_->Label37[49]->text(), conductor_range);
  EXPECT_TRUE(quotes(manual, f_->Label37[49]->text(), german()))
      << f_->Label37[49]->text().toStdString();
  QStringList met = {f_->Label37[49]->text()};
  for (const char* caption : {"Label1_64", "Label1_11"}) {
    auto* label = f_->findChild<QLabel*>(QString::fromLatin1(caption));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(quotes(manual, label->text(), german())) << label->text().toStdString();
    met << label->text();
  }
  EXPECT_EQ(unknown_quotes(line_naming(manual, f_->Label37[49]->text()), met, german()), "");
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
}

// A colour's pixels inside a widget's area of a grabbed window.
int pixels(const QImage& shot, const QWidget* window, const QWidget* area, uint32_t colour) {
  const QRect r(area->mapTo(window, QPoint(0, 0)), area->size());
  const QRgb c = platform::qt_colour(colour).rgb() & 0xFFFFFF;
  int n = 0;
  for (int y = r.top(); y <= r.bottom() && y < shot.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < shot.width(); ++x)
      n += (shot.pixel(x, y) & 0xFFFFFF) == c ? 1 : 0;
  return n;
}

// The changes of state of the manual, then its diagram: the window opens with
// no curve, and the buttons the manual quotes draw the temperature (dashed
// green) and the current (magenta).
TEST_P(FollowTheDocuments, TheTransientDiagramOpensEmptyAndTheButtonsTheManualQuotesDrawTheCurves) {
  const QString manual = manual_source(german());
  follow_example(example("changes_of_state"));
  ASSERT_FALSE(HasFatalFailure());
  model::diagrams() = {};
  constexpr uint32_t kTemperature = 0xC000;
  constexpr uint32_t kCurrent = 0xFF00FF;
  EXPECT_TRUE(quotes(manual, f_->Command11->text(), german()))
      << f_->Command11->text().toStdString();

  // The captions of the page the chapter on the transient calculation names.
  QStringList met = {f_->Command12->text(), f_->Command11->text(), f_->Command13[1]->text()};
  for (int16_t k = 1; k <= 3; ++k) met << f_->Option3[k]->text();
  int opened = 0;
  shell::set_modal_runner([&](QDialog& d) {
    ++opened;
    auto* w = qobject_cast<diagrams::frm_graph_unsteady*>(&d);
    if (w == nullptr) {
      ADD_FAILURE() << "opened " << d.objectName().toStdString();
      return 0;
    }
    QImage shot = w->grab().toImage();
    EXPECT_EQ(pixels(shot, w, w->Picture1, kTemperature), 0);
    EXPECT_EQ(pixels(shot, w, w->Picture1, kCurrent), 0);
    struct Step {
      QPushButton* button;
      bool temperature, current;  // curves shown afterwards
    };
    for (const Step& step : {Step{w->Command2[1], true, false}, Step{w->Command2[0], true, true}}) {
      SCOPED_TRACE(step.button->text().toStdString());
      EXPECT_TRUE(quotes(manual, step.button->text(), german()));
      step.button->click();
      shot = w->grab().toImage();
      EXPECT_EQ(pixels(shot, w, w->Picture1, kTemperature) > 100, step.temperature);
      EXPECT_EQ(pixels(shot, w, w->Picture1, kCurrent) > 100, step.current);
    }
    EXPECT_TRUE(quotes(manual, w->Command3->text(), german()));
    met << w->Command2[0]->text() << w->Command2[1]->text() << w->Command3->text();
    w->Command3->click();
    return d.result();
  });
  f_->Command11->click();
  shell::set_modal_runner(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(host_->messages.empty());
  // Whatever the chapter and the tutorial's step quote is on the page or in the window.
  EXPECT_EQ(unknown_quotes(chapter(manual, 7), met, german()), "");
  const QString tutorial =
      document_source(german() ? "tumi_kurzanleitung.pdf" : "kelo_quicktutorial.pdf");
  EXPECT_EQ(unknown_quotes(line_naming(tutorial, f_->Command11->text().trimmed()), met, german()),
            "");
}

// The printing the tutorial and the manual describe: with the settings a
// first start writes, the result page's print button shows the preview,
// whose menu item the documents quote writes the report into a PDF file.
TEST_P(FollowTheDocuments, TheReportGoesThroughThePreviewIntoAPdfAsTheDocumentsSay) {
  const QString manual = manual_source(german());
  const QString tutorial =
      document_source(german() ? "tumi_kurzanleitung.pdf" : "kelo_quicktutorial.pdf");
  shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
  ASSERT_TRUE(shell::add_default_settings());
  model::print_control().Druckvorschau = 2;
  shell::read_settings_file([](const shell::Statement& s) { s(); });
  host_->messages.clear();  // the box that asks for the conductor database
  model::settings().Transfer_file_path = (env_.appdata() / "Einseil1.dat").string();
  follow_example(example("overhead"), {}, 1);
  ASSERT_FALSE(HasFatalFailure());

  const fs::path pdf = env_.root() / "report.pdf";
  shell::set_file_chooser(
      [&](const shell::FileChoice&) -> std::optional<std::string> { return pdf.string(); });
  QStringList met;
  QString pdf_caption;
  std::vector<std::string> windows;
  shell::set_modal_runner([&](QDialog& d) {
    windows.push_back(d.objectName().toStdString());
    if (auto* preview = qobject_cast<print::frm_print_preview*>(&d)) {
      // As the menu bar shows them, dots and all.
      for (QAction* a : preview->menu->actions()) met << a->text().remove(QLatin1Char('&'));
      pdf_caption = preview->mPdf->text().remove(QLatin1Char('&'));
      preview->mPdf->trigger();
    }
    return 0;
  });
  f_->Befehl6->click();
  shell::set_modal_runner(nullptr);
  EXPECT_EQ(windows, std::vector<std::string>{"frm_print_preview"});
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  QFile written(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5) == "%PDF-");

  const QString bullet = line_naming(tutorial, pdf_caption);
  EXPECT_FALSE(bullet.isEmpty()) << pdf_caption.toStdString();
  EXPECT_TRUE(quotes(chapter(manual, 10), pdf_caption, german())) << pdf_caption.toStdString();
  EXPECT_EQ(unknown_quotes(bullet, met, german()), "");
  EXPECT_EQ(unknown_quotes(chapter(manual, 10), met, german()), "");
}

// The manual's steps of chapter 8: save into a new database, then into the
// same database's table, then open it and take the case over. Every window
// is driven through what the manual quotes, and no confirmation follows a save.
TEST_P(FollowTheDocuments, ACaseIsSavedAndOpenedThroughTheWindowsTheManualQuotes) {
  const QString manual = manual_source(german());
  const bool de = german();
  cases::install_case_database_commands();
  model::settings().Data_folder = env_.appdata().string();
  model::settings().Calc_data_dir = env_.appdata().string();
  const std::string file = (env_.root() / "cases.db").string();

  // The save item waits for the result page.
  follow_example(example("tatl"));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(f_->mSpeicherndatenbank->menuAction()->isEnabled());
  for (QAction* item : {f_->mneueDatenbank, f_->mbestehendeDatenbank})
    EXPECT_TRUE(
        names_path(manual, {f_->mDatei->menuAction(), f_->mSpeicherndatenbank->menuAction(), item}))
        << item->text().toStdString();
  EXPECT_TRUE(names_path(manual, {f_->mDatei->menuAction(), f_->mOeffnendatenbank}));

  std::vector<std::string> titles;
  shell::set_file_chooser([&](const shell::FileChoice& c) -> std::optional<std::string> {
    titles.push_back(c.title);
    return file;
  });
  std::function<void(QDialog&)> in_window;
  std::vector<std::string> windows;
  shell::set_modal_runner([&](QDialog& d) {
    windows.push_back(d.objectName().toStdString());
    in_window(d);
    return d.result();
  });
  QStringList met;  // every caption on the way
  auto quoted = [&](const QString& caption) {
    met << caption;
    EXPECT_TRUE(quotes(manual, caption, de)) << caption.toStdString();
  };
  auto child = [](QDialog& d, const char* name) {
    QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  };

  // A new database: the table's name, then the save button it brings.
  in_window = [&](QDialog& d) {
    auto* save = qobject_cast<QPushButton*>(child(d, "Command1"));
    ASSERT_NE(save, nullptr);
    quoted(qobject_cast<QLabel*>(child(d, "Label8_1"))->text());
    EXPECT_FALSE(save->isVisibleTo(&d));
    QTest::keyClicks(child(d, "Text1"), QStringLiteral("line"));
    ASSERT_TRUE(save->isVisibleTo(&d));
    quoted(save->text());
    save->click();
  };
  f_->mneueDatenbank->trigger();
  ASSERT_EQ(titles.size(), 1u);
  quoted(QString::fromStdString(titles.back()));
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  EXPECT_EQ(platform::Database::open_existing(file).row_ids("line").size(), 1u);

  // The existing database: its table picked from the list.
  in_window = [&](QDialog& d) {
    auto* existing = qobject_cast<QRadioButton*>(child(d, "Option1"));
    auto* save = qobject_cast<QPushButton*>(child(d, "Command1"));
    ASSERT_TRUE(existing != nullptr && save != nullptr);
    quoted(existing->text());
    quoted(qobject_cast<QRadioButton*>(child(d, "Option2"))->text());
    quoted(qobject_cast<QLabel*>(child(d, "Label8_1"))->text());
    existing->click();
    quoted(qobject_cast<QLabel*>(child(d, "Label8_0"))->text());
    EXPECT_FALSE(save->isVisibleTo(&d));
    auto* tables = qobject_cast<QComboBox*>(child(d, "Combo1"));
    ASSERT_NE(tables, nullptr);
    tables->setCurrentIndex(tables->findText(QStringLiteral("line")));
    ASSERT_TRUE(save->isVisibleTo(&d));
    quoted(save->text());
    if (auto* back = d.findChild<QAction*>(QStringLiteral("mBack"))) quoted(back->text());
    save->click();
  };
  f_->mbestehendeDatenbank->trigger();
  ASSERT_EQ(titles.size(), 2u);
  quoted(QString::fromStdString(titles.back()));
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  EXPECT_EQ(platform::Database::open_existing(file).row_ids("line").size(), 2u);

  // Opening: the table, the record, the take-over.
  open_page(0);
  f_->Text3->setText(QStringLiteral("500"));
  in_window = [&](QDialog& d) {
    auto* tables = qobject_cast<QComboBox*>(child(d, "Combo1"));
    ASSERT_NE(tables, nullptr);
    quoted(qobject_cast<QLabel*>(child(d, "Label8_0"))->text());
    tables->setCurrentIndex(tables->findText(QStringLiteral("line")));
    quoted(qobject_cast<QLabel*>(child(d, "Label8_1"))->text());
    quoted(qobject_cast<QLabel*>(child(d, "Label9"))->text());
    for (const char* button : {"Command2", "Command3"})
      quoted(qobject_cast<QPushButton*>(child(d, button))->text());
    auto* take_over = qobject_cast<QPushButton*>(child(d, "Command1"));
    ASSERT_NE(take_over, nullptr);
    quoted(take_over->text());
    take_over->click();
  };
  f_->mOeffnendatenbank->trigger();
  ASSERT_EQ(titles.size(), 3u);
  quoted(QString::fromStdString(titles.back()));
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  EXPECT_EQ(windows, (std::vector<std::string>{"frm_db_new", "frm_db_save", "frm_db_open"}));
  EXPECT_EQ(f_->Text3->text(), QStringLiteral("300"));
  EXPECT_EQ(f_->SSTab1->currentIndex(), 0);

  // Whatever the chapter and the tutorial's step quote is a caption met on
  // the way (with the quick-access buttons of the form, which the chapter names too).
  met << f_->Command2[0]->text() << f_->Befehl5->text();
  EXPECT_EQ(unknown_quotes(chapter(manual, 8), met, de), "");
  const QString tutorial =
      document_source(de ? "tumi_kurzanleitung.pdf" : "kelo_quicktutorial.pdf");
  const QString step =
      line_naming(tutorial, menu_path({f_->mDatei->menuAction(),
                                       f_->mSpeicherndatenbank->menuAction(), f_->mneueDatenbank}));
  EXPECT_FALSE(step.isEmpty());
  EXPECT_EQ(unknown_quotes(step, met, de), "");
  shell::set_modal_runner(nullptr);
  shell::set_file_chooser(nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FollowTheDocuments, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int16_t>& p) {
                           return std::string(p.param == 1 ? "German" : "English");
                         });

// ---- menu paths ----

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
