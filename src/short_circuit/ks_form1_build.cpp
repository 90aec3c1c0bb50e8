// Construction of the short-circuit form: pages, frames, controls and menus,
// and the German caption routine.

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {
namespace {

using look::qs;

// Creates a T as a Qt child of parent, so the parent's destruction deletes it, and sets its object
// name so the control can be found by name later.
template <class T>
T* make(QWidget* parent, const QString& name) {
  auto* w = new T(parent);
  w->setObjectName(name);
  return w;
}

// Overload for name literals, which are read as Latin-1.
template <class T>
T* make(QWidget* parent, const char* name) {
  return make<T>(parent, QString::fromLatin1(name));
}

// Creates one member of a control array, named "<base>_<index>" (base "Label7" with index 1 gives
// "Label7_1"), and registers it under that index so later code reaches it as array[index].
template <class T>
T* element(ControlArray<T>& array, const char* base, int index, QWidget* parent) {
  auto* w = make<T>(parent, QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index));
  array.add(index, w);
  return w;
}

// Captions are right-aligned and vertically centred so they sit flush against the input in the
// next column.
QLabel* caption(QWidget* parent, const char* name) {
  auto* l = make<QLabel>(parent, name);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// The same caption style for a member of a control array, created and registered through element.
QLabel* caption(ControlArray<QLabel>& array, const char* base, int index, QWidget* parent) {
  auto* l = element(array, base, index, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Greys the text of a unit label such as "kA" and returns the same pointer, so the call can wrap
// make or element inside a layout call.
QLabel* unit(QLabel* l) {
  look::set_fore(l, look::kGrey);
  return l;
}

// A sunken horizontal rule that the grids span across all their columns to separate groups of
// rows.
QFrame* separator(QWidget* parent, const QString& name) {
  auto* line = make<QFrame>(parent, name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A label with a border that shows a value.
QLabel* value_label(QLabel* l, const QColor& background, int width) {
  // Auto-fill is switched on because a QLabel does not paint its own background by default, and
  // without it the colour from set_back would not show; the minimum width keeps an empty box from
  // collapsing.
  l->setFrameShape(QFrame::Box);
  l->setFrameShadow(QFrame::Plain);
  l->setAutoFillBackground(true);
  look::set_back(l, background);
  l->setMinimumWidth(width);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// Number boxes are as wide as ten digits.
int number_width(const QWidget* w) {
  // The width of ten '0' glyphs in the widget's own font plus 12 pixels for frame and margins; if
  // a '0' advances 7 px, the result is 82.
  return QFontMetrics(w->font()).horizontalAdvance(QStringLiteral("0000000000")) + 12;
}

// A page that asks for the room its content needs and scrolls when it gets less.
class PageScroll : public QScrollArea {
 public:
  // A resizable widget follows the viewport's size, and no frame lets the scroll area look like a
  // plain tab page.
  explicit PageScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  // The base QScrollArea hint is bounded, so without this override a large page would be given
  // less room than it needs and would scroll; here the page's own hint is asked for instead, and
  // the base hint is used while no page is set yet.
  QSize sizeHint() const override {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    // One frame width on each side, so this is 0 with NoFrame.
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
  }
};

}  // namespace

// The order matters: build_menus must create menu_bar before setMenuBar, and every page must be
// built before bind_fields and connect_handlers, which refer to the controls.
KS_Form1::KS_Form1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("KS_Form1"));
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  build_menus();
  outer->setMenuBar(menu_bar);

  SSTab1 = make<QTabWidget>(this, "SSTab1");
  // The pages keep their own size, centred across and a third down a
  // larger window.
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(SSTab1);
  centre->addStretch(1);
  // Spare height is split 1 above and 2 below; with 300 spare pixels, 100 go above the tabs and
  // 200 below.
  outer->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(2);

  // Three tabs, each a PageScroll holding one page; the tab texts stay empty until
  // Set_captions_by_language.
  QWidget* pages[3];
  for (int i = 0; i < 3; ++i) {
    auto* scroll = new PageScroll(SSTab1);
    scroll->setObjectName(QStringLiteral("SSTab1_scroll%1").arg(i));
    // Each page is first parented to its scroll area and is filled before setWidget puts it into
    // the viewport.
    pages[i] = make<QWidget>(scroll, QStringLiteral("SSTab1_page%1").arg(i));
    SSTab1->addTab(scroll, QString());
  }
  build_page0(pages[0]);
  build_page1(pages[1]);
  build_page2(pages[2]);
  // widget(i) is the PageScroll added for tab i in the loop above, which makes the static_cast
  // valid.
  for (int i = 0; i < 3; ++i) static_cast<QScrollArea*>(SSTab1->widget(i))->setWidget(pages[i]);

  // These run last because they need every control of all three pages to exist.
  bind_fields();
  connect_handlers();
}

// Only the connections from the tab widget to this form are cut; other senders stay connected.
KS_Form1::~KS_Form1() {
  // Pages deleted with the form change the current page: no page handling then.
  if (SSTab1 != nullptr) QObject::disconnect(SSTab1, nullptr, this, nullptr);
}

// The first page has a general-data frame with a 2x4 grid of captions and inputs, and the
// calculation frame Rahmen4 with a 7-column grid: columns 0–2 hold the left caption, input and
// unit, column 3 is a gap, and columns 4–6 hold the right half.
void KS_Form1::build_page0(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  Frame1 = make<QGroupBox>(page, "Frame1");
  auto* g1 = new QGridLayout(Frame1);
  Label2 = caption(Frame1, "Label2");
  Text4 = make<QLineEdit>(Frame1, "Text4");
  Label3 = make<QLabel>(Frame1, "Label3");
  Text21 = make<QLineEdit>(Frame1, "Text21");
  Label1 = caption(Frame1, "Label1");
  Text20 = make<QLineEdit>(Frame1, "Text20");
  Label4 = make<QLabel>(Frame1, "Label4");
  Text22 = make<QLineEdit>(Frame1, "Text22");
  g1->addWidget(Label2, 0, 0);
  g1->addWidget(Text4, 0, 1);
  g1->addWidget(Label3, 0, 2);
  g1->addWidget(Text21, 0, 3);
  g1->addWidget(Label1, 1, 0);
  g1->addWidget(Text20, 1, 1);
  g1->addWidget(Label4, 1, 2);
  g1->addWidget(Text22, 1, 3);
  // Spare width goes to the input columns in a ratio of 3:2; 50 spare pixels give 30 to column 1
  // and 20 to column 3.
  g1->setColumnStretch(1, 3);
  g1->setColumnStretch(3, 2);
  layout->addWidget(Frame1);

  Rahmen4 = make<QGroupBox>(page, "Rahmen4");
  auto* g = new QGridLayout(Rahmen4);
  g->setHorizontalSpacing(8);
  int row = 0;
  // line adds a separator across all 7 columns and advances row itself, while left and right do
  // not, so each filled row is followed by an explicit ++row.
  auto line = [&](const QString& name) { g->addWidget(separator(Rahmen4, name), row++, 0, 1, 7); };
  // A null pointer leaves its cell empty; with a span above 1 the input is left-aligned so it does
  // not stretch across the columns it reaches into.
  auto left = [&](QWidget* cap, QWidget* input, QWidget* unit_label, int span = 1) {
    if (cap) g->addWidget(cap, row, 0);
    if (input) g->addWidget(input, row, 1, 1, span, span > 1 ? Qt::AlignLeft : Qt::Alignment());
    if (unit_label) g->addWidget(unit_label, row, 2);
  };
  // The right half uses the same caption, input and unit pattern in columns 4–6.
  auto right = [&](QWidget* cap, QWidget* input, QWidget* unit_label) {
    if (cap) g->addWidget(cap, row, 4);
    if (input) g->addWidget(input, row, 5);
    if (unit_label) g->addWidget(unit_label, row, 6);
  };

  Bezeichnung2 = caption(Rahmen4, "Bezeichnung2");
  Text3 = make<QLineEdit>(Rahmen4, "Text3");
  Bezeichnung8 = unit(make<QLabel>(Rahmen4, "Bezeichnung8"));
  Bezeichnung18 = caption(Rahmen4, "Bezeichnung18");
  Combo1 = make<QComboBox>(Rahmen4, "Combo1");
  left(Bezeichnung2, Text3, Bezeichnung8);
  right(Bezeichnung18, Combo1, nullptr);
  ++row;
  line(QStringLiteral("Line4"));

  Label26 = caption(Rahmen4, "Label26");
  Text15 = make<QLineEdit>(Rahmen4, "Text15");
  Label27 = unit(make<QLabel>(Rahmen4, "Label27"));
  Label28 = caption(Rahmen4, "Label28");
  Text16 = make<QLineEdit>(Rahmen4, "Text16");
  Label29 = unit(make<QLabel>(Rahmen4, "Label29"));
  left(Label26, Text15, Label27);
  right(Label28, Text16, Label29);
  ++row;
  line(QStringLiteral("Line5_0"));

  Bezeichnung40 = caption(Rahmen4, "Bezeichnung40");
  Combo2 = make<QComboBox>(Rahmen4, "Combo2");
  Label8 = caption(Rahmen4, "Label8");
  Text26 = make<QLineEdit>(Rahmen4, "Text26");
  // Combo2 has no unit, so it spans columns 1–2.
  left(Bezeichnung40, Combo2, nullptr, 2);
  right(Label8, Text26, nullptr);
  ++row;
  Bezeichnung41 = caption(Rahmen4, "Bezeichnung41");
  Text25 = make<QLineEdit>(Rahmen4, "Text25");
  Bezeichnung9 = unit(make<QLabel>(Rahmen4, "Bezeichnung9"));
  Label5 = caption(Rahmen4, "Label5");
  Text24 = make<QLineEdit>(Rahmen4, "Text24");
  left(Bezeichnung41, Text25, Bezeichnung9);
  // Member 0 of the Label7 array is created inline as the unit of the right-hand input; member 1
  // follows in a later row.
  right(Label5, Text24, unit(element(Label7, "Label7", 0, Rahmen4)));
  ++row;
  line(QStringLiteral("Line5_1"));

  Combo3 = make<QComboBox>(Rahmen4, "Combo3");
  Label9 = caption(Rahmen4, "Label9");
  Text27 = make<QLineEdit>(Rahmen4, "Text27");
  Label19 = unit(make<QLabel>(Rahmen4, "Label19"));
  // Label30 members 0 and 1 are the captions of Combo3 and Combo5.
  left(caption(Label30, "Label30", 0, Rahmen4), Combo3, nullptr);
  right(Label9, Text27, Label19);
  ++row;
  // The next two rows fill only the right half, which leaves the left columns empty beside the
  // second and third flow durations.
  Label21 = caption(Rahmen4, "Label21");
  Text1 = make<QLineEdit>(Rahmen4, "Text1");
  right(Label21, Text1, unit(element(Label20, "Label20", 0, Rahmen4)));
  ++row;
  Label22 = caption(Rahmen4, "Label22");
  Text2 = make<QLineEdit>(Rahmen4, "Text2");
  Label18 = unit(make<QLabel>(Rahmen4, "Label18"));
  right(Label22, Text2, Label18);
  ++row;
  line(QStringLiteral("Line5_2"));

  Combo5 = make<QComboBox>(Rahmen4, "Combo5");
  // Combo5 spans four columns (1–4) and so crosses the gap column.
  left(caption(Label30, "Label30", 1, Rahmen4), Combo5, nullptr, 4);
  ++row;
  Text6 = make<QLineEdit>(Rahmen4, "Text6");
  Text7 = make<QLineEdit>(Rahmen4, "Text7");
  // Array members are created out of index order: Label6 gets 1 and 2 here and 0 in the next
  // group, and Label20 gets 1 here after 0 above.
  left(caption(Label6, "Label6", 1, Rahmen4), Text6, unit(element(Label20, "Label20", 1, Rahmen4)));
  right(caption(Label6, "Label6", 2, Rahmen4), Text7, unit(element(Label7, "Label7", 1, Rahmen4)));
  ++row;
  line(QStringLiteral("Line5_3"));

  Text11 = make<QLineEdit>(Rahmen4, "Text11");
  Label25 = unit(make<QLabel>(Rahmen4, "Label25"));
  Label23 = caption(Rahmen4, "Label23");
  Text14 = make<QLineEdit>(Rahmen4, "Text14");
  Label24 = unit(make<QLabel>(Rahmen4, "Label24"));
  left(caption(Label6, "Label6", 0, Rahmen4), Text11, Label25);
  right(Label23, Text14, Label24);
  ++row;
  // The gap column takes all spare width and keeps at least 24 pixels, so the two halves keep
  // their own sizes and only move apart.
  g->setColumnMinimumWidth(3, 24);
  g->setColumnStretch(3, 1);
  // Every number box gets the same fixed width, so the column widths do not depend on what the
  // boxes contain.
  for (QLineEdit* box : {Text3, Text15, Text16, Text26, Text25, Text24, Text27, Text1, Text2, Text6,
                         Text7, Text11, Text14}) {
    box->setFixedWidth(number_width(box));
  }
  // Only Combo1 and Combo3 get the ten-digit minimum; Combo2 and Combo5 size to their entries
  // alone.
  for (QComboBox* list : {Combo1, Combo3}) list->setMinimumWidth(number_width(list));
  // Lists size to their entries before they are first shown, so that every
  // page knows its room from the start and the pages do not change width.
  for (QComboBox* list : {Combo1, Combo2, Combo3, Combo5})
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  layout->addWidget(Rahmen4);

  // In a QDialog an auto-default button becomes the default when it has focus, and Enter in a text
  // box would then press it; switching this off keeps Enter from starting the button's action.
  Befehl5 = make<QPushButton>(page, "Befehl5");
  Befehl5->setAutoDefault(false);
  layout->addWidget(Befehl5);
  // The trailing stretch keeps the frames at the top of a taller page.
  layout->addStretch(1);
}

// The second page has Frame5, which holds two buttons in a container, and Frame6, whose grid Bild1
// shows conductor data and material inputs in caption, value and unit triples across 7 columns.
void KS_Form1::build_page1(QWidget* page) {
  auto* layout = new QVBoxLayout(page);

  Frame5 = make<QGroupBox>(page, "Frame5");
  auto* f5 = new QVBoxLayout(Frame5);
  // Picture3 member 1 is a plain container whose zero-margin row holds both buttons, so they line
  // up with the frame's edges.
  QWidget* picture = element(Picture3, "Picture3", 1, Frame5);
  auto* buttons = new QHBoxLayout(picture);
  buttons->setContentsMargins(0, 0, 0, 0);
  Command3 = make<QPushButton>(picture, "Command3");
  Command4 = make<QPushButton>(picture, "Command4");
  for (QPushButton* b : {Command3, Command4}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  f5->addWidget(picture);
  layout->addWidget(Frame5);

  Frame6 = make<QGroupBox>(page, "Frame6");
  auto* f6 = new QVBoxLayout(Frame6);
  Bild1 = make<QWidget>(Frame6, "Bild1");
  f6->addWidget(Bild1);
  auto* g = new QGridLayout(Bild1);
  g->setHorizontalSpacing(8);
  // b21 makes right-aligned captions and b21_unit makes grey units, all in the one Bezeichnung21
  // array; the indices are the keys that Set_captions_by_language uses.
  auto b21 = [&](int index) { return caption(Bezeichnung21, "Bezeichnung21", index, Bild1); };
  auto b21_unit = [&](int index) {
    return unit(element(Bezeichnung21, "Bezeichnung21", index, Bild1));
  };
  // shown makes a boxed, light-grey label that displays a value rather than taking input.
  auto shown = [&](const char* name, int width) {
    return value_label(make<QLabel>(Bild1, name), look::kLightGrey, width);
  };
  // The display widths derive from w; with w = 82, Label12 is 164 wide, Label15 is 82/2+10 = 51
  // and Bezeichnung4 is 82/3+6 = 33.
  const int w = number_width(Bild1);

  Label12 = shown("Label12", 2 * w);
  Bezeichnung54 = shown("Bezeichnung54", 3 * w);
  g->addWidget(b21(0), 0, 0);
  // Label12 spans columns 1–2 and Bezeichnung54 spans columns 4–6.
  g->addWidget(Label12, 0, 1, 1, 2);
  g->addWidget(b21(2), 0, 3);
  g->addWidget(Bezeichnung54, 0, 4, 1, 3);

  Label13 = shown("Label13", 2 * w);
  Label15 = shown("Label15", w / 2 + 10);
  Bezeichnung4 = shown("Bezeichnung4", w / 3 + 6);
  g->addWidget(b21(1), 1, 0);
  g->addWidget(Label13, 1, 1);
  g->addWidget(b21_unit(31), 1, 2);
  g->addWidget(b21(3), 1, 3);
  // The year, the month caption and the month value share one cell spanning columns 4–6 through
  // this row container, so their widths do not set the widths of grid columns 4 and 5.
  auto* date = new QWidget(Bild1);
  auto* date_row = new QHBoxLayout(date);
  date_row->setContentsMargins(0, 0, 0, 0);
  date_row->addWidget(Label15);
  date_row->addWidget(b21(4));
  date_row->addWidget(Bezeichnung4);
  date_row->addStretch(1);
  g->addWidget(date, 1, 4, 1, 3);

  Bezeichnung5 = shown("Bezeichnung5", w);
  Bezeichnung14 = shown("Bezeichnung14", w);
  g->addWidget(b21(5), 2, 0);
  g->addWidget(Bezeichnung5, 2, 1);
  g->addWidget(b21_unit(20), 2, 2);
  g->addWidget(b21(18), 2, 3);
  g->addWidget(Bezeichnung14, 2, 4);
  g->addWidget(b21_unit(29), 2, 5);

  // The heading is made with element rather than caption, so it stays left-aligned; it is bold and
  // navy and spans all 7 columns below the separator.
  QLabel* heading = element(Bezeichnung21, "Bezeichnung21", 6, Bild1);
  look::set_fore(heading, QColor(0, 0, 128));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  g->addWidget(separator(Bild1, QStringLiteral("Line1")), 3, 0, 1, 7);
  g->addWidget(heading, 4, 0, 1, 7);

  Text5 = make<QLineEdit>(Bild1, "Text5");
  // Word wrap keeps the long hint inside columns 3–6 instead of widening the grid.
  QLabel* hint = element(Bezeichnung21, "Bezeichnung21", 9, Bild1);
  hint->setWordWrap(true);
  g->addWidget(b21(11), 5, 0);
  g->addWidget(Text5, 5, 1);
  g->addWidget(b21_unit(30), 5, 2);
  g->addWidget(hint, 5, 3, 1, 4);

  QLabel* list_caption = element(Label31, "Label31", 0, Bild1);
  Combo4 = make<QComboBox>(Bild1, "Combo4");
  Combo4->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  g->addWidget(list_caption, 6, 0, 1, 7);
  g->addWidget(Combo4, 7, 0, 1, 7);

  Text8 = make<QLineEdit>(Bild1, "Text8");
  Text10 = make<QLineEdit>(Bild1, "Text10");
  Text9 = make<QLineEdit>(Bild1, "Text9");
  Text12 = make<QLineEdit>(Bild1, "Text12");
  // Rows 8 and 9 each hold two input triples; the captions come from Label51 indices 1, 2, 0 and
  // Label53 index 1, and the units from Label16 indices 1, 0, 2, 3.
  g->addWidget(caption(Label51, "Label51", 1, Bild1), 8, 0);
  g->addWidget(Text8, 8, 1);
  g->addWidget(unit(element(Label16, "Label16", 1, Bild1)), 8, 2);
  g->addWidget(caption(Label53, "Label53", 1, Bild1), 8, 3);
  g->addWidget(Text10, 8, 4);
  g->addWidget(unit(element(Label16, "Label16", 0, Bild1)), 8, 5);
  g->addWidget(caption(Label51, "Label51", 2, Bild1), 9, 0);
  g->addWidget(Text9, 9, 1);
  g->addWidget(unit(element(Label16, "Label16", 2, Bild1)), 9, 2);
  g->addWidget(caption(Label51, "Label51", 0, Bild1), 9, 3);
  g->addWidget(Text12, 9, 4);
  g->addWidget(unit(element(Label16, "Label16", 3, Bild1)), 9, 5);
  QLabel* resistivity_hint = element(Label51, "Label51", 3, Bild1);
  g->addWidget(resistivity_hint, 10, 0, 1, 3);
  // Column 6 and row 11 take all spare room, so the grid stays packed at the top left.
  g->setColumnStretch(6, 1);
  g->setRowStretch(11, 1);

  // The material and cross-section inputs get the ten-digit fixed width and dark blue text.
  for (QLineEdit* box : {Text5, Text8, Text10, Text9, Text12}) {
    box->setFixedWidth(number_width(box));
    look::set_fore(box, look::kDarkBlue);
  }
  layout->addWidget(Frame6);
  layout->addStretch(1);
}

// The result page has the verdict banner Frame3 and four result frames; Frame2, Frame4 and Frame7
// start hidden, and page_change hides all of them again before Show_results shows those that fit
// the run.
void KS_Form1::build_page2(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  // Computed once from the page's font, w is the minimum width of every result box.
  const int w = number_width(page);
  // Each result box is a Label_results member keyed by index; these keys (0–4, 5–14, 16, 25–29)
  // are the ones Show_results writes.
  auto result = [&](int index, QWidget* parent) {
    return value_label(element(Label_results, "Label_results", index, parent),
                       look::window_colour(), w);
  };
  auto row_caption = [&](ControlArray<QLabel>& array, const char* base, int index,
                         QWidget* parent) { return caption(array, base, index, parent); };
  auto unit62 = [&](int index, QWidget* parent) {
    return unit(element(Label62, "Label62", index, parent));
  };

  Frame3 = make<QGroupBox>(page, "Frame3");
  auto* f3 = new QVBoxLayout(Frame3);
  // Label72 shows the verdict in 18-point text; its minimum height is the big font's height plus
  // 16, so a 28-pixel font gives 44.
  Label72 = make<QLabel>(Frame3, "Label72");
  Label72->setAlignment(Qt::AlignCenter);
  Label72->setFrameShape(QFrame::Box);
  Label72->setFrameShadow(QFrame::Plain);
  QFont big = Label72->font();
  big.setPointSizeF(18);
  Label72->setFont(big);
  Label72->setMinimumHeight(QFontMetrics(big).height() + 16);
  look::set_fore(Label72, look::kRed);
  f3->addWidget(Label72);
  layout->addWidget(Frame3);

  // Equipment, T_k > T_kr.
  Frame8 = make<QGroupBox>(page, "Frame8");
  auto* g8 = new QGridLayout(Frame8);
  g8->addWidget(row_caption(Label46, "Label46", 0, Frame8), 0, 0);
  g8->addWidget(result(2, Frame8), 0, 1);
  g8->addWidget(row_caption(Label46, "Label46", 4, Frame8), 1, 0);
  g8->addWidget(result(3, Frame8), 1, 1);
  g8->addWidget(unit62(9, Frame8), 1, 2);
  g8->addWidget(row_caption(Label46, "Label46", 8, Frame8), 2, 0);
  g8->addWidget(result(4, Frame8), 2, 1);
  g8->setColumnStretch(3, 1);
  layout->addWidget(Frame8);

  // Equipment, T_k <= T_kr.
  Frame7 = make<QGroupBox>(page, "Frame7");
  auto* g7 = new QGridLayout(Frame7);
  g7->addWidget(row_caption(Label60, "Label60", 6, Frame7), 0, 0);
  g7->addWidget(result(0, Frame7), 0, 1);
  g7->addWidget(row_caption(Label46, "Label46", 2, Frame7), 1, 0);
  g7->addWidget(result(1, Frame7), 1, 1);
  g7->setColumnStretch(2, 1);
  Frame7->setVisible(false);
  layout->addWidget(Frame7);

  // m, n and I_th of each flow, I_th and T_k.
  Frame2 = make<QGroupBox>(page, "Frame2");
  auto* g2 = new QGridLayout(Frame2);
  // Each flow's m caption is member 0 of its own array: Label59, Label55 and Label54 for flows 1
  // to 3.
  const std::pair<ControlArray<QLabel>*, const char*> m_captions[] = {
      {&Label59, "Label59"}, {&Label55, "Label55"}, {&Label54, "Label54"}};
  for (int flow = 0; flow < 3; ++flow) {
    // Flow k uses result boxes first, first+1 and first+2 for m, n and I_th, so flow 0 uses 5–7
    // and flow 2 uses 11–13; its n caption is Label60[k], its I_th caption is Label60[3+k] and its
    // unit is Label62[1+k].
    const int first = 5 + 3 * flow;
    g2->addWidget(row_caption(*m_captions[flow].first, m_captions[flow].second, 0, Frame2), flow,
                  0);
    g2->addWidget(result(first, Frame2), flow, 1);
    g2->addWidget(row_caption(Label60, "Label60", flow, Frame2), flow, 2);
    g2->addWidget(result(first + 1, Frame2), flow, 3);
    g2->addWidget(row_caption(Label60, "Label60", 3 + flow, Frame2), flow, 4);
    g2->addWidget(result(first + 2, Frame2), flow, 5);
    g2->addWidget(unit62(1 + flow, Frame2), flow, 6);
  }
  g2->addWidget(separator(Frame2, QStringLiteral("Line8")), 3, 0, 1, 7);
  // The caption spans columns 0–4, so the total I_th (box 14) and T_k (box 16) sit in column 5
  // under the per-flow I_th values.
  g2->addWidget(row_caption(Label46, "Label46", 1, Frame2), 4, 0, 1, 5);
  g2->addWidget(result(14, Frame2), 4, 5);
  g2->addWidget(unit62(4, Frame2), 4, 6);
  g2->addWidget(row_caption(Label46, "Label46", 3, Frame2), 5, 0, 1, 5);
  g2->addWidget(result(16, Frame2), 5, 5);
  g2->addWidget(unit62(6, Frame2), 5, 6);
  g2->setColumnStretch(7, 1);
  Frame2->setVisible(false);
  layout->addWidget(Frame2);

  // Bare conductor.
  Frame4 = make<QGroupBox>(page, "Frame4");
  auto* g4 = new QGridLayout(Frame4);
  // The bare-conductor rows use result boxes 29 down to 25 from top to bottom.
  g4->addWidget(row_caption(Label60, "Label60", 7, Frame4), 0, 0);
  g4->addWidget(result(29, Frame4), 0, 1);
  g4->addWidget(unit62(11, Frame4), 0, 2);
  g4->addWidget(row_caption(Label46, "Label46", 7, Frame4), 1, 0);
  g4->addWidget(result(28, Frame4), 1, 1);
  g4->addWidget(unit62(7, Frame4), 1, 2);
  g4->addWidget(row_caption(Label46, "Label46", 9, Frame4), 2, 0);
  g4->addWidget(result(27, Frame4), 2, 1);
  g4->addWidget(unit62(10, Frame4), 2, 2);
  g4->addWidget(row_caption(Label46, "Label46", 6, Frame4), 3, 0);
  g4->addWidget(result(26, Frame4), 3, 1);
  g4->addWidget(unit62(0, Frame4), 3, 2);
  g4->addWidget(row_caption(Label46, "Label46", 5, Frame4), 4, 0);
  g4->addWidget(result(25, Frame4), 4, 1);
  g4->setColumnStretch(3, 1);
  Frame4->setVisible(false);
  layout->addWidget(Frame4);

  auto* buttons = new QHBoxLayout;
  Command2 = make<QPushButton>(page, "Command2");
  Befehl6 = make<QPushButton>(page, "Befehl6");
  // Both buttons have auto-default off, so Enter does not press them.
  for (QPushButton* b : {Command2, Befehl6}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  layout->addStretch(1);
}

// Every action is created with empty text and an object name; the lambdas write each created
// pointer into the member passed by reference, and Set_captions_by_language gives the texts later.
void KS_Form1::build_menus() {
  menu_bar = make<QMenuBar>(this, "menu_bar");
  auto item = [](QMenu* menu, QAction*& action, const char* name) {
    action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
  };
  auto submenu = [](QMenu* parent, QMenu*& menu, const char* name) {
    menu = parent->addMenu(QString());
    menu->setObjectName(QLatin1String(name));
    // The submenu's own action gets the same name because that action is the entry shown in the
    // parent menu, and it receives its text through menuAction().
    menu->menuAction()->setObjectName(QLatin1String(name));
  };
  auto separator_item = [](QMenu* menu, QAction*& action, const char* name) {
    // Separators are actions too, so they are named like the others.
    action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
  };

  mDatei = menu_bar->addMenu(QString());
  mDatei->setObjectName(QStringLiteral("mDatei"));
  item(mDatei, mneu, "mneu");
  separator_item(mDatei, mtrenn11, "mtrenn11");
  item(mDatei, mOeffnendatenbank, "mOeffnendatenbank");
  submenu(mDatei, mSpeicherndatenbank, "mSpeicherndatenbank");
  item(mSpeicherndatenbank, mbestehendeDatenbank, "mbestehendeDatenbank");
  item(mSpeicherndatenbank, mneueDatenbank, "mneueDatenbank");
  separator_item(mDatei, mtrenn12, "mtrenn12");
  item(mDatei, mBeenden, "mBeenden");

  // mZurueck is an action placed directly on the menu bar, with no menu behind it.
  mZurueck = menu_bar->addAction(QString());
  mZurueck->setObjectName(QStringLiteral("mZurueck"));

  mEinstellungen = menu_bar->addMenu(QString());
  mEinstellungen->setObjectName(QStringLiteral("mEinstellungen"));
  item(mEinstellungen, mVerzeichnispfad, "mVerzeichnispfad");
  mVerzeichnispfad->setEnabled(false);
  item(mEinstellungen, mVerzeichnispfad_berech, "mVerzeichnispfad_berech");
  mVerzeichnispfad_berech->setEnabled(false);
  item(mEinstellungen, mVerzeichnispfad_worstc, "mVerzeichnispfad_worstc");
  separator_item(mEinstellungen, mtrenn32, "mtrenn32");
  item(mEinstellungen, mBerechnungs_e, "mBerechnungs_e");
  // Both hidden and disabled, so it can be neither seen nor triggered.
  mBerechnungs_e->setVisible(false);
  mBerechnungs_e->setEnabled(false);
  submenu(mEinstellungen, mDruckvorschau, "mDruckvorschau");
  item(mDruckvorschau, mDruckvorschau_ein, "mDruckvorschau_ein");
  item(mDruckvorschau, mDruckvorschau_aus, "mDruckvorschau_aus");
  separator_item(mEinstellungen, mtrenn52, "mtrenn52");
  submenu(mEinstellungen, mlanguage, "mlanguage");
  submenu(mlanguage, mlanguageUserinterface, "mlanguageUserinterface");
  item(mlanguageUserinterface, m_userinterface_german, "m_userinterface_german");
  item(mlanguageUserinterface, m_userinterface_english, "m_userinterface_english");
  m_userinterface_english->setEnabled(false);
  submenu(mlanguage, mlanguage_print, "mlanguage_print");
  item(mlanguage_print, m_printer_german, "m_printer_german");
  item(mlanguage_print, m_printer_english, "m_printer_english");
  item(mlanguage_print, m_printer_french, "m_printer_french");
  item(mlanguage_print, m_printer_spanish, "m_printer_spanish");
  for (QAction* a : {m_printer_english, m_printer_french, m_printer_spanish}) a->setEnabled(false);
  // The print-preview and language entries carry a check mark; nothing here groups them or makes
  // them exclusive.
  for (QAction* a :
       {mDruckvorschau_ein, mDruckvorschau_aus, m_userinterface_german, m_userinterface_english,
        m_printer_german, m_printer_english, m_printer_french, m_printer_spanish}) {
    a->setCheckable(true);
  }

  Mhilfe = menu_bar->addMenu(QString());
  Mhilfe->setObjectName(QStringLiteral("Mhilfe"));
  item(Mhilfe, m_userbook_ferb, "m_userbook_ferb");
  // These two help entries get their text here and are not in the caption routine's table, so they
  // keep it.
  m_userbook_ferb->setText(QStringLiteral("Benutzerhandbuch Ferb"));
  item(Mhilfe, m_shortdescription_ferb, "m_shortdescription_ferb");
  m_shortdescription_ferb->setText(QStringLiteral("Kurzbeschreibung Ferb"));
  item(Mhilfe, mInhalt, "mInhalt");
  item(Mhilfe, mSuchen, "mSuchen");
  for (QAction* a : {mInhalt, mSuchen}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  separator_item(Mhilfe, mtrenn41, "mtrenn41");
  item(Mhilfe, mInfo1, "mInfo1");
}

// Sets every tab, button, frame, label and menu text from fixed tables; it dereferences array
// members such as Label30[0] and Label62[11], so it needs the build functions to have run first.
void KS_Form1::Set_captions_by_language() {
  // German only: the short-circuit part has no other language.
  SSTab1->setTabText(0, QStringLiteral("Eingabedaten"));
  SSTab1->setTabText(1, QStringLiteral("Leiterdaten "));
  SSTab1->setTabText(2, QStringLiteral("Ergebnis"));

  Befehl5->setText(QStringLiteral("Auswahl aus Standardfall-Tabelle"));
  Befehl6->setText(QString::fromUtf8("Ausdruck: Thermische Kurzschlußfestigkeit"));
  Command2->setText(QStringLiteral("Speichern in Standardfall-Tabelle"));
  Command3->setText(QString::fromUtf8("Aus Seildatenbank auswählen"));
  Command4->setText(QString::fromUtf8("Übernehmen"));

  Frame1->setTitle(QStringLiteral(" Allgemeine Angaben : "));
  Rahmen4->setTitle(QStringLiteral(" Angaben zur Berechnung : "));
  // The frame titles are placeholders; Show_results sets the titles of Frame2, Frame3, Frame4,
  // Frame7 and Frame8 before it shows them.
  Frame2->setTitle(QStringLiteral("Frame2"));
  Frame3->setTitle(QStringLiteral("Frame3"));
  Frame4->setTitle(QStringLiteral("Frame4"));
  Frame7->setTitle(QStringLiteral("Frame 7"));
  Frame8->setTitle(QStringLiteral("Frame8"));

  // Each table pairs a control with its source text; fromUtf8 in the loops below turns umlauts, ß
  // and ° into the right characters.
  const std::pair<QLabel*, const char*> page0[] = {
      {Label2, "Kennung :"},
      {Label1, "Bearbeiter : "},
      {Label3, "Datum :"},
      {Label4, "Firma/Abteilung :"},
      {Bezeichnung2, "Frequenz des Stromkreises :"},
      {Bezeichnung18, "Strombegrenzende Schaltgeräte :"},
      {Label26, "thermisch gleichwertiger Kurzzeitstrom I_th :"},
      {Label28, "Dauer des Kurzschlußstromes T_k :"},
      {Bezeichnung40, "Kurzschluß generatornah / generatorfern :"},
      {Label8, "Faktor kappa :"},
      {Bezeichnung41, "Anfangskurzschlußwechselstrom Ik\" :"},
      {Label5, "Dauerkurzschlußwechselstrom Ik :"},
      {Label30[0], "Anzahl der Kurzschlußstromflüsse :"},
      {Label9, "Dauer des 1. Stromflusses T_k1 :"},
      {Label21, "Dauer des 2. Stromflusses T_k2 :"},
      {Label22, "Dauer des 3. Stromflusses T_k3 :"},
      {Label30[1], "blanker Leiter / elektrisches Betriebsmittel :"},
      {Label6[1], "Bemessungs-Kurzzeit T_kr :"},
      {Label6[2], "Bemessungs-Kurzzeitstrom I_thr :"},
      {Label6[0], "Temperatur bei Kurzschlußbeginn theta_b :"},
      {Label23, "- bei Kurzschlußende theta_e :"},
      {Bezeichnung8, "Hz"},
      {Bezeichnung9, "kA"},
      {Label27, "kA"},
      {Label7[0], "kA"},
      {Label7[1], "kA"},
      {Label29, "s"},
      {Label19, "s"},
      {Label20[0], "s"},
      {Label18, "s"},
      {Label20[1], "s"},
      {Label25, "°C"},
      {Label24, "°C"},
  };
  const std::pair<QLabel*, const char*> page1[] = {
      {Bezeichnung21[0], "Werkstoff:"},
      {Bezeichnung21[1], "Nennquerschnitt:"},
      {Bezeichnung21[2], "Norm:"},
      {Bezeichnung21[3], "gültig ab (Jahr):"},
      {Bezeichnung21[4], "Monat:"},
      {Bezeichnung21[5], "Querschnittsfläche:"},
      {Bezeichnung21[18], "Mantelquerschnitt:"},
      {Bezeichnung21[20], "qmm"},
      {Bezeichnung21[29], "qmm"},
      {Bezeichnung21[30], "qmm"},
      {Bezeichnung21[31], "qmm"},
      {Bezeichnung21[6],
       "Die nachfolgenden Daten werden zur Ermittlung der Kurzschlußstromfestigkeit verwendet:"},
      {Bezeichnung21[11], "Leitermaterialquerschnitt:"},
      {Bezeichnung21[9],
       "= Gesamtquerschnitt bei Seilen aus einem Material bzw. Mantelquerschnitt bei "
       "Verbundseilen"},
      {Label31[0], "Auswahl Leitermaterialen mit vordefinierte Materialparametern:"},
      {Label51[1], "spez. Wärmekapazität:"},
      {Label53[1], "Temperaturkoeffizient für 20 °C:"},
      {Label51[2], "spez. Leitfähigkeit bei 20 °C:"},
      {Label51[0], "Dichte:"},
      {Label16[0], "1 / K"},
      {Label16[1], "J / (Kg * K)"},
      {Label16[2], "m / (Ohm * mm^2)"},
      {Label16[3], "kg / m^3"},
  };
  const std::pair<QLabel*, const char*> page2[] = {
      {Label72, "Das Betriebsmittel ist thermisch nicht kurzschlußfest !"},
      {Label46[0], "Tk <= Tkr :"},
      {Label46[1], "thermisch gleichwertiger Kurzzeitstrom I_th :"},
      {Label46[2], "I_th <= Ithr :"},
      {Label46[3], "Kurzschlußstromdauer T_k :"},
      {Label46[4], "I_thr * SQR(T_kr / T_k) :"},
      {Label46[5], "S_th <= S_thr * SQR(T_kr / T_k) :"},
      {Label46[6], "S_thr * SQR(T_kr / T_k)  :"},
      {Label46[7], "Bemessungs-Kurzzeitstromdichte S_thr :"},
      {Label46[8], "I_th <= I_thr * SQR(T_kr / T_k) :"},
      {Label46[9], "thermisch gleichwertige Kurzzeitstromdichte S_th :"},
      {Label59[0], "1. Stromfluss, Faktor m:"},
      {Label55[0], "2. Stromfluss, Faktor m:"},
      {Label54[0], "3. Stromfluss, Faktor m:"},
      {Label60[0], "Faktor n :"},
      {Label60[1], "Faktor n :"},
      {Label60[2], "Faktor n :"},
      {Label60[3], "I_th1 :"},
      {Label60[4], "I_th2 :"},
      {Label60[5], "I_th3 :"},
      {Label60[6], "T_k <= T_kr :"},
      {Label60[7], "Faktor K zur Berechnung von S_thr :"},
      {Label62[1], "kA"},
      {Label62[2], "kA"},
      {Label62[3], "kA"},
      {Label62[4], "kA"},
      {Label62[9], "kA"},
      {Label62[6], "s"},
      {Label62[0], "A/qmm"},
      {Label62[7], "A/qmm"},
      {Label62[10], "A/qmm"},
      {Label62[11], "As^0.5/qmm"},
  };
  for (const auto& [label, text] : page0) label->setText(QString::fromUtf8(text));
  for (const auto& [label, text] : page1) label->setText(QString::fromUtf8(text));
  for (const auto& [label, text] : page2) label->setText(QString::fromUtf8(text));
  // Each result box shows a placeholder built from its key until Show_results writes into it; key
  // 14 shows "LR(14)".
  for (const auto& [index, label] : Label_results.items())
    label->setText(QStringLiteral("LR(%1)").arg(index));

  // Menus are reached through menuAction(); an '&' marks the mnemonic letter, so "Aus&druck"
  // underlines the d.
  const std::pair<QAction*, const char*> menus[] = {
      {mDatei->menuAction(), "Datei"},
      {mneu, "Neu"},
      {mOeffnendatenbank, "Öffnen (SQLite-Datenbank *.db)..."},
      {mSpeicherndatenbank->menuAction(), "Speichern (SQLite-Datenbank *.db)"},
      {mbestehendeDatenbank, "in bestehender Datenbank..."},
      {mneueDatenbank, "in neuer Datenbank..."},
      {mBeenden, "Beenden"},
      {mZurueck, "Zurück"},
      {mEinstellungen->menuAction(), "Einstellungen"},
      {mVerzeichnispfad, "Verzeichnispfad der Seildatenbank festlegen... "},
      {mVerzeichnispfad_berech, "Verzeichnispfad der &Berechnungsdaten festlegen..."},
      {mVerzeichnispfad_worstc, "Verzeichnispfad der &Standard-Fälle festlegen..."},
      {mBerechnungs_e, "Berechnungs- u. Anzeige-Einstellungen festlegen..."},
      {mDruckvorschau->menuAction(), "Druckvorschau"},
      {mDruckvorschau_ein, "Ein"},
      {mDruckvorschau_aus, "Aus"},
      {mlanguage->menuAction(), "Sprache"},
      {mlanguageUserinterface->menuAction(), "Ben&utzeroberfläche"},
      {m_userinterface_german, "Deutsch"},
      {m_userinterface_english, "Englisch"},
      {mlanguage_print->menuAction(), "Aus&druck"},
      {m_printer_german, "Deutsch"},
      {m_printer_english, "Englisch"},
      {m_printer_french, "Französisch"},
      {m_printer_spanish, "Spanisch"},
      {Mhilfe->menuAction(), "Hilfe"},
      {mInhalt, "I&nhalt..."},
      {mSuchen, "Suchen..."},
      {mInfo1, "Info..."},
  };
  for (const auto& [action, text] : menus) action->setText(QString::fromUtf8(text));
}

}  // namespace kelo::short_circuit
