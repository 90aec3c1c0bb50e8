#pragma once

// The advice a batch gives on the files it leaves behind: hidden files that
// may hold a workbook, how to copy them to a name of one's own, and lock
// files that could not be removed. Texts in the interface language (de:
// German).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/safe_file.h"

namespace kelo::excel {

// That a hidden file is hidden: no file chooser lists it by default.
std::string hidden_file_advice(bool one, bool de);

std::string copy_advice(bool de);

// The name for a copy of the hidden file, ending in .xlsx.
std::string copy_name(const std::string& hidden, bool results, bool de);

// How to copy hidden files (each with its copy's name) to a folder the user
// can write to. one: a single file is named; named: its copy's name is
// given already, on a line of its own; user_files: how many of the files
// named are no zip archive, which get what fits them instead.
std::string how_to_copy(const std::vector<std::pair<std::string, std::string>>& copies, bool one,
                        bool named, bool de, std::size_t user_files = 0);

// A user as a message names them: by the account's name, or its number
// where the system knows no name; one outside the program's user namespace
// (an owner it does not map) as such. kWho: "the user A" ("der Benutzer A"),
// kOf: "of the user A" ("des Benutzers A"), kTo: "the user A" ("dem
// Benutzer A").
enum class UserCase { kWho, kOf, kTo };
std::string user_words(const platform::Owner& owner, UserCase c, bool de);

// Who can read a hidden file that the user may not read (its owner).
std::string owner_can_read(const std::string& hidden, bool de);

// Who can remove a hidden file that the sticky bit of its folder keeps
// from the user: its owner and the folder's owner.
std::string owners_can_remove(const std::string& hidden, bool de);

// How to keep the hidden file, a workbook that is in no other file.
// results: it holds results; results_file: it was made for a results file,
// whose name says so already.
std::string keep_advice(const std::string& hidden, bool results, bool de,
                        bool results_file = false);

// Lock files of ours that stayed after the batch, named.
std::string locks_left_text(const std::vector<std::string>& files, bool de);

}  // namespace kelo::excel
