/*
 * A dialog that saves the case in work into a new database. The constructor adds the three Label8
 * labels and runs load inside the interface-action wrapper. Load sets the captions and the title,
 * places the dialog and creates the database file under the busy pointer and the handler trap.
 * Command1_Click stores the case under the typed table name through store_case with
 * add_case_in_work. On success it closes the database and accepts. Closing the dialog shows the
 * input form's pages again.
 */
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

FrmDbNew::FrmDbNew(std::string path, QWidget* parent)
    : CaseNewDialog(parent, QStringLiteral("frm_db_new"), kCaseTables, std::move(path),
                    table_name_key_refused) {
  for (int i : {0, 1, 2}) Label8.add(i, labels_[i]);
  end_layout(520);
  run_interface_action([&] { load(); });
}

void FrmDbNew::load() {
  Set_captions_by_language();
  const int16_t language = model::language().UI_language;
  // Only languages 1 and 2 have texts; any other keeps the title and the path label as built.
  if (language == 1 || language == 2) {
    setWindowTitle(qs((language == 1 ? "Speichern in : " : "Save in : ") + path_));
    Label8[2]->setText(qs(path_));
  }
  place_case_dialog(*this, false);
  trapped("errhandler_frm_db_new", "Load", [&] {
    BusyPointer busy;
    // A failure here goes to the trap and leaves db_ not open, which makes Command1_Click do
    // nothing.
    db_ = platform::Database::create_new(path_);
  });
}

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

void FrmDbNew::Command1_Click() {
  // With no open database or no typed name, the click does nothing.
  if (!db_.is_open() || Table_name_new.empty()) return;
  if (!trapped_save("frm_db_new", "Command1_click",
                    [&] { return store_case(Table_name_new, true, add_case_in_work); }))
    return;
  // The database is closed and the dialog accepted only after a save that succeeded; a failed save
  // leaves both open so the user can try again.
  db_.close();
  accept();
}

void FrmDbNew::closing() {
  show_input_form_pages();
}

}  // namespace kelo::cases
