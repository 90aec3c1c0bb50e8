#pragma once
// Where the program keeps its files.

#include <string>

namespace kelo::platform {

// The common application-data folder: $KELO_APPDATA when set, else the
// standard data location. No trailing separator.
std::string common_appdata_folder();

// The folder the program was started from (where its documents lie).
std::string program_folder();

}  // namespace kelo::platform
