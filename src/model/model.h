#pragma once
// The shared cells of the program: one instance of each struct, reached through
// its accessor. Field names are the program's own cell names. A reset is an
// assignment of a default-constructed struct.
//
// Language, ErrorContext, Messages, HandlerNames and Session are part of the calculation
// context (model/context.h): each thread reaches the context installed on
// it. The other structs here belong to the interface thread.

#include <array>
#include <cstdint>
#include <string>

namespace model {

// Interface and printout languages: 1 German, 2 English (printouts also
// 3 French, 4 Spanish, written only by the short-circuit form).
struct Language {
  int16_t UI_language = 1;
  int16_t Print_language = 1;
  int16_t Show_language_dialog = -1;  // -1 show at start, 0 do not
};

// Where the last run-time error happened and what the error handler decided.
struct ErrorContext {
  std::string Err_module_name;
  std::string Err_procedure_name;
  int16_t Err_action = 0;
  // Silent retries granted to error 380 (0 to 3); a printed report sets it
  // back to 0 when it starts drawing.
  int16_t Print_retry_counter = 0;
};

// Buffers in which messages are assembled before they are shown.
struct Messages {
  std::string Msg_text;
  std::string Msg_line_break;
  int16_t Msg_answer = 0;  // answer of the last question: 6 Yes, 7 No
};

// What the central error handler's messages name from cells of the
// interface thread: the product title (Title_strings_current[2]) and the
// worksheet last addressed (Excel_sheet_name). A worker's context carries a
// copy taken on the interface thread before the worker starts.
struct HandlerNames {
  std::string Product_title;
  std::string Excel_sheet_name;
};

// Printing: Print_kind 1 steady report, 2 steady graph, 3 transient graph,
// 4 transient state sheet, 5 short-circuit report; Print_output 1 printer,
// 2 preview; Druckvorschau 1 preview on, 2 off.
struct PrintControl {
  int16_t Print_kind = 0;
  int16_t Print_output = 0;
  int16_t Druckvorschau = 1;
};

// Session-wide settings and modes.
struct Session {
  // 0 at start; 1 input form, 2 Excel batch. On a method error 1 shows the
  // message, 2 only records it, anything else closes the workbook and ends.
  int16_t Calc_caller_mode = 0;
  // Decimal separator of the user's locale: 1 comma, 2 point, 0 neither.
  int16_t Decimal_separator_mode = 2;
  // Gravitational acceleration from the Gravi_merker setting (9.80665, 9.78
  // or 9.83 m/s²); 0 until start-up has read the settings.
  double Gravity = 0.0;
  // -1 while the result page runs the steady calculation: the steady methods
  // then hand back their heat-balance line for the input form.
  int16_t Show_heat_balance = 0;
  // -1 while a result table, diagram or printout recalculates single points.
  int16_t Table_run_active = 0;

  // The stored switches a calculation reads (their text twins and the keys
  // of the settings file are in Settings).
  int16_t Formel_merker = 2;    // AC-resistance formula of the Webs method
  int16_t wi_v_wi_merker = -1;  // -1 ask before raising a low perpendicular wind speed
  int16_t wzsz_merker = 2;      // summer time in the sun position: 1 yes, 2 no
  int16_t cigre_TKW_merker =
      1;  // heat capacity with (1) or without (2) its temperature coefficient
};

// Product titles and document names of the current language, set by start-up
// and by the language items.
struct Titles {
  // 0 product name and version, 1 subtitle, 2 subtitle variant, 3 "Version 8.1".
  std::array<std::string, 4> Title_strings_german;
  std::array<std::string, 4> Title_strings_english;
  // In another order: 0 subtitle, 1 caption text, 2 product name and version,
  // 3 "Version 8.1"; empty when the language is neither 1 nor 2.
  std::array<std::string, 4> Title_strings_current;
  // 0 title, 1 product name of the short-circuit part.
  std::array<std::string, 2> Shortcircuit_title_strings;
  std::array<std::string, 11> Pdf_file_names;
  std::array<std::string, 2> Ks_pdf_names;
  std::array<std::string, 3> Pdf_paths;  // last path opened per help slot
  std::string Data_folder_name;
};

// Cells of the Excel exchange that other parts set or show.
struct ExcelState {
  std::string Excel_workbook_path;    // the workbook chosen for the current batch
  std::string Excel_sheet_name;       // worksheet last addressed
  int16_t Excel_calc_mode = 0;        // 1 steady, 2 transient workbook
  int16_t Excel_abort_requested = 0;  // 1 when the user asked to stop
  int16_t Excel_busy = 0;             // -1 while a batch runs
  int16_t Excel_form_height = 10700;  // twips; below 10700 the test commands are hidden
  // The progress the batches report and the Excel dialog shows.
  std::string Excel_progress_text1;
  std::string Excel_progress_text2;
  float Excel_progress_percent = 0.0F;  // 0 to 100
};

Language& language();
// Whether the interface speaks German (otherwise English).
inline bool german() {
  return language().UI_language == 1;
}
ErrorContext& error_context();
Messages& messages();
PrintControl& print_control();
Session& session();
Titles& titles();
ExcelState& excel();

// The names for the calling thread's error messages: on the interface thread
// read from the cells, on any other thread from its context's copy.
HandlerNames handler_names();

}  // namespace model
