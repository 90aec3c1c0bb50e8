// The printed tubular-busbar report: its first sheet for a 100 x 8 mm tube
// in both print languages, the result of the last steady run (a failing
// check as its error mark, without a message box), and its table sheets
// with the overhead report's paging but headings, rules, cells and footer
// of their own, also as a PDF.

#include <optional>

#include "model/checks.h"
#include "model/result_table.h"
#include "platform/print_document.h"
#include "print_fixture.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;

using test::height_of;

std::string text_at(const platform::RecordingCanvas& c, double x, double y) {
  for (const Op& o : c.texts())
    if (o.x1 == x && std::abs(o.y1 + height_of(o) / 2.0 - y) < 1e-6) return o.text;
  return "<none>";
}

// Only a whole, exact text counts as a match. A text that merely contains the wanted words does
// not.
bool has(const platform::RecordingCanvas& c, const std::string& text) {
  for (const Op& o : c.texts())
    if (o.text == text) return true;
  return false;
}

// Every test starts from the valid busbar case with an 8 mm wall and a bundle count of 2, an empty
// result table and one fresh TB 207 run, whose current becomes the report's last result point.
class BusbarReport : public test::PrintFixture {
 protected:
  void SetUp() override {
    test::PrintFixture::SetUp();
    auto& in = model::input();
    // valid_case replaces the whole input, so the editor name is saved first and put back
    // afterwards. The footer checks below expect it there.
    const std::string editor = in.Editor_text;
    in = test::valid_case(test::Method::kBusbar);
    in.Editor_text = editor;
    in.Layer_wire_diameter = 8.0;  // the wall
    in.Bundle_count = 2;
    // The result table is emptied here and again in TearDown. This way no test sees the table rows
    // that another test set.
    model::result_table() = {};
    const steady::MethodOutcome o = steady::run_method(steady::Method::kTB207);
    // If this fatal assertion fails, the test body does not run, so no check works on a missing
    // result.
    ASSERT_TRUE(o.ok) << o.error_text;
    // The point pairs the run's current with 80.0, and the first sheet prints that 80.0 at x 9400.
    model::checks().Last_result_point = {o.current, 80.0};
    point_ = o.current;
  }
  void TearDown() override {
    model::result_table() = {};
    test::PrintFixture::TearDown();
  }
  double point_ = 0.0;
};

TEST_F(BusbarReport, FirstSheetOfTheTubeInBothLanguages) {
  // Language 1 gives the German texts and language 2 the English ones.
  for (int16_t language : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(language);
    model::language().Print_language = language;
    const Printout p = draw_printout(1);
    ASSERT_FALSE(p.abandoned);
    ASSERT_EQ(p.document.size(), 1U);
    const auto& c = p.document.sheet(0).canvas;
    EXPECT_TRUE(has(c, language == 1 ? "Stromstärkeberechnung nach Puffer"
                                     : "current load calculation: Puffer"));
    EXPECT_TRUE(has(c, language == 1 ? "Seite 1" : "page 1"));
    // The wall thickness, 4950 twips up; the tube's diameter.
    EXPECT_EQ(text_at(c, 3600, 13250 - 4950), "8.0");
    EXPECT_EQ(text_at(c, 3600, 12650 - 4950), "100");
    EXPECT_EQ(text_at(c, 3600, 11150 - 4950),
              language == 1 ? "Kreisring-Stromschiene" : "tubular busbar");
    // The bundle count of 2 is printed as a word in German but as the bare number in English.
    EXPECT_EQ(text_at(c, 8800, 5250 - 900), language == 1 ? "Doppel-Leiter" : "2");
    EXPECT_EQ(text_at(c, 9400, 6150 - 900), "80.0");
    // With two subconductors the sheet shows twice the run's current in whole amperes. For
    // example, 812.4 A gives 1624.8, which is printed as "1625".
    const std::string line2 =
        format_number(point_ * 2, "####0") + (language == 1 ? " A nach Puffer" : " A by Puffer");
    EXPECT_TRUE(has(c, line2)) << line2;
    EXPECT_TRUE(has(c, language == 1 ? "Druck-Datum:" : "print date:"));
  }
}

TEST_F(BusbarReport, AFailingCheckPrintsItsMarkWithoutAMessage) {
  model::input().Layer_dc_resistivity_20C = 0.0;  // no resistance: no result
  const Printout p = draw_printout(1);
  ASSERT_FALSE(p.abandoned);
  // A check without a result still prints: its mark goes on the sheet in place of a value.
  EXPECT_TRUE(has(p.document.sheet(0).canvas, "Puffer: Error!"));
  EXPECT_TRUE(p.messages.empty());
}

TEST_F(BusbarReport, AnErrorOfTheCheckAbandonsThePrintoutAndGivesTheCallerModeBack) {
  model::input().Layer_wire_diameter = 0.0;  // a tube without wall: error 11
  // The caller mode is set beforehand, so the last check can show that the abandoned printout
  // leaves it at 1.
  model::session().Calc_caller_mode = 1;
  const Printout p = draw_printout(1);
  ASSERT_TRUE(p.abandoned);
  ASSERT_TRUE(p.error);
  EXPECT_EQ(p.error->number(), err::kDivisionByZero);
  // The input form goes on showing its boxes.
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
}

TEST_F(BusbarReport, TableSheetsFollowWithTheSharedPaging) {
  auto& in = model::input();
  test::set_entry(in.Table_temperature_range.start, 30);
  test::set_entry(in.Table_temperature_range.end, 185);
  // (185 - 30) / 5 + 1 = 32 rows. Sheet two holds the rows from 30 up to 180, which is 31 rows, so
  // the last row, 185, moves to sheet three and the footer shows three pages.
  test::set_entry(in.Table_temperature_range.step, 5);  // 32 rows
  model::ResultTableCells& t = model::result_table();
  // -1 selects rows by temperature, as in the BusbarTableSheet fixture below.
  t.Table_kind_temperature_rows = -1;
  t.Wind_speed_count = 1;
  t.Wind_speed_list[0] = 0.6;
  // The current text is read before printing, so the test can show that drawing the tables leaves
  // the input form's text unchanged.
  const std::string current = in.Current_per_subconductor_text;
  const Printout p = draw_printout(1);
  ASSERT_FALSE(p.abandoned);
  ASSERT_EQ(p.document.size(), 3U);
  EXPECT_TRUE(has(p.document.sheet(0).canvas, "page 1/3"));
  EXPECT_TRUE(has(p.document.sheet(1).canvas, "page 2/3"));
  EXPECT_TRUE(has(p.document.sheet(1).canvas, "table of current load calculation: Puffer"));
  EXPECT_TRUE(has(p.document.sheet(1).canvas, "180.0"));
  EXPECT_TRUE(has(p.document.sheet(2).canvas, "185.0"));
  EXPECT_EQ(in.Current_per_subconductor_text, current);
}

// Sheet two of a report whose table has conductor-temperature rows, 30 to
// 60 °C, at two wind speeds.
class BusbarTableSheet : public BusbarReport {
 protected:
  // Flag 0 asks for conductor-temperature headings. The range 30, 40, 50, 60 gives four rows, and
  // two wind speeds give two columns, so the table holds 8 cells.
  void SetUp() override {
    BusbarReport::SetUp();
    auto& in = model::input();
    in.Ambient_temperature_flag = 0;
    test::set_entry(in.Table_temperature_range.start, 30);
    test::set_entry(in.Table_temperature_range.end, 60);
    test::set_entry(in.Table_temperature_range.step, 10);
    model::ResultTableCells& t = model::result_table();
    t.Table_kind_temperature_rows = -1;
    t.Wind_speed_count = 2;
    t.Wind_speed_list[0] = 0.6;
    t.Wind_speed_list[1] = 1.0;
    model::language().Print_language = 1;
  }
};

// A copy: the canvas hands out its texts as a new list each time.
std::optional<Op> find(const platform::RecordingCanvas& c, const std::string& text) {
  for (const Op& o : c.texts())
    if (o.text == text) return o;
  return std::nullopt;
}

// Endpoints must match exactly, in the same order. The function returns 0 when no such line
// exists, so a missing rule fails the width check.
int16_t width_of_line(const platform::RecordingCanvas& c, double x1, double y1, double x2,
                      double y2) {
  for (const Op& o : c.lines())
    if (o.x1 == x1 && o.y1 == y1 && o.x2 == x2 && o.y2 == y2) return o.width;
  return 0;
}

TEST_F(BusbarTableSheet, HeadingsRulesCellsAndFooterOfTheBusbarSheet) {
  const Printout p = draw_printout(1);
  ASSERT_FALSE(p.abandoned);
  ASSERT_EQ(p.document.size(), 2U);
  const auto& c = p.document.sheet(1).canvas;

  const std::optional<Op> heading = find(c, "Seil-");
  ASSERT_TRUE(heading);
  EXPECT_FALSE(heading->bold);
  EXPECT_EQ(heading->font_size, 9);
  EXPECT_FALSE(find(c, "Leiter-"));
  const std::optional<Op> second = find(c, "temperatur (°C)");
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->bold);

  // The header box is drawn with width-3 rules at its top (1500) and bottom (2100) edges and at
  // the first column's right edge (2400).
  EXPECT_EQ(width_of_line(c, 900, 1500, 10800, 1500), 3);
  EXPECT_EQ(width_of_line(c, 900, 2100, 10800, 2100), 3);
  EXPECT_EQ(width_of_line(c, 2400, 1500, 2400, 2100), 3);
  // A width-1 rule at 1800 divides the header in two, across the columns right of 2400.
  EXPECT_EQ(width_of_line(c, 2400, 1800, 10800, 1800), 1);
  // A width-1 rule at 3800 runs through the header's lower half only.
  EXPECT_EQ(width_of_line(c, 3800, 1800, 3800, 2100), 1);

  // Four rows, two filled cells each, all in 8 point.
  int cells = 0;
  for (const Op& o : c.texts())
    if (o.x1 > 2400 && o.y1 > 2100 && o.y1 < 14500) {
      ++cells;
      EXPECT_EQ(o.font_size, 8) << o.text;
    }
  EXPECT_EQ(cells, 8);

  // The footer in its box at the foot of the page, as on sheet one.
  EXPECT_EQ(text_at(c, 1100, 15800), "Druck-Datum:");
  EXPECT_EQ(text_at(c, 4100, 15800), "Bearbeiter(-in):");
  EXPECT_EQ(text_at(c, 5500, 15800), "A. Tester");
  bool footer_box = false;
  // Each matching box overwrites the flag, so the last box at 15600 to 16000 decides the result.
  for (const Op& o : c.ops)
    if (o.kind == platform::RecordingCanvas::Kind::kBox && o.y1 == 15600 && o.y2 == 16000)
      footer_box = o.width == 3;
  EXPECT_TRUE(footer_box);
}

TEST_F(BusbarTableSheet, AmbientRowsAndEnglishKeepTheirHeadings) {
  struct Case {
    int16_t language;
    int16_t ambient_flag;
    const char* heading;
  };
  // These three cases cover the combinations that the previous test left out: German with ambient
  // rows, English with conductor rows and English with ambient rows.
  for (const Case& k : {Case{1, 1, "Umgebungs-"}, Case{2, 0, "conductor"}, Case{2, 1, "ambient"}}) {
    SCOPED_TRACE(k.heading);
    model::language().Print_language = k.language;
    model::input().Ambient_temperature_flag = k.ambient_flag;
    const Printout p = draw_printout(1);
    ASSERT_EQ(p.document.size(), 2U);
    const std::optional<Op> heading = find(p.document.sheet(1).canvas, k.heading);
    ASSERT_TRUE(heading);
    EXPECT_FALSE(heading->bold);
  }
}

TEST_F(BusbarTableSheet, PdfOfTwoSheetsCarriesHeadingRowsAndFooterInPlace) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  const Printout p = draw_printout(1);
  ASSERT_EQ(p.document.size(), 2U);
  const std::string file = path("busbar.pdf");
  ASSERT_TRUE(bool(platform::write_pdf(p.document, file)));
  const std::vector<test::PdfPage> pages = test::read_pdf(file);
  ASSERT_EQ(pages.size(), 2U);
  for (const test::PdfPage& page : pages) {
    // A4 portrait, points.
    EXPECT_NEAR(page.width, 595.3, 1.0);
    EXPECT_NEAR(page.height, 841.9, 1.0);
  }
  const auto centre_y = [](const test::PdfWord& w) { return (w.y_min + w.y_max) / 2.0; };
  // The first sheet's page label also shows the total of two pages.
  EXPECT_NE(pages[0].find("1/2"), nullptr);

  const test::PdfPage& sheet = pages[1];
  const test::PdfWord* label = sheet.find("2/2");
  ASSERT_NE(label, nullptr);
  const test::PdfWord* blatt = sheet.find("Blatt");
  ASSERT_NE(blatt, nullptr);
  // Twip positions are turned into PDF points by pdf_points. The tolerances of 2 to 3 points allow
  // for the font's extent.
  EXPECT_NEAR(blatt->x_min, test::pdf_points(9700), 3.0);

  const test::PdfWord* heading = sheet.find("Seil-");
  ASSERT_NE(heading, nullptr);
  EXPECT_NEAR((heading->x_min + heading->x_max) / 2.0, test::pdf_points(1650), 2.0);
  EXPECT_NEAR(centre_y(*heading), test::pdf_points(1680), 3.0);

  const test::PdfWord* last_row = sheet.find("60.0");
  ASSERT_NE(last_row, nullptr);
  // "60.0" is the fourth row. The first row is centred at 2350 twips and the rows lie 400 twips
  // apart, so its centre is at 2350 + 3 × 400 = 3550 twips.
  EXPECT_NEAR(centre_y(*last_row), test::pdf_points(2350 + 3 * 400), 3.0);

  const test::PdfWord* date = sheet.find("Druck-Datum:");
  ASSERT_NE(date, nullptr);
  EXPECT_NEAR(date->x_min, test::pdf_points(1100), 2.0);
  EXPECT_NEAR(centre_y(*date), test::pdf_points(15800), 3.0);
  // pdftotext splits "A. Tester" into separate words, so only the surname is looked up.
  const test::PdfWord* editor = sheet.find("Tester");
  ASSERT_NE(editor, nullptr);
  EXPECT_NEAR(centre_y(*editor), test::pdf_points(15800), 3.0);
}

}  // namespace
}  // namespace kelo::print
