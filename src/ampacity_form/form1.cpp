#include "ampacity_form/form1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <initializer_list>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/captions_form1.h"
#include "ampacity_form/colours.h"
#include "ampacity_form/mod01.h"
#include "ampacity_form/result_boxes_binding.h"
#include "ampacity_form/result_table_commands.h"

namespace kelo {

namespace colours {

QColor window_background() {
  return QApplication::palette().color(QPalette::Base);
}
QColor button_face() {
  return QApplication::palette().color(QPalette::Button);
}

void set_back_colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  // A disabled box shows its text in the system's grey text colour; the
  // style's own disabled text is too light to read on the grey back colour
  // that the result boxes of the transient page get.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
  w->setPalette(p);
}
QColor back_colour(const QWidget* w) {
  return w->palette().color(QPalette::Base);
}

void set_fore_colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}
QColor fore_colour(const QWidget* w) {
  return w->palette().color(QPalette::WindowText);
}

}  // namespace colours

namespace {

QString element_name(const char* base, int index) {
  return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

template <class T>
T* make(QWidget* parent, const QString& name) {
  auto* w = new T(parent);
  w->setObjectName(name);
  return w;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* l = make<QLabel>(parent, QLatin1String(name));
  l->setText(text);
  return l;
}

template <class T>
T* make_element(ControlArray<T>& array, const char* base, int index, QWidget* parent) {
  auto* w = make<T>(parent, element_name(base, index));
  array.add(index, w);
  return w;
}

QLabel* element_label(ControlArray<QLabel>& array, const char* base, int index, QWidget* parent,
                      const QString& text = {}) {
  auto* l = make_element(array, base, index, parent);
  l->setText(text);
  return l;
}

// Appends one row of widgets to a grid; null entries leave a cell empty.
void add_row(QGridLayout* grid, std::initializer_list<QWidget*> widgets) {
  const int row = grid->rowCount();
  int col = 0;
  for (QWidget* w : widgets) {
    if (w != nullptr) grid->addWidget(w, row, col);
    ++col;
  }
}

// Labels that together read as one unit ("n", "W", "m"), side by side.
QWidget* unit_group(QWidget* parent, std::initializer_list<QWidget*> parts) {
  auto* group = new QWidget(parent);
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (QWidget* w : parts) row->addWidget(w);
  row->addStretch();
  return group;
}

// A page of the tab control that asks for the room its content needs (a plain
// scroll area asks for a fixed small size) and scrolls when it gets less.
class PageScroll : public QScrollArea {
 public:
  explicit PageScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  QSize sizeHint() const override {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
  }
};

QGroupBox* make_frame(QWidget* parent, const char* name, QGridLayout** grid) {
  auto* f = make<QGroupBox>(parent, QLatin1String(name));
  *grid = new QGridLayout(f);
  return f;
}

}  // namespace

Form1::Form1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("#########"));
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  build_menus();
  outer->setMenuBar(menu_bar);

  SSTab1 = make<QTabWidget>(this, QStringLiteral("SSTab1"));
  outer->addWidget(SSTab1);
  const char* page_names[] = {"SSTab1_page0", "SSTab1_page1", "SSTab1_page2", "SSTab1_page3"};
  const char* tab_titles[] = {"Berechnungsverfahren u. Eingabedaten", "Leiterdaten",
                              "Ergebnis statischer Zustand",
                              "Eingabe Zustandsänderungen u. Ergebnisse transiente Zustände"};
  // Each page scrolls, so that no control is out of reach on a small screen.
  QWidget* pages[4];
  PageScroll* scrolls[4];
  for (int i = 0; i < 4; ++i) {
    scrolls[i] = new PageScroll(SSTab1);
    scrolls[i]->setObjectName(QStringLiteral("SSTab1_scroll%1").arg(i));
    pages[i] = make<QWidget>(scrolls[i], QLatin1String(page_names[i]));
    SSTab1->addTab(scrolls[i], QString::fromUtf8(tab_titles[i]));
  }
  build_page0(pages[0]);
  build_page1(pages[1]);
  build_page2(pages[2]);
  build_page3(pages[3]);
  for (int i = 0; i < 4; ++i) scrolls[i]->setWidget(pages[i]);
  // The Enter chain moves the focus by code: bring the box into view.
  connect(qApp, &QApplication::focusChanged, this,
          [scrolls = std::to_array(scrolls)](QWidget*, QWidget* now) {
            if (now == nullptr) return;
            for (PageScroll* scroll : scrolls) {
              if (scroll->widget() != nullptr && scroll->widget()->isAncestorOf(now)) {
                scroll->ensureWidgetVisible(now);
              }
            }
          });

  form::set_design_captions(this);
  form::bind_input_boxes(this);
  form::bind_result_boxes(this);
  form::bind_result_table_commands(*this);
  Rahmen3->installEventFilter(this);
  Rahmen3->setMouseTracking(true);
  connect_handlers();
  resize(natural_size());
}

QSize Form1::natural_size() {
  // The pages' room changes with their captions and shown groups; the layouts
  // keep the last answer until told.
  SSTab1->updateGeometry();
  QSize size = sizeHint();
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  return size;
}

Form1::~Form1() {
  // Pages deleted with the form change the current page: no page handler then.
  if (SSTab1 != nullptr) QObject::disconnect(SSTab1, nullptr, this, nullptr);
}

void Form1::build_page0(QWidget* page) {
  auto* layout = new QGridLayout(page);
  QGridLayout* g = nullptr;

  Frame7 = make_frame(page, "Frame7", &g);
  Check2 = make<QCheckBox>(Frame7, QStringLiteral("Check2"));
  Check3 = make<QCheckBox>(Frame7, QStringLiteral("Check3"));
  Check4 = make<QCheckBox>(Frame7, QStringLiteral("Check4"));
  Check5 = make<QCheckBox>(Frame7, QStringLiteral("Check5"));
  Check6 = make<QCheckBox>(Frame7, QStringLiteral("Check6"));
  for (QCheckBox* c : {Check2, Check3, Check4, Check5, Check6}) add_row(g, {c});
  layout->addWidget(Frame7, 0, 0, 1, 2);

  Frame1 = make_frame(page, "Frame1", &g);
  Text4 = make<QLineEdit>(Frame1, QStringLiteral("Text4"));
  Text20 = make<QLineEdit>(Frame1, QStringLiteral("Text20"));
  Text21 = make<QLineEdit>(Frame1, QStringLiteral("Text21"));
  Text22 = make<QLineEdit>(Frame1, QStringLiteral("Text22"));
  add_row(g, {element_label(Label1, "Label1", 0, Frame1), Text4});
  add_row(g, {element_label(Label1, "Label1", 1, Frame1), Text20});
  add_row(g, {element_label(Label1, "Label1", 2, Frame1), Text21});
  add_row(g, {element_label(Label1, "Label1", 3, Frame1), Text22});
  layout->addWidget(Frame1, 1, 0);

  Rahmen4 = make_frame(page, "Rahmen4", &g);
  Text3 = make<QLineEdit>(Rahmen4, QStringLiteral("Text3"));
  Text27 = make<QLineEdit>(Rahmen4, QStringLiteral("Text27"));
  Text25 = make<QLineEdit>(Rahmen4, QStringLiteral("Text25"));
  Text24 = make<QLineEdit>(Rahmen4, QStringLiteral("Text24"));
  Text26 = make<QLineEdit>(Rahmen4, QStringLiteral("Text26"));
  add_row(g, {element_label(Label1, "Label1", 4, Rahmen4), Text3,
              element_label(Label1, "Label1", 15, Rahmen4, QStringLiteral("m"))});
  add_row(g, {element_label(Label1, "Label1", 5, Rahmen4), Text27,
              element_label(Label1, "Label1", 16, Rahmen4, QStringLiteral("°"))});
  add_row(g, {element_label(Label1, "Label1", 6, Rahmen4), Text25,
              element_label(Label1, "Label1", 17, Rahmen4, QStringLiteral("°"))});
  add_row(g, {element_label(Label1, "Label1", 7, Rahmen4), Text24,
              element_label(Label1, "Label1", 18, Rahmen4, QStringLiteral("°"))});
  add_row(g, {element_label(Label1, "Label1", 8, Rahmen4), Text26,
              element_label(Label1, "Label1", 19, Rahmen4, QStringLiteral("°"))});
  layout->addWidget(Rahmen4, 2, 0);

  Rahmen2 = make_frame(page, "Rahmen2", &g);
  Text11 = make<QLineEdit>(Rahmen2, QStringLiteral("Text11"));
  Text1 = make<QLineEdit>(Rahmen2, QStringLiteral("Text1"));
  Check1 = make<QCheckBox>(Rahmen2, QStringLiteral("Check1"));
  Text19 = make<QLineEdit>(Rahmen2, QStringLiteral("Text19"));
  Text36 = make<QLineEdit>(Rahmen2, QStringLiteral("Text36"));
  Text37 = make<QLineEdit>(Rahmen2, QStringLiteral("Text37"));
  Text14 = make<QLineEdit>(Rahmen2, QStringLiteral("Text14"));
  Text43 = make<QLineEdit>(Rahmen2, QStringLiteral("Text43"));
  Check8 = make<QCheckBox>(Rahmen2, QStringLiteral("Check8"));
  add_row(g, {nullptr, element_label(Label1, "Label1", 9, Rahmen2), Text11,
              element_label(Label1, "Label1", 20, Rahmen2, QStringLiteral("m / s"))});
  add_row(g, {nullptr, element_label(Label1, "Label1", 10, Rahmen2), Text1,
              element_label(Label1, "Label1", 21, Rahmen2, QStringLiteral("°"))});
  add_row(g, {Check1, element_label(Label1, "Label1", 64, Rahmen2), Text19,
              element_label(Label1, "Label1", 22, Rahmen2, QStringLiteral("° C"))});
  add_row(g, {Check8, element_label(Label1, "Label1", 11, Rahmen2), Text36,
              element_label(Label1, "Label1", 23, Rahmen2, QStringLiteral("° C"))});
  add_row(g, {nullptr, element_label(Label1, "Label1", 12, Rahmen2), Text37});
  add_row(g, {nullptr, element_label(Label1, "Label1", 13, Rahmen2), Text14,
              element_label(Label1, "Label1", 24, Rahmen2, QStringLiteral("W / qm"))});
  add_row(g, {nullptr, element_label(Label1, "Label1", 14, Rahmen2), Text43});
  layout->addWidget(Rahmen2, 1, 1, 2, 1);

  Rahmen1 = make_frame(page, "Rahmen1", &g);
  Text30 = make<QLineEdit>(Rahmen1, QStringLiteral("Text30"));
  Text29 = make<QLineEdit>(Rahmen1, QStringLiteral("Text29"));
  Text28 = make<QLineEdit>(Rahmen1, QStringLiteral("Text28"));
  Text15 = make<QLineEdit>(Rahmen1, QStringLiteral("Text15"));
  add_row(g, {element_label(Label1, "Label1", 25, Rahmen1), Text30,
              element_label(Label1, "Label1", 26, Rahmen1, QStringLiteral(" .")), Text29});
  add_row(g, {element_label(Label1, "Label1", 27, Rahmen1), Text28,
              element_label(Label1, "Label1", 28, Rahmen1, QStringLiteral(" :")), Text15});
  // Two digits each: narrow boxes, the spare room to the right.
  for (QLineEdit* box : {Text30, Text29, Text28, Text15}) {
    box->setMaximumWidth(6 * box->fontMetrics().averageCharWidth());
  }
  g->setColumnStretch(4, 1);
  g->setRowStretch(g->rowCount(), 1);
  layout->addWidget(Rahmen1, 3, 0);

  Rahmen3 = make_frame(page, "Rahmen3", &g);
  Option1 = make<QRadioButton>(Rahmen3, QStringLiteral("Option1"));
  Option2 = make<QRadioButton>(Rahmen3, QStringLiteral("Option2"));
  Option9 = make<QRadioButton>(Rahmen3, QStringLiteral("Option9"));
  Text16 = make<QLineEdit>(Rahmen3, QStringLiteral("Text16"));
  Text18 = make<QLineEdit>(Rahmen3, QStringLiteral("Text18"));
  Text39 = make<QLineEdit>(Rahmen3, QStringLiteral("Text39"));
  Text44 = make<QLineEdit>(Rahmen3, QStringLiteral("Text44"));
  Text45 = make<QLineEdit>(Rahmen3, QStringLiteral("Text45"));
  Text17 = make<QLineEdit>(Rahmen3, QStringLiteral("Text17"));
  Text2 = make<QLineEdit>(Rahmen3, QStringLiteral("Text2"));
  Command8 = make<QPushButton>(Rahmen3, QStringLiteral("Command8"));
  Text31 = make<QLineEdit>(Rahmen3, QStringLiteral("Text31"));
  Combo3 = make<QComboBox>(Rahmen3, QStringLiteral("Combo3"));
  Combo3->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the entries differ by language
  add_row(g,
          {Option1, Text16, element_label(Label1, "Label1", 36, Rahmen3, QStringLiteral("° C"))});
  add_row(g, {Option2, Text18, element_label(Label1, "Label1", 38, Rahmen3, QStringLiteral("A"))});
  add_row(g, {Option9, Text39, element_label(Label1, "Label1", 61, Rahmen3, QStringLiteral("A"))});
  add_row(g, {element_label(Label1, "Label1", 60, Rahmen3), Combo3});
  add_row(g, {element_label(Label1, "Label1", 29, Rahmen3), Text44,
              element_label(Label1, "Label1", 30, Rahmen3, QStringLiteral("m"))});
  add_row(g, {element_label(Label1, "Label1", 31, Rahmen3), Text45,
              element_label(Label1, "Label1", 32, Rahmen3, QStringLiteral("m"))});
  add_row(g, {element_label(Label1, "Label1", 33, Rahmen3), Text17,
              element_label(Label1, "Label1", 34, Rahmen3, QStringLiteral("Hz"))});
  add_row(g, {element_label(Label1, "Label1", 35, Rahmen3), Text2, Command8});
  add_row(g, {element_label(Label1, "Label1", 39, Rahmen3), Text31});
  layout->addWidget(Rahmen3, 3, 1);

  Frame2 = make_frame(page, "Frame2", &g);
  Command15 = make<QPushButton>(Frame2, QStringLiteral("Command15"));
  add_row(g, {Command15});
  add_row(g, {element_label(Label1, "Label1", 37, Frame2,
                            QString::fromUtf8("Datenfelder mit grauer Beschriftung = für die "
                                              "Berechnung nicht relevante Daten mit "
                                              "zusätzlichen Infos"))});
  layout->addWidget(Frame2, 4, 0);

  Frame11 = make_frame(page, "Frame11", &g);
  Befehl5 = make<QPushButton>(Frame11, QStringLiteral("Befehl5"));
  Command9 = make<QPushButton>(Frame11, QStringLiteral("Command9"));
  add_row(g, {Befehl5, Command9});
  layout->addWidget(Frame11, 4, 1);
}

void Form1::build_page1(QWidget* page) {
  auto* layout = new QGridLayout(page);
  QGridLayout* g = nullptr;

  Command3 = make<QPushButton>(page, QStringLiteral("Command3"));
  Command4 = make<QPushButton>(page, QStringLiteral("Command4"));
  layout->addWidget(Command3, 0, 0);
  layout->addWidget(Command4, 0, 1);

  Bild1 = make<QWidget>(page, QStringLiteral("Bild1"));
  layout->addWidget(Bild1, 1, 0, 1, 2);
  auto* panel = new QGridLayout(Bild1);

  // Identification and main data.
  auto* ident = new QGridLayout();
  panel->addLayout(ident, 0, 0, 1, 2);
  QWidget* p = Bild1;
  Label12 = make_label(p, "Label12");
  Label13 = make_label(p, "Label13");
  Bezeichnung54 = make_label(p, "Bezeichnung54");
  Label15 = make_label(p, "Label15");
  Bezeichnung4 = make_label(p, "Bezeichnung4");
  Label3 = make_label(p, "Label3");
  Label45 = make_label(p, "Label45");
  Bezeichnung5 = make_label(p, "Bezeichnung5");
  Bezeichnung6 = make_label(p, "Bezeichnung6");
  Check7 = make<QCheckBox>(p, QStringLiteral("Check7"));
  Text41 = make<QLineEdit>(p, QStringLiteral("Text41"));
  Command1 = make<QPushButton>(p, QStringLiteral("Command1"));
  Command1->setText(QStringLiteral("?"));
  Bezeichnung15 = make_label(p, "Bezeichnung15");
  Label17 = make_label(p, "Label17");
  Bezeichnung17 = make_label(p, "Bezeichnung17");
  // Long texts span the value and unit columns, so that units stay beside
  // their values.
  auto add_wide_row = [ident](QWidget* caption, QWidget* value) {
    const int row = ident->rowCount();
    ident->addWidget(caption, row, 0);
    ident->addWidget(value, row, 1, 1, 6);
  };
  add_wide_row(element_label(Label2, "Label2", 0, p), Label12);
  add_wide_row(element_label(Label2, "Label2", 1, p), Label13);
  add_row(ident, {element_label(Label2, "Label2", 2, p), Bezeichnung54,
                  element_label(Label2, "Label2", 3, p), Label15,
                  element_label(Label2, "Label2", 4, p), Bezeichnung4});
  add_wide_row(element_label(Label2, "Label2", 79, p), Label3);
  add_wide_row(element_label(Label2, "Label2", 80, p), Label45);
  add_row(ident, {element_label(Label2, "Label2", 5, p), Bezeichnung5,
                  element_label(Label2, "Label2", 6, p, QStringLiteral("qmm"))});
  add_row(ident, {element_label(Label2, "Label2", 7, p), Bezeichnung6,
                  element_label(Label2, "Label2", 8, p, QStringLiteral("mm"))});
  add_row(ident,
          {Check7, Text41, element_label(Label2, "Label2", 61, p, QStringLiteral("mm")), Command1});
  add_row(ident, {element_label(Label2, "Label2", 50, p), Bezeichnung15,
                  element_label(Label2, "Label2", 51, p, QStringLiteral("A"))});
  add_row(ident, {element_label(Label2, "Label2", 52, p), Label17,
                  element_label(Label2, "Label2", 53, p, QStringLiteral("°C"))});
  add_wide_row(element_label(Bezeichnung21, "Bezeichnung21", 13, p), Bezeichnung17);
  Bezeichnung17->setWordWrap(true);  // a long remark must not widen the form
  Text41->setMaximumWidth(12 * Text41->fontMetrics().averageCharWidth());
  ident->setColumnStretch(6, 1);

  // Resistance model and AC resistances.
  Frame6 = make_frame(p, "Frame6", &g);
  Option11 = make<QRadioButton>(Frame6, QStringLiteral("Option11"));
  Bezeichnung14 = make_label(Frame6, "Bezeichnung14");
  Option10 = make<QRadioButton>(Frame6, QStringLiteral("Option10"));
  Label46 = make_label(Frame6, "Label46");
  add_row(g, {Option11, Bezeichnung14,
              element_label(Label2, "Label2", 74, Frame6, QStringLiteral("Ohm/km"))});
  // The note after the unit spans the columns of the rows below.
  g->addWidget(element_label(Label2, "Label2", 75, Frame6), g->rowCount() - 1, 3, 1, 4);
  add_row(g,
          {Option10, Label46, element_label(Label2, "Label2", 81, Frame6, QStringLiteral("Hz"))});
  struct AcRow {
    int caption;
    QLabel** value;
    const char* value_name;
    int unit;
    int at;
    QLabel** temperature;
    const char* temperature_name;
    int temperature_unit;
  };
  const AcRow rows[] = {{57, &Label29, "Label29", 10, 69, &Label40, "Label40", 57},
                        {60, &Label31, "Label31", 58, 70, &Label41, "Label41", 58},
                        {66, &Label34, "Label34", 62, 71, &Label42, "Label42", 66},
                        {67, &Label35, "Label35", 64, 73, &Label43, "Label43", 67},
                        {68, &Label38, "Label38", 65, 72, &Label44, "Label44", 68},
                        {59, &Label30, "Label30", 82, 83, &Label47, "Label47", 51}};
  for (const AcRow& r : rows) {
    *r.value = make_label(Frame6, r.value_name);
    *r.temperature = make_label(Frame6, r.temperature_name);
    add_row(g,
            {element_label(Label2, "Label2", r.caption, Frame6), *r.value,
             element_label(Label2, "Label2", r.unit, Frame6, QStringLiteral("Ohm/km")),
             element_label(Label2, "Label2", r.at, Frame6), *r.temperature,
             element_label(Label1, "Label1", r.temperature_unit, Frame6, QStringLiteral("° C"))});
  }
  g->setColumnStretch(6, 1);  // spare room to the right, not between value and unit
  panel->addWidget(Frame6, 1, 0, 1, 2);

  // Layers (left) and core (right).
  auto* layers = new QGridLayout();
  auto* core = new QGridLayout();
  panel->addLayout(layers, 2, 0);
  panel->addLayout(core, 2, 1);
  Label10 = make_label(p, "Label10");
  Label11 = make_label(p, "Label11");
  Label25 = make_label(p, "Label25");
  Label27 = make_label(p, "Label27");
  Label14 = make_label(p, "Label14");
  Label19 = make_label(p, "Label19");
  Label28 = make_label(p, "Label28");
  Label32 = make_label(p, "Label32");
  for (int i = 0; i <= 11; ++i) element_label(Label68, "Label68", i, p);
  auto l2 = [&](int i, const QString& text = {}) {
    return element_label(Label2, "Label2", i, p, text);
  };
  add_row(layers, {l2(11)});
  add_row(layers, {l2(12), Label10});
  add_row(layers, {l2(13), Label11, l2(14, QStringLiteral("mm"))});
  add_row(layers, {l2(15), Label25});
  add_row(layers, {l2(16), Label27, l2(17, QStringLiteral("qmm"))});
  add_row(layers, {l2(18), Label68[0], l2(19, QStringLiteral("kg / m^3"))});
  add_row(layers, {l2(20), Label68[1], l2(21, QStringLiteral("J / kg*K"))});
  add_row(layers, {l2(22), Label68[2], l2(23, QStringLiteral("10^-4 / K"))});
  add_row(layers, {l2(24), Label68[7],
                   unit_group(p, {l2(25, QStringLiteral("n")), l2(26, QStringLiteral("W")),
                                  l2(27, QStringLiteral("m"))})});
  add_row(layers, {l2(28), Label68[8], l2(29, QStringLiteral("10^-3 / K"))});
  add_row(layers, {l2(9), Label68[6], l2(77, QStringLiteral("10^-7 / K^2"))});
  add_row(core, {l2(30)});
  add_row(core, {l2(31), Label14});
  add_row(core, {l2(32), Label19, l2(33, QStringLiteral("mm"))});
  add_row(core, {l2(34), Label28, l2(35, QStringLiteral("mm"))});
  add_row(core, {l2(36), Label32, l2(37, QStringLiteral("qmm"))});
  add_row(core, {l2(38), Label68[3], l2(39, QStringLiteral("kg / m^3"))});
  add_row(core, {l2(40), Label68[4], l2(41, QStringLiteral("J / kg*K"))});
  add_row(core, {l2(42), Label68[5], l2(43, QStringLiteral("10^-4 / K"))});
  add_row(core, {l2(44), Label68[9],
                 unit_group(p, {l2(45, QStringLiteral("n")), l2(46, QStringLiteral("W")),
                                l2(47, QStringLiteral("m"))})});
  add_row(core, {l2(48), Label68[10], l2(49, QStringLiteral("10^-3 / K"))});
  add_row(core, {l2(76), Label68[11], l2(78, QStringLiteral("10^-7 / K^2"))});
  for (int i : {8, 9}) {
    QFrame* line = make_element(Line4, "Line4", i, p);
    line->setFrameShape(QFrame::HLine);
  }
  panel->addWidget(Line4[8], 3, 0);
  panel->addWidget(Line4[9], 3, 1);

  // Radial heat conduction.
  Frame8 = make_frame(p, "Frame8", &g);
  Text23 = make<QLineEdit>(Frame8, QStringLiteral("Text23"));
  Text7 = make<QLineEdit>(Frame8, QStringLiteral("Text7"));
  Text40 = make<QLineEdit>(Frame8, QStringLiteral("Text40"));
  Command10 = make<QPushButton>(Frame8, QStringLiteral("Command10"));
  Command10->setText(QStringLiteral("?"));
  add_row(g, {element_label(Label2, "Label2", 55, Frame8), Text23,
              element_label(Label1, "Label1", 49, Frame8, QStringLiteral("W / m * K")), Command10});
  add_row(g, {element_label(Label2, "Label2", 54, Frame8), Text7,
              element_label(Label1, "Label1", 40, Frame8, QStringLiteral("° C"))});
  add_row(g, {element_label(Label2, "Label2", 56, Frame8), Text40,
              element_label(Label1, "Label1", 50, Frame8, QStringLiteral("W / m * K"))});
  panel->addWidget(Frame8, 4, 0, 1, 2);

  Frame13 = make_frame(page, "Frame13", &g);
  Command16 = make<QPushButton>(Frame13, QStringLiteral("Command16"));
  add_row(g, {Command16});
  add_row(g, {element_label(Label1, "Label1", 52, Frame13,
                            QString::fromUtf8("Datenfelder mit grauer Beschriftung = für die "
                                              "Berechnung nicht relevante Daten mit "
                                              "zusätzlichen Infos"))});
  layout->addWidget(Frame13, 2, 0, 1, 2);
  layout->setRowStretch(layout->rowCount(), 1);  // spare height below, not inside the frames
}

void Form1::build_page2(QWidget* page) {
  auto* layout = new QGridLayout(page);
  QGridLayout* g = nullptr;

  Frame9 = make_frame(page, "Frame9", &g);
  auto* heading = new QHBoxLayout();
  element_label(Label4, "Label4", 0, Frame9);
  Label5 = make_label(Frame9, "Label5");
  element_label(Label4, "Label4", 1, Frame9);
  heading->addWidget(Label4[0]);
  heading->addWidget(Label5);
  heading->addWidget(Label4[1]);
  heading->addStretch();
  g->addLayout(heading, 0, 0, 1, 3);
  for (int i = 0; i <= 5; ++i) element_label(Label36, "Label36", i, Frame9);
  for (int i : {1, 2, 3, 4, 5, 24}) element_label(Label62, "Label62", i, Frame9);
  Label7 = make_label(Frame9, "Label7");
  Label22 = make_label(Frame9, "Label22");
  Label23 = make_label(Frame9, "Label23");
  Label24 = make_label(Frame9, "Label24");
  Label9 = make_label(Frame9, "Label9");
  Label16 = make_label(Frame9, "Label16");
  add_row(g, {Label36[0], Label7, Label62[4]});
  add_row(g, {Label36[4], Label22, Label62[5]});
  add_row(g, {Label36[5], Label23, Label62[1]});
  add_row(g, {Label36[3], Label24, Label62[3]});
  add_row(g, {Label36[1], Label9, Label62[24]});
  add_row(g, {Label36[2], Label16, Label62[2]});
  Label20 = make_label(Frame9, "Label20");
  Label26 = make_label(Frame9, "Label26");
  Label21 = make_label(Frame9, "Label21");
  add_row(g, {Label20, Label26, Label21});
  layout->addWidget(Frame9, 0, 0);

  Frame4 = make_frame(page, "Frame4", &g);
  Label6 = make_label(Frame4, "Label6");
  Label8 = make_label(Frame4, "Label8", QString::fromUtf8("Wärmebilanz-Gleichung:"));
  // Beside the results the balance lines wrap rather than widen the page.
  Label6->setWordWrap(true);
  Label8->setWordWrap(true);
  add_row(g, {Label6});
  add_row(g, {Label8});
  layout->addWidget(Frame4, 0, 1);

  Frame3 = make_frame(page, "Frame3", &g);
  element_label(Label37, "Label37", 49, Frame3, QStringLiteral("Seiltemperatur :"));
  Text5 = make<QLineEdit>(Frame3, QStringLiteral("Text5"));
  element_label(Label63, "Label63", 0, Frame3);
  Text6 = make<QLineEdit>(Frame3, QStringLiteral("Text6"));
  Label39 = make_label(Frame3, "Label39", QStringLiteral("°C"));
  element_label(Label64, "Label64", 2, Frame3);
  Combo1 = make<QComboBox>(Frame3, QStringLiteral("Combo1"));
  Combo1->setMinimumContentsLength(5);  // readable before the page fills it
  element_label(Label65, "Label65", 3, Frame3);
  auto* range = new QHBoxLayout();
  for (QWidget* w : std::initializer_list<QWidget*>{Label37[49], Text5, Label63[0], Text6, Label39,
                                                    Label64[2], Combo1, Label65[3]}) {
    range->addWidget(w);
  }
  range->addStretch(1);  // the bounds keep their width on a wide page
  g->addLayout(range, 0, 0, 1, 7);
  element_label(Label66, "Label66", 0, Frame3);
  element_label(Label66, "Label66", 1, Frame3,
                QStringLiteral("Cigre TB 601 / Cigre TB 207 / Webs / Kirn"));
  Text8 = make<QLineEdit>(Frame3, QStringLiteral("Text8"));
  Text9 = make<QLineEdit>(Frame3, QStringLiteral("Text9"));
  Text10 = make<QLineEdit>(Frame3, QStringLiteral("Text10"));
  Text12 = make<QLineEdit>(Frame3, QStringLiteral("Text12"));
  Text13 = make<QLineEdit>(Frame3, QStringLiteral("Text13"));
  Text38 = make<QLineEdit>(Frame3, QStringLiteral("Text38"));
  Label71 = make_label(Frame3, "Label71");
  add_row(g, {Label66[1]});
  // The heading spans the six wind-speed boxes, which so keep one width.
  g->addWidget(Label66[0], g->rowCount(), 1, 1, 6);
  add_row(g, {Label71, Text8, Text9, Text10, Text12, Text13, Text38});
  Grid1 = make<QTableWidget>(Frame3, QStringLiteral("Grid1"));
  Grid1->setColumnCount(7);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  g->addWidget(Grid1, g->rowCount(), 0, 1, 7);
  Command5 = make<QPushButton>(Frame3, QStringLiteral("Command5"));
  add_row(g, {Command5});
  // The result table spans the page, so its six columns fit below their
  // wind speeds.
  layout->addWidget(Frame3, 1, 0, 1, 2);

  auto* displays = new QHBoxLayout();
  Label90 = make_label(page, "Label90");
  Label86 = make_label(page, "Label86");
  Label88 = make_label(page, "Label88");
  Label73 = make_label(page, "Label73");
  Label94 = make_label(page, "Label94");
  Label95 = make_label(page, "Label95");
  Label96 = make_label(page, "Label96");
  Label98 = make_label(page, "Label98");
  Label74 = make_label(page, "Label74");
  for (QWidget* w : std::initializer_list<QWidget*>{Label90, Label86, Label88, Label73, Label94,
                                                    Label95, Label96, Label98, Label74}) {
    displays->addWidget(w);
  }
  Picture2 = make<QWidget>(page, QStringLiteral("Picture2"));
  auto* measured = new QHBoxLayout(Picture2);
  Label92 = make_label(Picture2, "Label92");
  Text46 = make<QLineEdit>(Picture2, QStringLiteral("Text46"));
  Label93 = make_label(Picture2, "Label93");
  Text47 = make<QLineEdit>(Picture2, QStringLiteral("Text47"));
  for (QWidget* w : std::initializer_list<QWidget*>{Label92, Text46, Label93, Text47}) {
    measured->addWidget(w);
  }
  displays->addWidget(Picture2);
  layout->addLayout(displays, 2, 0, 1, 2);

  QGroupBox* buttons = make_element(Frame12, "Frame12", 1, page);
  auto* bl = new QHBoxLayout(buttons);
  bl->addWidget(make_element(Command2, "Command2", 0, buttons));
  Command6 = make<QPushButton>(buttons, QStringLiteral("Command6"));
  Befehl6 = make<QPushButton>(buttons, QStringLiteral("Befehl6"));
  bl->addWidget(Command6);
  bl->addWidget(Befehl6);
  layout->addWidget(buttons, 3, 0, 1, 2);
  layout->setRowStretch(1, 1);  // spare height goes to the result table
}

void Form1::build_page3(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  Frame10 = make<QGroupBox>(page, QStringLiteral("Frame10"));
  layout->addWidget(Frame10);
  auto* grid = new QGridLayout(Frame10);

  QWidget* start = make_element(Picture6, "Picture6", 0, Frame10);
  auto* sl = new QVBoxLayout(start);
  for (int i : {41, 42, 53, 54}) {
    QLabel* l = element_label(Label1, "Label1", i, start);
    l->setWordWrap(true);
    sl->addWidget(l);
  }
  grid->addWidget(start, 0, 0, 1, 3);

  ControlArray<QRadioButton>* options[] = {&Option3, &Option4, &Option5,
                                           &Option6, &Option7, &Option8};
  const char* option_names[] = {"Option3", "Option4", "Option5", "Option6", "Option7", "Option8"};
  ControlArray<QLineEdit>* boxes[] = {&Text32, &Text33, &Text34, &Text35, &Text48, &Text49};
  const char* box_names[] = {"Text32", "Text33", "Text34", "Text35", "Text48", "Text49"};
  const int headings[] = {44, 43, 45, 46, 47, 48};
  const char* units[] = {"A", "°C", "min", "sec"};
  for (int k = 1; k <= 6; ++k) {
    QWidget* row = make_element(Picture6, "Picture6", k, Frame10);
    auto* rl = new QGridLayout(row);
    rl->addWidget(element_label(Label1, "Label1", headings[k - 1], row), 0, 0, 1, 2);
    rl->addWidget(make_element(Command13, "Command13", k, row), 0, 3);
    Command13[k]->setText(QStringLiteral("-"));
    for (int e = 1; e <= 3; ++e)
      rl->addWidget(make_element(*options[k - 1], option_names[k - 1], e, row), e, 0);
    for (int e = 0; e <= 3; ++e) {
      rl->addWidget(make_element(*boxes[k - 1], box_names[k - 1], e, row), e < 3 ? e + 1 : 3,
                    e < 3 ? 1 : 3);
      rl->addWidget(
          element_label(Label_unit, "Label_unit", 10 * k + e, row, QString::fromUtf8(units[e])),
          e < 3 ? e + 1 : 3, e < 3 ? 2 : 4);
    }
    grid->addWidget(row, 1 + 2 * ((k - 1) / 3), (k - 1) % 3);
    grid->addWidget(element_label(Label18, "Label18", k, Frame10), 2 + 2 * ((k - 1) / 3),
                    (k - 1) % 3);
  }

  QLabel* notice = element_label(Label1, "Label1", 55, page);
  notice->setWordWrap(true);
  colours::set_fore_colour(notice, colours::kDarkRed);
  notice->hide();
  layout->addWidget(notice);
  QLabel* warning = element_label(Label1, "Label1", 59, page);
  warning->setWordWrap(true);
  layout->addWidget(warning);

  QGroupBox* buttons = make_element(Frame12, "Frame12", 0, page);
  auto* bl = new QHBoxLayout(buttons);
  Command12 = make<QPushButton>(buttons, QStringLiteral("Command12"));
  Command11 = make<QPushButton>(buttons, QStringLiteral("Command11"));
  Command14 = make<QPushButton>(buttons, QStringLiteral("Command14"));
  bl->addWidget(Command12);
  bl->addWidget(make_element(Command2, "Command2", 1, buttons));
  bl->addWidget(Command11);
  bl->addWidget(Command14);
  layout->addWidget(buttons);
  layout->addStretch();  // spare height below, not inside the frames
}

void Form1::build_menus() {
  menu_bar = make<QMenuBar>(this, QStringLiteral("menu_bar"));
  auto menu = [this](QWidget* parent_menu, const char* name) {
    auto* m = new QMenu(parent_menu);
    m->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setObjectName(QString::fromUtf8(name) + QStringLiteral("_menu"));
    if (auto* bar = qobject_cast<QMenuBar*>(parent_menu)) {
      bar->addMenu(m);
    } else {
      static_cast<QMenu*>(parent_menu)->addMenu(m);
    }
    return m;
  };
  auto item = [](QWidget* parent_menu, const char* name) {
    auto* a = new QAction(parent_menu);
    a->setObjectName(QString::fromUtf8(name));
    parent_menu->addAction(a);
    return a;
  };
  auto separator = [](QMenu* parent_menu, const char* name) {
    QAction* a = parent_menu->addSeparator();
    a->setObjectName(QString::fromUtf8(name));
    return a;
  };

  mDatei = menu(menu_bar, "mDatei");
  mneu = item(mDatei, "mneu");
  mtrenn11 = separator(mDatei, "mtrenn11");
  mOeffnendatenbank = item(mDatei, "mOeffnendatenbank");
  mSpeicherndatenbank = menu(mDatei, "mSpeicherndatenbank");
  mbestehendeDatenbank = item(mSpeicherndatenbank, "mbestehendeDatenbank");
  mneueDatenbank = item(mSpeicherndatenbank, "mneueDatenbank");
  mtrenn12 = separator(mDatei, "mtrenn12");
  mZurueck = item(menu_bar, "mZurueck");
  mMeßwertaufnahme = item(menu_bar, "mMeßwertaufnahme");
  mMeßwertaufnahme->setVisible(false);
  mEinstellungen = menu(menu_bar, "mEinstellungen");
  mVerzeichnispfad = item(mEinstellungen, "mVerzeichnispfad");
  mVerzeichnispfad_berech = item(mEinstellungen, "mVerzeichnispfad_berech");
  mVerzeichnispfad_worstc.add(194, item(mEinstellungen, "mVerzeichnispfad_worstc_194"));
  mtrenn32 = separator(mEinstellungen, "mtrenn32");
  mBerechnungs_e = item(mEinstellungen, "mBerechnungs_e");
  mtrenn121 = separator(mEinstellungen, "mtrenn121");
  mDruckvorschau = menu(mEinstellungen, "mDruckvorschau");
  mDruckvorschau_ein = item(mDruckvorschau, "mDruckvorschau_ein");
  mDruckvorschau_aus = item(mDruckvorschau, "mDruckvorschau_aus");
  mtrenn52 = separator(mEinstellungen, "mtrenn52");
  mProgrammstart = menu(mEinstellungen, "mProgrammstart");
  mProgrammstart->menuAction()->setVisible(false);
  mProgrammstart->menuAction()->setEnabled(false);
  mstart_startfenster = item(mProgrammstart, "mstart_startfenster");
  mstart_startfenster->setVisible(false);
  mstart_startfenster->setEnabled(false);
  mstartMesswertaufnahme = item(mProgrammstart, "mstartMesswertaufnahme");
  mlanguage = menu(mEinstellungen, "mlanguage");
  mlanguageUserinterface = menu(mlanguage, "mlanguageUserinterface");
  m_userinterface_english = item(mlanguageUserinterface, "m_userinterface_english");
  m_userinterface_german = item(mlanguageUserinterface, "m_userinterface_german");
  mlanguage_print = menu(mlanguage, "mlanguage_print");
  m_printer_english = item(mlanguage_print, "m_printer_english");
  m_printer_german = item(mlanguage_print, "m_printer_german");
  m_sprachwahlprogrammstart = item(mlanguage, "m_sprachwahlprogrammstart");
  Mhilfe = menu(menu_bar, "Mhilfe");
  muserbook = item(Mhilfe, "muserbook");
  mquicktutorial = item(Mhilfe, "mquicktutorial");
  mshortdescription = item(Mhilfe, "mshortdescription");
  mtrenn43 = separator(Mhilfe, "mtrenn43");
  mInfo1 = item(Mhilfe, "mInfo1");
  mBeenden = item(menu_bar, "mBeenden");

  for (QAction* a : {mDruckvorschau_ein, mDruckvorschau_aus, mstart_startfenster,
                     mstartMesswertaufnahme, m_userinterface_english, m_userinterface_german,
                     m_printer_english, m_printer_german, m_sprachwahlprogrammstart}) {
    a->setCheckable(true);
  }
}

void Form1::set_transient_tab_enabled(bool enabled) {
  SSTab1->setTabEnabled(3, enabled);
}
bool Form1::transient_tab_enabled() const {
  return SSTab1->isTabEnabled(3);
}

void Form1::set_option(QRadioButton* option, bool on) {
  if (on) {
    option->setChecked(true);
    return;
  }
  // An exclusive group cannot be emptied while exclusive.
  const bool exclusive = option->autoExclusive();
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(exclusive);
}

void Form1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // No button stands in for Enter (see keyPressEvent); the dialog picks one
  // while it is being shown, so drop it once that is done.
  QTimer::singleShot(0, this, [this] {
    for (QPushButton* button : findChildren<QPushButton*>()) button->setDefault(false);
  });
  if (!activated_once_) {
    activated_once_ = true;
    Form_Activate();
    // Only now, with the captions in place, do the pages know their room.
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
      const QSize want = size().expandedTo(natural_size());
      if (want != size()) {
        resize(want);
        if (const QScreen* s = screen()) {
          const QRect avail = s->availableGeometry();
          const QRect frame = frameGeometry();
          move(std::clamp(frame.left(), avail.left(),
                          std::max(avail.left(), avail.right() - frame.width() + 1)),
               std::clamp(frame.top(), avail.top(),
                          std::max(avail.top(), avail.bottom() - frame.height() + 1)));
        }
      }
    }
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    Form_Unload();
  }
  event->accept();
}

void Form1::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took moves nothing and presses no button (a focused
  // button takes Enter itself), and Escape does not close the form: either
  // would run a command or throw the case away behind the user's back.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Rahmen3 && event->type() == QEvent::MouseMove) {
    Rahmen3_MouseMove();
  }
  if (watched == Befehl5 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Command2[0]->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- the single instance ----

namespace {
Form1* g_form1 = nullptr;
}

Form1& form1() {
  if (g_form1 == nullptr) {
    g_form1 = new Form1();
    // An owner window that goes first takes the form with it.
    QObject::connect(g_form1, &QObject::destroyed, [](QObject* gone) {
      if (gone == g_form1) g_form1 = nullptr;
    });
    g_form1->Form_Load();
  }
  return *g_form1;
}

bool form1_loaded() {
  return g_form1 != nullptr;
}

void unload_form1() {
  if (g_form1 == nullptr) return;
  Form1* f = g_form1;
  g_form1 = nullptr;
  if (!f->unloaded_) {
    f->Form_Unload();
  }
  f->hide();
  f->deleteLater();
}

}  // namespace kelo
