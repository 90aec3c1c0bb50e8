#pragma once
// The transient batch on the workbook of the Excel dialog: the sheet of
// excel_layer.h behind the core's reader and row passes, the progress in
// the dialog. The batch's case lives from the fixed-input reader to the
// row pass of the same run.

#include "excel/core/transient_sheet.h"

namespace kelo::excel {

// The case the last fixed-input reader took over.
TransientBatch& transient_batch();

void read_transient_fixed_input_sheet();
void run_transient_rows_cells();
void run_transient_rows_array();

}  // namespace kelo::excel
