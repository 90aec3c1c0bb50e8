#pragma once
// Saving the short-circuit case into a new database: the dialog creates the
// database file when it loads (an existing file is refused and left as it
// is), then creates a short-circuit case table under the typed name with
// the case as its first record. A file it created and never wrote is
// removed again when the dialog closes.

#include <string>

#include "cases/case_dialog.h"
#include "short_circuit/ks_form1.h"

namespace kelo::short_circuit {

class Ks_Form8 : public cases::CaseNewDialog {
  Q_OBJECT

 public:
  // Loads the dialog and creates the database at path. A failure is
  // reported; the dialog is then not to be shown.
  Ks_Form8(KS_Form1& form, std::string path);
  ~Ks_Form8() override;

  void Set_captions_by_language();
  void Command1_Click() override;

  ControlArray<QLabel> Label8;  // 0 caption of the path, 2 the path, 1 caption of the name
  QLabel* Label10 = nullptr;    // hint line

 private:
  void load();
  // Closes the database; removes the file when this dialog made it and
  // stored nothing in it.
  void close_database() override;

  KS_Form1& form_;
  bool created_ = false;
  bool written_ = false;
};

}  // namespace kelo::short_circuit
