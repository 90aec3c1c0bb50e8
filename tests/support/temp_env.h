/*
 * Gives one test a fresh folder under the system's temp directory, with appdata and config
 * subfolders, and points KELO_APPDATA and XDG_CONFIG_HOME at them. The destructor puts back each
 * variable's former value, or unsets it, and removes the folder; the folder is handed to on_stop_
 * before anything is created in it.
 */
#pragma once
// A temporary KELO_APPDATA and XDG_CONFIG_HOME for one test; removed afterwards,
// also where the test program is stopped.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "support/on_stop.h"

namespace kelo::test {

class TempEnv {
 public:
  TempEnv() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("kelo-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    on_stop_.remove(root_);
    std::filesystem::create_directories(root_ / "appdata");
    std::filesystem::create_directories(root_ / "config");
    // Saved before the setenv calls below, else the test's own folders would be what the
    // destructor restores.
    save("KELO_APPDATA", appdata_);
    save("XDG_CONFIG_HOME", config_);
    setenv("KELO_APPDATA", (root_ / "appdata").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  ~TempEnv() {
    restore("KELO_APPDATA", appdata_);
    restore("XDG_CONFIG_HOME", config_);
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing where the folder is already gone
    // or cannot be removed.
    std::filesystem::remove_all(root_, ec);
  }
  TempEnv(const TempEnv&) = delete;
  TempEnv& operator=(const TempEnv&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path appdata() const { return root_ / "appdata"; }
  std::filesystem::path config() const { return root_ / "config"; }

 private:
  static void save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restore(const char* name, const std::optional<std::string>& slot) {
    // An empty slot means the variable was not set before the test, so it is unset rather than set
    // to an empty string.
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }
  std::filesystem::path root_;
  OnStop on_stop_;
  std::optional<std::string> appdata_, config_;
};

}  // namespace kelo::test
