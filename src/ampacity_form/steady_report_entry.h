#pragma once
// The printed steady-state report with its result tables (Print_kind 1),
// which the result page's print command opens.

class QWidget;

namespace kelo::form {

// Shows the report of Print_kind in the print preview (preview) or prints
// it through the print window, modally over owner; returns when it closes.
void Show_steady_report(bool preview, QWidget* owner);

}  // namespace kelo::form
