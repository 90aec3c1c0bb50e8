#pragma once
// The Excel dialog: starts the batch of its mode (steady or transient) on a
// chosen workbook, shows its progress and lets the user abort it, opens the
// workbook in the desktop's spreadsheet program and holds the steady
// conductor-data option and the two test commands.
//
// While a batch runs only the abort command is live; abort, Escape and the
// window's close button ask the batch to stop at its next row, and the
// dialog closes once it has.

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace kelo::excel {

class FrmExcelIO : public QDialog {
  Q_OBJECT
 public:
  explicit FrmExcelIO(QWidget* parent = nullptr);

  void Set_captions_by_language();
  void Form_Activate();

  void Command1_Click();  // choose a workbook and start
  void Command2_Click();  // open the workbook in the spreadsheet program
  void Command3_Click();  // abort
  void Command4_Click();  // random test data
  void Command5_Click();  // deviation evaluation
  void Command6_Click();  // close
  void Option7_Click();   // conductor data per row
  void Option8_Click();   // conductor data in fixed_input only

  bool batch_running() const { return running_; }
  // The file the open command hands to the desktop: the workbook, or the
  // file beside it that holds the last batch's results instead.
  std::string document_to_open() const;
  // The fill of the progress bar, in twips of the bar's 10900.
  void set_bar_width(int twips);
  int bar_width() const { return bar_twips_; }
  // Whether the test commands are offered (by the dialog height setting).
  bool test_commands_offered() const;

  QLabel* Label1 = nullptr;        // first progress text
  QLabel* Label2 = nullptr;        // second progress text
  QLabel* Label3 = nullptr;        // close the workbook elsewhere first
  QLabel* Label4 = nullptr;        // mode title
  QLabel* Label5 = nullptr;        // duration notice of the transient rows
  QLabel* Label6 = nullptr;        // elapsed time
  QLabel* Bezeichnung4 = nullptr;  // bar frame
  QLabel* Bezeichnung5 = nullptr;  // bar fill
  QLabel* Bezeichnung6 = nullptr;  // "%"
  QLabel* Bezeichnung7 = nullptr;  // percentage
  QLabel* Bezeichnung8 = nullptr;  // progress heading
  QGroupBox* Frame2 = nullptr;
  QRadioButton* Option7 = nullptr;
  QRadioButton* Option8 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command5 = nullptr;
  QPushButton* Command6 = nullptr;

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void store_conductor_choice(int16_t choice);
  void Form_Load();
  void set_mode_title();
  void resize_bar();
  // Enables what may be used while a batch runs or not.
  void set_batch_controls(bool running);
  // Runs one command with every other command off; a close asked for
  // meanwhile follows when it is done.
  template <class F>
  void run_batch(F&& work);
  void request_stop();

  QScrollArea* text1_area_ = nullptr;
  QScrollArea* text2_area_ = nullptr;
  bool running_ = false;
  bool close_pending_ = false;
  int bar_twips_ = 0;
};

// The dialog, created (loaded, hidden) on first use.
FrmExcelIO& frm_excel_io();
bool frm_excel_io_loaded();
void unload_frm_excel_io();

// The main menu's command: the dialog in steady (1) or transient (2) mode,
// shown modally; the transient command first clears its progress display.
void open_excel_dialog(int mode);

}  // namespace kelo::excel
