#include "diagrams/print_entries.h"

namespace kelo::print {

// Nothing visible until the printed sheets exist.
void show_print_preview(QWidget*) {}
void show_print_select(QWidget*) {}

}  // namespace kelo::print
