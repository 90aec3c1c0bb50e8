#include "platform/shipped_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <system_error>

#include "common/runtime_error.h"
#include "platform/app_paths.h"
#include "platform/database.h"

#ifndef KELO_SOURCE_DATA_DIR
#define KELO_SOURCE_DATA_DIR "data"
#endif
#ifndef KELO_INSTALLED_DATA_DIR
#define KELO_INSTALLED_DATA_DIR "../share/kelo"
#endif

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::vector<char>> file_contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_all(int fd, const std::vector<char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A new file of our own beside target: its descriptor and name, or -1.
int create_part_file(const std::string& target, std::string& name) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = target + ".part-" + std::to_string(rd());
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Renames from to to unless something is at to, in one step.
bool move_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that rename: a new hard link fails as well when the
  // name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::string subfolder_in(const fs::path& data_folder, const std::string& subfolder) {
  std::error_code ec;
  const fs::path folder = data_folder / subfolder;
  return fs::is_directory(folder, ec) ? folder.lexically_normal().string() : std::string();
}

}  // namespace

std::string find_shipped_folder(const std::string& subfolder, const std::string& program_folder) {
  if (const char* env = std::getenv("KELO_DATA_DIR"); env != nullptr && *env != '\0')
    if (std::string f = subfolder_in(env, subfolder); !f.empty()) return f;
  if (!program_folder.empty())
    if (std::string f = subfolder_in(fs::path(program_folder) / KELO_INSTALLED_DATA_DIR, subfolder);
        !f.empty())
      return f;
  return subfolder_in(KELO_SOURCE_DATA_DIR, subfolder);
}

std::string shipped_folder(const std::string& subfolder) {
  return find_shipped_folder(subfolder, program_folder());
}

std::string find_help_document(const std::string& name, const std::string& program_folder) {
  std::vector<fs::path> folders;
  if (const char* env = std::getenv("KELO_DATA_DIR"); env != nullptr && *env != '\0')
    folders.emplace_back(env);
  if (!program_folder.empty())
    folders.push_back(fs::path(program_folder) / KELO_INSTALLED_DATA_DIR);
  folders.emplace_back(KELO_SOURCE_DATA_DIR);
  std::error_code ec;
  for (const fs::path& data : folders) {
    const fs::path file = data / "help" / name;
    if (fs::is_regular_file(file, ec)) return file.lexically_normal().string();
  }
  // Missing everywhere: named in the first help folder there is.
  for (const fs::path& data : folders)
    if (fs::is_directory(data / "help", ec))
      return (data / "help" / name).lexically_normal().string();
  return (folders.front() / "help" / name).lexically_normal().string();
}

std::string help_document_path(const std::string& name) {
  return find_help_document(name, program_folder());
}

bool copy_if_missing(const std::string& source, const std::string& target_path) {
  if (target_path.empty() || source.empty()) return false;
  std::error_code ec;
  const fs::path target(target_path);
  // Anything at the path, or a path that cannot be examined, is left alone.
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return false;
  if (!fs::is_regular_file(source, ec)) return false;
  const std::optional<std::vector<char>> bytes = file_contents(source);
  if (!bytes) return false;

  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  // Write beside the target and move the whole file into place, so that a
  // failed copy never leaves a part of a file that would later pass for the
  // user's own, and a file that appeared meanwhile stays as it is.
  std::string part;
  const int fd = create_part_file(target_path, part);
  if (fd < 0) return false;
  bool ok = write_all(fd, *bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && move_without_replacing(part, target_path)) return true;
  ::unlink(part.c_str());
  return false;
}

std::vector<std::string> copy_missing_files(const std::string& source_folder,
                                            const std::string& target_folder) {
  std::vector<std::string> copied;
  if (source_folder.empty() || target_folder.empty()) return copied;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(source_folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files)
    if (copy_if_missing(f.string(), (fs::path(target_folder) / f.filename()).string()))
      copied.push_back(f.filename().string());
  return copied;
}

bool create_missing_database(const std::string& path, void (*make_tables)(Database&)) {
  if (path.empty()) return false;
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return false;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::random_device rd;
  const std::string part = path + ".part-" + std::to_string(rd());
  bool created = false;
  try {
    {
      Database db = Database::create_new(part);
      created = true;
      make_tables(db);
    }
    if (move_without_replacing(part, path)) return true;
  } catch (const RuntimeError&) {
  }
  if (created) ::unlink(part.c_str());
  return false;
}

}  // namespace kelo::platform
