#pragma once
// What both diagram windows share: a modal window centred over its opener
// when it first shows, the bar of buttons under the picture, the error trap
// of their handlers, the hand-off to the print windows and what closing
// puts back.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "diagrams/twips_panel.h"
#include "print/print_entries.h"

class QPushButton;

namespace kelo::diagrams {

class DiagramWindow : public QDialog {
  Q_OBJECT

 protected:
  DiagramWindow(QWidget* owner, const QString& object_name);

  // A button of the bar, placed in twips; Enter does not press it.
  QPushButton* bar_button(const QString& object_name, double left, double top, double width);
  // Runs a handler under the window's trap: a run-time error goes to the
  // central handler with the window's name as module.
  void trapped(const char* procedure, const std::function<void()>& work);
  // Hands the diagram to the print windows as the given printout: the
  // preview or the print window, as the print settings say.
  print::PrintoutEnd hand_to_print(int16_t print_kind);
  // The background command: black and white change places in the diagram
  // cells, and the command's caption names the next switch.
  void switch_background(QPushButton* command);
  // What closing the window puts back; nothing unless a window says.
  virtual void restore_on_close() {}

  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* owner_;
  bool placed_ = false;
};

// The lines of a plot as both windows name them: Line1 horizontal (element
// 41 the x axis), Line2 vertical (element 2 the y axis), the ticks Line3 on
// the y axis and Line4 on the x axis.
struct PlotLines {
  std::array<LineControl*, 42>& Line1;
  std::array<LineControl*, 53>& Line2;
  std::array<LineControl*, 8>& Line3;
  std::array<LineControl*, 11>& Line4;
};

// Where the two plots differ.
struct PlotLineLayout {
  bool top_border = false;  // Line1[0] a border of its own, made after the vertical lines
  double x_axis_end = 10600;
  bool y_axis_upward = true;
};

// Makes the plot's lines in the order they paint: auxiliary lines first
// (under the curves), then axes and ticks on top.
void make_plot_lines(TwipsPanel* plot, const PlotLines& lines, const PlotLineLayout& layout);
// Hides every auxiliary line (the axes too), thin and solid in the grid colour.
void reset_auxiliary_lines(const PlotLines& lines, uint32_t grid_colour);

// The object name of a control array's element: "Label4_2".
QString element_name(const char* base, int index);
// Sets a button's or a label's caption (UTF-8).
void set_caption(QWidget* w, const char* text);

}  // namespace kelo::diagrams
