#pragma once
// The busy mouse pointer around a run, back to the arrow on every exit.

#include <QApplication>
#include <QCursor>

namespace kelo::form {

class BusyPointer {
 public:
  explicit BusyPointer(Qt::CursorShape shape = Qt::WaitCursor) {
    QApplication::setOverrideCursor(QCursor(shape));
  }
  // A page change inside the run may have set the arrow already.
  ~BusyPointer() {
    if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace kelo::form
