#pragma once
// One application object for the widget tests of the input form, created on
// first use (gtest_main runs the tests).

#include <QApplication>

#include "support/qt_runtime.h"

namespace kelo::test {

inline void ensure_qt_application() {
  if (QApplication::instance() != nullptr) return;
  own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_ampacity_form";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Lets queued work (focus changes, window activation) happen.
inline void process_events() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace kelo::test
