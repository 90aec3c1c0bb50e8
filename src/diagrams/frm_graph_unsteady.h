#pragma once
// The transient diagram window: the conductor temperature (left scale) and
// the current (right scale) over the whole time of the last transient run's
// changes of state. Loading it writes the scales and case lines; the show
// commands draw the curves.

#include <array>
#include <optional>

#include "diagrams/core/transient_diagram.h"
#include "diagrams/diagram_window.h"
#include "diagrams/twips_panel.h"

class QPushButton;

namespace kelo::diagrams {

class frm_graph_unsteady : public DiagramWindow {
  Q_OBJECT

 public:
  explicit frm_graph_unsteady(QWidget* owner = nullptr);

  TwipsPanel* Picture3 = nullptr;   // strip at the top
  std::array<QLabel*, 5> Label4{};  // case lines
  TwipsPanel* Picture2 = nullptr;   // diagram area
  QLabel* Label10 = nullptr;        // temperature scale title
  TwipsPanel* Picture1 = nullptr;   // plot picture
  // Line1 0 the upper border, 1 to 39 horizontal auxiliary lines, 41 the
  // time axis; Line2 0 to 51 vertical auxiliary lines, 2 the value axis,
  // 52 the right border; ticks Line3 (values) and Line4 (time).
  std::array<LineControl*, 42> Line1{};
  std::array<LineControl*, 53> Line2{};
  std::array<LineControl*, 8> Line3{};
  std::array<LineControl*, 11> Line4{};
  std::array<QLabel*, 9> Label2{};   // temperature values, from the bottom
  std::array<QLabel*, 11> Label3{};  // time values
  std::array<QLabel*, 9> Label6{};   // current values, from the bottom
  QLabel* Label11 = nullptr;         // current scale title
  QLabel* Label1 = nullptr;          // time scale title
  QLabel* Label8 = nullptr;          // unit notes: temperature, time, current
  QLabel* Label14 = nullptr;
  QLabel* Label7 = nullptr;
  std::array<QPushButton*, 2> Command2{};  // 0 show current, 1 show temperature
  QPushButton* Command4 = nullptr;         // print
  QPushButton* Command1 = nullptr;         // auxiliary lines
  QPushButton* Command6 = nullptr;         // background
  QPushButton* Command3 = nullptr;         // back

  void Form_Load();
  void Set_captions_by_language();
  void Command2_Click(int index);
  void Command1_Click();
  void Command6_Click();
  void Command4_Click();
  void Command3_Click();

  // The method the window was opened for, none when no transient method is
  // selected.
  const std::optional<transient::Variant>& variant() const { return variant_; }
  const TransientFrame& frame() const { return frame_; }

 private:
  PlotLines plot_lines() { return {Line1, Line2, Line3, Line4}; }
  void build();
  void Draw_transient_graph_frame();
  void draw_current();
  void draw_temperature();

  std::optional<transient::Variant> variant_;
  TransientFrame frame_;
};

// Opens the transient diagram of the last transient run modally over
// owner; returns when it closes.
void show_transient_diagram(QWidget* owner);

}  // namespace kelo::diagrams
