#pragma once
// A settings file that refuses every write, for the windows' tests: its lock
// held by "another program" (a second lock taken in this process, which
// flock(2) excludes just the same) or the file without a write bit (which
// binds root too). The lock wait is short meanwhile, so that a held lock
// costs a test little time; everything is put back afterwards.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/safe_file.h"
#include "shell/settings_store.h"

namespace kelo::test {

enum class SettingsFault { kLockHeld, kReadOnly };

inline const char* name_of(SettingsFault fault) {
  return fault == SettingsFault::kLockHeld ? "lock held" : "read-only file";
}

// The words of the reason the message gives, in German.
inline const char* german_reason_of(SettingsFault fault) {
  return fault == SettingsFault::kLockHeld
             ? "Ein anderes Programm schreibt gerade die Einstellungen"
             : "Die Datei oder ihr Ordner ist schreibgeschützt.";
}

class FailingSettings {
 public:
  FailingSettings(const std::string& ini_path, SettingsFault fault,
                  std::chrono::milliseconds wait = std::chrono::milliseconds(20))
      : path_(ini_path), previous_wait_(shell::set_settings_lock_wait(wait)) {
    shell::forget_settings_failure_told();
    if (fault == SettingsFault::kLockHeld) {
      lock_ = std::make_unique<platform::FileLock>(path_, std::chrono::milliseconds(0));
      held_ = lock_->held();
    } else {
      struct stat st {};
      if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
      held_ = ::chmod(path_.c_str(), 0444) == 0;
    }
  }
  ~FailingSettings() {
    lock_.reset();
    if (mode_ != 0) ::chmod(path_.c_str(), mode_);
    shell::set_settings_lock_wait(previous_wait_);
    shell::forget_settings_failure_told();
  }
  FailingSettings(const FailingSettings&) = delete;
  FailingSettings& operator=(const FailingSettings&) = delete;

  // Whether the fault is in place (the lock had, the mode changed).
  bool in_place() const { return held_; }

 private:
  std::string path_;
  std::chrono::milliseconds previous_wait_;
  std::unique_ptr<platform::FileLock> lock_;
  mode_t mode_ = 0;
  bool held_ = false;
};

}  // namespace kelo::test
