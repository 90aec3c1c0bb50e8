#pragma once
// Per-user settings by application, section and key, kept with QSettings
// (organisation and application "Kelo"; follows XDG_CONFIG_HOME).

#include <string>
#include <string_view>

namespace kelo::platform {

void save_setting(std::string_view app, std::string_view section, std::string_view key,
                  std::string_view value);
std::string get_setting(std::string_view app, std::string_view section, std::string_view key,
                        std::string_view def);

}  // namespace kelo::platform
