// The test commands on a steady workbook: random data sets within their
// seasonal limits, and the differences between the methods' currents.

#include "excel/core/steady_test_data.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "steady_fixture.h"

namespace kelo::test {
namespace {

// Sheet that the commands fill and evaluate.
constexpr const char* kRows = "variable_input_result";

TEST(RandomTestData, SeasonalLimits) {
  // Upper ambient limits indexed by month; the months 0 and 13, outside the year, give 0.
  const int16_t ambient[14] = {0, 20, 20, 20, 28, 35, 40, 40, 40, 35, 28, 20, 20, 0};
  for (int16_t m = 0; m <= 13; ++m)
    EXPECT_EQ(excel_core::Umgebungstemperatur_Obergrenze(m), ambient[m]);
  struct Case {
    int16_t month, hour, limit;
  };
  // Radiation limits depend on month and hour; hours 6 and 20, and month 13, give 0.
  const Case cases[] = {{7, 12, 1100}, {1, 7, 50},    {12, 12, 600}, {3, 10, 450}, {4, 11, 700},
                        {9, 19, 300},  {10, 19, 100}, {6, 6, 0},     {6, 20, 0},   {13, 12, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(excel_core::Globalstrahlung_Obergrenze(c.month, c.hour), c.limit)
        << c.month << "/" << c.hour;
}

class RandomDataFill : public ::testing::Test {
 protected:
  RandomDataFill() {
    model::excel() = {};
    sheet_.current = kRows;
    // What the command must leave alone.
    sheet_.set(5, 2, "1");
    sheet_.set(5, 30, 410.0);
    sheet_.set(10006, 10, 7.0);
  }
  ~RandomDataFill() override { model::excel() = {}; }
  // Reads a cell and reports any that is not a number, since every cell the fill writes is
  // numeric.
  double at(int32_t row, int32_t column) {
    const SheetCell c = sheet_.read(row, column);
    EXPECT_EQ(c.kind, CellKind::kNumber) << row << "/" << column;
    return c.number;
  }
  FakeSheet sheet_;
  RecordingUi ui_;
};

// True when v is a whole multiple of step, up to rounding; for example, 0.3 against 0.1 gives
// 3.0000000000000004 and passes.
bool steps_of(double v, double step) {
  return std::fabs(v / step - std::round(v / step)) < 1e-9;
}

TEST_F(RandomDataFill, EveryRowHoldsAPlausibleDataSetOfItsOwn) {
  // A fixed seed makes the draw, and any repeated row, the same on every run.
  std::mt19937_64 generator(20240501);
  // With no abort callback, every test row is written and the count is returned.
  EXPECT_EQ(excel_core::fill_random_test_data(sheet_, ui_, generator, nullptr), 10001);
  std::set<std::vector<double>> seen;
  for (int32_t r = excel_core::kFirstTestRow; r <= excel_core::kLastTestRow; ++r) {
    SCOPED_TRACE(r);
    const double e = at(r, 5), j = at(r, 10), k = at(r, 11), l = at(r, 12), m = at(r, 13);
    const double n = at(r, 14), o = at(r, 15), p = at(r, 16), day = at(r, 18), month = at(r, 19);
    const double hour = at(r, 20), minute = at(r, 21), z = at(r, 26), aa = at(r, 27);
    ASSERT_EQ(at(r, 29), 0.0);
    EXPECT_TRUE(e >= 0 && e <= 359 && steps_of(e, 1));
    EXPECT_TRUE(k >= 0 && k <= 359 && steps_of(k, 1));
    EXPECT_TRUE(j >= 0.2 && j <= 10.0 && steps_of(j, 0.1));
    EXPECT_TRUE(n >= 0.08 && n <= 0.82 && steps_of(n, 0.01));
    EXPECT_TRUE(p >= 0.01 && p <= 1.0 && steps_of(p, 0.01));
    EXPECT_TRUE(day >= 1 && day <= 29);
    EXPECT_TRUE(month >= 1 && month <= 12);
    EXPECT_TRUE(hour >= 7 && hour <= 19);
    EXPECT_TRUE(minute >= 0 && minute <= 59);
    const auto mo = static_cast<int16_t>(month);
    EXPECT_TRUE(l >= 0 && l <= excel_core::Umgebungstemperatur_Obergrenze(mo));
    // Column 13 stays within 2 of the ambient temperature in column 12, and column 27 stays within
    // 0.05 of column 26.
    EXPECT_TRUE(std::fabs(m - l) <= 2.0);
    EXPECT_TRUE(o >= 0 &&
                o <= excel_core::Globalstrahlung_Obergrenze(mo, static_cast<int16_t>(hour)));
    EXPECT_TRUE(z >= 0.4 - 1e-12 && z <= 0.9 + 1e-12 && steps_of(z, 0.1));
    EXPECT_TRUE(aa >= 0.4 - 1e-12 && aa <= 0.9 + 1e-12 && std::fabs(aa - z) <= 0.05 + 1e-12);
    // Any two rows with all fourteen values equal make the insert fail.
    EXPECT_TRUE(seen.insert({e, j, k, l, m, n, o, p, day, month, hour, minute, z, aa}).second)
        << "a row repeats";
  }
  // Nothing else is touched.
  EXPECT_EQ(sheet_.text(5, 2), "1");
  EXPECT_EQ(sheet_.text(5, 30), "410");
  EXPECT_EQ(sheet_.text(4, 10), "");
  EXPECT_EQ(sheet_.text(10006, 10), "7");
  EXPECT_EQ(sheet_.text(5, 28), "");
  // Five per cent for every 500 rows.
  ASSERT_EQ(ui_.percents.size(), 20u);
  EXPECT_EQ(ui_.percents.front(), 5.0F);
  EXPECT_EQ(ui_.percents.back(), 100.0F);
}

TEST_F(RandomDataFill, AnAbortKeepsTheRowsWritten) {
  std::mt19937_64 generator(7);
  // The callback asks to abort at the first check, after 500 rows; with the first test row at 5,
  // rows up to 504 are filled and row 505 is empty.
  EXPECT_EQ(excel_core::fill_random_test_data(sheet_, ui_, generator, [] { return true; }), 500);
  EXPECT_EQ(sheet_.read(504, 5).kind, CellKind::kNumber);
  EXPECT_EQ(sheet_.read(505, 5).kind, CellKind::kEmpty);
}

TEST(Deviations, DifferencesFromFiveAmperesAndTheWindOfSuchARow) {
  // With a comma separator, texts such as "494,9" are read as numbers.
  ScopedSeparator comma(kComma);
  struct Case {
    const char* name;
    const char *a, *b, *c;  // BM, BN, BO as the results are written (texts)
    double ac, aw, v;       // E, K, J
    std::optional<double> bp, bq, br, bu, bv, bw;
  };
  const std::nullopt_t no = std::nullopt;
  // A difference is written only when it is at least 5 in size: 500 − 494,9 gives 5.1 in BP, 494,9
  // − 500 gives −5.1 in BR, and 500 − 500 leaves BQ empty. BU then holds the angle folded into
  // 0–90 (350 and 10 give 20), and BV holds the wind times its sine to two places (0.4 · sin 20° ≈
  // 0.14).
  const Case cases[] = {
      {"one method off by 5,1", "500", "494,9", "500", 90, 0, 2, 5.1, no, -5.1, 90, 2, no},
      {"below 5", "500", "495,1", "497", 90, 0, 2, no, no, no, no, no, no},
      {"exactly 5", "505", "500", "505", 90, 0, 2, 5, no, -5, 90, 2, no},
      {"350 and 10", "510", "500", "500", 350, 10, 0.4, 10, 10, no, 20, 0.14, 0.4},
      {"0 and 180", "510", "500", "500", 0, 180, 0.5, 10, 10, no, 0, 0, no},
      {"200 and 300", "510", "500", "500", 200, 300, 1, 10, 10, no, 80, 0.98, no},
      {"a failed result", "510", " - ", "500", 90, 0, 2, no, no, no, no, no, no},
      {"an error", "Error", "500", "400", 90, 0, 2, no, no, no, no, no, no},
  };
  FakeSheet sheet;
  sheet.current = kRows;
  int32_t r = 5;
  for (const Case& c : cases) {
    sheet.set(r, 65, c.a);
    sheet.set(r, 66, c.b);
    sheet.set(r, 67, c.c);
    sheet.set(r, 5, c.ac);
    sheet.set(r, 11, c.aw);
    sheet.set(r, 10, c.v);
    ++r;
  }
  // Five of the eight rows have a difference of at least 5; " - " and "Error" rows get nothing.
  EXPECT_EQ(excel_core::evaluate_deviations(sheet), 5);
  r = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<int32_t, std::optional<double>> want[] = {{68, c.bp}, {69, c.bq}, {70, c.br},
                                                              {73, c.bu}, {74, c.bv}, {75, c.bw}};
    for (const auto& [column, value] : want) {
      const SheetCell got = sheet.read(r, column);
      if (!value) {
        EXPECT_EQ(got.kind, CellKind::kEmpty) << column;
      } else {
        EXPECT_EQ(got.kind, CellKind::kNumber) << column;
        EXPECT_EQ(got.number, *value) << column;
      }
    }
    ++r;
  }
  // The rows after the last filled one read as 0 and get nothing.
  EXPECT_EQ(sheet.read(r, 68).kind, CellKind::kEmpty);
}

TEST(Deviations, TheAngleIsTheOneTheBatchComputedWith) {
  // fixed_input gives the conductor at 90° and a wind of 1,5 m/s to every
  // row; the rows' own columns E and J are not what the batch took.
  ScopedSeparator comma(kComma);
  FakeSheet sheet;
  // Row 20 holds the conductor azimuth and row 25 the wind speed, written with a decimal comma.
  sheet.set(20, 3, 90.0);
  sheet.set(25, 3, "1,5");
  const excel_core::DeviationInputs fixed = excel_core::fixed_deviation_inputs(sheet);
  EXPECT_EQ(fixed.conductor_azimuth, 90.0);
  // No fixed wind azimuth is read, so each row's own column K is used.
  EXPECT_FALSE(fixed.wind_azimuth);
  EXPECT_EQ(fixed.wind_speed, 1.5F);
  sheet.current = kRows;
  sheet.set(5, 65, "510");
  sheet.set(5, 66, "500");
  sheet.set(5, 67, "500");
  sheet.set(5, 5, 0.0);
  sheet.set(5, 11, 30.0);
  sheet.set(5, 10, 0.3);
  EXPECT_EQ(excel_core::evaluate_deviations(sheet, fixed), 1);
  // The angle between the fixed 90° and the row's 30° is 60; the row's 0° in column E is ignored.
  EXPECT_EQ(sheet.read(5, 73).number, 60.0);
  EXPECT_EQ(sheet.read(5, 74).number, 1.3);  // 1.5 sin 60°
  EXPECT_EQ(sheet.read(5, 75).kind, CellKind::kEmpty);
}

}  // namespace
}  // namespace kelo::test
