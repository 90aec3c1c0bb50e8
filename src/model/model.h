#pragma once
// The shared cells of the program: one instance of each struct, reached through
// its accessor. Field names are the program's own cell names. A reset is an
// assignment of a default-constructed struct.
//
// Each thread has its own instances, so a batch may compute rows on worker
// threads without sharing state.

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
};

// Buffers in which messages are assembled before they are shown.
struct Messages {
  std::string Msg_text;
  std::string Msg_line_break;
  int16_t Msg_answer = 0;  // answer of the last question: 6 Yes, 7 No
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
};

Language& language();
ErrorContext& error_context();
Messages& messages();
PrintControl& print_control();
Session& session();

}  // namespace model
