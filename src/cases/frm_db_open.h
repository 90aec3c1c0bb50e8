#pragma once
// Picking a stored case: the dialog opens a case database, lists its case
// tables, and for the chosen table shows one record at a time with a summary
// of the case. The shown record can be taken over into the input form or
// deleted; the shown table can be deleted.
//
// Two modes, given by the opener: the quick-access mode shows the table
// worst_cases of the quick-access database at once and lets the user
// neither choose another table nor delete it; the file mode opens the file
// the user chose and waits for a table to be chosen. The dialog owns its
// connection: it closes when the dialog closes, however it closes.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ampacity_form/form1.h"
#include "cases/core/field_reader.h"
#include "cases/core/record_preview.h"
#include "platform/database.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kelo::cases {

enum class OpenMode { kQuickAccess, kFile };

class FrmDbOpen : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog: captions, place, the database at path opened and its
  // case tables listed; in the quick-access mode worst_cases shown at its
  // first record. A failure is reported; the dialog is then not to be shown.
  FrmDbOpen(OpenMode mode, std::string path, QWidget* parent = nullptr);
  ~FrmDbOpen() override;

  // True when the load got as far as it has to: the dialog may be shown.
  bool loaded() const { return loaded_; }
  bool Db_open() const { return db_.is_open(); }

  void Set_captions_by_language();
  void Combo1_Click();     // a table chosen
  void HScroll1_Change();  // browsing
  void Command1_Click();   // take the shown record over
  void Command2_Click();   // delete the shown record
  void Command3_Click();   // delete the shown table
  void mBack_Click();
  // Shows the record at the 0-based position; false when there is none.
  bool MoveToRecord(int32_t index);

  // The shown record, or nothing.
  const CaseRecord* current_record() const { return record_ ? &*record_ : nullptr; }
  const RecordView& view() const { return view_; }

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;
  QWidget* Picture2 = nullptr;  // the table list and the buttons
  ControlArray<QLabel> Label8;  // 0 heading of the list, 1 of the record strip
  QComboBox* Combo1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QWidget* Picture1 = nullptr;  // the record strip
  QScrollBar* HScroll1 = nullptr;
  QLabel* Label9 = nullptr;
  QWidget* Picture4 = nullptr;  // the record summary
  QGroupBox* Frame1 = nullptr;  // project
  QGroupBox* Frame2 = nullptr;  // conductor
  QGroupBox* Frame3 = nullptr;  // geography
  QGroupBox* Frame4 = nullptr;  // methods
  QGroupBox* Frame5 = nullptr;  // ambient
  QGroupBox* Frame7 = nullptr;  // line

  std::string Table_name;
  int32_t Record_count = 0;
  int16_t Db_record_index = -1;
  // -1 while the quick-access load runs: a table choice then does nothing.
  int16_t Db_open_filling = 0;

 public slots:
  void done(int result) override;

 private:
  void build();
  void S01_frm_db_open_Load();
  void fill_table_list();
  void show_first_record();
  void show_record(int32_t position);
  void write_position_text();
  void apply_view();
  void show_empty_state();
  QLabel* label(const char* name);

  OpenMode mode_;
  std::string path_;
  platform::Database db_;
  bool loaded_ = false;
  std::vector<platform::Column> columns_;
  std::vector<int64_t> row_ids_;
  int32_t position_ = 0;
  std::optional<CaseRecord> record_;
  RecordView view_;
};

}  // namespace kelo::cases
