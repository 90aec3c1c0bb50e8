#pragma once
// Saving the case in work into a new database: the dialog creates the
// database file when it loads (an existing file is refused and left as it
// is), then creates the first case table under the typed name and writes
// the case as its first record.

#include <QDialog>
#include <string>

#include "ampacity_form/form1.h"
#include "platform/database.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace kelo::cases {

class FrmDbNew : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog and creates the database at path. A failure is
  // reported; the dialog is then not to be shown.
  explicit FrmDbNew(std::string path, QWidget* parent = nullptr);
  ~FrmDbNew() override;

  // True while the dialog's own new database is open.
  bool Db_open() const { return db_.is_open(); }

  void Set_captions_by_language();
  void Text1_Change();
  void Command1_Click();  // save
  void mBack_Click();

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;
  ControlArray<QLabel> Label8;  // 0 heading of the path, 2 the path, 1 heading of the name
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;

  std::string Table_name_new;

 public slots:
  void done(int result) override;

 private:
  void load();

  std::string path_;
  platform::Database db_;
};

}  // namespace kelo::cases
