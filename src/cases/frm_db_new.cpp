#include "cases/frm_db_new.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "cases/case_database.h"
#include "cases/core/record_writer.h"
#include "cases/core/table_name.h"
#include "cases/dialog_support.h"
#include "common/host.h"
#include "model/model.h"
#include "shell/helpers.h"

namespace kelo::cases {

FrmDbNew::FrmDbNew(std::string path, QWidget* parent) : QDialog(parent), path_(std::move(path)) {
  setObjectName(QStringLiteral("frm_db_new"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  menu_bar = new QMenuBar(this);
  menu_bar->setObjectName(QStringLiteral("menu_bar"));
  mBack = menu_bar->addAction(QString());
  mBack->setObjectName(QStringLiteral("mBack"));
  layout->setMenuBar(menu_bar);

  auto* grid = new QGridLayout;
  for (int i : {0, 1, 2}) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label8_%1").arg(i));
    Label8.add(i, l);
  }
  Label8[2]->setFrameShape(QFrame::Panel);
  Label8[2]->setFrameShadow(QFrame::Sunken);
  Label8[2]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(30);
  Text1->installEventFilter(new shell::RefusedCharacterFilter(table_name_key_refused, Text1));
  grid->addWidget(Label8[0], 0, 0);
  grid->addWidget(Label8[2], 0, 1);
  grid->addWidget(Label8[1], 1, 0);
  grid->addWidget(Text1, 1, 1);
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

  connect(Text1, &QLineEdit::textChanged, this,
          [this] { run_interface_action([&] { Text1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
  connect(mBack, &QAction::triggered, this,
          [this] { run_interface_action([&] { mBack_Click(); }); });

  run_interface_action([&] { load(); });
}

FrmDbNew::~FrmDbNew() = default;

void FrmDbNew::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const bool de = language == 1;
  Command1->setText(de ? QStringLiteral("Datensatz speichern...")
                       : QStringLiteral("Save data record speichern..."));
  Label8[0]->setText(de ? QStringLiteral("Datenbankname u. Verzeichnis:")
                        : QStringLiteral("path and name of database:"));
  Label8[1]->setText(de ? QStringLiteral("Tabellenname:") : QStringLiteral("Table name:"));
  mBack->setText(de ? QString::fromUtf8("Zurück") : QStringLiteral("Back"));
}

void FrmDbNew::load() {
  Set_captions_by_language();
  const int16_t language = model::language().UI_language;
  if (language == 1 || language == 2) {
    setWindowTitle(qs((language == 1 ? "Speichern in : " : "Save in : ") + path_));
    Label8[2]->setText(qs(path_));
  }
  place_case_dialog(*this, false);
  trapped("errhandler_frm_db_new", "Load", [&] {
    BusyPointer busy;
    db_ = platform::Database::create_new(path_);
  });
}

void FrmDbNew::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  Command1->setVisible(db_.is_open() && !Table_name_new.empty());
}

void FrmDbNew::Command1_Click() {
  if (!db_.is_open() || Table_name_new.empty()) return;
  bool finished = false;
  trapped("frm_db_new", "Command1_click", [&] {
    BusyPointer busy;
    // The table and its first record: both or neither.
    platform::Transaction transaction(db_);
    create_case_table(db_, Table_name_new);
    if (!add_case_record(db_, Table_name_new, current_case_source(wind_box_texts()))) return;
    transaction.commit();
    db_.close();
    finished = true;
  });
  if (finished) accept();
}

void FrmDbNew::mBack_Click() {
  db_.close();
  reject();
}

void FrmDbNew::done(int result) {
  db_.close();
  show_input_form_pages();
  QDialog::done(result);
}

}  // namespace kelo::cases
