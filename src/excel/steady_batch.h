#pragma once
// The steady workbook batch and the dialog's two test commands on the
// workbook of excel_layer.h and the Excel dialog. The work itself is in
// excel/core (steady_inputs, steady_rows, steady_test_data).

#include <cstdint>

namespace kelo::excel {

// fixed_input of the open workbook (the sheet current), read into a batch of
// its own; leaves Input_ok. layout: 2 conductor data in fixed_input, 1 per row.
void read_steady_fixed_input(int16_t layout);
// The rows of variable_input_result (the sheet current) of the batch the
// reader began; leaves Input_ok (0 when the batch stopped on a refused cell
// or a failure, or no reader ran before).
void run_steady_rows(int16_t layout);

// The test commands: choose a steady workbook with the conductor data in
// fixed_input, fill it with random data sets / evaluate its deviations, save.
void generate_random_test_data();
void evaluate_deviations();

// Worker threads of the rows: 0 (the default) one per core.
void set_steady_batch_threads(unsigned threads);

}  // namespace kelo::excel
