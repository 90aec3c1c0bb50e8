#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

std::mutex& hook_mutex() {
  static std::mutex m;
  return m;
}

ReplaceHook& hook() {
  static ReplaceHook h;
  return h;
}

void call_hook(std::string_view step, const std::string& temp, const std::string& target) {
  ReplaceHook h;
  {
    std::lock_guard lock(hook_mutex());
    h = hook();
  }
  if (h) h(step, temp, target);
}

FileResult failure(int error_number) {
  if (error_number == 0) error_number = EIO;
  return {false, error_number, std::strerror(error_number)};
}

FileResult failure(std::string reason) {
  return {false, 0, std::move(reason)};
}

bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The process's file-creation mask, read without changing it (umask(2)
// would change it for every thread for a moment).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    } catch (...) {
      break;
    }
  }
  return 022;
}

std::string folder_of(const fs::path& p) {
  return p.parent_path().empty() ? std::string(".") : p.parent_path().string();
}

// A symbolic link is followed to the file it names: that file is replaced,
// and the link stays a link.
fs::path resolve(const std::string& target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path real = fs::weakly_canonical(target, ec);
    if (!ec) return real;
  }
  return fs::path(target);
}

bool is_mkstemp_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "NAME.XXXXXX" is also how a user might name a copy ("NAME.backup"); a
// random suffix of only lower-case letters is rare enough to leave alone.
bool is_temp_suffix(std::string_view s, bool allow_word) {
  if (s.size() != 6) return false;
  bool word = true;
  for (char c : s) {
    if (!is_mkstemp_char(c)) return false;
    if (c < 'a' || c > 'z') word = false;
  }
  return allow_word || !word;
}

std::string temp_template(const fs::path& target, TempPattern pattern) {
  const std::string name = target.filename().string();
  const fs::path folder = target.parent_path();
  const std::string file =
      pattern == TempPattern::kHidden ? "." + name + ".kelo-XXXXXX" : name + ".XXXXXX";
  return (folder / file).string();
}

// Writes bytes to a new file, gives it its mode, syncs it, checks its size
// and closes it (also on failure). errno of the failing call, else 0.
int write_synced_and_close(int fd, mode_t mode, std::string_view bytes) {
  int e = 0;
  struct stat st {};
  if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0 ||
      ::fstat(fd, &st) != 0)
    e = errno != 0 ? errno : EIO;
  else if (static_cast<std::size_t>(st.st_size) != bytes.size())
    e = EIO;
  if (::close(fd) != 0 && e == 0) e = errno;
  return e;
}

// After a rename or link, so the new name survives a power cut.
void sync_folder(const fs::path& target) {
  const int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

void set_replace_hook(ReplaceHook h) {
  std::lock_guard lock(hook_mutex());
  hook() = std::move(h);
}

namespace {

FileResult replace_via_temp(const std::string& target_path, std::string_view bytes,
                            TempPattern pattern, const RenameCheck& still_ok) {
  const fs::path target = resolve(target_path);
  std::string tmpl = temp_template(target, pattern);
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return failure(errno);
  const std::string temp = tmpl;

  mode_t mode = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    mode = 0666 & ~current_umask();
  } else {
    // Owner and group first: a change of owner clears the set-id bits.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Where the process may not give the file away, it keeps the group
      // if it can, else it stays ours.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
    }
    mode = old.st_mode & 07777;
  }
  if (const int e = write_synced_and_close(fd, mode, bytes); e != 0) {
    ::unlink(temp.c_str());
    return failure(e);
  }

  call_hook("written", temp, target.string());
  if (still_ok) {
    if (FileResult checked = still_ok(); !checked) {
      ::unlink(temp.c_str());
      return checked;
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return failure(e);
  }
  call_hook("renamed", temp, target.string());
  sync_folder(target);
  return {};
}

}  // namespace

FileResult replace_file(const std::string& target, std::string_view bytes, TempPattern pattern) {
  return replace_via_temp(target, bytes, pattern, {});
}

FileResult replace_file_checked(const std::string& target, std::string_view bytes,
                                const RenameCheck& still_ok) {
  return replace_via_temp(target, bytes, TempPattern::kHidden, still_ok);
}

FileResult create_file(const std::string& target_path, std::string_view bytes) {
  const fs::path target(target_path);
  std::string tmpl = temp_template(target, TempPattern::kHidden);
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return failure(errno);
  const std::string temp = tmpl;
  const mode_t mode = 0666 & ~current_umask();
  if (const int e = write_synced_and_close(fd, mode, bytes); e != 0) {
    ::unlink(temp.c_str());
    return failure(e);
  }
  // link(2) refuses an existing name: the file appears complete or not at all.
  const int linked = ::link(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    if (linked != EPERM && linked != ENOTSUP && linked != ENOSYS) return failure(linked);
    // No links here (FAT, some network shares): create it exclusively.
    const int direct = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (direct < 0) return failure(errno);
    if (const int e = write_synced_and_close(direct, mode, bytes); e != 0) {
      ::unlink(target.c_str());
      return failure(e);
    }
  }
  sync_folder(target);
  return {};
}

bool is_read_only_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

FileResult check_replaceable(const std::string& path) {
  const fs::path target = resolve(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return failure("not a regular file");
    if ((st.st_mode & 0222) == 0) return failure(EACCES);
    if (::access(target.c_str(), W_OK) != 0) return failure(errno);
  } else if (errno != ENOENT) {
    return failure(errno);
  }
  if (::access(folder_of(target).c_str(), W_OK | X_OK) != 0) return failure(errno);
  return {};
}

std::vector<std::string> leftover_temp_files(const std::string& target_path, TempPattern pattern) {
  const fs::path target = resolve(target_path);
  const std::string name = target.filename().string();
  const std::string prefix = pattern == TempPattern::kHidden ? "." + name + ".kelo-" : name + ".";
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder_of(target).c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry(e->d_name);
    if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) continue;
    if (!is_temp_suffix(entry.substr(prefix.size()), pattern == TempPattern::kHidden)) continue;
    const fs::path p = target.parent_path() / std::string(entry);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back(p.string());
  }
  ::closedir(dir);
  return found;
}

std::size_t remove_leftover_temp_files(const std::string& target, TempPattern pattern,
                                       long min_age_seconds) {
  std::size_t removed = 0;
  const std::time_t now = std::time(nullptr);
  for (const std::string& p : leftover_temp_files(target, pattern)) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (min_age_seconds > 0 && now - st.st_mtime < min_age_seconds) continue;
    if (::unlink(p.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace kelo::platform
