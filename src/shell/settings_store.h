#pragma once
// Reading and writing the settings: the settings file (sections Seildatei and
// Tumi) and the per-user section MultiLang.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelo::shell {

inline constexpr std::string_view kMissingMarker = "kein Eintrag gefunden";

// Writes one key of section Tumi (or another section) into the settings
// file; the result goes to Ini_call_result.
void write_tumi(std::string_view key, std::string_view value);
void write_ini(std::string_view section, std::string_view key, std::string_view value);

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
