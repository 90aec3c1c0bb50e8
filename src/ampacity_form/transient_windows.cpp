#include "ampacity_form/transient_windows.h"

namespace kelo::form {

// Each shows nothing until its window is built.
void open_transient_diagram(QWidget*) {}
void open_print_preview(QWidget*) {}
void open_print_window(QWidget*) {}

}  // namespace kelo::form
