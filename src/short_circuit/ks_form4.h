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

#include <string>

#include "cases/case_browser.h"
#include "short_circuit/ks_case_record.h"
#include "short_circuit/ks_form1.h"

class QGroupBox;

namespace kelo::short_circuit {

enum class BrowserMode { kStandardCase, kFile };

class Ks_Form4 : public cases::CaseBrowser {
  Q_OBJECT

 public:
  // Loads the browser on the database at path: captions, place, the
  // database opened and its tables listed; in the standard-case mode
  // st_cases shown at its first record. A failure is reported; the browser
  // is then not to be shown.
  Ks_Form4(KS_Form1& form, BrowserMode mode, std::string path);

  bool loaded() const { return loaded_; }

  void Combo1_Click() override;
  void HScroll1_Change() override;
  void Command1_Click() override;
  void Command2_Click() override;
  void Command3_Click() override;
  void Set_captions_by_language();

  ControlArray<QLabel> Label8;   // 0 list, 1 record strip, 2 "Faktor kappa :"
  QGroupBox* Frame1 = nullptr;   // project
  QGroupBox* Rahmen4 = nullptr;  // calculation data
  QGroupBox* Frame2 = nullptr;   // conductor data
  ControlArray<QLabel> Label14;  // 0 .. 18, the values

 private:
  void build();
  void load();
  void write_position_text() override;
  void preview(const cases::CaseRecord& record) override;
  void apply_view() override;

  KS_Form1& form_;
  BrowserMode mode_;
  bool loaded_ = false;
  KsRecordView view_;
};

}  // namespace kelo::short_circuit
