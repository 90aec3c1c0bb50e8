#pragma once
// Sample conductors shipped with the program. No conductor-database
// application exists on Linux, so a new user gets a transfer file to start
// from: data/conductors/ holds transfer files of a few standard conductors.
//
// The folder is <data folder>/conductors, where the data folder is
// $KELO_DATA_DIR when set, else the source tree's data/ compiled in at build
// time (KELO_DATA_DIR).

#include <string>

namespace kelo::conductor {

// The sample every new user starts with.
inline constexpr const char* kFirstSampleConductor = "243-AL1_39-ST1A.dat";

// The folder of the sample transfer files.
std::string sample_conductor_folder();

// Copies the first sample from sample_folder to target_path when nothing
// exists at target_path yet, creating its folder. Returns true when it
// copied. An existing file is never touched; a missing sample or a failed
// copy leaves nothing behind at target_path.
bool ensure_sample_transfer_file(const std::string& target_path, const std::string& sample_folder);

}  // namespace kelo::conductor
