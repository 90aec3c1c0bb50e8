/*
 * A modal dialog whose batch commands each run through run_batch, which switches every other
 * command off, passes the work to run_interface_action and switches the commands back on
 * afterwards. While a batch runs, Escape and the window's close button only set the model's abort
 * flag and mark a pending close, which run_batch carries out once the work returns. A single
 * instance lives in a function-local pointer: it is created on first use and reset after each
 * modal showing, so every opening builds a fresh dialog. Widget sizes are given in twips and
 * converted by twips_to_px against the dialog.
 */
#include "excel/frm_excel_io.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/host.h"
#include "excel/batch_frames.h"
#include "excel/batch_rows.h"
#include "excel/excel_layer.h"
#include "excel/progress.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/open_workbook.h"
#include "shell/settings_store.h"
#include "shell/twips.h"

namespace kelo::excel {
namespace {

using shell::twips_to_px;

// Also the denominator of the bar's share in resize_bar, so set_bar_width(10900) fills the whole
// frame, however wide it is drawn.
constexpr int kFullWidth = 10900;  // twips: the long buttons, the texts and the bar
// The full margin goes left and right; half of it goes top and bottom.
constexpr int kMargin = 540;

QString q(const char* s) {
  return QString::fromUtf8(s);
}

// Null until frm_excel_io creates the dialog; unload_frm_excel_io resets it, destroying the
// dialog.
std::unique_ptr<FrmExcelIO>& instance() {
  static std::unique_ptr<FrmExcelIO> dialog;
  return dialog;
}

QLabel* make_label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

// With auto-default off, a focused button does not become the dialog's default, so Enter presses
// none of them.
QPushButton* make_button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// A progress text in a box of its own height that scrolls to its last line.
QScrollArea* text_area(QWidget* parent, QLabel* label, int height) {
  auto* area = new QScrollArea(parent);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::StyledPanel);
  area->setMinimumHeight(height);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setContentsMargins(4, 4, 4, 4);
  area->setWidget(label);
  QScrollBar* bar = area->verticalScrollBar();
  QObject::connect(bar, &QScrollBar::rangeChanged, bar,
                   [bar](int, int max) { bar->setValue(max); });
  return area;
}

}  // namespace

FrmExcelIO::FrmExcelIO(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_excel_IO"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const int margin = twips_to_px(kMargin, *this);
  layout->setContentsMargins(margin, margin / 2, margin, margin / 2);
  const int full = twips_to_px(kFullWidth, *this);

  Label4 = make_label(this, "Label4");
  QFont bold = Label4->font();
  bold.setBold(true);
  // The mode title is 1.3 times the default point size.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  Label4->setFont(bold);
  layout->addWidget(Label4);

  Label3 = make_label(this, "Label3");
  Label3->setWordWrap(true);
  layout->addWidget(Label3);

  Command1 = make_button(this, "Command1");
  Command1->setMinimumWidth(full);
  Command1->setMinimumHeight(twips_to_px(500, *this));
  layout->addWidget(Command1);

  Frame2 = new QGroupBox(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* frame_layout = new QVBoxLayout(Frame2);
  Option7 = new QRadioButton(Frame2);
  Option7->setObjectName(QStringLiteral("Option7"));
  Option8 = new QRadioButton(Frame2);
  Option8->setObjectName(QStringLiteral("Option8"));
  auto* options = new QButtonGroup(Frame2);
  options->addButton(Option7);
  options->addButton(Option8);
  frame_layout->addWidget(Option7);
  frame_layout->addWidget(Option8);
  layout->addWidget(Frame2);

  auto* progress_line = new QHBoxLayout;
  Bezeichnung8 = make_label(this, "Bezeichnung8");
  QFont heading = Bezeichnung8->font();
  heading.setBold(true);
  Bezeichnung8->setFont(heading);
  Bezeichnung7 = make_label(this, "Bezeichnung7");
  Bezeichnung7->setText(QStringLiteral("0"));
  Bezeichnung7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Bezeichnung7->setMinimumWidth(twips_to_px(700, *this));
  Bezeichnung6 = make_label(this, "Bezeichnung6");
  Bezeichnung6->setText(QStringLiteral("%"));
  progress_line->addWidget(Bezeichnung8);
  progress_line->addStretch(1);
  progress_line->addWidget(Bezeichnung7);
  progress_line->addWidget(Bezeichnung6);
  layout->addLayout(progress_line);

  Bezeichnung4 = make_label(this, "Bezeichnung4");
  Bezeichnung4->setMinimumWidth(full);
  Bezeichnung4->setFixedHeight(twips_to_px(300, *this));
  Bezeichnung4->setFrameShape(QFrame::Box);
  Bezeichnung4->setAutoFillBackground(true);
  QPalette frame_palette = Bezeichnung4->palette();
  frame_palette.setColor(QPalette::Window, Qt::white);
  Bezeichnung4->setPalette(frame_palette);
  // The fill is a child of the frame, placed by hand rather than by a layout. It is centred
  // vertically in the frame's fixed height: for a 20 px frame and an 18 px fill it sits at y 1. It
  // starts with width 0 until resize_bar sets it.
  Bezeichnung5 = make_label(Bezeichnung4, "Bezeichnung5");
  Bezeichnung5->setAutoFillBackground(true);
  QPalette fill = Bezeichnung5->palette();
  fill.setColor(QPalette::Window, QColor(0, 0, 128));
  Bezeichnung5->setPalette(fill);
  Bezeichnung5->setGeometry(0, (Bezeichnung4->height() - twips_to_px(270, *this)) / 2, 0,
                            twips_to_px(270, *this));
  layout->addWidget(Bezeichnung4);

  Label6 = make_label(this, "Label6");
  Label6->setVisible(false);
  layout->addWidget(Label6);
  Label5 = make_label(this, "Label5");
  Label5->setWordWrap(true);
  Label5->setVisible(false);
  layout->addWidget(Label5);

  Label1 = make_label(this, "Label1");
  // Minimum heights of 3180 and 2120 twips; only the first area takes extra height (stretch 1).
  text1_area_ = text_area(this, Label1, twips_to_px(3180, *this));
  text1_area_->setMinimumWidth(full);
  // A taller dialog gives its room to the stage lines.
  layout->addWidget(text1_area_, 1);
  Label2 = make_label(this, "Label2");
  text2_area_ = text_area(this, Label2, twips_to_px(2120, *this));
  text2_area_->setMinimumWidth(full);
  layout->addWidget(text2_area_);

  auto* buttons = new QHBoxLayout;
  Command2 = make_button(this, "Command2");
  Command3 = make_button(this, "Command3");
  Command6 = make_button(this, "Command6");
  buttons->addWidget(Command2);
  buttons->addWidget(Command3);
  buttons->addStretch(1);
  buttons->addWidget(Command6);
  layout->addLayout(buttons);

  auto* tests = new QHBoxLayout;
  Command4 = make_button(this, "Command4");
  Command5 = make_button(this, "Command5");
  tests->addWidget(Command4);
  tests->addWidget(Command5);
  tests->addStretch(1);
  layout->addLayout(tests);

  // Each option's handler runs only when that option turns on, so the option being unchecked by
  // its partner stores nothing.
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Option7, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option7_Click();
  });
  connect(Option8, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Option8_Click();
  });

  Command3->setEnabled(false);
  // Sets the captions, an empty bar and the idle state of the commands.
  Form_Load();
}

void FrmExcelIO::Form_Load() {
  Set_captions_by_language();
  set_bar_width(0);
  set_batch_controls(false);
}

// Texts are set only for language 1 (German) or 2 (English); any other value leaves the captions
// as they were, which is empty on the first load. The two progress texts are cleared whatever the
// language.
void FrmExcelIO::Set_captions_by_language() {
  Label1->clear();
  Label2->clear();
  const int16_t lang = model::language().UI_language;
  if (lang == 1 || lang == 2) {
    const bool de = lang == 1;
    const auto set = [de](auto* w, const char* german, const char* english) {
      w->setText(q(de ? german : english));
    };
    Frame2->setTitle(q(de ? "Vorauswahl Excel-Berechnung mit / ohne Editier-Option von "
                            "Leiterdaten in Arbeitsblatt < variable_input_result >"
                          : "Pre-selection Excel calculation with / without editing option for "
                            "conductor data in worksheet < variable_input_result >"));
    set(Option7, " mit Leiterdaten in Arbeitsblatt < variable_input_result >  (cvar.xlsx)",
        " with conductor data in worksheet < variable_input_result > (cvar.xlsx)");
    set(Option8, " ohne Leiterdaten in Arbeitsblatt < variable_input_result > (cfix.xlsx)",
        " without conductor data in worksheet < variable_input_result > (cfix.xlsx)");
    setWindowTitle(q(de ? "Berechnungen mit Excel-Arbeitsmappe" : "Calculations with Excel sheet"));
    set(Bezeichnung8, "Programmfortschritt", "Application progress ");
    set(Command1, "Auswahl Arbeitsmappe u. Start der Berechnung",
        "Select Excel sheet and start calculation");
    set(Command2, "Aktuelle Arbeitsmappe in Excel öffnen",
        "Open selected Excel sheet with Excel program");
    set(Command3, "Excel-Berechnung &abbrechen", "Exit Excel calculation");
    set(Command6, "Fenster schließen", "Close windows");
    set(Command4, "Auswahl Arbeitsmappe / Generierung zufälliger Datensätze",
        "Select Excel sheet and start generation of random data sets");
    set(Command5, "Auswahl Arbeitsmappe u. Auswertung Abweichungen Cigre / Webs / Kirn",
        "Select Excel sheet and calculate deviation Cigre / Webs / Kirn");
    set(Label3,
        "Bitte stellen Sie vor dem Start der Berechnung sicher, daß die zu verarbeitende Excel - "
        "Arbeitsmappe in Excel geschlossen wurde - da sonst Zugriffskonflikte auftreten, die "
        "evtl. durch Windows-Neustart behoben werden müssen !  ",
        "Please be sure that the Excel sheet in use is closed in MS Excel before running the "
        "calculation, otherwise there will occur errors and you probably need to restart MS "
        "Windows !");
    set_mode_title();
    set(Label5,
        "Die Dauer der Berechnung kann je nach Anzahl Berechnungszeilen ( max. 2000) und Spalten "
        "(max. 20) bis zu 4-5 Stunden betragen !",
        "The response time of the calculation can take up to 4-5 hours depending on the number "
        "of calculation lines (max 2000) and columns (max 20) !");
  }
  // 1 checks Option7 and 2 checks Option8; any other value leaves both unchecked. Checking a
  // button fires its toggled handler, which stores the choice again.
  const int16_t conductor = model::settings().Excel_Leiterdaten_Merker;
  // Selecting an option runs its handler, which stores the choice anew: the
  // program's own write.
  const shell::SettingsWrites own(shell::SettingsWrites::kProgram);
  if (conductor == 1) Option7->setChecked(true);
  if (conductor == 2) Option8->setChecked(true);
}

// Mode 1 and mode 2 get their own titles; any other mode falls to the last text.
void FrmExcelIO::set_mode_title() {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const bool de = lang == 1;
  const int16_t mode = model::excel().Excel_calc_mode;
  if (mode == 1)
    Label4->setText(q(de ? "Statische Berechnung" : "Static calculation"));
  else if (mode == 2)
    Label4->setText(q(de ? "Transiente Berechnung" : "Transient calculation"));
  else
    Label4->setText(q("Statische Berechnung Excel-Arbeitsmappe"));
}

// Runs on every showEvent. adjustSize first shrinks the dialog to its layout's size hint; the
// dialog is then grown to the stored height when that is taller, never made smaller than the hint.
// It is centred over the main window only in full-screen setting 2 with the main window loaded.
// The conductor-data frame shows only in mode 1.
void FrmExcelIO::Form_Activate() {
  repaint();
  // The dialog may have been loaded while the other mode was chosen.
  set_mode_title();
  adjustSize();
  const int wanted = twips_to_px(model::excel().Excel_form_height, *this);
  if (height() < wanted) resize(width(), wanted);
  if (model::settings().Vollbildmodus == 2 && shell::form_main_loaded()) {
    shell::center_over(*this, shell::form_main());
  } else {
    shell::Center_form_vertically(*this);
    shell::Center_form_horizontally(*this);
  }
  Label6->setVisible(false);
  Frame2->setVisible(model::excel().Excel_calc_mode == 1);
}

// The test commands appear only when the stored dialog height is at least 10700 twips.
bool FrmExcelIO::test_commands_offered() const {
  return model::excel().Excel_form_height >= 10700;
}

void FrmExcelIO::set_bar_width(int twips) {
  bar_twips_ = twips;
  resize_bar();
}

// The fill covers its share of the frame, whatever width the frame has.
void FrmExcelIO::resize_bar() {
  // bar_twips_ 5450 gives a share of 0.5, so a 400 px frame gets a 200 px fill (rounded by adding
  // 0.5 and truncating). Negative values clamp to an empty bar, and values above 10900 clamp to a
  // full one.
  const double share = std::clamp(bar_twips_ / static_cast<double>(kFullWidth), 0.0, 1.0);
  Bezeichnung5->resize(static_cast<int>(share * Bezeichnung4->width() + 0.5),
                       Bezeichnung5->height());
}

// Keeps the fill's share when the frame's width changes with the dialog.
void FrmExcelIO::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  resize_bar();
}

// The open command also needs a workbook path, so it stays off until one is known. Excel_busy is
// -1 while a batch runs and 0 otherwise.
void FrmExcelIO::set_batch_controls(bool running) {
  running_ = running;
  Command1->setEnabled(!running);
  Command2->setEnabled(!running && !model::excel().Excel_workbook_path.empty());
  Command3->setEnabled(running);
  Command6->setEnabled(!running);
  Frame2->setEnabled(!running);
  const bool tests = test_commands_offered();
  Command4->setVisible(tests);
  Command5->setVisible(tests);
  Command4->setEnabled(!running);
  Command5->setEnabled(!running);
  model::excel().Excel_busy = running ? -1 : 0;
}

// A second call while a batch runs returns at once, so a batch cannot start inside another. The
// Restore guard turns the commands back on even when the work ends by an exception.
template <class F>
void FrmExcelIO::run_batch(F&& work) {
  if (running_) return;
  close_pending_ = false;
  set_batch_controls(true);
  struct Restore {
    FrmExcelIO* d;
    ~Restore() { d->set_batch_controls(false); }
  } restore{this};
  run_interface_action(work);
  // Command6_Click returns early while running_ is true, so the controls must be reset before it
  // is called. The guard then resets them a second time at scope end, which changes nothing.
  if (close_pending_) {
    close_pending_ = false;
    // After the commands are live again: the close runs as usual.
    set_batch_controls(false);
    Command6_Click();
  }
}

// The abort flag is cleared before the batch starts, so a stop asked for earlier does not end this
// batch at its first row. A mode other than 1 or 2 runs no work but still toggles the controls.
void FrmExcelIO::Command1_Click() {
  Label6->setVisible(false);
  model::excel().Excel_abort_requested = 0;
  run_batch([] {
    const int16_t mode = model::excel().Excel_calc_mode;
    if (mode == 1)
      S_00_io_excel_gesamt_rahmen_stat();
    else if (mode == 2)
      S_100_io_excel_gesamt_rahmen_transient();
  });
}

void FrmExcelIO::Command2_Click() {
  if (running_) return;
  // Whatever program the desktop opens workbooks with.
  shell::Open_workbook_in_program(document_to_open());
}

std::string FrmExcelIO::document_to_open() const {
  // Where the last batch had to leave the workbook alone, its results are
  // in the file beside it.
  const std::string& beside = Excel_results_file();
  return beside.empty() ? model::excel().Excel_workbook_path : beside;
}

// Asks the batch to stop; nothing more happens here.
void FrmExcelIO::Command3_Click() {
  request_stop();
}

// Outside a batch the flag is left alone, so it cannot stop the next batch before it begins.
void FrmExcelIO::request_stop() {
  // The batch stops at its next row, keeping the rows done so far.
  if (running_) model::excel().Excel_abort_requested = 1;
}

void FrmExcelIO::Command4_Click() {
  model::excel().Excel_abort_requested = 0;
  run_batch([] { Generate_random_test_data(); });
}

void FrmExcelIO::Command5_Click() {
  model::excel().Excel_abort_requested = 0;
  run_batch([] { Evaluate_deviations(); });
}

// What Excel_close reports is not used here. It saves what changed, or does nothing when no
// workbook is open. done then ends the modal loop of open_excel_dialog.
void FrmExcelIO::Command6_Click() {
  if (running_) return;
  run_interface_action([] { Excel_close(); });
  done(QDialog::Accepted);
}

void FrmExcelIO::Option7_Click() {
  store_conductor_choice(1);
}

void FrmExcelIO::Option8_Click() {
  store_conductor_choice(2);
}

// An action-scoped SettingsWrites, unlike the kProgram one in Set_captions_by_language. When the
// store is refused, both buttons are set back from the stored value with their signals blocked, so
// setChecked does not call this handler again. For example, picking Option8 while 1 is stored and
// the store fails rechecks Option7.
void FrmExcelIO::store_conductor_choice(int16_t choice) {
  auto& s = model::settings();
  const shell::SettingsWrites action;
  // A choice the settings file did not take keeps the old one and its button.
  if (shell::store_choice("Excel_Leiterdaten_Merker", choice, s.Excel_Leiterdaten_Merker,
                          s.Excel_Leiterdaten_Merker_text))
    return;
  const QSignalBlocker b7(Option7);
  const QSignalBlocker b8(Option8);
  Option7->setChecked(s.Excel_Leiterdaten_Merker == 1);
  Option8->setChecked(s.Excel_Leiterdaten_Merker == 2);
}

// Escape ends here. During a batch the dialog stays open; run_batch closes it through
// Command6_Click once the work returns.
void FrmExcelIO::reject() {
  if (running_) {
    request_stop();
    close_pending_ = true;
    return;
  }
  QDialog::reject();
}

void FrmExcelIO::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// During a batch the close event is ignored and left to run_batch, which closes the dialog when
// the batch is done.
void FrmExcelIO::closeEvent(QCloseEvent* event) {
  if (running_) {
    request_stop();
    close_pending_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

FrmExcelIO& frm_excel_io() {
  auto& d = instance();
  // No parent: the main window may be unloaded before it, and a modal
  // dialog blocks it anyway.
  if (!d) d = std::make_unique<FrmExcelIO>();
  return *d;
}

bool frm_excel_io_loaded() {
  return instance() != nullptr;
}

void unload_frm_excel_io() {
  instance().reset();
}

// mode only decides whether the progress display is cleared first; the batch run reads the
// calculation mode from the model. The cleared record is passed to the display before the first
// paint. After the modal loop ends, the dialog is destroyed.
void open_excel_dialog(int mode) {
  FrmExcelIO& d = frm_excel_io();
  if (mode == 2) {
    d.Label1->clear();
    d.Label2->clear();
    auto& x = model::excel();
    x.Excel_progress_text1.clear();
    x.Excel_progress_text2.clear();
    x.Excel_progress_percent = 0.0F;
    show_progress_record();
    d.repaint();
  }
  shell::exec_modal(d);
  unload_frm_excel_io();
}

}  // namespace kelo::excel
