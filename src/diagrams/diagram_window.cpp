/*
 * Holds what both diagram windows share. The dialog base places bar buttons, wraps handlers in the
 * error trap, hands the diagram to the print windows and toggles the background colours in the
 * diagram cells. The free functions create the plot's line controls on a TwipsPanel and reset
 * them; reset_auxiliary_lines works on the lines make_plot_lines created and skips elements that
 * are still null.
 */
#include "diagrams/diagram_window.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "diagrams/twips_panel.h"
#include "model/diagrams.h"
#include "model/model.h"
#include "shell/handler_trap.h"

namespace kelo::diagrams {

// The dialog has no Qt parent; owner_ is used only to centre it on its first show.
DiagramWindow::DiagramWindow(QWidget* owner, const QString& object_name)
    : QDialog(nullptr), owner_(owner) {
  setObjectName(object_name);
  setModal(true);
}

QPushButton* DiagramWindow::bar_button(const QString& object_name, double left, double top,
                                       double width) {
  auto* b = new QPushButton(this);
  b->setObjectName(object_name);
  b->setAutoDefault(false);
  place(b, left, top, width, 420);
  return b;
}

void DiagramWindow::trapped(const char* procedure, const std::function<void()>& work) {
  shell::run_handler(objectName().toStdString(), procedure, work);
}

// Print_kind is set first, so the print window opened next finds it. Druckvorschau values other
// than 1 and 2 open nothing and return kDone.
print::PrintoutEnd DiagramWindow::hand_to_print(int16_t print_kind) {
  model::print_control().Print_kind = print_kind;
  const int16_t preview = model::print_control().Druckvorschau;
  if (preview == 1) return print::show_print_preview(this);
  if (preview == 2) return print::show_print_select(this);
  return print::PrintoutEnd::kDone;
}

void DiagramWindow::switch_background(QPushButton* command) {
  model::DiagramCells& d = model::diagrams();
  const int16_t language = model::language().UI_language;
  // Only 0 and -1 switch. Any other value keeps the flag and the caption, yet the colours below
  // still reset to the non-inverted pair. Languages other than 1 and 2 keep the caption.
  if (d.Graph_colours_inverted == 0) {
    d.Graph_colours_inverted = -1;
    if (language == 1) set_caption(command, "Hintergrund schwarz");
    if (language == 2) set_caption(command, "Black background");
  } else if (d.Graph_colours_inverted == -1) {
    d.Graph_colours_inverted = 0;
    if (language == 1) set_caption(command, "Hintergrund wei\u00df");
    if (language == 2) set_caption(command, "White background ");
  }
  // Inverted (-1) gives back colour 0xFFFFFF and fore colour 0; otherwise back is 0 and fore is
  // 0xFFFFFF. The grid colour is the same in both.
  const bool inverted = d.Graph_colours_inverted == -1;
  d.Graph_back_colour = inverted ? 0xFFFFFF : 0;
  d.Graph_fore_colour = inverted ? 0 : 0xFFFFFF;
  d.Graph_grid_colour = 0x808080;
}

void DiagramWindow::done(int result) {
  // Running this before QDialog::done means that accept, reject and done all put the cells back
  // before the dialog closes.
  restore_on_close();
  QDialog::done(result);
}

void DiagramWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show centres the window; later shows keep its position.
  if (placed_) return;
  placed_ = true;
  centre_over(*this, owner_);
}

void make_plot_lines(TwipsPanel* plot, const PlotLines& lines, const PlotLineLayout& layout) {
  auto& line1 = lines.Line1;
  auto& line2 = lines.Line2;
  // Horizontal grid lines lie every 200 twips, from y 200 (or 400 without the top border) down to
  // 8000. Element 40 is not made here.
  for (int k = layout.top_border ? 1 : 0; k <= 39; ++k)
    line1[k] =
        new LineControl(plot, element_name("Line1", k), 600, 200 + 200 * k, 10600, 200 + 200 * k);
  for (int k = 0; k <= 52; ++k) {
    // Elements 0 to 2 all lie at x 600 on the y axis; elements 3 to 52 run every 200 twips up to x
    // 10600.
    const double x = 600 + 200 * std::max(0, k - 2);
    line2[k] = new LineControl(plot, element_name("Line2", k), x, 200, x, 8200);
  }
  if (layout.top_border)
    line1[0] = new LineControl(plot, element_name("Line1", 0), 600, 200, 10600, 200);
  line1[41] = new LineControl(plot, element_name("Line1", 41), 600, 8200, layout.x_axis_end, 8200);
  // Grid lines draw under the curves; the two axes are then set back to draw over them.
  for (LineControl* l : line1)
    if (l != nullptr) l->under_drawing = true;
  for (LineControl* l : line2) l->under_drawing = true;
  line1[41]->under_drawing = false;
  line2[2]->under_drawing = false;
  if (layout.y_axis_upward)
    line2[2]->set_ends(600, 8190, 600, 210);
  else
    line2[2]->set_ends(600, 210, 600, 8190);
  // Paint the y axis after the vertical lines that share its place.
  auto& painted = plot->lines();
  // Line2[0] and Line2[1] share the y axis's place and were added first. Moving Line2[2] to the
  // end of the panel's list makes it paint last.
  painted.erase(std::find(painted.begin(), painted.end(), line2[2]));
  painted.push_back(line2[2]);
  // Line3 ticks sit left of the y axis every 1000 twips from y 200 to 7200, and Line4 ticks sit
  // below the x axis from x 1600 to 10600. Line4[10] is a short slant at the origin.
  for (int k = 0; k <= 7; ++k)
    lines.Line3[k] =
        new LineControl(plot, element_name("Line3", k), 500, 200 + 1000 * k, 600, 200 + 1000 * k);
  for (int k = 0; k <= 9; ++k)
    lines.Line4[k] = new LineControl(plot, element_name("Line4", k), 1600 + 1000 * k, 8200,
                                     1600 + 1000 * k, 8300);
  lines.Line4[10] = new LineControl(plot, element_name("Line4", 10), 600, 8200, 530, 8270);
}

void reset_auxiliary_lines(const PlotLines& lines, uint32_t grid_colour) {
  // Null elements are skipped, so arrays that are only partly made can still be reset.
  auto reset = [grid_colour](LineControl* l) {
    if (l == nullptr) return;
    l->setVisible(false);
    l->BorderWidth = 1;
    l->BorderStyle = platform::LineStyle::kSolid;
    l->set_colour(grid_colour);
  };
  for (LineControl* l : lines.Line1) reset(l);
  for (LineControl* l : lines.Line2) reset(l);
}

QString element_name(const char* base, int index) {
  return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

void set_caption(QWidget* w, const char* text) {
  // Widgets other than buttons and labels are left unchanged.
  if (auto* b = qobject_cast<QPushButton*>(w))
    b->setText(QString::fromUtf8(text));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(QString::fromUtf8(text));
}

}  // namespace kelo::diagrams
