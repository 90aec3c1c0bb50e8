#pragma once
// What both diagram windows share: a modal window centred over its opener
// when it first shows, the bar of buttons under the picture, the error trap
// of their handlers, the hand-off to the print windows and what closing
// puts back.

#include <QDialog>
#include <cstdint>
#include <functional>

#include "print/print_entries.h"

class QPushButton;

namespace kelo::diagrams {

class DiagramWindow : public QDialog {
  Q_OBJECT

 protected:
  DiagramWindow(QWidget* owner, const QString& object_name);

  // A button of the bar, placed in twips; Enter does not press it.
  QPushButton* bar_button(const QString& object_name, double left, double top, double width);
  // Runs a handler under the window's trap: a run-time error goes to the
  // central handler with the window's name as module.
  void trapped(const char* procedure, const std::function<void()>& work);
  // Hands the diagram to the print windows as the given printout: the
  // preview or the print window, as the print settings say.
  print::PrintoutEnd hand_to_print(int16_t print_kind);
  // What closing the window puts back; nothing unless a window says.
  virtual void restore_on_close() {}

  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* owner_;
  bool placed_ = false;
};

// The object name of a control array's element: "Label4_2".
QString element_name(const char* base, int index);
// Sets a button's or a label's caption (UTF-8).
void set_caption(QWidget* w, const char* text);

}  // namespace kelo::diagrams
