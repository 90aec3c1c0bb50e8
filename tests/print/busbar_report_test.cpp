// The printed tubular-busbar report: its first sheet for a 100 x 8 mm tube
// in both print languages, the result of the last steady run (a failing
// check as its error mark, without a message box), and its table sheets
// with the overhead report's paging.

#include "model/checks.h"
#include "model/result_table.h"
#include "print_fixture.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;

double height(const Op& o) {
  platform::RecordingCanvas m;
  m.FontName = o.font_name;
  m.FontSize = o.font_size;
  m.FontBold = o.bold;
  return m.TextHeight(o.text);
}

std::string text_at(const platform::RecordingCanvas& c, double x, double y) {
  for (const Op& o : c.texts())
    if (o.x1 == x && std::abs(o.y1 + height(o) / 2.0 - y) < 1e-6) return o.text;
  return "<none>";
}

bool has(const platform::RecordingCanvas& c, const std::string& text) {
  for (const Op& o : c.texts())
    if (o.text == text) return true;
  return false;
}

class BusbarReport : public test::PrintFixture {
 protected:
  void SetUp() override {
    test::PrintFixture::SetUp();
    auto& in = model::input();
    const std::string editor = in.Editor_text;
    in = test::valid_case(test::Method::kBusbar);
    in.Editor_text = editor;
    in.Layer_wire_diameter = 8.0;  // the wall
    in.Bundle_count = 2;
    model::result_table() = {};
    const steady::MethodOutcome o = steady::run_method(steady::Method::kTB207);
    ASSERT_TRUE(o.ok) << o.error_text;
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
    EXPECT_EQ(text_at(c, 8800, 5250 - 900), language == 1 ? "Doppel-Leiter" : "2");
    EXPECT_EQ(text_at(c, 9400, 6150 - 900), "80.0");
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
  EXPECT_TRUE(has(p.document.sheet(0).canvas, "Puffer: Error!"));
  EXPECT_TRUE(p.messages.empty());
}

TEST_F(BusbarReport, TableSheetsFollowWithTheSharedPaging) {
  auto& in = model::input();
  test::set_entry(in.Table_temperature_range.start, 30);
  test::set_entry(in.Table_temperature_range.end, 185);
  test::set_entry(in.Table_temperature_range.step, 5);  // 32 rows
  model::ResultTableCells& t = model::result_table();
  t.Table_kind_temperature_rows = -1;
  t.Wind_speed_count = 1;
  t.Wind_speed_list[0] = 0.6;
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

}  // namespace
}  // namespace kelo::print
