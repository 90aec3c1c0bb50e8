#pragma once
// The program's settings: the paths and switches of the settings file
// ozm_8160.ini and where it lies. Start-up fills them; menus and dialogs
// change a cell and its stored key together. Each switch has a text twin
// holding the text written to the file.
//
// Kept elsewhere: the languages (language()), Druckvorschau and Print_output
// (print_control()); Gravity, Decimal_separator_mode and the switches a
// calculation reads (Formel_merker, wi_v_wi_merker, wzsz_merker,
// cigre_TKW_merker) are in session(), part of the calculation context.

#include <cstdint>
#include <string>

namespace model {

struct Settings {
  // Where the settings live.
  std::string Common_appdata_folder;
  std::string Ini_folder;     // Common_appdata_folder + "/Lumbase V.6.0"
  std::string Ini_file_path;  // Ini_folder + "/ozm_8160.ini"
  std::string Data_folder;    // Common_appdata_folder + "/Kelo V.8.1"
  std::string Ini_default_text;

  // Paths.
  std::string Conductor_db_program_path;  // section Seildatei, key Seildatenbanknamepluspfad
  std::string Transfer_file_path;         // section Seildatei, key Einseil1_dat
  std::string Calc_data_db_path;          // Berechnungsdaten
  std::string Calc_data_dir;              // its folder
  std::string Quick_access_db_path;       // worstcasedatenTumiV81
  std::string Standard_case_db_file;      // Standardfalldaten

  // Switches (section Tumi).
  int16_t startfenster = 1;  // 1 start window, 2 measurement window
  std::string Start_window_text = "1";
  std::string Druckvorschau_text = "1";  // the number is print_control().Druckvorschau
  int16_t Vollbildmodus = 1;             // 1 full screen, 2 window
  std::string Vollbildmodus_text = "1";
  int16_t Excel_Leiterdaten_Merker = 2;  // 1 conductor data per row, 2 in fixed_input only
  std::string Excel_Leiterdaten_Merker_text = "2";
  std::string Formel_merker_text = "2";
  int16_t Gravi_merker = 1;  // 1 = 9.80665, 2 = 9.78, 3 = 9.83 m/s²
  std::string Gravi_merker_text = "1";
  std::string wi_v_wi_merker_text = "-1";
  int16_t Mess_merker = 0;  // -1 show the measured-value field on the input form
  std::string Mess_merker_text = "0";
  std::string wzsz_merker_text = "2";
  std::string cigre_TKW_merker_text = "1";
  int16_t Excel_Zelle_Array_Schreiben_Merker = 2;  // 1 cell by cell, 2 as one array
  std::string Excel_Zelle_Array_Schreiben_Merker_text = "2";
  std::string Decimal_separator_mode_text;

  // Shell state.
  std::string Os_version_major;
  int16_t Measurement_menu_switch = 0;  // 2: the main window offers the measurement window
  int16_t Path_dialog_mode = 0;         // which path the path dialog edits (1 to 4)
};

// Cells of parts of the program that are not built yet and that start-up
// gives their start values; they move to their owners when those exist.
struct StartCells {
  int16_t Umgebtemp_merker1 = 9999;
  int16_t Umgebtemp_merker2 = 9999;
  uint32_t Graph_fore_colour = 0xFFFFFF;  // white
};

Settings& settings();
StartCells& start_cells();

}  // namespace model
