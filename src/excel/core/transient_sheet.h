#pragma once
// What the transient workbook batch works with: a sheet of the workbook
// (with the window the batch reports to), and the workbook's case that its
// fixed_input sheet gives.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "excel/core/cell_numbers.h"
#include "model/context.h"

namespace kelo::excel {

// The current sheet of the batch's workbook, rows and columns from 1, and
// the display of the window the batch runs in. Called on the interface
// thread only.
class TransientSheet {
 public:
  virtual ~TransientSheet() = default;
  virtual Cell read(int32_t row, int32_t column) = 0;
  virtual void write_text(int32_t row, int32_t column, std::string_view text) = 0;
  virtual void write_number(int32_t row, int32_t column, double value) = 0;
  // Empties a block, keeping the cells' styles.
  virtual void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) = 0;
  // Tells the user about a refused cell: its address, what it shows and
  // why (empty when the cell says it all).
  virtual void refuse(int32_t row, int32_t column, const std::string& shown,
                      const std::string& explanation) = 0;

  // The progress record of model::excel() on the display.
  virtual void show_progress() {}
  // The elapsed-time line: its clock starts, or it shows the time so far
  // with the row pass's suffix.
  virtual void start_clock() {}
  virtual void show_elapsed(const std::string& /*suffix_german*/,
                            const std::string& /*suffix_english*/) {}
  // Lets the window system run: the display repaints, the user can ask to
  // stop (model::excel().Excel_abort_requested).
  virtual void let_events_run() {}
  // The texts of rows that are all done, given the file that holds their
  // results: shown once the workbook is saved (never when the save fails);
  // by default at once, naming the workbook.
  virtual void rows_done(const std::function<void(const std::string& saved_to)>& texts);
};

// The case of a transient workbook, as its fixed_input sheet gave it.
struct TransientBatch {
  // Every row is computed in a copy of this context: the calling thread's
  // context with the workbook's conductor and site data in a fresh input
  // data set, and the batch's own settings (TB 601, gravity 9.80665 m/s²,
  // AC-resistance formula 1, summer time considered). The user's own
  // context is never changed.
  model::CalcContext context;
  std::array<float, 21> Preload_percent{};  // 1 to Preload_count used, % of the PATL
  int16_t Preload_count = 0;
  std::string Excel_sheet_identifier;
};

// Workers the row passes compute on; 0 (the default) takes every core.
unsigned& transient_batch_threads();

}  // namespace kelo::excel
