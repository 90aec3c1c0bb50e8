#pragma once
// Saving the short-circuit case into an existing database: as a new record
// of one of its short-circuit case tables, or as the first record of a new
// one. The dialog owns its connection and its chosen table: save offers
// itself only while its own database is open and, in the active mode, a
// table with records is chosen or a name is typed.

#include <QDialog>
#include <string>

#include "platform/database.h"
#include "short_circuit/ks_form1.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace kelo::short_circuit {

class Ks_Form3 : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog for the database at path: captions, place, the
  // database opened and its short-circuit tables listed, new-table mode. A
  // database that cannot be opened is reported; the dialog is then not to
  // be shown.
  Ks_Form3(KS_Form1& form, std::string path);
  ~Ks_Form3() override;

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
  ControlArray<QLabel> Label8;  // 0 caption of the list, 1 of the name box
  QComboBox* Combo1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;
  QLabel* Label10 = nullptr;  // hint line

  std::string Table_name;      // the chosen existing table
  std::string Table_name_new;  // the name typed for a new table
  int32_t Record_count = 0;

 public slots:
  void done(int result) override;

 private:
  void load();
  bool save_ready() const;
  void update_save_button();

  KS_Form1& form_;
  std::string path_;
  platform::Database db_;
  bool existing_mode_ = false;
  bool table_chosen_ = false;
};

}  // namespace kelo::short_circuit
