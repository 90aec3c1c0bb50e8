// The steady curve families drawn on the recording target.

#include <gtest/gtest.h>

#include "boxes_qt_app.h"
#include "diagram_case.h"
#include "diagrams/draw.h"
#include "support/recording_host.h"

namespace kelo::diagrams {
namespace {

using steady::Method;

// Each test starts from a TB 601 diagram case inside a Qt application. host_ records message boxes
// instead of showing them.
class SteadyDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    test::start_diagram_case(test::Method::kTB601);
  }
  // Clearing the model context keeps one test's setup from reaching the next.
  void TearDown() override { model::context() = {}; }
  test::ScopedRecordingHost host_;
};

TEST_F(SteadyDrawing, EachMethodDrawsItsCurvesInItsColour) {
  auto& in = model::input();
  // Switches on Kirn next to TB 601, so two families are drawn.
  in.Method_Kirn = 1;
  test::temperature_axis(60, 100);
  test::winds({"1", "3"});
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok) << s.message;
  platform::RecordingCanvas canvas;
  const std::vector<DrawnFamily> drawn =
      draw_steady_curves(canvas, s, {Method::kTB601, Method::kKirn});
  const auto lines = canvas.lines();
  ASSERT_EQ(lines.size(), 400U);  // 2 methods x 2 winds x 100 segments
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // TB 601 is drawn first, so the first 200 segments carry its colour 0xFF8080 and the rest the
    // Kirn colour 0x40C0.
    EXPECT_EQ(lines[i].colour, i < 200 ? 0xFF8080U : 0x40C0U) << i;
    EXPECT_EQ(lines[i].width, 1);
    EXPECT_EQ(lines[i].style, platform::LineStyle::kSolid);
  }
  // Consecutive segments of a curve join.
  for (std::size_t i = 1; i < 100; ++i) {
    EXPECT_EQ(lines[i].x1, lines[i - 1].x2);
    EXPECT_EQ(lines[i].y1, lines[i - 1].y2);
  }
  // The first curve runs from x 600 to 10600 twips across its 100 segments.
  EXPECT_EQ(lines[0].x1, 600.0);
  EXPECT_EQ(lines[99].x2, 10600.0);
  ASSERT_EQ(drawn.size(), 2U);
  ASSERT_EQ(drawn[0].ends.size(), 2U);
  // ends[1] is the end of TB 601's second curve, the end of segment 199, and carries that curve's
  // wind speed for its label.
  EXPECT_TRUE(drawn[0].ends[1].has_end);
  EXPECT_EQ(drawn[0].ends[1].x, lines[199].x2);
  EXPECT_EQ(drawn[0].ends[1].y, lines[199].y2);
  EXPECT_EQ(drawn[0].ends[1].wind_speed, 3.0);
  EXPECT_EQ(curve_label(drawn[0].ends[1].wind_speed), "3.0 m/s");
  EXPECT_TRUE(host_->messages.empty());
}

// A printed sheet draws the same curves into its own frame.
TEST_F(SteadyDrawing, AnotherFrameMovesAndScalesTheCurves) {
  test::temperature_axis(60, 100);
  test::winds({"1"});
  const SteadySetup s = steady_setup({});
  platform::RecordingCanvas window, paper;
  draw_steady_curves(window, s, {Method::kTB601});
  draw_steady_curves(paper, s, {Method::kTB601}, PlotFrame{1200, 9600, 10000, 8000});
  const auto a = window.lines(), b = paper.lines();
  ASSERT_EQ(a.size(), b.size());
  // The paper frame is shifted by 600 in x and 1400 in y from the window's frame, so every point
  // moves by exactly that.
  EXPECT_DOUBLE_EQ(b[50].x1 - a[50].x1, 600.0);
  EXPECT_NEAR(b[50].y1 - a[50].y1, 1400.0, 1e-9);
}

// Several points without a result: they are left out, and the drawing says
// so once.
TEST_F(SteadyDrawing, ManyFailedPointsGiveOneMessage) {
  test::gale_over_a_knee_point();
  const SteadySetup s = steady_setup({});
  ASSERT_TRUE(s.ok);
  platform::RecordingCanvas canvas;
  // TB 601 is asked for twice, so every segment and failed point counts double, while the message
  // still appears only once.
  draw_steady_curves(canvas, s, {Method::kTB601, Method::kTB601});
  const SteadyFamily f = steady_family(Method::kTB601, s);
  ASSERT_GT(f.failed_points, 1);
  std::size_t segments = 0;
  for (const SteadyCurve& c : f.curves)
    for (std::size_t k = 1; k <= 100; ++k) segments += c.points[k - 1].ok && c.points[k].ok ? 1 : 0;
  EXPECT_LT(segments, 300U - static_cast<std::size_t>(f.failed_points));
  EXPECT_EQ(canvas.lines().size(), 2 * segments);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
  EXPECT_EQ(host_->messages[0].title, "Diagram");
  EXPECT_NE(host_->messages[0].text.find(std::to_string(2 * f.failed_points) + " curve points"),
            std::string::npos);
}

}  // namespace
}  // namespace kelo::diagrams
