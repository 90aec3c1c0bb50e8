#pragma once
// Saving the case in work into an existing database: as a new record of one
// of its case tables, or as the first record of a new case table. The
// dialog owns its connection and its chosen table: it saves only into the
// database it opened and the table chosen in its active mode.

#include <QDialog>
#include <string>

#include "ampacity_form/form1.h"
#include "platform/database.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace kelo::cases {

class FrmDbSave : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog for the database at path: captions, place, the
  // database opened and its case tables listed, new-table mode. A database
  // that cannot be opened is reported; the dialog is then not to be shown.
  explicit FrmDbSave(std::string path, QWidget* parent = nullptr);
  ~FrmDbSave() override;

  // True while the dialog's own database is open.
  bool Db_open() const { return db_.is_open(); }

  void Set_captions_by_language();
  void Option1_Click();  // existing table
  void Option2_Click();  // new table
  void Combo1_Click();
  void Text1_Change();
  void Command1_Click();  // save
  void mBack_Click();

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  ControlArray<QLabel> Label8;  // 0 heading of the list, 1 of the name box
  QComboBox* Combo1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;

  std::string Table_name;      // the chosen existing table
  std::string Table_name_new;  // the name typed for a new table

 public slots:
  void done(int result) override;

 private:
  void load();
  void update_save_button();

  std::string path_;
  platform::Database db_;
  bool existing_mode_ = false;
};

}  // namespace kelo::cases
