#pragma once
// The hourglass while a diagram computes, back to the previous pointer on
// every exit.

#include <QApplication>
#include <QCursor>

namespace kelo::diagrams {

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace kelo::diagrams
