/*
 * Provides the twips-based picture boxes of the diagram windows and their layout helpers. Each
 * LineControl registers itself with its panel when constructed, and every setter asks that panel
 * to repaint. A panel paints in layers: its background colour, then the lines marked
 * under_drawing, then the image of its drawing canvas, then the remaining lines. The canvas is
 * built lazily by canvas(). It is dropped when the panel's pixel size changes and erased when the
 * background colour changes.
 */
#include "diagrams/twips_panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "shell/twips.h"

namespace kelo::diagrams {

int px(double twips, const QWidget& w) {
  return shell::twips_to_px(twips, w);
}

void place(QWidget* w, double left, double top, double width, double height) {
  w->setGeometry(px(left, *w), px(top, *w), px(width, *w), px(height, *w));
}

void fit_button_row(const std::vector<RowButton>& row) {
  int left = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    QPushButton* b = row[i].button;
    const QRect placed = b->geometry();
    if (i == 0) left = placed.left();
    const QString shown = b->text();
    int width = placed.width();
    for (const char* caption : row[i].captions) {
      b->setText(QString::fromUtf8(caption));
      width = std::max(width, b->sizeHint().width());
    }
    // The caption shown before measuring is put back, so measuring every caption changes no
    // visible text.
    b->setText(shown);
    b->setGeometry(left, placed.top(), width, placed.height());
    // Gaps come from the original positions: the next button's x minus this button's old right
    // edge. For example, a button at x 10 with width 80 and the next at 100 give a gap of 10; if
    // the first widens to 120, the next moves to 10 + 120 + 10 = 140.
    const int gap = i + 1 < row.size() ? row[i + 1].button->x() - placed.right() - 1 : 0;
    left += width + gap;
  }
}

void centre_over(QWidget& window, const QWidget* owner) {
  // Without a screen the rect is invalid, so centring on the screen and clamping are both skipped.
  const QRect area = window.screen() != nullptr ? window.screen()->availableGeometry() : QRect();
  QRect r = window.frameGeometry();
  if (owner != nullptr)
    r.moveCenter(owner->frameGeometry().center());
  else if (area.isValid())
    r.moveCenter(area.center());
  if (area.isValid()) {
    // Clamps the window inside the area; a window wider than the area is pinned to the area's left
    // edge.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
  }
  window.move(r.topLeft());
}

QLabel* make_label(QWidget* parent, const QString& name, const char* font_name, double points,
                   bool bold) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFont(platform::qt_font(font_name, points, bold));
  l->setAutoFillBackground(false);
  return l;
}

void set_label_colour(QLabel* label, uint32_t colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, platform::qt_colour(colour));
  label->setPalette(p);
  // The raw colour is kept as a property so label_colour can return it; a label that never had a
  // colour set reads as 0.
  label->setProperty("vb_colour", static_cast<qulonglong>(colour));
}

uint32_t label_colour(const QLabel* label) {
  return static_cast<uint32_t>(label->property("vb_colour").toULongLong());
}

void set_text(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(text));
}

// ---- LineControl ----

LineControl::LineControl(TwipsPanel* panel, const QString& name, double x1, double y1, double x2,
                         double y2)
    : QObject(panel), X1(x1), Y1(y1), X2(x2), Y2(y2), panel_(panel) {
  setObjectName(name);
  // The panel paints the lines in this registration order, and as QObject parent it owns them.
  panel->lines_.push_back(this);
}

void LineControl::setVisible(bool visible) {
  // An unchanged visibility causes no repaint.
  if (visible_ == visible) return;
  visible_ = visible;
  panel_->update();
}

void LineControl::set_colour(uint32_t colour) {
  BorderColor = colour;
  panel_->update();
}

void LineControl::set_width(int width) {
  BorderWidth = width;
  panel_->update();
}

void LineControl::set_ends(double x1, double y1, double x2, double y2) {
  X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  panel_->update();
}

// ---- TwipsPanel ----

TwipsPanel::TwipsPanel(QWidget* parent, const QString& name, bool with_drawing)
    : QWidget(parent), with_drawing_(with_drawing) {
  setObjectName(name);
}

void TwipsPanel::set_back_colour(uint32_t colour) {
  back_colour_ = colour;
  // Cls erases the drawing, so a new background colour starts a blank picture.
  if (canvas_) canvas_->Cls();
  update();
}

platform::ImageCanvas* TwipsPanel::canvas() {
  if (!with_drawing_) return nullptr;
  const double per_px = shell::twips_per_px(*this);
  const double w = width() * per_px;
  const double h = height() * per_px;
  // The canvas measures in twips; 1440 twips make an inch, so 1440 / per_px gives pixels per inch.
  // It is rebuilt whenever its image no longer matches the panel's pixel size.
  if (!canvas_ || canvas_->image().size() != size()) {
    canvas_ = std::make_unique<platform::ImageCanvas>(w, h, 1440.0 / per_px);
  }
  return canvas_.get();
}

void TwipsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new size starts a new drawing, as a resized picture did.
  if (canvas_ && canvas_->image().size() != size()) canvas_.reset();
}

void TwipsPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::qt_colour(back_colour_));
  const double scale = 1.0 / shell::twips_per_px(*this);
  const auto paint_lines = [&](bool under) {
    for (const LineControl* l : lines_) {
      if (!l->isVisible() || l->under_drawing != under) continue;
      QPen pen(platform::qt_colour(l->BorderColor));
      // A BorderWidth of 0 or less is still drawn one pixel wide.
      pen.setWidth(std::max(1, l->BorderWidth));
      pen.setCapStyle(Qt::FlatCap);
      if (l->BorderStyle == platform::LineStyle::kDash) pen.setStyle(Qt::DashLine);
      if (l->BorderStyle == platform::LineStyle::kDot) pen.setStyle(Qt::DotLine);
      p.setPen(pen);
      p.drawLine(QPointF(l->X1 * scale, l->Y1 * scale), QPointF(l->X2 * scale, l->Y2 * scale));
    }
  };
  // Auxiliary lines are painted before the canvas image and so lie under the curves; axes and
  // ticks are painted after it and lie over them.
  paint_lines(true);
  if (canvas_) p.drawImage(0, 0, canvas_->image());
  paint_lines(false);
}

}  // namespace kelo::diagrams
