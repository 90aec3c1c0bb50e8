#pragma once

// The advice a batch gives on the files it leaves behind: hidden files that
// may hold a workbook, how to copy them to a name of one's own, and lock
// files that could not be removed. Texts in the interface language (de:
// German), whole sentences per language. The notice of the hidden files
// beside a workbook (hidden_files_text) is here too; excel_layer.h, where
// its callers find it, declares it.

#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "platform/workbook_lock.h"

namespace kelo::excel {

// That a hidden file is hidden: no file chooser lists it by default.
std::string hidden_file_advice(bool one, bool de);

// A user as a message names them: by the account's name, or its number
// where the system knows no name; one outside the program's user namespace
// (an owner it does not map) as such. kWho: "the user A" ("der Benutzer A"),
// kOf: "of the user A" ("des Benutzers A"), kTo: "the user A" ("dem
// Benutzer A").
enum class UserCase { kWho, kOf, kTo };
std::string user_words(const platform::Owner& owner, UserCase c, bool de);
// Whether an owner is this user: one the program's user namespace does not map never is.
bool is_user(const platform::Owner& owner);

// Who can remove a hidden file that the sticky bit of its folder keeps
// from the user: its owner and the folder's owner, each named where the
// system tells, once where they are one.
std::string owners_can_remove(const std::string& hidden, bool de);

// How to keep the hidden file that holds the only copy of the results: under a copy's name
// ending in .xlsx, on a line of its own, in a file manager or by lines to paste in a terminal.
std::string keep_advice(const std::string& hidden, bool de);

// Lock files of ours that stayed after the batch, named with why each stays.
std::string locks_left_text(const std::vector<platform::LockLeft>& files, bool de);

}  // namespace kelo::excel
