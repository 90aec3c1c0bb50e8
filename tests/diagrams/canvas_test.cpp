// The drawing interface: text sizes from the stand-in fonts, colours, the
// line styles of the old pens, and what the recording keeps.

#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include "boxes_qt_app.h"

namespace kelo::platform {
namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_qt_application(); }
};

// Arial's "A" is 1366/2048 em wide; at 10 pt (200 twips to the em) that is
// 133.4 twips, and Liberation Sans has the same widths.
TEST_F(CanvasTest, ArialTextIsMeasuredWithItsMetricTwin) {
  EXPECT_EQ(QFontInfo(qt_font("Arial", 10)).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(qt_font("Times New Roman", 8.25)).family(),
            QStringLiteral("Liberation Serif"));
  RecordingCanvas rec;
  rec.FontName = "Arial";
  rec.FontSize = 10;
  EXPECT_NEAR(rec.TextWidth("A"), 133.4, 1.0);
  EXPECT_NEAR(rec.TextWidth("AAAAAAAAAA"), 1334.0, 2.0);
  rec.FontBold = true;
  EXPECT_GT(rec.TextWidth("AAAAAAAAAA"), 1334.0 + 5.0);

  // Screen image and recording agree.
  ImageCanvas image(5000, 1000, 96);
  image.FontName = "Arial";
  image.FontSize = 10;
  RecordingCanvas same_font;
  same_font.FontSize = 10;
  EXPECT_DOUBLE_EQ(image.TextWidth("Kelo 8.1"), same_font.TextWidth("Kelo 8.1"));
  rec.CurrentX = 100;
  rec.FontBold = false;
  rec.Print("AA");
  EXPECT_NEAR(rec.CurrentX, 100 + 266.8, 2.0);
  ASSERT_EQ(rec.ops.size(), 1U);
  EXPECT_EQ(rec.ops[0].text, "AA");
  EXPECT_EQ(rec.ops[0].x1, 100.0);
}

TEST_F(CanvasTest, ColoursAreBlueGreenRed) {
  EXPECT_EQ(qt_colour(0xFF8080), QColor(0x80, 0x80, 0xFF));
  EXPECT_EQ(qt_colour(0x0000FF), QColor(0xFF, 0, 0));
  EXPECT_EQ(qt_colour(kSystemWindowText, Qt::darkGreen), QColor(Qt::darkGreen));
  EXPECT_EQ(qt_colour(kSystemWindow, Qt::black, Qt::yellow), QColor(Qt::yellow));
}

int opaque_pixels_on_row(const QImage& image, int y, int from, int to) {
  int n = 0;
  for (int x = from; x < to; ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return n;
}

// A curve of many short segments keeps its dashes; dashes exist at width 1
// only.
TEST_F(CanvasTest, DashedCurvesOfShortSegmentsShowTheirGaps) {
  struct Case {
    LineStyle style;
    int16_t width;
    bool gaps;
  };
  for (const Case c : {Case{LineStyle::kDash, 1, true}, Case{LineStyle::kDot, 1, true},
                       Case{LineStyle::kSolid, 1, false}, Case{LineStyle::kDash, 2, false}}) {
    SCOPED_TRACE(static_cast<int>(c.style) * 10 + c.width);
    ImageCanvas canvas(3000, 600, 96);  // 200 x 40 px
    {
      ImageCanvas::Batch batch(canvas);
      canvas.DrawStyle = c.style;
      canvas.DrawWidth = c.width;
      // 150 px in segments of 1.5 px
      for (int i = 0; i < 100; ++i)
        canvas.Line(300 + 22.5 * i, 300, 300 + 22.5 * (i + 1), 300, 0xFF);
    }
    const int drawn = opaque_pixels_on_row(canvas.image(), 20, 22, 168);
    if (c.gaps) {
      EXPECT_LT(drawn, 120);
      EXPECT_GT(drawn, 30);
    } else {
      EXPECT_GE(drawn, 144);
    }
  }
}

TEST_F(CanvasTest, ImageDrawsInTwipsAndClearsToTransparent) {
  ImageCanvas canvas(1500, 1500, 96);  // 100 x 100 px, 15 twips a pixel
  canvas.Line(150, 750, 1350, 750, 0x00FF00);
  EXPECT_EQ(canvas.image().pixelColor(50, 50), QColor(0, 0xFF, 0));
  EXPECT_EQ(canvas.image().pixelColor(50, 40).alpha(), 0);
  EXPECT_EQ(canvas.CurrentX, 1350.0);
  canvas.Box(150, 150, 300, 300, 0xFF0000, true);
  EXPECT_EQ(canvas.image().pixelColor(15, 15), QColor(0, 0, 0xFF));
  canvas.Cls();
  EXPECT_EQ(canvas.image().pixelColor(50, 50).alpha(), 0);
  EXPECT_EQ(canvas.CurrentX, 0.0);
}

TEST_F(CanvasTest, RecordingKeepsTheStateOfEachOperation) {
  RecordingCanvas rec;
  rec.DrawWidth = 2;
  rec.DrawStyle = LineStyle::kDot;
  rec.Line(1, 2, 3, 4, 0x123456);
  rec.ForeColor = 0xAB;
  rec.Line(3, 4, 5, 6);
  rec.Cls();
  ASSERT_EQ(rec.ops.size(), 3U);
  EXPECT_EQ(rec.ops[0].colour, 0x123456U);
  EXPECT_EQ(rec.ops[0].width, 2);
  EXPECT_EQ(rec.ops[0].style, LineStyle::kDot);
  EXPECT_EQ(rec.ops[1].colour, 0xABU);
  EXPECT_EQ(rec.ops[2].kind, RecordingCanvas::Kind::kClear);
  EXPECT_EQ(rec.lines().size(), 2U);
}

}  // namespace
}  // namespace kelo::platform
