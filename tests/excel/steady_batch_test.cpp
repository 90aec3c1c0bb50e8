// The steady workbook batch and the test commands from the Excel dialog, on
// copies of the shipped templates: what lands in the saved file.

#include "excel/steady_batch.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <cmath>
#include <optional>

#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "common/host.h"
#include "excel/core/steady_rows.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "model/context.h"
#include "platform/workbook.h"
#include "platform/workbook_lock.h"
#include "support/second_reader.h"

namespace kelo::test {
namespace {

using excel::frm_excel_io;
using Cells = std::array<std::string, 10>;

constexpr const char* kSteadyPerRowGerman = "Template_calc_v_german_80.xlsx";
constexpr const char* kRows = "variable_input_result";

// Rounds v to the nearest float and back, so 0.6 becomes 0.60000002384185791015625;
// first_template_row feeds its decimal inputs through this so they carry float precision, not the
// exact decimal.
double s(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// Each test works on its own copy of a template from workbook() and drives the batch through the
// shown FrmExcelIO dialog, then reads the saved file back.
class SteadyBatchTest : public ExcelTest {
 protected:
  // UI language 1 is German, which the expected dialog and message texts below are written in.
  SteadyBatchTest() { model::language().UI_language = 1; }
  // Sets the thread count back to 0, so a count a test picks (1, 4 or 8) does not carry into later
  // tests.
  ~SteadyBatchTest() override { excel::set_steady_batch_threads(0); }

  // Changes cells of a sheet of a saved workbook: a number, a text, or
  // nothing (std::nullopt) for an empty cell.
  struct Change {
    // The argument's type picks the kind: a double is a number, a std::string a text, std::nullopt
    // an empty cell.
    Change(int32_t r, int32_t c, double v) : row(r), column(c), kind(kNumber), number(v) {}
    Change(int32_t r, int32_t c, std::string t)
        : row(r), column(c), kind(kText), text(std::move(t)) {}
    Change(int32_t r, int32_t c, std::nullopt_t) : row(r), column(c), kind(kEmpty) {}
    int32_t row, column;
    // Only the member matching kind is read by change: number for kNumber, text for kText.
    enum { kNumber, kText, kEmpty } kind;
    double number = 0.0;
    std::string text;
  };
  // Opens, selects sheet, applies every change in order, saves. A failed ASSERT here only leaves
  // this helper, so the caller goes on with an unchanged file.
  static void change(const std::string& path, const char* sheet, const std::vector<Change>& cs) {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet(sheet), platform::SheetSelection::kSelected);
    for (const Change& c : cs) {
      // An empty cell is a 1 by 1 clear at the cell.
      if (c.kind == Change::kEmpty)
        o.workbook->clear(c.row, c.column, 1, 1);
      else if (c.kind == Change::kNumber)
        o.workbook->write_number(c.row, c.column, c.number);
      else
        o.workbook->write_text(c.row, c.column, c.text);
    }
    std::string error;
    ASSERT_TRUE(o.workbook->save(error)) << error;
  }
  // A workbook that does not open, or lacks sheet, gives kRefused with "<cannot read>", so the
  // failure shows as a mismatch instead of a crash.
  static platform::CellValue value(const std::string& path, const char* sheet, int32_t row,
                                   int32_t column) {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    if (!o.workbook || o.workbook->select_sheet(sheet) != platform::SheetSelection::kSelected)
      return {platform::CellKind::kRefused, 0.0, "<cannot read>"};
    return o.workbook->read(row, column);
  }
  static std::string text(const std::string& path, int32_t row, int32_t column) {
    return excel::cell_text(value(path, kRows, row, column));
  }
  // Ten neighbouring cells of kRows from first_column on. An unreadable workbook gives all-empty
  // Cells, the same as an empty row, so comparisons with Cells{} also pass then.
  static Cells results(const std::string& path, int32_t row, int32_t first_column) {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    Cells c;
    if (!o.workbook || o.workbook->select_sheet(kRows) != platform::SheetSelection::kSelected)
      return c;
    for (int32_t k = 0; k < 10; ++k)
      c[static_cast<std::size_t>(k)] = excel::cell_text(o.workbook->read(row, first_column + k));
    return c;
  }

  // Starts the steady batch as the user does, from the shown dialog.
  void start(const std::string& path, int16_t layout) {
    // Nothing earlier runs left in asked_ survives, and path is handed to choose before the click.
    asked_.clear();
    choose({path});
    // Layout 2 is used for the fixed-conductor template, 1 for the per-row conductor workbook.
    model::settings().Excel_Leiterdaten_Merker = layout;
    model::excel().Excel_calc_mode = 1;
    excel::FrmExcelIO& d = frm_excel_io();
    d.show();
    // The tests read the file right after this, so the click is expected to return with the batch
    // done and the workbook closed.
    d.Command1->click();
  }
  // button is a pointer to a dialog member, such as Command4 (random rows) or Command5
  // (deviations); unlike start, it leaves the layout setting as it is.
  void command(QPushButton* excel::FrmExcelIO::*button, const std::string& path) {
    asked_.clear();
    choose({path});
    model::excel().Excel_calc_mode = 1;
    excel::FrmExcelIO& d = frm_excel_io();
    d.show();
    (d.*button)->click();
  }

  // The first row of the fixed-conductor template, computed without the batch.
  static Cells first_template_row() {
    model::InputData d;
    // All four methods on, so every result column of the row has something to compare with.
    d.Method_TB601 = d.Method_TB207 = d.Method_Kirn = d.Method_Webs = 1;
    d.Mode_current_from_temperature = -1;
    d.Altitude = 300, d.Conductor_azimuth = 90, d.Conductor_angle_south = -90;
    d.Latitude = s(50.8), d.Longitude = s(6.1), d.Time_zone_longitude = 15;
    d.Wind_speed = s(0.6), d.Wind_azimuth = 0, d.Wind_angle_south = -180;
    d.Ambient_temperature = 35, d.Ground_temperature = 30, d.Albedo = s(0.2);
    d.Global_radiation = 900, d.Clearness_ratio = s(0.8);
    d.Calc_day = 21, d.Calc_month = 6, d.Calc_hour = 12, d.Calc_minute = 0;
    d.Span_length = 300, d.Height_difference = 0, d.Frequency = 50;
    d.Emissivity = 0.5, d.Absorptivity = 0.5, d.Bundle_count = 1, d.Conductor_temperature = 80;
    d.Conductor_type = 2, d.Conductor_shape = 1, d.Conductor_diameter = s(21.8);
    d.Resistance_mode = 1, d.GMR_entered = 0, d.DC_resistance_20C = s(0.1188);
    d.Layer_wire_diameter = s(3.45), d.Layer_count = 2, d.Layer_cross_section = s(243.05);
    d.Layer_dc_resistivity_20C = s(28.264), d.Layer_resistivity_alpha = s(4.03);
    d.Layer_resistivity_beta = 8, d.Core_diameter = s(8.04);
    d.Radial_conductivity_low = 0.7F, d.Knee_point_temperature = 40.0F;
    d.Radial_conductivity_high = 1.5F;
    // The batch's own settings: gravity 9.80665, Formel_merker 1, wzsz_merker 2, caller mode 2.
    // The first test gives the user other values to show the batch does not take them.
    model::CalcContext ctx = model::interface_context();
    ctx.session.Calc_caller_mode = 2;
    ctx.session.Gravity = 9.80665;
    ctx.session.Formel_merker = 1;
    ctx.session.wzsz_merker = 2;
    // compute_steady_row runs while the guard holds ctx, not the session's current settings.
    model::ContextGuard installed(ctx);
    return excel_core::compute_steady_row(d);
  }
};

TEST_F(SteadyBatchTest, ACopyOfTheTemplateRunsFromTheDialogAndKeepsTheUsersSettings) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  // The user's settings are made to differ from first_template_row's context on purpose: row 5
  // must still match it, and these values must still be there afterwards.
  const std::string path = workbook(kSteadyGerman);
  model::session().Gravity = 9.78;
  model::session().Formel_merker = 2;
  model::session().wzsz_merker = 1;
  model::input().Method_Puffer = 1;
  model::settings().Gravi_merker = 2;
  start(path, 2);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_FALSE(excel::workbook_is_open());

  const Cells first = first_template_row();
  // Column 34 is AH; the ten results of the first template row start there.
  EXPECT_EQ(results(path, 5, 34), first);
  // " - " stands where a method gives no result for the row; the same index 1 is " - " here.
  EXPECT_EQ(first[1], " - ");
  EXPECT_GT(std::stod(first[0]), 300.0);
  for (int32_t r : {6, 7}) {
    const Cells c = results(path, r, 34);
    for (int k : {0, 2, 4, 6}) EXPECT_TRUE(is_numeric(c[static_cast<std::size_t>(k)])) << r;
    EXPECT_EQ(c[9], " - ");
  }
  // Only rows 5 to 7 are active in the template, matching the "3" in the progress text below.
  EXPECT_EQ(results(path, 8, 34), Cells{});
  // The comparison columns refer to the results. Their formulas keep no
  // stored value, so a spreadsheet program shows what it recomputes and a
  // reader of stored values finds nothing rather than a stale number.
  EXPECT_EQ(text(path, 5, 65), first[0]);
  // BM100 lies past the rows and is None as well, so the check cannot pass merely because formulas
  // were dropped.
  EXPECT_EQ(second_reader(path, "variable_input_result", {"BM5", "BN6", "BO7", "BM100"},
                          Shown::kStoredValue),
            "None\nNone\nNone\nNone\n");
  // Without kStoredValue the second reader shows the formulas themselves.
  EXPECT_EQ(second_reader(path, "variable_input_result", {"BM5", "BO7"}), "'=AH5'\n'=AL7'\n");

  const auto& x = model::excel();
  EXPECT_EQ(x.Excel_progress_percent, 100.0F);
  EXPECT_NE(x.Excel_progress_text1.find("Anzahl aktiver Berechnungszeilen: 3"), std::string::npos);
  // rfind from position 0 returning 0 means the label starts with this text.
  EXPECT_EQ(frm_excel_io().Label2->text().toStdString().rfind(
                "Es wurden insgesamt   3 Datensätze verarbeitet davon 3 aktive", 0),
            0u);
  // Label6 shows the batch's elapsed time and is hidden again by Command5 in a later test.
  EXPECT_FALSE(frm_excel_io().Label6->isHidden());
  EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
  // The batch's settings were its own.
  EXPECT_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::session().Formel_merker, 2);
  EXPECT_EQ(model::session().wzsz_merker, 1);
  // The context's caller mode 2 did not leak into the session.
  EXPECT_EQ(model::session().Calc_caller_mode, 0);
  EXPECT_EQ(model::input().Method_Puffer, 1);
  EXPECT_EQ(model::settings().Gravi_merker, 2);
}

// What a user sees afterwards in a spreadsheet program with its default
// settings: the comparison columns show the results, not a stale 0.
TEST_F(SteadyBatchTest, ASpreadsheetProgramShowsTheResultsInTheComparisonColumns) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string path = workbook(kSteadyGerman);
  // As copies of older templates and other programs' saves have them: the
  // formulas store 0.
  Parts parts = unzip(file_bytes(path));
  // Each match is a formula cell of type str whose formula starts with A. Erasing 8 characters
  // removes exactly ` t="str"`, making it a number, and the next `<v></v>` (7 characters) gets a
  // stored 0.
  for (auto& [name, content] : parts)
    for (std::size_t at = 0; (at = content.find(R"( t="str"><f>A)", at)) != std::string::npos;) {
      content.erase(at, 8);  // the type: a number
      const std::size_t v = content.find("<v></v>", at);
      content.replace(v, 7, "<v>0</v>");
    }
  write_file(path, zip_bytes(parts));
  // Before the batch the stale 0 is visible, so the later None shows the batch removed it.
  ASSERT_EQ(second_reader(path, "variable_input_result", {"BM5"}, Shown::kStoredValue), "0\n");
  start(path, 2);
  EXPECT_EQ(
      second_reader(path, "variable_input_result", {"BM5", "BN6", "BO7"}, Shown::kStoredValue),
      "None\nNone\nNone\n");
  const auto sheet = office_sheet(path, "variable_input_result");
  if (!sheet) GTEST_SKIP() << "no soffice installed (LibreOffice is not part of the setup)";
  ASSERT_GE(sheet->size(), 7u) << "soffice could not convert the workbook";
  // office_sheet rows and cells count from 0: row 4 is sheet row 5, cell 64 is column BM, cell 33
  // is AH.
  for (std::size_t row : {4u, 5u, 6u}) {  // sheet rows 5 to 7
    SCOPED_TRACE(row + 1);
    const std::vector<std::string>& cells = (*sheet)[row];
    ASSERT_GE(cells.size(), 67u);
    EXPECT_EQ(cells[64], cells[33]);  // BM = AH, TB 601
    EXPECT_EQ(cells[65], cells[39]);  // BN = AN, Webs
    EXPECT_EQ(cells[66], cells[37]);  // BO = AL, Kirn
    EXPECT_TRUE(is_numeric(cells[64])) << cells[64];
  }
}

TEST_F(SteadyBatchTest, APerRowConductorWorkbookGivesTheSameOnOneThreadAsOnMany) {
  std::vector<std::vector<Cells>> runs;
  // Both runs build the same workbook; their result rows must be equal at the end.
  for (unsigned threads : {1U, 8U}) {
    SCOPED_TRACE(threads);
    excel::set_steady_batch_threads(threads);
    // A separate file per thread count, so the second run does not start from the first run's
    // saved results.
    const std::string path =
        workbook(kSteadyPerRowGerman, "Leiter " + std::to_string(threads) + ".xlsx");
    // More rows: the three conductors again, in the other direction, and a
    // row passed over.
    std::vector<Change> rows;
    change(path, "fixed_input", {{47, 3, std::nullopt}, {44, 3, 400.0}});
    // Column 32 is 1.0 for rows 5 to 7 and 2.0 for rows 9 to 11; column 2 is the row's flag, and
    // row 8 gets the text "2", which the batch passes over.
    for (int32_t r = 5; r <= 7; ++r) rows.push_back({r, 32, 1.0});
    rows.push_back({8, 2, std::string("2")});
    for (int32_t r = 9; r <= 11; ++r) {
      rows.push_back({r, 2, 1.0});
      rows.push_back({r, 32, 2.0});
    }
    change(path, kRows, rows);
    platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet(kRows), platform::SheetSelection::kSelected);
    // Rows 9 to 11 carry the conductors of rows 5 to 7.
    for (int32_t r = 9; r <= 11; ++r)
      for (int32_t c = 38; c <= 70; ++c) {
        const platform::CellValue v = o.workbook->read(r - 4, c);
        if (v.kind == platform::CellKind::kNumber) o.workbook->write_number(r, c, v.number);
      }
    std::string error;
    ASSERT_TRUE(o.workbook->save(error));
    // Closed before the batch opens the same file.
    o.workbook.reset();

    start(path, 1);
    EXPECT_TRUE(host_->messages.empty());
    std::vector<Cells> got;
    // The per-row kind writes its results from column 72; rows 5 to 12 are read, row 12 being the
    // first past the rows.
    for (int32_t r = 5; r <= 12; ++r) got.push_back(results(path, r, 72));
    runs.push_back(got);
    for (int32_t r = 5; r <= 11; ++r) {
      if (r == 8) continue;
      const Cells& c = got[static_cast<std::size_t>(r - 5)];
      // The direction decides which half of the columns hold results: rows 5 to 7 have numbers at
      // 0, 2, 4, 6; row 9 (first = 1) at 1, 3, 5, 7, with " - " at every other index up to 9.
      const std::size_t first = r < 8 ? 0 : 1;
      for (std::size_t k = first; k < 8; k += 2) EXPECT_TRUE(is_numeric(c[k])) << r << " " << k;
      for (std::size_t k = 1 - first; k < 10; k += 2) EXPECT_EQ(c[k], " - ");
    }
    Cells dash;
    dash.fill(" - ");
    // got[3] is row 8, the passed-over row: all ten cells " - ".
    EXPECT_EQ(got[3], dash);
    EXPECT_EQ(got[7], Cells{});
    // Column 34 is where the fixed-conductor kind writes; this kind leaves it empty.
    EXPECT_EQ(text(path, 5, 34), "");  // the other kind's result block is not touched
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(SteadyBatchTest, ARefusedFixedInputStopsBeforeTheRowsAndChangesNothing) {
  const std::string path = workbook(kSteadyGerman);
  change(path, "fixed_input", {{41, 3, 0.95}});
  const std::vector<char> before = file_bytes(path);
  start(path, 2);
  ASSERT_EQ(host_->messages.size(), 1u);
  // 0.95 in fixed_input C41 is above the 0,9 named in the message, so the batch stops and the file
  // stays byte for byte the same.
  EXPECT_NE(host_->messages[0].text.find("Maximalwert für Emissionsverhaeltnis beträgt 0,9"),
            std::string::npos);
  EXPECT_EQ(host_->messages[0].title, "Falsche Eingabe");
  EXPECT_EQ(file_bytes(path), before);
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
}

TEST_F(SteadyBatchTest, TheTestCommandsRefuseEveryOtherWorkbookKindAndChangeNothing) {
  const std::string per_row = workbook(kSteadyPerRowGerman, "Leiter.xlsx");
  const std::string transient = workbook(kTransientGerman, "Transient.xlsx");
  struct Case {
    QPushButton* excel::FrmExcelIO::*button;
    const std::string* path;
    const char* identifier;
  };
  // Command4 and Command5 both refuse the per-row workbook; each message names the workbook's
  // identifier and the two kinds the commands accept.
  const Case cases[] = {
      {&excel::FrmExcelIO::Command4, &per_row, "DS80b_G_Conductor_var"},
      {&excel::FrmExcelIO::Command5, &per_row, "DS80b_G_Conductor_var"},
      {&excel::FrmExcelIO::Command4, &transient, "DS81a_G_Conductor_fix_transient"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path);
    host_->messages.clear();
    const std::vector<char> before = file_bytes(*c.path);
    command(c.button, *c.path);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].text.find(c.identifier), std::string::npos);
    EXPECT_NE(host_->messages[0].text.find("DS80b_G_Conductor_fix oder DS80b_E_Conductor_fix"),
              std::string::npos);
    EXPECT_EQ(file_bytes(*c.path), before);
    EXPECT_FALSE(excel::workbook_is_open());
    // The workbook closed unsaved gives its lock files up too.
    EXPECT_FALSE(std::filesystem::exists(platform::LockNames(*c.path).office));
    EXPECT_FALSE(std::filesystem::exists(platform::LockNames(*c.path).owner));
    EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
  }
}

TEST_F(SteadyBatchTest, RandomDataThenTheBatchThenTheDeviations) {
  const std::string path = workbook(kSteadyGerman);
  // Command4 writes random rows 5 to 10005 and saves; the wind in column 10 stays within 0.2 to
  // 10.
  command(&excel::FrmExcelIO::Command4, path);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::excel().Excel_progress_percent, 100.0F);
  EXPECT_NE(frm_excel_io().Label1->text().toStdString().find(
                "Zufällige Datensätze in die Zeilen 5 bis 10005 des Arbeitsblatts "
                "variable_input_result geschrieben.\nDie Arbeitsmappe ist gespeichert."),
            std::string::npos);
  for (int32_t r : {5, 777, 10005}) {
    const platform::CellValue wind = value(path, kRows, r, 10);
    ASSERT_EQ(wind.kind, platform::CellKind::kNumber) << r;
    EXPECT_TRUE(wind.number >= 0.2 && wind.number <= 10.0);
    EXPECT_EQ(value(path, kRows, r, 29).number, 0.0);
  }
  EXPECT_EQ(text(path, 5, 2), "1");  // the flags are the user's
  // Row 8 was not active before, so its flag stays empty: random data leaves column 2 alone.
  EXPECT_EQ(text(path, 8, 2), "");
  EXPECT_EQ(text(path, 10006, 10), "");

  std::vector<Change> flags;
  // Rows 8 to 44 made active, giving 40 rows 5 to 44 for the batch and the deviations.
  for (int32_t r = 8; r <= 44; ++r) flags.push_back({r, 2, 1.0});
  change(path, kRows, flags);
  // Random winds blow along the line now and then: the Webs method asks
  // (answered Yes), nothing else is said.
  host_->answer_unscripted_questions_with(mb::kAnswerYes);
  start(path, 2);
  for (const MessageCall& m : host_->messages)
    EXPECT_EQ(m.text.rfind("Der Betrag der im 90°-Winkel zum Leiterseil", 0), 0u);
  host_->messages.clear();
  EXPECT_EQ(model::excel().Excel_progress_percent, 100.0F);

  EXPECT_FALSE(frm_excel_io().Label6->isHidden());  // the batch's elapsed time
  command(&excel::FrmExcelIO::Command5, path);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_TRUE(frm_excel_io().Label6->isHidden());
  platform::WorkbookOpening o = platform::Workbook::open(path);
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet(kRows), platform::SheetSelection::kSelected);
  int marked = 0;
  for (int32_t r = 5; r <= 44; ++r) {
    const double tb601 = std::stod(excel::cell_text(o.workbook->read(r, 34)));
    const double webs = std::stod(excel::cell_text(o.workbook->read(r, 40)));
    const platform::CellValue bp = o.workbook->read(r, 68);
    // A row is marked when TB 601 and Webs differ by 5 or more: 85.0 against 79.5 gives 5.5 in
    // column 68, while 84.0 against 80.5 (3.5) leaves it empty.
    if (std::fabs(tb601 - webs) >= 5.0) {
      ++marked;
      ASSERT_EQ(bp.kind, platform::CellKind::kNumber) << r;
      EXPECT_EQ(bp.number, tb601 - webs) << r;
      // The conductor lies at 90° for every row (fixed_input C20), whatever
      // the random column E holds.
      const double wind_azimuth = o.workbook->read(r, 11).number;
      // Column 73 holds the folded angle between wind and conductor, rounded to a whole number.
      EXPECT_EQ(o.workbook->read(r, 73).number,
                std::round(checks::fold_wind_conductor_angle(wind_azimuth, 90.0)))
          << r;
    } else {
      EXPECT_EQ(bp.kind, platform::CellKind::kEmpty) << r;
    }
  }
  // At least one of the 40 random rows must have been marked, or the loop above checked only empty
  // cells.
  EXPECT_GT(marked, 0);
  EXPECT_NE(
      model::excel().Excel_progress_text1.find("Auswertung der Abweichungen abgeschlossen: in "),
      std::string::npos);
}

TEST_F(SteadyBatchTest, ANoThatEndsTheProgramSavesTheRowsBefore) {
  excel::set_steady_batch_threads(4);
  const std::string path = workbook(kSteadyGerman);
  // Row 6: the wind blows along the line (the conductor lies at 90°).
  change(path, kRows, {{6, 11, 90.0}});
  // The answer No to the batch's question ends the program, which the test sees as EndProgram.
  host_->answer(mb::kAnswerNo);
  choose({path});
  model::settings().Excel_Leiterdaten_Merker = 2;
  model::excel().Excel_calc_mode = 1;
  // The batch entry is called directly here, not through the dialog. Row 5 was saved with results,
  // row 6 got " - " and row 7 was never reached.
  EXPECT_THROW(excel::S_00_io_excel_gesamt_rahmen_stat(), EndProgram);
  EXPECT_FALSE(excel::workbook_is_open());
  EXPECT_TRUE(is_numeric(text(path, 5, 34)));
  EXPECT_EQ(text(path, 6, 34), " - ");
  EXPECT_EQ(text(path, 7, 34), "");
  ASSERT_EQ(host_->messages.size(), 2u);
  // The first of the two messages is the wind warning about less than 0,2 m/s.
  EXPECT_NE(host_->messages[0].text.find("kleiner 0,2 m/s!"), std::string::npos);
}

}  // namespace
}  // namespace kelo::test
