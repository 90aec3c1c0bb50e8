// The short-circuit form driven through its widgets: loading, the lists, the
// field handling, the Enter chain, the result page from entry to verdict, the
// conductor take-over and the commands.

#include "short_circuit/ks_form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/checks.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "platform/busy_pointer.h"
#include "platform/ini_file.h"
#include "platform/user_settings.h"
#include "print/delivery.h"
#include "print/print_windows.h"
#include "sample_conductors.h"
#include "shell/hooks.h"
#include "short_circuit/ks_look.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/settings_faults.h"
#include "support/temp_env.h"
#include "transfer_writer.h"

namespace kelo::short_circuit {
namespace {

QApplication& application() {
  test::own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_short_circuit_form";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void process_events() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void unload_now() {
  unload_ks_form1();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string s(const QString& q) {
  return q.toStdString();
}

class KsForm : public ::testing::Test {
 protected:
  KsForm() {
    application();
    unload_now();
    reset_cells();
    model::settings().Ini_file_path = (env_.appdata() / "ozm_8160.ini").string();
    model::settings().Transfer_file_path = (env_.root() / "Einseil1.dat").string();
  }
  ~KsForm() override {
    unload_now();
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    shell::window_hooks() = {};
    reset_cells();
  }
  static void reset_cells() {
    model::short_circuit() = {};
    model::language() = {};
    model::settings() = {};
    model::messages() = {};
    model::print_control() = {};
    model::titles() = {};
    model::checks().Input_ok = 0;
  }

  KS_Form1& form() { return ks_form1(); }
  const KsFormMembers& members() { return form().members; }

  // Types into a box as a user does: key by key through its filters.
  void type(QLineEdit* box, const char* text) { QTest::keyClicks(box, QString::fromUtf8(text)); }
  void retype(QLineEdit* box, const char* text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    type(box, text);
  }
  std::vector<test::MessageCall>& messages() { return host_->messages; }
  bool visible(QWidget* w) { return !w->isHidden(); }

  // The bare copper conductor of the worked example, typed in: 50 Hz,
  // kappa 1.8, Ik'' 20 kA far from the generator, one flow of 1 s, T_kr 1 s,
  // 65 -> 250 °C, copper from the material list, A as given.
  void enter_copper_case(const char* cross_section) {
    KS_Form1& f = form();
    type(f.Text3, "50");
    f.Combo1->setCurrentIndex(1);
    f.Combo2->setCurrentIndex(2);
    type(f.Text26, "1,8");
    type(f.Text25, "20");
    f.Combo3->setCurrentIndex(1);
    type(f.Text27, "1");
    f.Combo5->setCurrentIndex(1);
    type(f.Text6, "1");
    type(f.Text11, "65");
    type(f.Text14, "250");
    type(f.Text5, cross_section);
    f.Combo4->setCurrentIndex(1);
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  test::ScopedSeparator sep_{test::kComma};
};

TEST_F(KsForm, LoadsWithEveryInputReleasedAndEmptyAndGermanCaptions) {
  model::language().UI_language = 2;
  KS_Form1& f = form();
  for (QLineEdit* box : f.findChildren<QLineEdit*>()) {
    SCOPED_TRACE(s(box->objectName()));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->isEnabled());
  }
  EXPECT_EQ(f.findChildren<QLineEdit*>().size(), 22);
  for (QComboBox* list : {f.Combo1, f.Combo2, f.Combo3, f.Combo5}) {
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->isEnabled());
  }
  EXPECT_EQ(f.Combo3->itemText(3), "3 ");
  EXPECT_EQ(f.Combo4->currentText(),
            " Benutzerdefinierte Werteeingabe oder aus Seildatenbank eingelesen");
  EXPECT_EQ(f.Combo4->count(), 8);
  EXPECT_FALSE(visible(f.Frame2));
  EXPECT_FALSE(visible(f.Frame4));
  EXPECT_FALSE(visible(f.Frame7));
  EXPECT_TRUE(f.SSTab1->isTabEnabled(1));
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);

  // German whatever the interface language.
  EXPECT_EQ(s(f.windowTitle()), "Thermische Kurzschlußstromfestigkeit nach IEC 865-1");
  EXPECT_EQ(s(f.SSTab1->tabText(1)), "Leiterdaten ");
  EXPECT_EQ(s(f.Label4->text()), "Firma/Abteilung :");
  EXPECT_EQ(s(f.Bezeichnung21[5]->text()), "Querschnittsfläche:");
  EXPECT_EQ(s(f.Bezeichnung41->text()), "Anfangskurzschlußwechselstrom Ik\" :");
  EXPECT_EQ(s(f.Befehl6->text()), "Ausdruck: Thermische Kurzschlußfestigkeit");
  EXPECT_EQ(s(f.mlanguage_print->menuAction()->text()), "Aus&druck");
  EXPECT_EQ(s(f.Frame7->title()), "Frame 7");
  EXPECT_EQ(s(f.Label_results[16]->text()), "LR(16)");
  EXPECT_EQ(f.findChild<QLabel*>("Label30_1"), f.Label30[1]);
  EXPECT_FALSE(f.m_printer_french->isEnabled());
  EXPECT_FALSE(f.mBerechnungs_e->isVisible());
}

TEST_F(KsForm, PagesKnowTheirRoomBeforeTheyAreFirstShown) {
  // Otherwise the pages jump in width when the user first opens the
  // conductor page, whose captions and list were filled while it was hidden.
  KS_Form1& f = form();
  EXPECT_GE(f.Frame6->sizeHint().width(), f.Bild1->sizeHint().width());
  EXPECT_GE(f.Bild1->sizeHint().width(), f.Combo4->sizeHint().width());
  EXPECT_GE(f.SSTab1->sizeHint().width(), f.Frame6->sizeHint().width());
}

TEST_F(KsForm, CurrentLimitingChoiceGreysAndEmptiesTheOtherGroup) {
  KS_Form1& f = form();
  type(f.Text25, "20");
  f.Combo2->setCurrentIndex(1);
  f.Combo1->setCurrentIndex(2);  // "ja ": I_th and T_k are given
  EXPECT_TRUE(f.Text25->text().isEmpty());
  EXPECT_FALSE(f.Text25->isEnabled());
  EXPECT_EQ(look::back(f.Text25), look::kLightGrey);
  EXPECT_EQ(look::fore(f.Bezeichnung41), look::kGrey);
  EXPECT_TRUE(members().Text25_text.empty());
  EXPECT_EQ(members().Text25_value, 0.0);
  EXPECT_EQ(members().Combo2_index, 0);
  EXPECT_FALSE(f.Combo2->isEnabled());
  EXPECT_FALSE(f.Combo3->isEnabled());
  EXPECT_TRUE(f.Text15->isEnabled());

  type(f.Text15, "30");
  f.Combo1->setCurrentIndex(1);  // "nein": computed
  EXPECT_TRUE(f.Combo2->isEnabled());
  EXPECT_EQ(f.Combo2->currentIndex(), 0);
  EXPECT_TRUE(f.Text25->isEnabled());
  EXPECT_FALSE(f.Text15->isEnabled());
  EXPECT_TRUE(f.Text15->text().isEmpty());
  EXPECT_EQ(members().Text15_value, 0.0);

  // The empty entry releases the group but leaves I_th and T_k as they are.
  f.Combo1->setCurrentIndex(0);
  EXPECT_FALSE(f.Text15->isEnabled());
}

TEST_F(KsForm, NearFarAndFlowChoicesStayInForceWhenTheGroupIsReleased) {
  KS_Form1& f = form();
  f.Combo2->setCurrentIndex(2);  // far from the generator
  EXPECT_FALSE(f.Text24->isEnabled());
  f.Combo3->setCurrentIndex(1);  // one flow
  EXPECT_FALSE(f.Text1->isEnabled());
  EXPECT_FALSE(f.Text2->isEnabled());
  f.Combo3->setCurrentIndex(2);
  EXPECT_TRUE(f.Text1->isEnabled());
  EXPECT_FALSE(f.Text2->isEnabled());
  f.Combo3->setCurrentIndex(1);

  // Choosing the current-limiting answer afterwards must not open the
  // duration of a flow not in use: its value would lengthen T_k.
  f.Combo1->setCurrentIndex(1);
  EXPECT_FALSE(f.Text1->isEnabled());
  EXPECT_FALSE(f.Text2->isEnabled());
  EXPECT_FALSE(f.Text24->isEnabled());
  EXPECT_TRUE(f.Text27->isEnabled());
  f.Combo2->setCurrentIndex(1);
  EXPECT_TRUE(f.Text24->isEnabled());
}

TEST_F(KsForm, EquipmentClosesTheConductorPageAndBareConductorTheRatedCurrent) {
  KS_Form1& f = form();
  type(f.Text11, "65");
  type(f.Text7, "25");
  f.Combo5->setCurrentIndex(2);  // equipment
  EXPECT_FALSE(f.SSTab1->isTabEnabled(1));
  EXPECT_TRUE(f.Text11->isEnabled());  // shaded, still open
  EXPECT_TRUE(f.Text11->text().isEmpty());
  EXPECT_EQ(look::back(f.Text11), look::kLightGrey);
  EXPECT_EQ(members().Text11_value, 0.0);
  EXPECT_EQ(members().Text7_value, 25.0);

  f.Combo5->setCurrentIndex(1);  // bare conductor
  EXPECT_TRUE(f.SSTab1->isTabEnabled(1));
  EXPECT_FALSE(f.Text7->isEnabled());
  EXPECT_TRUE(f.Text7->text().isEmpty());
  EXPECT_EQ(members().Text7_value, 0.0);
  EXPECT_EQ(look::back(f.Text11), look::window_colour());
}

TEST_F(KsForm, MaterialListWritesItsConstantsInTheUsersNotation) {
  for (int mode : {test::kComma, test::kPoint}) {
    test::ScopedSeparator sep(mode);
    unload_now();
    KS_Form1& f = form();
    f.Combo4->setCurrentIndex(1);  // copper
    const std::string alpha = mode == test::kComma ? "0,0039" : "0.0039";
    EXPECT_EQ(s(f.Text10->text()), alpha);
    EXPECT_EQ(members().Text10_text, alpha);
    EXPECT_EQ(members().Text10_value, 0.0039);  // the exact number, not a single
    EXPECT_EQ(s(f.Text8->text()), "390");
    EXPECT_EQ(members().Text9_value, 56.0);
    EXPECT_EQ(members().Text12_value, 8900.0);
    EXPECT_EQ(members().Combo4_index, 1);
    f.Combo4->setCurrentIndex(2);
    EXPECT_EQ(s(f.Text9->text()), mode == test::kComma ? "34,8" : "34.8");
    f.Combo4->setCurrentIndex(0);
    EXPECT_EQ(s(f.Text9->text()), mode == test::kComma ? "34,8" : "34.8");
    EXPECT_EQ(members().Text9_value, 34.8);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(KsForm, TypedOrPastedConstantsAreTheUsersOwnValues) {
  KS_Form1& f = form();
  f.Combo4->setCurrentIndex(1);
  f.Text9->setFocus();
  f.Text9->end(false);
  QTest::keyClick(f.Text9, Qt::Key_Backspace);  // "56" -> "5"
  EXPECT_EQ(f.Combo4->currentIndex(), 0);
  EXPECT_EQ(members().Combo4_index, 0);
  EXPECT_EQ(members().Text9_value, 5.0);
  EXPECT_EQ(members().Material_key_flag, 0);

  // Pasted without a key: handled as typed too.
  f.Text10->selectAll();
  f.Text10->insert(QStringLiteral("0,004"));
  EXPECT_EQ(members().Text10_value, static_cast<double>(0.004F));
  EXPECT_EQ(members().Text10_text, "0,004");

  // Written by code: the members stay as the writer left them.
  f.Text12->setText(QStringLiteral("9000"));
  EXPECT_EQ(members().Text12_value, 8900.0);

  // A typed value out of range: message, field and members emptied.
  retype(f.Text12, "30000");
  EXPECT_TRUE(f.Text12->text().isEmpty());
  EXPECT_EQ(members().Text12_value, 0.0);
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().title, " Fehlerhafte Eingabe");
}

constexpr const char* kDensityRange =
    "Minimalwert der Dichte des Leiterwerkstoffes beträgt 100 kg *m^3 !\r\n"
    "Geben Sie bitte einen korrekten Wert ein.";
constexpr const char* kConductivityRange =
    "Minimalwert des spezifischen Leitfähigkeit beträgt 1 m / (Ohm *qmm) !\r\n"
    "Maximalwert des spezifischen Leitfähigkeit beträgt 100 m / (Ohm *qmm) !\r\n"
    "Geben Sie bitte einen korrekten Wert ein.";

// Every valid density begins below 100 kg/m³ as it is typed: a text on its
// way into the range holds no value and shows no message until the field is
// left; what stays wrong then gets the field's message.
TEST_F(KsForm, MaterialValuesCanBeTypedKeyByKey) {
  struct Row {
    const char* field;
    const char* typed;
    bool refused_while_typing;  // the range message at the key that went beyond
    const char* on_leaving;     // the message when the field is left, or none
    float value;                // held after leaving
  };
  const Row rows[] = {
      {"Text8", "0", false, nullptr, 0.0F},
      {"Text8", "4183", false, nullptr, 4183.0F},
      {"Text8", "910", false, nullptr, 910.0F},
      {"Text9", "1", false, nullptr, 1.0F},
      {"Text9", "100", false, nullptr, 100.0F},
      {"Text9", "34,8", false, nullptr, 34.8F},
      {"Text10", "0", false, nullptr, 0.0F},
      {"Text10", "0,1", false, nullptr, 0.1F},
      {"Text10", "0,004", false, nullptr, 0.004F},
      {"Text12", "100", false, nullptr, 100.0F},
      {"Text12", "22600", false, nullptr, 22600.0F},
      {"Text12", "2700", false, nullptr, 2700.0F},
      // left incomplete
      {"Text12", "27", false, kDensityRange, 0.0F},
      {"Text9", "0", false, kConductivityRange, 0.0F},
      // beyond the range: refused at once, as ever
      {"Text12", "22601", true, nullptr, 0.0F},
      {"Text10", "0,11", true, nullptr, 0.0F},
      {"Text12", "-5", true, nullptr, 0.0F},  // the lone "-" first: not a number
  };
  KS_Form1& f = form();
  f.Combo5->setCurrentIndex(1);  // a bare conductor: the conductor page is open
  f.show();
  f.activateWindow();
  f.SSTab1->setCurrentIndex(1);
  process_events();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.field) + " " + r.typed);
    auto* box = f.findChild<QLineEdit*>(QString::fromUtf8(r.field));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    process_events();
    retype(box, r.typed);
    const NumericField* field = find_numeric_field(r.field);
    if (r.refused_while_typing) {
      ASSERT_FALSE(messages().empty());
      EXPECT_EQ(messages().back().title, " Fehlerhafte Eingabe");
      EXPECT_TRUE(box->text().isEmpty());
    } else {
      EXPECT_TRUE(messages().empty()) << messages()[0].text;
      EXPECT_EQ(s(box->text()), r.typed);
      EXPECT_EQ(box->cursorPosition(), box->text().size());
    }
    if (r.on_leaving != nullptr) {
      // incomplete: held as nothing, shown as typed
      EXPECT_TRUE((members().*field->text).empty());
      EXPECT_EQ(members().*field->value, 0.0);
    }
    messages().clear();

    f.Text5->setFocus();  // leaving for another control of the form
    process_events();
    if (r.on_leaving != nullptr) {
      ASSERT_EQ(messages().size(), 1U);
      EXPECT_EQ(messages()[0].text, r.on_leaving);
      EXPECT_EQ(messages()[0].title, " Fehlerhafte Eingabe");
      EXPECT_TRUE(box->text().isEmpty());
      EXPECT_EQ(QApplication::focusWidget(), box);
    } else {
      EXPECT_TRUE(messages().empty()) << messages()[0].text;
      EXPECT_EQ(QApplication::focusWidget(), f.Text5);
    }
    EXPECT_EQ(members().*field->value, static_cast<double>(r.value));
    EXPECT_EQ(members().*field->text, s(box->text()).empty() ? "" : r.typed);
    EXPECT_EQ(members().Combo4_index, 0);
    messages().clear();
  }
}

// A command that reads the members while a typed text is still incomplete
// checks it first, says what is wrong and stops: no result, case or
// printout without the density the field seems to hold.
TEST_F(KsForm, AnIncompleteTextIsCheckedBeforeACommandReadsTheMembers) {
  KS_Form1& f = form();
  enter_copper_case("95");
  f.show();
  f.activateWindow();
  process_events();
  auto type_incomplete_density = [&] {
    f.SSTab1->setCurrentIndex(1);
    f.Text12->setFocus();
    process_events();
    retype(f.Text12, "27");
    ASSERT_TRUE(messages().empty()) << messages()[0].text;
    ASSERT_EQ(s(f.Text12->text()), "27");
    ASSERT_TRUE(members().Text12_text.empty());
  };
  auto refused_once = [&] {
    process_events();
    ASSERT_EQ(messages().size(), 1U);
    EXPECT_EQ(messages()[0].text, kDensityRange);
    EXPECT_TRUE(f.Text12->text().isEmpty());
    EXPECT_EQ(f.SSTab1->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.Text12)
        << (QApplication::focusWidget() ? s(QApplication::focusWidget()->objectName()) : "none");
    messages().clear();
  };

  // A menu opening or another window taking over is no leaving.
  type_incomplete_density();
  for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
    f.Text5->setFocus(reason);
    process_events();
    f.Text12->setFocus();
    process_events();
  }
  {
    QWidget other;
    other.show();
    other.activateWindow();
    process_events();
    f.activateWindow();
    process_events();
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(s(f.Text12->text()), "27");
  EXPECT_EQ(QApplication::focusWidget(), f.Text12);

  // Enter moves on to the first page: the field is checked and stays.
  QTest::keyClick(f.Text12, Qt::Key_Return);
  refused_once();
  EXPECT_EQ(members().Text12_value, 0.0);

  // The result page: the density's message alone, no run.
  type_incomplete_density();
  model::short_circuit() = {};
  f.SSTab1->setCurrentIndex(2);
  refused_once();
  EXPECT_FALSE(visible(f.Frame3));
  EXPECT_EQ(model::short_circuit().inputs.Ks_density, 0.0);

  // Saving the case: no file is asked for.
  int files_asked = 0;
  shell::set_file_chooser([&](const shell::FileChoice&) -> std::optional<std::string> {
    ++files_asked;
    return std::nullopt;
  });
  for (QAction* save : {f.mneueDatenbank, f.mbestehendeDatenbank}) {
    SCOPED_TRACE(s(save->objectName()));
    type_incomplete_density();
    save->trigger();
    refused_once();
    EXPECT_EQ(files_asked, 0);
  }

  // Printing: no window opens.
  int windows = 0;
  shell::set_modal_runner([&](QDialog&) { return ++windows, 0; });
  type_incomplete_density();
  f.Befehl6->click();
  refused_once();
  EXPECT_EQ(windows, 0);

  // Written by code, the field's text holds what the writer set.
  type_incomplete_density();
  f.Combo4->setCurrentIndex(1);  // copper
  EXPECT_EQ(members().Text12_value, 8900.0);
  f.SSTab1->setCurrentIndex(2);
  EXPECT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(f.SSTab1->currentIndex(), 2);
  EXPECT_EQ(model::short_circuit().inputs.Ks_density, 8900.0);

  // Completed, the density is the typed one.
  f.SSTab1->setCurrentIndex(1);
  f.Text12->setFocus();
  process_events();
  retype(f.Text12, "2700");
  f.SSTab1->setCurrentIndex(2);
  EXPECT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(model::short_circuit().inputs.Ks_density, 2700.0);
}

TEST_F(KsForm, FieldChangesKeepTheMembers) {
  KS_Form1& f = form();
  type(f.Text3, "50");
  EXPECT_EQ(members().Text3_value, 50.0);
  // Emptied, the field holds 0: a later save or run sees what the form shows.
  f.Text3->selectAll();
  QTest::keyClick(f.Text3, Qt::Key_Backspace);
  EXPECT_EQ(members().Text3_value, 0.0);
  EXPECT_TRUE(members().Text3_text.empty());
  EXPECT_TRUE(messages().empty());

  type(f.Text27, "1001");
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].text,
            "Maximalwert beträgt 1000 s !\r\nGeben Sie bitte einen geringeren Wert ein");
  EXPECT_EQ(messages()[0].style, mb::kCritical);
  EXPECT_TRUE(f.Text27->text().isEmpty());
  EXPECT_EQ(members().Text27_value, 0.0);
  EXPECT_EQ(model::messages().Msg_text, messages()[0].text);

  // English interface: the number message is English, the range one German.
  model::language().UI_language = 2;
  type(f.Text25, "-");
  ASSERT_EQ(messages().size(), 2U);
  EXPECT_EQ(messages()[1].title, "Incorrect input data");
  EXPECT_EQ(s(f.Text25->text()), "-");  // stays for correction
  EXPECT_TRUE(members().Text25_text.empty());
  type(f.Text25, "5");
  EXPECT_EQ(members().Text25_value, -5.0);
  type(f.Text26, "3");
  EXPECT_EQ(messages().back().text,
            "Maximalwert beträgt 2 !\r\nGeben Sie bitte einen geringeren Wert ein");

  type(f.Text4, "Feld 12");
  EXPECT_EQ(members().Text4_text, "Feld 12");
}

TEST_F(KsForm, KeyFiltersOfTheTextBoxes) {
  KS_Form1& f = form();
  type(f.Text21, "01,a.02.2025");
  EXPECT_EQ(s(f.Text21->text()), "01.02.2025");
  type(f.Text3, "5x0");
  EXPECT_EQ(s(f.Text3->text()), "50");
  // The other separator is refused with the separator message.
  type(f.Text26, "1.");
  EXPECT_EQ(s(f.Text26->text()), "1");
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].title, "Unzulässige Eingabe!");
  // Typing stops at the box's limit, a text from code is kept whole.
  type(f.Text20, std::string(35, 'x').c_str());
  EXPECT_EQ(f.Text20->text().size(), 30);
  f.Text4->setText(QString(100, QLatin1Char('p')));
  EXPECT_EQ(members().Text4_text.size(), 100U);
}

TEST_F(KsForm, EnterMovesTheFocusAlongTheChain) {
  KS_Form1& f = form();
  f.show();
  f.activateWindow();
  process_events();
  auto enter_in = [&](QWidget* w) {
    w->setFocus();
    process_events();
    QTest::keyClick(w, Qt::Key_Return);
    process_events();
    return QApplication::focusWidget();
  };
  EXPECT_EQ(enter_in(f.Text4), f.Text21);
  EXPECT_EQ(enter_in(f.Text3), f.Combo1);
  EXPECT_EQ(enter_in(f.Combo1), f.Combo1);  // nothing chosen yet
  f.Combo1->setCurrentIndex(1);
  EXPECT_EQ(enter_in(f.Combo1), f.Combo2);
  f.Combo2->setCurrentIndex(2);
  EXPECT_EQ(enter_in(f.Text25), f.Combo3);  // far: Ik is not needed
  EXPECT_EQ(enter_in(f.Combo3), f.Combo3);  // no number of flows yet
  f.Combo3->setFocus();
  QTest::keyClicks(f.Combo3, QStringLiteral("1"));
  process_events();
  EXPECT_EQ(QApplication::focusWidget(), f.Text27);
  EXPECT_EQ(f.Combo3->currentIndex(), 1);
  EXPECT_EQ(enter_in(f.Text27), f.Combo5);  // the second flow is closed
  f.Combo5->setCurrentIndex(2);
  EXPECT_EQ(enter_in(f.Text6), f.Text7);
  EXPECT_EQ(enter_in(f.Text14), f.Text14);  // equipment: no conductor page
  f.Combo5->setCurrentIndex(1);
  EXPECT_EQ(enter_in(f.Text14), f.Text5);
  EXPECT_EQ(f.SSTab1->currentIndex(), 1);
  EXPECT_EQ(enter_in(f.Text12), f.Text4);
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
  EXPECT_TRUE(f.Text26->text().isEmpty());  // Enter never reaches a box
  EXPECT_TRUE(f.isVisible());               // nor closes the form
}

TEST_F(KsForm, FromEntryToVerdictOnTheResultPage) {
  KS_Form1& f = form();
  enter_copper_case("95");
  f.SSTab1->setCurrentIndex(2);
  ASSERT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(model::checks().Input_ok, -1);
  EXPECT_EQ(f.SSTab1->currentIndex(), 2);

  // I_th = 20 kA * sqrt(0.044814 + 1) = 20.44 kA; S_th = 20443 A / 95 mm² =
  // 215.19 A/mm² above S_thr = 154.44 A/mm².
  EXPECT_EQ(s(f.Label72->text()), "Der Leiter ist thermisch nicht kurzschlußfest !");
  EXPECT_EQ(look::fore(f.Label72), look::kRed);
  const std::pair<int, const char*> shown[] = {
      {5, "0,045"},   {6, "1,0"},     {7, "20,44"},   {14, "20,44"},  {16, "1,0"},
      {29, "154,44"}, {28, "154,44"}, {27, "215,19"}, {26, "154,44"}, {25, "nein"},
  };
  for (const auto& [index, text] : shown) {
    SCOPED_TRACE(index);
    EXPECT_EQ(s(f.Label_results[index]->text()), text);
  }
  EXPECT_TRUE(f.Label_results[8]->text().isEmpty());
  EXPECT_EQ(look::back(f.Label_results[8]), look::kLightGrey);
  EXPECT_EQ(look::back(f.Label_results[7]), look::window_colour());
  EXPECT_TRUE(visible(f.Frame3) && visible(f.Frame2) && visible(f.Frame4));
  EXPECT_FALSE(visible(f.Frame7) || visible(f.Frame8));
  EXPECT_EQ(s(f.Frame4->title()), "Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.4.2");

  const model::ShortCircuitCells& cells = model::short_circuit();
  EXPECT_EQ(cells.inputs.Ks_conductivity20, 56.0e6);
  EXPECT_EQ(cells.inputs.Ks_material_kind, 1);
  EXPECT_EQ(cells.results.Ks_result_flags[1], 2);

  // A larger cross-section passes; leaving the page hides the frames.
  f.SSTab1->setCurrentIndex(1);
  EXPECT_FALSE(visible(f.Frame3));
  retype(f.Text5, "150");
  f.SSTab1->setCurrentIndex(2);
  EXPECT_EQ(s(f.Label72->text()), "Der Leiter ist thermisch kurzschlußfest !");
  EXPECT_EQ(look::fore(f.Label72), look::kGreen);
  EXPECT_EQ(s(f.Label_results[25]->text()), "ja");
}

// The form puts up its own hourglass only while the result page computes,
// and takes down no pointer it did not put up: the opener's stays.
TEST_F(KsForm, ACallersBusyPointerOutlivesLoadingActivationAndTheResultPage) {
  auto shown = [] {
    const QCursor* c = QApplication::overrideCursor();
    return c == nullptr ? Qt::ArrowCursor : c->shape();
  };
  {
    platform::BusyPointer callers(Qt::BusyCursor);
    KS_Form1& f = form();
    f.Form_Activate();
    EXPECT_EQ(shown(), Qt::BusyCursor);
    type(f.Text3, "50");
    f.SSTab1->setCurrentIndex(2);  // refused with a message
    ASSERT_EQ(messages().size(), 1U);
    EXPECT_EQ(shown(), Qt::BusyCursor);
    f.Text3->clear();
    enter_copper_case("95");
    f.SSTab1->setCurrentIndex(2);  // the verdict
    EXPECT_EQ(messages().size(), 1U);
    EXPECT_EQ(f.SSTab1->currentIndex(), 2);
    EXPECT_EQ(shown(), Qt::BusyCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(KsForm, EquipmentWithGivenCurrentAboveItsRatedTime) {
  KS_Form1& f = form();
  type(f.Text3, "50");
  f.Combo1->setCurrentIndex(2);
  type(f.Text15, "10");
  type(f.Text16, "2");
  f.Combo5->setCurrentIndex(2);
  type(f.Text6, "1");
  type(f.Text7, "25");
  f.SSTab1->setCurrentIndex(2);
  ASSERT_TRUE(messages().empty());
  // Limit 25 kA * sqrt(1 s / 2 s) = 17.68 kA >= 10 kA.
  EXPECT_EQ(s(f.Label72->text()), "Das Betriebsmittel ist thermisch kurzschlußfest !");
  EXPECT_EQ(s(f.Label_results[2]->text()), "nein");
  EXPECT_EQ(s(f.Label_results[3]->text()), "17,68");
  EXPECT_EQ(s(f.Label_results[4]->text()), "ja");
  EXPECT_TRUE(visible(f.Frame8));
  EXPECT_FALSE(visible(f.Frame7) || visible(f.Frame2) || visible(f.Frame4));
}

// The yes/no answers are the proof's verdict as the cells hold it, not a
// comparison of the shown values made again: at equality, or with a value
// that is no number, they still say what the proof said.
TEST_F(KsForm, ResultAnswersShowTheVerdictOfTheProof) {
  KS_Form1& f = form();
  enter_copper_case("95");
  f.SSTab1->setCurrentIndex(2);
  ASSERT_TRUE(messages().empty());
  model::ShortCircuitResults& r = model::short_circuit().results;
  ASSERT_EQ(r.Ks_result_flags[1], 2);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double sth;
    int16_t verdict;
    const char* answer;
  };
  const Case cases[] = {
      {r.Ks_sthr[3], 2, "nein"}, {r.Ks_sthr[3], 1, "ja"}, {nan, 1, "ja"}, {nan, 2, "nein"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    r.Ks_sthr[2] = c.sth;
    r.Ks_result_flags[1] = c.verdict;
    f.Show_results();
    EXPECT_EQ(s(f.Label_results[25]->text()), c.answer);
  }

  // Equipment above its rated time: the limit equals I_th, the proof failed it.
  model::short_circuit().inputs.Ks_object_kind = 2;
  model::short_circuit().inputs.Ks_tkr_ithr = {0.25, r.Ks_ith_tk[0] * 2.0};
  r.Ks_result_flags = {2, 0};
  f.Show_results();
  EXPECT_EQ(s(f.Label_results[3]->text()), s(f.Label_results[14]->text()));
  EXPECT_EQ(s(f.Label_results[4]->text()), "nein");
  EXPECT_EQ(s(f.Label72->text()), "Das Betriebsmittel ist thermisch nicht kurzschlußfest !");
}

TEST_F(KsForm, FailedChecksSendTheUserBackAndKeepTheLastRun) {
  KS_Form1& f = form();
  f.show();
  process_events();
  type(f.Text3, "50");
  f.SSTab1->setCurrentIndex(2);
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].title, "Unvollständige Eingabe");
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(QApplication::focusWidget(), f.Combo1);
  EXPECT_FALSE(visible(f.Frame3));

  // Ik above Ik'' near the generator passes the field checks; the proof
  // refuses it instead of judging on a negative m + n.
  f.Text3->clear();
  enter_copper_case("95");
  f.Combo2->setCurrentIndex(1);
  retype(f.Text25, "0,01");
  type(f.Text24, "1000");
  f.SSTab1->setCurrentIndex(2);
  ASSERT_EQ(messages().size(), 2U);
  EXPECT_EQ(messages()[1].title, " Fehlerhafte Eingabe");
  EXPECT_NE(messages()[1].text.find("Dauerkurzschlußwechselstrom Ik nicht größer"),
            std::string::npos);
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.Text24);
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(model::short_circuit().inputs.Ks_frequency, 0.0);  // no run has written the cells

  // A negative cross-section on page 1.
  retype(f.Text25, "20");
  retype(f.Text24, "10");
  f.Text5->selectAll();
  f.Text5->insert(QStringLiteral("-95"));  // pasted
  f.SSTab1->setCurrentIndex(2);
  ASSERT_EQ(messages().size(), 3U);
  EXPECT_NE(messages()[2].text.find("Leitermaterialquerschnitt"), std::string::npos);
  EXPECT_EQ(f.SSTab1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f.Text5);

  // Kappa 2 is its limit m = 2, not a division by zero.
  retype(f.Text5, "95");
  retype(f.Text26, "2");
  f.SSTab1->setCurrentIndex(2);
  EXPECT_EQ(messages().size(), 3U);
  EXPECT_EQ(s(f.Label_results[5]->text()), "2,0");
}

TEST_F(KsForm, NewClearsTheCaseAndWhatHidesBehindItsFields) {
  KS_Form1& f = form();
  enter_copper_case("95");
  type(f.Text4, "Feld 12");
  KsFormMembers& m = f.members;
  m.Label12_text = "Cu 95";
  m.Bezeichnung5_value = 93.27;
  f.Label12->setText(QStringLiteral("Cu 95 "));
  f.SSTab1->setCurrentIndex(2);

  host_->answer(mb::kAnswerNo);
  f.mneu->trigger();
  EXPECT_EQ(members().Text3_value, 50.0);
  EXPECT_EQ(members().Text8_text, "390");

  model::titles().Title_strings_current[2] = "Kelo V.8.1";
  host_->answer(mb::kAnswerYes);
  f.mneu->trigger();
  EXPECT_EQ(messages().back().style, mb::kYesNo | mb::kExclamation);
  EXPECT_EQ(messages().back().title, "Kelo V.8.1");
  for (QLineEdit* box : {f.Text4, f.Text3, f.Text25, f.Text26, f.Text27, f.Text11, f.Text14,
                         f.Text5, f.Text8, f.Text9, f.Text10, f.Text12}) {
    EXPECT_TRUE(box->text().isEmpty()) << s(box->objectName());
  }
  EXPECT_TRUE(members().Text4_text.empty());
  EXPECT_EQ(members().Text3_value, 0.0);
  EXPECT_EQ(members().Text5_value, 0.0);
  // The material texts and the conductor go with their fields and labels.
  EXPECT_TRUE(members().Text8_text.empty());
  EXPECT_TRUE(members().Text10_text.empty());
  EXPECT_EQ(members().Text9_value, 0.0);
  EXPECT_TRUE(members().Label12_text.empty());
  EXPECT_EQ(members().Bezeichnung5_value, 0.0);
  EXPECT_TRUE(f.Label12->text().isEmpty());
  EXPECT_EQ(f.Combo1->currentIndex(), 0);
  EXPECT_EQ(f.Combo4->currentIndex(), 0);
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
  // Kept on purpose: the rated time and the object of the proof.
  EXPECT_EQ(s(f.Text6->text()), "1");
  EXPECT_EQ(members().Text6_value, 1.0);
  EXPECT_EQ(members().Combo5_index, 1);

  // Checks now stop at the missing frequency instead of computing 0/0.
  f.SSTab1->setCurrentIndex(2);
  EXPECT_EQ(messages().back().text, "Geben Sie die Frequenz des Stromkreises in Hz an !");
}

class KsTakeOver : public KsForm {
 protected:
  void write_transfer_file(const conductor::Conductor_transfer_record& r) {
    const std::vector<uint8_t> bytes = tools::encode_transfer_record(r);
    std::ofstream out(model::settings().Transfer_file_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static conductor::Conductor_transfer_record cu95() {
    for (const tools::SampleConductor& c : tools::sample_conductors()) {
      if (c.file_name == "Cu_95.dat") return tools::sample_record(c);
    }
    ADD_FAILURE() << "no Cu 95 sample";
    return {};
  }
};

TEST_F(KsTakeOver, TakesTheConductorOverOntoTheConductorPage) {
  KS_Form1& f = form();
  f.Combo4->setCurrentIndex(3);  // steel, replaced by the conductor's own values
  const conductor::Conductor_transfer_record r = cu95();
  write_transfer_file(r);
  f.Command4->click();
  ASSERT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(f.Combo4->currentIndex(), 0);
  EXPECT_EQ(s(f.Label12->text()), "Cu 95 ");
  EXPECT_EQ(s(f.Bezeichnung54->text()), "DIN 48201-1 ");
  EXPECT_EQ(s(f.Label15->text()), "1981 ");
  EXPECT_EQ(members().Label12_text.size(), 50U);
  EXPECT_EQ(members().Bezeichnung14_value, static_cast<double>(r.Layer_cross_section));
  EXPECT_EQ(members().Text5_value, static_cast<double>(r.Layer_cross_section));
  EXPECT_EQ(members().Text8_value, r.Layer_heat_capacity);
  EXPECT_DOUBLE_EQ(members().Text9_value,
                   1.0 / static_cast<double>(r.Layer_dc_resistivity_20C) * 1000.0);
  EXPECT_DOUBLE_EQ(members().Text10_value, r.Layer_resistivity_alpha / 1000.0);
  EXPECT_EQ(members().Text12_value, r.Layer_density);
  EXPECT_FALSE(f.Text9->text().isEmpty());

  // Taken over twice: the same.
  const KsFormMembers first = members();
  f.Command4->click();
  EXPECT_EQ(members().Text9_text, first.Text9_text);
  EXPECT_TRUE(messages().empty());
}

TEST_F(KsTakeOver, FilesTheReaderRefusesOrConstantsOutOfRangeChangeNothing) {
  model::language().UI_language = 1;
  KS_Form1& f = form();
  f.Combo4->setCurrentIndex(1);

  f.Command4->click();  // no file yet
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].title, "Keine Seilauswahl erfolgt !");

  std::ofstream(model::settings().Transfer_file_path, std::ios::binary) << "too short";
  f.Command4->click();
  ASSERT_EQ(messages().size(), 2U);
  EXPECT_EQ(messages()[1].title, "Leiterdaten nicht lesbar");

  conductor::Conductor_transfer_record r = cu95();
  r.Layer_dc_resistivity_20C = 0.0F;
  write_transfer_file(r);
  f.Command4->click();
  ASSERT_EQ(messages().size(), 3U);
  EXPECT_EQ(messages()[2].title, "Leiterdaten nicht übernommen");

  for (const test::MessageCall& call : messages()) EXPECT_EQ(call.style, mb::kCritical);
  EXPECT_EQ(f.Combo4->currentIndex(), 1);
  EXPECT_EQ(members().Text9_value, 56.0);
  EXPECT_TRUE(f.Label12->text().isEmpty());
}

TEST_F(KsForm, CommandsAndMenus) {
  KS_Form1& f = form();
  // The printout is German whatever the print language, which comes back.
  // The preview shows the report's page; the print window prints it.
  std::vector<std::string> windows;
  int16_t language_while_open = 0;
  std::size_t preview_pages = 0;
  shell::set_modal_runner([&](QDialog& dialog) {
    windows.push_back(s(dialog.objectName()));
    language_while_open = model::language().Print_language;
    if (auto* preview = qobject_cast<print::frm_print_preview*>(&dialog))
      preview_pages = preview->document().size();
    return 0;
  });
  QPrinter& printer = print::app_printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((env_.root() / "ks.pdf").string()));
  // Printing into a file asks for the name each time.
  shell::set_file_chooser(
      [&](const shell::FileChoice& c) -> std::optional<std::string> { return c.file_name; });
  model::language().Print_language = 2;
  model::print_control().Druckvorschau = 1;
  f.Befehl6->click();
  EXPECT_EQ(windows, std::vector<std::string>{"frm_print_preview"});
  EXPECT_EQ(language_while_open, 1);
  EXPECT_EQ(preview_pages, 1U);
  EXPECT_EQ(model::language().Print_language, 2);
  EXPECT_EQ(model::print_control().Print_kind, 5);
  EXPECT_EQ(model::print_control().Print_output, 2);
  // Activation shows the marks of the languages and preview.
  EXPECT_TRUE(f.m_printer_english->isChecked());
  EXPECT_FALSE(f.m_printer_english->isEnabled());

  f.mDruckvorschau_aus->trigger();
  EXPECT_EQ(model::print_control().Druckvorschau, 2);
  EXPECT_EQ(model::print_control().Print_output, 1);
  EXPECT_EQ(platform::ini_read(model::settings().Ini_file_path, "Tumi", "Druckvorschau", ""), "2");
  EXPECT_TRUE(f.mDruckvorschau_aus->isChecked());
  EXPECT_FALSE(f.mDruckvorschau_ein->isChecked());
  f.Befehl6->click();
  EXPECT_EQ(model::print_control().Print_output, 1);
  EXPECT_EQ(windows.back(), "frm_print_select");
  EXPECT_TRUE(std::filesystem::exists(env_.root() / "ks.pdf"));
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);

  // However the report's window ends, the print language comes back.
  shell::set_modal_runner([](QDialog&) -> int { throw RuntimeError(482); });
  model::language().Print_language = 2;
  EXPECT_THROW(f.Befehl6_Click(), RuntimeError);
  EXPECT_EQ(model::language().Print_language, 2);
  shell::set_modal_runner(nullptr);

  f.m_printer_german->trigger();
  EXPECT_EQ(model::language().Print_language, 1);
  EXPECT_EQ(platform::get_setting(platform::kSettingsApp, "MultiLang", "LangId_print", ""), "1");
  EXPECT_FALSE(f.m_printer_english->isChecked());

  f.mZurueck->trigger();
  EXPECT_FALSE(ks_form1_loaded());
  EXPECT_TRUE(messages().empty());
}

// A print-preview choice the settings file cannot take (its lock held by
// another program, or the file read-only) keeps the old mark and value and
// says so once.
TEST_F(KsForm, APreviewChoiceTheSettingsFileCannotTakeKeepsItsMarkAndValue) {
  model::language().UI_language = 1;
  KS_Form1& f = form();
  const std::string path = model::settings().Ini_file_path;
  for (test::SettingsFault fault :
       {test::SettingsFault::kLockHeld, test::SettingsFault::kReadOnly}) {
    const char* what = test::name_of(fault);
    ASSERT_TRUE(platform::ini_write(path, "Tumi", "Druckvorschau", "1"));
    model::print_control().Druckvorschau = 1;
    model::print_control().Print_output = 2;
    f.mDruckvorschau_ein->setChecked(true);
    f.mDruckvorschau_aus->setChecked(false);
    const std::string before = test::read_bytes(path);
    messages().clear();
    const test::FailingSettings failing(path, fault);
    ASSERT_TRUE(failing.in_place()) << what;
    f.mDruckvorschau_aus->trigger();
    EXPECT_EQ(test::read_bytes(path), before) << what;
    EXPECT_EQ(model::print_control().Druckvorschau, 1) << what;
    EXPECT_EQ(model::print_control().Print_output, 2) << what;
    EXPECT_TRUE(f.mDruckvorschau_ein->isChecked()) << what;
    EXPECT_FALSE(f.mDruckvorschau_aus->isChecked()) << what;
    ASSERT_EQ(messages().size(), 1U) << what;
    EXPECT_NE(messages()[0].text.find(path), std::string::npos) << what;
    EXPECT_NE(messages()[0].text.find(test::german_reason_of(fault)), std::string::npos) << what;
  }
}

TEST_F(KsForm, TheMainWindowsHookOpensTheFormModally) {
  std::vector<std::string> shown;
  shell::set_modal_runner([&shown](QDialog& dialog) {
    shown.push_back(s(dialog.objectName()));
    return 0;
  });
  install_short_circuit_form_hooks();
  ASSERT_TRUE(shell::window_hooks().open_short_circuit_form);
  shell::window_hooks().open_short_circuit_form();
  EXPECT_EQ(shown, std::vector<std::string>{"KS_Form1"});
  EXPECT_FALSE(ks_form1_loaded());  // closed again when it returns
}

}  // namespace
}  // namespace kelo::short_circuit
