#pragma once
// Why a file could not be written, read or locked, as the system says it
// (an errno value), worded in the interface language: one table for every
// message that gives such a reason (the settings file, the workbooks and
// their locks, the PDF files), so that a German message never ends in
// English.

#include <string>
#include <string_view>

namespace kelo {

// A phrase to follow "...: " (no capital, no full stop). The reasons a user
// can meet with files on a local disk, a network drive or a busy machine
// are ours; any other is "Systemfehler N" / "system error N", never the
// system's own (English) text.
std::string system_reason(int error_number, bool german);

// The same for a folder that is missing (ENOENT, ENOTDIR) where it is known
// which: it is named, as the path the user sees may be a link that lives
// elsewhere.
std::string missing_folder_reason(const std::string& folder, bool german);

// What a name stands after on its line. A message box takes a line that
// begins with it for a name and keeps it whole (see Host::message_box).
inline constexpr std::string_view kNameIndent = "   ";
// What a line to paste in a terminal stands after, one blank more than a
// name. A box never shortens it: it wraps it where it is too wide, so that
// what the user selects of it is what runs.
inline constexpr std::string_view kPasteIndent = "    ";

// A folder, a file or a part of a workbook named within a sentence, on a
// line of its own and indented as the messages set a workbook's path
// ("\r\n   NAME\r\n"): a message box wraps a long name mid-name otherwise.
// The sentence goes on on the next line.
std::string name_on_own_line(const std::string& name);

// A phrase that ends a sentence, with its full stop: none is added where it
// ends in one already, or in a question or exclamation mark.
std::string ending_sentence(std::string phrase);

// A phrase as a sentence of its own: a capital first and a full stop.
std::string as_sentence(std::string phrase);

// system_reason as a sentence.
std::string system_reason_sentence(int error_number, bool german);

}  // namespace kelo
