/*
 * Builds and runs the transient diagram window, which plots temperature and current over time on
 * two y scales in one picture. build lays out the case lines, scale labels and button row.
 * Form_Load fetches the last run's variant; when there is one, Draw_transient_graph_frame resets
 * the shared colours, computes the time, temperature and current axes and stores them in the model
 * cells. The show buttons draw the current or temperature curve on Picture1's canvas and mark it
 * shown in the model, so a background switch can redraw exactly the curves that were on screen.
 * Without a variant, every draw does nothing.
 */
#include "diagrams/frm_graph_unsteady.h"

#include <QPushButton>

#include "diagrams/draw.h"
#include "model/diagrams.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "shell/hooks.h"

namespace kelo::diagrams {
namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kLightCyan = 0xFFFFC0;
constexpr uint32_t kDarkBlue = 0xC00000;
constexpr uint32_t kTitleCyan = 0xFFFF80;

constexpr double kButtonTop = 10100;

}  // namespace

frm_graph_unsteady::frm_graph_unsteady(QWidget* owner)
    : DiagramWindow(owner, QStringLiteral("frm_graph_unsteady")) {
  // Fallback title; Set_captions_by_language replaces it for languages 1 and 2.
  setWindowTitle(QStringLiteral("Graphische Darstellung "));
  build();
}

void frm_graph_unsteady::build() {
  setFixedSize(px(15000, *this), px(11300, *this));
  setAutoFillBackground(true);

  Picture3 = new TwipsPanel(this, QStringLiteral("Picture3"));
  // Picture3 here is only a thin strip across the top of the window.
  place(Picture3, 0, 0, 15300, 150);

  Label4[0] = make_label(this, element_name("Label4", 0), "MS Sans Serif", 12.0, true);
  place(Label4[0], 1580, 240, 12080, 375);
  Label4[0]->setAlignment(Qt::AlignCenter);
  // The title line gets its own filled background, unlike the case lines below it.
  Label4[0]->setAutoFillBackground(true);
  {
    QPalette p = Label4[0]->palette();
    p.setColor(QPalette::Window, platform::qt_colour(0x808080));
    Label4[0]->setPalette(p);
  }
  // The array is indexed by k; on screen, from the left, the order is Label4[3], [1], [2], [4].
  static constexpr double kCaseLeft[5] = {0, 4700, 7900, 1600, 10900};
  for (int k = 1; k <= 4; ++k) {
    Label4[k] = make_label(this, element_name("Label4", k), "MS Sans Serif", 9.75);
    place(Label4[k], kCaseLeft[k], 660, 3000, 255);
  }
  // All case lines start in a fixed colour; Command6_Click recolours them from the shared
  // foreground.
  for (QLabel* l : Label4) set_label_colour(l, 0xFFFFFF);

  Picture2 = new TwipsPanel(this, QStringLiteral("Picture2"));
  place(Picture2, 0, 1000, 15300, 9000);
  Label10 = make_label(Picture2, QStringLiteral("Label10"), "Arial", 11.25, true);
  place(Label10, 1080, 120, 630, 255);
  Label10->setText(QString::fromUtf8("T / \u00b0C"));
  set_label_colour(Label10, kTitleCyan);
  Picture1 = new TwipsPanel(Picture2, QStringLiteral("Picture1"), true);
  place(Picture1, 2040, 0, 12250, 9165);

  // Auxiliary lines first, so borders, axes and ticks lie on top.
  make_plot_lines(Picture1, plot_lines(),
                  {.top_border = true, .x_axis_end = 10580, .y_axis_upward = false});

  for (int k = 0; k <= 8; ++k) {
    Label2[k] = make_label(Picture1, element_name("Label2", k), "Times New Roman", 8.25);
    // Temperature labels on the left and current labels on the right share rows with their tops at
    // y = 8100 - 1000k, from k = 0 at the bottom to k = 8 at 100.
    place(Label2[k], -60, 8100 - 1000 * k, 540, 200);
    Label2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_label_colour(Label2[k], kLightCyan);
    Label6[k] = make_label(Picture1, element_name("Label6", k), "Times New Roman", 8.25);
    // The top current label is narrower than the others, 1000 instead of 1200.
    place(Label6[k], 10700, 8100 - 1000 * k, k == 8 ? 1000 : 1200, 200);
    Label6[k]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    set_label_colour(Label6[k], kRed);
  }
  for (int k = 0; k <= 10; ++k) {
    Label3[k] = make_label(Picture1, element_name("Label3", k), "Times New Roman", 8.25);
    // The last time label is wider than the others, 860 instead of 600.
    place(Label3[k], 300 + 1000 * k, 8310, k == 10 ? 860 : 600, 204);
    Label3[k]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    set_label_colour(Label3[k], 0xFFFFFF);
  }
  Label11 = make_label(Picture1, QStringLiteral("Label11"), "Arial", 11.25, true);
  place(Label11, 11700, 120, 555, 330);
  Label11->setText(QStringLiteral("I / A"));
  set_label_colour(Label11, kRed);
  Label1 = make_label(Picture1, QStringLiteral("Label1"), "Arial", 11.25);
  place(Label1, 11000, 8500, 1035, 285);
  set_label_colour(Label1, 0xFFFFFF);
  Label8 = make_label(Picture1, QStringLiteral("Label8"), "MS Sans Serif", 8.25);
  Label14 = make_label(Picture1, QStringLiteral("Label14"), "MS Sans Serif", 8.25);
  Label7 = make_label(Picture1, QStringLiteral("Label7"), "MS Sans Serif", 8.25);
  place(Label8, 0, 8700, 3735, 255);
  place(Label14, 3960, 8700, 3420, 255);
  place(Label7, 7440, 8700, 3495, 255);
  set_label_colour(Label8, kTitleCyan);
  set_label_colour(Label14, 0xFFFFFF);
  set_label_colour(Label7, kRed);
  // The three unit notes appear only together with the auxiliary lines.
  for (QLabel* l : {Label8, Label14, Label7}) l->hide();

  // Command2 is an array: index 1 shows temperature and comes first in the row, index 0 shows
  // current; each button passes its index to Command2_Click.
  Command2[1] = bar_button(element_name("Command2", 1), 1440, kButtonTop, 2310);
  Command2[0] = bar_button(element_name("Command2", 0), 3960, kButtonTop, 2070);
  Command4 = bar_button(QStringLiteral("Command4"), 6240, kButtonTop, 1590);
  Command1 = bar_button(QStringLiteral("Command1"), 8040, kButtonTop, 1830);
  Command6 = bar_button(QStringLiteral("Command6"), 10080, kButtonTop, 1890);
  Command3 = bar_button(QStringLiteral("Command3"), 12180, kButtonTop, 1230);
  fit_button_row({{Command2[1], {"Anzeige Temperaturverlauf", "Show temperature"}},
                  {Command2[0], {"Anzeige Stromverlauf", "Show current"}},
                  {Command4, {"Graphik drucken", "Print diagram"}},
                  {Command1, {"  Hilfslinien einblenden", "Show auxiliary lines"}},
                  {Command6,
                   {" &Hintergrund   wei\u00df", "White background ", "Hintergrund schwarz",
                    "Black background", "Hintergrund wei\u00df"}},
                  {Command3, {"Zur\u00fcck", "Back"}}});
  connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
  connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm_graph_unsteady::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const bool g = language == 1;
  setWindowTitle(
      QString::fromUtf8(g ? "Graphische Darstellung " : "Diagram Unsteady-State-Calculation "));
  set_caption(Command1, g ? "  Hilfslinien einblenden" : "Show auxiliary lines");
  set_caption(Command2[0], g ? "Anzeige Stromverlauf" : "Show current");
  set_caption(Command2[1], g ? "Anzeige Temperaturverlauf" : "Show temperature");
  set_caption(Command3, g ? "Zur\u00fcck" : "Back");
  set_caption(Command4, g ? "Graphik drucken" : "Print diagram");
  set_caption(Command6, g ? " &Hintergrund   wei\u00df" : "White background ");
  set_caption(Label1, g ? "Zeit" : "Time");
  set_caption(Label14, g ? "1 Hilfslinieneinheit Zeit  = 100 min "
                         : "1 auxiliary line unit time = 100 min ");
  set_caption(Label4[0], g ? "Seilbezeichnung" : "Identificator");
  set_caption(Label4[1], g ? "Windgeschwindigkeit:  m/s" : "Wind speed:  m/s");
  set_caption(Label4[2], g ? "Winkel Wind/Seil" : "Angle Wind/Conductor");
  set_caption(Label4[3], g ? "Umgebungstemperatur" : "Ambient temperature");
  set_caption(Label4[4], g ? "Globalstrahlung:      W/qm " : "Solar heating:      W/qm ");
  set_caption(Label7,
              g ? "1 Hilfslinieneinheit Strom = 100 A " : "1 auxiliary line unit  current= 100 A ");
  set_caption(Label8, g ? "1 Hilfslinieneinheit Temperatur = 5 \u00b0C"
                        : "1 auxiliary line unit temperature = 5 \u00b0C");
}

void frm_graph_unsteady::Draw_transient_graph_frame() {
  model::DiagramCells& d = model::diagrams();
  // Each frame drawing resets to the default colours, so a background chosen earlier is not kept.
  d.Graph_colours_inverted = 0;
  d.Graph_back_colour = 0;
  d.Graph_fore_colour = 0xFFFFFF;
  d.Graph_grid_colour = 0x808080;
  for (LineControl* l : Line3) l->set_colour(d.Graph_fore_colour);
  for (LineControl* l : Line4) l->set_colour(d.Graph_fore_colour);
  QPalette p = palette();
  p.setColor(QPalette::Window, platform::qt_colour(d.Graph_back_colour));
  setPalette(p);
  for (TwipsPanel* t : {Picture1, Picture2, Picture3}) t->set_back_colour(d.Graph_back_colour);

  // frame_ is kept for the later curve drawing, which uses the same axes as these labels.
  frame_ = transient_frame(*variant_);
  if (frame_.case_lines)
    for (std::size_t k = 0; k < Label4.size(); ++k) set_text(Label4[k], (*frame_.case_lines)[k]);

  d.Graph_help_lines_shown = 0;
  reset_auxiliary_lines(plot_lines(), d.Graph_grid_colour);
  // After the reset, every horizontal line is stretched to run from 600 to 10600, keeping its
  // heights.
  for (LineControl* l : Line1)
    if (l != nullptr) l->set_ends(600, l->Y1, 10600, l->Y2);
  // Line1[0] and Line2[52] stay visible for good: Command1_Click toggles only Line1 1 to 41 and
  // Line2 0 to 51.
  Line1[0]->setVisible(true);
  Line2[52]->setVisible(true);
  Line1[41]->setVisible(true);
  Line2[2]->setVisible(true);
  for (LineControl* axis : {Line1[41], Line2[2]}) {
    axis->set_width(3);
    axis->set_colour(d.Graph_fore_colour);
  }

  // The chosen duration, time step and both value axes are stored in the shared cells alongside
  // frame_.
  d.Transient_duration = frame_.duration;
  d.Time_axis_step = frame_.time_axis_step;
  d.Transient_current_axis = frame_.current_axis;
  d.Transient_temperature_axis = frame_.temperature_axis;
  for (std::size_t k = 0; k < Label3.size(); ++k) set_text(Label3[k], frame_.time_labels[k]);
  for (std::size_t k = 0; k < Label2.size(); ++k) set_text(Label2[k], frame_.temperature_labels[k]);
  for (std::size_t k = 0; k < Label6.size(); ++k) set_text(Label6[k], frame_.current_labels[k]);
  // These optional texts replace the language captions only when the frame supplies them.
  if (frame_.time_title) set_text(Label1, *frame_.time_title);
  if (frame_.time_note) set_text(Label14, *frame_.time_note);
  if (frame_.current_note) set_text(Label7, *frame_.current_note);
  if (frame_.temperature_note) set_text(Label8, *frame_.temperature_note);
}

void frm_graph_unsteady::Form_Load() {
  Set_captions_by_language();
  // Without a variant the frame is not drawn, yet the window still opens, since
  // show_transient_diagram does not check.
  variant_ = transient_variant();
  if (variant_) Draw_transient_graph_frame();
}

void frm_graph_unsteady::draw_current() {
  if (!variant_) return;
  platform::BusyPointer busy;
  platform::ImageCanvas* canvas = Picture1->canvas();
  platform::ImageCanvas::Batch batch(*canvas);
  draw_transient_current(*canvas, frame_, TargetKind::kWindow, *variant_);
  Picture1->update();
}

void frm_graph_unsteady::draw_temperature() {
  if (!variant_) return;
  platform::BusyPointer busy;
  platform::ImageCanvas* canvas = Picture1->canvas();
  {
    platform::ImageCanvas::Batch batch(*canvas);
    // The dash style set here is what the temperature curve is drawn with.
    canvas->DrawStyle = platform::LineStyle::kDash;
    canvas->DrawWidth = 2;
    // The false result for a failed state is not used here; its message has already been shown.
    draw_transient_temperature(*canvas, frame_, TargetKind::kWindow, *variant_,
                               model::diagrams().Graph_colours_inverted);
  }
  Picture1->update();
}

void frm_graph_unsteady::Command2_Click(int index) {
  trapped("Command2_Click", [&] {
    if (index == 0) {
      draw_current();
      // The shown flag is set even when there was no variant to draw; Command6_Click uses it to
      // redraw.
      model::diagrams().Current_curves_shown = -1;
    } else if (index == 1) {
      draw_temperature();
      model::diagrams().Temperature_curves_shown = -1;
    }
  });
}

void frm_graph_unsteady::Command1_Click() {
  model::DiagramCells& d = model::diagrams();
  bool show = false;
  // Same convention as the steady window: -1 shown, 0 hidden, any other value makes the click do
  // nothing.
  if (d.Graph_help_lines_shown == 0)
    show = true;
  else if (d.Graph_help_lines_shown != -1)
    return;
  for (int k = 1; k <= 41; ++k)
    if (Line1[k] != nullptr) Line1[k]->setVisible(show);
  for (int k = 0; k <= 51; ++k) Line2[k]->setVisible(show);
  d.Graph_help_lines_shown = show ? -1 : 0;
  // The axes never disappear.
  Line1[41]->setVisible(true);
  Line2[2]->setVisible(true);
  // The three unit notes follow the auxiliary lines.
  for (QLabel* l : {Label7, Label8, Label14}) l->setVisible(show);
  update();
}

void frm_graph_unsteady::Command6_Click() {
  trapped("Command6_Click", [&] {
    switch_background(Command6);
    const model::DiagramCells& d = model::diagrams();
    // Inversion is read after switch_background has updated the cells; it picks only the
    // temperature text colour, while the current texts keep kRed.
    const bool inverted = d.Graph_colours_inverted == -1;
    for (QLabel* l : Label3) set_label_colour(l, d.Graph_fore_colour);
    const uint32_t temperature_text = inverted ? kDarkBlue : kLightCyan;
    for (QLabel* l : Label2) set_label_colour(l, temperature_text);
    set_label_colour(Label10, temperature_text);
    set_label_colour(Label8, temperature_text);
    Line1[41]->set_colour(d.Graph_fore_colour);
    Line2[2]->set_colour(d.Graph_fore_colour);
    for (LineControl* l : Line3) l->set_colour(d.Graph_fore_colour);
    for (LineControl* l : Line4) l->set_colour(d.Graph_fore_colour);
    for (QLabel* l : Label4) set_label_colour(l, d.Graph_fore_colour);
    set_label_colour(Label1, d.Graph_fore_colour);
    set_label_colour(Label14, d.Graph_fore_colour);
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::qt_colour(d.Graph_back_colour));
    setPalette(p);
    for (TwipsPanel* t : {Picture1, Picture2, Picture3}) t->set_back_colour(d.Graph_back_colour);
    // Curves marked shown are drawn again on the new background: current first, then temperature
    // over it.
    if (d.Current_curves_shown == -1) draw_current();
    if (d.Temperature_curves_shown == -1) draw_temperature();
    update();
  });
}

void frm_graph_unsteady::Command4_Click() {
  // The print result is not used here, unlike in the steady window.
  hand_to_print(3);
}

void frm_graph_unsteady::Command3_Click() {
  close();
}

void show_transient_diagram(QWidget* owner) {
  frm_graph_unsteady window(owner);
  // The outcome of Form_Load does not stop the window from opening.
  window.Form_Load();
  shell::exec_modal(window);
}

}  // namespace kelo::diagrams
