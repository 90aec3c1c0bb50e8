/*
 * Shared fixture of the measurement tests, with helpers that open a fresh window, read and write
 * the settings file and feed scripted weather readings. Construction resets the model cells,
 * selects German and points the settings at the temporary environment. Destruction removes the
 * window first, then clears the modal runner, table chooser, weather source and window hooks, and
 * resets the cells again so that no test sees another's state.
 */
#pragma once
// Common ground of the measurement-window tests: an application object, a
// temporary settings file, a recording host and fresh cells.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>

#include "measurement/frm_mess_01.h"
#include "measurement/measurement_window.h"
#include "model/measurement.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "shell/hooks.h"
#include "shell/settings_store.h"
#include "support/locale_switch.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::test {

// Creates a single QApplication for the whole process; argc and argv are static because the
// application keeps referring to them for its lifetime.
inline void ensure_application() {
  if (QApplication::instance() != nullptr) return;
  own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_measurement";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Readings from a script; zeros once it is used up.
class ScriptedInstruments final : public measurement::WeatherSource {
 public:
  measurement::Readings read() override {
    // An empty script yields value-initialised Readings, which the cycle tests treat as all zeros.
    if (script.empty()) return {};
    measurement::Readings r = script.front();
    script.pop_front();
    return r;
  }
  std::deque<measurement::Readings> script;
};

class MeasurementWindowTest : public ::testing::Test {
 protected:
  MeasurementWindowTest() {
    ensure_application();
    reset_cells();
    model::language().UI_language = 1;
    shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
  }
  ~MeasurementWindowTest() override {
    // The window is destroyed before the hooks and cells it was built with are reset.
    window_.reset();
    shell::set_modal_runner(nullptr);
    measurement::set_table_file_chooser(nullptr);
    measurement::set_weather_source(nullptr);
    shell::window_hooks() = {};
    reset_cells();
  }

  static void reset_cells() {
    model::language() = {};
    model::settings() = {};
    model::messages() = {};
    model::session() = {};
    model::measurement() = {};
  }

  // Each call destroys any earlier window and hands the scripted instruments to the new one.
  measurement::FrmMess01& open() {
    window_ = std::make_unique<measurement::FrmMess01>(instruments_);
    return *window_;
  }
  measurement::FrmMess01& w() { return *window_; }

  std::string ini(std::string_view key) const {
    // Reads the Tumi section; the "<missing>" default lets a caller tell an absent key from an
    // empty one.
    return platform::ini_read(model::settings().Ini_file_path, "Tumi", key, "<missing>");
  }
  void set_ini(std::string_view key, std::string_view value) {
    ASSERT_TRUE(platform::ini_write(model::settings().Ini_file_path, "Tumi", key, value));
  }

  TempEnv env_;
  ScopedRecordingHost host_;
  // Declared before window_, so it is destroyed after the window it was handed to.
  ScriptedInstruments instruments_;
  std::unique_ptr<measurement::FrmMess01> window_;
};

}  // namespace kelo::test
