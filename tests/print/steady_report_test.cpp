// The printed overhead-conductor report: sheet one's rows in both print
// languages, the result of every ticked method (a failure as its error
// mark), the footer, the result-table sheets and their paging, and the case
// as it was after the printout, also when a table row fails.

#include "print/core/steady_report.h"

#include <algorithm>

#include "model/result_table.h"
#include "model/webs_kirn.h"
#include "platform/print_document.h"
#include "print_fixture.h"
#include "results/core/result_table.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;
using Kind = platform::RecordingCanvas::Kind;

// Scans the recorded operations in drawing order and returns the first text operation whose text
// matches exactly, so a later duplicate is never seen; a null result lets callers ASSERT before
// dereferencing.
const Op* find_text(const platform::RecordingCanvas& c, const std::string& text) {
  for (const Op& o : c.ops)
    if (o.kind == Kind::kText && o.text == text) return &o;
  return nullptr;
}

using test::height_of;

// The text's left edge and the line it is centred on.
struct Placed {
  double x = -1, y = -1;
  bool bold = false;
};
// A missing text yields the default {-1, -1, false}, so a position check fails on the value
// instead of crashing. The y is the operation's top plus half its height: a top of 2200 with a
// height of 300 from height_of gives 2350.
Placed placed(const platform::RecordingCanvas& c, const std::string& text) {
  const Op* o = find_text(c, text);
  if (o == nullptr) return {};
  return {o->x1, o->y1 + height_of(*o) / 2.0, o->bold};
}

// The value printed on a row's line at x, if any.
std::string text_at(const platform::RecordingCanvas& c, double x, double y) {
  for (const Op& o : c.ops)
    if (o.kind == Kind::kText && o.x1 == x && std::abs(o.y1 + height_of(o) / 2.0 - y) < 1e-6)
      return o.text;
  return "<none>";
}

// Every test starts with TB 207 ticked and an empty result table, so sheet one is the only sheet
// unless a test calls table().
class SteadyReport : public test::PrintFixture {
 protected:
  void SetUp() override {
    test::PrintFixture::SetUp();
    model::input().Method_TB207 = 1;  // with TB 601: current sought at 80 °C
    // Clearing the table here, and again in TearDown before the base teardown, keeps one test's
    // table sheets from leaking into the next test's page count.
    model::result_table() = {};
  }
  void TearDown() override {
    model::result_table() = {};
    test::PrintFixture::TearDown();
  }

  // The result page's last table: its kind, range and sorted wind speeds.
  static void table(double start, double end, double step, std::vector<double> winds) {
    auto& in = model::input();
    model::ResultTableCells& t = model::result_table();
    // The range that table() fills follows the input's mode, where -1 marks the mode as set. With
    // temperature rows the temperature range is written and the two kind flags are set to -1 and
    // 0; otherwise the current range is written and the flags are swapped.
    const bool temperature_rows = in.Mode_current_from_temperature == -1;
    t.Table_kind_temperature_rows = temperature_rows ? -1 : 0;
    t.Table_kind_current_rows = temperature_rows ? 0 : -1;
    auto& r = temperature_rows ? in.Table_temperature_range : in.Table_current_range;
    test::set_entry(r.start, start);
    test::set_entry(r.end, end);
    test::set_entry(r.step, step);
    // Both the count and the last index are stored, so for {0.6, 1.0} the count is 2 and the last
    // index is 1.
    t.Wind_speed_count = static_cast<int16_t>(winds.size());
    t.Wind_speed_last_index = static_cast<int16_t>(winds.size() - 1);
    for (std::size_t i = 0; i < winds.size(); ++i) t.Wind_speed_list[i] = winds[i];
  }

  // Shared by the tests that expect a complete printout. Tests that expect abandonment or inspect
  // it themselves call draw_printout directly.
  static Printout print() {
    Printout p = draw_printout(1);
    EXPECT_FALSE(p.abandoned);
    return p;
  }
};

TEST_F(SteadyReport, SheetOneOfATb207AndTb601CaseInBothLanguages) {
  struct Case {
    int16_t language;
    const char* method_line;
    const char* label;
    const char* altitude;
    const char* heading;
    const char* footer;
    const char* result;
  };
  // Language 2 prints English and language 1 prints German. The positions checked below are the
  // same in both, so only the texts differ from case to case.
  for (const Case& k :
       {Case{2, "current load calculation: Cigre TB 601 / Cigre TB 207", "page 1",
             "altitude above sea level:", "conductor data", "print date:", "calculation result "},
        Case{1, "Stromstärkeberechnung nach Cigre TB 601 / Cigre TB 207", "Blatt 1",
             "Höhe der Freileitung / Anlage über N.N.:", "Leiterdaten",
             "Druck-Datum:", "Berechnungsergebnis"}}) {
    SCOPED_TRACE(k.language);
    model::language().Print_language = k.language;
    // A south angle of 90 is expected to print as 270 on the next row, so the printed value is not
    // the raw input.
    model::input().Conductor_angle_south = 90;
    const Printout p = print();
    ASSERT_EQ(p.document.size(), 1U);
    const platform::Sheet& s = p.document.sheet(0);
    EXPECT_EQ(s.orientation, platform::Orientation::kPortrait);
    const auto& c = s.canvas;
    const Op* line = find_text(c, k.method_line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x1, 1200);
    EXPECT_EQ(line->y1, 680);
    EXPECT_TRUE(line->bold);
    const Op* label = find_text(c, k.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 9700);
    EXPECT_EQ(label->font_size, 10);
    // Rows centred on their lines, the data box 500 twips up, the
    // conductor box 700.
    EXPECT_NEAR(placed(c, k.altitude).y, 2350, 1e-6);
    EXPECT_EQ(text_at(c, 4400, 2350), "300");
    EXPECT_EQ(text_at(c, 4400, 2650), "270");  // the conductor to north
    EXPECT_NEAR(placed(c, k.heading).y, 5650, 1e-6);
    EXPECT_NEAR(placed(c, k.footer).y, 15800, 1e-6);
    EXPECT_EQ(placed(c, k.footer).x, 1100);
    // On sheet one the result heading sits at 14350 and the footer at 15800. Table sheets put
    // their footer at 15000, as the later tests check.
    EXPECT_NEAR(placed(c, k.result).y, 14350, 1e-6);
    EXPECT_NE(find_text(c, "A. Tester"), nullptr);
    // Kirn's and Webs' rows stay empty.
    EXPECT_EQ(text_at(c, 4400, 4150), "<none>");
    EXPECT_EQ(text_at(c, 4400, 4750), "<none>");
    // Current sought: the given temperature, no current.
    EXPECT_EQ(text_at(c, 9300, 5350), "80.0");
    EXPECT_EQ(text_at(c, 9300, 5050), "<none>");
    // Composite conductor: the core half and both knee-point rows.
    EXPECT_EQ(text_at(c, 9300, 13750), "100");
    EXPECT_EQ(text_at(c, 9300, 10450), "7");
    EXPECT_EQ(text_at(c, 4400, 11950), "897");  // the layer's heat capacity
    // AC pairs 1 to 3 given, 4 to 6 not.
    EXPECT_EQ(text_at(c, 4400, 8050), "0.1106");
    EXPECT_EQ(text_at(c, 9300, 8650), "125");
    EXPECT_EQ(text_at(c, 4400, 8950), "-");
  }
}

TEST_F(SteadyReport, ResultLinesCarryEachMethodsRecalculatedValue) {
  // Each method is evaluated separately at 80 °C and 0.6 m/s. The expected line is built from
  // those values with the report's own "####0" format, so the test does not depend on the exact
  // amperes.
  const steady::MethodOutcome tb601 = test::method_at(steady::Method::kTB601, 80, 0.6);
  const steady::MethodOutcome tb207 = test::method_at(steady::Method::kTB207, 80, 0.6);
  ASSERT_TRUE(tb601.ok && tb207.ok);
  const Printout p = print();
  const auto& c = p.document.sheet(0).canvas;
  // Case 3: the pieces with two blanks between neighbours, empty ones too.
  const std::string line2 = format_number(tb601.value, "####0") + " A by Cigre TB601  /  " +
                            format_number(tb207.value, "####0") + " A by Cigre TB207    ";
  ASSERT_NE(find_text(c, line2), nullptr) << line2;
  EXPECT_NE(find_text(c,
                      "At 80 °C averaged conductor temperature the current load of the single "
                      "conductor is"),
            nullptr);
  const Op* line3 = nullptr;
  // Matches by prefix because the surface temperature that follows is computed. The loop keeps the
  // last match. With TB 601 ticked the line is centred at 15250.
  for (const Op& o : c.ops)
    if (o.text.starts_with("temperature conductor surface (TB 601):  ")) line3 = &o;
  ASSERT_NE(line3, nullptr);
  EXPECT_NEAR(line3->y1 + height_of(*line3) / 2.0, 15250, 1e-6);
}

TEST_F(SteadyReport, WebsAndKirnCaseWithDateAndSite) {
  auto& in = model::input();
  in = test::valid_case(test::Method::kWebs);
  in.Method_Kirn = 1;
  in.Editor_text = "A. Tester";
  in.Calc_day = 5, in.Calc_month = 7, in.Calc_hour = 9, in.Calc_minute = 3;
  in.Project_text = "  Line 7  ";
  in.Date_text = "12.12.2026";
  for (int16_t language : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(language);
    model::language().Print_language = language;
    const Printout p = print();
    const auto& c = p.document.sheet(0).canvas;
    EXPECT_NE(find_text(c, language == 1 ? "Stromstärkeberechnung nach Webs / Kirn"
                                         : "current load calculation: Webs / Kirn"),
              nullptr);
    EXPECT_EQ(text_at(c, 2300, 1300), "Line 7");
    EXPECT_EQ(text_at(c, 9700, 1300), "12.12.2026");
    EXPECT_EQ(text_at(c, 4400, 3850), "05.07  09:03");
    EXPECT_EQ(text_at(c, 4400, 3250), "6.1");
    EXPECT_EQ(placed(c, language == 1 ? "Spannfeldlänge:" : "span length:").x, 1100);
    EXPECT_EQ(text_at(c, 4400, 4150), "350");
    EXPECT_EQ(text_at(c, 4400, 4750), "50");      // Webs: the frequency
    EXPECT_EQ(text_at(c, 4400, 5350), "<none>");  // no absorptivity for Webs and Kirn
    EXPECT_EQ(text_at(c, 9300, 3550), "0.20");    // Kirn: the albedo
    // Without TB 601 the two lines stand lower; no surface line.
    bool second_line = false;
    // Finds the result line by " A by Webs" or " A nach Webs". Without TB 601 it is centred at
    // 15100, not the 15250 used when TB 601 is ticked.
    for (const Op& o : c.ops)
      if (o.text.find(" A " + std::string(language == 1 ? "nach" : "by") + " Webs") !=
          std::string::npos) {
        second_line = true;
        EXPECT_NEAR(o.y1 + height_of(o) / 2.0, 15100, 1e-6);
      }
    EXPECT_TRUE(second_line);
  }
}

TEST_F(SteadyReport, LongitudeDashOnlyWhenNoneWasGiven) {
  auto& in = model::input();
  struct Case {
    const char* text;
    double value;
    const char* printed;
  };
  // The dash depends on the text, not the value: an empty text prints "-", while "0", whose value
  // is also 0.0, prints "0.0".
  for (const Case& k : {Case{"", 0.0, "-"}, Case{"0.3", 0.3, "0.3"}, Case{"-0.5", -0.5, "-0.5"},
                        Case{"0", 0.0, "0.0"}, Case{"1.5", 1.5, "1.5"}}) {
    in.Longitude_text = k.text;
    in.Longitude = k.value;
    const Printout p = print();
    EXPECT_EQ(text_at(p.document.sheet(0).canvas, 4400, 3250), k.printed) << k.text;
  }
}

TEST_F(SteadyReport, AWebsSearchThatFailsPrintsItsErrorNeverANumber) {
  auto& in = model::input();
  in.Method_TB207 = 0;
  in.Method_Webs = 1;
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  // Far beyond any temperature the conductor can reach.
  in.Current_per_subconductor_text = "90000";
  // A single method's failure does not abandon the printout. The sheet is still drawn, with the
  // error mark in place of a number.
  const Printout p = draw_printout(1);
  ASSERT_FALSE(p.abandoned);
  const auto& c = p.document.sheet(0).canvas;
  bool line2 = false;
  for (const Op& o : c.ops) {
    // No text on the sheet may contain "9999", so a failed search must never surface as a number.
    EXPECT_EQ(o.text.find("9999"), std::string::npos) << o.text;
    if (o.text.find("Webs: Error!") != std::string::npos) line2 = true;
  }
  EXPECT_TRUE(line2);
  EXPECT_EQ(in.Current_per_subconductor_text, "90000");
}

TEST(ReportPaging, ThirtyOneRowsPerTableSheet) {
  struct Case {
    int32_t steps;
    int32_t table_sheets;
    std::vector<int32_t> rows;
  };
  for (const Case& k : {Case{0, 1, {1}}, Case{1, 1, {2}}, Case{30, 1, {31}}, Case{31, 2, {31, 1}},
                        Case{32, 2, {31, 2}}, Case{61, 2, {31, 31}}, Case{62, 3, {31, 31, 1}},
                        Case{63, 3, {31, 31, 2}}}) {
    SCOPED_TRACE(k.steps);
    // The argument is a row count, one more than the step count. At 31 rows per table sheet, 62
    // steps give 63 rows and three table sheets holding 31, 31 and 1 rows. sheet_count adds sheet
    // one.
    const ReportPaging p = report_paging(k.steps + 1);
    EXPECT_EQ(p.table_sheets, k.table_sheets);
    EXPECT_EQ(p.sheet_count, k.table_sheets + 1);
    std::vector<int32_t> rows;
    for (int32_t s = 1; s <= p.table_sheets; ++s) rows.push_back(p.rows_on(s));
    EXPECT_EQ(rows, k.rows);
    // The second table sheet always starts at row 31, even when only one table sheet exists.
    EXPECT_EQ(p.first_row(2), 31);
  }
  // With no rows at all, sheet one is still the only sheet.
  EXPECT_EQ(report_paging(0).sheet_count, 1);
}

TEST_F(SteadyReport, TableSheetsRepeatTheGridWithLabelsAndFooters) {
  test::winds({"0.6", "1"});
  table(20, 80, 10, {0.6, 1.0});
  model::input().Bundle_count = 2;
  model::input().Cond_designation_1 = " 264-AL1/34-ST1A ";
  model::input().Cond_designation_2 = "-";
  // The grid is computed independently from the same range and winds. Its cell texts are then
  // searched on the sheet, tying the printed cells to the table computation.
  const results::ResultTable grid = results::compute_result_table(
      results::TableKind::kCurrent, model::input().Table_temperature_range,
      model::input().Table_wind_speeds);
  const Printout p = print();
  ASSERT_EQ(p.document.size(), 2U);
  EXPECT_NE(find_text(p.document.sheet(0).canvas, "page 1/2"), nullptr);
  const auto& c = p.document.sheet(1).canvas;
  EXPECT_NE(find_text(c, "page 2/2"), nullptr);
  EXPECT_NE(find_text(c, "table of current load calculation: Cigre TB 601 / Cigre TB 207"),
            nullptr);
  // The padded first designation appears trimmed, and the second designation "-" does not appear
  // in the heading.
  EXPECT_NE(find_text(c,
                      "conductor temperature / wind velocity / current table  "
                      "2-conductor-bundle  264-AL1/34-ST1A"),
            nullptr);
  // The range 20 to 80 in steps of 10 gives 7 rows. Row j is centred at 2350 + 400 j, so the last
  // row, 80.0, lands at 4750.
  ASSERT_EQ(grid.rows.size(), 7U);
  for (std::size_t j = 0; j < 7; ++j) {
    SCOPED_TRACE(j);
    const double y = 2350 + 400.0 * static_cast<double>(j);
    const Op* value = find_text(c, format_number(20.0 + 10.0 * static_cast<double>(j), "###0.0"));
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value->y1 + height_of(*value) / 2.0, y, 1e-6);
    for (std::size_t i = 0; i < 2; ++i) {
      const Op* cell = find_text(c, grid.rows[j].cells[i]);
      ASSERT_NE(cell, nullptr) << grid.rows[j].cells[i];
      EXPECT_EQ(cell->font_size, 9);
    }
  }
  EXPECT_NE(find_text(c, "print date:"), nullptr);
  EXPECT_NEAR(placed(c, "print date:").y, 15000, 1e-6);
}

// Where the overhead report's table sheet differs from the busbar report's:
// "Leiter-", thin heading rules; the row heading is plain in both.
TEST_F(SteadyReport, GermanTableSheetHeadingIsPlainWithThinRules) {
  model::language().Print_language = 1;
  test::winds({"1"});
  table(20, 40, 10, {1.0});
  const Printout p = print();
  ASSERT_EQ(p.document.size(), 2U);
  const auto& c = p.document.sheet(1).canvas;
  for (const char* text : {"Leiter-", "temperatur (°C)"}) {
    const Op* heading = find_text(c, text);
    ASSERT_NE(heading, nullptr) << text;
    EXPECT_FALSE(heading->bold) << text;
    EXPECT_EQ(heading->font_size, 9) << text;
  }
  EXPECT_NEAR(placed(c, "Leiter-").y, 1680, 1e-6);
  int heading_rules = 0;
  // Exactly three lines must match: the rule at 1500, the rule at 2100 that starts at x 900, and
  // the vertical at x 2400 that starts at 1500. Each is drawn with width 1.
  for (const Op& o : c.lines())
    if ((o.y1 == 1500 && o.y2 == 1500) || (o.y1 == 2100 && o.y2 == 2100 && o.x1 == 900) ||
        (o.x1 == 2400 && o.y1 == 1500)) {
      ++heading_rules;
      EXPECT_EQ(o.width, 1);
    }
  EXPECT_EQ(heading_rules, 3);
  EXPECT_NEAR(placed(c, "Druck-Datum:").y, 15000, 1e-6);
}

TEST_F(SteadyReport, ThirtyTwoRowsGiveTwoTableSheetsInsideTheirFrames) {
  test::winds({"1"});
  // (175 - 20) / 5 is 31 steps, which gives 32 rows, one more than a table sheet holds.
  table(20, 175, 5, {1.0});  // 31 steps, 32 rows
  const Printout p = print();
  ASSERT_EQ(p.document.size(), 3U);
  EXPECT_NE(find_text(p.document.sheet(0).canvas, "page 1/3"), nullptr);
  for (std::size_t s = 1; s <= 2; ++s) {
    const auto& c = p.document.sheet(s).canvas;
    int rows = 0;
    // Row rules are identified as horizontal lines spanning 900 to 10800 below the heading rule at
    // 2100. Counting them per sheet checks the split into 31 rows and 1 row.
    for (const Op& o : c.lines())
      if (o.x1 == 900 && o.x2 == 10800 && o.y1 == o.y2 && o.y1 > 2100) {
        ++rows;
        EXPECT_LE(o.y1, 14500);  // never into the footer
      }
    EXPECT_EQ(rows, s == 1 ? 31 : 1);
  }
  // Row 31 is 20 + 30 × 5 = 170, the last row on the first table sheet, so 175 moves to the next
  // sheet.
  EXPECT_NE(find_text(p.document.sheet(1).canvas, "170.0"), nullptr);
  EXPECT_NE(find_text(p.document.sheet(2).canvas, "175.0"), nullptr);
  EXPECT_NE(find_text(p.document.sheet(2).canvas, "page 3/3"), nullptr);
}

TEST_F(SteadyReport, OneRowTablePrintsItsSheet) {
  test::winds({"1"});
  // A start equal to the end means zero steps and one row, which still gets its own table sheet.
  table(60, 60, 5, {1.0});
  const Printout p = print();
  ASSERT_EQ(p.document.size(), 2U);
  EXPECT_NE(find_text(p.document.sheet(0).canvas, "page 1/2"), nullptr);
  EXPECT_NE(find_text(p.document.sheet(1).canvas, "60.0"), nullptr);
}

TEST_F(SteadyReport, TheCaseIsBackAfterTheTableEvenWhenARowFails) {
  auto& in = model::input();
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Current_per_subconductor_text = "0800";
  in.Conductor_temperature = 77.0;
  in.Wind_speed = 0.6;
  // The range 400 to 800 in steps of 200 gives three rows, and each row changes the current, yet
  // the whole input must compare equal afterwards.
  table(400, 800, 200, {0.6, 2.0});
  const model::InputData before = in;
  Printout p = print();
  EXPECT_EQ(p.document.size(), 2U);
  EXPECT_EQ(in, before);
  // A bundle count of 0 makes the row's share fail: the printout stops
  // with its one error, and the case is as it was.
  in.Bundle_count = 0;
  const model::InputData broken = in;
  p = draw_printout(1);
  EXPECT_TRUE(p.abandoned);
  EXPECT_TRUE(p.error.has_value());
  EXPECT_EQ(in, broken);
  EXPECT_EQ(in.Current_per_subconductor_text, "0800");
}

TEST_F(SteadyReport, CellsOfAFailingMethodPrintErrorAndNothingIsAsked) {
  auto& in = model::input();
  in.Method_TB207 = 0;
  in.Method_Webs = 1;
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Current_per_subconductor_text = "500";
  // The range 500 to 90500 in steps of 45000 gives the rows 500, 45500 and 90500 at one wind speed
  // of 0.1, far enough apart that the higher rows are meant to fail as error cells.
  table(500, 90500, 45000, {0.1});
  // The grid's run got its answer to the low-wind question: the printout
  // keeps it and asks nothing, not even its own host.
  model::webs_kirn().Webs_min_wind_answer = 1;
  const Printout p = print();
  ASSERT_EQ(p.document.size(), 2U);
  const auto& c = p.document.sheet(1).canvas;
  bool error_cell = false;
  for (const Op& o : c.ops) {
    EXPECT_EQ(o.text.find("9999"), std::string::npos) << o.text;
    if (o.text.find("Error") != std::string::npos) error_cell = true;
  }
  EXPECT_TRUE(error_cell);
  // The low three bits of the style hold the button set, so this checks that no yes/no question
  // was recorded. Together with the host's empty message list and the unchanged answer, it shows
  // the stored answer was reused.
  for (const RecordedMessage& m : p.messages) EXPECT_NE(m.style & 7, mb::kYesNo) << m.text;
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::webs_kirn().Webs_min_wind_answer, 1);
}

TEST_F(SteadyReport, PdfHasSheetOneAndTheTableSheet) {
  // The test is skipped when pdftotext is missing, because the written file is read back through
  // it.
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  test::winds({"0.6", "1"});
  table(20, 80, 10, {0.6, 1.0});
  const Printout p = print();
  const std::string file = path("report.pdf");
  ASSERT_TRUE(bool(platform::write_pdf(p.document, file)));
  const std::vector<test::PdfPage> pages = test::read_pdf(file);
  ASSERT_EQ(pages.size(), 2U);
  // Width below height means the first page is portrait. Positions are compared after pdf_points
  // converts them, with a tolerance of 2 to 3 points.
  EXPECT_LT(pages[0].width, pages[0].height);
  ASSERT_NE(pages[0].find("1/2"), nullptr);
  const test::PdfWord* page = pages[0].find("page");
  ASSERT_NE(page, nullptr);
  EXPECT_NEAR(page->x_min, test::pdf_points(9700), 3.0);
  const test::PdfWord* altitude = pages[0].find("altitude");
  ASSERT_NE(altitude, nullptr);
  EXPECT_NEAR(altitude->x_min, test::pdf_points(1100), 2.0);
  EXPECT_NEAR((altitude->y_min + altitude->y_max) / 2.0, test::pdf_points(2350), 3.0);
  const test::PdfWord* row = pages[1].find("80.0");
  ASSERT_NE(row, nullptr);
  // The seventh row, 80.0, is expected at 2350 + 6 × 400 = 4750, the same spacing the canvas test
  // checks.
  EXPECT_NEAR((row->y_min + row->y_max) / 2.0, test::pdf_points(2350 + 6 * 400), 3.0);
  EXPECT_NE(pages[1].find("2/2"), nullptr);
}

}  // namespace
}  // namespace kelo::print
