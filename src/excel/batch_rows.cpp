#include "excel/batch_rows.h"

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
  // Comes with the transient batch.
}

void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_Zelle() {
  // Comes with the transient batch.
}

void S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array() {
  // Comes with the transient batch.
}

void Generate_random_test_data() {
  // Comes with the test commands.
}

void Evaluate_deviations() {
  // Comes with the test commands.
}

}  // namespace kelo::excel
