// The page change of the input form and the steady run of the result page,
// end to end: a case entered through the form's boxes, the result page
// opened, the results read from its labels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ampacity_form/form1.h"
#include "ampacity_form/form1_check_adapter.h"
#include "boxes_qt_app.h"
#include "checks/core/steady_control.h"
#include "common/convert.h"
#include "form1_case.h"
#include "form1_fixture.h"
#include "form1_texts.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "platform/busy_pointer.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"
#include "support/temp_env.h"

namespace kelo {
namespace {

using test::Method;

std::string text_of(const QLabel* l) {
  return l->text().toStdString();
}

double number_of(const QLabel* l) {
  const std::string t = trim(text_of(l));
  EXPECT_TRUE(is_numeric(t)) << l->objectName().toStdString() << " <" << t << ">";
  return is_numeric(t) ? to_double(t) : NAN;
}

class ResultRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_from_unloaded_form1();
    model::language().UI_language = 2;
    model::checks() = {};
    model::tb207() = {};
    model::tb601() = {};
    model::webs_kirn() = {};
    model::start_cells() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    f = &form1();
    f->show();
  }
  void TearDown() override {
    test::unload_form1_now();
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
  }

  void type(QLineEdit* box, const char* text) { box->setText(QString::fromUtf8(text)); }

  void enter_case(Method conductor, std::vector<QCheckBox*> methods) {
    test::enter_case(*f, conductor, methods);
  }

  void temperature_given(const char* celsius) {
    f->Option1->setChecked(true);
    type(f->Text16, celsius);
  }
  void current_given(const std::string& ampere) {
    f->Option2->setChecked(true);
    type(f->Text18, ampere.c_str());
  }

  void open_result_page() {
    if (f->SSTab1->currentIndex() == 2) f->SSTab1->setCurrentIndex(0);
    f->SSTab1->setCurrentIndex(2);
  }

  std::vector<QCheckBox*> overhead() const { return {f->Check5, f->Check2, f->Check3, f->Check4}; }
  std::vector<QLabel*> overhead_values() const {
    return {f->Label7, f->Label22, f->Label23, f->Label24};
  }

  test::TempEnv env_;
  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
  Form1* f = nullptr;
};

TEST_F(ResultRun, AllOverheadMethodsGiveTheCurrentAtAGivenTemperature) {
  enter_case(Method::kTB601, overhead());
  temperature_given("80");
  model::input().Table_temperature_range.step = {" 10 ", 10};
  open_result_page();

  ASSERT_EQ(model::checks().Input_ok, -1)
      << (host_->messages.empty() ? std::string("no message") : host_->messages[0].text);
  EXPECT_EQ(f->SSTab1->currentIndex(), 2);
  EXPECT_TRUE(host_->messages.empty());
  for (QLabel* value : overhead_values()) {
    SCOPED_TRACE(value->objectName().toStdString());
    EXPECT_FALSE(value->isHidden());
    // a 264/34 mm² ACSR carries some 500 to 800 A in this weather at 80 °C
    const double amps = number_of(value);
    EXPECT_GT(amps, 500.0);
    EXPECT_LT(amps, 800.0);
  }
  // The labels show what the methods left in their records.
  const double tb601 = model::tb601().TB601_state.current;
  const double tb207 = model::tb207().TB207_state.current;
  EXPECT_NEAR(number_of(f->Label7), tb601, 0.5);
  EXPECT_NEAR(number_of(f->Label22), tb207, 0.5);
  EXPECT_NEAR(number_of(f->Label23), model::webs_kirn().Webs_current, 0.5);
  EXPECT_NEAR(number_of(f->Label24), model::webs_kirn().Kirn_current, 0.5);
  // TB 207 runs after TB 601: its point is where transient runs start.
  EXPECT_EQ(model::checks().Last_result_point[0], tb207);
  EXPECT_EQ(model::checks().Last_result_point[1], 80.0);
  // The core itself, run again on the same inputs, agrees.
  model::tb601() = {};
  ST_00_CigreTB601_temp_strom_steady_state();
  EXPECT_NEAR(model::tb601().TB601_state.current, tb601, 1e-9);

  // heading, heat balance and the rest of the page
  EXPECT_EQ(text_of(f->Label4[0]), "By given conductor temperature of  ");
  EXPECT_EQ(text_of(f->Label5), "80.0");
  EXPECT_FALSE(text_of(f->Label6).empty());
  EXPECT_FALSE(f->Frame4->isHidden());
  EXPECT_TRUE(f->mSpeicherndatenbank->menuAction()->isEnabled());
  EXPECT_TRUE(f->transient_tab_enabled());
  EXPECT_EQ(text_of(f->Label66[1]), "Cigre TB 601 / Cigre TB 207 / Webs / Kirn");
  EXPECT_EQ(text_of(f->Label86),
            format_number(model::webs_kirn().Sun_altitude_deg, "#0.0#") + " \u00b0");
  EXPECT_EQ(text_of(f->Label95), "90.0 \u00b0");
  EXPECT_EQ(text_of(f->Label98), "0.6 m/s");
  EXPECT_EQ(f->Frame3->title().toStdString(),
            "Wind speed / conductor temperature / current table ");
  EXPECT_EQ(text_of(f->Label37[49]), "Conductor temperature from:");
  EXPECT_EQ(text_of(f->Label39), "\u00b0C");
  EXPECT_EQ(form::fore_colour_of(f->Frame3), QColor(0, 0, 255));
  EXPECT_EQ(form::fore_colour_of(f->Label64[2]), QColor(0, 0, 255));
  EXPECT_EQ(f->Befehl6->text().toStdString(), "Print : Current calculation ");
  EXPECT_EQ(text_of(f->Label71), "Temperature          (\u00b0C)");
  ASSERT_EQ(f->Combo1->count(), 4);
  EXPECT_EQ(f->Combo1->currentIndex(), 0);
  EXPECT_EQ(f->Combo1->itemText(1).toStdString(), "  5 ");
}

TEST_F(ResultRun, TemperatureAndCurrentRoundTripForEveryOverheadMethod) {
  for (std::size_t m = 0; m < 4; ++m) {
    SetUp();  // a fresh form for each method
    QCheckBox* method = overhead()[m];
    QLabel* value = overhead_values()[m];
    SCOPED_TRACE(method->objectName().toStdString());
    enter_case(Method::kTB601, {method});
    temperature_given("80");
    open_result_page();
    const double amps = number_of(value);
    ASSERT_GT(amps, 0.0);

    current_given(format_number(amps, "0"));
    open_result_page();
    ASSERT_EQ(model::checks().Input_ok, -1);
    EXPECT_EQ(text_of(f->Label4[0]), "By given current of  ");
    EXPECT_EQ(text_of(f->Label39), "A");
    EXPECT_EQ(form::fore_colour_of(f->Frame3), QColor(255, 0, 0));
    ASSERT_EQ(f->Combo1->count(), 7);
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    const double celsius = number_of(value);
    EXPECT_NEAR(celsius, 80.0, 0.6);  // the current was rounded to whole amperes

    temperature_given(format_number(celsius, "0.0").c_str());
    open_result_page();
    EXPECT_NEAR(number_of(value), amps, 6.0);
  }
}

TEST_F(ResultRun, TubularBusbarInBothDirections) {
  enter_case(Method::kBusbar, {f->Check6});
  temperature_given("80");
  open_result_page();
  ASSERT_EQ(model::checks().Input_ok, -1)
      << (host_->messages.empty() ? std::string("no message") : host_->messages[0].text);
  const double amps = number_of(f->Label22);
  EXPECT_NEAR(amps, model::tb207().TB207_state.current, 0.5);
  // a 100 x 10 mm aluminium tube carries a few thousand amperes
  EXPECT_GT(amps, 1500.0);
  EXPECT_LT(amps, 5000.0);
  EXPECT_EQ(text_of(f->Label36[4]), " by Puffer :");
  EXPECT_EQ(text_of(f->Label66[1]), "Puffer");
  EXPECT_TRUE(f->Label7->isHidden());
  EXPECT_TRUE(f->Label23->isHidden());

  current_given(format_number(amps, "0"));
  open_result_page();
  EXPECT_NEAR(number_of(f->Label22), 80.0, 0.6);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultRun, BundleTotalGivenIsSharedOutBeforeTheRun) {
  enter_case(Method::kTB601, {f->Check2});
  f->Combo3->setCurrentIndex(1);  // two sub-conductors
  f->Option9->setChecked(true);
  type(f->Text39, "1200");
  open_result_page();
  ASSERT_EQ(model::checks().Input_ok, -1);
  EXPECT_EQ(f->Text18->text().toStdString(), "600.00");
  EXPECT_EQ(model::input().Current_per_subconductor_text, "600");
  EXPECT_EQ(model::checks().Last_result_point[0], 600.0);
  EXPECT_EQ(model::checks().Last_result_point[1], model::tb207().TB207_state.temperature);
}

TEST_F(ResultRun, RefusedInputShowsItsPageAndFocusesItsField) {
  enter_case(Method::kTB601, {f->Check2});
  temperature_given("80");
  f->Text11->clear();  // no wind speed
  f->Label22->setText(QStringLiteral("old"));
  model::checks().Last_result_point = {1.0, 2.0};
  open_result_page();

  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  EXPECT_EQ(f->focusWidget(), f->Text11);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(text_of(f->Label22), "");
  EXPECT_FALSE(f->mSpeicherndatenbank->menuAction()->isEnabled());
  EXPECT_FALSE(f->transient_tab_enabled());
  EXPECT_EQ(model::checks().Last_result_point, (std::array<double, 2>{1.0, 2.0}));
}

// The conductor page opens (and runs its own page change) before the message;
// the focus then lands on its box, and the electrical check's two refusals
// both show, the focus on the last.
TEST_F(ResultRun, ConductorDataRefusalsOpenTheConductorPage) {
  enter_case(Method::kTB601, {f->Check5});
  temperature_given("80");
  f->Text7->clear();  // no knee-point temperature
  open_result_page();
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);
  EXPECT_EQ(f->focusWidget(), f->Text7);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind("You havn't made an input for the knee-point", 0), 0u);

  f->Text7->setText(QStringLiteral("100"));
  model::input().GMR_entered = 2;  // no GMR choice
  model::input().Resistance_mode = 2;
  model::input().AC_RT_pairs[3].value = model::input().AC_RT_pairs[1].value;  // R2 = R1
  host_->messages.clear();
  open_result_page();
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].text.rfind("You have not made the choice", 0), 0u);
  EXPECT_EQ(host_->messages[1].text.rfind("By selecting the calculation mode", 0), 0u);
  EXPECT_EQ(f->focusWidget(), f->Command3);
}

TEST_F(ResultRun, EmptiedGivenTemperatureIsRefusedNotComputed) {
  enter_case(Method::kTB601, {f->Check2});
  temperature_given("80");
  f->Text16->clear();
  EXPECT_EQ(model::input().Conductor_temperature, 0.0);
  open_result_page();
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(f->focusWidget(), f->Text16);
  EXPECT_EQ(text_of(f->Label22), "");

  current_given("500");
  f->Text18->clear();
  EXPECT_EQ(model::input().Current_per_subconductor_text, "0");
  host_->messages.clear();
  open_result_page();
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(f->focusWidget(), f->Text18);
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(ResultRun, ConductorPageNeedsAMethod) {
  f->SSTab1->setCurrentIndex(1);
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "You have to chose first at least one calculation method:\r\n"
            "Cigre TB207 / TB601, Webs, Kirn or Puffer\r\n"
            "within the viewed datasheet !\r\n");
  EXPECT_EQ(host_->messages[0].title, "Input verification");
  EXPECT_EQ(host_->messages[0].style, 64);

  f->Check3->setChecked(true);
  host_->messages.clear();
  f->SSTab1->setCurrentIndex(1);
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultRun, MethodErrorEndsThePageChangeAfterOpeningTheTransientPage) {
  enter_case(Method::kTB601, {f->Check2, f->Check3});
  type(f->Text11, "80");  // a gale beyond the convection formulas of TB 207
  type(f->Text1, "60");   // 30 degree to the line: Webs would advise after a run
  temperature_given("80");
  host_->answer(7);  // do not end the program
  f->mSpeicherndatenbank->menuAction()->setEnabled(false);
  f->Label86->setText(QStringLiteral("before"));
  open_result_page();

  EXPECT_EQ(model::checks().Input_ok, -1);
  EXPECT_FALSE(model::tb207().TB207_error_text.empty());
  EXPECT_EQ(text_of(f->Label22), " Error");
  EXPECT_EQ(f->SSTab1->currentIndex(), 2);
  EXPECT_TRUE(f->transient_tab_enabled());
  EXPECT_FALSE(f->mSpeicherndatenbank->menuAction()->isEnabled());
  EXPECT_EQ(text_of(f->Label86), "before");
  EXPECT_TRUE(f->Frame4->isHidden());
  // the method's question only: no advice after a method error
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].style, 52);
}

TEST_F(ResultRun, RunTimeErrorOfTheRunGoesToTheErrorHandler) {
  enter_case(Method::kTB601, {f->Check2});
  f->Combo3->setCurrentIndex(1);  // two sub-conductors
  current_given("1e308");         // their total exceeds every number
  EXPECT_NO_THROW(open_result_page());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("Error 6 in Form1.SSTab1_Click"), std::string::npos)
      << host_->messages[0].text;
  EXPECT_EQ(host_->program_ends, 0);
  EXPECT_EQ(text_of(f->Label22), "");
}

// The page change takes down no pointer it did not put up: the opener's
// stays, after a run and after an error alike.
TEST_F(ResultRun, ACallersBusyPointerOutlivesThePageChange) {
  auto shown = [] {
    const QCursor* c = QApplication::overrideCursor();
    return c == nullptr ? Qt::ArrowCursor : c->shape();
  };
  {
    platform::BusyPointer callers(Qt::BusyCursor);
    enter_case(Method::kTB601, {f->Check2});
    temperature_given("80");
    open_result_page();
    EXPECT_EQ(model::checks().Input_ok, -1);
    EXPECT_EQ(shown(), Qt::BusyCursor);
    f->Combo3->setCurrentIndex(1);
    current_given("1e308");  // error 6 on the way
    open_result_page();
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(shown(), Qt::BusyCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ResultRun, ConductorButtonsRunTheTakeOverCommands) {
  model::settings().Conductor_db_program_path.clear();
  f->Command3->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(model::error_context().Err_procedure_name, "Command3_Click");

  model::settings().Transfer_file_path = (env_.root() / "missing.dat").string();
  f->Command4->click();
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->program_ends, 0);
}

TEST_F(ResultRun, InputPagesTidyTheResultSide) {
  model::settings().Mess_merker = -1;
  enter_case(Method::kTB601, {f->Check5});
  temperature_given("80");
  open_result_page();
  ASSERT_EQ(model::checks().Input_ok, -1);
  ASSERT_FALSE(text_of(f->Label8).empty());  // the TB 601 heat balance
  f->Grid1->setRowCount(5);
  f->Grid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("612")));
  model::result_table().Table_kind_temperature_rows = -1;
  model::session().Show_heat_balance = 0;

  f->SSTab1->setCurrentIndex(0);
  EXPECT_EQ(text_of(f->Label6), "");
  EXPECT_EQ(text_of(f->Label8), "");
  EXPECT_TRUE(f->Frame4->isHidden());
  EXPECT_FALSE(f->mSpeicherndatenbank->menuAction()->isEnabled());
  EXPECT_EQ(f->Grid1->rowCount(), 1);
  EXPECT_EQ(f->Grid1->item(0, 1)->text(), "");
  EXPECT_EQ(model::result_table().Table_kind_temperature_rows, 0);
  EXPECT_EQ(model::session().Show_heat_balance, -1);
  // measured-value mode: the current is computed, so the measured current shows
  EXPECT_FALSE(f->Text46->isHidden());
  EXPECT_TRUE(f->Text47->isHidden());

  model::settings().Mess_merker = 0;
  f->SSTab1->setCurrentIndex(1);
  for (QWidget* w : {static_cast<QWidget*>(f->Label92), static_cast<QWidget*>(f->Text46),
                     static_cast<QWidget*>(f->Label93), static_cast<QWidget*>(f->Text47)}) {
    EXPECT_TRUE(w->isHidden());
  }
}

TEST_F(ResultRun, StepListSelectsOnlyAStoredStep) {
  enter_case(Method::kTB601, {f->Check2});
  temperature_given("80");
  for (const auto& [step, entry] :
       {std::pair{10.0, 0}, std::pair{1.0, 3}, std::pair{0.0, -1}, std::pair{7.5, -1}}) {
    SCOPED_TRACE(step);
    model::input().Table_temperature_range.step.value = step;
    open_result_page();
    EXPECT_EQ(f->Combo1->currentIndex(), entry);
    EXPECT_EQ(model::input().Table_temperature_range.step.value, step);
  }
}

TEST_F(ResultRun, GermanCaptionsAndAdviceAfterAKirnTemperatureRun) {
  model::language().UI_language = 1;
  enter_case(Method::kTB601, {f->Check4});
  f->Check1->setChecked(true);  // the table varies the ambient temperature
  temperature_given("80");
  open_result_page();
  EXPECT_EQ(f->Frame3->title().toStdString(),
            "Windgeschwindigkeit- / Umgebungstemperatur- / Strom-Tabelle ");
  EXPECT_EQ(form::fore_colour_of(f->Frame3), QColor(0, 0, 128));
  EXPECT_EQ(f->Befehl6->text().toStdString(), "Ausdruck : Stromst\u00e4rkeberechnung ");
  EXPECT_TRUE(host_->messages.empty());
  const double amps = number_of(f->Label24);

  // 20 % more than the current for 80 °C heats the conductor above 65 °C
  current_given(format_number(amps * 1.2, "0"));
  open_result_page();
  EXPECT_EQ(text_of(f->Label71), "Stromst\u00e4rke           (A)");
  EXPECT_EQ(f->Befehl6->text().toStdString(), "Ausdruck : &Temperaturberechnung");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Empfehlung 3 f\u00fcr Nachvermessung unterschritten:");
  EXPECT_GT(model::webs_kirn().Kirn_result, 80.0);
}

TEST_F(ResultRun, LanguageSwitchOnTheResultPageWritesItsTextsAgainWithoutARun) {
  struct Case {
    const char* name;
    Method conductor;
    bool temperature_given;  // otherwise the current
    int bundle;
    int16_t from, to;
    const char* heading;  // Label4_0 after the switch
    const char* print;    // with a result table shown: the print button after the switch
  };
  const Case cases[] = {
      {"four methods, current wanted, to English", Method::kTB601, true, 1, 1, 2,
       "By given conductor temperature of  ", nullptr},
      {"four methods, temperature wanted, to German", Method::kTB601, false, 1, 2, 1,
       "Bei gegebener Stromst\u00e4rke des Einzel-Leiter von  ", nullptr},
      {"busbar, temperature wanted, to English", Method::kBusbar, false, 1, 1, 2,
       "By given current of  ", nullptr},
      {"bundle of two, current wanted, to German", Method::kTB601, true, 2, 2, 1,
       "Bei gegebener Leitertemperatur von  ", nullptr},
      {"single conductor, current table, to English", Method::kTB601, true, 1, 1, 2,
       "By given conductor temperature of  ", "Print: table current calculation"},
      {"single conductor, temperature table, to German", Method::kTB601, false, 1, 2, 1,
       "Bei gegebener Stromst\u00e4rke des Einzel-Leiter von  ",
       "Ausdruck : &Tabelle Temperaturberechnung"},
      {"busbar, current table, to German", Method::kBusbar, true, 1, 2, 1,
       "Bei gegebener Leitertemperatur von  ", "Ausdruck : &Tabelle Stromst\u00e4rkeberechnung"},
      {"busbar, temperature table, to English", Method::kBusbar, false, 1, 1, 2,
       "By given current of  ", "Print: table temperature calculation"},
      {"bundle of two, temperature table, to English", Method::kTB601, false, 2, 1, 2,
       "By given current of  ", "Print: table temperature calculation"},
      {"bundle of two, current table, to German", Method::kTB601, true, 2, 2, 1,
       "Bei gegebener Leitertemperatur von  ", "Ausdruck : &Tabelle Stromst\u00e4rkeberechnung"},
  };
  auto language_item = [this](int16_t language) {
    return language == 1 ? f->m_userinterface_german : f->m_userinterface_english;
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh form for each case
    SCOPED_TRACE(c.name);
    language_item(c.from)->trigger();
    const bool busbar = c.conductor == Method::kBusbar;
    enter_case(c.conductor, busbar ? std::vector<QCheckBox*>{f->Check6} : overhead());
    if (c.bundle == 2) f->Combo3->setCurrentIndex(1);
    if (c.temperature_given) {
      temperature_given("80");
    } else {
      current_given(busbar ? "2500" : "600");
    }
    open_result_page();
    ASSERT_EQ(f->SSTab1->currentIndex(), 2);
    ASSERT_EQ(model::checks().Input_ok, -1);
    const bool table = c.print != nullptr;
    if (table) {
      // Rows from 60 to 80 °C or over a current range, one wind speed.
      type(f->Text5, c.temperature_given ? "60" : (busbar ? "2000" : "400"));
      type(f->Text6, c.temperature_given ? "80" : (busbar ? "2500" : "600"));
      f->Combo1->setCurrentIndex(0);
      type(f->Text8, "1");
      f->Command5->click();
      ASSERT_EQ(model::checks().Input_ok, -1);
      ASSERT_GT(f->Grid1->rowCount(), 1);
    }
    host_->messages.clear();  // advice of the run itself
    const uint64_t runs = checks::steady_calculation_count();
    const QString first_row = table ? f->Grid1->item(0, 0)->text() : QString();

    language_item(c.to)->trigger();
    const auto switched = test::form_texts(*f);
    EXPECT_TRUE(host_->messages.empty())
        << (host_->messages.empty() ? std::string() : host_->messages[0].text);
    EXPECT_EQ(checks::steady_calculation_count(), runs);
    EXPECT_EQ(text_of(f->Label4[0]), c.heading);
    if (table) {
      // The table stays, and so does the printout's table.
      EXPECT_EQ(f->Befehl6->text().toStdString(), c.print);
      EXPECT_EQ(f->Grid1->item(0, 0)->text(), first_row);
    }

    open_result_page();  // a fresh visit in the new language
    EXPECT_EQ(checks::steady_calculation_count(), runs + 1);
    // A fresh visit clears the table: the table command shows it again.
    if (table) f->Command5->click();
    const auto visited = test::form_texts(*f);
    ASSERT_EQ(switched.size(), visited.size());
    for (std::size_t i = 0; i < switched.size(); ++i) {
      EXPECT_EQ(switched[i], visited[i]);
    }
  }
}

}  // namespace
}  // namespace kelo
