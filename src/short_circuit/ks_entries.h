#pragma once
// Where the short-circuit form hands over to the case database and to the
// short-circuit report. Each entry is called by its command on the form.

namespace kelo::short_circuit {

class KS_Form1;

// The standard-case browser, opened on the table "st_cases" (Befehl5).
void show_standard_case_browser(KS_Form1& form);
// Saves the case as a new record of the standard-case table (Command2).
void save_into_standard_case_table(KS_Form1& form);
// The database items of the "Datei" menu.
void open_case_database(KS_Form1& form);
void save_into_existing_database(KS_Form1& form);
void save_into_new_database(KS_Form1& form);

// The short-circuit report: its preview window, and the print window that
// prints report kind 5 (Befehl6).
void show_report_preview(KS_Form1& form);
void show_print_window(KS_Form1& form);

}  // namespace kelo::short_circuit
