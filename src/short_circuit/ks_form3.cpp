#include "short_circuit/ks_form3.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cases/case_database.h"
#include "cases/core/table_name.h"
#include "common/convert.h"
#include "common/host.h"
#include "shell/helpers.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

namespace {

const TrapSite kLoad{" Fehler in Funktion KS_Form3_load", "Ks_Form3", "Form_Load", {true, true}};
const TrapSite kCombo1{
    "Fehler in Funktion KS_Form3_combo1_click", "Ks_Form3", "Combo1_Click", {false, true, true}};
const TrapSite kSave{
    "Fehler in Funktion KS_Form3_Command1_click", "Ks_Form3", "Command1_Click", {true, true}};

}  // namespace

Ks_Form3::Ks_Form3(KS_Form1& form, std::string path)
    : QDialog(&form), form_(form), path_(std::move(path)) {
  setObjectName(QStringLiteral("Ks_Form3"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  menu_bar = new QMenuBar(this);
  menu_bar->setObjectName(QStringLiteral("menu_bar"));
  mBack = menu_bar->addAction(QString());
  mBack->setObjectName(QStringLiteral("mBack"));
  layout->setMenuBar(menu_bar);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QHBoxLayout(Frame1);
  Option1 = new QRadioButton(Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  options->addWidget(Option1);
  options->addWidget(Option2);
  options->addStretch();
  layout->addWidget(Frame1);

  auto* grid = new QGridLayout;
  for (int i : {0, 1}) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label8_%1").arg(i));
    Label8.add(i, l);
    l->setVisible(false);
  }
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setMinimumContentsLength(30);
  Combo1->setVisible(false);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(30);
  Text1->setVisible(false);
  Text1->installEventFilter(
      new shell::RefusedCharacterFilter(cases::short_circuit_table_name_key_refused, Text1));
  // The table list and the name box take turns in one row.
  grid->addWidget(Label8[0], 0, 0);
  grid->addWidget(Combo1, 0, 1);
  grid->addWidget(Label8[1], 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  Command1 = new QPushButton(this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setAutoDefault(false);
  Command1->setVisible(false);
  shell::keep_room_when_hidden(Command1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  layout->addLayout(buttons);
  Label10 = new QLabel(this);
  Label10->setObjectName(QStringLiteral("Label10"));
  Label10->setWordWrap(true);
  Label10->setMinimumHeight(2 * Label10->fontMetrics().height());
  look::set_fore(Label10, look::kDarkBlue);
  layout->addWidget(Label10);
  layout->addStretch();
  setMinimumWidth(560);
  new HintLine(*this, *Label10,
               {{QStringLiteral("Label8_0"),
                 QString::fromUtf8("Wählen Sie eine der nachfolgend im Pull-Down-Listenfeld "
                                   "aufgeführten Tabellen aus.")},
                {QStringLiteral("Label8_1"),
                 QString::fromUtf8("Geben Sie den Namen der neuen Tabelle ein.")},
                {QStringLiteral("Option2"),
                 QString::fromUtf8("Der Datensatz wird in einer neuen Tabelle gespeichert. Im "
                                   "nachfolgenden Feld ist der Name der neuen Tabelle "
                                   "einzugeben.")}},
               {QStringLiteral("Frame1")});

  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option1_Click(); });
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option2_Click(); });
  });
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) run_interface_action([&] { Combo1_Click(); });
  });
  connect(Text1, &QLineEdit::textChanged, this,
          [this] { run_interface_action([&] { Text1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
  connect(mBack, &QAction::triggered, this,
          [this] { run_interface_action([&] { mBack_Click(); }); });

  run_interface_action([&] { load(); });
}

Ks_Form3::~Ks_Form3() = default;

void Ks_Form3::Set_captions_by_language() {
  setWindowTitle(QStringLiteral("KS_Form3"));
  Command1->setText(QStringLiteral("Datensatz speichern..."));
  Frame1->setTitle(QStringLiteral("Speichern in ..."));
  Label8[0]->setText(QStringLiteral("Tabellenauswahl:"));
  Label8[1]->setText(QStringLiteral("Tabellenname:"));
  mBack->setText(QString::fromUtf8("Zurück"));
  Option1->setText(QStringLiteral("bestehender Tabelle"));
  Option2->setText(QStringLiteral("neuer Tabelle"));
}

void Ks_Form3::load() {
  Set_captions_by_language();
  place_over_form(*this, form_);
  setWindowTitle(look::qs("Speichern in: " + path_));
  // Both options once, as a user would: the dialog opens in new-table mode.
  Option1->setChecked(true);
  Option2->setChecked(true);
  trapped(
      kLoad,
      [&] {
        BusyPointer busy;
        db_ = platform::Database::open_existing(path_);
        const QSignalBlocker block(Combo1);
        for (const std::string& table : short_circuit_case_table_names(db_))
          Combo1->addItem(look::qs(table));
        Combo1->setCurrentIndex(-1);
      },
      [](const RuntimeError& e) {
        if (e.number() != err::kDatabaseNotFound) return false;
        show_lines({}, {"Die ausgewählte Datenbank existiert", "in diesem Verzeichnis nicht.! ",
                        "Wählen Sie 'Speichern in neuer Datenbank'",
                        "oder schauen Sie in einem anderen Verzeichnis nach.! "});
        return true;
      });
  update_save_button();
}

void Ks_Form3::Option1_Click() {
  existing_mode_ = true;
  Label8[0]->setVisible(true);
  Combo1->setVisible(true);
  Label8[1]->setVisible(false);
  Text1->setVisible(false);
  update_save_button();
}

void Ks_Form3::Option2_Click() {
  existing_mode_ = false;
  Label8[0]->setVisible(false);
  Combo1->setVisible(false);
  Label8[1]->setVisible(true);
  Text1->setVisible(true);
  update_save_button();
}

void Ks_Form3::Combo1_Click() {
  table_chosen_ = false;
  trapped(kCombo1, [&] {
    Table_name = trim(Combo1->currentText().toStdString());
    Record_count = static_cast<int32_t>(db_.row_ids(Table_name).size());
    if (Record_count == 0) {
      show_lines("Fehler in Funktion KS_Form3_combo1_click",
                 {"Datenbankfehlermeldung: Kein aktueller Datensatz !",
                  "Die ausgewählte Tabelle enthält keine Daten ", "bzw. keine gültigen Daten. ",
                  "Wählen Sie eine andere Tabelle ", "oder wechseln Sie die Datenbank !"});
      return;
    }
    table_chosen_ = true;
  });
  update_save_button();
}

void Ks_Form3::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  update_save_button();
}

// Save offers itself only for the dialog's own open database and what the
// active mode needs: a chosen table with records, or a typed name.
bool Ks_Form3::save_ready() const {
  return db_.is_open() && (existing_mode_ ? table_chosen_ : !Text1->text().isEmpty());
}

void Ks_Form3::update_save_button() {
  Command1->setVisible(save_ready());
}

void Ks_Form3::Command1_Click() {
  if (!save_ready()) return;
  bool finished = false;
  trapped(
      kSave,
      [&] {
        BusyPointer busy;
        // The new table and its first record: both or neither.
        platform::Transaction transaction(db_);
        if (existing_mode_) {
          if (!add_short_circuit_case_record(db_, Table_name, form_.members)) return;
        } else {
          create_short_circuit_case_table(db_, Table_name_new);
          if (!add_short_circuit_case_record(db_, Table_name_new, form_.members)) return;
        }
        transaction.commit();
        db_.close();
        finished = true;
      },
      [](const RuntimeError& e) {
        if (e.number() != err::kTableExists) return false;
        show_lines("Fehler in Funktion KS_Form3_Command1_click",
                   {" Eine Tabelle mit diesem Namen ist bereits in der Datenbank  ",
                    " vorhanden. Bitte geben Sie einen anderen Tabellennamen ein",
                    " oder wählen Sie 'Speichern in ...bestehender Tabelle'  "});
        return true;
      },
      "Der Datensatz wurde nicht gespeichert.\r\n");
  if (finished) accept();
}

void Ks_Form3::mBack_Click() {
  db_.close();
  reject();
}

void Ks_Form3::done(int result) {
  db_.close();
  form_.SSTab1->setVisible(true);
  QDialog::done(result);
}

}  // namespace kelo::short_circuit
