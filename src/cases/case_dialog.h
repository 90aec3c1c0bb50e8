#pragma once
// What the case-database dialogs of the ampacity and the short-circuit
// forms share. Each form keeps its captions, languages, messages and error
// traps; these classes hold the controls both build alike and the rules both
// follow:
//
// - a dialog owns its connection: it closes however the dialog closes;
// - a save goes only into the dialog's own open database, into the table
//   chosen in the active mode; a new table and its first record are stored
//   both or neither.

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cases/case_database.h"
#include "platform/database.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace kelo::cases {

// A modal dialog on one case database, with Back in its menu bar.
class CaseDialog : public QDialog {
  Q_OBJECT

 public:
  ~CaseDialog() override;

  // True while the dialog's own database is open.
  bool Db_open() const { return db_.is_open(); }
  void mBack_Click();

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;

 public slots:
  void done(int result) override;

 protected:
  CaseDialog(QWidget* parent, const QString& name, CaseTables tables, std::string path);

  // Closes the connection; a dialog that has more to tidy does it here.
  virtual void close_database();
  // After the connection has closed, before the dialog goes.
  virtual void closing() {}

  // Ends the layout: free room at the bottom, and the width the dialog has
  // at least.
  void end_layout(int minimum_width);
  // A box where a new table's name is typed: at most 30 characters, keys
  // refused as refused says.
  QLineEdit* table_name_box(bool (*refused)(char32_t));
  // The combo's entries: the database's tables of the kind, none chosen.
  void list_tables(QComboBox& combo);

  // Adds the case as a new record of table (add_record writes it), creating
  // the table first when new_table: both or neither. False when the record
  // writer stopped (it has said why). Errors of the database are thrown.
  bool store_case(std::string_view table, bool new_table,
                  const std::function<bool(platform::Database&, std::string_view)>& add_record);

  // A question with Yes and No; the answer is kept as Msg_answer. True
  // unless the user said No.
  static bool confirmed(const std::string& text, int style, std::string_view title);

  QVBoxLayout* frame_ = nullptr;
  CaseTables tables_;
  std::string path_;
  platform::Database db_;
};

// Saving the case into an existing database: into one of its case tables
// (Option1) or a new one (Option2), whose name is typed into Text1.
class CaseSaveDialog : public CaseDialog {
  Q_OBJECT

 public:
  void Option1_Click();  // existing table
  void Option2_Click();  // new table
  virtual void Combo1_Click() = 0;
  void Text1_Change();
  virtual void Command1_Click() = 0;  // save

  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;

  std::string Table_name;      // the chosen existing table
  std::string Table_name_new;  // the name typed for a new table

 protected:
  CaseSaveDialog(QWidget* parent, const QString& name, CaseTables tables, std::string path,
                 bool (*name_key_refused)(char32_t));

  // Save offers itself only for the dialog's own open database and what the
  // active mode needs: a chosen table, or a typed name.
  bool save_ready() const;
  void update_save_button();
  // A table is chosen in the existing-table mode.
  virtual bool table_chosen() const = 0;

  // The captions of the table list (0) and the name box (1).
  QLabel* headings_[2] = {};
  bool existing_mode_ = false;

 private:
  void show_mode(bool existing);
};

// Saving the case into a new database: the path (Label8_2) and the name of
// its first table (Text1).
class CaseNewDialog : public CaseDialog {
  Q_OBJECT

 public:
  void Text1_Change();
  virtual void Command1_Click() = 0;  // save

  QLineEdit* Text1 = nullptr;
  QPushButton* Command1 = nullptr;

  std::string Table_name_new;

 protected:
  CaseNewDialog(QWidget* parent, const QString& name, CaseTables tables, std::string path,
                bool (*name_key_refused)(char32_t));

  // The captions of the path (0) and the name (1), and the path (2).
  QLabel* labels_[3] = {};
};

}  // namespace kelo::cases
