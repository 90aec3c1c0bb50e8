#pragma once
// Reading and writing the settings: the settings file (sections Seildatei and
// Tumi) and the per-user section MultiLang.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/safe_file.h"

namespace kelo::shell {

inline constexpr std::string_view kMissingMarker = "kein Eintrag gefunden";

// The settings-file writes of one action. A write the user asked for (a menu
// item, an option in a dialog, a path chosen) runs inside a kUser scope: when
// a write fails, the user is told once, when the outermost scope ends, with
// the file and the reason. Writes the program makes on its own (start-up
// defaults, the window state) run inside a kProgram scope: their failure is
// told at most once per run. Scopes nest; the outermost one reports. Once a
// write of the scope ran out of time waiting for another program's lock, the
// scope's further writes do not wait again.
class SettingsWrites {
 public:
  enum Origin { kUser, kProgram };
  explicit SettingsWrites(Origin origin = kUser);
  ~SettingsWrites();
  SettingsWrites(const SettingsWrites&) = delete;
  SettingsWrites& operator=(const SettingsWrites&) = delete;

  struct State;  // what the outermost scope collects

 private:
  State* outer_ = nullptr;  // the scope this one opened, or nullptr when nested
};

// Writes one key of section Tumi (or another section) into the settings
// file, inside the current SettingsWrites scope (a kUser scope of its own
// when none is open). True when the key was stored.
bool write_tumi(std::string_view key, std::string_view value);
bool write_ini(std::string_view section, std::string_view key, std::string_view value);

// A choice of section Tumi stored as the user made it: the key is written
// first, and only when the settings file took it do the cell and its text
// take the value. False, with both as they were, when it did not.
bool store_choice(std::string_view key, int16_t value, int16_t& cell, std::string& text);

// The print-preview choice (1 on, 2 off; off prints to the printer) stored
// as store_choice stores it.
bool store_print_preview(int16_t mode);

// What the user is told when writing the settings file at path failed;
// lock_wait is how long the write waited for another program's lock, which
// the message names when that lock was the reason. Any other reason is the
// failure's (its errno, or what the write found: a read-only file, a missing
// folder named), worded in the interface language.
std::string settings_write_failure_text(const std::string& path,
                                        const platform::FileResult& failure,
                                        std::chrono::milliseconds lock_wait, int16_t ui_language);

// Test seams: how long a write waits for another program's lock (returns the
// previous wait), and forgetting that the program's own writes told of a
// failure in this run.
std::chrono::milliseconds set_settings_lock_wait(std::chrono::milliseconds wait);
void forget_settings_failure_told();

// The per-user section MultiLang.
void save_multilang(std::string_view key, std::string_view value);
std::string get_multilang(std::string_view key, std::string_view def);
// LangId or LangId_print as a number; a text that is no whole number in the
// 16-bit range gives def.
int16_t get_multilang_number(std::string_view key, int16_t def);
// ShowDialog: a number is true when not 0; "True"/"False" are read as words;
// anything else gives def. Returns -1 or 0.
int16_t get_multilang_bool(std::string_view key, int16_t def);

// A whole number in [lo, hi] from a trimmed text, or false.
bool parse_switch(std::string_view text, int lo, int hi, int16_t& out);

// Sets Common_appdata_folder, Ini_folder, Ini_file_path and Data_folder.
void set_settings_paths(const std::string& appdata_folder, const std::string& data_folder_name);

// When the settings file does not exist at all (there is no conductor-database
// installer on this platform to write it), or exists but holds neither section
// Seildatei nor Tumi (empty after a failed save elsewhere, or only the other
// program's sections), adds every default key, the transfer-file entry
// pointing to Einseil1.dat in the data folder, through the normal key writes:
// what the file holds stays as it is. A file with either section is left
// alone, so a missing transfer-file entry there still ends the program.
// Returns true when it wrote the defaults.
bool add_default_settings();

// One statement of a longer sequence, and what runs it: start-up passes its
// error trap, so that an error in one statement goes on with the next.
using Statement = std::function<void()>;
using StatementRunner = std::function<void(const Statement&)>;

// Reads the settings file and LangId_print into the cells, in start-up order,
// with the messages for missing paths, each read and each message a statement
// of its own. A missing transfer-file entry ends the program through the host.
// Also sets Gravity and Print_output.
void read_settings_file(const StatementRunner& run);

}  // namespace kelo::shell
