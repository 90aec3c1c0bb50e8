#pragma once
// Program start: languages and titles, the settings, the main window.

#include <functional>
#include <string>

namespace kelo::shell {

// The two case databases the program ships, made at start when missing
// (each true when it made its file). main() wires them: the shell knows no
// case layout.
struct ShippedDatabases {
  std::function<bool(const std::string& path)> quick_access;
  std::function<bool(const std::string& path)> standard_case;
};
ShippedDatabases& shipped_databases();

// Runs start-up once. use_dialog_setting true shows the language dialog only
// when the user asked for it; false always shows it. Returns false when an
// error made start-up stop early (the main window is then not shown).
bool S00_Start_Programminitialisierung(bool use_dialog_setting);

// Fills the title texts and document names of both languages.
void fill_title_strings();
// Title_strings_current and the short-circuit titles of the interface
// language as start-up sets them; nothing for other languages.
void set_current_titles();

}  // namespace kelo::shell
