#pragma once
// The picture boxes of the diagram windows: panels laid out in twips with a
// background colour, line controls drawn over a persistent drawing layer,
// and labels as child widgets above both. Changing a panel's background
// colour erases what was drawn on it, as the diagrams expect.

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kelo::diagrams {

class TwipsPanel;

// A line of a panel: a graphical control, not a widget.
class LineControl : public QObject {
  Q_OBJECT

 public:
  LineControl(TwipsPanel* panel, const QString& name, double x1, double y1, double x2, double y2);

  double X1, Y1, X2, Y2;  // twips in the panel
  int BorderWidth = 1;    // pixels
  uint32_t BorderColor = 0;
  platform::LineStyle BorderStyle = platform::LineStyle::kSolid;
  // Auxiliary lines lie under the curves, axes and ticks over them.
  bool under_drawing = false;

  bool isVisible() const { return visible_; }
  void setVisible(bool visible);
  void set_colour(uint32_t colour);
  void set_width(int width);
  void set_ends(double x1, double y1, double x2, double y2);

 private:
  TwipsPanel* panel_;
  bool visible_ = true;
};

class TwipsPanel : public QWidget {
  Q_OBJECT

 public:
  // with_drawing: the panel keeps a drawing layer (the plot picture).
  TwipsPanel(QWidget* parent, const QString& name, bool with_drawing = false);

  void set_back_colour(uint32_t colour);
  uint32_t back_colour() const { return back_colour_; }

  // The drawing layer, sized to the panel; nullptr without one.
  platform::ImageCanvas* canvas();

  std::vector<LineControl*>& lines() { return lines_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class LineControl;
  bool with_drawing_;
  uint32_t back_colour_ = 0;
  std::unique_ptr<platform::ImageCanvas> canvas_;
  std::vector<LineControl*> lines_;
};

// Twips to pixels of a widget's screen.
int px(double twips, const QWidget& w);
// Places a widget at left, top, width, height in twips of its parent.
void place(QWidget* w, double left, double top, double width, double height);

// A row of buttons, left to right, each with every caption it may show.
struct RowButton {
  QPushButton* button;
  std::vector<const char*> captions;  // UTF-8
};
// Widens each button of the row to its widest caption in the window's font
// (never narrower than placed) and moves the later ones along, keeping the
// gaps between them, so no caption is cut and none moves when it changes.
void fit_button_row(const std::vector<RowButton>& row);

// Centres a window over its owner (or the screen), inside the screen.
void centre_over(QWidget& window, const QWidget* owner);

// A label of a diagram: transparent, the given font, colour &HBBGGRR.
QLabel* make_label(QWidget* parent, const QString& name, const char* font_name, double points,
                   bool bold = false);
void set_label_colour(QLabel* label, uint32_t colour);
uint32_t label_colour(const QLabel* label);
void set_text(QLabel* label, const std::string& text);

}  // namespace kelo::diagrams
