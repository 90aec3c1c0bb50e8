/*
 * Checks the routine that writes the input form's captions in German or English. FakeForm builds a
 * widget tree from form1_captions(): each named control becomes the Qt widget its name implies,
 * with the text "design". Set_captions_by_language then rewrites that tree, and dump() lists every
 * text the routine could touch so it can be compared with checked-in files. The tests share global
 * model state (input, titles, language), so SetUp and TearDown reset it. A QApplication must exist
 * before any widget is built, which is why the fixture declares app_ before fake_.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ampacity_form/captions_form1.h"
#include "ampacity_form/core/form1_captions.h"
#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

// Converts using the view's size rather than a terminator, so a view that does not end in a null
// converts without reading past its end.
QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// substr with position 0 only shortens to s's length, so a prefix longer than s compares unequal
// instead of throwing.
bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// These exact names are tested before the "m"/"M" prefix rule in add, so they become QMenu objects
// with a title rather than QAction objects.
bool is_menu(std::string_view name) {
  for (std::string_view m :
       {"mDatei", "mSpeicherndatenbank", "mEinstellungen", "mDruckvorschau", "mProgrammstart",
        "mlanguage", "mlanguageUserinterface", "mlanguage_print", "Mhilfe"}) {
    if (name == m) return true;
  }
  return false;
}

// A stand-in form: every captioned control with its program name, laid out
// with "design" texts, and a counter of bundle-list selections.
struct FakeForm {
  // Every widget below is parented to this one, so releasing the unique_ptr deletes the whole tree
  // with the fixture.
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  QComboBox* combo = nullptr;
  QTabWidget* tabs = nullptr;
  // Counts calls of the combo's handler; the tests zero it and compare it per run.
  int selections = 0;

  FakeForm() {
    form->setObjectName(QStringLiteral("Form1"));
    // A visible marker: the dump shows whether the routine replaced the window title.
    form->setWindowTitle(QStringLiteral("#########"));
    tabs = new QTabWidget(form.get());
    tabs->setObjectName(QStringLiteral("SSTab1"));
    // Four tabs, each with the marker text, so the dump reveals which tab texts the routine sets.
    for (int i = 0; i < 4; ++i) tabs->addTab(new QWidget, QStringLiteral("design"));
    combo = new QComboBox(form.get());
    combo->setObjectName(QStringLiteral("Combo3"));
    // With combo as the context object, the connection ends when the combo is deleted; the lambda
    // captures this, so the FakeForm must stay where it was built. Index 0..7 maps to Bundle_count
    // 1..8, for example index 3 to 4. Index -1 (an emptied list) and anything above 7 leave
    // Bundle_count unchanged.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this](int index) {
      ++selections;  // the list's selection handler: Bundle_count from the position
      if (index >= 0 && index <= 7) model::input().Bundle_count = static_cast<int16_t>(index + 1);
    });
    // Menus and actions hang under this QMenu, which is itself a child of form, so form->findChild
    // reaches them.
    auto* menu_bar = new QMenu(form.get());
    for (const Caption& c : form1_captions()) add(c.control, menu_bar);
    // Label3, Label45 and Label2_13 are not in the caption table, but their texts depend on
    // conductor type, shape and method, as a later test checks, so they are built too.
    for (std::string_view extra : {"Label3", "Label45", "Label2_13"}) add(extra, menu_bar);
  }

  // The widget class comes from the name. Exact menu names are tested first, then prefixes in this
  // order, and anything else becomes a QLabel. For example, "Check2" gives a QCheckBox, "Option1"
  // a QRadioButton, "mDatei" a QMenu and "Text16" a QLabel.
  void add(std::string_view control, QMenu* menu_parent) {
    QObject* o = nullptr;
    const std::string name(control);
    if (is_menu(control)) {
      o = new QMenu(QStringLiteral("design"), menu_parent);
    } else if (starts_with(control, "m") || starts_with(control, "M")) {
      o = new QAction(QStringLiteral("design"), menu_parent);
    } else if (starts_with(control, "Check")) {
      o = new QCheckBox(QStringLiteral("design"), form.get());
    } else if (starts_with(control, "Option")) {
      o = new QRadioButton(QStringLiteral("design"), form.get());
    } else if (starts_with(control, "Command") || starts_with(control, "Befehl")) {
      o = new QPushButton(QStringLiteral("design"), form.get());
    } else if (starts_with(control, "Frame") || starts_with(control, "Rahmen")) {
      o = new QGroupBox(QStringLiteral("design"), form.get());
    } else {
      o = new QLabel(QStringLiteral("design"), form.get());
    }
    // The object name is the key under which text_of finds the control again.
    o->setObjectName(QString::fromStdString(name));
  }

  // At most one of the casts matches any widget add builds, because the three button classes share
  // QAbstractButton and QGroupBox, QMenu, QAction and QLabel are separate. An unknown name gives a
  // null object, every cast fails, and the text stays "<missing>".
  std::string text_of(std::string_view control) const {
    QObject* o = form->findChild<QObject*>(qs(control));
    QString t = QStringLiteral("<missing>");
    if (auto* l = qobject_cast<QLabel*>(o)) t = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) t = b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) t = g->title();
    if (auto* m = qobject_cast<QMenu*>(o)) t = m->title();
    if (auto* a = qobject_cast<QAction*>(o)) t = a->text();
    return t.toStdString();
  }

  // Everything the caption routine may write, one line each.
  std::string dump() const {
    // The order is fixed: title, tabs, list entries, selection, caption controls in table order,
    // then the three labels. This keeps the comparison with the expected files line by line.
    std::ostringstream out;
    out << "title=" << form->windowTitle().toStdString() << "\n";
    for (int i = 0; i < tabs->count(); ++i) {
      out << "SSTab1[" << i << "]=" << tabs->tabText(i).toStdString() << "\n";
    }
    for (int i = 0; i < combo->count(); ++i) {
      out << "Combo3[" << i << "]=" << combo->itemText(i).toStdString() << "\n";
    }
    // Prints -1 when the list holds no entries.
    out << "Combo3.selected=" << combo->currentIndex() << "\n";
    for (const Caption& c : form1_captions()) {
      out << c.control << "=" << text_of(c.control) << "\n";
    }
    for (std::string_view extra : {"Label3", "Label45", "Label2_13"}) {
      out << extra << "=" << text_of(extra) << "\n";
    }
    return out.str();
  }
};

// KELO_TEST_SOURCE_DIR comes from the build. If the file cannot be opened, the failure is recorded
// and the copy yields empty text, so the comparison fails as well.
std::string read_expected(const char* name) {
  const auto path = std::filesystem::path(KELO_TEST_SOURCE_DIR) / name;
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Captions : public ::testing::Test {
 protected:
  // Calling this again costs nothing, because it returns once an application exists. Resetting
  // input and titles keeps one test's Bundle_count or subtitle from reaching the next.
  void SetUp() override {
    test::ensure_qt_application();
    model::input() = model::InputData{};
    model::titles() = model::Titles{};
  }
  // run() writes UI_language, so it is reset after each test.
  void TearDown() override { model::language() = model::Language{}; }

  void run(int16_t language) {
    model::language().UI_language = language;
    Set_captions_by_language(fake_.form.get());
  }
  // Members are built in declaration order, so app_ creates the QApplication before fake_
  // constructs widgets. SetUp runs only after the constructor, which would be too late.
  struct AppFirst {
    AppFirst() { test::ensure_qt_application(); }
  } app_;
  FakeForm fake_;
};

TEST_F(Captions, EveryTextOfBothLanguagesMatchesTheCheckedInDump) {
  struct Row {
    int16_t language;
    const char* subtitle;
    const char* file;
  };
  // Row 1 is German, row 2 English; the subtitle goes into title slot 1, which the routine shows.
  const Row rows[] = {
      {1, "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen",
       "captions_expected_german.txt"},
      {2, "Current and temperature calculations of overhead conductors and busbars",
       "captions_expected_english.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // Fixed inputs make the dump fixed too: Bundle_count 4 selects list index 3, and type 2, shape
    // 1 and method 0 choose the conductor texts.
    model::input().Bundle_count = 4;
    model::input().Conductor_type = 2;
    model::input().Conductor_shape = 1;
    model::input().Method_Puffer = 0;
    model::titles().Title_strings_current[1] = row.subtitle;
    run(row.language);
    const std::string once = fake_.dump();
    EXPECT_EQ(once, read_expected(row.file));
    run(row.language);  // a second run changes nothing
    EXPECT_EQ(fake_.dump(), once);
  }
}

// Languages 0 and 3 are neither German nor English. A Bundle_count of 0 would become 1 after any
// list selection, so an unchanged 0 and a zero selection count prove the list was left alone.
TEST_F(Captions, OtherLanguagesChangeNothing) {
  model::input().Bundle_count = 0;
  const std::string before = fake_.dump();
  for (int16_t language : {0, 3}) {
    run(language);
    EXPECT_EQ(fake_.dump(), before);
    EXPECT_EQ(model::input().Bundle_count, 0);
    EXPECT_EQ(fake_.selections, 0);
  }
}

TEST_F(Captions, BundleListIsRefilledAndSelectsTheBundleSize) {
  struct Row {
    int16_t count;
    int16_t language;
    int selected;
    const char* entry;
  };
  // Counts 1 to 8 select index count-1. Counts outside that range (0, 9, -1) select index 0, and
  // through the handler Bundle_count then becomes 1; for example, 9 with English shows " single
  // conductor ".
  const Row rows[] = {{4, 1, 3, " 4er-Leiter "},        {4, 2, 3, " 4-conductor-bundle "},
                      {0, 1, 0, " Einzel-Leiter "},     {9, 2, 0, " single conductor "},
                      {-1, 2, 0, " single conductor "}, {8, 1, 7, " 8er-Leiter "}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    model::input().Bundle_count = row.count;
    // Zeroed before each run so the expected count of 1 belongs to this run only.
    fake_.selections = 0;
    run(row.language);
    EXPECT_EQ(fake_.combo->count(), 8);
    EXPECT_EQ(fake_.combo->currentIndex(), row.selected);
    EXPECT_EQ(fake_.combo->currentText().toStdString(), row.entry);
    EXPECT_EQ(model::input().Bundle_count, row.selected + 1);
    EXPECT_EQ(fake_.selections, 1);  // only the explicit selection, not the refill
  }
}

TEST_F(Captions, ConductorTextsFollowTypeShapeAndMethod) {
  struct Row {
    int16_t type, shape, puffer, language;
    const char* label3;  // nullptr: keeps its text
    const char* label45;
    const char* layer;
  };
  // A null label text means the label must keep the "before" text set below; type 7 and shape 3
  // leave both labels alone. The layer label follows Method_Puffer: 1 gives a thickness caption, 0
  // a wire-diameter caption.
  const Row rows[] = {
      {2, 1, 0, 2, "bimetallic steel-cored conductor (e.g. ACSR)",
       "conductor with round wires in outer strand", "diameter of wire:"},
      {0, 0, 1, 1, "Leiterart nicht definiert", "Art der Leiteroberfläche nicht definiert",
       "Wandstärke:"},
      {-1, 2, 1, 2, "conductor type is not defined",
       "busbar or conductor with smooth shape in outer strand (e.g. trapezoid wires)",
       "material thickness:"},
      {7, 3, 0, 1, nullptr, nullptr, "Drahtdurchmesser:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // Reset each row, so a label the routine skips still reads "before".
    fake_.form->findChild<QLabel*>(QStringLiteral("Label3"))->setText(QStringLiteral("before"));
    fake_.form->findChild<QLabel*>(QStringLiteral("Label45"))->setText(QStringLiteral("before"));
    model::input().Conductor_type = row.type;
    model::input().Conductor_shape = row.shape;
    model::input().Method_Puffer = row.puffer;
    run(row.language);
    EXPECT_EQ(fake_.text_of("Label3"), row.label3 != nullptr ? row.label3 : "before");
    EXPECT_EQ(fake_.text_of("Label45"), row.label45 != nullptr ? row.label45 : "before");
    EXPECT_EQ(fake_.text_of("Label2_13"), row.layer);
  }
}

TEST_F(Captions, LabelsShowAmpersandsAsButtonsDo) {
  // A doubled ampersand becomes one, and a single ampersand, including a trailing one, is dropped.
  // So "&Zurück" becomes "Zurück" and "x&" becomes "x".
  EXPECT_EQ(label_text(QStringLiteral("a && b")), QStringLiteral("a & b"));
  EXPECT_EQ(label_text(QStringLiteral("&Zur\u00fcck")), QString::fromUtf8("Zurück"));
  EXPECT_EQ(label_text(QStringLiteral("x&")), QStringLiteral("x"));
}

TEST_F(Captions, EveryCaptionedControlExistsOnTheInputForm) {
  // Builds the real input form, so every name the caption routine uses on FakeForm is shown to
  // exist there too.
  Form1 form;
  for (const Caption& c : form1_captions()) {
    EXPECT_NE(form.findChild<QObject*>(qs(c.control)), nullptr) << c.control;
  }
  for (const char* extra : {"Label3", "Label45", "Label2_13", "SSTab1", "Combo3"}) {
    EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(extra)), nullptr) << extra;
  }
}

}  // namespace
}  // namespace kelo::form
