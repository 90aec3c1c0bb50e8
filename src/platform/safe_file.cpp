#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "common/system_reason.h"
#include "platform/sticky_rule.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

// The tests' seams (set_replace_hook, set_write_fault).
struct Seams {
  std::mutex m;
  ReplaceHook hook;
  WriteFault fault;
};

Seams& seams() {
  static Seams s;
  return s;
}

// A copy of one seam, called outside the lock.
template <typename Seam>
Seam seam(Seam Seams::*which) {
  std::lock_guard lock(seams().m);
  return seams().*which;
}

// The errno a test makes step of the temporary file at path fail with (0: none).
int injected_fault(std::string_view step, const std::string& path) {
  const WriteFault fault = seam(&Seams::fault);
  return fault ? fault(step, path) : 0;
}

void call_hook(std::string_view step, const std::string& temp, const std::string& target) {
  if (const ReplaceHook hook = seam(&Seams::hook)) hook(step, temp, target);
}

FileResult failure(int error_number) {
  if (error_number == 0) error_number = EIO;
  return {false, error_number, std::strerror(error_number)};
}

FileResult failure(FileFault fault, int error_number, std::string reason) {
  FileResult result{false, error_number, std::move(reason)};
  result.fault = fault;
  return result;
}

bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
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

// Longest chain of symbolic links followed, as the kernel's limit.
constexpr int kMaxLinks = 40;

struct Resolved {
  fs::path path;
  int error = 0;  // ELOOP for a chain too long, else what reading a link gave
};

// A symbolic link is followed to the file it names, relative to the link's
// folder, also when that file does not exist yet: that file is written, and
// the link stays a link.
Resolved resolve(const std::string& target) {
  fs::path p(target);
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      if (hops == 0 || p.parent_path().empty()) return {p};
      // The folder as it is, without the links and ".." a link's text may hold.
      const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
      return {ec ? p : folder / p.filename()};
    }
    fs::path next = fs::read_symlink(p, ec);
    if (ec) return {p, ec.value()};
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return {p, ELOOP};
}

// A failure in the folder of file: a folder that is not there is named, as
// the user may see only a link that lives elsewhere.
FileResult folder_failure(const fs::path& file, int error_number) {
  if (error_number != ENOENT && error_number != ENOTDIR) return failure(error_number);
  const std::string folder = folder_of(file);
  FileResult result =
      failure(FileFault::kMissingFolder, error_number, folder + ": " + std::strerror(error_number));
  result.folder = folder;
  return result;
}

// A failure to put our temporary file temp in place (a link or a rename
// beside it), looked at before our own removal of temp: ENOENT where temp is
// gone while its folder stands means someone removed our file, which no
// missing folder explains.
FileResult moved_failure(const std::string& temp, int error_number) {
  struct stat st {};
  if (error_number == ENOENT && ::lstat(temp.c_str(), &st) != 0 && errno == ENOENT &&
      ::stat(folder_of(temp).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return failure(FileFault::kTempGone, ENOENT,
                   "the temporary file " + temp + " was removed before it was put in place");
  return failure(error_number);
}

constexpr std::string_view kTempMark = ".kelo-";
constexpr std::size_t kTempRandom = 6;  // the XXXXXX of mkstemp

bool is_mkstemp_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string temp_template(const fs::path& target) {
  return (target.parent_path() / ("." + target.filename().string() + std::string(kTempMark) +
                                  std::string(kTempRandom, 'X')))
      .string();
}

// The name of the file a temporary file of ours named entry stands for
// (".NAME.kelo-XXXXXX" gives NAME), or empty for any other name.
std::string_view temp_target_name(std::string_view entry) {
  const std::size_t fixed = 1 + kTempMark.size() + kTempRandom;
  if (entry.size() <= fixed || entry.front() != '.') return {};
  for (char c : entry.substr(entry.size() - kTempRandom))
    if (!is_mkstemp_char(c)) return {};
  if (entry.substr(entry.size() - kTempRandom - kTempMark.size(), kTempMark.size()) != kTempMark)
    return {};
  return entry.substr(1, entry.size() - fixed);
}

// Our temporary files in folder whose target name is_target accepts (full
// paths, regular files only); with a suffix, those names with it appended.
std::vector<std::string> temp_files_in(const std::string& folder,
                                       const std::function<bool(std::string_view)>& is_target,
                                       std::string_view suffix = {}) {
  std::vector<std::string> found;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry(e->d_name);
    if (!entry.ends_with(suffix)) continue;
    const std::string_view name = temp_target_name(entry.substr(0, entry.size() - suffix.size()));
    if (name.empty() || !is_target(name)) continue;
    const std::string p = (fs::path(folder) / std::string(entry)).string();
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    found.push_back(p);
  }
  ::closedir(dir);
  return found;
}

// Accepts the name of the file real alone.
std::function<bool(std::string_view)> named(const std::string& real) {
  return [name = fs::path(real).filename().string()](std::string_view n) { return n == name; };
}

// Writes bytes to the new file at path (open as fd) in mode, syncs it,
// checks its size and closes it, also on failure: errno of the failing call,
// else 0. written, where given, receives its stat as written.
int write_synced_and_close(int fd, const std::string& path, mode_t mode, std::string_view bytes,
                           struct stat* written = nullptr) {
  int e = 0;
  struct stat st {};
  if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes.data(), bytes.size()))
    e = errno != 0 ? errno : EIO;
  else if (const int injected = injected_fault("fsync", path); injected != 0)
    e = injected;
  else if (::fsync(fd) != 0 || ::fstat(fd, &st) != 0)
    e = errno != 0 ? errno : EIO;
  else if (static_cast<std::size_t>(st.st_size) != bytes.size())
    e = EIO;
  // A network file system may report a quota or a write error only here.
  const int closed = ::close(fd) == 0 ? injected_fault("close", path) : errno;
  if (closed != 0 && e == 0) e = closed;
  if (e == 0 && written != nullptr) *written = st;
  return e;
}

// A new hidden file beside target holding bytes in mode, complete and
// synced, prepare done to it first: its path, or empty with failed saying
// why (and nothing left).
std::string write_temp(const fs::path& target, mode_t mode, std::string_view bytes,
                       FileResult& failed, const std::function<void(int fd)>& prepare,
                       struct stat* written = nullptr) {
  std::string temp = temp_template(target);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    failed = folder_failure(target, errno);
    return {};
  }
  prepare(fd);
  if (const int e = write_synced_and_close(fd, temp, mode, bytes, written); e != 0) {
    ::unlink(temp.c_str());
    failed = failure(e);
    return {};
  }
  return temp;
}

// After a rename or link, so the new name survives a power cut.
void sync_folder(const fs::path& target) {
  const int dir = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The suffix earlier versions gave the file a save exchanged with the
// workbook: such a file may hold another program's save.
constexpr std::string_view kSwapMark = ".swap";

// How a file system says that it cannot make a rename that never replaces.
bool no_such_rename(int error_number) {
  return error_number == EINVAL || error_number == ENOSYS || error_number == ENOTSUP;
}

bool stands(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int unlink_error(const std::string& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// A failure that leaves the complete new file at path: it goes; where it
// cannot, it stays and the failure names it, as it holds the new content,
// perhaps in no other file. A refusal, which has no errno of its own, takes
// the one of why it stays.
FileResult keep_unless_removed(const std::string& path, FileResult failed) {
  if (const int removal = unlink_error(path); removal != 0) {
    failed.reason += "; the new file could not be removed (" + std::string(std::strerror(removal)) +
                     ") and is kept as " + path;
    if (failed.error_number == 0) failed.error_number = removal;
    failed.kept = path;
  }
  return failed;
}

// As keep_unless_removed, yet where the caller takes the new file
// (unplaced), it stays and its path goes there.
FileResult unplaced_or_removed(const std::string& path, FileResult failed, std::string* unplaced) {
  if (unplaced == nullptr) return keep_unless_removed(path, std::move(failed));
  if (stands(path)) *unplaced = path;
  return failed;
}

// The last step of a replacement: temp renamed over target, unless
// still_ok, asked right before, refuses what stands there.
FileResult put_in_place(const std::string& temp, const fs::path& target,
                        const ReplaceCheck& still_ok, std::string* unplaced) {
  if (still_ok) {
    // The name itself, not where a link there would lead: that is what the
    // rename replaces.
    struct stat st {};
    FileResult checked = still_ok(::lstat(target.c_str(), &st) == 0 ? &st : nullptr);
    if (!checked) return unplaced_or_removed(temp, std::move(checked), unplaced);
    call_hook("checked", temp, target.string());
  }
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return unplaced_or_removed(temp, moved_failure(temp, errno), unplaced);
  call_hook("renamed", temp, target.string());
  sync_folder(target);
  return {};
}

// Takes the kernel's read lock (an open file description lock) on the file
// fd is open on; a second descriptor of that description keeps it until it
// is closed: that one, or -1 where the file system keeps no such locks.
int hold_read_lock(int fd) {
  struct flock hold {};
  hold.l_type = F_RDLCK;
  hold.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &hold) != 0) return -1;
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void close_held(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// How a file system says that it has no links (FAT, some network shares).
bool no_links(int error_number) {
  return error_number == EPERM || error_number == ENOTSUP || error_number == ENOSYS;
}

// Gives the complete hidden file temp the name target, never over a file
// there: link(2), or where the file system has no links, a rename that
// never replaces, which keeps it whole and locked there too (moved). 0, or
// why not.
int link_in_place(const std::string& temp, const fs::path& target, bool& moved) {
  if (::link(temp.c_str(), target.c_str()) == 0) return 0;
  const int linked = errno;
  if (!no_links(linked)) return linked;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    moved = true;
    return 0;
  }
  return no_such_rename(errno) ? linked : errno;
}

// Neither links nor a rename that never replaces: the file is created
// exclusively and locked at once (where lock is given), before a byte; its
// name stands unlocked for that moment.
FileResult create_in_place(const fs::path& target, mode_t mode, std::string_view bytes, int* lock) {
  const int fd = ::open(target.c_str(),
                        (lock != nullptr ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return folder_failure(target, errno);
  if (lock != nullptr) *lock = hold_read_lock(fd);
  if (const int e = write_synced_and_close(fd, target.string(), mode, bytes); e != 0) {
    ::unlink(target.c_str());
    if (lock != nullptr) close_held(*lock);
    return failure(e);
  }
  return {};
}

FileResult create(const std::string& target_path, std::string_view bytes, int* held) {
  // The file goes beside the name, not where a link there would lead.
  const fs::path target(target_path);
  const mode_t mode = 0666 & ~current_umask();
  int lock = -1;
  FileResult failed;
  // Locked at once, so that the hidden file is seen in the making, and the
  // file under its name from the moment it stands.
  const std::string temp = write_temp(target, mode, bytes, failed, [&](int fd) {
    if (held != nullptr) lock = hold_read_lock(fd);
  });
  if (temp.empty()) {
    close_held(lock);
    return failed;
  }
  call_hook("created", temp, target.string());
  bool moved = false;
  const int linked = link_in_place(temp, target, moved);
  if (linked != 0) {
    close_held(lock);
    failed = moved_failure(temp, linked);
    if (failed.fault == FileFault::kTempGone) return failed;
    if (no_links(linked))
      failed = create_in_place(target, mode, bytes, held != nullptr ? &lock : nullptr);
    else
      failed = folder_failure(target, linked);
    // The hidden file holds the complete content, perhaps in no other file:
    // it goes only once the file stands whole, or where a name stands there
    // already (which the caller passes over), or where it made a lock file.
    if (!failed) {
      if (failed.error_number != EEXIST && held == nullptr && stands(temp)) failed.kept = temp;
      return failed.kept.empty() ? keep_unless_removed(temp, std::move(failed)) : failed;
    }
  }
  // A second name of the file now, which a sweep takes where it stays.
  if (!moved) static_cast<void>(::unlink(temp.c_str()));
  sync_folder(target);
  if (held != nullptr) *held = lock;
  return {};
}

fs::path lock_file_beside(const fs::path& real) {
  return real.parent_path() / ("." + real.filename().string() + ".lock");
}

std::atomic<std::size_t> lock_waits_run_out{0};

// Opens the lock file at file, creating it when missing with mode wanted
// and the group of locked, so that a narrow umask of its first writer does
// not shut out the file's others. Sets error to errno on failure.
int open_lock_file(const fs::path& file, mode_t wanted, const struct stat* locked, int& error) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // Another user's lock file: a lock needs no write access.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != ENOENT) break;
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, wanted);
    if (fd >= 0) {
      if (locked != nullptr && locked->st_gid != ::getegid())
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), locked->st_gid));
      static_cast<void>(::fchmod(fd, wanted));  // the umask narrowed what open gave
      return fd;
    }
    if (errno != EEXIST) break;  // else another program created it meanwhile: open that one
  }
  error = errno;
  return -1;
}

}  // namespace

std::string file_reason(const FileResult& failure, bool german) {
  switch (failure.fault) {
    case FileFault::kReadOnlyFile:
      return german ? "die Datei oder ihr Ordner ist schreibgeschützt"
                    : "the file or its folder is read-only";
    case FileFault::kStickyFolder:
      return german ? "der Ordner erlaubt nur seinem Besitzer und dem Besitzer der Datei, sie zu "
                      "ersetzen"
                    : "the folder lets only its owner and the file's owner replace the file";
    case FileFault::kNotAFile:
      return german ? "unter dem Namen steht keine gewöhnliche Datei"
                    : "no regular file has that name";
    case FileFault::kMissingFolder:
      if (!failure.folder.empty()) return missing_folder_reason(failure.folder, german);
      break;
    case FileFault::kBadText:
      return german ? "ein Name oder Wert enthält einen Zeilenumbruch oder ein Zeichen, das die "
                      "Datei nicht aufnehmen kann"
                    : "a name or value holds a line break or a character the file cannot hold";
    case FileFault::kTempGone:
      return german ? "die verborgene Datei mit dem neuen Inhalt wurde gelöscht, bevor sie an "
                      "ihren Platz gelegt werden konnte"
                    : "the hidden file that held the new content was removed before it could be "
                      "put in place";
    case FileFault::kSystem:
      break;
  }
  if (failure.error_number == 0)
    return german ? "die Ursache ist unbekannt" : "the cause is unknown";
  return system_reason(failure.error_number, german);
}

std::string file_reason_sentence(const FileResult& failure, bool german) {
  return as_sentence(file_reason(failure, german));
}

void set_replace_hook(ReplaceHook h) {
  std::lock_guard lock(seams().m);
  seams().hook = std::move(h);
}

void set_write_fault(WriteFault fault) {
  std::lock_guard lock(seams().m);
  seams().fault = std::move(fault);
}

int remove_new_file(const std::string& path) {
  return path.empty() ? 0 : unlink_error(path);
}

FileResult replace_file_checked(const std::string& target_path, std::string_view bytes,
                                const ReplaceCheck& still_ok, struct stat* written,
                                std::string* unplaced) {
  const Resolved resolved = resolve(target_path);
  if (resolved.error != 0) return failure(resolved.error);
  const fs::path& target = resolved.path;
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  const mode_t mode = replaces ? (old.st_mode & 07777) : (0666 & ~current_umask());
  FileResult failed;
  const std::string temp = write_temp(
      target, mode, bytes, failed,
      [&](int fd) {
        // Owner and group before the mode, as a change of owner clears the
        // set-id bits. Where the process may not give the file away, it keeps
        // the group if it can, else it stays ours.
        if (replaces && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0)
          static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid));
      },
      written);
  if (temp.empty()) return failed;
  call_hook("written", temp, target.string());
  return put_in_place(temp, target, still_ok, unplaced);
}

FileResult replace_file(const std::string& target, std::string_view bytes) {
  return replace_file_checked(target, bytes, {});
}

FileResult create_file(const std::string& target_path, std::string_view bytes) {
  return create(target_path, bytes, nullptr);
}

FileResult create_file_held(const std::string& target_path, std::string_view bytes, int& held) {
  held = -1;
  return create(target_path, bytes, &held);
}

bool is_read_only_file(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

FileResult check_replaceable(const std::string& real) {
  struct stat st {};
  const bool exists = ::stat(real.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return failure(FileFault::kNotAFile, 0, "not a regular file");
    if ((st.st_mode & 0222) == 0)
      return failure(FileFault::kReadOnlyFile, EACCES, std::strerror(EACCES));
    if (::access(real.c_str(), W_OK) != 0) return failure(errno);
  } else if (errno != ENOENT) {
    return failure(errno);
  }
  const std::string folder = folder_of(real);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return folder_failure(real, errno);
  // The rename that replaces the file is refused there (EPERM), however
  // writable the file is; a new name is free.
  if (!exists) return {};
  return sticky_refusal(st, folder,
                        "the folder lets only its owner and the file's owner replace the file");
}

std::vector<std::string> leftover_temp_files(const std::string& real) {
  return temp_files_in(folder_of(real), named(real));
}

std::vector<std::string> swap_files(const std::string& real) {
  return temp_files_in(folder_of(real), named(real), kSwapMark);
}

std::string resolved_path(const std::string& path) {
  const Resolved resolved = resolve(path);
  if (resolved.error != 0) return path;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::absolute(resolved.path, ec).parent_path(), ec);
  return ec ? resolved.path.string() : (folder / resolved.path.filename()).string();
}

FileResult check_removable(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return failure(errno);
  const std::string folder = folder_of(fs::path(path));
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return failure(errno);
  return sticky_refusal(st, folder,
                        "the folder lets only its owner and the file's owner remove the file");
}

bool is_second_name_of_its_file(const std::string& temp) {
  const fs::path p(temp);
  const std::string entry = p.filename().string();
  const std::string_view name = temp_target_name(entry);
  if (name.empty()) return false;
  struct stat ours {
  }, file{};
  return ::lstat(temp.c_str(), &ours) == 0 && S_ISREG(ours.st_mode) &&
         ::lstat((p.parent_path() / std::string(name)).c_str(), &file) == 0 &&
         ours.st_dev == file.st_dev && ours.st_ino == file.st_ino;
}

std::size_t remove_leftover_temp_files_in(const std::string& folder,
                                          const std::function<bool(std::string_view)>& is_target,
                                          long min_age_seconds, const LeftoverKeep& keep) {
  std::size_t removed = 0;
  const std::time_t now = std::time(nullptr);
  for (const std::string& p : temp_files_in(folder, is_target)) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (min_age_seconds > 0 && now - st.st_mtime < min_age_seconds) continue;
    if (keep && keep(p)) continue;
    if (::unlink(p.c_str()) == 0) ++removed;
  }
  return removed;
}

std::size_t remove_leftover_temp_files(const std::string& real, long min_age_seconds,
                                       const LeftoverKeep& keep) {
  return remove_leftover_temp_files_in(folder_of(real), named(real), min_age_seconds, keep);
}

std::string lock_file_of(const std::string& target) {
  return lock_file_beside(resolve(target).path).string();
}

std::size_t FileLock::waits_run_out() {
  return lock_waits_run_out.load();
}

FileLock::FileLock(const std::string& target, std::chrono::milliseconds wait) {
  const Resolved resolved = resolve(target);
  if (resolved.error != 0) {
    result_ = failure(resolved.error);
    return;
  }
  const fs::path file = lock_file_beside(resolved.path);
  struct stat locked {};
  const bool has_target = ::stat(resolved.path.c_str(), &locked) == 0;
  const mode_t wanted =
      has_target ? static_cast<mode_t>(locked.st_mode & 0666) : (0666 & ~current_umask());
  int error = 0;
  const int fd = open_lock_file(file, wanted, has_target ? &locked : nullptr, error);
  if (fd < 0) {
    result_ = folder_failure(resolved.path, error);
    return;
  }
  // No timed flock(2): try often, so that a steady writer elsewhere cannot
  // starve this one.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      // A lock file of ours made narrower than the file it locks (by an
      // earlier version, or by hand) is widened, so that the file's other
      // writers can take the lock again.
      struct stat own {};
      if (has_target && ::fstat(fd, &own) == 0 && own.st_uid == ::geteuid() &&
          (own.st_mode & wanted) != wanted)
        static_cast<void>(::fchmod(fd, static_cast<mode_t>((own.st_mode & 07777) | wanted)));
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      result_ = failure(errno);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result_ = {false, EWOULDBLOCK, "the file is in use by another program"};
      if (wait.count() > 0) ++lock_waits_run_out;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::close(fd);
}

FileLock::~FileLock() {
  // Closing the file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kelo::platform
