#pragma once
// Sample conductors shipped with the program. No conductor-database
// application exists on Linux, so a new user gets a transfer file to start
// from: the data folder's conductors/ holds transfer files of a few standard
// conductors.

#include <string>

namespace kelo::platform {

// The sample every new user starts with.
inline constexpr const char* kFirstSampleConductor = "243-AL1_39-ST1A.dat";

// The folder of the sample transfer files: conductors/ in the first of these
// data folders that holds one:
//   1. $KELO_DATA_DIR when set (and not empty);
//   2. the installed data beside the program, <program folder>/../share/kelo;
//   3. the source tree's data/ the program was built from (for development).
// Empty when none holds one.
std::string sample_conductor_folder();

// The same search for a program in program_folder.
std::string find_sample_conductor_folder(const std::string& program_folder);

// Copies the first sample from sample_folder to target_path when nothing
// exists at target_path yet, creating its folder. Returns true when it
// copied. Whatever exists at target_path is never touched, even when it
// appears during the copy; a missing sample or a failed copy leaves nothing
// behind, neither at target_path nor beside it.
bool ensure_sample_transfer_file(const std::string& target_path, const std::string& sample_folder);

}  // namespace kelo::platform
