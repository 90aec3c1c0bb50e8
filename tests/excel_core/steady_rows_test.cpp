// The rows of a steady workbook: counted, read in order, computed on any
// number of threads from each row's own inputs, written back as texts, and
// stopped as a refused cell, a failure, an end of the program or the user
// asks.

#include "excel/core/steady_rows.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/host.h"
#include "model/context.h"
#include "model/model.h"
#include "rating/steady/steady_methods.h"
#include "steady_fixture.h"

namespace kelo::test {
namespace {

using Cells = std::array<std::string, 10>;
// Sheet that holds the data rows and gets the results written back; the fixture also gives it as
// the workbook's sheet name, which the summary texts quote.
constexpr const char* kResults = "variable_input_result";

// What the methods give for these inputs, computed here without the batch:
// the batch's settings (standard gravity, formula 1, no summer time, caller
// mode 2) and the angle between wind and conductor as given.
Cells expected_row(const model::InputData& d, double wind_conductor_angle) {
  // Starts from the same context the batch starts from, so the only differences are the settings
  // set on the next lines.
  model::CalcContext ctx = batch_start_context();
  ctx.session.Calc_caller_mode = 2;
  ctx.session.Gravity = 9.80665;
  ctx.session.Formel_merker = 1;
  ctx.session.wzsz_merker = 2;
  // Declared before any model:: access, so the inputs and method runs below happen on ctx while it
  // is in scope.
  model::ContextGuard installed(ctx);
  Cells cells;
  // Methods not ticked keep " - ", the same text the batch leaves in a cell with no result.
  cells.fill(" - ");
  // A value of -1 makes this a temperature row: each result goes to the odd cell of its method's
  // pair, otherwise to the even cell.
  const bool temperature = d.Mode_temperature_from_current == -1;
  const steady::Method methods[4] = {steady::Method::kTB601, steady::Method::kTB207,
                                     steady::Method::kKirn, steady::Method::kWebs};
  const int16_t ticked[4] = {d.Method_TB601, d.Method_TB207, d.Method_Kirn, d.Method_Webs};
  for (int k = 0; k < 4; ++k) {
    if (ticked[k] != 1) continue;
    // The input and the Webs/Kirn state are set afresh before each method, so one method's run
    // cannot change what the next one starts from.
    model::input() = d;
    model::input().Wind_conductor_angle = wind_conductor_angle;
    model::webs_kirn() = {};
    const steady::MethodOutcome out = steady::run_method(methods[k]);
    // The pair for method k starts at 2k; for example, Kirn (k = 2) on a temperature row lands at
    // index 5, which is the cell the search test expects to read "Error".
    std::string& cell = cells[static_cast<std::size_t>(2 * k + (temperature ? 1 : 0))];
    if (!out.ok)
      cell = "Error";
    else
      cell = temperature ? format_number(out.value, "###0.0")
                         : format_number(d.Bundle_count * out.value, "####0");
  }
  return cells;
}

// Each test gets a fixed_input sheet filled by the fixture, a host that records message boxes, and
// a UI that records refused cells and progress.
class SteadyRowsTest : public ::testing::Test {
 protected:
  SteadyRowsTest() {
    // Boxes shown during a run go through this host, so tests read them from host_->messages.
    ui_.host = &*host_;
    write_fixed_input(sheet_);
    // Cleared here and in the destructor so no progress text, busy flag or abort request carries
    // over between tests; the summary texts quote the name and path set here.
    model::excel() = {};
    model::excel().Excel_sheet_name = kResults;
    model::excel().Excel_workbook_path = "/tmp/Berechnung.xlsx";
  }
  ~SteadyRowsTest() override { model::excel() = {}; }

  // A data row with the weather the fixture leaves to the rows.
  void row(int32_t r, const char* flag, double wind = 0.6, double wind_azimuth = 0,
           double ambient = 35, double radiation = 900) {
    // Column 2 holds the row flag ("1" active, "2" passed over, empty ends the rows); columns 10,
    // 11, 12 and 15 hold wind, wind azimuth, ambient temperature and radiation.
    auto& s = sheet_.sheets[kResults];
    s[{r, 2}] = SheetCell::of_text(flag);
    s[{r, 10}] = SheetCell::of_number(wind);
    s[{r, 11}] = SheetCell::of_number(wind_azimuth);
    s[{r, 12}] = SheetCell::of_number(ambient);
    s[{r, 15}] = SheetCell::of_number(radiation);
  }
  void cell(int32_t r, int32_t c, double v) {
    sheet_.sheets[kResults][{r, c}] = SheetCell::of_number(v);
  }
  void cell(int32_t r, int32_t c, const char* t) {
    sheet_.sheets[kResults][{r, c}] = SheetCell::of_text(t);
  }

  // Reads fixed_input and runs the rows.
  excel_core::SteadyBatch run(unsigned threads = 1) {
    // The fixed input is read while fixed_input is the current sheet, and only then is the current
    // sheet switched to the rows, because both steps read from whichever sheet is current.
    excel_core::SteadyBatch b =
        excel_core::make_steady_batch(excel_core::kConductorInFixedInput, batch_start_context());
    sheet_.current = "fixed_input";
    excel_core::read_steady_fixed_input(b, sheet_, ui_);
    EXPECT_EQ(b.context.checks.Input_ok, -1);
    sheet_.current = kResults;
    excel_core::run_steady_rows(b, sheet_, ui_, threads);
    return b;
  }

  Cells written(int32_t r) {
    Cells c;
    // Results fill ten columns from 34: one current/temperature pair for each of four methods,
    // then the busbar's pair at indexes 8 and 9.
    for (int32_t k = 0; k < 10; ++k) c[static_cast<std::size_t>(k)] = sheet_.text(r, 34 + k);
    return c;
  }
  // dashes() is a row that was reached but not computed; nothing() is a row the run never wrote.
  static Cells dashes() {
    Cells c;
    c.fill(" - ");
    return c;
  }
  static Cells nothing() { return Cells{}; }

  FakeSheet sheet_;
  ScopedRecordingHost host_;
  RecordingUi ui_;
};

TEST_F(SteadyRowsTest, EachActiveRowGetsItsMethodsResultsAndAPassedOverRowDashes) {
  row(5, "1", 0.6, 0, 35, 900);
  row(6, "2");
  row(7, "1", 1.0, 45, 30, 600);
  row(8, "2");
  row(9, "1", 2.0, 180, 20, 0);
  // The run empties old results even far below its own rows, so this text must be gone afterward.
  cell(10010, 34, "stale");  // beyond the rows of this run
  const excel_core::SteadyBatch b = run();
  EXPECT_EQ(b.context.checks.Input_ok, -1);
  // With the conductor at 90°, a wind from 0° or 180° crosses it at 90° and a wind from 45°
  // crosses it at 45°, hence the angles passed here.
  EXPECT_EQ(written(5), expected_row(fixed_case(0.6, 0, 35, 900), 90));
  EXPECT_EQ(written(7), expected_row(fixed_case(1.0, 45, 30, 600), 45));
  EXPECT_EQ(written(9), expected_row(fixed_case(2.0, 180, 20, 0), 90));
  EXPECT_EQ(written(6), dashes());
  EXPECT_EQ(written(8), dashes());
  EXPECT_EQ(written(10), nothing());
  EXPECT_EQ(sheet_.text(10010, 34), "");
  // Results are whole amperes of the bundle, nothing in the temperature cells.
  EXPECT_EQ(written(5)[1], " - ");
  EXPECT_GT(std::stoi(written(5)[0]), 300);
  EXPECT_TRUE(ui_.refusals.empty());

  const auto& x = model::excel();
  // Five flags were read before the first empty one: three "1" and two "2", as the summary counts.
  EXPECT_EQ(x.Excel_progress_percent, 100.0F);
  EXPECT_EQ(x.Excel_progress_text1,
            "Anzahl aktiver Berechnungszeilen: 3\r\n\r\n"
            "Bearbeitung Arbeitsblatt   variable_input_result   ist abgeschlossen.\r\n\r\n");
  EXPECT_EQ(x.Excel_progress_text2,
            "Es wurden insgesamt   5 Datensätze verarbeitet davon 3 aktive Datensätze sowie 2 "
            "inaktive Datensätze.\r\n\r\nDie rückgeschriebenen Berechnungsergebnisse können nun "
            "mit Excel in der Arbeitsmappe: \r\n   /tmp/Berechnung.xlsx\r\nim Arbeitsblatt:   "
            "variable_input_result   eingesehen werden.\r\n");
}

TEST_F(SteadyRowsTest, TheBusbarHasItsOwnPairOfCells) {
  sheet_.current = "fixed_input";
  // Values for column 3 of fixed_input that turn the conductor into a busbar; the InputData below
  // mirrors them.
  const std::pair<int32_t, double> tube[] = {{5, 0},   {6, 0},     {7, 1},   {8, 0},
                                             {9, 0},   {54, 3},    {55, 2},  {57, 100},
                                             {78, 10}, {84, 28.6}, {85, 4.0}};
  for (const auto& [r, v] : tube) sheet_.set(r, 3, v);
  row(5, "1", 1.0, 0, 35, 900);
  run();
  model::InputData d = fixed_case(1.0, 0, 35, 900);
  // Only Method_Puffer is ticked, so the batch writes a single result; it equals TB207 run on this
  // busbar input, written in the busbar's current cell.
  d.Method_TB601 = d.Method_TB207 = d.Method_Kirn = d.Method_Webs = 0;
  d.Method_Puffer = 1;
  d.Conductor_type = 3, d.Conductor_shape = 2, d.Conductor_diameter = 100;
  d.Layer_wire_diameter = 10, d.Layer_dc_resistivity_20C = s(28.6), d.Layer_resistivity_alpha = 4;
  model::CalcContext ctx = batch_start_context();
  ctx.session.Calc_caller_mode = 2;
  ctx.session.Gravity = 9.80665;
  std::string want;
  {
    model::ContextGuard installed(ctx);
    model::input() = d;
    model::input().Wind_conductor_angle = 90;
    const steady::MethodOutcome out = steady::run_method(steady::Method::kTB207);
    ASSERT_TRUE(out.ok);
    want = format_number(out.value, "####0");
  }
  // Every other cell shows the batch's " - ".
  Cells c = dashes();
  c[8] = want;
  EXPECT_EQ(written(5), c);
}

TEST_F(SteadyRowsTest, ATemperatureRowGivesBackTheTemperatureAndLeavesNothingToTheNextRow) {
  sheet_.current = "fixed_input";
  sheet_.erase(47, 3);  // calculation type per row
  // Matches the bundle count of 2 in the expected current case below.
  sheet_.set(43, 3, 2.0);
  row(5, "1");
  cell(5, 32, 1.0);
  row(6, "1");
  cell(6, 32, 2.0);
  row(7, "1");
  cell(7, 32, "");  // the direction of row 6
  row(8, "1");
  cell(8, 32, 1.0);
  // Rows 6 and 7 take the TB 601 bundle current of row 5, per sub-conductor.
  const model::InputData at80 = fixed_case(0.6, 0, 35, 900);
  model::InputData current_case = at80;
  current_case.Bundle_count = 2;
  const Cells first = expected_row(current_case, 90);
  // Halves row 5's whole-ampere bundle current to get the current of one sub-conductor; rows 6 and
  // 7 feed it back and should come out near the 80 °C of row 5.
  const std::string per_sub = number_text(std::stod(first[0]) / 2.0);
  cell(6, 30, per_sub.c_str());
  cell(7, 30, per_sub.c_str());

  // Four threads, yet row 8 must still match row 5, so no temperature-row state may reach a later
  // current row.
  run(4);
  EXPECT_EQ(written(5), first);
  const Cells hot = written(6);
  ASSERT_NE(hot[1], " - ");
  EXPECT_NEAR(std::stod(hot[1]), 80.0, 0.3);  // the current was rounded to whole amperes
  // Indexes 3, 5 and 7 are the temperature cells of TB207, Kirn and Webs.
  for (std::size_t k : {3u, 5u, 7u}) EXPECT_NE(hot[k], "Error");
  EXPECT_EQ(written(7), hot);
  // After the Webs and Kirn temperature searches, the current row computes
  // at the 80 °C of fixed_input again.
  EXPECT_EQ(written(8), first);
}

TEST_F(SteadyRowsTest, ManyThreadsGiveExactlyTheResultsAndQuestionsOfOne) {
  sheet_.current = "fixed_input";
  sheet_.erase(47, 3);
  constexpr int32_t kRows = 120;
  for (int32_t i = 0; i < kRows; ++i) {
    const int32_t r = 5 + i;
    // Every seventeenth row blows nearly along the line: the Webs method asks.
    const double azimuth = i % 17 == 3 ? 85.0 : (i * 37) % 360;
    row(r, i % 11 == 5 ? "2" : "1", 0.3 + 0.1 * (i % 23), azimuth, 10 + i % 30, (i * 97) % 1000);
    // Directions cycle through current, temperature, and empty (repeat the previous row).
    cell(r, 32, i % 3 == 0 ? "1" : (i % 3 == 1 ? "2" : ""));
    cell(r, 30, 300.0 + 10 * (i % 40));
  }
  std::vector<std::vector<Cells>> results;
  std::vector<std::vector<std::string>> questions;
  for (unsigned threads : {1U, 2U, 8U}) {
    SCOPED_TRACE(threads);
    host_->messages.clear();
    host_->answers.clear();
    // Answers alternate yes and no, so runs give the same results only if they ask the same
    // questions in the same order.
    for (int q = 0; q < 40; ++q) host_->answer(q % 2 == 0 ? mb::kAnswerYes : mb::kAnswerNo);
    run(threads);
    std::vector<Cells> got;
    for (int32_t i = 0; i < kRows; ++i) got.push_back(written(5 + i));
    results.push_back(got);
    std::vector<std::string> asked;
    for (const MessageCall& m : host_->messages) asked.push_back(m.text);
    questions.push_back(asked);
  }
  EXPECT_GE(questions[0].size(), 4u);
  for (std::size_t t = 1; t < results.size(); ++t) {
    EXPECT_EQ(results[t], results[0]);
    EXPECT_EQ(questions[t], questions[0]);
  }
  // Row 5 + 5 has i % 11 == 5 and is therefore passed over.
  EXPECT_EQ(results[0][5], dashes());  // a passed-over row
}

TEST_F(SteadyRowsTest, ARefusedCellStopsTheRunAfterTheRowsBeforeAreWritten) {
  for (int32_t r = 5; r <= 14; ++r) row(r, "1", 0.5 + 0.1 * r);
  // A text wind and an 80° ambient in row 9 are both refused, reported as column:row in "10:9
  // 12:9".
  cell(9, 10, "stark");
  cell(9, 12, 80.0);
  const excel_core::SteadyBatch b = run(4);
  EXPECT_EQ(b.context.checks.Input_ok, 0);
  EXPECT_EQ(ui_.cells(), "10:9 12:9");
  // Although four threads run, rows 5 to 8 are complete, row 9 shows dashes, and no later row is
  // written.
  for (int32_t r = 5; r <= 8; ++r) EXPECT_NE(written(r)[0], " - ") << r;
  EXPECT_EQ(written(9), dashes());
  for (int32_t r = 10; r <= 14; ++r) EXPECT_EQ(written(r), nothing()) << r;
  const auto& x = model::excel();
  // A refusal leaves the progress at 0 and writes no totals.
  EXPECT_EQ(x.Excel_progress_percent, 0.0F);
  EXPECT_NE(x.Excel_progress_text1.find("Excel-Berechnung wurde wegen fehlerhafter\r\n"
                                        "Eingabe-Daten im Excel-Arbeitsblatt\r\n"
                                        "   variable_input_result\r\n abgebrochen !\r\n"),
            std::string::npos);
  EXPECT_EQ(x.Excel_progress_text2, "");
}

TEST_F(SteadyRowsTest, AFailureSavesTheRowsBeforeAndSaysTheBatchFailed) {
  for (int32_t r = 5; r <= 10; ++r) row(r, "1");
  // The fake sheet fails when row 8 is reached; rows 5 to 7 must already be saved.
  sheet_.failing_row = 8;
  const excel_core::SteadyBatch b = run(3);
  EXPECT_EQ(b.context.checks.Input_ok, 0);
  for (int32_t r = 5; r <= 7; ++r) EXPECT_NE(written(r)[0], "") << r;
  EXPECT_EQ(written(9), nothing());
  // A single box reports the failure, starting with the error number and the routine's name.
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind(
                "Error 1004 in MODUL02EXCEL."
                "S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat",
                0),
            0u);
  EXPECT_NE(model::excel().Excel_progress_text1.find("wegen eines Laufzeitfehlers abgebrochen"),
            std::string::npos);
}

TEST_F(SteadyRowsTest, ASearchThatGivesUpIsAnErrorNeverANumber) {
  sheet_.current = "fixed_input";
  // Every row becomes a temperature row, and the current set on the next line is too large for any
  // temperature to reach.
  sheet_.set(47, 3, 2.0);
  sheet_.set(44, 3, 30000.0);  // no temperature up to 500 °C carries it
  row(5, "1");
  run();
  const Cells c = written(5);
  EXPECT_EQ(c[5], "Error");  // Kirn
  EXPECT_EQ(c[7], "Error");  // Webs
  // A failed search shows "Error", and no cell carries 9999.
  for (const std::string& t : c) EXPECT_EQ(t.find("9999"), std::string::npos);
}

TEST_F(SteadyRowsTest, AnEndOfTheProgramStopsAfterTheRowsBeforeAreWritten) {
  row(5, "1");
  // A wind along the conductor leaves no perpendicular wind, so the method asks whether to go on.
  row(6, "1", 0.6, 90);  // along the line: nothing blows across it
  row(7, "1");
  host_->answer(mb::kAnswerNo);  // keep the perpendicular wind of 0 m/s
  // Row 7 is never written, even with four threads, because the end of the program stops the run
  // at row 6.
  EXPECT_THROW(run(4), EndProgram);
  EXPECT_NE(written(5)[0], " - ");
  EXPECT_EQ(written(6), dashes());  // the row whose computation ended the program
  EXPECT_EQ(written(7), nothing());
  // The question, then the method's own last box.
  ASSERT_EQ(host_->messages.size(), 2u);
  // The low three bits of the style select the buttons; the first box is a yes/no question.
  EXPECT_EQ(host_->messages[0].style & 7, mb::kYesNo);
  EXPECT_NE(host_->messages[1].text.find("Reynoldszahl kleiner als 0.1"), std::string::npos);
  // Each box names the row it is about.
  EXPECT_EQ(host_->messages[0].title, "Kelo V.8.1 - Zeile 6");
  EXPECT_EQ(host_->messages[1].title, "Kelo V.8.1 - Zeile 6");
}

TEST_F(SteadyRowsTest, TheCountingPassAcceptsPassedOverRowsAndEndsAtTheFirstEmptyFlag) {
  struct Case {
    std::vector<const char*> flags;  // from row 5
    int16_t ok;
    const char* count_line;
    std::vector<int32_t> computed;
  };
  // Flag "2" counts as accepted, an empty flag ends the rows, "x" is refused and nothing is
  // computed, and a run with no active row gives Input_ok 0 and a box.
  const Case cases[] = {
      {{"1", "2", "1"}, -1, "Anzahl aktiver Berechnungszeilen: 2", {5, 7}},
      {{"2", "1", "2"}, -1, "Anzahl aktiver Berechnungszeilen: 1", {6}},
      {{"1", "1", "", "1"}, -1, "Anzahl aktiver Berechnungszeilen: 2", {5, 6}},
      {{"1", "x", "1"}, 0, "Anzahl aktiver Berechnungszeilen: 1", {}},
      {{"2", "2"}, 0, "Anzahl aktiver Berechnungszeilen: 0", {}},
      {{}, 0, "Anzahl aktiver Berechnungszeilen: 0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count_line);
    // The fixture is shared by all cases, so the rows, refusals, boxes and count text are cleared
    // before each one.
    sheet_.sheets[kResults].clear();
    ui_.refusals.clear();
    host_->messages.clear();
    model::excel().Excel_progress_text1.clear();
    for (std::size_t i = 0; i < c.flags.size(); ++i) row(5 + static_cast<int32_t>(i), c.flags[i]);
    const excel_core::SteadyBatch b = run(2);
    EXPECT_EQ(b.context.checks.Input_ok, c.ok);
    EXPECT_EQ(model::excel().Excel_progress_text1.rfind(c.count_line, 0), 0u);
    for (int32_t r = 5; r <= 9; ++r) {
      const bool computed = std::find(c.computed.begin(), c.computed.end(), r) != c.computed.end();
      EXPECT_EQ(written(r)[0] != " - " && !written(r)[0].empty(), computed) << r;
    }
    // Accepted runs need no further checks.
    if (c.ok == -1) continue;
    const bool refused_flag =
        std::find(c.flags.begin(), c.flags.end(), std::string("x")) != c.flags.end();
    if (refused_flag) {
      // The refusal names the flag cell of row 6 and lists the allowed values; the progress still
      // ends at 100.
      ASSERT_EQ(ui_.cells(), "2:6");
      EXPECT_EQ(ui_.refusals[0].detail,
                "Zulässige Werte: 1 = aktiviert / 2 deaktiviert / leer = Berechnungsende\r\n");
      EXPECT_EQ(model::excel().Excel_progress_percent, 100.0F);
    } else {
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_NE(host_->messages[0].text.find("ist keine Zeile aktiv"), std::string::npos);
    }
  }
}

TEST_F(SteadyRowsTest, AnAbortKeepsTheRowsWrittenAndWritesNoSummary) {
  sheet_.current = "fixed_input";
  // Temperature rows with a current of 600 give every row a temperature result in cell 1.
  sheet_.set(47, 3, 2.0);
  sheet_.set(44, 3, 600.0);
  constexpr int32_t kRows = 10000;  // well over the 100 ms between two event rounds
  for (int32_t r = 5; r < 5 + kRows; ++r) row(r, "1", 0.5 + 0.001 * r);
  // Requests an abort at the first event round, which comes only after the run has taken long
  // enough.
  ui_.on_events = [] { model::excel().Excel_abort_requested = 1; };
  const excel_core::SteadyBatch b = run(1);
  EXPECT_EQ(b.context.checks.Input_ok, -1);
  // An aborted run leaves the busy flag set and writes no totals.
  EXPECT_EQ(model::excel().Excel_busy, 1);
  EXPECT_EQ(model::excel().Excel_progress_text2, "");
  int32_t last = 4;
  while (written(last + 1)[1] != "") ++last;
  EXPECT_LT(last, 5 + kRows - 1);
  for (int32_t r = last + 1; r < last + 10; ++r) EXPECT_EQ(written(r), nothing());
}

}  // namespace
}  // namespace kelo::test
