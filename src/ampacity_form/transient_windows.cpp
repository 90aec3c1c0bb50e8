#include "ampacity_form/transient_windows.h"

#include "diagrams/frm_graph_unsteady.h"
#include "print/print_entries.h"

namespace kelo::form {

void open_transient_diagram(QWidget* owner) {
  diagrams::show_transient_diagram(owner);
}

void open_print_preview(QWidget* owner) {
  print::show_print_preview(owner);
}

void open_print_window(QWidget* owner) {
  print::show_print_select(owner);
}

}  // namespace kelo::form
