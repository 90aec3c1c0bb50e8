#include "platform/database_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "common/runtime_error.h"

namespace kelo::platform {

namespace {

namespace fs = std::filesystem;

// Renames from to to unless something is at to, in one step.
bool move_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that rename: a new hard link fails as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

std::vector<std::string> tables_where(Database& db,
                                      bool (*holds_cases)(const std::vector<std::string>&)) {
  std::vector<std::string> names;
  for (const std::string& table : db.table_names()) {
    std::vector<std::string> fields;
    for (const Column& c : db.columns(table)) fields.push_back(c.name);
    if (holds_cases(fields)) names.push_back(table);
  }
  return names;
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
