#pragma once
// Connects the typed input boxes of the input form to their rules: change
// handling, key filters, length limits and the Enter-key focus chain.

class QWidget;

namespace kelo::form {

// Binds every input box of the form found by object name ("Text19" ...), and
// the Enter steps of Combo3 and Option1. Call once, when the form loads.
void bind_input_boxes(QWidget* form);

// True when the control, its containers and the window are enabled and
// visible, so the focus can go there.
bool can_take_focus(const QWidget* control);

// True when the control itself is enabled, whatever its containers are (the
// page of an unavailable tab disables everything on it).
bool enabled_itself(const QWidget* control);

}  // namespace kelo::form
