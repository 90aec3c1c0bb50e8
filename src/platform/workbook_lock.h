#pragma once
// The lock files beside a workbook a batch works on, so that a spreadsheet
// program that opens it meanwhile sees it is in use:
//
// - ".~lock.NAME#", the lock file of the office suites, with their fields
//   ",<user>,<user>,<host>,<DD.MM.YYYY HH:MM>,file://<our config folder>;";
//   the folder URL is ours, so no office suite takes it for a stale lock of
//   its own;
// - "~$NAME", the owner file of other spreadsheet programs, as a courtesy.
//   Its content is ours: one byte with the length of the user name, the user
//   name, then a line "kelo-lock pid=<pid> start=<ticks> host=<host>" that
//   names the process holding the lock (start is the process's start time
//   in clock ticks since boot) and its host.
//
// While a batch holds them, it keeps a read lock (an open file description
// lock) on each of the two files, taken on the hidden file each is made
// through before its name stands: the kernel lets it go when the process
// ends however it ends, so anyone on this host who can read a lock file
// can tell whether a batch still holds it, from its first moment on, also
// where its owner file is gone (deleted by hand). (A lock file created in
// place, see create_file_held, stands empty and unlocked for a moment; no
// lock file of ours is empty, so none is taken for one then.)
//
// The lock files go beside the file the workbook's path leads to (links
// followed, "." and ".." resolved, see resolved_path), so that every path to
// one workbook finds one lock, and a spreadsheet program's lock of that file
// refuses each of them.
//
// A lock file is ours only while its content is what we wrote: only such a
// file is ever removed. A lock of ours on this host that no batch keeps the
// kernel's lock on (a crash, a kill, or a release that could not remove it
// from a folder read-only then) is stale and removed when the workbook is
// next opened, only where no batch keeps that lock on the very file read,
// this user may open it for writing and the name still leads to it; every
// other lock keeps the workbook refused, also ours where the file system
// cannot tell the kernel's lock.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/safe_file.h"

struct stat;

namespace kelo::platform {

// The names of the lock files beside the workbook a path leads to, resolved
// once (see resolved_path): every question about them is asked of these.
struct LockNames {
  LockNames(const std::string& path);  // NOLINT(google-explicit-constructor): any path will do
  std::string real;                    // the workbook's resolved path
  std::string office;                  // ".~lock.NAME#"
  std::string owner;                   // "~$NAME"
  // Every name under which a spreadsheet program keeps a lock of the
  // workbook: the two above, and for long names the owner file with the
  // first two letters of the name dropped.
  std::vector<std::string> all() const;
};

// The lock file a spreadsheet program (or a batch of ours) keeps beside the
// workbook, or empty when there is none.
std::string workbook_lock_file(const LockNames& names);

// Whether a batch of ours may hold the workbook: a batch keeps the kernel's
// lock on a lock file of ours, or that cannot be told (a file system without
// such locks; a batch on another host; an owner file that stands but cannot
// be read whole, another user's, which may be a batch of theirs). Any other
// lock, or none, is no batch of ours.
bool held_by_a_batch(const LockNames& names);

// The name of the account uid, or empty where the system knows none.
std::string account_name(uid_t uid);

// Whose a lock file is, as far as it can be told from here.
enum class LockHolder {
  kProgram,    // a spreadsheet program may hold the workbook by it
  kRunning,    // a batch of ours on this host keeps the kernel's lock on it (or on its pair)
  kEnded,      // ours on this host, and no batch keeps the kernel's lock on it: a batch that has
               // ended, or a release that could not remove it (another user's: not ours to remove)
  kUnknown,    // cannot be told: a file that cannot be read (another user's, or this user's
               // own), or one of ours where the kernel's lock cannot be asked
  kElsewhere,  // a batch of ours on another host, which cannot be looked at from here
  kNoFile,     // no file stands under the name (a folder, say), yet it keeps the workbook locked
};

// A lock file of a workbook, with what it says of its holder: the user, host
// and time of an office lock, the user and host of our owner file or a
// spreadsheet program's, the owner of a file of another user's that cannot
// be read (and why not). Control, format and line or paragraph separator
// characters in what it says, and bytes of no whole UTF-8 character, come
// as '?'. A symbolic link under a lock file's name is never followed: it is
// told as a link (holder kNoFile).
struct FoundLock {
  std::string file;
  LockHolder holder = LockHolder::kProgram;
  bool ours = false;     // written by a batch of this program
  bool mine = false;     // this user's own (by the name it gives, or by its owner)
  bool readable = true;  // false: error_number says why, where the system said it
  // This user may open it for writing, as the removal of a stale lock of
  // ours must: one they may not stays until it is deleted by hand or made
  // writable.
  bool writable = true;
  bool folder = false;  // a folder stands under the name (holder kNoFile)
  bool link = false;    // a symbolic link stands under the name (holder kNoFile)
  std::string user, host, time;
  int error_number = 0;
  // Where this user may not delete it (the sticky bit of its folder keeps
  // another user's file), or that cannot be told, who may: its owner and
  // the folder's owner.
  bool deletable = true;
  std::string file_owner, folder_owner;
};

// Every lock file of the workbook, as it stands now: one look at each.
std::vector<FoundLock> workbook_locks(const LockNames& names);

// Whether temp, a hidden file a lock file of ours is made under
// (".~$NAME.kelo-XXXXXX", "..~lock.NAME#.kelo-XXXXXX"), is to be kept: a
// batch holds the kernel's lock on it from its creation, so one with our
// bytes that no batch holds was left by a batch that ended while it made its
// lock. One gone, or holding bytes not ours, is kept; one that is empty (or
// cannot be read), or whose kernel's lock cannot be asked, until it is
// kLeftoverTempAge old.
bool lock_temporary_in_making(const std::string& temp);

// Removes our stale lock beside the workbook (see above): our owner file,
// and our office lock where it names this user, either of them alone.
// Each goes where this user may write it. True where both went (or the one
// that stood).
bool remove_stale_own_lock(const LockNames& names);

// A lock file a lock of ours made: what we wrote, which file it is (its
// device and inode, so that a file of the same bytes put under its name
// meanwhile is not taken for ours), and the descriptor that keeps the
// kernel's read lock on it.
struct OwnLockFile {
  std::string content;
  dev_t dev = 0;
  ino_t ino = 0;
  int fd = -1;
  bool is(const struct stat& st) const;
};

// A lock file of ours that stays as the lock is let go, and why (errno): its folder refused
// the removal, it cannot be read, or not be looked at (closed: for want of permission, the
// folder that may not be searched). This user may not write it, or not read it: nor will a
// later batch of theirs.
struct LockLeft {
  enum class Why { kFolder, kUnreadable, kUnseen };
  std::string file;
  Why why = Why::kFolder;
  int error_number = 0;
  bool write_protected = false, unreadable = false;
  ClosedFolder closed{};
};

class WorkbookLock {
 public:
  // Takes the lock of the workbook: both files are created, each only
  // where none exists. Empty when one is already there (lock_in_way names
  // it, and in_way, where given, tells every lock file as the look that
  // found them saw it) or cannot be created (lock_in_way is empty, and
  // failure, where given, says why, a missing folder named); nothing of
  // ours is left then. looked: the caller has just found none: no look first.
  static std::optional<WorkbookLock> take(const LockNames& names, std::string& lock_in_way,
                                          FileResult* failure = nullptr,
                                          std::vector<FoundLock>* in_way = nullptr,
                                          bool looked = false);

  WorkbookLock(WorkbookLock&& other) noexcept;
  WorkbookLock& operator=(WorkbookLock&& other) noexcept;
  WorkbookLock(const WorkbookLock&) = delete;
  WorkbookLock& operator=(const WorkbookLock&) = delete;
  ~WorkbookLock();

  // How the lock stands: held where no other lock of the workbook appeared
  // and each of our files stands as it was made, holding what we wrote, or
  // is gone (deleted by hand) while the other stands, keeping our kernel
  // lock; deleted where both are gone and nothing else stands; unseen where
  // one of ours could not be looked at (an error of the device, say); else
  // taken (another program's lock appeared, or a file not ours stands under
  // one of our names).
  enum class Standing { kHeld, kDeleted, kTaken, kUnseen };
  Standing standing() const;
  bool held() const { return standing() == Standing::kHeld; }
  // What the last look found, and for kUnseen which file and why not.
  struct Seen {
    Standing standing = Standing::kTaken;
    std::string file;
    int error_number = 0;
  };
  const Seen& last_seen() const { return seen_; }
  // Removes each of our files whose content is still ours. Idempotent.
  // Returns those of ours that could not be removed, with why: they stay,
  // and the workbook counts as open until they go.
  std::vector<LockLeft> release();

 private:
  explicit WorkbookLock(const LockNames& names) : names_(names) {}
  // Makes both files; false where one could not be made (made says why,
  // EEXIST where one stands), nothing of ours left then.
  bool make(FileResult& made);
  LockNames names_;
  OwnLockFile office_, owner_;
  bool active_ = false;
  mutable Seen seen_;
};

}  // namespace kelo::platform
