#pragma once
// The readers and row loops the batch frames run, and the dialog's two test
// commands. Each works on the workbook of excel_layer.h (the frame has
// selected the sheet), fills model::excel()'s progress record, clears
// Input_ok on a refused cell and looks at Excel_abort_requested at each
// progress display, stopping after the row it has finished.
//
// They run on the interface thread. A loop that spreads its rows over
// workers gives each worker a copy of model::interface_context() installed
// with model::ContextGuard and a WorkerHost whose QuestionRelay it answers
// at its progress displays; the workbook stays with the interface thread.

namespace kelo::excel {

// Steady workbooks: fixed_input with the conductor data only there, or also
// in the rows; then the rows of variable_input_result.
void S_02_io_excel_Fixed_input_einlesen_pruefen_stat();
void Read_check_fixed_input_static_cvar();
void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat();
void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat_var_seildaten();

// Transient workbooks: fixed_input, then the rows cell by cell or as one block.
void S_102_io_excel_Fixed_input_einlesen_pruefen_transient();
void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_Zelle();
void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array();

// The dialog's test commands on a steady workbook.
void Generate_random_test_data();
void Evaluate_deviations();

}  // namespace kelo::excel
