#pragma once
// The rows of a steady workbook: every data row of variable_input_result
// from row 5 to the first empty flag in column B ("1" computed, "2" passed
// over), computed by each method the workbook ticks, the results written
// into the row's ten result cells as texts.
//
// The rows are read in order on the calling thread, which owns the workbook
// (what a row leaves empty it takes from the rows before: the direction of
// an empty calculation-type cell, a conductor column its condition skips),
// and computed on `threads` workers, each row from its own full snapshot, so
// nothing one row's methods leave behind (the temperature of a Webs or Kirn
// solution) reaches another and the results are those of one thread. A
// worker's question (Webs: a perpendicular wind below 0.2 m/s, a Grashof
// number above 1e7) is asked on the calling thread once every row before it
// has been written, so questions come in row order as in one thread.

#include <array>
#include <cstdint>
#include <string>

#include "excel/core/batch_io.h"
#include "excel/core/steady_inputs.h"
#include "model/input_data.h"

namespace kelo::excel_core {

inline constexpr int32_t kFirstDataRow = 5;
inline constexpr int32_t kRowScanLimit = 100000;

// The first result column: TB 601, TB 207, Kirn, Webs, busbar, each a
// current (bundle total, A) and a temperature (°C).
int32_t first_result_column(int16_t layout);

// The ten result texts of a row computed from these inputs, on the calling
// thread's context: "####0" currents of the whole bundle, "###0.0"
// temperatures, "Error" for a method that failed or gave up, " - " for a
// method not ticked or the direction not chosen.
std::array<std::string, 10> compute_steady_row(const model::InputData& row_inputs);

// The row loop (the sheet variable_input_result current; the fixed inputs
// read into the batch). Leaves the outcome in the batch context's Input_ok
// (0 when a refused cell or a failure stopped it) and the progress record
// of model::excel(); an end of the program raised by a method's question is
// thrown on, after the rows before it were written.
void run_steady_rows(SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui, unsigned threads);

}  // namespace kelo::excel_core
