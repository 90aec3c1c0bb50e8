#pragma once
// Starting each widget test of the input form from an unloaded form.

#include <QCoreApplication>
#include <QEvent>

#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"

namespace kelo::test {

// Destroys the form now rather than at the next turn of the event loop.
inline void unload_form1_now() {
  unload_form1();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Unloads a form left by an earlier test and clears the cells a fresh form
// starts from, with reset and preparation enabled as start-up leaves them.
inline void start_from_unloaded_form1() {
  ensure_qt_application();
  unload_form1_now();
  model::input() = {};
  model::input_switches() = {};
  model::input_switches().Reset_inputs_enabled = -1;
  model::input_switches().Form1_init_enabled = -1;
  model::language() = {};
  model::settings() = {};
}

}  // namespace kelo::test
