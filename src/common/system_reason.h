#pragma once
// Why a file could not be written, read or locked, as the system says it
// (an errno value), worded in the interface language: one table for every
// message that gives such a reason (the settings file, the workbooks and
// their locks), so that a German message never ends in English.

#include <string>

namespace kelo {

// A phrase to follow "...: " (no capital, no full stop). The reasons a user
// can meet are ours (a full disk or quota, no permission, a read-only file
// system, a file too large, an input/output error, a file busy or in use, a
// name too long, a missing folder); any other is the system's text with its
// number.
std::string system_reason(int error_number, bool german);

// The same as a sentence of its own: a capital first and a full stop.
std::string system_reason_sentence(int error_number, bool german);

}  // namespace kelo
