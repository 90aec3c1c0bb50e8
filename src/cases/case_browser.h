#pragma once
// The record browser both case-opening dialogs are: a list of the
// database's case tables (Combo1), a strip that pages through the chosen
// table's records (HScroll1, the position in Label9), the shown record's
// summary (Picture4), and buttons to take the record over (Command1),
// delete it (Command2) or delete the table (Command3). Take-over and delete
// offer themselves only while a record is shown; delete-table only for a
// table the user may drop. Each dialog lays the controls out, shows the
// record its way and keeps its own messages and error traps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cases/case_dialog.h"
#include "cases/core/field_reader.h"

class QScrollBar;
class QTabWidget;

namespace kelo::cases {

class CaseBrowser : public CaseDialog {
  Q_OBJECT

 public:
  virtual void Combo1_Click() = 0;     // a table chosen
  virtual void HScroll1_Change() = 0;  // browsing
  virtual void Command1_Click() = 0;   // take the shown record over
  virtual void Command2_Click() = 0;   // delete the shown record
  virtual void Command3_Click() = 0;   // delete the shown table

  // The shown record, or nothing.
  const CaseRecord* current_record() const { return record_ ? &*record_ : nullptr; }

  QWidget* Picture2 = nullptr;  // the table list and the buttons
  QComboBox* Combo1 = nullptr;
  QWidget* Picture1 = nullptr;  // the record strip
  QScrollBar* HScroll1 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QWidget* Picture4 = nullptr;  // the shown record

  std::string Table_name;
  int32_t Record_count = 0;
  int16_t Db_record_index = -1;

 protected:
  // tables_deletable: Command3 may offer itself once a table is shown.
  CaseBrowser(QWidget* parent, const QString& name, CaseTables tables, std::string path,
              bool tables_deletable);

  // The table Table_name from its first record; a table without records
  // shows its empty strip and nothing to take over.
  void show_table();
  // Shows the record at the 0-based position (none beyond the table).
  void show_record(int32_t position);
  // After the shown table has gone: the list waits for a table to be chosen.
  void show_no_table();
  // Deletes the shown record; the table then shows its first record.
  void delete_shown_record();
  // Drops the shown table and takes it off the list.
  void drop_shown_table();
  // The shown record has been taken over into the form: the connection
  // closes, the form's pages show its first page, the dialog closes and the
  // focus goes to first_box once the form is active again.
  void close_after_take_over(QTabWidget* pages, QWidget* first_box);

  // Label9's text in the language (1 German, 2 English; nothing for others).
  void write_position_text(int16_t language);
  virtual void write_position_text() = 0;
  // Writes the summary of the record into the view; what it wrote before a
  // failure stays shown (apply_view), the failure goes on.
  virtual void preview(const CaseRecord& record) = 0;
  virtual void apply_view() = 0;

  // The captions of the table list (0) and the record strip (1).
  QLabel* headings_[2] = {};
  // A table chosen in this dialog (or the one the mode opens) is shown.
  bool table_shown_ = false;
  int32_t position_ = 0;
  std::optional<CaseRecord> record_;

 private:
  bool tables_deletable_;
  std::vector<platform::Column> columns_;
  std::vector<int64_t> row_ids_;
};

}  // namespace kelo::cases
