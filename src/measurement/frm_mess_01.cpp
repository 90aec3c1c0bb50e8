/*
 * Builds the measurement window in code, fills its captions, lists and stored settings, and turns
 * user actions and timer ticks into calls on the MeasurementCycle and writes into the measurement
 * model. Each connected handler runs through run_interface_action. Timer1 and Timer2 drive
 * sampling and the minute count while a cycle runs. end_of_cycle copies the evaluation into the
 * mean labels and the model, then starts Timer3, which beeps and blinks the window ground until
 * Command6 acknowledges it. Port and duration choices go to the settings file before the menus or
 * options reflect them.
 */
#include "measurement/frm_mess_01.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <tuple>

#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "measurement/frm_mess_open.h"
#include "measurement/measurement_window.h"
#include "model/measurement.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "shell/form_main.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/settings_store.h"

namespace kelo::measurement {
namespace {

// The length is passed explicitly, so a view that is not null-terminated converts correctly.
QString q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::string_view kPortTitle = " Belegungsmeldung serielle Schnittstelle";
constexpr std::string_view kInputTitle = " Fehlerhafte Eingabe";

struct ListEntry {
  const char* text;
  double value;
};

// Each caption starts with its factor written with a decimal comma. Combo1's item index equals the
// index here because Form_Load adds the items in this order, and Combo1_Click relies on that.
constexpr ListEntry kCloudCover[] = {
    {"1 wolkenlos", 1.0},
    {"0,84 hohe Eiswolken", 0.84},
    {"0,68 hohe Eisschichtwolken", 0.68},
    {"0,34 mittelhohe Schichtwolken", 0.34},
    {"0,12 tiefe Haufenschichtwolken", 0.12},
    {"0,04 tiefe Schichtwolken", 0.04},
    {"0,01 mächtige tiefe Schichtwolken", 0.01},
};

// Combo2_Click relies on the same index match, and Form_Load preselects index 5, which stores
// 0.20.
constexpr ListEntry kGroundType[] = {
    {"0,14 trockene schwarze Erde", 0.14},
    {"0,27 trockener grauer Tonboden", 0.27},
    {"0,35 gelber Sand", 0.35},
    {"0,37 weißer Sand", 0.37},
    {"0,20 grauer Sand", 0.20},
    {"0,20 Wiese (hohes Gras)", 0.20},
    {"0,26 Wiese, Rasen (kurzes Gras)", 0.26},
    {"0,12 Nadelwald", 0.12},
    {"0,16 Laubwald", 0.16},
    {"0,82 frisch gefallener Schnee", 0.82},
    {"0,5 alter Schnee", 0.5},
    {"0,08 Wasser (Sonnenstand > 40°)", 0.08},
    {"0,22 Wasser (Sonnenstand < 40°)", 0.22},
};

// The port items read "USB", "COM 1" ... "COM 3"; the confirmation names the
// port as the item the user chose.
const char* const kPortCaptions[] = {"USB", "COM 1", "COM 2", "COM 3"};

// n must lie in 1..4, which assign_port checks. Port 1 is worded as USB; any other n names
// kPortCaptions[n - 1], so n = 3 gives "Die serielle Schnittstelle COM 2 ist nun vom ".
std::string port_text(int n) {
  if (n == 1) return "Die Schnittstelle USB ist nun vom ";
  return std::string("Die serielle Schnittstelle ") + kPortCaptions[n - 1] + " ist nun vom ";
}

// The single-precision value of a numeric text; beyond single precision it is infinite.
float single_value(const std::string& text) {
  // When to_single throws RuntimeError, the sign of the double value chooses the infinity. Callers
  // test is_numeric first, so the text is a number. An infinite result then fails every range
  // check the handlers make.
  try {
    return to_single(text);
  } catch (const RuntimeError&) {
    return to_double(text) > 0 ? std::numeric_limits<float>::infinity()
                               : -std::numeric_limits<float>::infinity();
  }
}

// A panel in the window's ordinary colours on the black (or blinking) ground.
template <class W>
W* panel(QWidget* parent, const char* name) {
  // The panel fills its own background, so it does not show the black or red ground that
  // paintEvent draws under it.
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setAutoFillBackground(true);
  return w;
}

QLabel* label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QPushButton* button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  // Enter in a box must not start or end anything.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// The wind rose: a circle with the compass points and every 30 degrees.
class WindRose : public QWidget {
 public:
  // At 190 px, radius() is 190 / 2 - 24 = 71 px, and the marks sit on a circle of 84 px.
  explicit WindRose(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("wind_rose"));
    setFixedSize(190, 190);
  }
  // Labels placed around the circle at their compass angle (degrees from north).
  void place(QLabel* l, double degrees) { marks_.push_back({l, degrees}); }

 protected:
  // The direction (sin a, -cos a) puts 0° straight up and turns clockwise on screen, where y grows
  // downwards, so 90° points right (east). At the four compass points the line runs from the
  // centre as a full spoke; the other eight run only over the outer 15 % of the radius.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = radius();
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    p.drawEllipse(c, r, r);
    for (int deg = 0; deg < 360; deg += 30) {
      const double a = deg * std::numbers::pi / 180.0;
      const QPointF dir(std::sin(a), -std::cos(a));
      const double inner = deg % 90 == 0 ? 0.0 : r * 0.85;
      p.drawLine(c + dir * inner, c + dir * r);
    }
  }
  void resizeEvent(QResizeEvent*) override { layout_marks(); }
  void showEvent(QShowEvent*) override { layout_marks(); }

 private:
  // The 24 px margin leaves room outside the circle for the mark labels.
  double radius() const { return std::min(width(), height()) / 2.0 - 24.0; }
  // Each label is first sized to its text, then centred on the point 13 px outside the circle. The
  // captions are set after construction, so the showEvent call is the one that fits them.
  void layout_marks() {
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = radius() + 13.0;
    for (const auto& [l, deg] : marks_) {
      l->adjustSize();
      const double a = deg * std::numbers::pi / 180.0;
      const QPointF at = c + QPointF(std::sin(a), -std::cos(a)) * r;
      l->move(static_cast<int>(at.x() - l->width() / 2.0),
              static_cast<int>(at.y() - l->height() / 2.0));
    }
  }
  struct Mark {
    QLabel* label;
    double degrees;
  };
  std::vector<Mark> marks_;
};

}  // namespace

// build must run first: Form_Load and everything after it use the widget pointers it sets. The
// cycle keeps a pointer to source, so source has to outlive the window.
FrmMess01::FrmMess01(WeatherSource& source, QWidget* parent) : QDialog(parent), cycle_(source) {
  setObjectName(QStringLiteral("frm_mess_01"));
  build();
  Form_Load();
}

FrmMess01::~FrmMess01() {
  // The timers die with the window; a cycle still running ends with it.
  cycle_.close();
}

// The widgets are created as children of the window or of its panels, so Qt deletes them with the
// window.
void FrmMess01::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(12, 12, 12, 12);
  outer->setSpacing(10);
  build_menus();
  // setMenuBar puts the menu bar above the layout's other items.
  outer->setMenuBar(menu_bar);

  // Site inputs.
  auto* site = panel<QFrame>(this, "site_inputs");
  site->setFrameShape(QFrame::StyledPanel);
  auto* sg = new QGridLayout(site);
  Label34 = label(site, "Label34");
  Combo1 = new QComboBox(site);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Label35 = label(site, "Label35");
  Combo2 = new QComboBox(site);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  for (QComboBox* c : {Combo1, Combo2}) {
    c->setEditable(true);
    // Typed numbers stay as typed: no completion from the list, no new entries.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(30);
    c->lineEdit()->installEventFilter(new shell::DecimalKeyFilter(c));
  }
  Label19 = label(site, "Label19");
  Text2 = new QLineEdit(site);
  Text2->setObjectName(QStringLiteral("Text2"));
  // The identifier takes at most 20 characters and the height difference at most 6, which is
  // enough for "-2,4" or "199".
  Text2->setMaxLength(20);
  Label20 = label(site, "Label20");
  Text1 = new QLineEdit(site);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(6);
  Text1->setMaximumWidth(90);
  Text1->installEventFilter(new shell::DecimalKeyFilter(Text1));
  Label21 = label(site, "Label21");
  sg->addWidget(Label34, 0, 0);
  sg->addWidget(Combo1, 0, 1);
  sg->addWidget(Label19, 0, 3);
  sg->addWidget(Text2, 0, 4, 1, 2);
  sg->addWidget(Label35, 1, 0);
  sg->addWidget(Combo2, 1, 1);
  sg->addWidget(Label20, 1, 3);
  sg->addWidget(Text1, 1, 4);
  sg->addWidget(Label21, 1, 5);
  // Column 2 stays empty as a 20 px gap between the combo boxes and the inputs on the right.
  sg->setColumnMinimumWidth(2, 20);
  sg->setColumnStretch(1, 1);
  outer->addWidget(site);

  auto* middle = new QHBoxLayout;
  middle->setSpacing(10);
  outer->addLayout(middle);

  // Live readings around the wind rose.
  auto* live = panel<QFrame>(this, "live_readings");
  live_panel_ = live;
  live->setFrameShape(QFrame::StyledPanel);
  auto* lh = new QHBoxLayout(live);
  auto* rose = new WindRose(live);
  wind_rose = rose;
  // Links each member pointer to its object name and compass angle. Label33, Label30, Label32 and
  // Label31 sit at 0, 90, 180 and 270 degrees and are the ones made bold below.
  struct Mark {
    QLabel** member;
    const char* name;
    double degrees;
  };
  const Mark marks[] = {
      {&Label33, "Label33", 0},   {&Label29, "Label29", 30},  {&Label28, "Label28", 60},
      {&Label30, "Label30", 90},  {&Label27, "Label27", 120}, {&Label26, "Label26", 150},
      {&Label32, "Label32", 180}, {&Label25, "Label25", 210}, {&Label24, "Label24", 240},
      {&Label31, "Label31", 270}, {&Label23, "Label23", 300}, {&Label22, "Label22", 330}};
  for (const Mark& m : marks) {
    *m.member = label(rose, m.name);
    rose->place(*m.member, m.degrees);
  }
  for (QLabel* l : {Label33, Label30, Label32, Label31}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  lh->addWidget(rose);
  auto* lg = new QGridLayout;
  lg->setHorizontalSpacing(16);
  Label4 = label(live, "Label4");
  Label5 = label(live, "Label5");
  Label6 = label(live, "Label6");
  Label3 = label(live, "Label3");
  Label42 = label(live, "Label42");
  Label41 = label(live, "Label41");
  Label1 = label(live, "Label1");
  Label2 = label(live, "Label2");
  int row = 0;
  for (auto [caption, value] : {std::pair{Label4, Label5}, std::pair{Label6, Label3},
                                std::pair{Label42, Label41}, std::pair{Label1, Label2}}) {
    lg->addWidget(caption, row, 0);
    lg->addWidget(value, row, 1);
    value->setMinimumWidth(90);
    ++row;
  }
  // The stretch row below the last pair keeps the rows at the top of the panel.
  lg->setRowStretch(row, 1);
  lh->addLayout(lg, 1);
  middle->addWidget(live, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(10);
  middle->addLayout(right);

  // Averaged values.
  Frame2 = panel<QGroupBox>(this, "Frame2");
  auto* fg = new QGridLayout(Frame2);
  Label9 = label(Frame2, "Label9");
  Label12 = label(Frame2, "Label12");
  Label13 = label(Frame2, "Label13");
  Label14 = label(Frame2, "Label14");
  Label15 = label(Frame2, "Label15");
  Label16 = label(Frame2, "Label16");
  Label17 = label(Frame2, "Label17");
  Label18 = label(Frame2, "Label18");
  row = 0;
  for (auto [caption, value] : {std::pair{Label9, Label15}, std::pair{Label12, Label16},
                                std::pair{Label13, Label17}, std::pair{Label14, Label18}}) {
    fg->addWidget(caption, row, 0);
    fg->addWidget(value, row, 1);
    value->setMinimumWidth(90);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ++row;
  }
  right->addWidget(Frame2);

  // Cycle duration.
  Frame1 = panel<QGroupBox>(this, "Frame1");
  auto* dg = new QGridLayout(Frame1);
  Option1 = new QRadioButton(Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  Option3 = new QRadioButton(Frame1);
  Option3->setObjectName(QStringLiteral("Option3"));
  // The group is exclusive, so select_option has to lift exclusivity briefly before it can uncheck
  // all three buttons.
  options_ = new QButtonGroup(this);
  for (QRadioButton* o : {Option1, Option2, Option3}) options_->addButton(o);
  Label7 = label(Frame1, "Label7");
  Label8 = label(Frame1, "Label8");
  dg->addWidget(Option1, 0, 0);
  dg->addWidget(Option2, 0, 1);
  dg->addWidget(Option3, 0, 2);
  dg->addWidget(Label7, 1, 0);
  dg->addWidget(Label8, 1, 1, 1, 2);
  right->addWidget(Frame1);
  right->addStretch(1);

  // Commands.
  auto* commands = panel<QFrame>(this, "commands");
  commands->setFrameShape(QFrame::StyledPanel);
  auto* ch = new QHBoxLayout(commands);
  Command1 = button(commands, "Command1");
  Command2 = button(commands, "Command2");
  Command4 = button(commands, "Command4");
  Command3 = button(commands, "Command3");
  // The start button keeps its width when its caption changes, so the
  // cancel button does not move under the pointer.
  QFontMetrics fm(Command1->font());
  // The width is the wider of the two captions plus 24 px of padding.
  Command1->setMinimumWidth(std::max(fm.horizontalAdvance(q("Meßzyklus starten")),
                                     fm.horizontalAdvance(q("Meßzyklus läuft"))) +
                            24);
  ch->addWidget(Command1);
  ch->addWidget(Command2);
  ch->addWidget(Command4);
  ch->addStretch(1);
  ch->addWidget(Command3);
  outer->addWidget(commands);

  // End-of-cycle panel, over the window while the end signal runs.
  Picture3 = panel<QFrame>(this, "Picture3");
  Picture3->setFrameShape(QFrame::Box);
  Picture3->setLineWidth(2);
  auto* pv = new QVBoxLayout(Picture3);
  pv->setContentsMargins(24, 16, 24, 16);
  Label11 = label(Picture3, "Label11");
  Label10 = label(Picture3, "Label10");
  QFont big = Label10->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  Label10->setFont(big);
  Label10->setAlignment(Qt::AlignCenter);
  Command6 = button(Picture3, "Command6");
  pv->addWidget(Label11);
  pv->addWidget(Label10);
  pv->addWidget(Command6, 0, Qt::AlignHCenter);
  Picture3->hide();

  // The intervals come from MeasurementCycle (550 ms, 60 s, 2 s). No timer starts here:
  // Command1_Click starts the first two and end_of_cycle starts Timer3.
  Timer1 = new QTimer(this);
  Timer1->setInterval(MeasurementCycle::kSampleIntervalMs);
  Timer2 = new QTimer(this);
  Timer2->setInterval(MeasurementCycle::kMinuteIntervalMs);
  Timer3 = new QTimer(this);
  Timer3->setInterval(MeasurementCycle::kSignalIntervalMs);

  // Handlers.
  auto act = [](auto f) { return [f] { run_interface_action(f); }; };
  connect(Text1, &QLineEdit::textChanged, this, act([this] { Text1_Change(); }));
  connect(Text2, &QLineEdit::textChanged, this, act([this] { Text2_Change(); }));
  connect(Combo1, &QComboBox::currentIndexChanged, this, act([this] { Combo1_Click(); }));
  connect(Combo1, &QComboBox::editTextChanged, this, act([this] { Combo1_Change(); }));
  connect(Combo1->lineEdit(), &QLineEdit::editingFinished, this,
          act([this] { Combo1_Finished(); }));
  connect(Combo2, &QComboBox::currentIndexChanged, this, act([this] { Combo2_Click(); }));
  connect(Combo2, &QComboBox::editTextChanged, this, act([this] { Combo2_Change(); }));
  // toggled fires for the button that loses the check as well as the one that gains it. Only on ==
  // true calls Option_Click, so one choice stores one value.
  const std::pair<QRadioButton*, int> durations[] = {{Option1, 5}, {Option2, 10}, {Option3, 15}};
  for (auto [option, minutes] : durations) {
    connect(option, &QRadioButton::toggled, this, [this, minutes](bool on) {
      if (on) run_interface_action([&] { Option_Click(minutes); });
    });
  }
  connect(Command1, &QPushButton::clicked, this, act([this] { Command1_Click(); }));
  connect(Command2, &QPushButton::clicked, this, act([this] { Command2_Click(); }));
  connect(Command3, &QPushButton::clicked, this, act([this] { Command3_Click(); }));
  connect(Command4, &QPushButton::clicked, this, act([this] { Command4_Click(); }));
  connect(Command6, &QPushButton::clicked, this, act([this] { Command6_Click(); }));
  connect(Timer1, &QTimer::timeout, this, act([this] { Timer1_Timer(); }));
  connect(Timer2, &QTimer::timeout, this, act([this] { Timer2_Timer(); }));
  connect(Timer3, &QTimer::timeout, this, act([this] { Timer3_Timer(); }));
}

// Each instrument menu gets four checkable actions. MUCOM[i] and MGCOM[i] stand for port n = i +
// 1, named MUCOM1..MUCOM4 and MGCOM1..MGCOM4.
void FrmMess01::build_menus() {
  menu_bar = new QMenuBar(this);
  menu_bar->setObjectName(QStringLiteral("menu_bar"));
  menu_bar->setAutoFillBackground(true);
  mSchnittstellenwahl = menu_bar->addMenu(QString());
  mSchnittstellenwahl->setObjectName(QStringLiteral("mSchnittstellenwahl"));
  mUltraschallanemometer = mSchnittstellenwahl->addMenu(QString());
  mUltraschallanemometer->setObjectName(QStringLiteral("mUltraschallanemometer"));
  mGlobalstrahlungsmesser = mSchnittstellenwahl->addMenu(QString());
  mGlobalstrahlungsmesser->setObjectName(QStringLiteral("mGlobalstrahlungsmesser"));
  for (int i = 0; i < 4; ++i) {
    const int n = i + 1;
    auto make = [&](QMenu* menu, const QString& name, bool anemometer) {
      QAction* a = menu->addAction(QString());
      a->setObjectName(name);
      a->setCheckable(true);
      // The ticks are the handler's to set, not the click's.
      connect(a, &QAction::triggered, this, [this, a, n, anemometer](bool checked) {
        // Qt has already toggled the check before triggered is emitted. This restores it, so a
        // refused or declined choice changes no tick; only assign_port sets ticks.
        a->setChecked(!checked);
        run_interface_action([&] { anemometer ? MUCOM_Click(n) : MGCOM_Click(n); });
      });
      return a;
    };
    MUCOM[i] = make(mUltraschallanemometer, QStringLiteral("MUCOM%1").arg(n), true);
    MGCOM[i] = make(mGlobalstrahlungsmesser, QStringLiteral("MGCOM%1").arg(n), false);
  }
  mMesswerttabelle = menu_bar->addAction(QString());
  mMesswerttabelle->setObjectName(q("mMeßwerttabelle"));
  connect(mMesswerttabelle, &QAction::triggered, this,
          [this] { run_interface_action([this] { mMesswerttabelle_Click(); }); });
}

// Sets the German captions, whatever UI_language holds. The window title is a single space, and
// the four mean labels start empty until Command1_Click sets them to "-".
void FrmMess01::Set_captions_by_language() {
  setWindowTitle(QStringLiteral(" "));
  Label34->setText(q("Bewölkungsgrad:"));
  Label35->setText(q("Bodenart:"));
  Label19->setText(q("Kennung:"));
  Label20->setText(q("Höhendifferenz Meßkopf - Seil:"));
  Label21->setText(q("m"));
  Label33->setText(q("N"));
  Label30->setText(q("O"));
  Label32->setText(q("S"));
  Label31->setText(q("W"));
  Label29->setText(q("30"));
  Label28->setText(q("60"));
  Label27->setText(q("120"));
  Label26->setText(q("150"));
  Label25->setText(q("210"));
  Label24->setText(q("240"));
  Label23->setText(q("300"));
  Label22->setText(q("330"));
  Label4->setText(q("Windrichtung"));
  Label5->setText(q(" -°"));
  Label6->setText(q("Windgeschwindigkeit"));
  Label3->setText(q("-,- m /s"));
  Label42->setText(q("Lufttemperatur"));
  Label41->setText(q("-,- °C"));
  Label1->setText(q("Globalstrahlung"));
  Label2->setText(q("- W/qm"));
  Frame2->setTitle(q("gemittelte Meßwerte : "));
  Label9->setText(q("Windrichtung:"));
  Label12->setText(q("Windgeschw.:"));
  Label13->setText(q("Lufttemp. :"));
  Label14->setText(q("Globalstrahl. :"));
  for (QLabel* l : {Label15, Label16, Label17, Label18}) l->clear();
  Frame1->setTitle(q("Meßzyklusdauer:"));
  Option1->setText(q("5 min"));
  Option2->setText(q("10 min"));
  Option3->setText(q("15 min (Standard)"));
  Label7->setText(q("Restdauer:"));
  Label8->clear();
  Command1->setText(q("Meßzyklus starten"));
  Command2->setText(q("Meßzyklus abbrechen"));
  // Nothing to cancel before a cycle runs.
  Command2->setEnabled(false);
  Command4->setText(q("Speichern in Meßwerttabelle"));
  Command3->setText(q("Zurück"));
  Label11->setText(q("Statusmeldung Meßzyklus"));
  Label10->setText(q("Meßzyklus beendet !"));
  Command6->setText(q("OK"));
  mSchnittstellenwahl->setTitle(q("Schnittstelle"));
  mUltraschallanemometer->setTitle(q("Ultraschallanemometer"));
  mGlobalstrahlungsmesser->setTitle(q("Globalstrahlungsmesser"));
  for (int i = 0; i < 4; ++i) {
    // Action i gets caption i, so the menus read USB, COM 1, COM 2 and COM 3 in order.
    MUCOM[static_cast<std::size_t>(i)]->setText(q(kPortCaptions[i]));
    MGCOM[static_cast<std::size_t>(i)]->setText(q(kPortCaptions[i]));
  }
  mMesswerttabelle->setText(q("Meßwerttabelle"));
}

// Fills both lists with signals blocked, so clearing and adding items call none of the combo
// handlers. The index is set to -1 inside the block because adding the first item makes it
// current. Setting first afterwards therefore always changes the index and emits
// currentIndexChanged, even for index 0, so Combo1_Click stores 1.0 and Combo2_Click stores 0.20.
void FrmMess01::Form_Load() {
  Set_captions_by_language();
  for (auto [combo, entries, first] :
       {std::tuple{Combo1, std::span<const ListEntry>(kCloudCover), 0},
        std::tuple{Combo2, std::span<const ListEntry>(kGroundType), 5}}) {
    {
      const QSignalBlocker block(combo);
      combo->clear();
      for (const ListEntry& e : entries) combo->addItem(q(e.text));
      combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(first);
  }
  S60_loadform_Messfenster();
}

// Reads the Tumi section of the settings file. A text that is not a 16-bit number gives the
// default: duration 15, anemometer port 2, radiation port 1.
void FrmMess01::S60_loadform_Messfenster() {
  auto& m = model::measurement();
  auto& s = model::settings();
  auto read = [&s](std::string_view key, int16_t def) {
    const std::string text = platform::ini_read(s.Ini_file_path, "Tumi", key, shell::kMissingMarker,
                                                platform::kIniLongValue);
    return setting_number(text, def);
  };
  m.Messzyklusdauer_min = read("Messzyklusdauer", 15);
  {
    // The selected option writes the value back: the program's own write.
    const shell::SettingsWrites own(shell::SettingsWrites::kProgram);
    select_option(m.Messzyklusdauer_min);
  }
  m.MUCOM = read("MUCOM", 2);
  // Only a port in 1..4 ticks its action and greys the same port in the other instrument's menu.
  // An out-of-range value is still kept in the model but ticks nothing.
  if (m.MUCOM >= 1 && m.MUCOM <= 4) {
    MUCOM[static_cast<std::size_t>(m.MUCOM - 1)]->setChecked(true);
    MGCOM[static_cast<std::size_t>(m.MUCOM - 1)]->setEnabled(false);
  }
  m.MGCOM = read("MGCOM", 1);
  if (m.MGCOM >= 1 && m.MGCOM <= 4) {
    MGCOM[static_cast<std::size_t>(m.MGCOM - 1)]->setChecked(true);
    MUCOM[static_cast<std::size_t>(m.MGCOM - 1)]->setEnabled(false);
  }
  // With the height text empty, Command1_Click refuses to start until Text1 has produced an
  // accepted number.
  m.H_differenz_S_Ms.clear();
}

// Checking a button that is already checked emits no toggled, so nothing is written back in that
// case.
void FrmMess01::select_option(int16_t minutes) {
  QRadioButton* chosen = minutes == 5    ? Option1
                         : minutes == 10 ? Option2
                         : minutes == 15 ? Option3
                                         : nullptr;
  if (chosen) {
    chosen->setChecked(true);  // its handler writes the value back
    return;
  }
  // Any other stored value selects no option.
  options_->setExclusive(false);
  for (QRadioButton* o : {Option1, Option2, Option3}) o->setChecked(false);
  options_->setExclusive(true);
}

// The window is centred over the main form only while that form is loaded.
void FrmMess01::Form_Activate() {
  if (shell::form_main_loaded()) shell::center_over(*this, shell::form_main());
}

// The form is centred on the first show only; the end panel is placed again on every show.
void FrmMess01::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_once_) {
    shown_once_ = true;
    Form_Activate();
  }
  place_end_panel();
}

// Keeps the end panel centred over the live readings when the window size changes.
void FrmMess01::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  place_end_panel();
}

void FrmMess01::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the window: leaving goes through "Zurück".
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// reject from Command3 and closing the window both end here. The timers stop and the cycle closes
// before the dialog goes, so no tick reaches a closed window.
void FrmMess01::done(int result) {
  Timer1->stop();
  Timer2->stop();
  Timer3->stop();
  cycle_.close();
  set_background(false);
  Picture3->hide();
  QDialog::done(result);
}

// ---- ports and duration ----

void FrmMess01::MUCOM_Click(int n) {
  assign_port(true, n);
}

void FrmMess01::MGCOM_Click(int n) {
  assign_port(false, n);
}

// Asks first, and a "No" changes nothing. The port is refused when the other instrument's action
// for it is ticked; the test uses the menu ticks, not the model values. Otherwise the settings
// file is written first, then the menus and model follow. For the anemometer on n = 3, MUCOM[2]
// alone is ticked and MGCOM[2] alone is greyed, and every other radiation-meter port is enabled
// again.
void FrmMess01::assign_port(bool anemometer, int n) {
  if (n < 1 || n > 4) return;
  auto& msg = model::messages();
  auto& m = model::measurement();
  msg.Msg_text =
      "Das Verändern dieser Einstellungen ist nur bei Neueinrichtung der Hardware notwendig und "
      "kann bei Fehlbedienung zur Fehl- bzw.Nichtfunktion der Meßeinrichtung führen ! Wollen Sie "
      "die Einstellungen wirklich ändern?";
  msg.Msg_answer = static_cast<int16_t>(
      host().message_box(msg.Msg_text, mb::kYesNo + mb::kExclamation, kPortTitle));
  if (msg.Msg_answer != mb::kAnswerYes) return;
  const auto i = static_cast<std::size_t>(n - 1);
  auto& own = anemometer ? MUCOM : MGCOM;
  auto& other = anemometer ? MGCOM : MUCOM;
  const bool refused = other[i]->isChecked();
  if (refused) {
    msg.Msg_text = anemometer
                       ? "Diese Schnittstelle ist bereits vom Globalstrahlungsmesser belegt. "
                         "Sie müssen zunächst dessen Belegung abändern ! "
                       : "Diese Schnittstelle ist bereits vom Ultraschallanemomter belegt. "
                         "Sie müssen zunächst dessen Belegung abändern ! ";
  } else {
    // The settings file and MUCOM_s or MGCOM_s keep the port as its number text, so n = 3 is
    // stored as "3".
    const std::string text = std::to_string(n);
    // A port the settings file did not take stays unassigned (the user is told).
    if (!shell::write_tumi(anemometer ? "MUCOM" : "MGCOM", text)) return;
    for (std::size_t k = 0; k < 4; ++k) {
      other[k]->setEnabled(k != i);
      own[k]->setChecked(k == i);
    }
    if (anemometer) {
      m.MUCOM = static_cast<int16_t>(n);
      m.MUCOM_s = text;
      msg.Msg_text = port_text(n) + "Ultraschallanemomter belegt !";
    } else {
      m.MGCOM = static_cast<int16_t>(n);
      m.MGCOM_s = text;
      msg.Msg_text = port_text(n) + "Globalstrahlungsmesser belegt !";
    }
  }
  // A refusal is an error; a done assignment is news.
  host().message_box(msg.Msg_text, refused ? mb::kCritical : mb::kInformation, kPortTitle);
}

// The chosen duration is only kept in the model and the settings file; the cycle's length is
// MeasurementCycle::kCycleMinutes. On failure, the blockers stop toggled from calling Option_Click
// again while the old button is checked once more.
void FrmMess01::Option_Click(int minutes) {
  auto& m = model::measurement();
  const shell::SettingsWrites action;
  // A duration the settings file did not take keeps the old one and its button.
  if (shell::store_choice("Messzyklusdauer", static_cast<int16_t>(minutes), m.Messzyklusdauer_min,
                          m.Messzyklusdauer_s))
    return;
  const QSignalBlocker b1(Option1);
  const QSignalBlocker b2(Option2);
  const QSignalBlocker b3(Option3);
  select_option(m.Messzyklusdauer_min);
}

// ---- inputs ----

void FrmMess01::refuse_height(bool show_message) {
  auto& m = model::measurement();
  if (show_message) {
    const int16_t lang = model::language().UI_language;
    if (lang == 1)
      host().message_box(
          "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
          "Eingabe !",
          mb::kCritical, "Fehlerhafte Eingabe");
    else if (lang == 2)
      host().message_box(
          "Input value can not be identified as a number. Please correct your input data !",
          mb::kCritical, "Incorrect input data");
  }
  m.H_differenz_S_M = 0.0f;
  m.H_differenz_S_Ms.clear();
  Text1->setFocus();
}

// Every edit stores the raw text first, so an empty field leaves an empty text and Command1_Click
// refuses to start. An accepted number replaces H_differenz_S_M. "250" is numeric but above 199,
// and "-3" is below -2.4; each gets the range message and is then refused without the second
// message.
void FrmMess01::Text1_Change() {
  auto& m = model::measurement();
  const std::string text = Text1->text().toStdString();
  m.H_differenz_S_Ms = text;
  if (text.empty()) return;
  const std::string t = trim(text);
  if (t == "-" || t == "+") {
    // The sign of a negative difference being typed: no number yet.
    m.H_differenz_S_Ms.clear();
    return;
  }
  if (!is_numeric(text)) {
    refuse_height(true);
    return;
  }
  const float h = single_value(text);
  if (height_difference_allowed(h)) {
    m.H_differenz_S_M = h;
    return;
  }
  auto& msg = model::messages();
  // The limits in the text come from the constants: 199 m as the maximum and -2.4 formatted "0.0"
  // as the minimum.
  msg.Msg_text = "Maximalwert für den Höhendifferenz beträgt " +
                 number_text(static_cast<double>(kMaxHeightDifference)) + " m, !\r\n" +
                 "Minimalwert für den Höhendifferenz beträgt " +
                 format_number(-kHeadHeight, "0.0") + " m.\r\n" +
                 "Geben Sie bitte eine gültigen Wert ein\r\n";
  host().message_box(msg.Msg_text, mb::kCritical, " Fehlermeldung Eingabe");
  refuse_height(false);
}

void FrmMess01::Text2_Change() {
  model::measurement().Kennung_Messung = Text2->text().toStdString();
}

// Index -1, set by Form_Load or by a refusal, stores nothing, so the factor keeps its last value.
void FrmMess01::Combo1_Click() {
  const int i = Combo1->currentIndex();
  if (i >= 0 && i < static_cast<int>(std::size(kCloudCover)))
    model::measurement().Bewoelkung_Faktor = kCloudCover[i].value;
}

// Typed text is stored as it stands. A number in (0, 1] becomes the factor, such as a value of
// 0.5. A number above 1 and a negative number are both refused, each with its own message. A zero
// waits for Combo1_Finished. A non-numeric text changes only the stored text.
void FrmMess01::Combo1_Change() {
  auto& m = model::measurement();
  const std::string text = Combo1->currentText().toStdString();
  m.Bewoelkung_Faktor_s = text;
  if (text.empty() || !is_numeric(text)) return;
  const float f = single_value(text);
  // "0" and "0," start every factor below 1: a zero is refused when the
  // entry is finished, not while it is typed.
  if (f == 0.0f) return;
  if (f > 1.0f) {
    host().message_box("Eingegebener Wert > 1 Korrigieren Sie bitte die Eingabe !", mb::kCritical,
                       kInputTitle);
  } else if (f < 0.0f) {
    refuse_cloud_cover_at_most_zero();
    return;
  } else {
    m.Bewoelkung_Faktor = f;
    return;
  }
  refuse_cloud_cover();
}

void FrmMess01::Combo1_Finished() {
  // The message box takes the focus, which finishes the entry once more.
  if (finishing_) return;
  finishing_ = true;
  const std::string text = Combo1->currentText().toStdString();
  // A zero that stood through typing is refused here; for example "0" followed by leaving the box.
  if (is_numeric(text) && single_value(text) == 0.0f) refuse_cloud_cover_at_most_zero();
  finishing_ = false;
}

void FrmMess01::refuse_cloud_cover_at_most_zero() {
  host().message_box("Eingegebener Wert =< 0. Korrigieren Sie bitte die Eingabe !", mb::kCritical,
                     kInputTitle);
  refuse_cloud_cover();
}

// Setting index -1 makes Combo1_Click ignore the change, and clearing the edit text calls
// Combo1_Change with an empty text, which returns early. Bewoelkung_Faktor therefore keeps its
// last accepted value.
void FrmMess01::refuse_cloud_cover() {
  // A refused value is not kept.
  model::measurement().Bewoelkung_Faktor_s.clear();
  Combo1->setCurrentIndex(-1);
  Combo1->setEditText(QString());
  Combo1->setFocus();
}

void FrmMess01::Combo2_Click() {
  const int i = Combo2->currentIndex();
  if (i >= 0 && i < static_cast<int>(std::size(kGroundType)))
    model::measurement().Albedo_Boden = kGroundType[i].value;
}

// Unlike the cloud factor, 0 is accepted at once, so the range is [0, 1]. A refusal clears only
// the edit text and the stored text; the list index and Albedo_Boden stay as they were.
void FrmMess01::Combo2_Change() {
  auto& m = model::measurement();
  const std::string text = Combo2->currentText().toStdString();
  m.Albedo_Boden_s = text;
  if (!is_numeric(text)) return;
  const float a = single_value(text);
  if (a > 1.0f) {
    host().message_box("Eingegebener Wert > 1 Korrigieren Sie bitte die Eingabe !", mb::kCritical,
                       kInputTitle);
  } else if (a < 0.0f) {
    host().message_box("Eingegebener Wert < 0. Korrigieren Sie bitte die Eingabe !", mb::kCritical,
                       kInputTitle);
  } else {
    m.Albedo_Boden = a;
    return;
  }
  m.Albedo_Boden_s.clear();
  Combo2->setEditText(QString());
  Combo2->setFocus();
}

// ---- measurement table ----

void FrmMess01::mMesswerttabelle_Click() {
  // The table path is stored before the browser opens; the form is centred again after the modal
  // browser closes.
  const std::optional<std::string> path = choose_table_file(this);
  if (!path) return;  // cancelled: nothing to say
  model::measurement().Messwerttabelle_Pfad = *path;
  FrmMessOpen browser(this);
  shell::exec_modal(browser);
  Form_Activate();
}

// ---- the cycle ----

void FrmMess01::Command1_Click() {
  // A second click while a cycle runs does nothing, and a missing height difference stops the
  // start.
  if (cycle_.running()) return;
  if (model::measurement().H_differenz_S_Ms.empty()) {
    auto& msg = model::messages();
    msg.Msg_text =
        "Es wurde keine Angabe zur Höhendifferenz\r\nzwischen Messkopf und Leiterseil gemacht. "
        "\r\nBitte vervollständigen Sie ihre Eingabe !";
    host().message_box(msg.Msg_text, mb::kCritical, "Unvollständige Eingabe");
    Text1->setFocus();
    return;
  }
  // The start button is greyed with the running caption and cancel is enabled. The means show "-"
  // until the cycle ends.
  Command1->setEnabled(false);
  Command1->setText(q("Meßzyklus läuft"));
  Command2->setEnabled(true);
  Command2->setText(q("Meßzyklus abbrechen"));
  for (QLabel* l : {Label15, Label16, Label17, Label18}) l->setText(QStringLiteral("-"));
  cycle_.start();
  // At start no minute has passed, so this shows 1 - 0 = 1, "1 min ".
  Label8->setText(q(number_text(static_cast<int>(cycle_.remaining_minutes())) + " min "));
  // Timer3 is not touched, so the end signal of the previous cycle may still blink while this one
  // runs.
  Timer1->start();
  Timer2->start();
}

void FrmMess01::Timer1_Timer() {
  // The timer stops itself once the cycle no longer runs, for example after a cancel or a close.
  if (!cycle_.running()) {
    Timer1->stop();
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  // The date uses the system's short date format and the time uses HH:mm:ss; these texts become
  // the cycle's begin and end stamps.
  cycle_.sample_tick(QLocale::system().toString(now.date(), QLocale::ShortFormat).toStdString(),
                     now.time().toString(QStringLiteral("HH:mm:ss")).toStdString());
  // Of the live labels, only the radiation reading is refreshed here.
  Label2->setText(q(number_text(static_cast<int>(cycle_.current().radiation)) + " W/qm"));
  Label8->setText(q(number_text(static_cast<int>(cycle_.remaining_minutes())) + " min "));
}

void FrmMess01::Timer2_Timer() {
  // With a one-minute cycle, the first tick 60 s after the start ends it.
  if (cycle_.minute_tick()) end_of_cycle();
}

void FrmMess01::Command2_Click() {
  // Cancel evaluates the samples taken so far. The buttons are reset even when no cycle was
  // running.
  const bool ended = cycle_.cancel();
  Command1->setEnabled(true);
  Command1->setText(q("Meßzyklus starten"));
  Command2->setEnabled(false);
  Command3->setEnabled(true);
  if (ended) end_of_cycle();
}

// A cycle cancelled before the first 550 ms sample has no evaluation. mean_texts then gives "-"
// for all four labels, and the model receives the zeros and empty stamps of a default Evaluation.
void FrmMess01::end_of_cycle() {
  Timer1->stop();
  Timer2->stop();
  const std::optional<Evaluation>& e = cycle_.evaluation();
  const MeanTexts t = mean_texts(e);
  Label15->setText(q(t.wind_direction));
  Label16->setText(q(t.wind_speed));
  Label17->setText(q(t.air_temperature));
  Label18->setText(q(t.radiation));

  // A cycle without a sample leaves no means.
  auto& m = model::measurement();
  const Evaluation none;
  const Evaluation& v = e ? *e : none;
  m.wind_V_mittel = v.wind_speed;
  // A calm cycle has no direction, and the model then stores 0.
  m.Wind_R_mittel = v.wind_direction.value_or(0.0);
  m.Temp_L_mittel = v.air_temperature;
  m.G_Strahl_mittel = v.radiation;
  m.Zyklus_Beginn_Datum = v.begin_date;
  m.Zyklus_Beginn_Zeit = v.begin_time;
  m.Zyklus_Ende_Datum = v.end_date;
  m.Zyklus_Ende_Zeit = v.end_time;

  Command1->setEnabled(true);
  Command1->setText(q("Meßzyklus starten"));
  Command2->setEnabled(false);
  // Nothing remains of a cycle that has ended.
  Label8->clear();
  set_background(false);
  // The first beep and colour change come 2 s later, at Timer3's first tick.
  Timer3->start();
  show_end_panel();
}

void FrmMess01::Timer3_Timer() {
  // After acknowledge or close, the next tick stops the timer.
  if (!cycle_.signalling()) {
    Timer3->stop();
    return;
  }
  QApplication::beep();
  // Red and black alternate with each 2 s tick, each tick with a beep.
  set_background(cycle_.signal_tick());
}

void FrmMess01::Command6_Click() {
  Timer3->stop();
  cycle_.acknowledge();
  set_background(false);
  Picture3->hide();
}

void FrmMess01::Command3_Click() {
  reject();
}

void FrmMess01::Command4_Click() {
  auto& m = model::measurement();
  // The value is stored only for an allowed difference. For a mean of 3 m/s at 7.2 m, the ratio is
  // (7.2 + 2.4) / 2.4 = 4, and 3 * 4^0.4 ≈ 5.22 m/s. After a refused height the difference is 0,
  // so the ratio is 1 and the speed is unchanged.
  if (const auto v = extrapolate_wind_speed(m.wind_V_mittel, m.H_differenz_S_M))
    m.wind_V_mittel_hoch = *v;
  host().message_box(
      "Es wird keine Meßwerttabelle geschrieben: die Meßwerte dieses Zyklus werden nicht "
      "gespeichert.",
      mb::kInformation, "Speichern in Meßwerttabelle");
}

// ---- end signal ----

void FrmMess01::set_background(bool red) {
  // Repaints only when the colour actually changes.
  if (red == background_red_) return;
  background_red_ = red;
  update();
}

bool FrmMess01::background_red() const {
  return background_red_;
}

// The ground between the panels is black, red while the end signal blinks.
// Painted here rather than through the palette, which the panels would inherit.
void FrmMess01::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The ground is filled first, then QDialog paints over it; the panels cover it with their own
  // backgrounds.
  p.fillRect(rect(), background_red_ ? QColor(255, 0, 0) : QColor(0, 0, 0));
  QDialog::paintEvent(event);
}

void FrmMess01::show_end_panel() {
  Picture3->show();
  place_end_panel();
  Picture3->raise();
}

void FrmMess01::place_end_panel() {
  // A hidden panel is not moved; show_end_panel calls this after showing it.
  if (!Picture3 || !Picture3->isVisibleTo(this)) return;
  // Over the live readings, leaving the means in view.
  Picture3->adjustSize();
  // The live panel and the end panel are both children of the window, so the live panel's geometry
  // is in the coordinates the end panel is moved in.
  const QRect area = live_panel_->geometry();
  Picture3->move(area.x() + (area.width() - Picture3->width()) / 2,
                 area.y() + (area.height() - Picture3->height()) / 2);
}

}  // namespace kelo::measurement
