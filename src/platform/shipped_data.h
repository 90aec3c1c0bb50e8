#pragma once
// Files shipped with the program (sample conductors, workbook templates) and
// how a new user gets a copy of them.

#include <string>
#include <vector>

namespace kelo::platform {

class Database;

// The shipped folder of that name (such as "conductors") in the first of
// these data folders that holds one:
//   1. $KELO_DATA_DIR when set (and not empty);
//   2. the installed data beside the program, <program folder>/../share/kelo;
//   3. the source tree's data/ the program was built from (for development).
// Empty when none holds one.
std::string find_shipped_folder(const std::string& subfolder, const std::string& program_folder);
std::string shipped_folder(const std::string& subfolder);

// The path of a help document (help/NAME) in the first of the data folders
// above whose help folder holds it. When none does, its path in the first
// help folder that exists (else in the first one searched), so that a "not
// found" message names a place the document belongs.
std::string find_help_document(const std::string& name, const std::string& program_folder);
std::string help_document_path(const std::string& name);

// Copies source to target_path when nothing exists at target_path yet,
// creating its folder. Returns true when it copied. Whatever exists at
// target_path is never touched, even when it appears during the copy; a
// missing source or a failed copy leaves nothing behind, neither at
// target_path nor beside it.
bool copy_if_missing(const std::string& source, const std::string& target_path);

// Copies every file of source_folder that target_folder lacks; returns the
// names copied.
std::vector<std::string> copy_missing_files(const std::string& source_folder,
                                            const std::string& target_folder);

// When nothing is at path, builds a database beside it with the tables that
// make_tables creates and moves it into place whole (and makes the folder):
// a failure leaves no part of a database that would later pass for the
// user's. Whatever is at path is never touched, even when it appears
// meanwhile. True when it created the database.
bool create_missing_database(const std::string& path, void (*make_tables)(Database&));

}  // namespace kelo::platform
