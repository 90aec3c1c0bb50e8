// The frames of the two batches, run from the dialog's start command with
// readers and row loops of the test's own: each stage in the progress
// display, what is saved on each way out, the switches restored, aborts and
// refusals.

#include <xlsxwriter.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/runtime_error.h"
#include "excel/progress.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "platform/workbook.h"
#include "stale_shapes.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;
namespace stale = test::stale;
using excel::frm_excel_io;

// Opens the saved file on its own, apart from the batch's workbook, so each check reads what
// actually reached the disk; when the file cannot be opened or the sheet cannot be selected it
// returns "<cannot read>", so a failed read shows up as a mismatch and does not crash the test.
std::string cell(const std::string& path, const char* sheet, int32_t row, int32_t column) {
  platform::WorkbookOpening o = platform::Workbook::open(path);
  if (!o.workbook || o.workbook->select_sheet(sheet) != platform::SheetSelection::kSelected)
    return "<cannot read>";
  return excel::cell_text(o.workbook->read(row, column));
}

class BatchFrameTest : public ExcelTest {
 protected:
  // Starts the batch of the mode as the user does, from the shown dialog.
  void start(int16_t mode) {
    // The mode must be set before the click, because the start command picks the batch from
    // Excel_calc_mode: in these tests 2 runs the transient steps and 1 runs the static rows.
    model::excel().Excel_calc_mode = mode;
    excel::FrmExcelIO& d = frm_excel_io();
    d.show();
    // Every test reads its results right after start returns, so each batch is expected to run to
    // its end inside this click.
    d.Command1->click();
  }

  // What the commands of the dialog allow while the batch runs.
  std::string controls() const {
    const excel::FrmExcelIO& d = frm_excel_io();
    // Gives one character per widget, Command1 to Command6 and then Frame2, '1' when enabled;
    // "0010000", for example, means only Command3, the abort command, is live.
    std::string s;
    for (const QWidget* w :
         {static_cast<const QWidget*>(d.Command1), static_cast<const QWidget*>(d.Command2),
          static_cast<const QWidget*>(d.Command3), static_cast<const QWidget*>(d.Command4),
          static_cast<const QWidget*>(d.Command5), static_cast<const QWidget*>(d.Command6),
          static_cast<const QWidget*>(d.Frame2)})
      s += w->isEnabled() ? '1' : '0';
    return s;
  }

  // The batch sets both switches to 0 while it runs, as the first test checks, and every way out
  // must set them back to -1.
  void expect_switches_back() {
    EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
    EXPECT_EQ(model::input_switches().Form1_init_enabled, -1);
  }
};

TEST_F(BatchFrameTest, ATransientBatchReportsEachStageAndSavesWhatItsRowsWrote) {
  const std::string path = workbook();
  choose({path});
  std::vector<std::string> during;
  // The hook runs inside the batch while the workbook is open on fixed_input, so it can read cells
  // and look at the dialog mid-run.
  excel::batch_steps().fixed_input_transient = [&] {
    during.push_back(excel::Excel_read_cell(2, 2));  // the identifier of fixed_input
    during.push_back(controls());
    EXPECT_EQ(model::input_switches().Reset_inputs_enabled, 0);
    EXPECT_EQ(model::input_switches().Form1_init_enabled, 0);
  };
  // Runs after fixed_input is done, with variable_input_result selected; row 4, column 13 is the
  // cell the later test names M4, so indices count from 1.
  excel::batch_steps().rows_transient_array = [&] {
    during.push_back(model::excel().Excel_sheet_name);
    excel::Excel_write_cell(4, 13, "1225");
  };
  start(2);
  // The order of these entries proves that fixed_input was read before the rows ran.
  EXPECT_EQ(during, (std::vector<std::string>{"DS81a_G_Conductor_fix_transient", "0010000",
                                              "variable_input_result"}));
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1225");
  EXPECT_FALSE(excel::workbook_is_open());
  expect_switches_back();
  const auto& x = model::excel();
  // The progress text grows by one paragraph per stage, joined with \r\n, and it still holds every
  // stage after the workbook is closed.
  EXPECT_EQ(x.Excel_progress_text1,
            "Arbeitsmappe:\r\n   " + path +
                "\r\nwird geöffnet.\r\n\r\nArbeitsblatt   fixed_input   wird bearbeitet\r\n"
                "Bearbeitung Arbeitsblatt    fixed_input    ist abgeschlossen.\r\n\r\n"
                "Arbeitsblatt    variable_input_result    wird bearbeitet.\r\n");
  // The label shows the percent with one decimal, so 2.0F appears as "2.0".
  EXPECT_EQ(x.Excel_progress_percent, 2.0F);
  EXPECT_EQ(frm_excel_io().Bezeichnung7->text().toStdString(), "2.0");
  // Afterwards everything is live again but the abort command.
  EXPECT_EQ(controls(), "1101111");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(BatchFrameTest, AnAbortStopsTheRowsAndKeepsTheRowsDone) {
  const std::string path = workbook(kSteadyGerman);
  choose({path});
  // 2 is an accepted value, so the static batch runs; 3 is refused by the out-of-range test below.
  model::settings().Excel_Leiterdaten_Merker = 2;
  excel::batch_steps().rows_static = [&] {
    for (int32_t row = 5; row <= 7; ++row) {
      excel::Excel_write_cell(row, 34, "1225");
      // The progress display after each row lets the user's click through.
      if (row == 5) frm_excel_io().Command3->click();
      // The row loop checks the flag itself after each row; without this return it would write all
      // three rows.
      if (model::excel().Excel_abort_requested == 1) return;
    }
  };
  start(1);
  EXPECT_EQ(cell(path, "variable_input_result", 5, 34), "1225");
  // An empty cell proves the loop stopped, and the non-empty row 5 proves the rows done before the
  // abort were still saved.
  EXPECT_EQ(cell(path, "variable_input_result", 6, 34), "");
  EXPECT_EQ(model::excel().Excel_abort_requested, 1);
  expect_switches_back();
  // Aborting with the command leaves the dialog open, unlike closing the window in the next test.
  EXPECT_TRUE(frm_excel_io().isVisible());
}

TEST_F(BatchFrameTest, ClosingTheWindowDuringABatchAbortsItAndClosesWhenItHasStopped) {
  const std::string path = workbook();
  choose({path});
  bool open_during = false;
  excel::batch_steps().rows_transient_array = [&] {
    excel::Excel_write_cell(4, 13, "1225");
    // Neither close nor Escape hides the dialog while the batch runs; both only request an abort,
    // which the hook checks after open_during.
    frm_excel_io().close();
    frm_excel_io().reject();  // Escape
    open_during = frm_excel_io().isVisible();
    EXPECT_EQ(model::excel().Excel_abort_requested, 1);
  };
  start(2);
  EXPECT_TRUE(open_during);
  // Once the batch has stopped, the deferred close takes effect.
  EXPECT_FALSE(frm_excel_io().isVisible());
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1225");
  expect_switches_back();
}

TEST_F(BatchFrameTest, AnAbortBeforeTheFixedInputsReadsNothing) {
  choose({workbook()});
  bool read = false;
  excel::batch_steps().fixed_input_transient = [&] { read = true; };
  model::excel().Excel_calc_mode = 2;
  // The click arrives in the pause after the workbook was opened.
  model::excel().Excel_abort_requested = 1;
  // Calls the transient frame directly, not through the dialog, so the abort flag is already set
  // when the frame reaches its first pause.
  excel::S_100_io_excel_gesamt_rahmen_transient();
  EXPECT_FALSE(read);
  EXPECT_FALSE(excel::workbook_is_open());
  expect_switches_back();
}

TEST_F(BatchFrameTest, ACancelledChoiceLeavesTheDisplayAndTheSwitchesAsTheyWere) {
  // Both modes must leave the display and the switches untouched when no file is chosen.
  for (int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // Fills the display with known values first, so any change made by the cancelled start would
    // show.
    excel::Show_excel_progress(7.0F, "vorher", "");
    // An empty list stands for a file choice the user cancelled.
    choose({});
    start(mode);
    EXPECT_EQ(model::error_context().Err_action, 30);
    EXPECT_EQ(frm_excel_io().Label1->text().toStdString(), "vorher");
    EXPECT_EQ(frm_excel_io().Bezeichnung7->text().toStdString(), "7.0");
    expect_switches_back();
    EXPECT_TRUE(host_->messages.empty());
  }
}

// A workbook without the sheets of a batch, as a spreadsheet program makes one.
std::string workbook_without_fixed_input(const fs::path& folder) {
  const std::string path = (folder / "Tabelle.xlsx").string();
  // libxlsxwriter writes a valid workbook whose only sheet is Tabelle1; the number in A1 keeps it
  // from being empty.
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Tabelle1");
  worksheet_write_number(ws, 0, 0, 1.0, nullptr);
  workbook_close(wb);
  return path;
}

TEST_F(BatchFrameTest, AMissingSheetStopsWithItsNameAndSavesNothing) {
  const std::string path = workbook_without_fixed_input(work_.path());
  // The bytes taken before the run prove afterwards that the refused batch did not save the file.
  const std::vector<char> before = file_bytes(path);
  choose({path});
  bool read = false;
  excel::batch_steps().fixed_input_transient = [&] { read = true; };
  start(2);
  EXPECT_FALSE(read);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(
      host_->messages[0].text,
      "Error 9 in MODUL02EXCEL.Excel_select_worksheet\r\nDie ausgewählte Excel-Arbeitsmappe"
      "\r\nenthält kein Arbeitsblatt mit Namen:\r\n\r\n   fixed_input\r\n\r\nBitte wählen Sie "
      "eine formatgültige Arbeitsmappe aus!\r\n");
  EXPECT_EQ(file_bytes(path), before);
  EXPECT_FALSE(excel::workbook_is_open());
  // The percent goes back to 0 when the batch stops on the missing sheet.
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  EXPECT_NE(model::excel().Excel_progress_text1.find(
                "Arbeitsblatt   fixed_input   kann nicht gelesen werden - Berechnung abgebrochen."),
            std::string::npos);
  expect_switches_back();
}

// A batch whose rows write into the block of an array formula (its first
// cell) and of a data table (another cell) of the user's: the save takes
// both formulas away, and the display names each block, in either language,
// in a paragraph of its own with a blank line after it, as every other.
TEST_F(BatchFrameTest, TheDisplayNamesTheFilledBlocksTheRowsWroteInto) {
  // On M4 sits an array formula over M4:M5, and on O4 a data table over O4:O6; the other cells
  // hold only values.
  const std::string sheet =
      R"(<row r="4"><c r="M4"><f t="array" ref="M4:M5">1+{1;2}</f><v>2</v></c>)"
      R"(<c r="O4"><f t="dataTable" ref="O4:O6" dt2D="0" dtr="0" r1="A1"/><v>1</v></c></row>)"
      R"(<row r="5"><c r="M5"><v>3</v></c><c r="O5"><v>2</v></c></row>)"
      R"(<row r="6"><c r="O6"><v>3</v></c></row>)";
  struct Case {
    int16_t language;
    std::string notice;
  };
  const Case cases[] = {
      {1,
       "Die Berechnung hat in den Bereich einer Matrixformel oder Datentabelle geschrieben; "
       "deren Formel wurde entfernt:\r\n   variable_input_result!M4:M5\r\n"
       "   variable_input_result!O4:O6\r\n\r\n"},
      {2,
       "The calculation wrote into the block of an array formula or data table; its formula was "
       "removed:\r\n   variable_input_result!M4:M5\r\n   variable_input_result!O4:O6\r\n"
       "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    model::language().UI_language = c.language;
    // Clearing the text between cases means ends_with checks only this language's run.
    model::excel().Excel_progress_text1.clear();
    const fs::path path = work_.path() / ("filled" + std::to_string(c.language) + ".xlsx");
    // fixed_input is empty and variable_input_result is the second sheet, so it is saved as
    // sheet2.xml.
    write_file(path,
               zip_bytes(stale::book({{"fixed_input", ""}, {"variable_input_result", sheet}})));
    asked_.clear();
    choose({path.string()});
    // An empty fixed-input step adds no text, so the notice stays last in the display.
    excel::batch_steps().fixed_input_transient = [] {};
    excel::batch_steps().rows_transient_array = [] {
      // M4 is the first cell of the array block.
      excel::Excel_write_cell(4, 13, "1225");
      // Row 5, column 15 is O5, a cell inside the data table but not its first.
      excel::Excel_write_cell(5, 15, "7");
    };
    start(2);
    EXPECT_FALSE(excel::workbook_is_open());
    const std::string& shown = model::excel().Excel_progress_text1;
    // The rows here leave no texts of their own: the notice ends the display.
    EXPECT_TRUE(shown.ends_with(c.notice)) << shown;
    EXPECT_EQ(cell(path.string(), "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(cell(path.string(), "variable_input_result", 5, 15), "7");
    const std::string saved = part(unzip(file_bytes(path)), "xl/worksheets/sheet2.xml");
    // The save removes both formula kinds, while the values written above are kept.
    EXPECT_EQ(saved.find("t=\"array\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("t=\"dataTable\""), std::string::npos) << saved;
  }
}

TEST_F(BatchFrameTest, RefusedFixedInputStopsBeforeTheRows) {
  model::language().UI_language = 2;
  const std::string path = workbook();
  choose({path});
  bool rows = false;
  // Setting Input_ok to 0 is how a step refuses its input, and the batch must then stop before the
  // rows.
  excel::batch_steps().fixed_input_transient = [] { model::checks().Input_ok = 0; };
  excel::batch_steps().rows_transient_array = [&] { rows = true; };
  start(2);
  EXPECT_FALSE(rows);
  const std::string& t = model::excel().Excel_progress_text1;
  const std::string stop =
      "Excel calculation was stopped because of incorrect input data in excel sheet:\r\n"
      "   fixed_input\r\nPlease check and correct the input data in the ecxel sheet\r\n"
      "and start the calculation afterwards one more time.\r\n";
  // Guards the substr below, which needs the text to be at least as long as the stop message.
  ASSERT_GE(t.size(), stop.size());
  EXPECT_EQ(t.substr(t.size() - stop.size()), stop);
  // A refused input resets the percent to 0, as the missing sheet does.
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  expect_switches_back();
}

TEST_F(BatchFrameTest, ASettingOutOfRangeIsReportedInsteadOfRunningNothing) {
  struct Case {
    int16_t mode;
    const char* key;
  };
  const Case cases[] = {{1, "Excel_Leiterdaten_Merker"}, {2, "Excel_Zelle_Array_Schreiben_Merker"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    host_->messages.clear();
    asked_.clear();
    // In each case exactly one setting is out of range (3) and the other stays at 2, so the
    // message can name only the one of that mode.
    model::settings().Excel_Leiterdaten_Merker = c.mode == 1 ? 3 : 2;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = c.mode == 2 ? 3 : 2;
    choose({workbook()});
    start(c.mode);
    // The settings are checked before any workbook is asked for.
    EXPECT_TRUE(asked_.empty());  // no workbook is chosen for nothing
    ASSERT_EQ(host_->messages.size(), 1u);
    // An rfind at position 0 returning 0 means the text starts with the expected sentence.
    EXPECT_EQ(host_->messages[0].text.rfind(
                  std::string("Die Einstellung ") + c.key + " hat den ungültigen Wert 3.\r\n", 0),
              0u);
    EXPECT_EQ(host_->messages[0].style, 16);
    expect_switches_back();
  }
}

TEST_F(BatchFrameTest, ARunTimeErrorInTheRowsEndsTheBatchWithTheRowsDoneSaved) {
  const std::string path = workbook();
  choose({path});
  excel::batch_steps().rows_transient_array = [] {
    excel::Excel_write_cell(4, 13, "1225");
    // A run-time error thrown from the rows is caught by the frame and reported as one message,
    // while the row already written is still saved.
    throw RuntimeError(err::kDivisionByZero);
  };
  start(2);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind(
                "Error 11 in MODUL02EXCEL.S_100_io_excel_gesamt_rahmen_transient", 0),
            0u);
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1225");
  // The batch's error handling must not end the program.
  EXPECT_EQ(host_->program_ends, 0);
  EXPECT_FALSE(excel::workbook_is_open());
  expect_switches_back();
  // After the error the abort command is disabled again, as on a normal end.
  EXPECT_FALSE(frm_excel_io().Command3->isEnabled());
}

}  // namespace
}  // namespace kelo::test
