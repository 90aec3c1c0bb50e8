#pragma once
// The print windows the diagram windows open for the graph sheet that
// Print_kind names: the preview (print preview on) or the print window
// (preview off). Both come with the printed sheets.

class QWidget;

namespace kelo::print {

void show_print_preview(QWidget* owner);
void show_print_select(QWidget* owner);

}  // namespace kelo::print
