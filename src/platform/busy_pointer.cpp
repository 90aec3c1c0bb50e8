#include "platform/busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace kelo::platform {
namespace {

// The guards whose pointer is on the application's pointer stack, in the
// order they put it there.
std::vector<BusyPointer*>& shown_guards() {
  static std::vector<BusyPointer*> guards;
  return guards;
}

}  // namespace

BusyPointer::BusyPointer(Qt::CursorShape shape) : shape_(shape) {
  if (QGuiApplication::instance() == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(shape_));
  shown_guards().push_back(this);
  shown_ = true;
}

void BusyPointer::release() {
  if (!shown_) return;
  shown_ = false;
  std::vector<BusyPointer*>& guards = shown_guards();
  const auto mine = std::find(guards.begin(), guards.end(), this);
  if (mine == guards.end()) return;
  // The stack can only lose its top: a guard released out of turn takes the
  // later guards' pointers down with its own and puts theirs back.
  const std::vector<BusyPointer*> later(mine + 1, guards.end());
  for (std::size_t k = 0; k <= later.size(); ++k) QGuiApplication::restoreOverrideCursor();
  guards.erase(mine, guards.end());
  for (BusyPointer* g : later) {
    QGuiApplication::setOverrideCursor(QCursor(g->shape_));
    guards.push_back(g);
  }
}

}  // namespace kelo::platform
