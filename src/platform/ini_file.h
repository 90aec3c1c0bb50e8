#pragma once
// Settings files in the classic profile format: [Section] lines and
// key=value lines. Section and key names are compared without regard to
// case, the first match wins, values are trimmed. A write changes one line in
// place (or adds it) and keeps every other line byte for byte; the file is
// replaced atomically.

#include <string>
#include <string_view>

namespace kelo::platform {

// The value of key in section, or def when the file, the section or the key is missing.
std::string ini_read(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view def);

// Writes key=value into section, creating the file and the section when needed.
// Returns false when the file could not be written.
bool ini_write(const std::string& path, std::string_view section, std::string_view key,
               std::string_view value);

}  // namespace kelo::platform
