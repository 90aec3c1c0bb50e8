#pragma once
// Per-user settings by application, section and key, kept with QSettings
// (organisation and application "Kelo"; follows XDG_CONFIG_HOME).
//
// The app argument is the QSettings application name, so its settings live in
// $XDG_CONFIG_HOME/Kelo/<app>.conf (~/.config when unset); the program passes
// kSettingsApp, and an empty app means the same. The section is a group:
// section "MultiLang", key "LangId" is the key "MultiLang/LangId". Values are
// kept as text. The folder is looked up at every call, so a test can redirect it.

#include <string>
#include <string_view>

namespace kelo::platform {

inline constexpr std::string_view kSettingsApp = "Kelo";

void save_setting(std::string_view app, std::string_view section, std::string_view key,
                  std::string_view value);
std::string get_setting(std::string_view app, std::string_view section, std::string_view key,
                        std::string_view def);

}  // namespace kelo::platform
