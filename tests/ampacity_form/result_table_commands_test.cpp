// The result page's commands on the form: the step list, the result table
// in the grid, the printout and the measured-value command.

#include "ampacity_form/result_table_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "common/convert.h"
#include "form1_case.h"
#include "form1_fixture.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "shell/hooks.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"
#include "support/temp_env.h"

namespace kelo {
namespace {

std::string cell(const QTableWidget* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  return item == nullptr ? std::string() : item->text().toStdString();
}

// Each test gets a freshly shown Form1 over cleared model tables, with UI language 2, which the
// tests below read as English. TearDown unloads the form and clears the same globals, so no
// result, flag or language carries over into the next test.
class ResultTableCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_from_unloaded_form1();
    model::language().UI_language = 2;
    model::checks() = {};
    model::tb207() = {};
    model::tb601() = {};
    model::webs_kirn() = {};
    model::result_table() = {};
    model::print_control() = {};
    // The table run must leave Calc_caller_mode at this 1, as the current-table test checks after
    // its run.
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    model::session().wi_v_wi_merker = 0;
    f = &form1();
    f->show();
  }
  void TearDown() override {
    test::unload_form1_now();
    model::input() = {};
    model::language() = {};
    model::session() = {};
    model::checks() = {};
    model::result_table() = {};
    model::print_control() = {};
  }

  // Sets the whole text at once as UTF-8, without sending key events.
  static void type(QLineEdit* box, const char* text) { box->setText(QString::fromUtf8(text)); }

  // The 264/34 mm² ACSR as the take-over leaves it, a summer noon, the
  // methods ticked, and the conductor temperature or current given.
  void enter_case(std::vector<QCheckBox*> methods) {
    // Every case is entered as TB 601 input, plus whatever method boxes the test ticks.
    test::enter_case(*f, test::Method::kTB601, methods);
  }

  void open_result_page() {
    // Index 2 is the result page. If it is already current, the tab goes to page 0 first, so that
    // selecting 2 is a real change and the page's entry checks run again.
    if (f->SSTab1->currentIndex() == 2) f->SSTab1->setCurrentIndex(0);
    f->SSTab1->setCurrentIndex(2);
    // The entry checks leave Input_ok at -1 when they pass. On failure the first recorded message,
    // if there is one, is printed to say why.
    ASSERT_EQ(model::checks().Input_ok, -1)
        << (host_->messages.empty() ? std::string("no message") : host_->messages[0].text);
  }

  void temperature_case(std::vector<QCheckBox*> methods) {
    enter_case(std::move(methods));
    // Option1 makes the conductor temperature the given value, here 80 °C typed into Text16.
    f->Option1->setChecked(true);
    type(f->Text16, "80");
    open_result_page();
  }
  void current_case(std::vector<QCheckBox*> methods, const char* amps) {
    enter_case(std::move(methods));
    // Option2 makes the current the given value, typed into Text18.
    f->Option2->setChecked(true);
    type(f->Text18, amps);
    open_result_page();
  }

  void press_key(QWidget* w, int key, const QString& text = {}) {
    // Only a key press is sent, with no release, and sendEvent delivers it at once to the widget
    // itself.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }

  // These members are built before SetUp runs: a temporary environment, the decimal point as
  // separator, and a host that records each message instead of showing it.
  test::TempEnv env_;
  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
  Form1* f = nullptr;
};

TEST_F(ResultTableCommands, StepListStoresTheStepOfTheDirection) {
  temperature_case({f->Check2});
  // With the temperature given, index 1 of the step list is 5 °C, stored as both text and value.
  // The current range's step stays untouched.
  f->Combo1->setCurrentIndex(1);
  EXPECT_EQ(model::input().Table_temperature_range.step.text, "5");
  EXPECT_EQ(model::input().Table_temperature_range.step.value, 5.0);
  EXPECT_EQ(model::input().Table_current_range.step.text, "");

  // Typed characters choose nothing; Enter moves on to the table command.
  f->Combo1->setFocus();
  // Each character goes as a Key_A event carrying its text, and the space as Key_Space. None of
  // them may change the index or the stored step.
  for (const char* key : {"1", "0", "x", " "})
    press_key(f->Combo1, key[0] == ' ' ? Qt::Key_Space : Qt::Key_A, QString::fromLatin1(key));
  EXPECT_EQ(f->Combo1->currentIndex(), 1);
  EXPECT_EQ(model::input().Table_temperature_range.step.text, "5");
  press_key(f->Combo1, Qt::Key_Return);
  // Focus moves on only once the pending events are processed.
  test::process_events();
  EXPECT_EQ(QApplication::focusWidget(), f->Command5);

  // Cleared so that a failed check in the next open_result_page shows only a message from this
  // case.
  host_->messages.clear();
  current_case({}, "500");
  // With the current given, the list has seven steps, and index 1 stands for 50 A.
  ASSERT_EQ(f->Combo1->count(), 7);
  f->Combo1->setCurrentIndex(1);
  EXPECT_EQ(model::input().Table_current_range.step.text, "50");
  EXPECT_EQ(model::input().Table_current_range.step.value, 50.0);

  // With no direction the choice stores nothing.
  model::input().Mode_temperature_from_current = 0;
  // Index 6 is a different step; the stored 50 still being there shows that nothing was written.
  f->Combo1->setCurrentIndex(6);
  EXPECT_EQ(model::input().Table_current_range.step.value, 50.0);
}

TEST_F(ResultTableCommands, CurrentTableFillsTheGridAndLeavesTheCaseAsItWas) {
  temperature_case({f->Check5, f->Check2, f->Check3, f->Check4});
  const std::string tb601_label = f->Label7->text().toStdString();
  const double tb601_current = model::tb601().TB601_state.current;
  // Text5 and Text6 bound the temperatures at 20 and 95 °C. Text9 and Text12 give the wind speeds
  // 3 and 0.6 m/s.
  type(f->Text5, "20");
  type(f->Text6, "95");
  f->Combo1->setCurrentIndex(0);  // 10 °C
  type(f->Text9, "3");
  type(f->Text12, "0.6");
  host_->messages.clear();

  f->Command5->click();

  // 75 / 10 + 2 = 9.5: ten grid rows, eight of them rows of the table
  ASSERT_EQ(f->Grid1->rowCount(), 10);
  // Rows 0 to 7 hold 20, 30, … 90 °C; the next step, 100, would pass the maximum of 95.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(cell(f->Grid1, r, 0), std::to_string(20 + 10 * r));
  EXPECT_EQ(cell(f->Grid1, 8, 0), "");
  EXPECT_EQ(cell(f->Grid1, 8, 2), "");
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(r);
    // Only columns 2 and 4, under Text9 and Text12, have a wind speed. The columns under empty
    // boxes stay empty.
    for (int c : {1, 3, 5, 6}) EXPECT_EQ(cell(f->Grid1, r, c), "");
    for (int c : {2, 4}) {
      const std::string text = cell(f->Grid1, r, c);
      // Three slashes give four parts per filled cell, and four method boxes are ticked.
      EXPECT_EQ(std::count(text.begin(), text.end(), '/'), 3) << text;
    }
  }
  // Below the ambient temperature no current holds the conductor there.
  EXPECT_EQ(cell(f->Grid1, 0, 2).rfind("Error/Error/", 0), 0u) << cell(f->Grid1, 0, 2);
  // 80 °C in a wind of 0.6 m/s: the result page's own TB 601 current.
  const std::string at80 = cell(f->Grid1, 6, 4);
  // Row 6 is 80 °C and column 4 is 0.6 m/s, which is the case on the result page. So the cell's
  // first part must equal that page's TB 601 current in whole amperes.
  EXPECT_EQ(at80.substr(0, at80.find('/')), format_number(tb601_current, "####0"));
  // Cells are aligned left and bottom, and they are read-only.
  EXPECT_EQ(f->Grid1->item(3, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignBottom));
  EXPECT_FALSE(f->Grid1->item(3, 2)->flags() & Qt::ItemIsEditable);

  // One message for the failed cells of the whole run.
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Result table");
  EXPECT_NE(host_->messages[0].text.find("in 5 cells"), std::string::npos)
      << host_->messages[0].text;

  // What the run leaves: flags, wind list, caption; the case as it was.
  const model::ResultTableCells& cells = model::result_table();
  // -1 marks the kind of this table, rows of temperature. The current-rows flag stays 0.
  EXPECT_EQ(cells.Table_kind_temperature_rows, -1);
  EXPECT_EQ(cells.Table_kind_current_rows, 0);
  EXPECT_EQ(cells.Wind_speed_count, 2);
  EXPECT_EQ(cells.Wind_speed_last_index, 1);
  // The wind speed passes through single precision, so it compares as static_cast<double>(0.6F)
  // and not as 0.6.
  EXPECT_EQ(cells.Wind_speed_min, static_cast<double>(0.6F));
  EXPECT_EQ(cells.Wind_speed_max, 3.0);
  EXPECT_EQ(f->Befehl6->text().toStdString(), "Print: table current calculation");
  // The run varies temperature and wind speed, yet afterwards the case, the TB 601 result and its
  // label are back as they were before the click.
  EXPECT_EQ(model::input().Conductor_temperature, 80.0);
  EXPECT_EQ(model::input().Wind_speed, static_cast<double>(0.6F));
  EXPECT_EQ(model::tb601().TB601_state.current, tb601_current);
  EXPECT_EQ(f->Label7->text().toStdString(), tb601_label);
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
  EXPECT_EQ(model::session().Show_heat_balance, 0);
  // No override cursor is left once the run is over.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Going back to an input page clears the grid and the table kind.
  f->SSTab1->setCurrentIndex(0);
  // Back on page 0, the grid shrinks to a single row.
  EXPECT_EQ(f->Grid1->rowCount(), 1);
  EXPECT_EQ(model::result_table().Table_kind_temperature_rows, 0);
}

TEST_F(ResultTableCommands, GridColumnsSitUnderTheirWindSpeedBoxes) {
  temperature_case({f->Check2});
  // The size is set and the events are processed, so the layout that places the columns has run
  // before any position is read.
  f->resize(1400, 900);
  test::process_events();
  QWidget* view = f->Grid1->viewport();
  const QLineEdit* boxes[] = {f->Text8, f->Text9, f->Text10, f->Text12, f->Text13, f->Text38};
  for (int c = 1; c <= 6; ++c) {
    SCOPED_TRACE(c);
    // The left edge of wind box c, mapped from global coordinates into the grid's viewport, so
    // both positions are measured in the same coordinates.
    const int box_left = view->mapFromGlobal(boxes[c - 1]->mapToGlobal(QPoint(0, 0))).x();
    EXPECT_EQ(f->Grid1->columnViewportPosition(c), box_left);
  }
  // The six columns fill the view: nothing to scroll sideways.
  EXPECT_EQ(f->Grid1->columnViewportPosition(6) + f->Grid1->columnWidth(6), view->width());
}

TEST_F(ResultTableCommands, TemperatureTableOfOneRowInGerman) {
  // Language 1 is German, and it is set before the case is entered.
  model::language().UI_language = 1;
  current_case({f->Check2, f->Check4}, "500");
  // The comma separator comes in only after the case was entered with a point, so the comma must
  // come from the run's output.
  test::ScopedSeparator comma(test::kComma);
  // Minimum and maximum are both 700 A, so 0 / 10 + 2 gives two grid rows, one of them a table
  // row. This is the same count as 75 / 10 + 2 in the table test above.
  type(f->Text5, "700");
  type(f->Text6, "700");
  f->Combo1->setCurrentIndex(0);
  type(f->Text38, "1");
  host_->messages.clear();

  f->Command5->click();

  ASSERT_EQ(f->Grid1->rowCount(), 2);
  // The only table row holds the single current, 700, in column 0.
  EXPECT_EQ(cell(f->Grid1, 0, 0), "700");
  const std::string text = cell(f->Grid1, 0, 6);
  // Two method boxes are ticked, so column 6, under Text38 with 1 m/s, holds two parts split by
  // one slash.
  ASSERT_EQ(std::count(text.begin(), text.end(), '/'), 1) << text;
  EXPECT_NE(text.find(','), std::string::npos) << text;  // one decimal, German separator
  EXPECT_EQ(cell(f->Grid1, 1, 6), "");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(f->Befehl6->text().toStdString(), "Ausdruck : &Tabelle Temperaturberechnung");
  // -1 on the current-rows flag marks this run's table kind, and the given current is back at the
  // 500 typed before.
  EXPECT_EQ(model::result_table().Table_kind_current_rows, -1);
  EXPECT_EQ(model::input().Current_per_subconductor_text, "500");
  EXPECT_EQ(model::session().Table_run_active, 0);
}

TEST_F(ResultTableCommands, RefusedInputsShowTheirMessageAndLeaveTheGrid) {
  temperature_case({f->Check2});
  // The grid, one cell and the print caption get marker values that a refused run must leave as
  // they are.
  f->Grid1->setRowCount(3);
  f->Grid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("612")));
  f->Befehl6->setText(QStringLiteral("before"));
  // Equal temperature bounds are refused here, while equal current bounds ran as a one-row table
  // above.
  type(f->Text5, "20");
  type(f->Text6, "20");
  f->Combo1->setCurrentIndex(0);
  type(f->Text8, "1");
  host_->messages.clear();

  f->Command5->click();
  test::process_events();

  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Minimum temperature is equal to maximum temperature. \r\nPlease correct your input !");
  EXPECT_EQ(host_->messages[0].style, 16);
  EXPECT_EQ(model::checks().Input_ok, 0);
  // Input_ok drops to 0 and the focus goes to the minimum box, Text5.
  EXPECT_EQ(QApplication::focusWidget(), f->Text5);
  EXPECT_EQ(f->Grid1->rowCount(), 3);
  EXPECT_EQ(cell(f->Grid1, 0, 1), "612");
  EXPECT_EQ(f->Befehl6->text().toStdString(), "before");

  // A loaded case may ask for far more rows than a table can hold.
  host_->messages.clear();
  f->SSTab1->setCurrentIndex(0);
  current_case({}, "500");
  // Minimum 0, maximum 1000000 and step 1, each as text and value. That gives 1000000 / 1 + 2 =
  // 1000002 rows, beyond the 20000 a table may have, so the run stops with a message and puts the
  // focus on the step list.
  model::input().Table_current_range = {{"0", 0}, {"1000000", 1000000}, {"1", 1}};
  f->Command5->click();
  test::process_events();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind("The table would have 1000002 rows; at most 20000", 0),
            0u);
  EXPECT_EQ(QApplication::focusWidget(), f->Combo1);
  // The grid keeps the single row left by going back to page 0.
  EXPECT_EQ(f->Grid1->rowCount(), 1);
}

TEST_F(ResultTableCommands, RunTimeErrorGoesToTheHandlerAndTheCaseComesBack) {
  current_case({f->Check2}, "500");
  type(f->Text5, "400");
  type(f->Text6, "600");
  f->Combo1->setCurrentIndex(0);
  type(f->Text8, "1");
  host_->messages.clear();
  model::input().Bundle_count = 0;  // a damaged case: the share of a sub-conductor fails

  // The failure is caught inside the command, so the click throws nothing out.
  EXPECT_NO_THROW(f->Command5->click());

  ASSERT_EQ(host_->messages.size(), 1u);
  // The message names the routine that failed and the error context names the module. The program
  // is not ended.
  EXPECT_NE(host_->messages[0].text.find("S10_tab_temp_1_eingabepruefung"), std::string::npos)
      << host_->messages[0].text;
  EXPECT_EQ(model::error_context().Err_module_name, "TAB_GRAPH_Modul");
  EXPECT_EQ(host_->program_ends, 0);
  // As after a good run, the typed current, the run flag and the cursor are restored.
  EXPECT_EQ(model::input().Current_per_subconductor_text, "500");
  EXPECT_EQ(model::session().Table_run_active, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(model::result_table().Table_kind_current_rows, 0);  // the routine left
}

TEST_F(ResultTableCommands, PrintCommandOpensTheReportAndLeavesTheCaseAsTyped) {
  current_case({f->Check2}, "500");
  test::ScopedSeparator comma(test::kComma);
  // The report's windows are noted, not shown. The print window (preview
  // off) would go on to a printer, so only the preview and a setting
  // without a window are run.
  std::vector<std::string> opened;
  // Each modal dialog is recorded by object name and closed at once with result 0.
  shell::set_modal_runner([&](QDialog& d) {
    opened.push_back(d.objectName().toStdString());
    return 0;
  });
  struct Case {
    int16_t preview;
    int16_t output;
    std::size_t windows;
  };
  // Preview 1 opens one window and sets output 2. Preview 3 opens none and sets output 0.
  for (const Case c : {Case{1, 2, 1}, Case{3, 0, 0}}) {
    SCOPED_TRACE(c.preview);
    opened.clear();
    model::print_control() = {};
    model::print_control().Druckvorschau = c.preview;
    // The text has a leading zero and a comma, and it must come back exactly as typed after the
    // print.
    model::input().Current_per_subconductor_text = "0100,50";
    // Setting -1 before the click shows that the print command resets Show_heat_balance to 0.
    model::session().Show_heat_balance = -1;
    f->Befehl6->click();
    EXPECT_EQ(model::print_control().Print_kind, 1);
    EXPECT_EQ(model::print_control().Print_output, c.output);
    EXPECT_EQ(model::session().Show_heat_balance, 0);
    EXPECT_EQ(opened.size(), c.windows);
    EXPECT_EQ(model::input().Current_per_subconductor_text, "0100,50");
  }
  // The loop uses only EXPECT checks, so this reset of the runner is always reached.
  shell::set_modal_runner(nullptr);
}

TEST_F(ResultTableCommands, MeasuredValueCommandSaysThereIsNoTable) {
  // Language 1 is German and 2 is English. Language 3 gets no message at all.
  for (int16_t language : {1, 2, 3}) {
    model::language().UI_language = language;
    host_->messages.clear();
    f->Command9->click();
    if (language == 3) {
      EXPECT_TRUE(host_->messages.empty());
      continue;
    }
    ASSERT_EQ(host_->messages.size(), 1u);
    // Style 16, the same style the refused input above gets.
    EXPECT_EQ(host_->messages[0].style, 16);
    if (language == 1) {
      EXPECT_EQ(host_->messages[0].text,
                "Es ist keine Me\u00dfwerttabelle mit Me\u00dfwerten vorhanden!\r\n");
      EXPECT_EQ(host_->messages[0].title, "Me\u00dfwerttabelle");
    } else {
      EXPECT_EQ(host_->messages[0].text, "There is no measuring data table available!\r\n");
      EXPECT_EQ(host_->messages[0].title, "measuring data table");
    }
  }
}

}  // namespace
}  // namespace kelo
