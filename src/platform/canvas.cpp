#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>

namespace kelo::platform {
namespace {

constexpr double kTwipsPerInch = 1440.0;

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Dash patterns in drawing pixels, as the old pens drew them.
const QList<qreal> kDash{6, 3};
const QList<qreal> kDot{1, 2};

// Fonts measured at one device unit per twip.
QFontMetricsF twips_metrics(const Canvas& c) {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dots_per_metre = static_cast<int>(std::lround(kTwipsPerInch / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
  }();
  return QFontMetricsF(qt_font(c), &device);
}

}  // namespace

// ---- Canvas ----

void Canvas::Line(double x1, double y1, double x2, double y2, uint32_t colour) {
  draw_line(x1, y1, x2, y2, colour);
  CurrentX = x2;
  CurrentY = y2;
}

void Canvas::Box(double x1, double y1, double x2, double y2, uint32_t colour, bool filled) {
  draw_box(x1, y1, x2, y2, colour, filled);
  CurrentX = x2;
  CurrentY = y2;
}

void Canvas::Print(std::string_view text) {
  draw_text(CurrentX, CurrentY, text);
  CurrentX += text_width(text);
}

double Canvas::TextWidth(std::string_view text) {
  return text_width(text);
}

double Canvas::TextHeight(std::string_view text) {
  return text_height(text);
}

void Canvas::Cls() {
  clear();
  CurrentX = 0.0;
  CurrentY = 0.0;
}

// ---- helpers ----

QString font_family(std::string_view name) {
  const QString n = qs(name).trimmed();
  if (n.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0 ||
      n.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (n.compare(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Serif");
  if (n.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  return n;
}

QFont qt_font(std::string_view name, double points, bool bold, bool italic, bool underline) {
  QFont f(font_family(name));
  f.setPointSizeF(points > 0.0 ? points : 8.25);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStyleStrategy(QFont::PreferMatch);
  return f;
}

QFont qt_font(const Canvas& c) {
  return qt_font(c.FontName, c.FontSize, c.FontBold, c.FontItalic, c.FontUnderline);
}

QColor qt_colour(uint32_t colour, const QColor& window_text, const QColor& window) {
  if ((colour & 0x80000000U) != 0) {
    if (colour == kSystemWindow) return window;
    return window_text;
  }
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

namespace {

// Draws one line with the state of `c` on `p`, device = twips * scale.
void paint_line(QPainter& p, const Canvas& c, double scale, double pixel, const QColor& colour,
                double x1, double y1, double x2, double y2, std::optional<QPointF>& last_end,
                double& offset) {
  const QPointF a(x1 * scale, y1 * scale);
  const QPointF b(x2 * scale, y2 * scale);
  const int width = c.DrawWidth < 1 ? 1 : c.DrawWidth;
  QPen pen(colour);
  pen.setWidthF(width * pixel);
  pen.setCapStyle(Qt::FlatCap);
  const bool patterned = width == 1 && c.DrawStyle != LineStyle::kSolid;
  if (patterned) {
    pen.setDashPattern(c.DrawStyle == LineStyle::kDash ? kDash : kDot);
    if (!last_end || QLineF(*last_end, a).length() > 0.5 * pixel) offset = 0.0;
    pen.setDashOffset(offset / pixel);
    offset += QLineF(a, b).length();
  } else {
    pen.setCapStyle(width == 1 ? Qt::SquareCap : Qt::RoundCap);
  }
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  if (a == b)
    p.drawPoint(a);
  else
    p.drawLine(a, b);
  last_end = b;
}

}  // namespace

namespace {

void paint_box(QPainter& p, const Canvas& c, double scale, double pixel, const QColor& colour,
               double x1, double y1, double x2, double y2, bool filled) {
  const QRectF r =
      QRectF(QPointF(x1 * scale, y1 * scale), QPointF(x2 * scale, y2 * scale)).normalized();
  QPen pen(colour);
  pen.setWidthF(pixel * (c.DrawWidth < 1 ? 1 : c.DrawWidth));
  p.setPen(pen);
  p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
  p.drawRect(r);
}

void paint_text(QPainter& p, const Canvas& c, double scale, const QColor& colour, double x,
                double y, std::string_view text) {
  p.setFont(qt_font(c));
  p.setPen(colour);
  const QFontMetricsF m(p.font(), p.device());
  p.drawText(QPointF(x * scale, y * scale + m.ascent()), qs(text));
}

// A text as wide as it was measured at 1440 dpi, whatever the device's
// resolution: hinted glyphs at screen resolution come out a few per cent
// wider and would cross the cell lines that paper keeps them inside.
void paint_fitted_text(QPainter& p, const Canvas& c, double scale, const QColor& colour, double x,
                       double y, std::string_view text, double width_twips) {
  QFont font = qt_font(c);
  font.setHintingPreference(QFont::PreferNoHinting);
  p.setFont(font);
  p.setPen(colour);
  const QString s = qs(text);
  const QFontMetricsF m(font, p.device());
  const QPointF at(x * scale, y * scale + m.ascent());
  const double drawn = m.horizontalAdvance(s);
  const double wanted = width_twips * scale;
  if (drawn <= 0.0 || wanted <= 0.0 || std::abs(wanted / drawn - 1.0) < 1e-3) {
    p.drawText(at, s);
    return;
  }
  p.save();
  p.translate(at);
  p.scale(wanted / drawn, 1.0);
  p.drawText(QPointF(0.0, 0.0), s);
  p.restore();
}

}  // namespace

// ---- PainterCanvas ----

PainterCanvas::PainterCanvas(QPainter& painter, double device_per_twip, double pixel,
                             QColor window_text, QColor background)
    : painter_(&painter),
      scale_(device_per_twip),
      pixel_(pixel),
      window_text_(std::move(window_text)),
      background_(std::move(background)) {}

void PainterCanvas::draw_line(double x1, double y1, double x2, double y2, uint32_t colour) {
  paint_line(*painter_, *this, scale_, pixel_, qt_colour(colour, window_text_, background_), x1, y1,
             x2, y2, last_end_, pattern_offset_);
}

void PainterCanvas::draw_box(double x1, double y1, double x2, double y2, uint32_t colour,
                             bool filled) {
  paint_box(*painter_, *this, scale_, pixel_, qt_colour(colour, window_text_, background_), x1, y1,
            x2, y2, filled);
  last_end_.reset();
}

void PainterCanvas::draw_text(double x, double y, std::string_view text) {
  // The sheets place their texts by these widths: the preview must keep to
  // them as paper does.
  paint_fitted_text(*painter_, *this, scale_, qt_colour(ForeColor, window_text_, background_), x, y,
                    text, text_width(text));
}

void PainterCanvas::clear() {
  painter_->fillRect(painter_->window(), background_);
  last_end_.reset();
}

double PainterCanvas::text_width(std::string_view text) {
  return twips_metrics(*this).horizontalAdvance(qs(text));
}

double PainterCanvas::text_height(std::string_view) {
  return twips_metrics(*this).height();
}

// ---- ImageCanvas ----

ImageCanvas::ImageCanvas(double width_twips, double height_twips, double dpi)
    : image_(std::max(1, static_cast<int>(std::lround(width_twips * dpi / kTwipsPerInch))),
             std::max(1, static_cast<int>(std::lround(height_twips * dpi / kTwipsPerInch))),
             QImage::Format_ARGB32_Premultiplied),
      dpi_(dpi) {
  const int dots_per_metre = static_cast<int>(std::lround(dpi / 0.0254));
  image_.setDotsPerMeterX(dots_per_metre);
  image_.setDotsPerMeterY(dots_per_metre);
  image_.fill(Qt::transparent);
}

template <class F>
void ImageCanvas::with_painter(F&& f) {
  if (batch_painter_) {
    f(*batch_painter_);
    return;
  }
  QPainter p(&image_);
  f(p);
}

void ImageCanvas::draw_line(double x1, double y1, double x2, double y2, uint32_t colour) {
  with_painter([&](QPainter& p) {
    paint_line(p, *this, dpi_ / kTwipsPerInch, 1.0, qt_colour(colour), x1, y1, x2, y2, last_end_,
               pattern_offset_);
  });
}

void ImageCanvas::draw_box(double x1, double y1, double x2, double y2, uint32_t colour,
                           bool filled) {
  with_painter([&](QPainter& p) {
    paint_box(p, *this, dpi_ / kTwipsPerInch, 1.0, qt_colour(colour), x1, y1, x2, y2, filled);
  });
  last_end_.reset();
}

void ImageCanvas::draw_text(double x, double y, std::string_view text) {
  with_painter([&](QPainter& p) {
    paint_text(p, *this, dpi_ / kTwipsPerInch, qt_colour(ForeColor), x, y, text);
  });
}

void ImageCanvas::clear() {
  image_.fill(Qt::transparent);
  last_end_.reset();
}

double ImageCanvas::text_width(std::string_view text) {
  return twips_metrics(*this).horizontalAdvance(qs(text));
}

double ImageCanvas::text_height(std::string_view) {
  return twips_metrics(*this).height();
}

ImageCanvas::Batch::Batch(ImageCanvas& canvas) : canvas_(canvas), owner_(!canvas.batch_painter_) {
  if (owner_) canvas_.batch_painter_ = std::make_unique<QPainter>(&canvas_.image_);
}

ImageCanvas::Batch::~Batch() {
  if (owner_) canvas_.batch_painter_.reset();
}

// ---- RecordingCanvas ----

RecordingCanvas::Op RecordingCanvas::op(Kind kind) const {
  Op o;
  o.kind = kind;
  o.width = DrawWidth;
  o.style = DrawStyle;
  o.font_name = FontName;
  o.font_size = FontSize;
  o.bold = FontBold;
  o.italic = FontItalic;
  o.underline = FontUnderline;
  return o;
}

void RecordingCanvas::draw_line(double x1, double y1, double x2, double y2, uint32_t colour) {
  Op o = op(Kind::kLine);
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  o.colour = colour;
  ops.push_back(std::move(o));
}

void RecordingCanvas::draw_box(double x1, double y1, double x2, double y2, uint32_t colour,
                               bool filled) {
  Op o = op(Kind::kBox);
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  o.colour = colour;
  o.filled = filled;
  ops.push_back(std::move(o));
}

void RecordingCanvas::draw_text(double x, double y, std::string_view text) {
  Op o = op(Kind::kText);
  o.x1 = x, o.y1 = y;
  o.colour = ForeColor;
  o.text = std::string(text);
  ops.push_back(std::move(o));
}

void RecordingCanvas::clear() {
  ops.push_back(op(Kind::kClear));
}

double RecordingCanvas::text_width(std::string_view text) {
  return twips_metrics(*this).horizontalAdvance(qs(text));
}

double RecordingCanvas::text_height(std::string_view) {
  return twips_metrics(*this).height();
}

std::vector<RecordingCanvas::Op> RecordingCanvas::lines() const {
  std::vector<Op> out;
  for (const Op& o : ops)
    if (o.kind == Kind::kLine) out.push_back(o);
  return out;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::texts() const {
  std::vector<Op> out;
  for (const Op& o : ops)
    if (o.kind == Kind::kText) out.push_back(o);
  return out;
}

void RecordingCanvas::replay(Canvas& target) const {
  for (const Op& o : ops) {
    target.DrawWidth = o.width;
    target.DrawStyle = o.style;
    switch (o.kind) {
      case Kind::kLine:
        target.Line(o.x1, o.y1, o.x2, o.y2, o.colour);
        break;
      case Kind::kBox:
        target.Box(o.x1, o.y1, o.x2, o.y2, o.colour, o.filled);
        break;
      case Kind::kText:
        target.FontName = o.font_name;
        target.FontSize = o.font_size;
        target.FontBold = o.bold;
        target.FontItalic = o.italic;
        target.FontUnderline = o.underline;
        target.ForeColor = o.colour;
        target.CurrentX = o.x1;
        target.CurrentY = o.y1;
        target.Print(o.text);
        break;
      case Kind::kClear:
        target.Cls();
        break;
    }
  }
}

}  // namespace kelo::platform
