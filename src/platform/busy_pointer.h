#pragma once
// The busy pointer: the given pointer shape while the guard lives, and on
// every way out exactly the pointer it put up taken down again. A pointer
// that someone else put up (the caller's own busy pointer) stays, so a
// command opened from a busy window never ends its opener's hourglass.
// Interface thread only; without an application object it does nothing.

#include <Qt>

namespace kelo::platform {

class BusyPointer {
 public:
  explicit BusyPointer(Qt::CursorShape shape = Qt::WaitCursor);
  ~BusyPointer() { release(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

  // Takes this guard's pointer down ahead of the end of its scope (before a
  // message box, say); the guard then does nothing more.
  void release();

 private:
  Qt::CursorShape shape_;
  bool shown_ = false;
};

}  // namespace kelo::platform
