// The rows of a transient workbook: their checks, the currents written for
// the whole bundle, the same results in either mode and on any number of
// threads, and how refused rows, a stop and an empty series end a run.

#include "excel/core/transient_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/convert.h"
#include "excel/core/transient_fixed_input.h"
#include "memory_sheet.h"
#include "model/checks.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::test {
namespace {

using excel::RowMode;

// Each test starts with English texts, the comma as separator, and user gravity and merker values
// that the batch must leave alone; the sheet name and workbook path end up in the progress texts.
class TransientRowsTest : public ::testing::Test {
 protected:
  TransientRowsTest() {
    model::context() = {};
    model::session().Decimal_separator_mode = kComma;
    model::language().UI_language = 2;
    model::session().Gravity = 9.78;
    model::session().Formel_merker = 2;
    model::excel() = {};
    model::excel().Excel_sheet_name = "variable_input_result";
    model::excel().Excel_workbook_path = "/tmp/w.xlsx";
    fill_fixed_input(fixed_);
  }
  // Resets the thread count that run() set, along with the global state, so no later test inherits
  // them.
  ~TransientRowsTest() override {
    excel::transient_batch_threads() = 0;
    model::excel() = {};
    model::context() = {};
  }

  // Must be called before running rows, since the rows are computed from batch_. The ASSERT ends
  // only this helper, not the test.
  void take_fixed_input() { ASSERT_TRUE(excel::read_transient_fixed_input(fixed_, batch_)); }

  // The template's three rows.
  void template_rows() {
    // Row values fill columns D to K: wind, angle, emissivity, absorptivity, ambient, radiation,
    // limit temperature and TATL span.
    fill_row(sheet_, 4, {0.6, 90, 0.5, 0.5, 35, 900, 80, 900});
    fill_row(sheet_, 5, {0.6, 45, 0.5, 0.5, 30, 600, 80, 600});
    fill_row(sheet_, 6, {0.6, 30, 0.5, 0.5, 20, 0, 80, 1800});
  }
  void varied_rows(int n) {
    for (int k = 0; k < n; ++k) fill_row(sheet_, 4 + k, varied_row(k));
  }

  // With no thread count given, 0 is set, the same value the destructor restores.
  void run(RowMode mode, unsigned threads = 0) {
    excel::transient_batch_threads() = threads;
    excel::run_transient_rows(sheet_, batch_, mode);
  }

  // M to AG of a row as the cells show them.
  std::vector<std::string> results(int32_t row) const {
    std::vector<std::string> r;
    for (int32_t c = 13; c <= 13 + batch_.Preload_count; ++c) r.push_back(sheet_.shown(row, c));
    return r;
  }
  std::vector<std::vector<std::string>> all_results(int rows) const {
    std::vector<std::vector<std::string>> r;
    for (int k = 0; k < rows; ++k) r.push_back(results(4 + k));
    return r;
  }
  // No result cell of the first rows holds a number: they are texts (or
  // empty where a row has no result there).
  bool results_are_texts(int rows) const {
    int texts = 0;
    for (int k = 0; k < rows; ++k)
      for (int32_t c = 13; c <= 13 + batch_.Preload_count; ++c) {
        const CellKind kind = sheet_.get(4 + k, c).kind;
        if (kind != CellKind::kText && kind != CellKind::kEmpty) return false;
        texts += kind == CellKind::kText ? 1 : 0;
      }
    return texts > 0;
  }
  // M to AG (13 to 33) covers the PATL and up to 20 preload columns.
  bool row_empty(int32_t row) const {
    for (int32_t c = 13; c <= 33; ++c)
      if (!sheet_.shown(row, c).empty()) return false;
    return true;
  }

  ScopedRecordingHost host_;
  MemorySheet fixed_;
  MemorySheet sheet_;
  excel::TransientBatch batch_;
};

// A row's weather on the calling thread's context, in single precision as
// the batch reads it.
void set_row_weather(const RowValues& v) {
  // Values are narrowed to float exactly as the batch reads them, so the hand computation matches
  // to the last digit.
  auto& in = model::input();
  in.Wind_speed = static_cast<float>(v.wind);
  in.Wind_conductor_angle = static_cast<float>(v.angle);
  in.Emissivity = static_cast<float>(v.emissivity);
  in.Absorptivity = static_cast<float>(v.absorptivity);
  in.Ambient_temperature = static_cast<float>(v.ambient);
  in.Global_radiation = static_cast<float>(v.radiation);
}

// The same row straight through the methods, one call after the other.
std::vector<std::string> row_by_hand(const excel::TransientBatch& batch, const RowValues& v) {
  // Works on a copy of the batch context, so the user's context and batch itself stay as they are.
  model::CalcContext ctx = batch.context;
  model::ContextGuard installed(ctx);
  auto& in = model::input();
  set_row_weather(v);
  // The PATL is the current at the limit temperature; the preloads below flip both flags to get a
  // temperature from a current instead.
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Conductor_temperature = static_cast<float>(v.limit);
  const steady::MethodOutcome patl = steady::run_tb601();
  EXPECT_TRUE(patl.ok);
  // The current is per sub-conductor, so the text is multiplied by Bundle_count.
  std::vector<std::string> texts{format_number(in.Bundle_count * patl.current, "####0")};
  const auto p = static_cast<float>(patl.current);
  for (int j = 1; j <= batch.Preload_count; ++j) {
    // Preload per sub-conductor = PATL × percent / 100, in single precision; for example 600 A at
    // 50 % gives 300 A.
    const auto preload =
        static_cast<float>(p * static_cast<double>(batch.Preload_percent[j]) / 100);
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = number_text(preload);
    const steady::MethodOutcome start = steady::run_tb601();
    // The TATL search starts from the preload's steady temperature and looks for the current that
    // reaches the limit temperature within the span.
    const transient::TatlResult t = transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
        start.temperature, static_cast<float>(v.limit), static_cast<float>(v.span), p);
    EXPECT_EQ(t.status, transient::TatlStatus::kFound);
    EXPECT_GT(t.current, preload);
    texts.push_back(format_single(in.Bundle_count * static_cast<float>(t.current), "####0"));
  }
  return texts;
}

TEST_F(TransientRowsTest, EachRowGetsThePatlAndTheTatlOfEveryPreloadForTheWholeBundle) {
  take_fixed_input();
  template_rows();
  // A heading and a result left in the sheet from an earlier run, with more preloads, must be
  // cleared by this run.
  sheet_.set(2, 17, txt("TATL after 10% PATL Preload"));  // a heading of the last run
  sheet_.set(10, 20, num(1234));                          // and a result
  run(RowMode::kCells);
  EXPECT_EQ(model::checks().Input_ok, -1);
  // The same values as template_rows, so each row can be reproduced by hand.
  const RowValues rows[] = {{0.6, 90, 0.5, 0.5, 35, 900, 80, 900},
                            {0.6, 45, 0.5, 0.5, 30, 600, 80, 600},
                            {0.6, 30, 0.5, 0.5, 20, 0, 80, 1800}};
  std::vector<std::vector<std::string>> single;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(results(4 + k), row_by_hand(batch_, rows[k]));
    single.push_back(results(4 + k));
  }
  // Results are texts in the cells, headings name the preloads.
  EXPECT_TRUE(results_are_texts(3));
  EXPECT_EQ(sheet_.shown(4, 13), single[0][0]);
  // Row 2 headings name each preload's percent: N is the first (50 %) and P the third (90 %).
  EXPECT_EQ(sheet_.shown(2, 14), "TATL after 50% PATL Preload");
  EXPECT_EQ(sheet_.shown(2, 16), "TATL after 90% PATL Preload");
  // With three preloads nothing is headed beyond P, so the old Q2 is gone.
  EXPECT_EQ(sheet_.shown(2, 17), "");
  EXPECT_EQ(sheet_.shown(10, 20), "");
  // Row 7 lies beyond the series and stays empty.
  EXPECT_TRUE(row_empty(7));
  const auto& x = model::excel();
  EXPECT_EQ(x.Excel_progress_percent, 100.0F);
  EXPECT_EQ(x.Excel_progress_text1,
            "number of active calculation rows: 3\r\n\r\n"
            "Calculation of worksheet   variable_input_result   is finished.\r\n\r\n");
  EXPECT_EQ(x.Excel_progress_text2,
            "Over all  there are   3 data sets calculated\r\n\r\n"
            "The results can be viewed now with Excel within the file: \r\n   /tmp/w.xlsx\r\n"
            "in worksheet:   variable_input_result\r\n");
  EXPECT_TRUE(host_->messages.empty());
  // The user's settings are as they were.
  EXPECT_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::session().Formel_merker, 2);

  // Two sub-conductors carry twice the current each one carries.
  fixed_.set(14, 3, num(2));
  take_fixed_input();
  run(RowMode::kArray);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const double patl = to_double(single[k][0]);
    EXPECT_NEAR(to_double(sheet_.shown(4 + k, 13)), 2 * patl, 1.0);
    EXPECT_NEAR(to_double(sheet_.shown(4 + k, 16)), 2 * to_double(single[k][3]), 1.0);
  }
}

// A preload whose steady temperature lies where the radial conductivity
// switches at the knee point: the balance jumps there by several W/m and no
// temperature meets the tolerance, yet the preload's steady run settles on
// the knee and its TATL is computed from there.
TEST_F(TransientRowsTest, APreloadOnTheKneePointGetsItsTatl) {
  take_fixed_input();
  model::InputData& conductor = batch_.context.input;
  // Radial conductivity switches from 0,3 to 1,5 at 60 °C, which makes the balance jump there.
  conductor.Knee_point_temperature = 60.0F;
  conductor.Radial_conductivity_low = 0.3F;
  conductor.Radial_conductivity_high = 1.5F;
  const RowValues v{0.6, 90, 0.5, 0.5, 35, 900, 80, 900};

  // The currents that balance just below and at the knee, and the PATL.
  model::CalcContext ctx = batch_.context;
  {
    model::ContextGuard installed(ctx);
    auto& in = model::input();
    set_row_weather(v);
    in.Mode_current_from_temperature = -1;
    in.Mode_temperature_from_current = 0;
    const auto current_at = [&](double t) {
      in.Conductor_temperature = t;
      const steady::MethodOutcome o = steady::run_tb601();
      EXPECT_TRUE(o.ok);
      return o.current;
    };
    // Currents just below and at the knee; the assertion requires a gap of more than 2 A between
    // them.
    const double below = current_at(60.0 - 1e-9);
    const double at = current_at(60.0);
    const auto patl = static_cast<float>(current_at(v.limit));
    ASSERT_LT(below + 2.0, at);
    batch_.Preload_count = 1;
    // The percent puts the preload midway between the two currents: below 500, at 510 and a PATL
    // of 800 would give 100 × 505 / 800 = 63,125 %.
    batch_.Preload_percent[1] = static_cast<float>(100.0 * (below + at) / 2.0 / patl);
    // Recomputed the way the batch computes it, so the checks below test the preload the batch
    // will actually use.
    const auto preload = static_cast<float>(static_cast<double>(patl) *
                                            static_cast<double>(batch_.Preload_percent[1]) / 100);
    ASSERT_GT(preload, below);
    ASSERT_LT(preload, at);

    // The preload's steady run: the knee temperature.
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = number_text(preload);
    const steady::MethodOutcome start = steady::run_tb601();
    ASSERT_TRUE(start.ok) << start.error_text;
    EXPECT_GE(start.temperature, 60.0);
    EXPECT_LT(start.temperature - 60.0, 0.01);
  }

  fill_row(sheet_, 4, v);
  run(RowMode::kCells);
  const std::vector<std::string> got = results(4);
  EXPECT_EQ(got, row_by_hand(batch_, v));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].find("Error"), std::string::npos) << got[1];
  // After the preload, the TATL over this span exceeds the PATL.
  EXPECT_GT(to_double(got[1]), to_double(got[0]));
  EXPECT_TRUE(host_->messages.empty());
}

// Texts of cell mode as array mode writes them.
std::vector<std::vector<std::string>> as_array(std::vector<std::vector<std::string>> r) {
  // Cell mode writes a code after "Error"; array mode writes only "Error", so the reference is
  // converted before comparing.
  for (auto& row : r)
    for (auto& t : row)
      if (t.rfind("Error", 0) == 0) t = "Error";
  return r;
}

TEST_F(TransientRowsTest, BothModesAndAnyNumberOfThreadsGiveTheOneThreadResults) {
  constexpr int kRows = 24;
  take_fixed_input();
  varied_rows(kRows);
  // A row without a PATL (its limit below the air) and short, hot TATL spans.
  sheet_.set(9, 10, num(15));
  sheet_.set(9, 8, num(20));
  sheet_.set(11, 11, num(1));
  sheet_.set(12, 11, num(1));
  sheet_.set(12, 10, num(300));
  // The reference is cell mode on one thread.
  run(RowMode::kCells, 1);
  const auto reference = all_results(kRows);
  // The last row has a result, so the reference run covered all 24 rows.
  ASSERT_EQ(sheet_.shown(4 + kRows - 1, 13).empty(), false);
  struct Case {
    RowMode mode;
    unsigned threads;
  };
  for (const Case& c : {Case{RowMode::kCells, 8}, Case{RowMode::kArray, 1},
                        Case{RowMode::kArray, 8}, Case{RowMode::kCells, 3}}) {
    SCOPED_TRACE(testing::Message()
                 << (c.mode == RowMode::kCells ? "cells, " : "array, ") << c.threads << " threads");
    run(c.mode, c.threads);
    EXPECT_EQ(all_results(kRows), c.mode == RowMode::kCells ? reference : as_array(reference));
    EXPECT_TRUE(results_are_texts(kRows));
    EXPECT_EQ(model::excel().Excel_progress_percent, 100.0F);
  }
}

TEST_F(TransientRowsTest, ARefusedCellStopsTheRunAtItsRow) {
  take_fixed_input();
  varied_rows(12);
  // Both cells of row 13 are out of range (ambient maximum 60), so that row gives two refusals in
  // column order. The wind explanation carries both the maximum and the minimum line.
  sheet_.set(13, 4, num(-1));    // row 10 of the series: wind below 0
  sheet_.set(13, 8, txt("80"));  // and too warm
  for (RowMode mode : {RowMode::kCells, RowMode::kArray}) {
    SCOPED_TRACE(mode == RowMode::kCells ? "cells" : "array");
    sheet_.refusals.clear();
    model::excel().Excel_progress_text1.clear();
    run(mode, 8);
    EXPECT_EQ(model::checks().Input_ok, 0);
    ASSERT_EQ(sheet_.refusals.size(), 2u);
    EXPECT_EQ(sheet_.refusals[0].row, 13);
    EXPECT_EQ(sheet_.refusals[0].column, 4);
    EXPECT_EQ(
        sheet_.refusals[0].explanation,
        "Maximum value for windspeed is 200 m/s !\r\nMinimum value for windspeed is 0 m/s !\r\n");
    EXPECT_EQ(sheet_.refusals[1].column, 8);
    // Cell mode keeps the rows before it, even those computed ahead are not
    // written; array mode computes nothing.
    for (int32_t row = 4; row <= 15; ++row)
      EXPECT_EQ(row_empty(row), mode == RowMode::kArray || row >= 13) << row;
    const std::string& t = model::excel().Excel_progress_text1;
    EXPECT_NE(t.find("Excel calculation was stopped\r\nbecause of incorrect input values in excel "
                     "worksheet\r\n   variable_input_result\r\n"),
              std::string::npos);
    // Progress stays at 0 after a refusal.
    EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  }
}

TEST_F(TransientRowsTest, AStopKeepsTheRowsComputedSoFarAndSaysNoMore) {
  take_fixed_input();
  varied_rows(12);
  // Cell mode: the stop is asked for while row 6 is written.
  sheet_.on_write = [](int32_t row, int32_t column) {
    if (row == 6 && column == 13) model::excel().Excel_abort_requested = 1;
  };
  run(RowMode::kCells, 8);
  // Rows after 6 stay empty even if the other threads had already computed them.
  for (int32_t row = 4; row <= 15; ++row) EXPECT_EQ(row_empty(row), row > 6) << row;
  // Row 6 is finished through P before the stop takes effect.
  EXPECT_EQ(sheet_.shown(6, 16).empty(), false);  // the whole of row 6
  EXPECT_EQ(model::excel().Excel_progress_text2, "");
  const std::string stopped = "Calculation stopped - the rows computed so far will be saved.\r\n";
  const std::string& t = model::excel().Excel_progress_text1;
  ASSERT_GE(t.size(), stopped.size());
  EXPECT_EQ(t.substr(t.size() - stopped.size()), stopped);
  EXPECT_EQ(t.find("is finished"), std::string::npos);
  // A stop is not a refusal, so Input_ok stays -1.
  EXPECT_EQ(model::checks().Input_ok, -1);

  // Array mode: at the display after the second row.
  sheet_.on_write = nullptr;
  model::excel().Excel_abort_requested = 0;
  // The count is reset so that the third show belongs to this run; rows 4 and 5 are kept.
  sheet_.elapsed_shows = 0;
  sheet_.on_elapsed = [](int shows) {
    if (shows == 3) model::excel().Excel_abort_requested = 1;
  };
  run(RowMode::kArray, 8);
  for (int32_t row = 4; row <= 15; ++row) EXPECT_EQ(row_empty(row), row > 5) << row;
  EXPECT_EQ(model::excel().Excel_progress_text2, "");
}

TEST_F(TransientRowsTest, ASeriesWithoutActiveRowsIsSaidSo) {
  take_fixed_input();
  // The empty B4 ends the series at once, so B5 is never read.
  sheet_.set(5, 2, num(1));  // below the empty B4: never read
  run(RowMode::kArray);
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_FALSE(sheet_.was_read(5, 2));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind(
                "There is no active calculation row in worksheet   variable_input_result   :\r\n"
                "cell B4 is empty.",
                0),
            0u);
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  EXPECT_EQ(model::excel().Excel_progress_text1,
            "number of active calculation rows: 0\r\n\r\n"
            "No active calculation row - calculation stopped.\r\n");
  EXPECT_EQ(model::excel().Excel_progress_text2, "");
}

TEST_F(TransientRowsTest, AnActiveFlagOtherThanOneStopsBeforeAnyRow) {
  take_fixed_input();
  template_rows();
  // A 2, a 1 preceded by a space, and a cell refused by its type are each refused at B5. Row 4 is
  // valid, yet it stays unwritten, so every flag is checked before any row is computed; B6 is
  // never read.
  for (const Cell& flag : {num(2), txt(" 1"), refused("TRUE")}) {
    SCOPED_TRACE(excel::cell_shown_text(flag));
    sheet_.refusals.clear();
    sheet_.set(5, 2, flag);
    run(RowMode::kCells);
    ASSERT_EQ(sheet_.refusals.size(), 1u);
    EXPECT_EQ(sheet_.refusals[0].row, 5);
    EXPECT_EQ(sheet_.refusals[0].column, 2);
    EXPECT_EQ(sheet_.refusals[0].explanation,
              "permissible input values: 1 = active / empty = end of calculation\r\n");
    EXPECT_TRUE(row_empty(4));
    EXPECT_FALSE(sheet_.was_read(6, 2));
    EXPECT_EQ(model::checks().Input_ok, 0);
  }
}

TEST_F(TransientRowsTest, RowCellsAreCheckedAgainstOneSetOfRanges) {
  struct Case {
    int32_t column;
    Cell cell;
    bool ok;
    const char* explanation;
    std::size_t boxes;
  };
  // Bounds are inclusive: wind 0 to 200, emissivity 0,1 to 0,99, ambient −50 to 60 and TATL span 1
  // to 3600. A value below the range may still get the maximum text, or the reverse. Radiation of
  // 1400 gives a box instead of an explanation. An empty span is refused with an empty text.
  const Case cases[] = {
      {4, num(0), true, "", 0},
      {4, num(200), true, "", 0},
      {4, txt("200,5"), false, "Maximum value for windspeed is 200 m/s !\r\n", 0},
      {5, num(360), true, "", 0},
      {5, num(361), false, "Maximum value for angle conductor to wind is 360° !\r\n", 0},
      {5, txt("Nord"), false, "The input value is not a number (decimal separator: comma).\r\n", 0},
      {6, txt("0,99"), true, "", 0},
      {6, txt("0,1"), true, "", 0},
      {6, txt("0,995"), false, "Maximum value for emissivity is 0,99\r\n", 0},
      {6, txt("0,09"), false, "Maximum value for emissivity is 0,99\r\n", 0},
      {7, num(0.3), true, "", 0},
      {7, num(0.91), false, "Maximum value for absorptivity is 0,9\r\n", 0},
      {8, num(-50), true, "", 0},
      {8, num(60), true, "", 0},
      {8, txt("60,5"), false, "Maximum value for ambient temperature is 60°C\r\n", 0},
      {8, num(-51), false, "Maximum value for ambient temperature is 60°C\r\n", 0},
      {9, num(1370), true, "", 0},
      {9, num(1400), false, "", 1},
      {9, num(-1), false, "Minimum value for solar heating is 0 W /qm !\r\n", 0},
      {10, num(-50), true, "", 0},
      {10, num(500), true, "", 0},
      {10, num(501), false, "Maximum value for conductor temperature is 500°C\r\n", 0},
      {11, num(1), true, "", 0},
      {11, num(3600), true, "", 0},
      {11, txt("0,5"), false, "Minimum value for TATL-time is 1 sec\r\n", 0},
      {11, num(3601), false, "Minimum value for TATL-time is 1 sec\r\n", 0},
      {11, empty(), false, "", 0},
      {11, txt("1.5"), false, "The input value is not a number (decimal separator: comma).\r\n",
       0},  // a point where the comma belongs
      // Refused by its type: no word about the separator.
      {11, refused("2024-05-01"), false, "", 0},
      {11, refused("TRUE"), false, "", 0},
      {11, refused("#DIV/0!"), false, "", 0},
      {11, formula("=C4*60"), false,
       "The cell K4 holds a formula whose value the workbook does not store.\r\n"
       "Please recalculate the workbook in the spreadsheet program, save it there and start the "
       "calculation again.\r\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "column " << c.column << ": " << excel::cell_shown_text(c.cell));
    sheet_.refusals.clear();
    host_->messages.clear();
    fill_row(sheet_, 4, {1, 90, 0.5, 0.5, 20, 500, 80, 600});
    sheet_.set(4, c.column, c.cell);
    // Preset to the success value, because the previous case may have left 0.
    model::checks().Input_ok = -1;
    excel::TransientRowInputs in;
    EXPECT_EQ(excel::read_transient_row(sheet_, 4, in), c.ok);
    EXPECT_EQ(model::checks().Input_ok, c.ok ? -1 : 0);
    ASSERT_EQ(sheet_.refusals.size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      const std::string& e = sheet_.refusals[0].explanation;
      if (std::string(c.explanation).empty())
        EXPECT_EQ(e, "");
      else
        EXPECT_EQ(e.substr(0, std::string(c.explanation).size()), c.explanation);
      EXPECT_EQ(sheet_.refusals[0].shown, excel::cell_shown_text(c.cell));
    }
    EXPECT_EQ(host_->messages.size(), c.boxes);
  }
  // The angle is taken as it stands, not folded into 0 to 90 degrees.
  fill_row(sheet_, 4, {1, 300, 0.5, 0.5, 20, 500, 80, 600});
  excel::TransientRowInputs in;
  ASSERT_TRUE(excel::read_transient_row(sheet_, 4, in));
  EXPECT_EQ(in.wind_angle, 300.0F);
  // A point is the separator of point notation.
  ScopedSeparator point(kPoint);
  sheet_.set(4, 11, txt("1.5"));
  ASSERT_TRUE(excel::read_transient_row(sheet_, 4, in));
  EXPECT_EQ(in.time_span, 1.5F);
}

TEST(TransientResultTexts, PlausibilityStatusAndBundleAsWritten) {
  using Kind = excel::PreloadOutcome::Kind;
  using transient::TatlStatus;
  struct Case {
    const char* what;
    TatlStatus status;
    double current;
    bool method_failed;
    float preload;
    int16_t bundle;
    const char* cells;
    const char* array;
  };
  // A found current is plausible when current × 1,005 is not below the preload. The codes are step
  // limit 1, out of reach 2, no convergence 3 and kind refused 4, with x for implausible. A failed
  // method gives plain "Error" even after a found search. Two sub-conductors give 2 × 812,4 =
  // 1624,8, written as "1625".
  const Case cases[] = {
      // 636,9 × 1,005 = 640,08 is not below the preload of 640 A.
      {"just plausible", TatlStatus::kFound, 636.9, false, 640.0F, 1, "637", "637"},
      // 636,7 × 1,005 = 639,88 is.
      {"implausible", TatlStatus::kFound, 636.7, false, 640.0F, 1, "Error x", "Error"},
      {"bundle of two", TatlStatus::kFound, 812.4, false, 400.0F, 2, "1625", "1625"},
      {"step limit", TatlStatus::kStepLimit, 0.0, false, 0.5F, 1, "Error 1", "Error"},
      // A status is never read as a current, however small the preload.
      {"out of reach", TatlStatus::kOutOfReach, 0.0, false, 1.0F, 1, "Error 2", "Error"},
      {"no convergence", TatlStatus::kNoConvergence, 0.0, false, 400.0F, 1, "Error 3", "Error"},
      {"kind refused", TatlStatus::kKindRefused, 0.0, false, 400.0F, 1, "Error 4", "Error"},
      {"method failed", TatlStatus::kFailed, 0.0, true, 400.0F, 1, "Error", "Error"},
      {"error text after a search", TatlStatus::kFound, 700.0, true, 400.0F, 1, "Error", "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    transient::TatlResult r;
    r.status = c.status;
    r.current = c.current;
    const excel::PreloadOutcome o = excel::judge_tatl(r, c.method_failed, c.preload, c.bundle);
    EXPECT_EQ(excel::tatl_text(o, RowMode::kCells), c.cells);
    EXPECT_EQ(excel::tatl_text(o, RowMode::kArray), c.array);
    // A current is the outcome exactly when array mode writes a number.
    EXPECT_EQ(o.kind == Kind::kCurrent, std::string(c.array) != "Error");
  }
  excel::TransientRowResult row;
  row.patl_ok = true;
  // 2 × 812,4 = 1624,8 is written rounded as "1625".
  row.patl_bundle = 2 * 812.4;
  EXPECT_EQ(excel::patl_text(row), "1625");
  row.patl_ok = false;
  // Without a PATL the text is "Error", whatever the current holds.
  EXPECT_EQ(excel::patl_text(row), "Error");
}

TEST_F(TransientRowsTest, AConductorKindWithoutHeatCapacityIsToldOnceAndMarksItsTatlCells) {
  // Conductor kind 3 in C21 gives a single box for all three rows, and code 4 in each row's TATL
  // cells.
  fixed_.set(21, 3, num(3));
  take_fixed_input();
  template_rows();
  run(RowMode::kCells);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("conductor database"), std::string::npos);
  EXPECT_EQ(host_->messages[0].title, "TS_F02_CigreTB601_MC_Theta");
  EXPECT_EQ(host_->messages[0].style, 16);
  for (int32_t row = 4; row <= 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(sheet_.shown(row, 14), "Error 4");
    EXPECT_EQ(sheet_.shown(row, 16), "Error 4");
  }
}

}  // namespace
}  // namespace kelo::test
