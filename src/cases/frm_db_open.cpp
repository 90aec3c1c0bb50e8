/*
 * A dialog that browses a case database and shows one record at a time. build lays out the table
 * list, the record strip with its scroll bar and a summary of frames, and names every label so it
 * can be found later by object name. The constructor runs build first, then sets the captions and
 * runs the load. The load opens the file and fills the table list. In quick access it selects and
 * shows the quick-access table itself; otherwise it waits for the user to choose in Combo1. The
 * scroll bar picks the record: preview fills view_ from that record, and apply_view copies view_'s
 * texts, visibility and colours onto the labels by name. The buttons take over the shown record,
 * delete it, or drop the shown table.
 */
#include "cases/frm_db_open.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ampacity_form/colours.h"
#include "cases/case_database.h"
#include "cases/case_loader.h"
#include "cases/core/case_layout.h"
#include "cases/dialog_support.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::cases {

namespace {

// The record count of an empty table when it is opened: no record to show.
constexpr int kNoSuitableRecords = 26469;

// The object name is the key by which label(), Set_captions_by_language and apply_view find this
// widget later.
QLabel* make_label(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// A value of the summary: it only shows, on white or grey.
QLabel* value_label(QWidget* parent, const QString& name, bool grey = false) {
  QLabel* l = make_label(parent, name);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  // Room inside the frame, so descenders and the first letter stay clear
  // of its lines.
  l->setMargin(2);
  // Keeps a value box at least 120 pixels wide, so the value column does not collapse while a
  // label is empty.
  l->setMinimumWidth(120);
  // The text can be selected and copied but not edited.
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The starting colour only; apply_view later switches each named value between the window
  // background and light grey.
  colours::set_back_colour(l, grey ? colours::kLightGrey : colours::window_background());
  return l;
}

// The group box has no title yet; Set_captions_by_language sets it from kCaptions by object name.
QGroupBox* frame(QWidget* parent, const char* name) {
  auto* f = new QGroupBox(parent);
  f->setObjectName(QString::fromLatin1(name));
  return f;
}

// Rows of caption, value and unit.
void add_row(QGridLayout* grid, QLabel* caption, QLabel* value, QLabel* unit = nullptr) {
  // Each call appends a row below those already in grid, so the order of calls is the order on
  // screen.
  const int row = grid->rowCount();
  grid->addWidget(caption, row, 0);
  grid->addWidget(value, row, 1);
  if (unit != nullptr) grid->addWidget(unit, row, 2);
  // Only the value column takes extra width; the captions and units keep their natural size.
  grid->setColumnStretch(1, 1);
}

// Captions of the dialog: (object name, German, English).
struct Caption {
  const char* name;
  const char* german;
  const char* english;
};

// Each name is tried in turn as a label, a push button and a group box, then matched against
// mBack. A name that matches none of them is skipped.
const Caption kCaptions[] = {
    {"Bezeichnung18", "Winkel Leiter-/ Nordrichtung :", "Conductor angle relative to North :"},
    {"Bezeichnung21_0", "Bezeichnung 1:", "Identificator 1 :"},
    {"Bezeichnung21_1", "Bezeichnung 2:", "Identificator 2 :"},
    {"Bezeichnung21_2", "Norm:", "Standard :"},
    {"Bezeichnung21_3", "gültig ab (Jahr):", "valid since (year) :"},
    {"Bezeichnung21_4", "Monat:", "month :"},
    {"Command1", "Angezeigten Datensatz übernehmen", "Take over data record"},
    {"Command2", "Angezeigten Datensatz löschen", "Delete data record"},
    {"Command3", "Angezeigte Tabelle löschen", "Delete table"},
    {"Frame1", "Angaben zum Projekt: ", "Project data :"},
    {"Frame2", "Leiterdaten", "Conductor data :"},
    {"Frame3", "Geographische Angaben :", "Geographical data :"},
    {"Frame4", "Verfahren zur Bestimmung des Leiterseiles nach ...", "Calculation method by ..."},
    {"Frame5", " Angaben zur Umgebung :", " Ambient data :"},
    {"Frame7", "Angaben zur Leitung :", "Overhead line data :"},
    {"Label1", "Bearbeiter : ", "Operator :"},
    {"Label2", "Projekt :", "Project :"},
    {"Label20", "Höhe der Freileitung / Anlage über N.N :", "Altitude above sea level :"},
    {"Label29", "Winkel Wind- / Nordrichtung :", "Wind angle relative to North :"},
    {"Label3", "Datum :", "Date :"},
    {"Label30", "Windgeschwindigkeit :", "Wind speed :"},
    {"Label32", "Umgebungstemperatur :", "Ambient temperature :"},
    {"Label4", "Firma/Abteilung :", "company/depart. :"},
    {"Label57_1", "Anzahl Teilleiter :", "Number of conductors :"},
    {"Label5", "WEBS - 1963 ( Leiterseil / statisch )",
     "WEBS - 1963 (overhead conductor / steady state)"},
    {"Label6", "Cigre TB 207 - 2002  ( Leiterseil /  statisch && transient )",
     "Cigre TB 207 - 2002  (overhead conductor / steady && unsteady state)"},
    {"Label7", "KIRN - 1987  ( Leiterseil / statisch )",
     "KIRN - 1987  (overhead conductor / steady state)"},
    {"Label10", "RWTH Aachen /  Puffer 2018  ( Kreisring-Stromschiene / statisch && transient )",
     "RWTH Aachen /  Puffer 2018  (Tubular bus bar / steady && unsteady state)"},
    {"Label11", "Cigre TB 601 - 2014 ( Leiterseil > 100°C / statisch && transient )",
     "Cigre TB 601 - 2014 (overhead conductor > 100°C / steady && unsteady state)"},
    {"Label8_0", "Tabellenauswahl:", "Select from data tables :"},
    {"Label8_1", "Datensatzauswahl:", "Select from data records :"},
    {"Label9", "Datensatz", "Data record"},
    {"mBack", "Zurück", "Back"},
    {"Label57_0", "Stromstärke (Teilleiter) : ", "Current (single conductor) : "},
    {"Label57_2", "Stromstärke : ", "Current : "},
    {"Label57_3", "Leitertemperatur:", "Conductor temperature :"},
};

// A label shows "&&" as one ampersand only with mnemonics off; buttons and
// frames keep the doubled one.
QString label_text(const char* text) {
  // For example, "statisch && transient" becomes "statisch & transient".
  return QString::fromUtf8(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

}  // namespace

FrmDbOpen::FrmDbOpen(OpenMode mode, std::string path, QWidget* parent)
    : CaseBrowser(parent, QStringLiteral("frm_db_open"), kCaseTables, std::move(path),
                  mode == OpenMode::kFile),
      mode_(mode) {
  // build must run first, so that every name in kCaptions already belongs to a widget when the
  // captions are set.
  build();
  run_interface_action([&] {
    Set_captions_by_language();
    S01_frm_db_open_Load();
  });
}

QLabel* FrmDbOpen::label(const char* name) {
  // Returns null when no child has that name; apply_view checks for this.
  return findChild<QLabel*>(QString::fromLatin1(name));
}

// The parts go onto frame_ from top to bottom: table row, record strip, summary, buttons.
void FrmDbOpen::build() {
  // The table list and the buttons.
  Label8.add(0, headings_[0]);
  Label8.add(1, headings_[1]);
  auto* top = new QGridLayout(Picture2);
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(Label8[0], 0, 0);
  top->addWidget(Combo1, 0, 1);
  top->addWidget(Command3, 0, 2);
  top->setColumnStretch(1, 1);
  frame_->addWidget(Picture2);

  // The record strip.
  auto* strip = new QHBoxLayout(Picture1);
  strip->setContentsMargins(0, 0, 0, 0);
  HScroll1->setMinimumWidth(300);
  Label9->setMinimumWidth(180);
  strip->addWidget(Label8[1]);
  strip->addWidget(HScroll1, 1);
  strip->addWidget(Label9);
  frame_->addWidget(Picture1);

  // The record summary.
  auto* summary = new QGridLayout(Picture4);
  summary->setContentsMargins(0, 0, 0, 0);

  Frame1 = frame(Picture4, "Frame1");
  auto* g1 = new QGridLayout(Frame1);
  add_row(g1, make_label(Frame1, QStringLiteral("Label2")), value_label(Frame1, "Label14_0"));
  add_row(g1, make_label(Frame1, QStringLiteral("Label3")), value_label(Frame1, "Label14_2"));
  add_row(g1, make_label(Frame1, QStringLiteral("Label1")), value_label(Frame1, "Label14_1"));
  add_row(g1, make_label(Frame1, QStringLiteral("Label4")), value_label(Frame1, "Label14_3"));

  Frame4 = frame(Picture4, "Frame4");
  auto* g4 = new QVBoxLayout(Frame4);
  // All method lines start hidden; only an entry in view_.visible for the line's name can show
  // one.
  for (const char* line : {"Label11", "Label6", "Label5", "Label7", "Label10"}) {
    QLabel* l = make_label(Frame4, QString::fromLatin1(line));
    l->setVisible(false);
    g4->addWidget(l);
  }
  g4->addStretch();

  Frame3 = frame(Picture4, "Frame3");
  auto* g3 = new QGridLayout(Frame3);
  add_row(g3, make_label(Frame3, QStringLiteral("Label20")), value_label(Frame3, "Label27_0"),
          make_label(Frame3, QStringLiteral("Label19"), QStringLiteral("m")));
  add_row(g3, make_label(Frame3, QStringLiteral("Bezeichnung18")), value_label(Frame3, "Label27_2"),
          make_label(Frame3, QStringLiteral("Label16"), QString::fromUtf8("°")));

  Frame2 = frame(Picture4, "Frame2");
  auto* frame2_layout = new QVBoxLayout(Frame2);
  // The five identifier rows get their own grid, so the two word-wrapped conductor texts below it
  // can use the full width of the frame.
  auto* bild1 = new QWidget(Frame2);
  bild1->setObjectName(QStringLiteral("Bild1"));
  auto* g2 = new QGridLayout(bild1);
  g2->setContentsMargins(0, 0, 0, 0);
  add_row(g2, make_label(bild1, QStringLiteral("Bezeichnung21_0")), value_label(bild1, "Label12"));
  add_row(g2, make_label(bild1, QStringLiteral("Bezeichnung21_1")), value_label(bild1, "Label13"));
  add_row(g2, make_label(bild1, QStringLiteral("Bezeichnung21_2")),
          value_label(bild1, "Bezeichnung54"));
  add_row(g2, make_label(bild1, QStringLiteral("Bezeichnung21_3")), value_label(bild1, "Label15"));
  add_row(g2, make_label(bild1, QStringLiteral("Bezeichnung21_4")),
          value_label(bild1, "Bezeichnung4"));
  frame2_layout->addWidget(bild1);
  for (const char* name : {"Label18", "Label21"}) {
    QLabel* l = make_label(Frame2, QString::fromLatin1(name));
    // The conductor type and shape texts may be longer than the frame is wide.
    l->setWordWrap(true);
    frame2_layout->addWidget(l);
  }

  Frame5 = frame(Picture4, "Frame5");
  auto* g5 = new QGridLayout(Frame5);
  add_row(g5, make_label(Frame5, QStringLiteral("Label30")), value_label(Frame5, "Label14_10"),
          make_label(Frame5, QStringLiteral("Label40"), QStringLiteral("m / s")));
  add_row(g5, make_label(Frame5, QStringLiteral("Label29")), value_label(Frame5, "Label14_17"),
          make_label(Frame5, QStringLiteral("Label78"), QString::fromUtf8("°")));
  add_row(g5, make_label(Frame5, QStringLiteral("Label32")), value_label(Frame5, "Label14_18"),
          make_label(Frame5, QStringLiteral("Label42"), QString::fromUtf8("° C")));

  Frame7 = frame(Picture4, "Frame7");
  auto* g7 = new QGridLayout(Frame7);
  add_row(g7, make_label(Frame7, QStringLiteral("Label57_1")), value_label(Frame7, "Label14_5"));
  // The two currents and the temperature start on grey.
  add_row(g7, make_label(Frame7, QStringLiteral("Label57_0")),
          value_label(Frame7, "Label14_4", true),
          make_label(Frame7, QStringLiteral("Label54"), QStringLiteral("A")));
  add_row(g7, make_label(Frame7, QStringLiteral("Label57_2")),
          value_label(Frame7, "Label14_31", true),
          make_label(Frame7, QStringLiteral("Label17"), QStringLiteral("A")));
  add_row(g7, make_label(Frame7, QStringLiteral("Label57_3")),
          value_label(Frame7, "Label14_30", true),
          make_label(Frame7, QStringLiteral("Label58"), QString::fromUtf8("° C")));

  // Frame2 spans rows 0 and 1 of column 1, beside Frame1 and Frame4; Frame7 spans both columns in
  // row 3.
  summary->addWidget(Frame1, 0, 0);
  summary->addWidget(Frame2, 0, 1, 2, 1);
  summary->addWidget(Frame4, 1, 0);
  summary->addWidget(Frame3, 2, 0);
  summary->addWidget(Frame5, 2, 1);
  summary->addWidget(Frame7, 3, 0, 1, 2);
  frame_->addWidget(Picture4);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addStretch();
  frame_->addLayout(buttons);
  // Keeps the content at the top when the dialog is taller than it needs.
  frame_->addStretch();
}

void FrmDbOpen::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  // For other languages, labels keep the texts they were built with.
  if (language != 1 && language != 2) return;
  for (const Caption& c : kCaptions) {
    const char* text = language == 1 ? c.german : c.english;
    const QString name = QString::fromLatin1(c.name);
    // A name is tried as a label first, so only labels have "&&" halved; buttons and group boxes
    // get the text unchanged.
    if (auto* l = findChild<QLabel*>(name)) {
      l->setText(label_text(text));
    } else if (auto* b = findChild<QPushButton*>(name)) {
      b->setText(QString::fromUtf8(text));
    } else if (auto* g = findChild<QGroupBox*>(name)) {
      g->setTitle(QString::fromUtf8(text));
    } else if (name == QLatin1String("mBack")) {
      mBack->setText(QString::fromUtf8(text));
    }
  }
  // The conductor of the case in work until a record is shown.
  const model::InputData& d = model::input();
  // Label18 and Label21 are created by build, so both lookups succeed. A type or shape with no
  // text leaves the label as it was.
  if (auto t = conductor_type_text(d.Conductor_type, language)) label("Label18")->setText(qs(*t));
  if (auto t = conductor_shape_text(d.Conductor_shape, language)) label("Label21")->setText(qs(*t));
}

void FrmDbOpen::S01_frm_db_open_Load() {
  place_case_dialog(*this, true);
  const int16_t language = model::language().UI_language;
  const bool quick = mode_ == OpenMode::kQuickAccess;
  // While this is non-zero, Combo1_Click ignores every change, including the ones the load itself
  // makes to the list.
  Db_open_filling = quick ? -1 : 0;
  // The delete-table button waits for a chosen table; the quick-access table is never deleted.
  Command3->setEnabled(false);
  if (language == 1 || language == 2) {
    std::string caption = (language == 1 ? "Öffnen der Datenbank " : "Open database ") + path_;
    if (quick) caption += language == 1 ? " ->Tabelle: worst_cases" : " ->Table: worst_cases";
    setWindowTitle(qs(caption));
  }
  // Any throw, from opening the file or from a missing quick-access table, goes to the handler and
  // skips the rest of this block.
  trapped("Modul_Daten_einlesen_speichern", "S01_frm_db_open_Load", [&] {
    BusyPointer busy;
    db_ = platform::Database::open_existing(path_);
    list_tables(*Combo1);
    // In file mode nothing is shown until the user chooses a table.
    if (!quick) {
      Combo1->setEnabled(true);
      loaded_ = true;
      return;
    }
    // MatchFixedString compares the whole text without regard to case.
    const int entry = Combo1->findText(qs(kQuickAccessTable), Qt::MatchFixedString);
    // Without the quick-access table, the error goes through the trap and loaded_ stays unset.
    if (entry < 0) throw RuntimeError(kNoSuitableRecords);
    {
      // Combo1's signals are blocked while the entry is selected, so the table is shown only by
      // the explicit show_table below.
      const QSignalBlocker block(Combo1);
      Combo1->setCurrentIndex(entry);
    }
    // Quick access stays on this one table; the user cannot switch away from it.
    Combo1->setEnabled(false);
    Table_name = Combo1->itemText(entry).toStdString();
    loaded_ = true;
    show_table();
  });
  // Whatever happened, the next choice of a table is the user's.
  Db_open_filling = 0;
  // loaded_ is set only after the tables were listed; if it was not set, the database is closed
  // here.
  if (!loaded_) db_.close();
}

void FrmDbOpen::Combo1_Click() {
  // Skips selections made during the load.
  if (Db_open_filling != 0) return;
  trapped("frm_db_open", "combo1_click", [&] {
    // Surrounding blanks of the list entry are dropped from the table name.
    Table_name = trim(Combo1->currentText().toStdString());
    Db_record_index = static_cast<int16_t>(Combo1->currentIndex());
    // Only file mode enables deleting the table, so in quick access the button stays disabled.
    Command3->setEnabled(mode_ == OpenMode::kFile);
    show_table();
  });
}

void FrmDbOpen::write_position_text() {
  // Writes the text for the current position in the UI language.
  CaseBrowser::write_position_text(model::language().UI_language);
}

void FrmDbOpen::preview(const CaseRecord& record) {
  // Fills view_ from the record in the UI language; apply_view puts the result on screen.
  Show_record_preview_in_db_open(record, model::language().UI_language, view_);
}

void FrmDbOpen::apply_view() {
  for (const auto& [name, text] : view_.text) {
    // Names in view_ that have no label here are skipped.
    if (QLabel* l = label(name.c_str())) l->setText(qs(text));
  }
  for (const auto& [name, visible] : view_.visible) {
    if (QLabel* l = label(name.c_str())) l->setVisible(visible);
  }
  for (const auto& [name, window] : view_.window_colour) {
    // True selects the window background, false selects light grey.
    if (QLabel* l = label(name.c_str()))
      colours::set_back_colour(l, window ? colours::window_background() : colours::kLightGrey);
  }
}

void FrmDbOpen::HScroll1_Change() {
  // Shows the record at the bar's value; a read that fails goes to the handler.
  trapped("frm_db_open", "HScroll1_Change", [&] { show_record(HScroll1->value()); });
}

bool FrmDbOpen::MoveToRecord(int32_t index) {
  // Valid indexes run from 0 to Record_count − 1; with 5 records, 5 is refused.
  if (index < 0 || index >= Record_count) return false;
  // Setting a new value moves the bar. When the bar already stands at index, setValue changes
  // nothing, so the handler is called directly to show the record again.
  if (HScroll1->value() != index) {
    HScroll1->setValue(index);
  } else {
    HScroll1_Change();
  }
  // True only if the record shown is at index and was read; a read caught by the trap gives false.
  return position_ == index && record_.has_value();
}

void FrmDbOpen::Command1_Click() {
  // Nothing to take over while no record is shown.
  if (!record_) return;
  const CaseRecord record = *record_;
  // A refused record changes nothing: the user may choose another.
  if (!Take_over_case_record(record)) return;
  // The input form's tab control and Text4 are passed only when that form is loaded; otherwise
  // both are null.
  close_after_take_over(form1_loaded() ? form1().SSTab1 : nullptr,
                        form1_loaded() ? form1().Text4 : nullptr);
}

void FrmDbOpen::Command2_Click() {
  // Nothing to delete while no record is shown.
  if (!record_) return;
  trapped("frm_db_open", "command2_click", [&] {
    const int16_t language = model::language().UI_language;
    std::string text;
    // For languages other than 1 and 2, the question is asked with an empty text.
    if (language == 1) {
      text = "Wollen Sie den aktuellen Datensatz wirklich löschen?";
    } else if (language == 2) {
      text = "Do you really want to delete this data record?";
    }
    // Answering No leaves the record untouched.
    if (!confirmed(text, mb::kCritical + mb::kYesNo, kAppTitle)) return;
    // After a deletion the table shows its first record.
    delete_shown_record();
  });
}

void FrmDbOpen::Command3_Click() {
  // Only in file mode, and only with a table chosen.
  if (mode_ != OpenMode::kFile || Table_name.empty()) return;
  trapped("frm_db_open", "command3_click", [&] {
    const int16_t language = model::language().UI_language;
    std::string text;
    if (language == 1) {
      text =
          "Wollen Sie die  aktuelle Tabelle wirklich löschen?\r\n"
          "Alle darin enthaltenen Datensätze gehen verloren !";
    } else if (language == 2) {
      text =
          "Do you really want to delete this table ?\r\n"
          "All data records in this table will be deleted !";
    }
    if (!confirmed(text, mb::kCritical + mb::kYesNo, kAppTitle)) return;
    // The busy pointer stays up until the table is dropped.
    BusyPointer busy;
    // As after opening a file: the list waits for a table to be chosen.
    drop_shown_table();
  });
}

void FrmDbOpen::closing() {
  // Like every case dialog, this one shows the input form's pages again when it closes.
  show_input_form_pages();
}

}  // namespace kelo::cases
