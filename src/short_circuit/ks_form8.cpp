/*
 * Saves the form's case into a database this dialog creates itself. load creates the file at path_
 * and sets created_; an existing file is refused with a message. Command1_Click creates the table
 * Table_name_new with the case as its first record, sets written_, closes the database, shows the
 * form's tab control again and accepts. close_database runs from Command1_Click and from the
 * destructor. It removes the file only when this dialog created it and wrote nothing into it.
 */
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

#include "cases/core/table_name.h"
#include "common/host.h"
#include "shell/helpers.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

Ks_Form8::Ks_Form8(KS_Form1& form, std::string path)
    : cases::CaseNewDialog(&form, QStringLiteral("Ks_Form8"), kShortCircuitTables, std::move(path),
                           cases::short_circuit_table_name_key_refused),
      form_(form) {
  // Label8 wraps three base labels: 0 and 1 are the captions, and 2 shows the path.
  for (int i : {0, 1, 2}) Label8.add(i, labels_[i]);
  QFont bold = Text1->font();
  bold.setBold(true);
  Text1->setFont(bold);
  look::set_fore(Text1, look::kDarkBlue);
  Label10 = add_hint_line(
      *this, *frame_,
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
  end_layout(560);

  run_interface_action([&] { load(); });
}

Ks_Form8::~Ks_Form8() {
  // Closing here covers every way the dialog ends; a created, unwritten file is removed.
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
      {" Fehler in Funktion frm_db_save_load", "Ks_Form8", "Form_Load", {true, true}},
      [&] {
        BusyPointer busy;
        // On kDatabaseExists the message below is shown and created_ stays false, so
        // close_database never removes the file that was already there.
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

void Ks_Form8::Command1_Click() {
  // Nothing is stored without an open database and a typed table name.
  if (!db_.is_open() || Table_name_new.empty()) return;
  trapped(
      {" Fehler in Funktion KS_Form8_Command1_Click", "Ks_Form8", "Command1_Click", {true, true}},
      [&] {
        BusyPointer busy;
        // The true argument asks for a new table under Table_name_new.
        if (!store_case(Table_name_new, true, record_of(form_.members))) return;
        written_ = true;
      },
      {}, "Der Datensatz wurde nicht gespeichert.\r\n");
  // written_ is checked after trapped; a failed store keeps the dialog and the database open.
  if (!written_) return;
  close_database();
  form_.SSTab1->setVisible(true);
  accept();
}

void Ks_Form8::close_database() {
  db_.close();
  // For example, a database created but never written, then cancelled, is deleted. The error_code
  // overload lets a failed removal pass without throwing.
  if (created_ && !written_) {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  // Reset so that a second close never removes the file.
  created_ = false;
}

}  // namespace kelo::short_circuit
