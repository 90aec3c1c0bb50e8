/*
 * Runs the transient batch on the current sheet of the dialog's workbook. DialogSheet hands the
 * core reader's and row passes' reads, writes, refused cells, progress and elapsed time to the
 * workbook layer and the Excel dialog. The fixed-input reader fills the single static batch that
 * transient_batch returns, and a later row pass, by cells or as an array, works on that same
 * batch. A RuntimeError from the reader or a row pass is caught here and handed to trapped, so the
 * call returns normally.
 */
#include "excel/transient_batch.h"

#include <QCoreApplication>
#include <QLabel>

#include "model/error_handler.h"
#include "common/runtime_error.h"
#include "excel/batch_frames.h"
#include "excel/core/transient_fixed_input.h"
#include "excel/core/transient_rows.h"
#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "excel/progress.h"
#include "model/checks.h"

namespace kelo::excel {
namespace {

// The module name given to Handle_runtime_error for every error trapped in this file.
constexpr const char* kModule = "MODUL02EXCEL";

// The current sheet of the batch's workbook and the dialog's display.
class DialogSheet final : public TransientSheet {
 public:
  Cell read(int32_t row, int32_t column) override { return Excel_read_sheet_cell(row, column); }
  void write_text(int32_t row, int32_t column, std::string_view text) override {
    Excel_write_cell(row, column, text);
  }
  void write_number(int32_t row, int32_t column, double value) override {
    Excel_write_number(row, column, value);
  }
  void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) override {
    Excel_clear_block(row, column, rows, columns);
  }
  void refuse(int32_t row, int32_t column, const std::string& shown,
              const std::string& explanation) override {
    Show_incorrect_cell_message(row, column, shown, explanation);
  }
  void show_progress() override { show_progress_record(); }
  void start_clock() override { start_ = current_time_in_days(); }
  void show_elapsed(const std::string& suffix_german, const std::string& suffix_english) override {
    Show_elapsed_time(start_, suffix_german, suffix_english);
  }
  void let_events_run() override { QCoreApplication::processEvents(); }
  void rows_done(const std::function<void(const std::string&)>& texts) override {
    show_when_saved(texts);
  }

 private:
  // Zero until start_clock runs; show_elapsed measures from the latest start_clock.
  double start_ = 0.0;
};

// A run-time error in a reader or row pass: reported, and the batch ends
// there; the frame closes the workbook, saving what was written.
void trapped(const RuntimeError& e, const char* procedure) {
  // The duration notice is hidden first, also for the error numbers passed over just below.
  if (frm_excel_io_loaded()) frm_excel_io().Label5->setVisible(false);
  const int n = e.number();
  // These error numbers end the batch without any report through Handle_runtime_error.
  if (n == 3021 || n == 424 || n == 462 || n == 463) return;
  int16_t line = 0;
  Handle_runtime_error(e, line, kModule, procedure);
}

// The dialog's notice that the rows may take hours, shown while they run
// and hidden however they end.
class DurationNotice {
 public:
  DurationNotice() { show(true); }
  ~DurationNotice() { show(false); }
  DurationNotice(const DurationNotice&) = delete;
  DurationNotice& operator=(const DurationNotice&) = delete;

 private:
  static void show(bool visible) {
    if (frm_excel_io_loaded()) frm_excel_io().Label5->setVisible(visible);
  }
};

void rows(RowMode mode, const char* procedure) {
  DialogSheet sheet;
  // Made after the sheet and outside the try, so its destructor hides the notice on a normal
  // return, after a trapped error, and when any other exception leaves rows.
  DurationNotice notice;
  try {
    run_transient_rows(sheet, transient_batch(), mode);
  } catch (const RuntimeError& e) {
    trapped(e, procedure);
  }
}

}  // namespace

// Made on first use and kept for the program's lifetime; the reader and both row passes share this
// one object, so the row pass uses what the latest reader left in it.
TransientBatch& transient_batch() {
  static TransientBatch batch;
  return batch;
}

void read_transient_fixed_input_sheet() {
  DialogSheet sheet;
  try {
    read_transient_fixed_input(sheet, transient_batch());
  } catch (const RuntimeError& e) {
    trapped(e, "S_102_io_excel_Fixed_input_einlesen_pruefen_transient");
  }
}

void run_transient_rows_cells() {
  rows(RowMode::kCells,
       "S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_"
       "Zelle");
}

void run_transient_rows_array() {
  rows(RowMode::kArray,
       "S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array");
}

}  // namespace kelo::excel
