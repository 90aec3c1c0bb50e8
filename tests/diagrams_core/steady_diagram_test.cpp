// The steady diagram without widgets: wind speeds, axes from the corner
// runs, the curve families and their place in the plot.

#include "diagrams/core/steady_diagram.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/runtime_error.h"
#include "diagram_case.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::diagrams {
namespace {

using steady::Method;
using test::Method::kTB601;

class SteadyDiagram : public ::testing::Test {
 protected:
  void SetUp() override { test::start_diagram_case(kTB601); }
  void TearDown() override { model::context() = {}; }
  test::ScopedRecordingHost host_;
};

TEST_F(SteadyDiagram, WindSpeedsAreTheNumericTextsSortedAtSinglePrecision) {
  test::ScopedSeparator comma(test::kComma);
  std::array<model::TableEntry, 6> w{};
  const char* texts[6] = {"5", "", "1,5", "abc", "3", ""};
  for (int i = 0; i < 6; ++i) w[static_cast<std::size_t>(i)].text = texts[i];
  const model::WindSpeedList list = collect_wind_speeds(w);
  EXPECT_EQ(list.Wind_speed_count, 3);
  EXPECT_EQ(list.Wind_speed_last_index, 2);
  EXPECT_EQ(list.Wind_speed_list[0], 1.5);
  EXPECT_EQ(list.Wind_speed_list[1], 3.0);
  EXPECT_EQ(list.Wind_speed_list[2], 5.0);
  EXPECT_EQ(list.Wind_speed_min, 1.5);
  EXPECT_EQ(list.Wind_speed_max, 5.0);
  // Single precision: 1.1 is kept as the float nearest to it.
  w = {};
  w[0].text = "1,1";
  EXPECT_EQ(collect_wind_speeds(w).Wind_speed_list[0], static_cast<double>(1.1F));
}

TEST_F(SteadyDiagram, CurrentDiagramAxesComeFromTheTwoCornersOfEveryMethod) {
  auto& in = model::input();
  in.Method_TB207 = 1;
  in.Bundle_count = 2;
  test::temperature_axis(60, 80);
  test::winds({"3", "", "0.6"});
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok) << s.message;
  EXPECT_EQ(s.kind, SteadyKind::kCurrent);
  // Lowest current: 60 °C at the lowest wind; highest: 80 °C at the highest.
  const double lo = std::min(test::method_at(Method::kTB601, 60, 0.6).value,
                             test::method_at(Method::kTB207, 60, 0.6).value);
  const double hi = std::max(test::method_at(Method::kTB601, 80, 3).value,
                             test::method_at(Method::kTB207, 80, 3).value);
  EXPECT_DOUBLE_EQ(s.axes.Current_min, lo);
  EXPECT_DOUBLE_EQ(s.axes.Current_max, hi);
  EXPECT_DOUBLE_EQ(s.axes.Current_range, (hi - lo) * 2);
  EXPECT_DOUBLE_EQ(s.axes.Temperature_range, 20.0);
  EXPECT_DOUBLE_EQ(s.axes.Temperature_unit, 2.0);
  EXPECT_EQ(s.texts.x_labels[0], "60");
  EXPECT_EQ(s.texts.x_labels[1], "62.0");
  EXPECT_EQ(s.texts.x_labels[10], "80");
  EXPECT_EQ(s.texts.y_labels[0], number_text(std::floor(2 * lo)));
  EXPECT_EQ(s.texts.y_labels[8], format_number(2 * hi, "####0"));
  EXPECT_EQ(s.texts.temperature_note, "1 auxiliary line unit x axis = 0.4 \u00b0C");
  EXPECT_EQ(s.texts.x_title, "T /\u00b0C");
  EXPECT_EQ(s.texts.y_title, "I / A");
  // Everything the corners varied is back.
  EXPECT_EQ(in.Conductor_temperature, 80.0);
  EXPECT_EQ(in.Wind_speed, 0.6);
  EXPECT_EQ(model::session().Table_run_active, 0);
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
  ASSERT_TRUE(s.case_lines.has_value());
  EXPECT_EQ((*s.case_lines)[0], "         2-conductor-bundle");
  EXPECT_EQ((*s.case_lines)[2], "Solar heating : 900 W/qm");
  EXPECT_EQ((*s.case_lines)[3], "Ambient temperature : 35.0 \u00b0C");
}

TEST_F(SteadyDiagram, AlongAnAmbientAxisTheCaseLineNamesTheFixedConductorTemperature) {
  auto& in = model::input();
  in.Ambient_temperature_flag = 1;
  test::temperature_axis(10, 40);
  test::winds({"1"});
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok) << s.message;
  // The hot end of the ambient range gives the lowest current.
  EXPECT_DOUBLE_EQ(s.axes.Current_min, test::method_at(Method::kTB601, 40, 1).value);
  EXPECT_DOUBLE_EQ(s.axes.Current_max, test::method_at(Method::kTB601, 10, 1).value);
  EXPECT_EQ((*s.case_lines)[3], "Conductor temperature : 80.0 \u00b0C");
  EXPECT_EQ(in.Ambient_temperature, 35.0);
  EXPECT_EQ(in.Ground_temperature, 35.0);
}

TEST_F(SteadyDiagram, TemperatureDiagramAxesOverTheBundleCurrent) {
  test::ScopedSeparator comma(test::kComma);
  auto& in = model::input();
  in.Bundle_count = 2;
  test::current_axis(1000, 2000, "600");
  test::winds({"0,6", "2"});
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok) << s.message;
  EXPECT_EQ(s.kind, SteadyKind::kTemperature);
  // 500 A per sub-conductor at the highest wind, 1000 A at the lowest.
  const double lo = test::method_at(Method::kTB601, 500, 2).temperature;
  const double hi = test::method_at(Method::kTB601, 1000, static_cast<double>(0.6F)).temperature;
  EXPECT_DOUBLE_EQ(s.axes.Temperature_min, lo);
  EXPECT_DOUBLE_EQ(s.axes.Temperature_max, hi);
  EXPECT_DOUBLE_EQ(s.axes.Current_range, 1000.0);
  EXPECT_EQ(s.texts.x_labels[1], "1100");
  EXPECT_EQ(s.texts.x_labels[10], "2000");
  EXPECT_EQ(s.texts.current_note, "1 auxiliary line unit x axis = 20,0 A");
  EXPECT_EQ(s.texts.y_labels[8], format_number(hi, "##0.0"));
  EXPECT_TRUE(s.texts.x_is_current);
  EXPECT_EQ(in.Current_per_subconductor_text, "600");
}

// The worked numbers of the current axis: 400 to 900 A per sub-conductor,
// two sub-conductors: unit (900 - 400) * 2 / 8 = 125 A.
TEST_F(SteadyDiagram, CurrentAxisLabelsShowBundleCurrents) {
  SteadySetup s;
  current_diagram_y_axis(s, 400, 900, 2, 2);
  EXPECT_DOUBLE_EQ(s.axes.Current_range, 1000.0);
  EXPECT_DOUBLE_EQ(s.axes.Current_unit, 125.0);
  const char* expected[9] = {"800", "925", "1050", "1175", "1300", "1425", "1550", "1675", "1800"};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s.texts.y_labels[static_cast<std::size_t>(k)], expected[k]);
  EXPECT_EQ(s.texts.current_note, "1 auxiliary line unit y axis = 25.0 A");
  // Below 100 A the labels keep a decimal.
  current_diagram_y_axis(s, 10, 20, 1, 2);
  EXPECT_EQ(s.texts.y_labels[1], "11.3");
  EXPECT_EQ(s.texts.y_labels[8], "20.0");
}

// A range of 6.17 K: unit 0.617 K, the note's auxiliary unit 0.1234 K shows
// three decimals in German and two in English.
TEST_F(SteadyDiagram, NarrowTemperatureRangesShowMoreDecimals) {
  auto& in = model::input();
  test::temperature_axis(70, 76.17);
  in.Table_temperature_range.end.value = 76.17;
  test::winds({"1"});
  SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.texts.x_labels[1], "70.62");
  EXPECT_EQ(s.texts.temperature_note, "1 auxiliary line unit x axis = 0.12 \u00b0C");
  model::language().UI_language = 1;
  s = steady_setup({});
  EXPECT_EQ(s.texts.temperature_note, "1 Hilfslinieneinheit x-Achse = 0.123 \u00b0C");
}

TEST_F(SteadyDiagram, ACornerWithoutResultStopsTheSetUpWithOneMessage) {
  struct Case {
    test::Method method;
    double from, to;
    const char* wind_high;
    int16_t language;
    const char* first_line;
  };
  const Case cases[] = {
      // 40 °C lies below what the sun alone heats the conductor to.
      {kTB601, 40, 80, "3", 2, "The calculation by Cigre TB 601\r\n"},
      // The strongest wind leaves the convection correlation at the top.
      {kTB601, 60, 80, "80", 2, "The calculation by Cigre 601\r\n"},
      {kTB601, 60, 80, "80", 1, "Die Berechnungsiteration nach Cigre TB 601\r\n"},
      {test::Method::kTB207, 20, 80, "3", 2, "The calculation by Cigre TB 207 / TBB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    test::start_diagram_case(c.method);
    model::language().UI_language = c.language;
    test::temperature_axis(c.from, c.to);
    test::winds({"0.6", c.wind_high});
    const SteadySetup s = steady_setup({});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message.substr(0, std::string(c.first_line).size()), c.first_line);
    EXPECT_EQ(s.title, "S11_frm_graph_steady_load");
    // The method showed nothing itself; the inputs are back.
    EXPECT_TRUE(host_->messages.empty());
    EXPECT_EQ(model::input().Conductor_temperature, 80.0);
    EXPECT_EQ(model::session().Table_run_active, 0);
    EXPECT_TRUE(model::tb601().TB601_error_text.empty());
  }
}

TEST_F(SteadyDiagram, AWebsTemperatureSearchThatGivesUpIsNoAxisLimit) {
  auto& in = model::input();
  in.Method_TB601 = 0;
  in.Method_Webs = 1;
  // No temperature up to 500 °C carries 20 kA.
  test::current_axis(500, 20000);
  test::winds({"1"});
  host_->answer(mb::kAnswerYes);  // a wind along the conductor: go on
  const SteadySetup s = steady_setup({});
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.message.substr(0, 24), "The calculation by Webs\r");
  EXPECT_NE(s.axes.Temperature_max, 9999.0);
}

TEST_F(SteadyDiagram, NoNumericWindSpeedIsASubscriptError) {
  test::temperature_axis(60, 80);
  test::winds({"", "x"});
  try {
    steady_setup({});
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kSubscript);
  }
}

TEST_F(SteadyDiagram, AxisCellsOfTheOtherKindKeepTheirValues) {
  test::temperature_axis(60, 80);
  test::winds({"1"});
  model::SteadyAxes kept;
  kept.Temperature_min = -7.0;
  kept.Temperature_max = 123.0;
  const SteadySetup s = steady_setup(kept);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.axes.Temperature_min, -7.0);
  EXPECT_EQ(s.axes.Temperature_max, 123.0);
}

// With one method the lowest curve starts in the origin of the plot and the
// highest ends in its top right corner: the corners are curve points.
TEST_F(SteadyDiagram, CurvesRunFromCornerToCornerOfThePlot) {
  for (bool current_kind : {true, false}) {
    SCOPED_TRACE(current_kind ? "current diagram" : "temperature diagram");
    test::start_diagram_case(kTB601);
    if (current_kind)
      test::temperature_axis(60, 100);
    else
      test::current_axis(400, 1000);
    test::winds({"2", "0.6", "1"});
    const SteadySetup s = steady_setup({});
    ASSERT_TRUE(s.ok) << s.message;
    const SteadyFamily f = steady_family(Method::kTB601, s);
    ASSERT_EQ(f.curves.size(), 3U);
    EXPECT_EQ(f.curves[0].wind_speed, static_cast<double>(0.6F));
    EXPECT_EQ(f.curves[2].wind_speed, 2.0);
    // Lowest current at the lowest wind, lowest temperature at the highest.
    const SteadyCurve& low = current_kind ? f.curves[0] : f.curves[2];
    const SteadyCurve& high = current_kind ? f.curves[2] : f.curves[0];
    ASSERT_TRUE(low.points[0].ok && low.points[1].ok);
    ASSERT_TRUE(high.points[100].ok);
    const PlotFrame frame;
    const MappedCurve a = map_steady_curve(low, s, frame);
    const MappedCurve b = map_steady_curve(high, s, frame);
    EXPECT_NEAR(a.segments.front().x1, 600.0, 1e-6);
    EXPECT_NEAR(a.segments.front().y1, 8200.0, 1e-6);
    EXPECT_NEAR(b.end_x, 10600.0, 1e-6);
    EXPECT_NEAR(b.end_y, 200.0, 1e-6);
    // Point 50 of a curve is the method's value in the middle of the range.
    const double mid_x = current_kind ? 80.0 : 700.0;
    const steady::MethodOutcome mid = test::method_at(Method::kTB601, mid_x, 1.0);
    const CurvePoint& p = f.curves[1].points[50];
    EXPECT_NEAR(p.x, current_kind ? 20.0 : 300.0, 1e-9);
    EXPECT_NEAR(
        p.y,
        current_kind ? mid.current - s.axes.Current_min : mid.temperature - s.axes.Temperature_min,
        1e-9);
    EXPECT_EQ(model::input().Wind_speed, 0.6);
    EXPECT_EQ(model::input().Current_per_subconductor_text, current_kind ? "0" : "600");
  }
}

// The temperature diagram asks for the bundle current divided among the
// sub-conductors: 1000 to 2000 A in two gives 500, 505 ... 1000 A.
TEST_F(SteadyDiagram, TemperaturePointsAskForTheCurrentPerSubConductor) {
  model::input().Bundle_count = 2;
  test::current_axis(1000, 2000);
  test::winds({"1"});
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok);
  const SteadyFamily f = steady_family(Method::kTB601, s);
  EXPECT_NEAR(f.curves[0].points[1].x, 10.0, 1e-9);
  EXPECT_NEAR(f.curves[0].points[1].y + s.axes.Temperature_min,
              test::method_at(Method::kTB601, 505, 1).temperature, 1e-9);
}

// A point without result leaves a gap: the segments on both sides of it go.
TEST_F(SteadyDiagram, FailedPointsAreLeftOutOfTheCurve) {
  test::temperature_axis(60, 100);
  test::winds({"1"});
  SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok);
  // The same axes from 20 °C: below the sun's own heating there is no
  // current, so the first points fail.
  s.x_start = 20.0;
  s.axes.Temperature_range = 80.0;
  const SteadyFamily f = steady_family(Method::kTB601, s);
  ASSERT_GT(f.failed_points, 3);
  EXPECT_LT(f.failed_points, 60);
  EXPECT_NE(f.first_error.find("ST_00_CigreTB601"), std::string::npos);
  const SteadyCurve& c = f.curves[0];
  int first_ok = 0;
  while (!c.points[static_cast<std::size_t>(first_ok)].ok) ++first_ok;
  for (int k = first_ok; k <= 100; ++k) EXPECT_TRUE(c.points[static_cast<std::size_t>(k)].ok) << k;
  const MappedCurve m = map_steady_curve(c, s, PlotFrame{});
  EXPECT_EQ(m.segments.size(), static_cast<std::size_t>(100 - first_ok));
  EXPECT_NEAR(m.segments.front().x1, 600.0 + first_ok * 100.0, 1e-6);
  EXPECT_TRUE(host_->messages.empty());
  // One message names them all.
  const std::string msg = failed_points_message({f, f});
  const std::string start = "The calculation did not lead to a result for " +
                            std::to_string(2 * f.failed_points) +
                            " curve points (Cigre TB 601, "
                            "Cigre TB 601).\r\nThese points are left out of the curves.\r\n";
  EXPECT_EQ(msg.substr(0, start.size()), start);
  EXPECT_TRUE(failed_points_message({}).empty());
}

// Points the TB 601 temperature search finds nothing for are gaps, the rest
// of each curve stands. A point whose temperature lies on the knee point
// (574 A at 0.6 m/s in this case) has its result; where the balance jumps by
// more than any heat balance can, the search still gives up.
TEST_F(SteadyDiagram, PointsTheTemperatureSearchFindsNothingForAreGaps) {
  test::current_axis(400, 1000);
  EXPECT_TRUE(test::method_at(Method::kTB601, 574, static_cast<double>(0.6F)).ok);

  test::gale_over_a_knee_point();
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok);
  const SteadyFamily f = steady_family(Method::kTB601, s);
  ASSERT_GT(f.failed_points, 0);
  EXPECT_EQ(f.first_error.rfind("ST_00_CigreTB601_temp_strom_steady_state", 0), 0U);
  std::size_t segments = 0, segments_with_both_ends = 0;
  int gaps = 0;
  for (const SteadyCurve& c : f.curves) {
    segments += map_steady_curve(c, s, PlotFrame{}).segments.size();
    EXPECT_TRUE(c.points[0].ok);
    EXPECT_TRUE(c.points[100].ok);
    for (int k = 1; k <= 100; ++k) {
      const bool ok = c.points[static_cast<std::size_t>(k)].ok;
      gaps += ok ? 0 : 1;
      segments_with_both_ends += ok && c.points[static_cast<std::size_t>(k - 1)].ok ? 1 : 0;
    }
  }
  // A segment is drawn only between two points with results.
  EXPECT_EQ(gaps, f.failed_points);
  EXPECT_EQ(segments, segments_with_both_ends);
  EXPECT_LT(segments, 300U - static_cast<std::size_t>(gaps));
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(SteadyDiagram, PointsBelowTheAxisAreDrawnOnIt) {
  SteadySetup s;
  s.kind = SteadyKind::kCurrent;
  s.axes.Temperature_range = 10.0;
  s.axes.Current_range = 100.0;
  SteadyCurve c;
  c.points[0] = {0.0, -50.0, true};
  c.points[1] = {0.1, 150.0, true};
  const MappedCurve m = map_steady_curve(c, s, PlotFrame{});
  ASSERT_EQ(m.segments.size(), 1U);
  EXPECT_EQ(m.segments[0].y1, 8200.0);
  EXPECT_EQ(m.segments[0].y2, 8200.0 - 150.0 * 80.0);  // above the top: where it falls
  EXPECT_EQ(m.segments[0].x2, 600.0 + 0.1 * 1000.0);
}

}  // namespace
}  // namespace kelo::diagrams
