// The change-of-state page of the input form: its entry checks and start
// state, the rows' value boxes, kind options and clear buttons, and the
// commands around the transient run with its stale-results notice.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ampacity_form/colours.h"
#include "ampacity_form/core/state_change_rows.h"
#include "ampacity_form/core/steady_inputs.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_transient_page.h"
#include "ampacity_form/takeover_commands.h"
#include "boxes_qt_app.h"
#include "common/convert.h"
#include "form1_case.h"
#include "form1_fixture.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "platform/sample_conductors.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/varied_inputs.h"
#include "shell/hooks.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"
#include "support/temp_env.h"

namespace kelo {
namespace {

using test::Method;

// SSTab1 indices: 2 is the result page, 3 the change-of-state page.
constexpr int kResultPage = 2;
constexpr int kPage = 3;

// Uses isHidden rather than isVisible, because widgets on a tab that is not current would report
// invisible even when the form has not hidden them.
bool shown(const QWidget* w) {
  return !w->isHidden();
}

std::string text_of(const QLabel* l) {
  return l->text().toStdString();
}

class ChangeOfStatePage : public ::testing::Test {
 protected:
  // Some tests call SetUp again to restart each case on a fresh form. The modal runner records
  // each dialog's object name and returns 0, so no window blocks a test. Language 2 makes the
  // expected messages English.
  void SetUp() override {
    test::start_from_unloaded_form1();
    // Modal windows are noted, not shown.
    shell::set_modal_runner([this](QDialog& d) {
      opened_.push_back(d.objectName().toStdString());
      return 0;
    });
    model::language().UI_language = 2;
    model::checks() = {};
    model::tb207() = {};
    model::tb601() = {};
    model::webs_kirn() = {};
    model::start_cells() = {};
    model::messages() = {};
    model::print_control() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    // form1() hands out the form that TearDown unloads, so f must not be used after TearDown.
    f = &form1();
    f->show();
  }
  void TearDown() override {
    // The installed runner captures this; left in place, it would refer to a destroyed fixture.
    shell::set_modal_runner(nullptr);
    test::unload_form1_now();
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
  }

  // Sets the whole text at once with no key events, so the key filtering checked in
  // KeysOfTheValueBoxes does not apply. The form still reacts to the change, as the value-box
  // tests show.
  void type(QLineEdit* box, const std::string& text) { box->setText(QString::fromStdString(text)); }

  // The steady run of the result page for a conductor temperature of 80 °C
  // (or a current per sub-conductor), by the methods given.
  void steady_run(Method conductor, std::vector<QCheckBox*> methods, const char* celsius = "80",
                  const char* ampere = nullptr, int bundle_entry = 0) {
    // Combo3 entry 0 is a single conductor and 1 a two-conductor bundle. With an ampere value,
    // Option2 and Text18 ask for the temperature from the current; otherwise Option1 and Text16
    // ask for the current at the given temperature. Opening the result page runs the steady
    // calculation, and Input_ok of -1 marks the input as accepted.
    test::enter_case(*f, conductor, methods);
    f->Combo3->setCurrentIndex(bundle_entry);
    if (ampere != nullptr) {
      f->Option2->setChecked(true);
      type(f->Text18, ampere);
    } else {
      f->Option1->setChecked(true);
      type(f->Text16, celsius);
    }
    open_page(kResultPage);
    ASSERT_EQ(model::checks().Input_ok, -1)
        << (host_->messages.empty() ? std::string("no message") : host_->messages[0].text);
    // The streamed message reads messages[0] only when the assertion fails, that is, only when the
    // list is not empty.
    ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  }

  // Choosing the tab that is already current emits no change, so the page's entry handling would
  // not run. Going to tab 0 first forces it, for example 3 to 0 to 3.
  void open_page(int page) {
    if (f->SSTab1->currentIndex() == page) f->SSTab1->setCurrentIndex(0);
    f->SSTab1->setCurrentIndex(page);
  }

  // A TB 207 case calculated and the change-of-state page open on it.
  void on_the_page() {
    steady_run(Method::kTB601, {f->Check2});
    open_page(kPage);
    ASSERT_EQ(f->SSTab1->currentIndex(), kPage);
    ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  }

  // Row 1 as a kind-2 state the step check accepts: 500 A for 10 min.
  void complete_first_row() {
    // Rows map to Option3/Text32, Option4/Text33 and Option5/Text34. Box 0 is the current, 1 the
    // temperature, 2 the minutes and 3 the seconds.
    f->Option3[2]->setChecked(true);
    type(f->Text32[0], "500");
    type(f->Text32[2], "10");
  }

  // Object names of the dialogs the modal runner was handed, in order.
  std::vector<std::string> opened_;
  test::TempEnv env_;
  // Keeps a point as the decimal separator, so texts such as "412.6" and the formatted numbers
  // compare as written.
  test::ScopedSeparator point_{test::kPoint};
  // Records each message box's text, title and style, and supplies preset answers.
  test::ScopedRecordingHost host_;
  Form1* f = nullptr;
};

// ---- entry checks ----

struct Refusal {
  const char* name;
  int16_t language;
  Method conductor;
  std::function<std::vector<QCheckBox*>(Form1&)> methods;
  // An empty function means no caption is spoiled; otherwise the returned label gets spoil_text
  // before the page is opened.
  std::function<QLabel*(Form1&)> spoiled;  // a result caption made non-numeric, or none
  const char* spoil_text;
  std::string message;
};

// Each case runs a steady calculation, optionally spoils a result caption, then asks for the
// change-of-state page. The page refuses, returns to the result page (which recalculates), shows
// exactly one message with style 16 and no title, and writes no start line.
TEST_F(ChangeOfStatePage, RefusalsReturnToTheFreshlyCalculatedResultPage) {
  const Refusal cases[] = {
      {"two transient methods", 2, Method::kTB601,
       [](Form1& g) {
         return std::vector<QCheckBox*>{g.Check5, g.Check2};
       },
       nullptr, "",
       "A unsteady-state-calculation can only be started\n\r"
       "by selecting a single calculation method: Cigre TB207 OR Cigre TB601 !\n\r"},
      {"TB 207 without result", 2, Method::kTB601,
       [](Form1& g) {
         return std::vector<QCheckBox*>{g.Check2, g.Check3};
       },
       [](Form1& g) { return g.Label22; }, " Error",
       "A unsteady-state-calculation by Cigre TB207 can not be started\n\r"
       "with this input data as startin situation!\n\r"},
      {"busbar without result", 2, Method::kBusbar,
       [](Form1& g) { return std::vector<QCheckBox*>{g.Check6}; },
       [](Form1& g) { return g.Label22; }, "",
       "A unsteady-state-calculation for tubular bus bars by Puffer can not be started\n\r"
       "with this input data as startin situation!\n\r"},
      {"TB 601 without result, German", 1, Method::kTB601,
       [](Form1& g) { return std::vector<QCheckBox*>{g.Check5}; },
       [](Form1& g) { return g.Label7; }, " Error",
       "Eine transiente Berechnung nach Cigre TB601 kann mit diesen Eingabedaten\n\r"
       " als Ausgangszustand nicht gestartet werden!\n\r"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the form, so each case starts from an unloaded one.
    SetUp();
    host_->messages.clear();
    model::language().UI_language = c.language;
    steady_run(c.conductor, c.methods(*f));
    const QString start_line = f->Label1[53]->text();
    QLabel* spoiled = c.spoiled ? c.spoiled(*f) : nullptr;
    if (spoiled != nullptr) spoiled->setText(QString::fromUtf8(c.spoil_text));

    open_page(kPage);

    EXPECT_EQ(f->SSTab1->currentIndex(), kResultPage);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, c.message);
    EXPECT_EQ(host_->messages[0].style, 16);
    EXPECT_EQ(host_->messages[0].title, "");
    // the result page ran again before the message
    if (spoiled != nullptr) {
      // The recalculated result page has put a number back into the spoiled caption.
      EXPECT_TRUE(is_numeric(trim(text_of(spoiled)))) << text_of(spoiled);
    }
    EXPECT_EQ(f->Label1[53]->text(), start_line);
  }
}

// Entry 1 is two sub-conductors at 412.6 A each, so the page shows the bundle total 825.2,
// formatted without decimals as 825. Last_result_point holds the per-sub-conductor current in [0]
// and the temperature in [1], which is formatted to one decimal as the page does.
TEST_F(ChangeOfStatePage, StartStateShowsTheBundleCurrentAndTemperature) {
  // two sub-conductors of 412.6 A each: 825.2 A shown as 825
  steady_run(Method::kTB601, {f->Check2}, nullptr, "412.6", 1);
  const auto& point = model::checks().Last_result_point;
  EXPECT_NEAR(point[0], 412.6, 1e-9);
  const std::string celsius = format_number(point[1], "####0.0");

  open_page(kPage);
  EXPECT_EQ(f->SSTab1->currentIndex(), kPage);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(text_of(f->Label1[53]), "Current 2-conductor-bundle at initial state :   825 A");
  EXPECT_EQ(text_of(f->Label1[54]),
            "Conductor temperature at initial state :   " + celsius + " \u00b0C");
  EXPECT_EQ(model::session().Show_heat_balance, 0);

  // Opening the page again reruns its entry handling, which rewrites both lines in German with the
  // same numbers.
  model::language().UI_language = 1;
  open_page(kPage);
  EXPECT_EQ(text_of(f->Label1[53]),
            "Stromst\u00e4rke des Doppel-Leiter im Ausgangszustand :   825 A");
  EXPECT_EQ(text_of(f->Label1[54]),
            "Leitertemperatur im Ausgangszustand :   " + celsius + " \u00b0C");
}

TEST(StartStateLines, BundleOutsideTheListAndUnknownLanguage) {
  // Arguments are language, bundle size, current per sub-conductor and temperature. Size 9 is
  // beyond the list, so the bundle name is empty (hence the double blank), and the current is 9 ×
  // 100 = 900. 61.25 rounds to 61.3. Language 3 gives no lines.
  const auto lines = form::start_state_lines(2, 9, 100.0, 61.25);
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(lines->current, "Current  at initial state :   900 A");
  EXPECT_EQ(lines->temperature, "Conductor temperature at initial state :   61.3 \u00b0C");
  EXPECT_FALSE(form::start_state_lines(3, 1, 100.0, 60.0).has_value());
}

TEST_F(ChangeOfStatePage, MissingMaterialDataOpensTheConductorPage) {
  steady_run(Method::kTB601, {f->Check2});
  const QString start_line = f->Label1[53]->text();
  // Without a heat capacity, the page sends the user to the conductor page (tab 1) with a message
  // naming the field, and leaves the start line as it was.
  model::input().Layer_heat_capacity = 0.0;  // a conductor without it taken over
  open_page(kPage);
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("Conductor layer data: Heat capacity"), std::string::npos);
  EXPECT_EQ(f->Label1[53]->text(), start_line);
  EXPECT_EQ(model::session().Show_heat_balance, -1);
}

TEST_F(ChangeOfStatePage, WithoutATransientMethodThePageOpensWithoutAStartState) {
  // Check3 alone runs no transient method, so the page opens with no check, no message and no
  // start line.
  steady_run(Method::kTB601, {f->Check3});  // Webs only
  const QString start_line = f->Label1[53]->text();
  open_page(kPage);
  EXPECT_EQ(f->SSTab1->currentIndex(), kPage);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(f->Label1[53]->text(), start_line);
}

// ---- the start point belongs to the case on the form ----

TEST_F(ChangeOfStatePage, ChangedInputsAreCalculatedAgainBeforeThePageOpens) {
  // Label22 gets the marker "1234". An unchanged case keeps it, while a steady rerun overwrites
  // it, which shows whether the page recalculated.
  steady_run(Method::kTB601, {f->Check2});
  const double amps_at_35 = model::checks().Last_result_point[0];

  // Unchanged inputs: the page takes the last run as it is.
  f->Label22->setText(QStringLiteral("1234"));
  open_page(kPage);
  EXPECT_EQ(text_of(f->Label22), "1234");
  EXPECT_EQ(text_of(f->Label1[53]), "Current single conductor at initial state :   " +
                                        format_number(amps_at_35, "#####0") + " A");

  // A cooler day, entered on the input page, then straight to this page.
  open_page(0);
  // A lower ambient temperature lets more current reach the same conductor temperature, so the
  // rerun's current must rise by more than 20 A.
  type(f->Text19, "20");
  type(f->Text36, "20");
  open_page(kPage);
  EXPECT_EQ(f->SSTab1->currentIndex(), kPage);
  const double amps_at_20 = model::checks().Last_result_point[0];
  EXPECT_GT(amps_at_20, amps_at_35 + 20.0);
  EXPECT_NE(text_of(f->Label22), "1234");
  EXPECT_EQ(text_of(f->Label1[53]), "Current single conductor at initial state :   " +
                                        format_number(amps_at_20, "#####0") + " A");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ChangeOfStatePage, ARefusedInputKeepsThePageClosed) {
  steady_run(Method::kTB601, {f->Check2});
  const QString start_line = f->Label1[53]->text();
  open_page(0);
  // An empty wind-speed box fails the steady check: the form stays on tab 0 with focus in that box
  // and one message, and no start line is written.
  f->Text11->clear();  // no wind speed
  open_page(kPage);
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  EXPECT_EQ(f->focusWidget(), f->Text11);
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(f->Label1[53]->text(), start_line);
}

TEST_F(ChangeOfStatePage, CalculateRecalculatesAChangedCaseFirst) {
  on_the_page();
  const double amps_at_35 = model::checks().Last_result_point[0];
  complete_first_row();

  // unchanged: no steady run before the transient one
  f->Label22->setText(QStringLiteral("1234"));
  // Command12 is the page's calculate button.
  f->Command12->click();
  EXPECT_EQ(text_of(f->Label22), "1234");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::checks().Step_records[0].Kind, 2);

  // a case changed behind the page (a loaded case, say)
  type(f->Text19, "20");
  type(f->Text36, "20");
  // Zeroed so that a 2 afterwards proves the rows were checked again after the steady rerun.
  model::checks().Step_records[0].Kind = 0;
  f->Command12->click();
  EXPECT_EQ(f->SSTab1->currentIndex(), kPage);
  EXPECT_GT(model::checks().Last_result_point[0], amps_at_35 + 20.0);
  EXPECT_NE(text_of(f->Label22), "1234");
  EXPECT_EQ(model::checks().Step_records[0].Kind, 2) << "the rows were checked after it";
  EXPECT_TRUE(host_->messages.empty());
}

struct InputChange {
  const char* name;
  // same tells whether same_steady_inputs must still find the two records equal.
  std::function<void(model::InputData&)> change;
  bool same;
};

// Values the steady run reads count as changes: the ambient value and its text, bundle, method,
// direction, conductor data and AC pairs. Change-of-state rows, table ranges, wind-speed tables
// and measured values do not. Both argument orders are checked.
TEST(SteadyInputs, OnlyWhatTheSteadyRunReadsCounts) {
  const InputChange changes[] = {
      {"ambient temperature", [](model::InputData& d) { d.Ambient_temperature = 30.0; }, false},
      {"its text", [](model::InputData& d) { d.Ambient_temperature_text = "30"; }, false},
      {"bundle size", [](model::InputData& d) { d.Bundle_count = 2; }, false},
      {"method", [](model::InputData& d) { d.Method_TB601 = 1; }, false},
      {"direction", [](model::InputData& d) { d.Mode_temperature_from_current = -1; }, false},
      {"conductor", [](model::InputData& d) { d.Layer_heat_capacity = 900.0; }, false},
      {"AC pair", [](model::InputData& d) { d.AC_RT_pairs[3].value = 0.2F; }, false},
      {"change-of-state row",
       [](model::InputData& d) {
         d.State_change_table[2].Kind = 1;
         d.State_change_table[2].New_temperature_text = "90";
       },
       true},
      {"temperature range",
       [](model::InputData& d) {
         d.Table_temperature_range.step = {"5", 5};
       },
       true},
      {"current range",
       [](model::InputData& d) {
         d.Table_current_range.end = {"900", 900};
       },
       true},
      {"wind speeds",
       [](model::InputData& d) {
         d.Table_wind_speeds[4] = {"2", 2.0};
       },
       true},
      {"measured values",
       [](model::InputData& d) {
         d.Measured_current = 480.0;
         d.Measured_current_text = "480";
         d.Measured_temperature = 61.0;
         d.Measured_temperature_text = "61";
       },
       true},
  };
  const model::InputData base = test::valid_case(Method::kTB207);
  EXPECT_TRUE(form::same_steady_inputs(base, base));
  for (const InputChange& c : changes) {
    SCOPED_TRACE(c.name);
    model::InputData changed = base;
    c.change(changed);
    EXPECT_EQ(form::same_steady_inputs(base, changed), c.same);
    EXPECT_EQ(form::same_steady_inputs(changed, base), c.same);
  }
}

// ---- value boxes of the rows ----

struct BoxCase {
  int16_t language;
  int row;
  int box;
  int16_t bundle;
  const char* text;
  double value;          // stored in the row
  bool accepted;         // the text stays in the row's text field
  const char* box_text;  // what the box shows afterwards
  const char* message;   // nullptr: none
  const char* title;
};

constexpr const char* kNotANumberEn =
    "Input value can not be identified as a number. Please correct your input data !";
constexpr const char* kCurrentAboveRow1 =
    "Maximum value for current \r\nfor the change-of-state 1 is 999999 Ampere !\r\n"
    "Please correct your input. \r\n";
constexpr const char* kTemperatureAboveRow2 =
    "Maximum value of conductor temperature\r\nfor the change-of-state 2 is 350 \u00b0C !\r\n"
    "Please correct your input.\r\n";
constexpr const char* kTemperatureBelowRow2 =
    "Minimum value of conductor temperature\r\nfor the change-of-state 2 is -50 \u00b0C !\r\n"
    "Please correct your input.\r\n";

// The current box stores the bundle total divided by the bundle size: 1000 with 3 gives 333.33…,
// and -100 with 4 gives -25. A non-number such as "-" stays in the box, while a value beyond a
// limit empties it. Empty text is accepted and stores 0. 1e39 exceeds single precision and counts
// as beyond the limit.
TEST_F(ChangeOfStatePage, ValueBoxesStoreWithinTheirLimitsAndRefuseTheRest) {
  const BoxCase cases[] = {
      // current: the bundle total, stored per sub-conductor
      {2, 1, 0, 1, "999999", 999999.0, true, "999999", nullptr, nullptr},
      {2, 1, 0, 1, "1000000", 0.0, false, "", kCurrentAboveRow1, "Incorrect input"},
      {2, 3, 0, 3, "1000", 1000.0 / 3.0, true, "1000", nullptr, nullptr},
      {2, 2, 0, 4, "-100", -25.0, true, "-100", nullptr, nullptr},
      {2, 1, 0, 1, "-", 0.0, false, "-", kNotANumberEn, "Incorrect input data"},
      {2, 1, 0, 1, "", 0.0, true, "", nullptr, nullptr},
      // temperature: -50 to 350 °C
      {2, 5, 1, 1, "-50", -50.0, true, "-50", nullptr, nullptr},
      {2, 5, 1, 1, "350", 350.0, true, "350", nullptr, nullptr},
      {2, 5, 1, 1, "350.5", 0.0, false, "",
       "Maximum value of conductor temperature\r\nfor the change-of-state 5 is 350 \u00b0C !\r\n"
       "Please correct your input.\r\n",
       "Incorrect input"},
      {2, 6, 1, 1, "-50.5", 0.0, false, "",
       "Minimum value of conductor temperature\r\nfor the change-of-state 6 is -50 \u00b0C !\r\n"
       "Please correct your input.\r\n",
       "Incorrect input"},
      // minutes up to 60, seconds up to 59
      {2, 1, 2, 1, "60", 60.0, true, "60", nullptr, nullptr},
      {2, 1, 2, 1, "61", 0.0, false, "",
       "Maximum value for time\r\nof the change-of-state 1 is 60 min !\r\n"
       "Please correct your input.\r\n",
       "Incorrect input"},
      {2, 4, 3, 1, "59", 59.0, true, "59", nullptr, nullptr},
      {2, 4, 3, 1, "60", 0.0, false, "",
       "Maximum input value for seconds\r\nof the change-of-state 4 is 59 seconds !\r\n"
       "Please correct your input.\r\n",
       "Incorrect input"},
      // beyond single precision: refused as beyond the box's limit
      {2, 2, 1, 1, "1e39", 0.0, false, "", kTemperatureAboveRow2, "Incorrect input"},
      {2, 2, 1, 1, "-1e39", 0.0, false, "", kTemperatureBelowRow2, "Incorrect input"},
      {2, 1, 0, 1, "1e39", 0.0, false, "", kCurrentAboveRow1, "Incorrect input"},
      {2, 1, 3, 1, "1e39", 0.0, false, "",
       "Maximum input value for seconds\r\nof the change-of-state 1 is 59 seconds !\r\n"
       "Please correct your input.\r\n",
       "Incorrect input"},
      // no bundle size chosen (after a reset of the inputs)
      {2, 1, 0, 0, "500", 0.0, false, "",
       "No bundle size (number of sub-conductors) has been chosen\r\n"
       "for the current of the change-of-state 1 !\r\nPlease choose the bundle size first.\r\n",
       "Incorrect input"},
      // German: the current's title loses its leading blank from row 2 on
      {1, 1, 0, 1, "1000000", 0.0, false, "",
       "Der Maximalwert f\u00fcr die Stromst\u00e4rke \r\n"
       "der Zustands\u00e4nderung 1 betr\u00e4gt 999999 Ampere !\r\n"
       "Geben Sie bitte einen geringeren Wert f\u00fcr die Stromst\u00e4rke ein\r\n",
       " Fehlerhafte Eingabe"},
      {1, 4, 0, 1, "1000000", 0.0, false, "",
       "Der Maximalwert f\u00fcr die Stromst\u00e4rke \r\n"
       "der Zustands\u00e4nderung 4 betr\u00e4gt 999999 Ampere !\r\n"
       "Geben Sie bitte einen geringeren Wert f\u00fcr die Stromst\u00e4rke ein\r\n",
       "Fehlerhafte Eingabe"},
      {1, 4, 1, 1, "400", 0.0, false, "",
       "Der maximale Eingabewert f\u00fcr die Temperatur\r\n"
       "der Zustands\u00e4nderung 4 betr\u00e4gt 350 \u00b0C!\r\n"
       "Geben Sie bitte einen geringeren Wert f\u00fcr die Temperatur ein\r\n",
       " Fehlerhafte Eingabe"},
      {1, 2, 0, 0, "500", 0.0, false, "",
       "F\u00fcr die Stromst\u00e4rke \r\n"
       "der Zustands\u00e4nderung 2 ist noch keine B\u00fcndelgr\u00f6\u00dfe (Anzahl der "
       "Teilleiter) gew\u00e4hlt !\r\n"
       "W\u00e4hlen Sie bitte zuerst die B\u00fcndelgr\u00f6\u00dfe aus\r\n",
       "Fehlerhafte Eingabe"},
  };
  on_the_page();
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::string("row ") + std::to_string(c.row) + " box " + std::to_string(c.box) +
                 " <" + c.text + "> language " + std::to_string(c.language));
    model::language().UI_language = c.language;
    model::InputData& d = model::input();
    // Cases number rows from 1 and the table from 0.
    model::StateChangeRow& r = d.State_change_table[static_cast<size_t>(c.row - 1)];
    const std::string* texts[] = {&r.New_current_text, &r.New_temperature_text,
                                  &r.Duration_minutes_text, &r.Duration_seconds_text};
    const double* values[] = {&r.New_current, &r.New_temperature, &r.Duration_minutes,
                              &r.Duration_seconds};
    // a kind that leaves the box open, and a value that a refusal must remove
    f->Command13[c.row]->click();
    // The temperature box (1) is open for kind 1 and the other boxes for kind 2. Typing "5" with
    // bundle 1 stores a value that any refusal must remove.
    f->state_options(c.row)[c.box == 1 ? 1 : 2]->setChecked(true);
    QLineEdit* box = f->state_boxes(c.row)[c.box];
    ASSERT_TRUE(box->isEnabled());
    d.Bundle_count = 1;
    type(box, "5");
    d.Bundle_count = c.bundle;
    host_->messages.clear();
    // Hiding the notice and moving focus away lets the case see that the box set the notice again
    // and, on refusal, took focus back.
    f->Label1[55]->hide();
    f->Command12->setFocus();

    type(box, c.text);

    EXPECT_DOUBLE_EQ(*values[c.box], c.value);
    EXPECT_EQ(*texts[c.box], c.accepted ? c.text : "");
    EXPECT_EQ(box->text().toStdString(), c.box_text);
    // Accepted and refused input alike mark the results stale.
    EXPECT_TRUE(shown(f->Label1[55]));
    if (c.message == nullptr) {
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
      continue;
    }
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, c.message);
    EXPECT_EQ(host_->messages[0].title, c.title);
    EXPECT_EQ(host_->messages[0].style, 16);
    // After a refusal, focus returns to the box.
    EXPECT_EQ(f->focusWidget(), box);
  }
}

TEST_F(ChangeOfStatePage, ADisabledBoxStoresNothingAndLeavesTheNotice) {
  // Typing into the disabled box stores nothing and leaves the notice hidden.
  f->Option3[1]->setChecked(true);  // the current is sought: its box is disabled
  model::input().Bundle_count = 1;
  f->Label1[55]->hide();
  type(f->Text32[0], "700");
  EXPECT_EQ(model::input().State_change_table[0].New_current, 0.0);
  EXPECT_TRUE(model::input().State_change_table[0].New_current_text.empty());
  EXPECT_FALSE(shown(f->Label1[55]));
}

TEST_F(ChangeOfStatePage, BundleChoiceRecomputesTheRowCurrentsAlsoWhileThePageIsClosed) {
  // Index 3 means four sub-conductors: row 1's total of 1000 is stored as 250, and row 3's kind 3
  // opens its current box. Index 1 means two: 500 and 300, with the box texts unchanged. The
  // transient tab stays disabled throughout.
  f->Combo3->setCurrentIndex(3);  // four sub-conductors
  f->Option3[2]->setChecked(true);
  f->Option5[3]->setChecked(true);
  type(f->Text32[0], "1000");
  type(f->Text34[0], "600");
  EXPECT_EQ(model::input().State_change_table[0].New_current, 250.0);
  ASSERT_FALSE(f->transient_tab_enabled());

  f->Combo3->setCurrentIndex(1);  // two
  EXPECT_EQ(model::input().State_change_table[0].New_current, 500.0);
  EXPECT_EQ(model::input().State_change_table[2].New_current, 300.0);
  EXPECT_EQ(f->Text32[0]->text(), QStringLiteral("1000"));
}

TEST_F(ChangeOfStatePage, KeysOfTheValueBoxes) {
  f->set_transient_tab_enabled(true);  // its controls take input
  f->Option3[2]->setChecked(true);
  model::input().Bundle_count = 1;
  // Sends one key press per character, with the upper-case character as the key code and the
  // character itself as the text.
  auto press = [](QLineEdit* box, const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      const QChar ch = QLatin1Char(*k);
      QKeyEvent event(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &event);
    }
  };
  // The minutes and seconds boxes keep only digits. The current box also keeps a minus and a
  // point, and stores -80.5 with bundle 1.
  press(f->Text32[2], "1-a.2");
  EXPECT_EQ(f->Text32[2]->text(), QStringLiteral("12"));
  press(f->Text32[3], "+5,");
  EXPECT_EQ(f->Text32[3]->text(), QStringLiteral("5"));
  press(f->Text32[0], "x-8a0.5");
  EXPECT_EQ(f->Text32[0]->text(), QStringLiteral("-80.5"));
  EXPECT_EQ(model::input().State_change_table[0].New_current, -80.5);
}

TEST_F(ChangeOfStatePage, UnitLabelsAreNamedByRowAndBox) {
  const char* units[] = {"A", "\u00b0C", "min", "sec"};
  for (int row = 1; row <= 6; ++row) {
    for (int box = 0; box <= 3; ++box) {
      // Name and array index both come from row and box; for example, row 3 box 2 is
      // "Label_unit_32", index 32, text "min", parent Picture6[3].
      const QString name = QStringLiteral("Label_unit_%1%2").arg(row).arg(box);
      auto* label = f->findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name.toStdString();
      EXPECT_EQ(label, f->Label_unit[10 * row + box]);
      EXPECT_EQ(text_of(label), units[box]);
      EXPECT_EQ(label->parentWidget(), f->Picture6[row]);
    }
  }
}

// ---- kind options and clear buttons ----

void expect_boxes(Form1& f, int row, std::vector<bool> open) {
  // An open box is enabled on the window background; a closed one is disabled on light grey.
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE("box " + std::to_string(i));
    QLineEdit* box = f.state_boxes(row)[i];
    EXPECT_EQ(box->isEnabled(), open[static_cast<size_t>(i)]);
    EXPECT_EQ(colours::back_colour(box),
              open[static_cast<size_t>(i)] ? colours::window_background() : colours::kLightGrey);
  }
}

TEST_F(ChangeOfStatePage, KindOptionsOpenTheGivenBoxesAndEmptyTheSoughtOne) {
  f->set_transient_tab_enabled(true);  // its controls take input
  model::input().Bundle_count = 1;
  model::StateChangeRow& r = model::input().State_change_table[0];
  f->Label1[55]->hide();
  f->Option3[2]->setChecked(true);
  // Kind 2 opens the current, minutes and seconds boxes and marks the results stale.
  EXPECT_EQ(r.Kind, 2);
  EXPECT_TRUE(shown(f->Label1[55]));
  expect_boxes(*f, 1, {true, false, true, true});
  type(f->Text32[0], "600");
  type(f->Text32[2], "5");

  f->Option3[1]->setChecked(true);  // now the current is sought
  EXPECT_EQ(r.Kind, 1);
  expect_boxes(*f, 1, {false, true, true, true});
  EXPECT_TRUE(f->Text32[0]->text().isEmpty());
  EXPECT_EQ(r.New_current, 0.0);
  EXPECT_TRUE(r.New_current_text.empty());
  EXPECT_EQ(r.Duration_minutes, 5.0) << "the given duration stays";

  type(f->Text32[1], "80");
  f->Option3[3]->setChecked(true);  // the duration: the temperature is asked again
  EXPECT_EQ(r.Kind, 3);
  expect_boxes(*f, 1, {true, true, false, false});
  for (int i : {1, 2}) EXPECT_TRUE(f->Text32[i]->text().isEmpty()) << i;
  EXPECT_EQ(r.New_temperature, 0.0);
  EXPECT_EQ(r.Duration_minutes, 0.0);
}

TEST_F(ChangeOfStatePage, KindThreeAfterAComputedTemperatureKeepsNoHiddenValue) {
  f->set_transient_tab_enabled(true);  // its controls take input
  model::StateChangeRow& r = model::input().State_change_table[1];
  f->Option4[2]->setChecked(true);
  // a run computed the temperature into the disabled box
  r.New_temperature = 80.4;
  // The outcome's pairs name a control and the text to put in it; here the run's temperature goes
  // into the disabled box Text33_1.
  show_transient_outcome(*f, {true, true, 0, {{"Text33_1", "80.4"}}});
  EXPECT_EQ(f->Text33[1]->text(), QStringLiteral("80.4"));

  // Kind 3 opens the temperature box empty and also resets the stored value, so a computed 80.4 is
  // not kept as if it had been entered.
  f->Option4[3]->setChecked(true);
  EXPECT_TRUE(f->Text33[1]->text().isEmpty());
  EXPECT_EQ(r.New_temperature, 0.0);
  EXPECT_TRUE(r.New_temperature_text.empty());
}

TEST_F(ChangeOfStatePage, ClearButtonEmptiesAndLocksItsRowOnly) {
  f->set_transient_tab_enabled(true);  // its controls take input
  model::input().Bundle_count = 2;
  f->Option3[3]->setChecked(true);
  type(f->Text32[0], "900");
  f->Option4[1]->setChecked(true);
  type(f->Text33[1], "95");
  type(f->Text33[2], "20");
  type(f->Text33[3], "30");
  // Set directly, so the clear must reset values that no box stored.
  model::input().State_change_table[1].New_current = 812.6;  // a computed current
  ASSERT_TRUE(shown(f->Label18[2]));
  f->Label1[55]->hide();

  f->Command13[2]->click();

  const model::StateChangeRow& r = model::input().State_change_table[1];
  EXPECT_EQ(r, model::StateChangeRow{});
  expect_boxes(*f, 2, {false, false, false, false});
  for (int i = 0; i <= 3; ++i) EXPECT_TRUE(f->Text33[i]->text().isEmpty()) << i;
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(f->Option4[i]->isChecked()) << i;
  EXPECT_FALSE(shown(f->Label18[2]));
  EXPECT_TRUE(shown(f->Label1[55])) << "the emptied open boxes mark the results stale";
  // row 1 untouched
  EXPECT_EQ(model::input().State_change_table[0].Kind, 3);
  // Row 1's total of 900 with bundle 2 is stored as 450.
  EXPECT_EQ(model::input().State_change_table[0].New_current, 450.0);
  EXPECT_TRUE(f->Option3[3]->isChecked());
  EXPECT_TRUE(shown(f->Label18[1]));
}

// ---- leaving a calculated case ----

// Back and New empty the case without checking it: the only box is New's
// own question.
TEST_F(ChangeOfStatePage, BackAndNewFromACalculatedCaseShowNoCheckMessage) {
  struct Case {
    const char* name;
    int page;
    bool back;
  };
  // Every pairing of Back or New with the change-of-state or result page.
  for (const Case& c : {Case{"Back on the change-of-state page", kPage, true},
                        Case{"New on the change-of-state page", kPage, false},
                        Case{"Back on the result page", kResultPage, true},
                        Case{"New on the result page", kResultPage, false}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    host_->messages.clear();
    on_the_page();
    if (c.page == kResultPage) open_page(kResultPage);
    ASSERT_EQ(f->SSTab1->currentIndex(), c.page);
    ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;

    // Back asks nothing, so this answer is used only by New.
    host_->answer(6);  // New: yes, start a new calculation
    if (c.back) {
      f->mZurueck_Click();
      EXPECT_FALSE(form1_loaded());
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
    } else {
      f->mneu_Click();
      ASSERT_EQ(host_->messages.size(), 1u) << host_->messages.back().text;
      EXPECT_EQ(host_->messages[0].text.rfind("All unsaved input data", 0), 0u);
      EXPECT_EQ(f->SSTab1->currentIndex(), 0);
      EXPECT_TRUE(f->isVisible());
      EXPECT_FALSE(f->transient_tab_enabled());
      EXPECT_FALSE(f->Check2->isChecked());
      EXPECT_TRUE(f->Text16->text().isEmpty());
    }
    EXPECT_EQ(model::input().Method_TB207, 0);
  }
}

// ---- what a run shows, and the stale notice ----

TEST_F(ChangeOfStatePage, OnlyARunInWhichEveryStateConvergedHidesTheNotice) {
  struct Case {
    bool ran, ok;
    bool notice;
  };
  // Only a run that took place and converged hides the notice.
  for (const Case c :
       {Case{false, false, true}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.ran) + std::to_string(c.ok));
    f->Label1[55]->show();
    show_transient_outcome(*f, {c.ran, c.ok, c.ok ? 0 : 2, {}});
    EXPECT_EQ(shown(f->Label1[55]), c.notice);
  }
}

TEST_F(ChangeOfStatePage, TheNoticeIsDarkRed) {
  // &H0000C0 names blue, green, red from the left: dark red.
  EXPECT_EQ(colours::fore_colour(f->Label1[55]), QColor(192, 0, 0));
}

TEST_F(ChangeOfStatePage, RunResultsGoIntoTheirBoxesAndShowTheTimeLabels) {
  f->set_transient_tab_enabled(true);  // its controls take input
  model::input().Bundle_count = 2;
  // Clearing row 1 hides its time label; kind 1 then disables the current box.
  f->Command13[1]->click();  // hides Label18(1)
  f->Option3[1]->setChecked(true);
  ASSERT_FALSE(shown(f->Label18[1]));

  // Pairs are applied in order, so the later text for Label18_1 wins; a non-empty text also shows
  // the label.
  show_transient_outcome(*f, {true,
                              true,
                              0,
                              {{"Label18_1", ""},
                               {"Text32_0", "1625"},
                               {"Label18_1", "t 0-1 = 1 min 30 sec"},
                               {"Label18_2", ""}}});

  EXPECT_EQ(f->Text32[0]->text(), QStringLiteral("1625"));
  // the box is disabled: the run's value is the core's to store, not the box's
  EXPECT_EQ(model::input().State_change_table[0].New_current, 0.0);
  EXPECT_TRUE(model::input().State_change_table[0].New_current_text.empty());
  EXPECT_EQ(text_of(f->Label18[1]), "t 0-1 = 1 min 30 sec");
  EXPECT_TRUE(shown(f->Label18[1]));
}

TEST_F(ChangeOfStatePage, CalculateChecksTheRowsAndKeepsTheNoticeWhenNothingRan) {
  on_the_page();
  f->Label1[55]->show();
  // Command12 with an empty row 1 fails the row check, and the notice stays.
  f->Command12->click();  // no row given
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind("There is not input for the change-of-state 1.", 0), 0u);
  EXPECT_TRUE(shown(f->Label1[55]));

  host_->messages.clear();
  complete_first_row();
  f->Command12->click();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::checks().Step_records[0].Kind, 2);
  // With a single conductor, the stored 500 A is also the per-sub-conductor current in the step
  // record.
  EXPECT_EQ(model::checks().Step_records[0].Current, 500.0);
  EXPECT_EQ(model::checks().Step_records[0].Minutes, 10);
  // the run converged: its end temperature is on the page and the notice goes
  EXPECT_GT(model::input().State_change_table[0].New_temperature, 0.0);
  EXPECT_FALSE(f->Text32[1]->text().isEmpty());
  EXPECT_TRUE(shown(f->Label18[1]));
  EXPECT_FALSE(shown(f->Label1[55]));
}

constexpr const char* kStaleQuery =
    "The viewed change-of-state are no longer valid.\r\n"
    "You first have to run a new calculation.\r\n"
    "Do you want to run a new calcualtion now ?\r\n";

TEST_F(ChangeOfStatePage, DiagramOffersANewCalculationWhileTheNoticeShows) {
  on_the_page();
  complete_first_row();
  ASSERT_TRUE(shown(f->Label1[55]));
  // 9 is a marker: it survives unless the rows are checked.
  model::checks().Step_records[0].Kind = 9;  // untouched unless the rows are checked

  host_->answer(mb::kAnswerNo);
  // Command11 is the diagram button. While the notice shows, it asks first; No ends there without
  // a row check or a window.
  f->Command11->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, kStaleQuery);
  EXPECT_EQ(host_->messages[0].title, "change-of-state are no longer valid");
  EXPECT_EQ(host_->messages[0].style, 4 + 48);
  EXPECT_EQ(model::checks().Step_records[0].Kind, 9);

  EXPECT_TRUE(opened_.empty());  // No: no window

  // Yes checks the rows, recalculates, hides the notice and opens the unsteady diagram window.
  host_->answer(mb::kAnswerYes);
  f->Command11->click();
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(model::checks().Step_records[0].Kind, 2);
  EXPECT_FALSE(shown(f->Label1[55]));  // recalculated, every state converged
  EXPECT_EQ(opened_, std::vector<std::string>{"frm_graph_unsteady"});

  // with current results it asks nothing
  f->Label1[55]->hide();
  f->Command11->click();
  EXPECT_EQ(host_->messages.size(), 2u);
}

TEST_F(ChangeOfStatePage, PrintNamesTheStateSheetAndFollowsThePreviewSetting) {
  on_the_page();
  complete_first_row();
  model::PrintControl& print = model::print_control();

  host_->answer(mb::kAnswerNo);
  // Command14 is the print button. Print_kind is set to 4 before the stale question, and No leaves
  // Print_output at 0.
  f->Command14->click();
  EXPECT_EQ(print.Print_kind, 4);
  EXPECT_EQ(print.Print_output, 0) << "ended at the question";
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, kStaleQuery);

  f->Label1[55]->hide();
  // The windows are not shown; without a printer on the system the print
  // window's PDF file is not chosen.
  std::vector<std::string> windows;
  // Replaces the fixture's runner for this part and removes it at the end.
  shell::set_modal_runner([&](QDialog& d) {
    windows.push_back(d.objectName().toStdString());
    return 0;
  });
  shell::set_file_chooser([](const shell::FileChoice&) { return std::optional<std::string>(); });
  // The preview setting chooses the output: 1 gives output 2 through the preview window, 2 gives
  // output 1 through the print selection window, and 3 gives output 0 with no window.
  for (const auto& [preview, output] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 0}}) {
    SCOPED_TRACE(preview);
    print.Print_kind = 0;
    print.Print_output = 0;
    print.Druckvorschau = static_cast<int16_t>(preview);
    f->Command14->click();
    EXPECT_EQ(print.Print_kind, 4);
    EXPECT_EQ(print.Print_output, output);
  }
  shell::set_modal_runner(nullptr);
  shell::set_file_chooser(nullptr);
  EXPECT_EQ(windows, (std::vector<std::string>{"frm_print_preview", "frm_print_select"}));
  // With the notice hidden, no further question was asked.
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(ChangeOfStatePage, AFailedRowCheckEndsTheStaleQueryWithoutAWindow) {
  on_the_page();  // no row given
  model::print_control().Druckvorschau = 1;
  host_->answer(mb::kAnswerYes);
  // Yes leads to the row check, which fails on the empty row 1 with a second message; nothing is
  // printed and the notice stays.
  f->Command14->click();
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[1].text.rfind("There is not input for the change-of-state 1.", 0), 0u);
  EXPECT_EQ(model::print_control().Print_output, 0);
  EXPECT_TRUE(shown(f->Label1[55]));
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

// The whole way of a user: the sample conductor taken over, a steady run at
// 80 °C by TB 601, then three changes of state on the page.
TEST_F(ChangeOfStatePage, ThreeStateChainOfTheSampleConductorByTB601) {
  auto& path = model::settings().Transfer_file_path;
  // The sample transfer file is written inside the test's temporary folder.
  path = (env_.root() / "Einseil1.dat").string();
  ASSERT_TRUE(platform::ensure_sample_transfer_file(path, platform::sample_conductor_folder()));
  f->Check5->setChecked(true);  // TB 601
  // Takes the sample conductor over from the transfer file; the asserts confirm its type and
  // cross-section.
  form::Command4_Click(f);
  ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  ASSERT_EQ(model::input().Conductor_type, 2);
  ASSERT_NEAR(model::input().Layer_cross_section, 243.05, 1e-3);
  f->Option11->setChecked(true);  // DC resistance with coefficients
  test::enter_site_and_weather(*f);
  f->Option1->setChecked(true);
  type(f->Text16, "80");
  open_page(kResultPage);
  ASSERT_EQ(model::checks().Input_ok, -1);
  ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  open_page(kPage);
  ASSERT_EQ(f->SSTab1->currentIndex(), kPage);
  const double i0 = model::checks().Last_result_point[0];
  ASSERT_GT(i0, 400.0);

  // 1: 20 min at 1.2 I0; 2: at 0.8 I0 back to 80 °C; 3: the current that
  // holds 80 °C for 10 min, which is I0 again.
  f->Option3[2]->setChecked(true);
  // Formats to whole amperes, as the current box shows them.
  type(f->Text32[0], format_number(1.2 * i0, "####0"));
  type(f->Text32[2], "20");
  f->Option4[3]->setChecked(true);
  type(f->Text33[0], format_number(0.8 * i0, "####0"));
  type(f->Text33[1], "80");
  f->Option5[1]->setChecked(true);
  type(f->Text34[1], "80");
  type(f->Text34[2], "10");
  f->Command12->click();
  ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  EXPECT_FALSE(shown(f->Label1[55]));

  const double heated = model::input().State_change_table[0].New_temperature;
  // Twenty minutes at 1.2 I0 must heat above 85 °C and stay under 150 °C.
  EXPECT_GT(heated, 85.0);
  EXPECT_LT(heated, 150.0);
  EXPECT_EQ(f->Text32[1]->text().toStdString(), format_number(heated, "####0.0"));
  const auto& rows = model::input().State_change_table;
  EXPECT_GT(rows[1].Duration_minutes * 60 + rows[1].Duration_seconds, 0.0);
  // Holding the steady 80 °C requires the starting current again, within 1 A.
  EXPECT_NEAR(rows[2].New_current, i0, 1.0);
  EXPECT_EQ(f->Text34[0]->text().toStdString(), format_number(rows[2].New_current, "####0"));
  EXPECT_TRUE(shown(f->Label18[3]));
  // The results stand in disabled grey boxes: their text must stay legible.
  const QPalette pal = f->Text32[1]->palette();
  // The disabled text must differ from its grey background by at least 60 grey levels.
  const int text_grey = qGray(pal.color(QPalette::Disabled, QPalette::Text).rgb());
  const int back_grey = qGray(pal.color(QPalette::Disabled, QPalette::Base).rgb());
  EXPECT_GE(back_grey - text_grey, 60);
  const std::string elapsed = text_of(f->Label18[3]);
  EXPECT_EQ(elapsed.rfind("t 0-3 =", 0), 0u);

  // A result table recalculates single points and leaves the method
  // records at its last cell; the chain calculated again is the same.
  const std::vector<std::string> before = {
      f->Text32[1]->text().toStdString(), f->Text33[2]->text().toStdString(),
      f->Text33[3]->text().toStdString(), f->Text34[0]->text().toStdString(), elapsed};
  {
    // The three single-point TB 601 runs at 60 °C, with wind 0, 3 and 8, take place inside the
    // guard's scope.
    VariedInputsGuard guard;
    for (double wind : {0.0, 3.0, 8.0}) {
      model::input().Wind_speed = wind;
      model::input().Conductor_temperature = 60.0;
      steady::run_tb601();
    }
  }
  // Overwriting the TB 601 input record's wind and ambient would change the chain if the rerun
  // reused the record instead of the case on the form.
  model::tb601().TB601_input.wind_speed = 8.0;
  model::tb601().TB601_input.ambient_temperature = 10.0;
  // Shown again, so its hiding proves the rerun converged.
  f->Label1[55]->show();
  f->Command12->click();
  ASSERT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  const std::vector<std::string> after = {
      f->Text32[1]->text().toStdString(), f->Text33[2]->text().toStdString(),
      f->Text33[3]->text().toStdString(), f->Text34[0]->text().toStdString(),
      text_of(f->Label18[3])};
  EXPECT_EQ(after, before);
  EXPECT_FALSE(shown(f->Label1[55]));
}

}  // namespace
}  // namespace kelo
