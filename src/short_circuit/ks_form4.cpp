/*
 * Browses a short-circuit case database one record at a time. build lays out a selection strip
 * above a record area. The strip holds the table list, a scroll bar with a position label and
 * three buttons. The record area holds three group boxes whose value labels make up Label14. load
 * sets the captions and places the window by the configured window mode. It then opens the
 * database and either locks onto the standard-case table or lists every table. When a record is
 * shown, preview fills view_ from it and apply_view copies view_ into the labels. Command1 takes
 * the record over into the form after checking it, Command2 deletes the shown record and Command3
 * drops the shown table.
 */
#include "short_circuit/ks_form4.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "common/convert.h"
#include "common/host.h"
#include "model/case_db.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "shell/form_main.h"
#include "shell/helpers.h"
#include "shell/twips.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_case_table.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

namespace {

// The designed width of the selection strip and the record area.
constexpr double kAreaWidthTwips = 10720;

// The label is owned by parent. Its object name is what Set_captions_by_language later matches
// with findChild.
QLabel* make_label(QWidget* parent, const QString& name, const char* text = "") {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  return l;
}

// The object name lets Set_captions_by_language find the box and set its title.
QGroupBox* frame(QWidget* parent, const char* name) {
  auto* f = new QGroupBox(parent);
  f->setObjectName(QString::fromLatin1(name));
  return f;
}

// Where the browser's handlers trap their errors, with their head lines.
const TrapSite kLoad{" Fehler in Funktion KS_Form4_load", "Ks_Form4", "Form_Load", {true, true}};
const TrapSite kCombo1{
    "Fehler in Funktion KS_Form4_combo1_click", "Ks_Form4", "Combo1_Click", {false, true}};
const TrapSite kScroll{
    " Fehler in Funktion KS_Form4_HScroll1_Change", "Ks_Form4", "HScroll1_Change", {true, true}};
const TrapSite kDeleteRecord{
    " Fehler in Funktion KS_Form4_command2_click", "Ks_Form4", "Command2_Click", {true, true}};

}  // namespace

Ks_Form4::Ks_Form4(KS_Form1& form, BrowserMode mode, std::string path)
    : cases::CaseBrowser(&form, QStringLiteral("Ks_Form4"), kShortCircuitTables, std::move(path),
                         mode == BrowserMode::kFile),
      form_(form),
      mode_(mode) {
  // build runs before load because load's captions look up controls by object name, and those
  // controls must exist first.
  build();
  run_interface_action([&] { load(); });
}

void Ks_Form4::build() {
  // The width is converted from twips for this widget's screen, so the strip and the record area
  // share one minimum width.
  const int area_width = shell::twips_to_px(kAreaWidthTwips, *this);

  // The selection strip: the table list, the record strip and the buttons.
  Picture2->setMinimumWidth(area_width);
  auto* top = new QGridLayout(Picture2);
  top->setContentsMargins(0, 0, 0, 0);
  // Entries 0 and 1 wrap the base browser's heading labels; entry 2 is created in the record area
  // below.
  for (int i : {0, 1}) Label8.add(i, headings_[i]);
  auto* strip = new QVBoxLayout(Picture1);
  strip->setContentsMargins(0, 0, 0, 0);
  Label9->setAlignment(Qt::AlignCenter);
  strip->addWidget(HScroll1);
  strip->addWidget(Label9);
  top->addWidget(Label8[0], 0, 0);
  top->addWidget(Combo1, 0, 1);
  top->addWidget(Label8[1], 1, 0, Qt::AlignTop);
  // Picture1, the scroll bar above its position label, spans rows 1 and 2, beside Command2 and
  // Command3.
  top->addWidget(Picture1, 1, 1, 2, 1);
  top->addWidget(Command1, 0, 2);
  top->addWidget(Command2, 1, 2);
  top->addWidget(Command3, 2, 2);
  // Only the column with the list and the strip stretches, so the buttons keep their width.
  top->setColumnStretch(1, 1);

  // The record area.
  Picture4->setMinimumWidth(area_width);
  auto* record = new QVBoxLayout(Picture4);
  record->setContentsMargins(0, 0, 0, 0);
  // The values take the room the layout gives them, whatever they show:
  // the record area keeps its size from one record to the next.
  auto value = [this](QWidget* parent, int index) {
    // Named after its index, for example Label14_12, so each value label has a distinct object
    // name.
    QLabel* l = make_label(parent, QStringLiteral("Label14_%1").arg(index));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Wider minimum widths for the long fields, built once on the first call. Index 1 gets 460 and
    // index 16 gets 220; an unlisted index such as 4 gets 100.
    static const std::map<int, int> kWidths{{0, 330},  {1, 460},  {8, 330}, {15, 330},
                                            {16, 220}, {17, 160}, {18, 330}};
    const auto width = kWidths.find(index);
    l->setMinimumWidth(width != kWidths.end() ? width->second : 100);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setAutoFillBackground(true);
    // Starts with the window colour; apply_view later switches each label between this colour and
    // light grey.
    look::set_back(l, look::window_colour());
    // Registered under its index so apply_view can reach it by the index used in view_.
    Label14.add(index, l);
    return l;
  };
  // A row: caption, value, unit; a second group from column 4 on.
  auto row = [](QGridLayout* g, int r, int column, QLabel* caption, QLabel* v,
                QLabel* unit = nullptr, int span = 1) {
    g->addWidget(caption, r, column);
    g->addWidget(v, r, column + 1, 1, span);
    if (unit != nullptr) g->addWidget(unit, r, column + 2);
  };

  Frame1 = frame(Picture4, "Frame1");
  auto* g1 = new QGridLayout(Frame1);
  row(g1, 0, 0, make_label(Frame1, QStringLiteral("Label2")), value(Frame1, 0));
  row(g1, 0, 3, make_label(Frame1, QStringLiteral("Label3")), value(Frame1, 2));
  g1->setColumnStretch(1, 3);
  g1->setColumnStretch(4, 1);
  record->addWidget(Frame1);

  Rahmen4 = frame(Picture4, "Rahmen4");
  auto* g4 = new QGridLayout(Rahmen4);
  auto caption = [this](const char* name) {
    return make_label(Rahmen4, QString::fromLatin1(name));
  };
  Label8.add(2, caption("Label8_2"));
  row(g4, 0, 0, caption("Bezeichnung2"), value(Rahmen4, 4), caption("Bezeichnung8"));
  row(g4, 0, 4, caption("Bezeichnung18"), value(Rahmen4, 5));
  row(g4, 1, 0, caption("Label26"), value(Rahmen4, 6), caption("Label27"));
  row(g4, 1, 4, caption("Label28"), value(Rahmen4, 7), caption("Label29"));
  // With span 4, value 8 covers columns 1 to 4, reaching under the second group's caption column;
  // it has no unit.
  row(g4, 2, 0, caption("Bezeichnung40"), value(Rahmen4, 8), nullptr, 4);
  row(g4, 3, 0, caption("Bezeichnung41"), value(Rahmen4, 9), caption("Bezeichnung9"));
  row(g4, 3, 4, caption("Label7"), value(Rahmen4, 11), caption("Label10"));
  row(g4, 4, 0, Label8[2], value(Rahmen4, 10));
  row(g4, 5, 0, caption("Label30_0"), value(Rahmen4, 12));
  row(g4, 6, 0, caption("Label30_1"), value(Rahmen4, 18), nullptr, 4);
  row(g4, 7, 0, caption("Label6"), value(Rahmen4, 13), caption("Label25"));
  row(g4, 7, 4, caption("Label23"), value(Rahmen4, 14), caption("Label24"));
  // Column 3 holds no widget in any row, and its minimum width keeps the two groups of a row
  // apart.
  g4->setColumnMinimumWidth(3, 20);
  g4->setColumnStretch(1, 1);
  g4->setColumnStretch(5, 1);
  record->addWidget(Rahmen4);

  Frame2 = frame(Picture4, "Frame2");
  auto* g2 = new QGridLayout(Frame2);
  auto conductor = [this](const char* name) {
    return make_label(Frame2, QString::fromLatin1(name));
  };
  row(g2, 0, 0, conductor("Bezeichnung21_0"), value(Frame2, 15));
  row(g2, 0, 3, conductor("Bezeichnung21_2"), value(Frame2, 16));
  row(g2, 1, 0, conductor("Bezeichnung21_1"), value(Frame2, 17), conductor("Bezeichnung21_5"));
  row(g2, 2, 0, conductor("Label1_0"), value(Frame2, 1));
  row(g2, 2, 3, conductor("Label1_1"), value(Frame2, 3), conductor("Bezeichnung21_31"));
  g2->setColumnStretch(1, 3);
  g2->setColumnStretch(4, 1);
  record->addWidget(Frame2);

  // Both areas centred in the window, a third of the free height above
  // them, the record area below the strip.
  auto* centre = new QHBoxLayout;
  centre->addStretch();
  auto* column = new QVBoxLayout;
  column->addStretch(1);
  column->addWidget(Picture2);
  column->addWidget(Picture4);
  column->addStretch(2);
  centre->addLayout(column);
  centre->addStretch();
  frame_->addLayout(centre);

  // Shown when a record is, for a bare conductor only; the window keeps its size meanwhile.
  shell::keep_room_when_hidden(Frame2);
}

void Ks_Form4::Set_captions_by_language() {
  setWindowTitle(QStringLiteral("KS_Form4"));
  // The captions are keyed by object name and set by lookup, so this table and build's names must
  // match.
  const std::pair<const char*, const char*> captions[] = {
      {"Label8_0", "Tabellenauswahl:"},
      {"Label8_1", "Datensatzauswahl:"},
      {"Label8_2", "Faktor kappa :"},
      {"Label9", "Datensatz"},
      {"Command1", "Angezeigten Datensatz übernehmen"},
      {"Command2", "Angezeigten Datensatz löschen"},
      {"Command3", "Angezeigte Tabelle löschen"},
      {"Frame1", " Angaben zum Projekt : "},
      {"Rahmen4", "Angaben zur Berechnung"},
      {"Frame2", "Leiterdaten"},
      {"Label2", "Projekt :"},
      {"Label3", "Datum :"},
      {"Bezeichnung2", "Frequenz des Stromkreises :"},
      {"Bezeichnung8", "Hz"},
      {"Bezeichnung18", "Strombegrenzende Schaltgeräte :"},
      {"Label26", "thermisch gleichwertiger Kurzzeitstrom I_th :"},
      {"Label27", "kA"},
      {"Label28", "Dauer des Kurzschlußstromes T_k :"},
      {"Label29", "s"},
      {"Bezeichnung40", "Kurzschluß generatornah / generatorfern :"},
      {"Bezeichnung41", "Anfangskurzschlußwechselstrom Ik\" :"},
      {"Bezeichnung9", "kA"},
      {"Label7", "Dauerkurzschlußwechselstrom Ik :"},
      {"Label10", "kA"},
      {"Label30_0", "Anzahl der Kurzschlußstromflüsse :"},
      {"Label30_1", "blanker Leiter / elektrisches Betriebsmittel :"},
      {"Label6", "Leitertemperatur bei Kurzschlußbeginn theta_b :"},
      {"Label25", "°C"},
      {"Label23", "-bei Kurzschlußende theta_e :"},
      {"Label24", "°C"},
      {"Bezeichnung21_0", "Werkstoff:"},
      {"Bezeichnung21_1", "Nennquerschnitt:"},
      {"Bezeichnung21_2", "Norm:"},
      {"Bezeichnung21_5", "qmm"},
      {"Bezeichnung21_31", "qmm"},
      {"Label1_0", "Leitermaterial: "},
      {"Label1_1", "-querschnitt: "},
  };
  // Each name is tried as a label, then as a button, then as a group box; a name that matches none
  // is skipped.
  for (const auto& [name, text] : captions) {
    const QString object = QString::fromLatin1(name);
    const QString t = QString::fromUtf8(text);
    if (auto* l = findChild<QLabel*>(object)) {
      l->setText(t);
    } else if (auto* b = findChild<QPushButton*>(object)) {
      b->setText(t);
    } else if (auto* g = findChild<QGroupBox*>(object)) {
      g->setTitle(t);
    }
  }
  // Placeholders such as L14(12) stand in the value labels until apply_view writes a record into
  // them.
  for (const auto& [index, label] : Label14.items())
    label->setText(QStringLiteral("L14(%1)").arg(index));
  mBack->setText(QString::fromUtf8("Zurück"));
}

void Ks_Form4::load() {
  Set_captions_by_language();
  const bool standard = mode_ == BrowserMode::kStandardCase;
  model::short_circuit().Standard_case_mode = 0;
  // Only a table chosen here is ever deleted; the standard table never.
  Command3->setEnabled(false);
  std::string title = "Öffnen der Datenbank " + path_;
  if (standard) {
    // Preset here, then replaced below by the name the database actually reports for the table.
    Table_name = std::string(kStandardCaseTable);
    model::case_db().Db_path_open = path_;
    title += " ->Tabelle: st_cases";
  }
  setWindowTitle(look::qs(title));

  // Placed by the window mode: full screen, the main window's place, or
  // centred over the form.
  const int16_t window_mode = model::settings().Vollbildmodus;
  // The window is laid out at its natural size before it is placed, so minimumSizeHint and
  // place_over_form have a size to work from.
  adjustSize();
  if (window_mode == 1) {
    // If the form has no screen, the window is only maximized, with no geometry set first.
    if (const QScreen* s = form_.screen()) setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (window_mode == 2 && shell::form_main_loaded()) {
    const QRect main = shell::form_main().geometry();
    // The window takes the main window's corner and at least its own minimum size. For example, a
    // main window of 800x600 and a hint of 900x500 give 900x600.
    setGeometry(QRect(main.topLeft(), main.size().expandedTo(minimumSizeHint())));
  } else {
    place_over_form(*this, form_);
  }

  // Once the database is open and listed the browser is shown, also when
  // the first record cannot be.
  trapped(
      kLoad,
      [&] {
        BusyPointer busy;
        db_ = platform::Database::open_existing(path_);
        // Combo1's signals stay blocked while the list is cleared and refilled.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        if (standard) {
          // Opened by its name; the list shows it and is locked.
          const std::optional<std::string> table = db_.find_table(kStandardCaseTable);
          // A missing standard table is thrown as kTableNotFound. explain_missing_database reports
          // it and loaded_ stays false.
          if (!table) throw RuntimeError(err::kTableNotFound, std::string(kStandardCaseTable));
          Table_name = *table;
          Combo1->addItem(look::qs(Table_name));
          Combo1->setCurrentIndex(0);
          Combo1->setEnabled(false);
          loaded_ = true;
          show_table();
        } else {
          list_tables(*Combo1);
          Combo1->setEnabled(true);
          loaded_ = true;
        }
      },
      explain_missing_database);
  // On any failure before loaded_ is set, the connection is closed, and loaded() tells the caller
  // not to show the browser.
  if (!loaded_) db_.close();
}

void Ks_Form4::Combo1_Click() {
  // In standard-case mode the list is locked, so a click there changes nothing.
  if (mode_ != BrowserMode::kFile) return;
  trapped(kCombo1, [&] {
    Table_name = trim(Combo1->currentText().toStdString());
    // The position in the list is kept, narrowed to 16 bits.
    Db_record_index = static_cast<int16_t>(Combo1->currentIndex());
    show_table();
    // Record_count is read after show_table has shown the chosen table; zero brings up the
    // message.
    if (Record_count == 0) {
      show_lines(
          "Fehler in Funktion KS_Form4_combo1_click",
          {"Datenbankfehlermeldung: Kein aktueller Datensatz !",
           "Die ausgewählte Tabelle enthält keinen Datensatz  ", "oder keinen gültigen Datensatz. ",
           "Wählen Sie eine andere Tabelle ", "oder wechseln Sie die Datenbank !"});
    }
  });
}

void Ks_Form4::write_position_text() {
  CaseBrowser::write_position_text(1);
}

void Ks_Form4::preview(const cases::CaseRecord& record) {
  // Only view_ is filled here; the labels change in apply_view.
  KS71_Daten_anzeigen(record, view_);
}

void Ks_Form4::apply_view() {
  // Texts and colours are applied by Label14 index, for every index present in view_. A true
  // colour entry gives the window colour and a false one gives light grey.
  for (const auto& [index, text] : view_.text) Label14[index]->setText(look::qs(text));
  for (const auto& [index, window] : view_.window_colour)
    look::set_back(Label14[index], window ? look::window_colour() : look::kLightGrey);
  // Frame2 changes visibility only when the view sets conductor_data; otherwise it keeps its
  // previous state.
  if (view_.conductor_data) Frame2->setVisible(*view_.conductor_data);
}

void Ks_Form4::HScroll1_Change() {
  // The scroll bar's value is passed as the record position to show, and any error is trapped with
  // the scroll handler's head lines.
  trapped(kScroll, [&] { show_record(HScroll1->value()); });
}

void Ks_Form4::Command1_Click() {
  // Nothing happens while no record is shown.
  if (!record_) return;
  // Checked whole before anything reaches the form.
  const StoredCaseRead read = read_stored_case(*record_);
  if (!read.stored) {
    show_stored_case_refusal(*read.refusal);
    return;
  }
  // Only a fully read stored case reaches the form; a refused read returns above with its message.
  form_.KS72_Daten_einlesen(*read.stored);
  close_after_take_over(form_.SSTab1, form_.Text4);
}

void Ks_Form4::Command2_Click() {
  if (!record_) return;
  if (!confirmed("Wollen Sie den aktuellen Datensatz wirklich löschen?", mb::kCritical + mb::kYesNo,
                 kAppTitle))
    return;
  // After a deletion the table shows its first record.
  trapped(kDeleteRecord, [&] { delete_shown_record(); });
}

void Ks_Form4::Command3_Click() {
  // Only in file mode with a table shown; in standard-case mode the button was disabled at load.
  if (mode_ != BrowserMode::kFile || !table_shown_) return;
  // UI language 2 selects the English prompt, icon and title; any other value selects the German
  // ones.
  const int16_t language = model::language().UI_language;
  const bool yes =
      language == 2 ? confirmed(
                          "Do you really to delete this table ?\r\n"
                          "All conductor in there will be lost! ",
                          mb::kExclamation + mb::kYesNo, model::titles().Title_strings_current[2])
                    : confirmed(
                          "Wollen Sie die  aktuelle Tabelle wirklich löschen?\r\n"
                          "Alle darin enthaltenen Datensätze gehen verloren !",
                          mb::kCritical + mb::kYesNo, kAppTitle);
  if (!yes) return;
  // Errors here are caught locally instead of through trapped. The message is built into the
  // shared Msg_text, so the text stays there after the box closes. Only RuntimeError is caught.
  try {
    BusyPointer busy;
    drop_shown_table();
  } catch (const RuntimeError& e) {
    const std::string n = std::to_string(e.number());
    std::string& text = model::messages().Msg_text;
    if (language == 2) {
      // The English text always names row 0; the German text adds error_line for the error number.
      text = "Error " + n + " in KS_Form4_command3_click\r\n" + "Error " + n +
             " at row 0 occured.\r\n" +
             "Please shut down program and start new\r\n"
             "If this occures more often\r\n"
             "then please contact the developer.";
      host().message_box(text, mb::kCritical, "Unhandled error");
    } else {
      text = "Fehler " + n + " in KS_Form4_command3_click\r\n" + error_line(e.number()) +
             "\r\n"
             "Bitte Programm schließen und neu starten\r\n"
             "Tritt dieser Fehler häufig auf\r\n"
             "setzen Sie sich bitte mit dem Entwickler\r\n"
             "in Verbindung.";
      host().message_box(text, mb::kCritical, "Unbehandelter Fehler");
    }
  }
}

}  // namespace kelo::short_circuit
