/*
 * Stores the short-circuit form's current case in an existing case database, either as a new
 * record of a listed table or as the first record of a table the user names. The constructor adds
 * the heading labels and the hint line. load then sets the captions, places the window over the
 * form, opens the database and fills Combo1 with its tables. Combo1_Click keeps in table_chosen_
 * whether the chosen table has rows, and the base class sees this through the table_chosen()
 * override; update_save_button runs after each step. Command1_Click writes into the table of the
 * active mode, closes the database and accepts. closing makes the form's tab control visible
 * again.
 */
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

#include "cases/core/table_name.h"
#include "common/convert.h"
#include "common/host.h"
#include "shell/helpers.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

Ks_Form3::Ks_Form3(KS_Form1& form, std::string path)
    : cases::CaseSaveDialog(&form, QStringLiteral("Ks_Form3"), kShortCircuitTables, std::move(path),
                            cases::short_circuit_table_name_key_refused),
      form_(form) {
  // Label8[0] and Label8[1] wrap the base dialog's two heading labels, so the captions set later
  // reach the widgets already in the layout.
  for (int i : {0, 1}) Label8.add(i, headings_[i]);
  // Each pair links a control's object name to its hint text: the two headings and the new-table
  // option have one each.
  Label10 =
      add_hint_line(*this, *frame_,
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
  end_layout(560);

  run_interface_action([&] { load(); });
}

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
  // This replaces the title set by Set_captions_by_language just above, so the window shows the
  // database path.
  setWindowTitle(look::qs("Speichern in: " + path_));
  // Both options once, as a user would: the dialog opens in new-table mode.
  Option1->setChecked(true);
  Option2->setChecked(true);
  trapped(
      {" Fehler in Funktion KS_Form3_load", "Ks_Form3", "Form_Load", {true, true}},
      [&] {
        BusyPointer busy;
        // If the open or the listing throws, explain_missing_database reports it and db_ stays
        // unopened.
        db_ = platform::Database::open_existing(path_);
        list_tables(*Combo1);
      },
      explain_missing_database);
  // This runs after trapped whether the open succeeded or not, so the save button reflects the
  // outcome.
  update_save_button();
}

void Ks_Form3::Combo1_Click() {
  // Cleared first so that a failed lookup or an empty table leaves no earlier choice in force.
  table_chosen_ = false;
  trapped(
      {"Fehler in Funktion KS_Form3_combo1_click", "Ks_Form3", "Combo1_Click", {false, true, true}},
      [&] {
        Table_name = trim(Combo1->currentText().toStdString());
        // The count is the number of row ids. A table with 3 rows gives 3 and counts as chosen; an
        // empty one gives 0, shows the message below and stays unchosen.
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
  // Runs even when trapped caught an error, so the button follows the reset flag.
  update_save_button();
}

void Ks_Form3::Command1_Click() {
  if (!save_ready()) return;
  bool finished = false;
  trapped(
      {"Fehler in Funktion KS_Form3_Command1_click", "Ks_Form3", "Command1_Click", {true, true}},
      [&] {
        BusyPointer busy;
        // In existing-table mode the record goes to Table_name. In new-table mode it goes to
        // Table_name_new, and the second argument is true only then. A false return keeps the
        // database open and the dialog up.
        if (!store_case(existing_mode_ ? Table_name : Table_name_new, !existing_mode_,
                        record_of(form_.members)))
          return;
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
  // Accepting happens outside trapped and only after both the store and the close succeeded.
  if (finished) accept();
}

void Ks_Form3::closing() {
  // Makes the form's SSTab1 visible again however the dialog is closed.
  form_.SSTab1->setVisible(true);
}

}  // namespace kelo::short_circuit
