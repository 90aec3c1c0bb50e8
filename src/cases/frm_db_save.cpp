#include "cases/frm_db_save.h"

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
#include <QVBoxLayout>

#include "cases/case_database.h"
#include "cases/core/case_layout.h"
#include "cases/core/record_writer.h"
#include "cases/core/table_name.h"
#include "cases/dialog_support.h"
#include "common/convert.h"
#include "common/host.h"
#include "model/model.h"
#include "shell/helpers.h"

namespace kelo::cases {

FrmDbSave::FrmDbSave(std::string path, QWidget* parent) : QDialog(parent), path_(std::move(path)) {
  setObjectName(QStringLiteral("frm_db_save"));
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
  Text1->installEventFilter(new shell::RefusedCharacterFilter(table_name_key_refused, Text1));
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
  keep_room_when_hidden(Command1);
  setMinimumWidth(520);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  layout->addLayout(buttons);
  layout->addStretch();

  auto handler = [](void (FrmDbSave::*h)(), FrmDbSave* self) {
    return [h, self] { run_interface_action([&] { (self->*h)(); }); };
  };
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option1_Click(); });
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option2_Click(); });
  });
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) run_interface_action([&] { Combo1_Click(); });
  });
  connect(Text1, &QLineEdit::textChanged, this, handler(&FrmDbSave::Text1_Change, this));
  connect(Command1, &QPushButton::clicked, this, handler(&FrmDbSave::Command1_Click, this));
  connect(mBack, &QAction::triggered, this, handler(&FrmDbSave::mBack_Click, this));

  run_interface_action([&] { load(); });
}

FrmDbSave::~FrmDbSave() = default;

void FrmDbSave::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const bool de = language == 1;
  setWindowTitle(qs((de ? "Speichern in: " : "Save in: ") + path_));
  Command1->setText(de ? QStringLiteral("Datensatz speichern...")
                       : QStringLiteral("Save data record..."));
  Frame1->setTitle(de ? QStringLiteral("Speichern in ...") : QStringLiteral("Save in ..."));
  Label8[0]->setText(de ? QStringLiteral("Tabellenauswahl:") : QStringLiteral("Select table:"));
  Label8[1]->setText(de ? QStringLiteral("Eingabe neuer Tabellenname:")
                        : QStringLiteral("Input of the new table name :"));
  mBack->setText(de ? QString::fromUtf8("Zurück") : QStringLiteral("Back"));
  Option1->setText(de ? QStringLiteral("bestehender Tabelle") : QStringLiteral("Existing table"));
  Option2->setText(de ? QStringLiteral("neuer Tabelle") : QStringLiteral("New table"));
}

void FrmDbSave::load() {
  Set_captions_by_language();
  // Both options once, as a user would: the dialog opens in new-table mode.
  Option1->setChecked(true);
  Option2->setChecked(true);
  place_case_dialog(*this, false);
  trapped("frm_db_save", "Load", [&] {
    BusyPointer busy;
    db_ = platform::Database::open_existing(path_);
    const QSignalBlocker block(Combo1);
    for (const std::string& table : case_table_names(db_)) Combo1->addItem(qs(table));
    Combo1->setCurrentIndex(-1);
  });
  update_save_button();
}

void FrmDbSave::Option1_Click() {
  existing_mode_ = true;
  Label8[0]->setVisible(true);
  Combo1->setVisible(true);
  Label8[1]->setVisible(false);
  Text1->setVisible(false);
  update_save_button();
}

void FrmDbSave::Option2_Click() {
  existing_mode_ = false;
  Label8[0]->setVisible(false);
  Combo1->setVisible(false);
  Label8[1]->setVisible(true);
  Text1->setVisible(true);
  update_save_button();
}

void FrmDbSave::Combo1_Click() {
  Table_name = trim(Combo1->currentText().toStdString());
  update_save_button();
}

void FrmDbSave::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  update_save_button();
}

// Save offers itself only for the dialog's own open database and the table
// chosen in the active mode.
void FrmDbSave::update_save_button() {
  const bool chosen = existing_mode_ ? Combo1->currentIndex() >= 0 : !Text1->text().isEmpty();
  Command1->setVisible(db_.is_open() && chosen);
}

void FrmDbSave::Command1_Click() {
  if (!db_.is_open()) return;
  bool finished = false;
  trapped("frm_db_save", "Command1_click", [&] {
    BusyPointer busy;
    if (existing_mode_) {
      if (Combo1->currentIndex() < 0) return;
      if (db_.columns(Table_name).size() < kMinimumWritableFields) {
        show_older_format_message();
      } else {
        platform::Transaction transaction(db_);
        if (!add_case_record(db_, Table_name, current_case_source(wind_box_texts()))) return;
        transaction.commit();
      }
    } else {
      if (Table_name_new.empty()) return;
      // The new table and its first record: both or neither.
      platform::Transaction transaction(db_);
      create_case_table(db_, Table_name_new);
      if (!add_case_record(db_, Table_name_new, current_case_source(wind_box_texts()))) return;
      transaction.commit();
    }
    db_.close();
    finished = true;
  });
  if (finished) accept();
}

void FrmDbSave::mBack_Click() {
  db_.close();
  reject();
}

void FrmDbSave::done(int result) {
  db_.close();
  show_input_form_pages();
  QDialog::done(result);
}

}  // namespace kelo::cases
