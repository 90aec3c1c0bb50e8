/*
 * Gives each shell test a single process-wide Qt application, a temporary folder that the shell's
 * settings paths point at, a recording host installed for the test's lifetime, and global model
 * cells cleared both before and after the test. The settings helpers go through whatever path
 * model::settings().Ini_file_path holds at the moment of the call. The user helpers read and write
 * the "MultiLang" section of the per-user store.
 */
#pragma once
// Common ground of the shell tests: an application object, a temporary
// settings folder and user store, a recording host and fresh shared cells.

#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "platform/user_settings.h"
#include "shell/form_main.h"
#include "shell/hooks.h"
#include "shell/settings_store.h"
#include "shell/startup.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::test {

// The application is built once per process and never deleted, because Qt allows only one
// QApplication and widgets cannot exist without it. argc and argv are static because QApplication
// keeps references to them for its whole lifetime.
inline QApplication& application() {
  own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

class ShellTest : public ::testing::Test {
 protected:
  // The application must exist before any widget is made, and the cells are cleared before
  // set_settings_paths so that it writes into fresh settings.
  ShellTest() {
    application();
    reset_cells();
    shell::set_settings_paths(env_.appdata().string(), "Kelo V.8.1");
  }
  // Undoes every global a test can install, so the next test starts from the same state. The
  // members env_ and host_ are destroyed only after this body runs, so the form is unloaded while
  // the recording host and the temporary folder still exist.
  ~ShellTest() override {
    shell::unload_form_main();
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    shell::window_hooks() = {};
    reset_cells();
  }

  static void reset_cells() {
    model::language() = {};
    model::titles() = {};
    model::settings() = {};
    model::messages() = {};
    model::print_control() = {};
    model::session() = {};
    model::excel() = {};
    model::error_context() = {};
  }

  std::string ini_path() const { return model::settings().Ini_file_path; }
  // The "<missing>" fallback lets a test tell a missing key from one stored empty.
  std::string ini(std::string_view section, std::string_view key) const {
    return platform::ini_read(ini_path(), section, key, "<missing>");
  }
  void set_ini(std::string_view section, std::string_view key, std::string_view value) {
    // An ASSERT inside a void helper leaves only this helper, not the calling test.
    ASSERT_TRUE(platform::ini_write(ini_path(), section, key, value));
  }
  // A settings file with both links to the conductor database.
  void write_links() {
    set_ini("Seildatei", "Seildatenbanknamepluspfad", "/opt/lumbase/lumbase");
    set_ini("Seildatei", "Einseil1_dat", "/srv/transfer/Einseil1.dat");
  }
  static void set_user(std::string_view key, std::string_view value) {
    platform::save_setting(platform::kSettingsApp, "MultiLang", key, value);
  }
  static std::string user(std::string_view key) {
    return platform::get_setting(platform::kSettingsApp, "MultiLang", key, "<missing>");
  }

  TempEnv env_;
  ScopedRecordingHost host_;
};

}  // namespace kelo::test
