#pragma once
// Saving the case in work into an existing database: as a new record of one
// of its case tables, or as the first record of a new case table. The
// dialog owns its connection and its chosen table: it saves only into the
// database it opened and the table chosen in its active mode.

#include <string>

#include "ampacity_form/form1.h"
#include "cases/case_dialog.h"

namespace kelo::cases {

class FrmDbSave : public CaseSaveDialog {
  Q_OBJECT

 public:
  // Loads the dialog for the database at path: captions, place, the
  // database opened and its case tables listed, new-table mode. A database
  // that cannot be opened is reported; the dialog is then not to be shown.
  explicit FrmDbSave(std::string path, QWidget* parent = nullptr);

  void Set_captions_by_language();
  void Combo1_Click() override;
  void Command1_Click() override;

  ControlArray<QLabel> Label8;  // 0 heading of the list, 1 of the name box

 private:
  void load();
  bool table_chosen() const override;
  void closing() override;
};

}  // namespace kelo::cases
