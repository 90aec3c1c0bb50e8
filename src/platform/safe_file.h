#pragma once
// Replacing a file whole or not at all. Every file the program writes for the
// user (settings, PDFs, workbooks) goes through here: the new content is
// written to a temporary file beside the target, every write checked, synced
// and checked for its full size; it takes the old file's mode, and its owner
// and group where the process may set them; rename(2) puts it over the target
// (never removed first, so a crash leaves the old or the new file), and the
// folder is synced. Any failure removes the temporary file and leaves the old
// file as it was.
//
// Temporary files have one hidden name, ".NAME.kelo-XXXXXX" beside the target,
// so that leftovers of a crash can be found and removed. No other name is ever
// removed: a user may keep "NAME.backup" beside the file, and earlier versions
// left ".NAME.kelo-XXXXXX.swap" files, which may hold another program's save.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct stat;

namespace kelo::platform {

// How old a temporary file of ours must be before it counts as left by a
// crash: a younger one may be another running instance's save in progress.
inline constexpr long kLeftoverTempAge = 600;

// What a failure found besides the system's errno, for the words of its
// message (file_reason).
enum class FileFault {
  kSystem,        // error_number says why
  kReadOnlyFile,  // the file has no write permission for us (is_read_only_file)
  kStickyFolder,  // its folder has the sticky bit and lets only its owner and the file's replace it
  kNotAFile,      // the name holds something other than a regular file
  kMissingFolder,  // folder names the folder the file belongs in, which is missing
  kBadText,        // a name or value the file's format cannot hold (settings lines)
  kTempGone,       // the hidden file that held the new content went before it was put in place
};

// Whose a file or folder is, as this process sees it: the number stat shows,
// and whether that may stand for an owner outside the process's user
// namespace (one it does not map is shown as the overflow id).
struct Owner {
  uid_t uid = 0;
  bool outside = false;
};

// Whose the file at path is (a link not followed), for naming its owner;
// nullopt where lstat fails. The owner is this process exactly where uid is
// the effective user id and not outside.
std::optional<Owner> file_owner(const std::string& path);

// The folder on the way to folder that this process may not pass (the first
// from the root it may not search: passable false), else folder itself; and
// whose it is.
struct ClosedFolder {
  std::string path;
  std::optional<Owner> owner;
  bool passable = true;
};
ClosedFolder closed_folder(const std::string& folder);

// The outcome of a replacement or a check: ok, or why it failed (the system's
// text for errno, or our own words, in English for logs and tests;
// file_reason words it for the user).
struct FileResult {
  FileResult() = default;
  FileResult(bool ok, int error_number, std::string reason)
      : ok(ok), error_number(error_number), reason(std::move(reason)) {}

  bool ok = true;
  int error_number = 0;  // errno of the failing call; 0 for our own reasons
  std::string reason;
  FileFault fault = FileFault::kSystem;
  std::string folder;              // kMissingFolder
  Owner file_owner, folder_owner;  // kStickyFolder, and untold
  // ok, yet whether the sticky bit lets this process replace or remove the
  // file could not be told: the rename or the removal will say, so nothing
  // may be promised of it.
  bool untold = false;
  // Failed after the new content was complete, and that file, ours, could
  // not be removed: its path (it may hold the only copy of the content).
  std::string kept;
  explicit operator bool() const { return ok; }
};

// Why a failure failed, in the interface language: a phrase to follow
// "...: " (see system_reason), or as a sentence of its own.
std::string file_reason(const FileResult& failure, bool german);
std::string file_reason_sentence(const FileResult& failure, bool german);

// Replaces the file at target with bytes (creates it when missing). A
// symbolic link is followed to the file it names (a chain up to a limit), which
// is replaced, or created where the link dangles; the link stays. Where the
// folder of that file is missing, the failure names it (kMissingFolder), as the
// user may see only the link.
FileResult replace_file(const std::string& target, std::string_view bytes);

// Removes the new file of a replacement that was not put in place (see
// unplaced below): 0 where it is gone (also where it was gone already, or
// none was left), else errno, and it stays.
int remove_new_file(const std::string& path);

// As replace_file, for a file another program may write meanwhile: once the
// new content is complete and synced, still_ok is shown what stands at target
// (its lstat, or nullptr for nothing) and says whether it may be replaced.
// That look is the last before the rename: another program's save between the
// two is not seen. Where it refuses, its failure is returned and the old file
// stays. A failure after the new content was complete removes the new file;
// where that cannot be done, kept names it (error_number why, where the failure
// has none), as it may be the only copy of the content. With unplaced given,
// the new file stays and its path goes there instead, for the caller to keep
// or remove (remove_new_file) once its content is safe elsewhere. written,
// when given, receives the stat of the new file as written.
using ReplaceCheck = std::function<FileResult(const struct stat* there)>;
FileResult replace_file_checked(const std::string& target, std::string_view bytes,
                                const ReplaceCheck& still_ok, struct stat* written = nullptr,
                                std::string* unplaced = nullptr);

// Creates a new file at target (the name itself, a link there not followed)
// with bytes, whole or not at all, and never over an existing one: EEXIST
// where something is there, also where it appears meanwhile. The file is
// written under a temporary name and then linked to target; where the file
// system has no links, renamed with renameat2(RENAME_NOREPLACE), and only where
// that is refused too (EINVAL, ENOSYS, ENOTSUP) created exclusively and written
// in place (a failed write removes it). Failures are named as replace_file and
// replace_file_checked name them (kMissingFolder, kTempGone). The temporary
// file, complete, stays where it could not be put in place but for a name
// that stands there (EEXIST): kept names it, perhaps the only copy of bytes.
FileResult create_file(const std::string& target, std::string_view bytes);

// As create_file, and the file carries this process's read lock of the kernel
// (an open file description lock) from the creation of its temporary file on,
// so that no moment shows it, under either name, without the lock; save where
// it is created in place, whose name stands empty and unlocked from the
// exclusive open to the lock taken right after it. held receives the
// descriptor that keeps the lock, for the caller to close; -1 where the file
// system keeps no such locks, or where the creation failed.
FileResult create_file_held(const std::string& target, std::string_view bytes, int& held);

// Whether the file real (as resolved_path gives it) may be replaced: a file
// that exists must be a regular file with a write bit in its mode (that binds
// root too, kReadOnlyFile), that the process may write; a missing one needs
// only a writable folder. In a folder with the sticky bit the kernel's rule
// applies (see sticky_rule.h): refused (kStickyFolder, with both owners) is
// only what stat tells for sure, and what it cannot tell is let through with
// untold set, for the rename to say.
FileResult check_replaceable(const std::string& real);

// How often this process read its user namespace's maps, overflow ids and
// capabilities for the sticky bit's rule: tests see that it is once, not once
// for every file.
std::size_t namespace_views_read();

// True where the file at path exists and has no write permission for us by the
// rule above (and so is refused as read-only), as distinct from a folder that
// cannot be written.
bool is_read_only_file(const std::string& path);

// Whether this process may remove the file at path (the name itself, not what
// a link leads to): its folder must be writable and searchable, and the sticky
// bit's rule of check_replaceable applies.
FileResult check_removable(const std::string& path);

// The file path leads to, as an absolute path: symbolic links followed (a
// dangling last one too, as replace_file follows it), its folder without
// links, "." or "..". path itself where a link cannot be read. The checks and
// sweeps below that take real expect such a path, so that it is resolved once.
std::string resolved_path(const std::string& path);

// Whether temp, a temporary file of ours, is another name of the file it
// stands for: what create_file leaves when it ends between its link and the
// removal of the temporary name. Such a name holds nothing the file does not.
bool is_second_name_of_its_file(const std::string& temp);

// The temporary files of ours beside the file real (full paths).
std::vector<std::string> leftover_temp_files(const std::string& real);

// The files ".NAME.kelo-XXXXXX.swap" beside the file real, which earlier
// versions left where a save broke off, and which no sweep removes: one may
// hold another program's save.
std::vector<std::string> swap_files(const std::string& real);

// Says of a leftover (its path) whether it stays: one that may hold the only
// copy of what was saved.
using LeftoverKeep = std::function<bool(const std::string& path)>;

// Removes the temporary files of ours in folder whose name is_target accepts;
// with min_age_seconds > 0 only those at least that old since their last
// change (so another running instance's save is never touched), and none that
// keep, where given, keeps. Returns how many were removed.
std::size_t remove_leftover_temp_files_in(const std::string& folder,
                                          const std::function<bool(std::string_view)>& is_target,
                                          long min_age_seconds, const LeftoverKeep& keep = {});

// The same for the leftovers of the file real.
std::size_t remove_leftover_temp_files(const std::string& real, long min_age_seconds = 0,
                                       const LeftoverKeep& keep = {});

// An advisory lock for a read, change and replace of the file at target by
// several processes: flock(2) on ".NAME.lock" beside the file the path leads
// to (the rename changes the file's inode, so the file cannot carry it). The
// lock file is created when missing and stays; it takes the permission bits and
// the group of the file it locks (0666 less the umask where that is missing),
// so that everyone who may write the file may take its lock, and its owner
// widens one narrower than the file. Released when the object goes.
class FileLock {
 public:
  // Waits up to wait for the lock; held() tells whether it was had.
  FileLock(const std::string& target, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock was not had (the system's text, or that the wait ran out).
  const FileResult& result() const { return result_; }

  // How many locks of this process gave up waiting for another holder (a wait
  // of 0 only tries, and counts not): tests count waits instead of timing them.
  static std::size_t waits_run_out();

 private:
  int fd_ = -1;
  FileResult result_;
};

// The lock file of target that FileLock takes.
std::string lock_file_of(const std::string& target);

// Test hook: called with "written" once the temporary file is complete and
// synced (before any last look), "checked" after a checked replacement's last
// look, "renamed" once the new file stands, and "created" when create_file's
// temporary file is complete, before its link; with the temporary and the
// target path. Empty by default.
using ReplaceHook =
    std::function<void(std::string_view step, const std::string& temp, const std::string& target)>;
void set_replace_hook(ReplaceHook hook);

// Test hook: the step ("fsync", "close") of a new file of ours fails with the
// errno it returns for that file's path (0: as usual), as a full disk, a quota
// or a device's error may show only there; a close that fails has closed the
// file all the same. Empty by default.
using WriteFault = std::function<int(std::string_view step, const std::string& path)>;
void set_write_fault(WriteFault fault);

}  // namespace kelo::platform
