#pragma once
// Saving the short-circuit case into an existing database: as a new record
// of one of its short-circuit case tables, or as the first record of a new
// one. The dialog owns its connection and its chosen table: save offers
// itself only while its own database is open and, in the active mode, a
// table with records is chosen or a name is typed.

#include <cstdint>
#include <string>

#include "cases/case_dialog.h"
#include "short_circuit/ks_form1.h"

namespace kelo::short_circuit {

class Ks_Form3 : public cases::CaseSaveDialog {
  Q_OBJECT

 public:
  // Loads the dialog for the database at path: captions, place, the
  // database opened and its short-circuit tables listed, new-table mode. A
  // database that cannot be opened is reported; the dialog is then not to
  // be shown.
  Ks_Form3(KS_Form1& form, std::string path);

  void Set_captions_by_language();
  void Combo1_Click() override;
  void Command1_Click() override;

  ControlArray<QLabel> Label8;  // 0 caption of the list, 1 of the name box
  QLabel* Label10 = nullptr;    // hint line

  int32_t Record_count = 0;

 private:
  void load();
  bool table_chosen() const override { return table_chosen_; }
  void closing() override;

  KS_Form1& form_;
  bool table_chosen_ = false;
};

}  // namespace kelo::short_circuit
