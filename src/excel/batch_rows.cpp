/*
 * Forwards the batch frames' steps and the dialog's two test commands to the steady and transient
 * implementations. Each steady entry passes the Excel_Leiterdaten_Merker value under which the
 * frame picks it: 2 for conductor data only in fixed_input, 1 for conductor data in the rows too.
 */
#include "excel/batch_rows.h"

#include "excel/steady_batch.h"
#include "excel/transient_batch.h"

namespace kelo::excel {

void S_02_io_excel_Fixed_input_einlesen_pruefen_stat() {
  read_steady_fixed_input(2);
}

void Read_check_fixed_input_static_cvar() {
  read_steady_fixed_input(1);
}

void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat() {
  run_steady_rows(2);
}

void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat_var_seildaten() {
  run_steady_rows(1);
}

void S_102_io_excel_Fixed_input_einlesen_pruefen_transient() {
  read_transient_fixed_input_sheet();
}

// Chosen when Excel_Zelle_Array_Schreiben_Merker is 1; the array variant below when it is 2.
void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_Zelle() {
  run_transient_rows_cells();
}

void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array() {
  run_transient_rows_array();
}

void Generate_random_test_data() {
  generate_random_test_data();
}

void Evaluate_deviations() {
  evaluate_deviations();
}

}  // namespace kelo::excel
