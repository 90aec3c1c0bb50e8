#pragma once
// The steady diagram window: current over conductor (or ambient)
// temperature, or conductor temperature over current, one curve per wind
// speed and selected method. Loading it sets up the axes from corner runs;
// the draw command draws the curve families; closing it puts the opener's
// saved inputs back.

#include <array>

#include "diagrams/core/steady_diagram.h"
#include "diagrams/diagram_window.h"
#include "diagrams/twips_panel.h"

class QPushButton;

namespace kelo::diagrams {

class frm_graph_steady : public DiagramWindow {
  Q_OBJECT

 public:
  explicit frm_graph_steady(QWidget* owner = nullptr);

  std::array<QLabel*, 4> Label4{};   // case lines
  TwipsPanel* Picture3 = nullptr;    // panel around legend and plot
  TwipsPanel* Picture2 = nullptr;    // legend strip
  TwipsPanel* Picture1 = nullptr;    // plot picture
  QLabel* Label10 = nullptr;         // y-axis title
  QLabel* Label1 = nullptr;          // x-axis title
  QLabel* Label7 = nullptr;          // current unit note
  QLabel* Label8 = nullptr;          // temperature unit note
  std::array<QLabel*, 9> Label2{};   // y labels, from the bottom
  std::array<QLabel*, 11> Label3{};  // x labels
  std::array<QLabel*, 11> Label5{};  // curve labels by wind-speed index
  // Auxiliary lines: Line1 0 to 39 horizontal (element 41 the x axis),
  // Line2 0 to 52 vertical (element 2 the y axis); ticks Line3 and Line4.
  std::array<LineControl*, 42> Line1{};
  std::array<LineControl*, 53> Line2{};
  std::array<LineControl*, 8> Line3{};
  std::array<LineControl*, 11> Line4{};
  // Legend: TB 601, TB 207 or busbar, Webs, Kirn.
  LineControl* Line8 = nullptr;
  LineControl* Line7 = nullptr;
  LineControl* Line5 = nullptr;
  LineControl* Line6 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label12 = nullptr;
  QPushButton* Command2 = nullptr;  // draw
  QPushButton* Command4 = nullptr;  // print
  QPushButton* Command1 = nullptr;  // auxiliary lines
  QPushButton* Command6 = nullptr;  // background
  QPushButton* Command3 = nullptr;  // back

  // Captions and set-up. False when the set-up found no result at a corner:
  // its message has been shown, the saved inputs are back, and the window
  // must not be shown.
  bool Form_Load();
  void Set_captions_by_language();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command6_Click();
  // Puts the opener's saved inputs back; closing does it too.
  void Form_Unload();

  const SteadySetup& setup() const { return setup_; }

 protected:
  void restore_on_close() override { Form_Unload(); }

 private:
  PlotLines plot_lines() { return {Line1, Line2, Line3, Line4}; }
  void build();
  void apply_colours(bool with_panel);
  void place_notes();

  SteadySetup setup_;
};

// Opens the steady diagram modally over owner; returns when it closes. A
// set-up that fails shows its message and opens nothing.
void show_steady_diagram(QWidget* owner);

// What the window's closing does, for the printed graph sheet, which calls
// it without closing the window.
void restore_saved_inputs();

}  // namespace kelo::diagrams
