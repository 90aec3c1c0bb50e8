/*
 * Builds and runs the steady diagram window. build lays out the legend, plot picture, scale labels
 * and button row. Form_Load resets the shared diagram colours, computes setup_ and fills the scale
 * texts. The buttons then draw curve families, toggle auxiliary lines, switch the background or
 * hand off to printing. Colours and the auxiliary-line state live in the shared model diagram
 * cells, and setup_ is filled once by Form_Load and read by every drawing, so Form_Load must run
 * before the window is shown.
 */
#include "diagrams/frm_graph_steady.h"

#include <QPushButton>

#include "common/host.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/draw.h"
#include "model/diagrams.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "shell/hooks.h"

namespace kelo::diagrams {
namespace {

constexpr uint32_t kRed = 0xFF;
constexpr uint32_t kCyan = 0xFFFF00;

constexpr double kButtonTop = 10200;

}  // namespace

void restore_saved_inputs() {
  restore_saved_copies();
}

frm_graph_steady::frm_graph_steady(QWidget* owner)
    : DiagramWindow(owner, QStringLiteral("frm_graph_steady")) {
  build();
}

void frm_graph_steady::build() {
  // The fixed size is given in the same units as place and converted through px for this window.
  setFixedSize(px(15000, *this), px(11300, *this));
  setAutoFillBackground(true);

  for (int k = 0; k < 4; ++k) {
    // Label4[0] is the title line: larger, bold and centred across the top; entries 1 to 3 sit
    // side by side below it at the kLeft offsets.
    Label4[k] = make_label(this, element_name("Label4", k), "Arial", k == 0 ? 12.0 : 9.75, k == 0);
    if (k == 0) {
      place(Label4[k], 1580, 200, 12080, 375);
      Label4[k]->setAlignment(Qt::AlignCenter);
    } else {
      static constexpr double kLeft[4] = {0, 1900, 5000, 8800};
      place(Label4[k], kLeft[k], 660, 3000, 255);
    }
  }

  Picture3 = new TwipsPanel(this, QStringLiteral("Picture3"));
  place(Picture3, 0, 950, 15300, 9200);
  Picture2 = new TwipsPanel(Picture3, QStringLiteral("Picture2"));
  place(Picture2, 2280, 200, 11000, 250);
  // Only the plot picture gets the extra true flag; it is the one whose canvas Command2_Click
  // draws the curves on.
  Picture1 = new TwipsPanel(Picture3, QStringLiteral("Picture1"), true);
  place(Picture1, 1200, 360, 12000, 8800);
  // The legend strip overlaps the top of the plot picture: it stays in front.
  Picture2->raise();
  Label10 = make_label(Picture3, QStringLiteral("Label10"), "Arial", 11.25, true);
  place(Label10, 600, 360, 600, 285);

  // Legend: a short line and a label per method.
  struct Legend {
    LineControl** line;
    QLabel** label;
    const char* line_name;
    const char* label_name;
    double from;
    double label_left;
    uint32_t colour;
  };
  const Legend legend[] = {
      {&Line8, &Label11, "Line8", "Label11", 0, 800, 0xFF8080},
      {&Line7, &Label14, "Line7", "Label14", 2800, 3600, 0xC0C0C0},
      {&Line5, &Label6, "Line5", "Label6", 5500, 6300, 0xC000},
      {&Line6, &Label12, "Line6", "Label12", 8000, 8900, 0x40C0},
  };
  for (const Legend& l : legend) {
    *l.line = new LineControl(Picture2, QLatin1String(l.line_name), l.from, 120, l.from + 700, 120);
    (*l.line)->BorderWidth = 2;
    (*l.line)->BorderColor = l.colour;
    *l.label = make_label(Picture2, QLatin1String(l.label_name), "Arial", 8.25);
    place(*l.label, l.label_left, 0, 1800, 250);
  }

  // The plot lines are created before the scale labels, so the labels stack above them.
  make_plot_lines(Picture1, plot_lines(), {});

  for (int k = 0; k <= 8; ++k) {
    Label2[k] = make_label(Picture1, element_name("Label2", k), "Times New Roman", 8.25);
    // Label2[k] is centred on y = 8200 - 1000k: k = 0 has its top at 8100 near the x axis, and k =
    // 8 has its top at 100 at the top of the plot.
    place(Label2[k], -60, 8200 - 1000 * k - 100, 540, 200);
    Label2[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  for (int k = 0; k <= 10; ++k) {
    Label3[k] = make_label(Picture1, element_name("Label3", k), "Times New Roman", 8.25);
    // The last x label stands at 10260 and is narrower, instead of following the 1000 step to
    // 10300.
    if (k < 10)
      place(Label3[k], 300 + 1000 * k, 8310, 600, 204);
    else
      place(Label3[k], 10260, 8310, 500, 204);
    Label3[k]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  Label1 = make_label(Picture1, QStringLiteral("Label1"), "Arial", 11.25, true);
  place(Label1, 10680, 8400, 1200, 285);
  Label7 = make_label(Picture1, QStringLiteral("Label7"), "Arial", 8.25);
  Label8 = make_label(Picture1, QStringLiteral("Label8"), "Arial", 8.25);
  // The note colours match the axis titles coloured in Form_Load: kRed for current, kCyan for
  // temperature.
  set_label_colour(Label7, kRed);
  set_label_colour(Label8, kCyan);
  // Unit notes and curve labels stay hidden until auxiliary lines are shown or curves are drawn.
  Label7->hide();
  Label8->hide();
  for (int k = 0; k <= 10; ++k) {
    Label5[k] = make_label(Picture1, element_name("Label5", k), "Arial", 8.25);
    Label5[k]->resize(px(700, *this), px(250, *this));
    Label5[k]->hide();
  }

  Command2 = bar_button(QStringLiteral("Command2"), 1560, kButtonTop, 2610);
  Command4 = bar_button(QStringLiteral("Command4"), 4440, kButtonTop, 1770);
  Command1 = bar_button(QStringLiteral("Command1"), 6480, kButtonTop, 1890);
  Command6 = bar_button(QStringLiteral("Command6"), 8640, kButtonTop, 1770);
  Command3 = bar_button(QStringLiteral("Command3"), 10680, kButtonTop, 1410);
  // Each button is given every caption it can show in either language, including the toggled ones.
  fit_button_row({{Command2, {"Berechnung durchf\u00fchren", "Run calculation"}},
                  {Command4, {"Graphik drucken", "Print diagram"}},
                  {Command1,
                   {"  &Hilfslinien einblenden", " Show auxiliary lines", "Hilfs&linien einblenden",
                    "Hilfs&linien ausblenden", "Hide auxiliary lines"}},
                  {Command6,
                   {" &Hintergrund   wei\u00df", "White background", "Hintergrund schwarz",
                    "Black background", "Hintergrund wei\u00df", "White background "}},
                  {Command3, {"Zur\u00fcck", "Back"}}});
  // Tab order starts at Back, then goes to auxiliary lines, draw, print and background, unlike the
  // left-to-right layout.
  setTabOrder(Command3, Command1);
  setTabOrder(Command1, Command2);
  setTabOrder(Command2, Command4);
  setTabOrder(Command4, Command6);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void frm_graph_steady::Set_captions_by_language() {
  // Every legend entry is hidden here; Command2_Click shows only the entries of the methods it
  // actually drew.
  for (QLabel* l : {Label11, Label14, Label6, Label12}) l->hide();
  for (LineControl* l : {Line8, Line7, Line5, Line6}) l->setVisible(false);
  const int16_t language = model::language().UI_language;
  const model::InputData& in = model::input();
  // Any other language value leaves the captions from build unchanged.
  if (language != 1 && language != 2) return;
  const bool german = language == 1;
  setWindowTitle(
      QString::fromUtf8(german ? "Graphische Darstellung" : "Diagram Steady-State-Calculation "));
  set_caption(Command1, german ? "  &Hilfslinien einblenden" : " Show auxiliary lines");
  set_caption(Command2, german ? "Berechnung durchf\u00fchren" : "Run calculation");
  set_caption(Command3, german ? "Zur\u00fcck" : "Back");
  set_caption(Command4, german ? "Graphik drucken" : "Print diagram");
  set_caption(Command6, german ? " &Hintergrund   wei\u00df" : "White background");
  // TB 207 takes precedence when both flags are set; when neither is set, Label14 keeps its
  // previous caption.
  if (in.Method_TB207 == 1)
    set_caption(Label14, "= Cigre TB 207");
  else if (in.Method_Puffer == 1)
    set_caption(Label14, "= Puffer");
  set_caption(Label11, "= Cigre TB 601");
  set_caption(Label6, "= Webs");
  set_caption(Label12, "= Kirn");
}

// The drawing colour goes to the scale texts, axes, ticks, legend texts and
// case lines, the background colour to the window and the pictures (which
// erases the curves). Titles, notes and auxiliary lines keep theirs.
void frm_graph_steady::apply_colours(bool with_panel) {
  const model::DiagramCells& d = model::diagrams();
  for (QLabel* l : Label2) set_label_colour(l, d.Graph_fore_colour);
  for (QLabel* l : Label3) set_label_colour(l, d.Graph_fore_colour);
  for (LineControl* l : Line3) l->set_colour(d.Graph_fore_colour);
  for (LineControl* l : Line4) l->set_colour(d.Graph_fore_colour);
  for (QLabel* l : {Label11, Label14, Label6, Label12}) set_label_colour(l, d.Graph_fore_colour);
  for (QLabel* l : Label4) set_label_colour(l, d.Graph_fore_colour);
  Line1[41]->set_colour(d.Graph_fore_colour);
  Line2[2]->set_colour(d.Graph_fore_colour);
  QPalette p = palette();
  p.setColor(QPalette::Window, platform::qt_colour(d.Graph_back_colour));
  setPalette(p);
  Picture1->set_back_colour(d.Graph_back_colour);
  Picture2->set_back_colour(d.Graph_back_colour);
  // The panel around the pictures stays dark until the first switch.
  Picture3->set_back_colour(with_panel ? d.Graph_back_colour : platform::kSystemWindowText);
  // The unit notes lie on the grid: it must not strike their text through.
  for (QLabel* note : {Label7, Label8}) {
    QPalette np = note->palette();
    np.setColor(QPalette::Window, platform::qt_colour(d.Graph_back_colour));
    note->setPalette(np);
    note->setAutoFillBackground(true);
  }
}

// The x note lies above the right part of the x axis, right-aligned; the
// y note beside the top of the y axis. Which is which follows the kind.
void frm_graph_steady::place_notes() {
  // The current note goes to whichever axis carries current: with current on x, Label7 takes the
  // lower-right x position and Label8 the top-left y position.
  const bool current_on_x = setup_.texts.x_is_current;
  QLabel* x_note = current_on_x ? Label7 : Label8;
  QLabel* y_note = current_on_x ? Label8 : Label7;
  place(x_note, 5450, 7820, 5000, 255);
  x_note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(y_note, 828, 410, 5000, 255);
  y_note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool frm_graph_steady::Form_Load() {
  Set_captions_by_language();
  model::DiagramCells& d = model::diagrams();
  // Every opening resets the shared colours and hides auxiliary lines, whatever the previous
  // diagram left in the model.
  d.Graph_fore_colour = 0xFFFFFF;
  d.Graph_colours_inverted = 0;
  d.Graph_back_colour = 0;
  d.Graph_grid_colour = 0x808080;
  d.Graph_help_lines_shown = 0;
  reset_auxiliary_lines(plot_lines(), d.Graph_grid_colour);
  // The two axes are made visible and given width 3 after the reset of the other plot lines.
  for (LineControl* axis : {Line1[41], Line2[2]}) {
    axis->setVisible(true);
    axis->set_width(3);
  }
  apply_colours(false);

  // steady_setup reads the stored axes and returns adjusted ones, which are written back to the
  // shared cells below together with the wind speeds.
  setup_ = steady_setup(d.Graph_axes_steady);
  if (!setup_.ok) {
    if (!setup_.message.empty())
      host().message_box(setup_.message, mb::kOk + mb::kCritical, setup_.title);
    // The saved inputs are put back before returning false, so the caller opens nothing and leaves
    // no changed inputs behind.
    Form_Unload();
    return false;
  }
  d.Graph_axes_steady = setup_.axes;
  d.Steady_wind_speeds = setup_.winds;
  d.Page_origin_x = 0;
  d.Page_origin_y = 0;
  // With kind kNone the scale labels, titles and notes keep whatever text they had.
  if (setup_.kind != SteadyKind::kNone) {
    const SteadyTexts& t = setup_.texts;
    for (std::size_t k = 0; k < Label3.size(); ++k) set_text(Label3[k], t.x_labels[k]);
    for (std::size_t k = 0; k < Label2.size(); ++k) set_text(Label2[k], t.y_labels[k]);
    set_text(Label1, t.x_title);
    set_text(Label10, t.y_title);
    // Each axis title takes the colour of its quantity: with current on x, Label1 is kRed like the
    // current note and Label10 is kCyan like the temperature note; otherwise the colours swap.
    set_label_colour(Label1, t.x_is_current ? kRed : kCyan);
    set_label_colour(Label10, t.x_is_current ? kCyan : kRed);
    set_text(Label7, t.current_note);
    set_text(Label8, t.temperature_note);
    place_notes();
  }
  // case_lines is optional; without it the case labels keep their text.
  if (setup_.case_lines)
    for (std::size_t k = 0; k < Label4.size(); ++k) set_text(Label4[k], (*setup_.case_lines)[k]);
  return true;
}

void frm_graph_steady::Command1_Click() {
  model::DiagramCells& d = model::diagrams();
  const int16_t language = model::language().UI_language;
  bool show = false;
  // Graph_help_lines_shown is -1 when the lines are shown and 0 when hidden; any other value makes
  // the click do nothing.
  if (d.Graph_help_lines_shown == -1) {
    d.Graph_help_lines_shown = 0;
    if (language == 1) set_caption(Command1, "Hilfs&linien einblenden");
    if (language == 2) set_caption(Command1, "Show auxiliary lines");
  } else if (d.Graph_help_lines_shown == 0) {
    show = true;
    d.Graph_help_lines_shown = -1;
    if (language == 1) set_caption(Command1, "Hilfs&linien ausblenden");
    if (language == 2) set_caption(Command1, "Hide auxiliary lines");
  } else {
    return;
  }
  // Line1 has an unused slot between the grid lines and the x axis, hence the null check.
  for (LineControl* l : Line1)
    if (l != nullptr) l->setVisible(show);
  for (LineControl* l : Line2) l->setVisible(show);
  // The loops above also hide the axes when hiding, so the axes are shown again here.
  Line1[41]->setVisible(true);
  Line2[2]->setVisible(true);
  // The unit notes follow the auxiliary lines.
  Label7->setVisible(show);
  Label8->setVisible(show);
  update();
}

void frm_graph_steady::Command2_Click() {
  trapped("Command2_Click", [&] {
    platform::BusyPointer busy;
    platform::ImageCanvas* canvas = Picture1->canvas();
    std::vector<DrawnFamily> drawn;
    {
      // The batch covers only the curve drawing; label placement and the update happen after it
      // ends.
      platform::ImageCanvas::Batch batch(*canvas);
      drawn = draw_steady_curves(*canvas, setup_, selected_methods());
    }
    const uint32_t fore = model::diagrams().Graph_fore_colour;
    for (const DrawnFamily& f : drawn) {
      // Curve labels are indexed by wind-speed position and capped at the 11 labels. Later
      // families reuse the same labels, so with two methods of three winds each, Label5[0] to [2]
      // end up beside the second method's curves.
      for (std::size_t c = 0; c < f.ends.size() && c < Label5.size(); ++c) {
        const CurveEnd& e = f.ends[c];
        if (!e.has_end) continue;
        QLabel* l = Label5[c];
        // The label is offset 50 to the right and 100 up from the curve's last point, then
        // converted like the other positions.
        l->move(px(e.x + 50, *this), px(e.y - 100, *this));
        set_label_colour(l, fore);
        set_text(l, curve_label(e.wind_speed));
        l->show();
      }
      // Only the legends of drawn methods appear; Set_captions_by_language hid all of them.
      switch (f.method) {
        case steady::Method::kTB207:
          Label14->show();
          Line7->setVisible(true);
          break;
        case steady::Method::kTB601:
          Label11->show();
          Line8->setVisible(true);
          break;
        case steady::Method::kWebs:
          Label6->show();
          Line5->setVisible(true);
          break;
        case steady::Method::kKirn:
          Label12->show();
          Line6->setVisible(true);
          break;
      }
    }
    Picture1->update();
  });
}

void frm_graph_steady::Command3_Click() {
  Form_Unload();
  close();
}

void frm_graph_steady::Command4_Click() {
  // The steady window passes 2 here; the transient window passes 3.
  const print::PrintoutEnd end = hand_to_print(2);
  // No result at a corner of the sheet's scales: the diagram cannot be
  // printed from these inputs, and the window closes once the print
  // window has.
  if (end == print::PrintoutEnd::kCloseDiagram) Command3_Click();
}

void frm_graph_steady::Command6_Click() {
  // switch_background updates the shared colours before apply_colours reads them; the curves are
  // then drawn again with the new foreground.
  switch_background(Command6);
  apply_colours(true);
  update();
  Command2_Click();
}

void frm_graph_steady::Form_Unload() {
  restore_saved_inputs();
}

void show_steady_diagram(QWidget* owner) {
  frm_graph_steady window(owner);
  // Form_Load runs before exec_modal, so a failed set-up keeps the window from opening.
  if (!window.Form_Load()) return;
  shell::exec_modal(window);
}

}  // namespace kelo::diagrams
