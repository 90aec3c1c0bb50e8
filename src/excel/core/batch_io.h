#pragma once
// What the workbook batches need of the world outside the core: the current
// sheet of the open workbook and the Excel dialog. The application gives the
// workbook layer and the dialog; tests and benchmarks give their own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "excel/core/cell_numbers.h"

namespace kelo::excel_core {

// The current worksheet, rows and columns counted from 1. Failures are
// run-time errors (91 without a sheet, 1004 for an address off the sheet).
class BatchSheet {
 public:
  virtual ~BatchSheet() = default;
  virtual SheetCell read(int32_t row, int32_t column) = 0;
  // A text; the cell keeps its style.
  virtual void write_text(int32_t row, int32_t column, std::string_view text) = 0;
  virtual void write_number(int32_t row, int32_t column, double value) = 0;
  // Empties a block, keeping the cells' styles.
  virtual void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) = 0;
  // Makes another sheet of the same workbook current; false when there is
  // none of that name (after its message).
  virtual bool select(const std::string& name) = 0;
};

// The Excel dialog as a batch sees it.
class BatchUi {
 public:
  virtual ~BatchUi() = default;
  // The message for a refused cell of the current sheet.
  virtual void refuse_cell(int32_t row, int32_t column, const std::string& text,
                           const std::string& detail) = 0;
  // Shows model::excel()'s progress record.
  virtual void show_progress() = 0;
  // Starts the elapsed-time clock, and shows the time since.
  virtual void start_clock() = 0;
  virtual void show_elapsed() = 0;
  // Lets the window system handle what is waiting (the abort command among it).
  virtual void let_events_run() = 0;
  // The texts of rows that are all done, given the file that holds their
  // results. A window whose workbook is still to be saved shows them once
  // it is saved (and never when the save fails); by default they are shown
  // at once, naming the workbook.
  virtual void rows_done(const std::function<void(const std::string& saved_to)>& texts);
};

// A dialog that shows nothing: for runs without a window.
class SilentUi : public BatchUi {
 public:
  void refuse_cell(int32_t, int32_t, const std::string&, const std::string&) override {}
  void show_progress() override {}
  void start_clock() override {}
  void show_elapsed() override {}
  void let_events_run() override {}
};

}  // namespace kelo::excel_core
