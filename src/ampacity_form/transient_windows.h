#pragma once
// The windows the change-of-state page opens, each modal over the form.

class QWidget;

namespace kelo::form {

// The transient diagram window (temperature and current over time).
void open_transient_diagram(QWidget* owner);

// The print preview and the print window, for the printout Print_kind names.
void open_print_preview(QWidget* owner);
void open_print_window(QWidget* owner);

}  // namespace kelo::form
