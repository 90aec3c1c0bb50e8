#pragma once
// Settings files in the classic profile format: [Section] lines and
// key=value lines. Section and key names are compared without regard to
// case, the first match wins, values are trimmed. A write changes one line in
// place (or adds it) and keeps every other line byte for byte; the file is
// replaced atomically.
//
// Details, chosen to behave like the classic profile functions:
// - Only the first section of a name counts; a later section of the same name
//   is never read or written. Keys before the first section belong to none.
// - Case is folded for the ASCII letters only.
// - A line whose first non-blank character is ';' is a comment. A line
//   without '=' holds no key. The key is the text before the first '=', the
//   value everything after it (inner blanks and further '=' stay).
// - A value enclosed in one pair of matching double or single quotes loses
//   that pair when read ("a b" reads as a b); a write stores the value as given.
// - Bytes are not converted: the file is read and written as UTF-8 text.
// - Lines end with CRLF, LF or a lone CR.
// - A write keeps the key's spelling already in the file and the line's
//   indentation and line end. A new key goes after the section's last key; a
//   new section goes to the end of the file after a blank line. New lines end
//   as the file's first line does (LF for a new file or a file of one line
//   without line end). Missing folders of the path are created.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/safe_file.h"

namespace kelo::platform {

// Lengths the program's readers allow for a value: 511 characters for paths
// and a few switches, 127 for the other switches.
inline constexpr std::size_t kIniLongValue = 511;
inline constexpr std::size_t kIniShortValue = 127;

// The value of key in section, or def when the file, the section or the key is missing.
std::string ini_read(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view def);

// The same, cut to at most max_chars characters (UTF-8 sequences are never
// split) and trimmed again after the cut; the default is cut the same way.
std::string ini_read(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view def, std::size_t max_chars);

// Whether the file holds a section of that name (with or without keys); false
// when the file is missing or cannot be read.
bool ini_has_section(const std::string& path, std::string_view section);

// How long a write waits, by default, for another program's write of the file to end.
inline constexpr std::chrono::milliseconds kIniLockWait{5000};

// Writes key=value into section, creating the file and the section when needed.
// Fails, and leaves the file as it was, when the file could not be read or
// written (a full disk included) or is read-only (no write bit counts for root
// too; error_number EACCES), or when a name is empty or a name or the value
// would break the line structure (line ends, '=' or a leading ';' or '[' in a
// key, ']' in a section name; EINVAL), or when another program's write holds
// the lock file ".NAME.lock" beside the file for longer than lock_wait
// (EWOULDBLOCK). The read, change and replace run under that lock, so two
// programs writing at once lose nothing. Temporary files ".NAME.kelo-XXXXXX"
// that a crashed save left beside the file are removed first, once they are
// ten minutes old; no other name is touched.
FileResult ini_write(const std::string& path, std::string_view section, std::string_view key,
                     std::string_view value, std::chrono::milliseconds lock_wait = kIniLockWait);

}  // namespace kelo::platform
