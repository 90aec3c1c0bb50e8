/*
 * Builds the browser dialog for stored measurement records: a selection strip with a table list, a
 * record scroll bar and three commands, and a record area of four group boxes laid out as caption,
 * value and unit rows. The constructor must run build before Set_captions_by_language, because the
 * captions are written into widgets that build creates. The commands and the scroll bar lead to
 * empty handlers, and build hides part of the strip and the whole record area. On its first show
 * the dialog centres itself over the main window, and Back only accepts the dialog.
 */
#include "measurement/frm_mess_open.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/host.h"
#include "shell/form_main.h"
#include "shell/helpers.h"

namespace kelo::measurement {
namespace {

// Turns a UTF-8 literal into a QString, so captions containing ä, ö, ü, ß and ° come out as
// written.
QString q(const char* text) {
  return QString::fromUtf8(text);
}

// Creates an empty label owned by parent, so Qt deletes it along with the dialog. The object name
// is the only identity it is given here.
QLabel* label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

// The order matters: Set_captions_by_language dereferences the member pointers that build assigns,
// and before build they are still null.
FrmMessOpen::FrmMessOpen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_mess_open"));
  build();
  Set_captions_by_language();
}

void FrmMessOpen::build() {
  auto* outer = new QVBoxLayout(this);
  menu_bar = new QMenuBar(this);
  menu_bar->setObjectName(QStringLiteral("menu_bar"));
  mBack = menu_bar->addAction(QString());
  mBack->setObjectName(QStringLiteral("mBack"));
  // Back is a bare action on the menu bar, not a menu, so a single click triggers it. The click is
  // passed through run_interface_action instead of calling mBack_Click directly.
  connect(mBack, &QAction::triggered, this,
          [this] { run_interface_action([this] { mBack_Click(); }); });
  outer->setMenuBar(menu_bar);

  // Selection strip: table list, record scroll bar and the three commands.
  Picture2 = new QFrame(this);
  Picture2->setObjectName(QStringLiteral("Picture2"));
  auto* strip = new QGridLayout(Picture2);
  Label8[0] = label(Picture2, QStringLiteral("Label8_0"));
  Label8[1] = label(Picture2, QStringLiteral("Label8_1"));
  Combo1 = new QComboBox(Picture2);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  // The list stays empty, so without a minimum contents length the combo box would shrink to its
  // smallest width.
  Combo1->setMinimumContentsLength(24);
  Picture1 = new QFrame(Picture2);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  auto* p1 = new QVBoxLayout(Picture1);
  HScroll1 = new QScrollBar(Qt::Horizontal, Picture1);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  Label9 = label(Picture1, QStringLiteral("Label9"));
  p1->addWidget(HScroll1);
  p1->addWidget(Label9);
  auto command = [this](const char* name) {
    auto* b = new QPushButton(Picture2);
    b->setObjectName(QLatin1String(name));
    // QDialog makes push buttons auto-default. Turning that off stops Enter from pressing
    // whichever command has focus.
    b->setAutoDefault(false);
    // The commands have no effect: there is no measurement table to act on.
    connect(b, &QPushButton::clicked, this, [] {});
    return b;
  };
  Command1 = command("Command1");
  Command2 = command("Command2");
  Command3 = command("Command3");
  connect(HScroll1, &QScrollBar::valueChanged, this, [] {});
  strip->addWidget(Label8[0], 0, 0);
  strip->addWidget(Combo1, 0, 1);
  strip->addWidget(Label8[1], 1, 0);
  strip->addWidget(Picture1, 1, 1);
  strip->addWidget(Command1, 0, 2);
  strip->addWidget(Command2, 1, 2);
  strip->addWidget(Command3, 0, 3);
  // Only column 1, which holds the table list and the scroll frame, absorbs extra width. The
  // captions and commands keep their natural size.
  strip->setColumnStretch(1, 1);
  outer->addWidget(Picture2);

  // Record area: four frames of captions, values and units.
  Picture4 = new QFrame(this);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  auto* area = new QGridLayout(Picture4);
  // Each group box gets a grid layout parented to it. The row helper depends on this, because it
  // casts g->layout() to QGridLayout without checking.
  auto frame = [this](const char* name) {
    auto* g = new QGroupBox(Picture4);
    g->setObjectName(QLatin1String(name));
    new QGridLayout(g);
    return g;
  };
  // A null unit leaves the row with two cells, as for the identifier and the cloud-cover rows.
  auto row = [](QGroupBox* g, int r, QLabel* caption, QLabel* value, QLabel* unit) {
    auto* grid = static_cast<QGridLayout*>(g->layout());
    grid->addWidget(caption, r, 0);
    grid->addWidget(value, r, 1);
    if (unit) grid->addWidget(unit, r, 2);
  };
  Frame1 = frame("Frame1");
  Frame5 = frame("Frame5");
  Frame4 = frame("Frame4");
  Rahmen1 = frame("Rahmen1");
  // Stores the new label in slot i and returns it, so i must be below Label14.size(), which is 23.
  // Slots that are never passed here stay null from the {} initialiser. For example,
  // value14(Frame5, 10) creates the label named "Label14_10".
  auto value14 = [this](QWidget* parent, std::size_t i) {
    Label14[i] = label(parent, QStringLiteral("Label14_%1").arg(i));
    return Label14[i];
  };
  auto value27 = [this](QWidget* parent, std::size_t i) {
    Label27[i] = label(parent, QStringLiteral("Label27_%1").arg(i));
    return Label27[i];
  };
  Label2 = label(Frame1, QStringLiteral("Label2"));
  row(Frame1, 0, Label2, value14(Frame1, 0), nullptr);

  Label30 = label(Frame5, QStringLiteral("Label30"));
  Label40 = label(Frame5, QStringLiteral("Label40"));
  Label29 = label(Frame5, QStringLiteral("Label29"));
  Label78 = label(Frame5, QStringLiteral("Label78"));
  Label32 = label(Frame5, QStringLiteral("Label32"));
  Label42 = label(Frame5, QStringLiteral("Label42"));
  Bezeichnung30 = label(Frame5, QStringLiteral("Bezeichnung30"));
  Label81 = label(Frame5, QStringLiteral("Label81"));
  Label31 = label(Frame5, QStringLiteral("Label31"));
  Label41 = label(Frame5, QStringLiteral("Label41"));
  Bezeichnung27 = label(Frame5, QStringLiteral("Bezeichnung27"));
  row(Frame5, 0, Label30, value14(Frame5, 10), Label40);
  row(Frame5, 1, Label29, value14(Frame5, 17), Label78);
  row(Frame5, 2, Label32, value14(Frame5, 18), Label42);
  auto* line = new QFrame(Frame5);
  line->setFrameShape(QFrame::HLine);
  // The rule spans columns 0 to 2 on row 3. It separates wind speed, wind angle and temperature
  // from ground type, global radiation and cloud cover.
  static_cast<QGridLayout*>(Frame5->layout())->addWidget(line, 3, 0, 1, 3);
  row(Frame5, 4, Bezeichnung30, value14(Frame5, 20), Label81);
  row(Frame5, 5, Label31, value14(Frame5, 21), Label41);
  row(Frame5, 6, Bezeichnung27, value14(Frame5, 22), nullptr);

  Label38 = label(Frame4, QStringLiteral("Label38"));
  Label39 = label(Frame4, QStringLiteral("Label39"));
  Label28 = label(Frame4, QStringLiteral("Label28"));
  Label33 = label(Frame4, QStringLiteral("Label33"));
  Label34 = label(Frame4, QStringLiteral("Label34"));
  Label36 = label(Frame4, QStringLiteral("Label36"));
  Label35 = label(Frame4, QStringLiteral("Label35"));
  Label37 = label(Frame4, QStringLiteral("Label37"));
  row(Frame4, 0, Label38, value27(Frame4, 9), Label39);
  row(Frame4, 1, Label28, value27(Frame4, 8), Label33);
  row(Frame4, 2, Label34, value27(Frame4, 7), Label36);
  row(Frame4, 3, Label35, value27(Frame4, 6), Label37);

  // Date and time share one line: day . month, hours : minutes.
  Bezeichnung11 = label(Rahmen1, QStringLiteral("Bezeichnung11"));
  Label80 = label(Rahmen1, QStringLiteral("Label80"));
  Label79 = label(Rahmen1, QStringLiteral("Label79"));
  Label77 = label(Rahmen1, QStringLiteral("Label77"));
  // The four value labels go in columns 1, 3, 5 and 7, between the separators. The result reads:
  // caption, day, " .", month, time caption, hours, " :", minutes.
  for (std::size_t i = 0; i < Label53.size(); ++i)
    Label53[i] = label(Rahmen1, QStringLiteral("Label53_%1").arg(i));
  auto* rg = static_cast<QGridLayout*>(Rahmen1->layout());
  rg->addWidget(Bezeichnung11, 0, 0);
  rg->addWidget(Label53[0], 0, 1);
  rg->addWidget(Label79, 0, 2);
  rg->addWidget(Label53[1], 0, 3);
  rg->addWidget(Label80, 0, 4);
  rg->addWidget(Label53[2], 0, 5);
  rg->addWidget(Label77, 0, 6);
  rg->addWidget(Label53[3], 0, 7);

  // Frame1 spans both columns on top. Frame5 fills column 1 across rows 1 and 2, beside Frame4
  // stacked above Rahmen1.
  area->addWidget(Frame1, 0, 0, 1, 2);
  area->addWidget(Frame4, 1, 0);
  area->addWidget(Frame5, 1, 1, 2, 1);
  area->addWidget(Rahmen1, 2, 0);
  outer->addWidget(Picture4);

  // Hidden from the start, and nothing shows them.
  for (QWidget* w : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Label8[1]),
                     static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2),
                     static_cast<QWidget*>(Picture4), static_cast<QWidget*>(Bezeichnung11),
                     static_cast<QWidget*>(Label80)})
    w->hide();
}

void FrmMessOpen::Set_captions_by_language() {
  setWindowTitle(QStringLiteral("frm_db_open"));
  Label8[0]->setText(q("Tabellenauswahl:"));
  Label8[1]->setText(q("Datensatzauswahl:"));
  Label9->setText(q("Datensatz"));
  Command1->setText(q("Angezeigten Datensatz übernehmen"));
  Command2->setText(q("Angezeigten Datensatz löschen"));
  Command3->setText(q("Angezeigte Tabelle löschen"));
  Frame1->setTitle(q(" Angaben zum Meßdatensatz: "));
  Frame5->setTitle(q(" Angaben zur Umgebung :"));
  Frame4->setTitle(q("Geographische Angaben :"));
  Rahmen1->setTitle(q(" Datum und Uhrzeit: "));
  Label2->setText(q("Kennung:"));
  Label30->setText(q("Windgeschwindigkeit :"));
  Label40->setText(q("m / s"));
  Label29->setText(q("Winkel zw. Wind- u. Nordrichtung :"));
  Label78->setText(q("°"));
  Label32->setText(q("Umgebungstemperatur :"));
  Label42->setText(q("° C"));
  Bezeichnung30->setText(q("Bodenbeschaffenheit (Albedo) :"));
  Label81->setText(q("° C"));
  Label31->setText(q("Globalstrahlung :"));
  Label41->setText(q("W / qm"));
  Bezeichnung27->setText(q("Bewölkungsgrad :"));
  Label38->setText(q("Winkel zw. Seil- u. Südrichtung :"));
  Label39->setText(q("°"));
  Label28->setText(q("geographischer Breitengrad :"));
  Label33->setText(q("°"));
  Label34->setText(q("geographischer Längengrad :"));
  Label36->setText(q("°"));
  Label35->setText(q("Längengrad der örtlichen Standardzeit:"));
  Label37->setText(q("°"));
  Bezeichnung11->setText(q("Datum (TT.MM) :"));
  Label80->setText(q("Uhrzeit (ss.mm) :"));
  Label79->setText(q(" ."));
  Label77->setText(q(" :"));
  // These are exactly the indices that build filled through value14. Any other index would reach a
  // null slot. Index 10, for example, shows "L14(10)".
  for (std::size_t i : {0u, 10u, 17u, 18u, 20u, 21u, 22u})
    Label14[i]->setText(QStringLiteral("L14(%1)").arg(i));
  // Indices 6 to 9 match the four value27 calls in build, one per row of Frame4.
  for (std::size_t i = 6; i <= 9; ++i) Label27[i]->setText(QStringLiteral("L27(%1)").arg(i));
  for (std::size_t i = 0; i < Label53.size(); ++i)
    Label53[i]->setText(QStringLiteral("53.%1").arg(i));
  mBack->setText(q("Zurück"));
}

void FrmMessOpen::Form_Activate() {
  // If the main window is not loaded, the dialog stays wherever Qt placed it.
  if (shell::form_main_loaded()) shell::center_over(*this, shell::form_main());
}

void FrmMessOpen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag limits centring to the first show, so a position the user picks is kept when the
  // dialog is hidden and shown again.
  if (!shown_once_) {
    shown_once_ = true;
    Form_Activate();
  }
}

void FrmMessOpen::mBack_Click() {
  // The browser opened no database: there is nothing of its own to close,
  // and a database another window opened stays open.
  accept();
}

}  // namespace kelo::measurement
