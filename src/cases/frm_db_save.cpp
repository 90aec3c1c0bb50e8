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

FrmDbSave::FrmDbSave(std::string path, QWidget* parent)
    : CaseSaveDialog(parent, QStringLiteral("frm_db_save"), kCaseTables, std::move(path),
                     table_name_key_refused) {
  for (int i : {0, 1}) Label8.add(i, headings_[i]);
  end_layout(520);
  run_interface_action([&] { load(); });
}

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
    list_tables(*Combo1);
  });
  update_save_button();
}

void FrmDbSave::Combo1_Click() {
  Table_name = trim(Combo1->currentText().toStdString());
  update_save_button();
}

bool FrmDbSave::table_chosen() const {
  return Combo1->currentIndex() >= 0;
}

void FrmDbSave::Command1_Click() {
  if (!db_.is_open()) return;
  const bool stored = trapped_save("frm_db_save", "Command1_click", [&] {
    if (!existing_mode_) {
      return !Table_name_new.empty() && store_case(Table_name_new, true, add_case_in_work);
    }
    if (Combo1->currentIndex() < 0) return false;
    if (db_.columns(Table_name).size() >= kMinimumWritableFields)
      return store_case(Table_name, false, add_case_in_work);
    show_older_format_message();
    return true;
  });
  if (!stored) return;
  db_.close();
  accept();
}

void FrmDbSave::closing() {
  show_input_form_pages();
}

}  // namespace kelo::cases
