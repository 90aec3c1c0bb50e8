#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kelo::platform {
namespace {

std::string without_trailing_separator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string common_appdata_folder() {
  if (const char* env = std::getenv("KELO_APPDATA"); env && *env)
    return without_trailing_separator(env);
  return without_trailing_separator(
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString());
}

std::string program_folder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  // Without an application object (tests, batches) ask the kernel.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path().string();
  return std::filesystem::current_path(ec).string();
}

}  // namespace kelo::platform
