#include "platform/sample_conductors.h"

#include <filesystem>

#include "platform/app_paths.h"
#include "platform/shipped_data.h"

namespace kelo::platform {

std::string find_sample_conductor_folder(const std::string& program_folder) {
  return find_shipped_folder("conductors", program_folder);
}

std::string sample_conductor_folder() {
  return find_sample_conductor_folder(program_folder());
}

bool ensure_sample_transfer_file(const std::string& target_path, const std::string& sample_folder) {
  if (sample_folder.empty()) return false;
  return copy_if_missing((std::filesystem::path(sample_folder) / kFirstSampleConductor).string(),
                         target_path);
}

}  // namespace kelo::platform
