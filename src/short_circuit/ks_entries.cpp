#include "short_circuit/ks_entries.h"

#include "print/print_entries.h"
#include "short_circuit/ks_form1.h"

namespace kelo::short_circuit {

// The record browser of the short-circuit case database comes here.
void show_standard_case_browser(KS_Form1&) {}

// Writing the case into "st_cases" of the standard-case database comes here.
void save_into_standard_case_table(KS_Form1&) {}

// The file dialog and the record browser of an open case database come here.
void open_case_database(KS_Form1&) {}

// The file dialog and the save-into-existing-database dialog come here.
void save_into_existing_database(KS_Form1&) {}

// The save dialog and the save-into-new-database dialog come here.
void save_into_new_database(KS_Form1&) {}

// The short-circuit report goes through the program's common preview and
// print windows, which show its one message if it fails.
void show_report_preview(KS_Form1& form) {
  print::show_print_preview(&form);
}

void show_print_window(KS_Form1& form) {
  print::show_print_select(&form);
}

}  // namespace kelo::short_circuit
