#include "excel/batch_rows.h"

#include "excel/transient_batch.h"

namespace kelo::excel {

void S_02_io_excel_Fixed_input_einlesen_pruefen_stat() {
  // Comes with the steady batch.
}

void Read_check_fixed_input_static_cvar() {
  // Comes with the steady batch.
}

void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat() {
  // Comes with the steady batch.
}

void S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat_var_seildaten() {
  // Comes with the steady batch.
}

void S_102_io_excel_Fixed_input_einlesen_pruefen_transient() {
  read_transient_fixed_input_sheet();
}

void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_Zelle() {
  run_transient_rows_cells();
}

void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array() {
  run_transient_rows_array();
}

void Generate_random_test_data() {
  // Comes with the test commands.
}

void Evaluate_deviations() {
  // Comes with the test commands.
}

}  // namespace kelo::excel
