#include "short_circuit/ks_form8.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "cases/case_database.h"
#include "cases/core/table_name.h"
#include "common/host.h"
#include "shell/helpers.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

namespace {

const TrapSite kLoad{" Fehler in Funktion frm_db_save_load", "Ks_Form8", "Form_Load", {true, true}};
const TrapSite kSave{
    " Fehler in Funktion KS_Form8_Command1_Click", "Ks_Form8", "Command1_Click", {true, true}};

}  // namespace

Ks_Form8::Ks_Form8(KS_Form1& form, std::string path)
    : QDialog(&form), form_(form), path_(std::move(path)) {
  setObjectName(QStringLiteral("Ks_Form8"));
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
  QFont bold = Text1->font();
  bold.setBold(true);
  Text1->setFont(bold);
  look::set_fore(Text1, look::kDarkBlue);
  Text1->installEventFilter(
      new shell::RefusedCharacterFilter(cases::short_circuit_table_name_key_refused, Text1));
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
  new HintLine(
      *this, *Label10,
      {{QStringLiteral("Label8_0"),
        QString::fromUtf8(
            "Es wird Name u. Verzeichnisbaum der neu anzulegenden Datenbank angezeigt.")},
       {QStringLiteral("Label8_1"),
        QString::fromUtf8("Geben Sie den Namen der Tabelle ein, unter welcher der Datensatz in "
                          "der neuen Datenbank abgelegt werden soll.")},
       {QStringLiteral("Command1"),
        QString::fromUtf8("Der Datensatz wird nun in der neu angelegten Datenbank in der soeben "
                          "definierten Tabelle gepeichert.")}},
      {});

  connect(Text1, &QLineEdit::textChanged, this,
          [this] { run_interface_action([&] { Text1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
  connect(mBack, &QAction::triggered, this,
          [this] { run_interface_action([&] { mBack_Click(); }); });

  run_interface_action([&] { load(); });
}

Ks_Form8::~Ks_Form8() {
  close_database();
}

void Ks_Form8::Set_captions_by_language() {
  Command1->setText(QStringLiteral("Datensatz speichern..."));
  Label8[0]->setText(QStringLiteral("Datenbankname u. Verzeichnis:"));
  Label8[1]->setText(QStringLiteral("Tabellenname:"));
  mBack->setText(QString::fromUtf8("Zurück"));
}

void Ks_Form8::load() {
  Set_captions_by_language();
  setWindowTitle(look::qs("Speichern in : " + path_));
  Label8[2]->setText(look::qs(path_));
  place_over_form(*this, form_);
  trapped(
      kLoad,
      [&] {
        BusyPointer busy;
        db_ = platform::Database::create_new(path_);
        created_ = true;
      },
      [](const RuntimeError& e) {
        if (e.number() != err::kDatabaseExists) return false;
        show_lines({},
                   {"Eine Datenbank diesen Namens ist in", "diesem Verzeichnis bereits vorhanden.",
                    "Wechseln Sie Namen oder Verzeichnis!", "oder wählen Sie ",
                    "' Speichern in...  bestehender Datenbank'"});
        return true;
      });
  Text1->setFocus();
}

void Ks_Form8::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  Command1->setVisible(db_.is_open() && !Table_name_new.empty());
}

void Ks_Form8::Command1_Click() {
  if (!db_.is_open() || Table_name_new.empty()) return;
  trapped(
      kSave,
      [&] {
        BusyPointer busy;
        // The table and its first record: both or neither.
        platform::Transaction transaction(db_);
        create_short_circuit_case_table(db_, Table_name_new);
        if (!add_short_circuit_case_record(db_, Table_name_new, form_.members)) return;
        transaction.commit();
        written_ = true;
      },
      {}, "Der Datensatz wurde nicht gespeichert.\r\n");
  if (!written_) return;
  close_database();
  form_.SSTab1->setVisible(true);
  accept();
}

void Ks_Form8::mBack_Click() {
  close_database();
  reject();
}

void Ks_Form8::close_database() {
  db_.close();
  if (created_ && !written_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  created_ = false;
}

void Ks_Form8::done(int result) {
  close_database();
  QDialog::done(result);
}

}  // namespace kelo::short_circuit
