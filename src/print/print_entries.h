#pragma once
// The print commands' windows for the printout Print_kind names: the
// preview (print preview on) or the print window (preview off). Each is
// modal over owner and returns when it has closed.

class QWidget;

namespace kelo::print {

enum class PrintoutEnd {
  kDone,       // delivered, or nothing to deliver
  kAbandoned,  // an error stopped the printout; its message has been shown
  // The steady graph sheet found no result at a corner of its scales: the
  // steady diagram window that started it closes.
  kCloseDiagram,
};

PrintoutEnd show_print_preview(QWidget* owner);
PrintoutEnd show_print_select(QWidget* owner);

}  // namespace kelo::print
