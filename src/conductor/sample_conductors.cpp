#include "conductor/sample_conductors.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef KELO_DATA_DIR
#define KELO_DATA_DIR "data"
#endif

namespace kelo::conductor {

namespace fs = std::filesystem;

std::string sample_conductor_folder() {
  const char* env = std::getenv("KELO_DATA_DIR");
  const fs::path data = env != nullptr && *env != '\0' ? fs::path(env) : fs::path(KELO_DATA_DIR);
  return (data / "conductors").string();
}

bool ensure_sample_transfer_file(const std::string& target_path, const std::string& sample_folder) {
  if (target_path.empty()) return false;
  std::error_code ec;
  const fs::path target(target_path);
  // Anything at the path, or a path that cannot be examined, is left alone.
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return false;
  const fs::path sample = fs::path(sample_folder) / kFirstSampleConductor;
  if (!fs::is_regular_file(sample, ec)) return false;

  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  // Copy beside the target and rename, so that a failed copy never leaves a
  // part of a file that would later pass for the user's transfer file.
  fs::path part = target;
  part += ".part";
  fs::copy_file(sample, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace kelo::conductor
