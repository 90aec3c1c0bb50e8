#pragma once
// The short-circuit case browser: it opens a case database, lists its
// short-circuit case tables and shows the chosen table one record at a
// time. The shown record can be taken over into the short-circuit form or
// deleted; the shown table can be deleted.
//
// Two modes: the standard-case mode shows the table st_cases of the
// standard-case database at once and lets the user neither choose another
// table nor delete it; the file mode opens the file the user chose and
// waits for a table to be chosen. Showing a record changes nothing on the
// form. The browser owns its connection: it closes however the browser
// closes.

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cases/core/field_reader.h"
#include "platform/database.h"
#include "short_circuit/ks_case_record.h"
#include "short_circuit/ks_form1.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kelo::short_circuit {

enum class BrowserMode { kStandardCase, kFile };

class Ks_Form4 : public QDialog {
  Q_OBJECT

 public:
  // Loads the browser on the database at path: captions, place, the
  // database opened and its tables listed; in the standard-case mode
  // st_cases shown at its first record. A failure is reported; the browser
  // is then not to be shown.
  Ks_Form4(KS_Form1& form, BrowserMode mode, std::string path);
  ~Ks_Form4() override;

  bool loaded() const { return loaded_; }
  bool Db_open() const { return db_.is_open(); }

  void Set_captions_by_language();
  void Combo1_Click();     // a table chosen
  void HScroll1_Change();  // browsing
  void Command1_Click();   // take the shown record over
  void Command2_Click();   // delete the shown record
  void Command3_Click();   // delete the shown table
  void mBack_Click();

  // The shown record, or nothing.
  const cases::CaseRecord* current_record() const { return record_ ? &*record_ : nullptr; }

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;
  QWidget* Picture2 = nullptr;  // the table list, the record strip and the buttons
  ControlArray<QLabel> Label8;  // 0 list, 1 record strip, 2 "Faktor kappa :"
  QComboBox* Combo1 = nullptr;
  QWidget* Picture1 = nullptr;  // the record strip
  QScrollBar* HScroll1 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QWidget* Picture4 = nullptr;   // the record
  QGroupBox* Frame1 = nullptr;   // project
  QGroupBox* Rahmen4 = nullptr;  // calculation data
  QGroupBox* Frame2 = nullptr;   // conductor data
  ControlArray<QLabel> Label14;  // 0 .. 18, the values

  std::string Table_name;
  int32_t Record_count = 0;
  int16_t Db_record_index = -1;

 public slots:
  void done(int result) override;

 private:
  void build();
  void load();
  void show_table();
  void show_record(int32_t position);
  void write_position_text();
  void apply_view();
  void show_no_table();

  KS_Form1& form_;
  BrowserMode mode_;
  std::string path_;
  platform::Database db_;
  bool loaded_ = false;
  // A table chosen in this browser (or st_cases) is shown: the only table
  // "delete table" may drop.
  bool table_shown_ = false;
  std::vector<platform::Column> columns_;
  std::vector<int64_t> row_ids_;
  int32_t position_ = 0;
  std::optional<cases::CaseRecord> record_;
  KsRecordView view_;
};

}  // namespace kelo::short_circuit
