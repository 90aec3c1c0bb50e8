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

#include <cstdint>
#include <string>

#include "ampacity_form/form1.h"
#include "cases/case_browser.h"
#include "cases/core/record_preview.h"

class QGroupBox;

namespace kelo::cases {

enum class OpenMode { kQuickAccess, kFile };

class FrmDbOpen : public CaseBrowser {
  Q_OBJECT

 public:
  // Loads the dialog: captions, place, the database at path opened and its
  // case tables listed; in the quick-access mode worst_cases shown at its
  // first record. A failure is reported; the dialog is then not to be shown.
  FrmDbOpen(OpenMode mode, std::string path, QWidget* parent = nullptr);

  // True when the load got as far as it has to: the dialog may be shown.
  bool loaded() const { return loaded_; }

  void Set_captions_by_language();
  void Combo1_Click() override;
  void HScroll1_Change() override;
  void Command1_Click() override;
  void Command2_Click() override;
  void Command3_Click() override;
  // Shows the record at the 0-based position; false when there is none.
  bool MoveToRecord(int32_t index);

  const RecordView& view() const { return view_; }

  ControlArray<QLabel> Label8;  // 0 heading of the list, 1 of the record strip
  QGroupBox* Frame1 = nullptr;  // project
  QGroupBox* Frame2 = nullptr;  // conductor
  QGroupBox* Frame3 = nullptr;  // geography
  QGroupBox* Frame4 = nullptr;  // methods
  QGroupBox* Frame5 = nullptr;  // ambient
  QGroupBox* Frame7 = nullptr;  // line

  // -1 while the quick-access load runs: a table choice then does nothing.
  int16_t Db_open_filling = 0;

 private:
  void build();
  void S01_frm_db_open_Load();
  void write_position_text() override;
  void preview(const CaseRecord& record) override;
  void apply_view() override;
  void closing() override;
  QLabel* label(const char* name);

  OpenMode mode_;
  bool loaded_ = false;
  RecordView view_;
};

}  // namespace kelo::cases
