#pragma once
// One drawing interface for diagrams and printed sheets, with the drawing
// model they were designed in: positions in twips (1/1440 inch) with y
// growing downwards, a current position, a font, a line width in pixels, a
// line style and colours &HBBGGRR. Targets: the plot picture of a window (an
// image), any QPainter (printer, PDF, preview) and a recording for tests and
// benchmarks.
//
// Font names are those the sheets were designed with; Arial, Times New
// Roman, Courier New and MS Sans Serif are drawn with the metric-compatible
// Liberation fonts, so text widths agree on screen, on paper and in tests.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::platform {

enum class LineStyle : int16_t { kSolid = 0, kDash = 1, kDot = 2 };

// System colours: the high bit set, the low bits name the colour.
inline constexpr uint32_t kSystemWindowText = 0x80000008;
inline constexpr uint32_t kSystemWindow = 0x80000005;

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The drawing state.
  double CurrentX = 0.0;  // twips
  double CurrentY = 0.0;
  std::string FontName = "Arial";
  double FontSize = 8.25;  // points
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  int16_t DrawWidth = 1;  // pixels; dashes and dots are drawn at width 1 only
  LineStyle DrawStyle = LineStyle::kSolid;
  uint32_t ForeColor = 0;

  // A line from (x1, y1) to (x2, y2); the current position moves to its end.
  void Line(double x1, double y1, double x2, double y2, uint32_t colour);
  void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, ForeColor); }
  // A rectangle between two corners, outlined or filled; the current
  // position moves to the second corner.
  void Box(double x1, double y1, double x2, double y2, uint32_t colour, bool filled = false);
  // Text in ForeColor with its top left corner at the current position;
  // the current position moves to the end of the text.
  void Print(std::string_view text);
  // Size of a text in the current font, twips.
  double TextWidth(std::string_view text);
  double TextHeight(std::string_view text);
  // Erases everything drawn; the current position goes back to (0, 0).
  void Cls();

 protected:
  virtual void draw_line(double x1, double y1, double x2, double y2, uint32_t colour) = 0;
  virtual void draw_box(double x1, double y1, double x2, double y2, uint32_t colour,
                        bool filled) = 0;
  virtual void draw_text(double x, double y, std::string_view text) = 0;
  virtual void clear() = 0;
  virtual double text_width(std::string_view text) = 0;
  virtual double text_height(std::string_view text) = 0;
};

// ---- Qt helpers shared by the targets and the windows ----

// The font family that stands in for a design font name.
QString font_family(std::string_view name);
QFont qt_font(std::string_view name, double points, bool bold = false, bool italic = false,
              bool underline = false);
QFont qt_font(const Canvas& c);
// A colour &HBBGGRR; system colours map to window_text or window.
QColor qt_colour(uint32_t colour, const QColor& window_text = Qt::black,
                 const QColor& window = Qt::white);

// Draws on a QPainter the caller keeps active (printer, PDF, preview, an
// image). device_per_twip: device units per twip; pixel: device units of
// one drawing pixel (DrawWidth 1). Texts are drawn unhinted and as wide as
// TextWidth measures them, so a preview at screen resolution shows them
// where paper does.
class PainterCanvas : public Canvas {
 public:
  PainterCanvas(QPainter& painter, double device_per_twip, double pixel = 1.0,
                QColor window_text = Qt::black, QColor background = Qt::white);

 protected:
  void draw_line(double x1, double y1, double x2, double y2, uint32_t colour) override;
  void draw_box(double x1, double y1, double x2, double y2, uint32_t colour, bool filled) override;
  void draw_text(double x, double y, std::string_view text) override;
  void clear() override;
  double text_width(std::string_view text) override;
  double text_height(std::string_view text) override;

  QPainter* painter_;
  double scale_;
  double pixel_;
  QColor window_text_;
  QColor background_;
  // A dashed line that goes on where the last one ended goes on with its
  // pattern, so a curve of many short segments still shows its dashes.
  std::optional<QPointF> last_end_;
  double pattern_offset_ = 0.0;
};

// A persistent image in twips at a screen resolution: what the plot
// pictures of the windows draw into. Transparent until drawn on.
class ImageCanvas : public Canvas {
 public:
  // Size in twips; dpi of the screen the image is shown on.
  ImageCanvas(double width_twips, double height_twips, double dpi = 96.0);
  const QImage& image() const { return image_; }
  double dpi() const { return dpi_; }

  // Keeps one painter open while alive, for drawing many lines at once.
  class Batch {
   public:
    explicit Batch(ImageCanvas& canvas);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ImageCanvas& canvas_;
    bool owner_;
  };

 protected:
  void draw_line(double x1, double y1, double x2, double y2, uint32_t colour) override;
  void draw_box(double x1, double y1, double x2, double y2, uint32_t colour, bool filled) override;
  void draw_text(double x, double y, std::string_view text) override;
  void clear() override;
  double text_width(std::string_view text) override;
  double text_height(std::string_view text) override;

 private:
  template <class F>
  void with_painter(F&& f);

  QImage image_;
  double dpi_;
  std::unique_ptr<QPainter> batch_painter_;
  // The dash state lives across single operations too.
  std::optional<QPointF> last_end_;
  double pattern_offset_ = 0.0;
};

// Records every operation with the state it was drawn in. Text sizes come
// from the real fonts (needs a QGuiApplication).
class RecordingCanvas : public Canvas {
 public:
  enum class Kind { kLine, kBox, kText, kClear };
  struct Op {
    Kind kind = Kind::kLine;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    uint32_t colour = 0;
    int16_t width = 1;
    LineStyle style = LineStyle::kSolid;
    bool filled = false;
    std::string text;
    std::string font_name;
    double font_size = 0.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
  };
  std::vector<Op> ops;

  std::vector<Op> lines() const;
  std::vector<Op> texts() const;

  // Draws the recorded operations again, in order and with the state each
  // was recorded in, on another target.
  void replay(Canvas& target) const;

 protected:
  void draw_line(double x1, double y1, double x2, double y2, uint32_t colour) override;
  void draw_box(double x1, double y1, double x2, double y2, uint32_t colour, bool filled) override;
  void draw_text(double x, double y, std::string_view text) override;
  void clear() override;
  double text_width(std::string_view text) override;
  double text_height(std::string_view text) override;

 private:
  Op op(Kind kind) const;
};

}  // namespace kelo::platform
