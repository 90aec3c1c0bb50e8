#pragma once
// The fixed_input sheet of a transient workbook: its identifier in B2, the
// site, conductor and resistance data in column C and the preload list
// C64:C83, checked cell by cell.

#include "excel/core/transient_sheet.h"

namespace kelo::excel {

// Reads and checks the current sheet into batch: its context becomes a copy
// of the calling thread's context with a fresh input data set filled from
// the sheet and the batch's own settings. Every refused cell is told through
// sheet.refuse (a few first with a message box of their own) and reading
// goes on, so one run names every faulty cell. Sets Input_ok of the calling
// thread's context: -1 when every cell passed, else 0; returns whether they
// all passed.
bool read_transient_fixed_input(TransientSheet& sheet, TransientBatch& batch);

}  // namespace kelo::excel
