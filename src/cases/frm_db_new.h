#pragma once
// Saving the case in work into a new database: the dialog creates the
// database file when it loads (an existing file is refused and left as it
// is), then creates the first case table under the typed name and writes
// the case as its first record.

#include <string>

#include "ampacity_form/form1.h"
#include "cases/case_dialog.h"

namespace kelo::cases {

class FrmDbNew : public CaseNewDialog {
  Q_OBJECT

 public:
  // Loads the dialog and creates the database at path. A failure is
  // reported; the dialog is then not to be shown.
  explicit FrmDbNew(std::string path, QWidget* parent = nullptr);

  void Set_captions_by_language();
  void Command1_Click() override;

  ControlArray<QLabel> Label8;  // 0 heading of the path, 2 the path, 1 heading of the name

 private:
  void load();
  void closing() override;
};

}  // namespace kelo::cases
