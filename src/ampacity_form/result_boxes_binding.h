#pragma once
// Connects the input boxes of the result page (table range, wind speeds,
// measured values) to their rules: change handling, keys, typing limits and
// the Enter steps.

class QWidget;

namespace kelo::form {

// Binds the boxes found by object name on form. Call once, when it loads.
void bind_result_boxes(QWidget* form);

}  // namespace kelo::form
