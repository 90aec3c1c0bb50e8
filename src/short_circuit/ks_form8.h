#pragma once
// Saving the short-circuit case into a new database: the dialog creates the
// database file when it loads (an existing file is refused and left as it
// is), then creates a short-circuit case table under the typed name with
// the case as its first record. A file it created and never wrote is
// removed again when the dialog closes.

#include <QDialog>
#include <string>

#include "platform/database.h"
#include "short_circuit/ks_form1.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace kelo::short_circuit {

class Ks_Form8 : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog and creates the database at path. A failure is
  // reported; the dialog is then not to be shown.
  Ks_Form8(KS_Form1& form, std::string path);
  ~Ks_Form8() override;

  bool Db_open() const { return db_.is_open(); }

  void Set_captions_by_language();
  void Text1_Change();
  void Command1_Click();  // save
  void mBack_Click();

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;
  ControlArray<QLabel> Label8;  // 0 caption of the path, 2 the path, 1 caption of the name
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QLabel* Label10 = nullptr;  // hint line

  std::string Table_name_new;

 public slots:
  void done(int result) override;

 private:
  void load();
  // Closes the database; removes the file when this dialog made it and
  // stored nothing in it.
  void close_database();

  KS_Form1& form_;
  std::string path_;
  platform::Database db_;
  bool created_ = false;
  bool written_ = false;
};

}  // namespace kelo::short_circuit
