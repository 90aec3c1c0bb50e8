#pragma once
// Replacing a file whole or not at all. Every file the program writes for the
// user (settings, PDFs, workbooks) goes through here:
//
// - the new content is written to a temporary file beside the target, every
//   write checked, then fsync'ed and checked for its full size;
// - the temporary file takes the old file's mode, and its owner and group
//   where the process may set them;
// - rename(2) puts it over the target (the target is never removed first, so
//   a crash leaves the old or the new file), then the folder is fsync'ed;
//   where another program may write the target meanwhile, the two are
//   exchanged atomically instead and the file swapped out is looked at (see
//   replace_file_checked);
// - any failure removes the temporary file and leaves the old file as it was
//   (a caller that may need the complete new file as the only copy of its
//   content keeps it, see replace_file_checked's keep_unplaced).
//
// Temporary files have one hidden name, ".NAME.kelo-XXXXXX" beside the target,
// for every kind of file, so leftovers of a crash can be found and removed the
// next time the file is written. No other name is ever removed: a user may
// keep "NAME.backup" or "NAME.240115" beside the file. The exchange is made
// from a second hidden name, ".NAME.kelo-XXXXXX.swap", which is never removed
// as a leftover: after a crash at the exchange it may hold the file swapped
// out, another program's save.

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

// What a checked replacement leaves under its second hidden name (see
// replace_file_checked).
enum class KeptFile {
  kNothing,
  kLaterSave,   // failed: another program's save after the one now in place
  kNotPutBack,  // failed: the file that stood there, which could not go back
  kSwappedOut,  // replaced: the file swapped out, which could not be removed
  kOursLeft,    // failed: the new file, complete, which could not be removed (at either name)
};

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
// and whether that stands for an owner outside the process's user
// namespace (one it does not map, shown as the overflow id; in a
// judgement that could not be told, one that may be).
struct Owner {
  uid_t uid = 0;
  bool outside = false;
};

// Whose the file at path is (the name itself, a link not followed), as this
// process sees it, for naming its owner: outside where the user namespace
// does not map that owner or may not (an unmapped owner is shown as the
// overflow id, which may be mapped too, or be our own id). nullopt where
// lstat fails. The owner is this process exactly where uid is the
// effective user id and not outside.
std::optional<Owner> file_owner(const std::string& path);

// The outcome of a replacement or a check: ok, or the reason it failed
// (the system's text for errno, or our own words, in English for logs and
// tests; file_reason words it for the user).
struct FileResult {
  FileResult() = default;
  FileResult(bool ok, int error_number, std::string reason, KeptFile kept_what = KeptFile::kNothing,
             std::string kept = {})
      : ok(ok),
        error_number(error_number),
        reason(std::move(reason)),
        kept_what(kept_what),
        kept(std::move(kept)) {}

  bool ok = true;
  int error_number = 0;  // errno of the failing call; 0 for our own reasons
  std::string reason;
  FileFault fault = FileFault::kSystem;
  std::string folder;              // kMissingFolder
  Owner file_owner, folder_owner;  // kStickyFolder, and untold
  // ok, yet whether the sticky bit lets this process replace or remove the
  // file could not be told (see check_replaceable): the rename or the
  // removal will say, so nothing may be promised of it.
  bool untold = false;
  // A file left under the second hidden name, and its path.
  KeptFile kept_what = KeptFile::kNothing;
  std::string kept;
  // Failed at the last step: the new content was written and synced beside
  // the target, complete, and only putting it in place failed (or was
  // refused), so a new file in that folder may still take it.
  bool last_step = false;
  // Failed at the last step where the caller asked to keep the new file
  // (see replace_file_checked): its path, under either hidden name, for the
  // caller to remove once the content is safe elsewhere.
  std::string unplaced;
  explicit operator bool() const { return ok; }
};

// Why a failure failed, in the interface language: a phrase to follow
// "...: " (see system_reason), or as a sentence of its own.
std::string file_reason(const FileResult& failure, bool german);
std::string file_reason_sentence(const FileResult& failure, bool german);

// Replaces the file at target with bytes (creates it when missing). Writes
// through a symbolic link replace the file the link leads to, and create it
// when the link dangles (the link stays; a chain of links is followed up to
// a limit); where the folder of the file is missing, the failure names that
// folder (kMissingFolder), as the user may see only the link.
FileResult replace_file(const std::string& target, std::string_view bytes);

// As replace_file, for a file that another program may write meanwhile:
// still_ok is shown the file that is to be replaced (its stat, or nullptr
// when there is none) and says whether it may be. It is asked once the new
// content is complete and synced, then the new file and the target are
// exchanged with renameat2(RENAME_EXCHANGE) and it is asked again about the
// file swapped out: when it refuses, the two are exchanged back, so that
// the file that stood there stands again, the new one is removed and its
// failure is returned. A target gone at the exchange is shown as nullptr.
// Where the file system cannot exchange (EINVAL, ENOSYS, ENOTSUP), a
// rename follows the last answer: the first one, or, where only the exchange
// itself is refused after the move to the second hidden name, one more
// asked right before the rename. When the file swapped
// out cannot go back (neither by the exchange back nor, the target gone, by
// a rename that never replaces), or what comes back is not the new file (it
// was saved over in that moment too), both files stay and the failure names
// the hidden file that holds the one not in place, in reason and in kept
// (error_number says why a file that could not go back could not). Where
// the new file, complete, cannot be removed after a failure or a refusal
// (under the first hidden name or the second), the failure says so too
// (kOursLeft, kept its path; error_number why, where the failure itself
// has no errno), as that file may be the only copy of the content. Where
// the file swapped out may go but cannot be removed, the replacement stands
// and says so: ok, with kept naming that file and error_number and reason
// why it stays. A file that is gone when it is to be removed (ENOENT) is
// never named as kept. A failure after the new content was complete says
// so (last_step). written, when given, receives the stat of the new
// file as it was written (what the target is once replaced). With
// keep_unplaced, a failure at the last step leaves the new file, complete
// and synced, where it is instead of removing it, and names it in
// unplaced: the caller may still need it as the only copy of the content,
// and removes it once that is safe elsewhere.
using ReplaceCheck = std::function<FileResult(const struct stat* there)>;
FileResult replace_file_checked(const std::string& target, std::string_view bytes,
                                const ReplaceCheck& still_ok, struct stat* written = nullptr,
                                bool keep_unplaced = false);

// Creates a new file at target with bytes, whole or not at all, and never
// over an existing one: fails with EEXIST when something is there (also when
// it appears meanwhile). The file is written and synced under a temporary
// name and then linked to target; where the file system has no links, that
// file is renamed to target with renameat2(RENAME_NOREPLACE), and only
// where that is refused too (EINVAL, ENOSYS, ENOTSUP) is the file created
// exclusively and written in place (a failed write removes it).
// Where the folder of target is missing, the failure names that folder
// (kMissingFolder), and where the temporary file went before its link, it
// says so (kTempGone), as replace_file does. Where the temporary file,
// complete, cannot be removed after a failure, the failure names it
// (kOursLeft, kept its path), as replace_file_checked does.
FileResult create_file(const std::string& target, std::string_view bytes);

// As create_file, and the file carries this process's read lock of the
// kernel (an open file description lock, F_OFD_SETLK) from the creation of
// its temporary file on, so that no moment shows it, under either name,
// without the lock: save where the file is created in place (a file
// system with neither links nor RENAME_NOREPLACE), where the name stands
// empty and unlocked from the exclusive open to the lock taken right after
// it, before a byte is written. held receives the descriptor that keeps
// the lock, for the caller to close; -1 where the file system keeps no
// such locks, or where the creation failed.
FileResult create_file_held(const std::string& target, std::string_view bytes, int& held);

// Whether the file at path may be replaced: a file that exists must be a
// regular file with a write bit in its mode (that rule binds root too), that
// the process may write (access W_OK); its folder must be writable as well.
// A missing file needs only a writable folder. In a folder with the sticky
// bit (/tmp, a shared folder of mode 1777 or 3770) only the folder's owner,
// the file's owner and a process that may act as the file's owner may
// replace a file, whoever may write it: as the kernel judges, the last is a
// process with CAP_FOWNER in its user namespace where that namespace maps
// both the file's owner and its group (every id in the first namespace; in
// a rootless container or under `unshare -r`, only the few it maps). Where
// stat cannot tell an unmapped owner from a mapped one (both shown as the
// overflow id), the kernel is asked by an open with O_NOATIME, which only
// the owner and a process with CAP_FOWNER where the owner is mapped may
// make; that open asks nothing of the group, so a group shown as the
// overflow id is told in a child that takes the overflow group and enters
// a user namespace of its own mapping that group alone, where the file
// shows whether it is that group (taking it needs CAP_SETGID). What cannot
// be told is let through with untold set (the rename will say), and
// file_owner and folder_owner given, an owner that may be unmapped as
// outside. The namespace's maps, overflow ids and CAP_FOWNER are read once
// (again only by a process that is another one, another user or in
// another user namespace since). reason says which failed: a file without
// write permission is kReadOnlyFile, a name that holds no regular file
// kNotAFile, a file the sticky bit keeps kStickyFolder (with file_owner
// and folder_owner).
FileResult check_replaceable(const std::string& path);

// How often this process read its user namespace's maps, overflow ids and
// capabilities for the sticky bit's rule: the seam by which tests see that
// they are read once, not for every file.
std::size_t namespace_views_read();

// True when the file at path exists and has no write permission for us by
// the rule above (and so is to be refused as read-only), as distinct from a
// folder that cannot be written.
bool is_read_only_file(const std::string& path);

// Whether this process may remove the file at path (the name itself, not
// what a link leads to), as the kernel judges it: its folder must be
// writable and searchable, and in a folder with the sticky bit only the
// folder's owner, the file's owner and a process that may act as the
// file's owner may remove it (kStickyFolder, with file_owner and
// folder_owner: the rule check_replaceable applies, user namespaces
// included, and untold where it cannot be told).
FileResult check_removable(const std::string& path);

// The file path leads to, as an absolute path: symbolic links followed (a
// dangling last one too, as replace_file follows it), its folder without
// links, "." or "..". path itself where a link cannot be read.
std::string resolved_path(const std::string& path);

// Whether temp, a temporary file of ours, is another name of the file it
// stands for (".NAME.kelo-XXXXXX" and NAME one file): what create_file
// leaves when it ends between its link and the removal of the temporary
// name. Such a name holds nothing the file does not.
bool is_second_name_of_its_file(const std::string& temp);

// The temporary files of ours beside target (full paths; beside the file a
// link leads to), for cleaning up after a crash.
std::vector<std::string> leftover_temp_files(const std::string& target);

// The files under a checked replacement's second hidden name beside target
// (".NAME.kelo-XXXXXX.swap", full paths; beside the file a link leads to),
// which no sweep removes: a save that broke off left them.
std::vector<std::string> swap_files(const std::string& target);

// Says of a leftover (its path) whether it stays: one that may hold the only
// copy of what was saved.
using LeftoverKeep = std::function<bool(const std::string& path)>;

// Removes those leftovers; with min_age_seconds > 0 only those whose last
// change is at least that old (so another running instance's save is never
// touched), and none that keep, where given, keeps. Returns how many were
// removed.
std::size_t remove_leftover_temp_files(const std::string& target, long min_age_seconds = 0,
                                       const LeftoverKeep& keep = {});

// The same for every file in folder whose name is_target accepts (for files
// of many names, such as numbered copies).
std::size_t remove_leftover_temp_files_in(const std::string& folder,
                                          const std::function<bool(std::string_view)>& is_target,
                                          long min_age_seconds, const LeftoverKeep& keep = {});

// An advisory lock for a read, change and replace of the file at target by
// several processes: flock(2) on the lock file ".NAME.lock" beside the file
// the path leads to (the replacement's rename changes the file's inode, so
// the file itself cannot carry the lock). The lock file is created when
// missing and stays; it is made with the permission bits and the group of
// the file it locks (0666 less the umask when that file does not exist yet),
// so that everyone who may write the file may take its lock, and the owner of
// a lock file narrower than the file widens it when taking the lock.
// Released when the object goes.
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

  // How many locks of this process gave up waiting for another holder (a
  // wait of 0 only tries, and counts not): the seam by which tests see how
  // often a run of writes waited, without timing it.
  static std::size_t waits_run_out();

 private:
  int fd_ = -1;
  FileResult result_;
};

// The lock file of target that FileLock takes.
std::string lock_file_of(const std::string& target);

// Test hook: called with "written" after the temporary file is complete and
// synced (before any last check) and "renamed" once the new file stands, each
// with the temporary and the target path. A checked replacement also calls
// "checked" after its last check before the exchange (or the rename where
// the file system cannot exchange) and "exchanged" right after the exchange,
// those two with the second hidden name as the temporary path. create_file
// calls "created" once its temporary file is complete and synced, before
// its link. Empty by default.
using ReplaceHook =
    std::function<void(std::string_view step, const std::string& temp, const std::string& target)>;
void set_replace_hook(ReplaceHook hook);

// Test hook: when set, the removal of a file under a checked replacement's
// second hidden name (the file swapped out, or the new one after the
// exchange back or a failed exchange) fails with the errno it returns for that file's path
// (0: removed as usual). Empty by default.
using RemoveFault = std::function<int(const std::string& path)>;
void set_swap_removal_fault(RemoveFault fault);

// Test hook: when set, the step ("fsync", "close") of a new file of ours
// (the temporary file of a replacement or a creation) fails with the errno
// it returns for that file's path (0: as usual), as a full disk, a quota or
// a device's error may show only there. A close that fails has closed the
// file all the same. Empty by default.
using WriteFault = std::function<int(std::string_view step, const std::string& path)>;
void set_write_fault(WriteFault fault);

}  // namespace kelo::platform
