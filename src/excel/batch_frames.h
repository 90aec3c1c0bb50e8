#pragma once
// The frames of the two batches around their readers and row loops: choose
// and open the workbook, fixed_input, then variable_input_result, each
// stage in the progress display.
//
// On every way out the workbook is closed, saving what the batch wrote (also
// after an abort or a failure, so no computed row is lost), except after a
// failed open or sheet selection, where nothing was worked on; and the two
// switches the batch clears while it fills the inputs (Reset_inputs_enabled,
// Form1_init_enabled) are back as they were. The save is the batch's last
// step: only when it succeeded does the display say the batch is finished
// and where its results are, and are the switches set as after success; a
// failed save is said in the display instead.

#include <functional>
#include <string>

namespace kelo::excel {

void S_00_io_excel_gesamt_rahmen_stat();
void S_100_io_excel_gesamt_rahmen_transient();

// The texts of rows that are all done: within a frame they wait for the
// save, and are shown with the file that holds the results once it has
// succeeded (never when it failed); outside a frame they are shown at once.
void show_when_saved(const std::function<void(const std::string& saved_to)>& texts);

// The readers and row loops the frames call: the entries of batch_rows.h,
// which tests may replace.
struct BatchSteps {
  std::function<void()> fixed_input_static;
  std::function<void()> fixed_input_static_cvar;
  std::function<void()> rows_static;
  std::function<void()> rows_static_cvar;
  std::function<void()> fixed_input_transient;
  std::function<void()> rows_transient_cells;
  std::function<void()> rows_transient_array;
};
BatchSteps& batch_steps();
void reset_batch_steps();

}  // namespace kelo::excel
