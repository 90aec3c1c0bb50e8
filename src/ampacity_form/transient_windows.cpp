#include "ampacity_form/transient_windows.h"

#include "diagrams/frm_graph_unsteady.h"

namespace kelo::form {

void open_transient_diagram(QWidget* owner) {
  diagrams::show_transient_diagram(owner);
}

// The state sheet's windows come with the printing layer.
void open_print_preview(QWidget*) {}
void open_print_window(QWidget*) {}

}  // namespace kelo::form
