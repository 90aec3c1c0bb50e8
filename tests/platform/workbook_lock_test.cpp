// The lock files a batch keeps beside its workbook: their format, that only
// ours are ever removed, a crash's leftovers cleared at the next open, and
// every lock of another program respected.

#include "platform/workbook_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"
#include "support/user_namespace.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::folder_names;
using test::read_bytes;
using test::spreadsheet_owner_file;
using test::write_bytes;

constexpr const char* kOffice = ".~lock.steady.xlsx#";
constexpr const char* kOwner = "~$steady.xlsx";
// The owner file a spreadsheet program makes for a long name: its first two
// letters dropped.
constexpr const char* kShortOwner = "~$eady.xlsx";
constexpr const char* kForeignOffice =
    ",jdoe,jdoe,desk,01.02.2024 10:00,file:///home/jdoe/.config/libreoffice/4;";

// This process's start time in clock ticks: field 22 of its stat line.
std::string own_start() {
  const std::string stat = read_bytes("/proc/self/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string start;
  for (int i = 3; i <= 22; ++i) fields >> start;
  return start;
}

std::string this_host() {
  char host[256] = {};
  return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// Whether the kernel shows a lock of another open file on file, asked by
// the test itself (F_OFD_GETLK); nothing where it cannot be asked.
std::optional<bool> kernel_shows_a_lock(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  std::optional<bool> shown;
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) shown = probe.l_type != F_UNLCK;
  ::close(fd);
  return shown;
}

// Keeps a read lock of the kernel on file through an open file of the
// test's own, as a batch keeps one on each of its lock files: the
// descriptor to close, or -1 where the lock cannot be had.
int hold_read_lock(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The inode a name leads to (not following a link), 0 where none stands.
ino_t inode_at(const fs::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whether this process may open file for writing, asked of the system.
bool may_write(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// Why the kernel's locks of open files cannot be asked in folder, or
// empty where they can.
std::string why_no_kernel_locks(const fs::path& folder) {
  const fs::path probe = folder / "probe";
  write_bytes(probe, "");
  const std::optional<bool> shown = kernel_shows_a_lock(probe);
  fs::remove(probe);
  return shown ? std::string()
               : "the temporary folder's file system keeps no open file description locks";
}

// A crashed batch's office lock in folder f left alone (its owner file
// deleted by hand), what it says changed.
void alone_and_changed(const fs::path& f, const std::function<void(std::string& office)>& change) {
  fs::remove(f / kOwner);
  std::string office = read_bytes(f / kOffice);
  change(office);
  write_bytes(f / kOffice, office);
}

// In a held child: from now on its first of calls on a file whose name
// matches waits there for the test, having said said.
bool hold_first_call(test::HeldChild& self, const std::vector<long>& calls,
                     const std::function<bool(const std::string& name)>& matches,
                     const std::string& said) {
  return test::watch_system_calls(
      calls, [&self, matches, said, held = false](long, const std::string& p) mutable {
        if (!held && matches(fs::path(p).filename().string())) {
          held = true;
          self.wait_here(said);
        }
        return test::CallVerdict::kGo;
      });
}

// A child that holds what setup made until the test ends it: by its word
// (it ends as a batch ends) or by a kill.
class HoldingChild {
 public:
  explicit HoldingChild(const std::function<void()>& setup) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = test::fork_child();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      setup();
      if (::write(ready[1], "1", 1) != 1) ::_exit(2);
      char c;
      test::readable_within(go[0]);
      static_cast<void>(::read(go[0], &c, 1));
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char c = 0;
    ready_ = test::readable_within(ready[0]) && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~HoldingChild() { end(); }
  bool ready() const { return ready_; }
  int end() {
    if (go_ >= 0) ::close(go_);
    go_ = -1;
    if (pid_ <= 0) return -1;
    const int status = test::wait_for_child(pid_).status;
    pid_ = -1;
    return status;
  }
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    end();
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool ready_ = false;
};

// A batch under a umask that leaves its lock files without read permission
// for their owner (0477 makes them 0200) still knows them for its own,
// through the descriptor that holds its kernel's lock on each: its lock
// holds at the save, and its release removes both. Root reads any file:
// there the batch runs as another user.
TEST(WorkbookLocks, LockFilesTheUmaskLeavesUnreadableAreStillOurs) {
  test::SharedTempDir shared;
  const fs::path book = shared.path() / "b.xlsx";
  test::write_bytes(book, "x");
  const LockNames names(book.string());
  const int done = test::run_as_other_user([&] {
    ::umask(0477);
    std::string in_way;
    std::optional<WorkbookLock> lock = WorkbookLock::take(names, in_way);
    if (!lock) return 2;
    // Unreadable by name, as another look would find it.
    if (::open(names.office.c_str(), O_RDONLY | O_CLOEXEC) >= 0 || errno != EACCES) return 3;
    if (lock->standing() != WorkbookLock::Standing::kHeld) return 4;
    if (!lock->release().empty()) return 5;
    return ::access(names.office.c_str(), F_OK) == 0 || ::access(names.owner.c_str(), F_OK) == 0
               ? 6
               : 0;
  });
  EXPECT_EQ(done, 0);
}

class WorkbookLockTest : public ::testing::Test {
 protected:
  WorkbookLockTest() {
    const fs::path made = test::make_template(folder_.path(), test::kTransientGerman);
    fs::rename(made, path_);
  }

  std::optional<WorkbookLock> take() {
    std::string in_way;
    FileResult failure;
    std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way, &failure);
    EXPECT_TRUE(lock) << in_way << failure.reason;
    return lock;
  }

  // A batch that crashed while it held the workbook: its process is gone,
  // its lock files are left.
  void crash_while_holding() {
    const int status = test::run_in_child([this] {
      std::string in_way;
      std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way);
      ::_exit(lock ? 0 : 1);  // no destructor runs, as in a crash
      return 1;
    });
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(fs::exists(at(kOffice)));
    ASSERT_TRUE(fs::exists(at(kOwner)));
  }

  // For a HoldingChild: takes the workbook's lock and keeps it while the
  // child runs (a child that ends leaves it, as a kill does).
  std::function<void()> taking_the_lock() {
    return [this] {
      static std::optional<WorkbookLock> held;
      std::string in_way;
      held = WorkbookLock::take(path_.string(), in_way);
      if (!held) ::_exit(1);
    };
  }

  fs::path at(const char* name) const { return folder_.path() / name; }
  std::vector<std::string> names() const { return folder_names(folder_.path()); }

  test::TempFolder folder_;
  fs::path path_ = folder_.path() / "steady.xlsx";
};

TEST_F(WorkbookLockTest, HoldsBothFilesInTheirFormatAndRemovesThemAfterwards) {
  std::optional<WorkbookLock> lock = take();
  ASSERT_TRUE(lock);
  EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx", kOwner}));
  EXPECT_TRUE(std::regex_match(
      read_bytes(at(kOffice)),
      std::regex(R"(,([^,;]+),\1,[^,;]+,\d\d\.\d\d\.\d{4} \d\d:\d\d,file:///[^,;]*/Kelo;)")))
      << read_bytes(at(kOffice));
  const std::string owner = read_bytes(at(kOwner));
  EXPECT_NE(owner.find("\nkelo-lock pid=" + std::to_string(::getpid()) + " start="),
            std::string::npos)
      << owner;
  EXPECT_TRUE(lock->held());

  // While a running batch holds it, no one else gets it.
  std::string in_way;
  EXPECT_FALSE(WorkbookLock::take(path_.string(), in_way));
  EXPECT_EQ(in_way, at(kOffice).string());
  const WorkbookOpening o = Workbook::open(path_.string());
  EXPECT_EQ(o.problem, WorkbookProblem::kLocked);

  lock->release();
  EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  lock->release();  // a second time changes nothing
}

// The folder of the workbook gone by the time the lock is taken (a network
// drive dropped after the open): the failure names that folder, as a save's
// does, in either language, and nothing is left.
TEST_F(WorkbookLockTest, ALockInAFolderThatIsGoneNamesTheFolder) {
  const fs::path gone = folder_.path() / "Mappen";
  std::string in_way;
  FileResult failure;
  EXPECT_FALSE(WorkbookLock::take((gone / "steady.xlsx").string(), in_way, &failure));
  EXPECT_TRUE(in_way.empty());
  EXPECT_FALSE(failure.ok);
  EXPECT_EQ(failure.error_number, ENOENT);
  EXPECT_EQ(failure.fault, FileFault::kMissingFolder);
  EXPECT_EQ(file_reason(failure, true), "der Ordner\r\n   " + gone.string() + "\r\nfehlt");
  EXPECT_EQ(file_reason(failure, false), "the folder\r\n   " + gone.string() + "\r\nis missing");
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
}

TEST_F(WorkbookLockTest, SeesAnotherProgramTakingTheWorkbookAndKeepsItsLock) {
  struct Case {
    const char* what;
    const char* file;
    std::string content;
    std::vector<std::string> left;  // after our release
  };
  const Case cases[] = {
      {"an office suite wrote its own lock over ours",
       kOffice,
       kForeignOffice,
       {kOffice, "steady.xlsx"}},
      {"a spreadsheet program wrote its owner file over ours",
       kOwner,
       "\x04jdoe",
       {"steady.xlsx", kOwner}},
      {"another owner file appeared", kShortOwner, "\x04jdoe", {"steady.xlsx", kShortOwner}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<WorkbookLock> lock = take();
    ASSERT_TRUE(lock);
    write_bytes(at(c.file), c.content);
    EXPECT_FALSE(lock->held());
    lock.reset();  // released on the way out
    EXPECT_EQ(names(), c.left);
    EXPECT_EQ(read_bytes(at(c.file)), c.content);
    for (const char* f : {kOffice, kOwner, kShortOwner}) fs::remove(at(f));
  }
}

// Two removals of one crashed batch's lock, the first held right before it
// removes the office lock: the second leaves it to the first, so that no
// batch that starts meanwhile loses its office lock to the first.
TEST_F(WorkbookLockTest, OfTwoRemovalsOfOneStaleLockOnlyOneGoesOn) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  // Also where the files are write-protected and this user may write them
  // all the same (root): where they may not, nothing goes (see
  // AStaleLockThisUserMayNotWriteStays).
  for (const bool write_protected : {false, true}) {
    SCOPED_TRACE(write_protected ? "write-protected" : "as made");
    crash_while_holding();
    if (write_protected) {
      for (const char* f : {kOffice, kOwner}) ASSERT_EQ(::chmod(at(f).c_str(), 0444), 0);
      if (!may_write(at(kOffice))) {
        for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
        continue;
      }
    }
    test::HeldChild first([&](test::HeldChild& self) {
      const bool watched = hold_first_call(
          self, test::unlink_calls(), [&](const std::string& name) { return name == kOffice; },
          "removing");
      if (!watched) return 2;
      return remove_stale_own_lock(path_.string()) ? 0 : 1;
    });
    ASSERT_EQ(first.reached(), "removing") << "the removal ended with " << first.ended();
    EXPECT_EQ(test::run_in_child([&] { return remove_stale_own_lock(path_.string()) ? 1 : 0; }), 0);
    HoldingChild started(taking_the_lock());
    const ino_t office = started.ready() ? inode_at(at(kOffice)) : 0;
    first.go_on();
    EXPECT_EQ(first.ended(), 0);
    if (started.ready()) {
      ADD_FAILURE() << "a batch took the workbook while its stale lock was being removed";
      EXPECT_EQ(inode_at(at(kOffice)), office);
    }
    started.end();
    for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// A crashed batch's lock files left so that this user may not open them
// for writing (under a umask without the owner's write bit, or on a file
// system that forces modes) stay: a removal that could only look at them
// could not keep a second one from going on at once, which might remove
// the lock a batch started meanwhile has just made. Each goes where this
// user may write it (root may write a file of mode 0444), also where the
// other stays, as the refusal promises of it; what stays is told as not
// writable, and refuses the workbook.
TEST_F(WorkbookLockTest, AStaleLockThisUserMayNotWriteStays) {
  const struct {
    const char* what;
    std::vector<const char*> protect;
    bool owner_deleted;
  } cases[] = {
      {"both files", {kOffice, kOwner}, false},
      {"the office lock", {kOffice}, false},
      {"the owner file", {kOwner}, false},
      {"the office lock alone, its owner file deleted by hand", {kOffice}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    crash_while_holding();
    if (c.owner_deleted) fs::remove(at(kOwner));
    for (const char* f : c.protect) ASSERT_EQ(::chmod(at(f).c_str(), 0444), 0);
    const bool office_goes = may_write(at(kOffice));
    const bool owner_goes = c.owner_deleted || may_write(at(kOwner));
    std::vector<std::string> left;
    if (!office_goes) left.push_back(kOffice);
    left.push_back("steady.xlsx");
    if (!owner_goes) left.push_back(kOwner);

    const WorkbookOpening o = Workbook::open(path_.string());
    EXPECT_EQ(static_cast<bool>(o.workbook), office_goes && owner_goes);
    EXPECT_EQ(names(), left);
    for (const FoundLock& found : workbook_locks(path_.string())) {
      EXPECT_EQ(found.holder, LockHolder::kEnded) << found.file;
      EXPECT_TRUE(found.mine) << found.file;
      EXPECT_EQ(found.writable, may_write(found.file)) << found.file;
    }
    for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
  }
}

// A lock of ours still holds while a file of it stands as it was made, the
// other deleted by hand; a file of the very same bytes put in the place of
// one is another's (a batch that took the workbook meanwhile), and stays
// after our release.
TEST_F(WorkbookLockTest, OnlyTheFilesItMadeHoldTheLock) {
  const auto anew = [](const fs::path& file) {
    const std::string bytes = read_bytes(file);
    fs::remove(file);
    write_bytes(file, bytes);
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool held;
    std::vector<std::string> left;  // after our release
  } cases[] = {
      {"its owner file deleted", [&] { fs::remove(at(kOwner)); }, true, {"steady.xlsx"}},
      {"its office lock deleted", [&] { fs::remove(at(kOffice)); }, true, {"steady.xlsx"}},
      {"both deleted",
       [&] {
         fs::remove(at(kOwner));
         fs::remove(at(kOffice));
       },
       false,
       {"steady.xlsx"}},
      {"its office lock made anew with the same bytes",
       [&] { anew(at(kOffice)); },
       false,
       {kOffice, "steady.xlsx"}},
      {"its owner file made anew with the same bytes, its office lock deleted",
       [&] {
         fs::remove(at(kOffice));
         anew(at(kOwner));
       },
       false,
       {"steady.xlsx", kOwner}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<WorkbookLock> lock = take();
    ASSERT_TRUE(lock);
    c.change();
    EXPECT_EQ(lock->held(), c.held);
    EXPECT_TRUE(lock->release().empty());
    EXPECT_EQ(names(), c.left);
    for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
  }
}

// A lock file of ours that someone else removes in the very moment the
// release removes it is gone, not one that could not be removed.
TEST_F(WorkbookLockTest, AFileGoneAsTheReleaseRemovesItIsNotSaidToStay) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  test::HeldChild batch([&](test::HeldChild& self) {
    std::string in_way;
    std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way);
    if (!lock) return 1;
    const bool watched = hold_first_call(
        self, test::unlink_calls(), [&](const std::string& name) { return name == kOwner; },
        "removing");
    if (!watched) return 2;
    return lock->release().empty() ? 0 : 3;
  });
  ASSERT_EQ(batch.reached(), "removing") << "the batch ended with " << batch.ended();
  ASSERT_EQ(::unlink(at(kOwner).c_str()), 0) << std::strerror(errno);
  batch.go_on();
  EXPECT_EQ(batch.ended(), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
}

// A lock file of ours that cannot be looked at as the release removes it
// (an error of its file system) may still be ours: it stays, and the
// release names it, as the message does then. The other one goes.
TEST_F(WorkbookLockTest, ALockFileThatCannotBeLookedAtAsItIsReleasedIsSaidToStay) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  for (const char* unseen : {kOffice, kOwner}) {
    SCOPED_TRACE(unseen);
    test::ChildText said;
    const int ended = test::run_in_child([&] {
      std::optional<WorkbookLock> lock = take();
      if (!lock) return 1;
      const std::string file = at(unseen).string();
      if (!test::watch_system_calls({SYS_openat}, [=](long, const std::string& path) {
            return path == file ? test::CallVerdict::kReadOnly : test::CallVerdict::kGo;
          }))
        return 2;
      for (const LockLeft& left : lock->release()) said.send(left.file + "|");
      return 0;
    });
    ASSERT_EQ(ended, 0);
    EXPECT_EQ(said.received(), at(unseen).string() + "|");
    std::vector<std::string> stays = {unseen, "steady.xlsx"};
    std::sort(stays.begin(), stays.end());
    EXPECT_EQ(names(), stays);
    fs::remove(at(unseen));
  }
}

// How a lock stands, as a word.
std::string standing_word(WorkbookLock::Standing standing) {
  switch (standing) {
    case WorkbookLock::Standing::kHeld:
      return "held";
    case WorkbookLock::Standing::kDeleted:
      return "deleted";
    case WorkbookLock::Standing::kTaken:
      return "taken";
    case WorkbookLock::Standing::kUnseen:
      return "unseen";
  }
  return "?";
}

// The lock of an empty workbook book in a folder made for it; none where
// either cannot be made.
std::optional<WorkbookLock> lock_in_new_folder(const fs::path& book) {
  std::error_code ec;
  if (!fs::create_directory(book.parent_path(), ec)) return std::nullopt;
  write_bytes(book, "");
  std::string in_way;
  return WorkbookLock::take(book.string(), in_way);
}

// Lock files of ours that can be neither opened nor looked at by their
// names, for a reason other than being gone (their folder lost its search
// permission; an error of the device), may still stand: the lock is
// unseen, never deleted, the first of them named with the system's reason,
// and the release names both as left. They do stand afterwards. Run as
// another user where the tests run as root, whom no permission stops.
TEST(WorkbookLocks, LockFilesThatCannotBeLookedAtAreNeverTakenForGone) {
  constexpr int kNotRun = 3;
  const struct {
    const char* what;
    int error;  // EACCES: the folder closed; else each open and look fails with it
  } cases[] = {{"the folder lost its search permission", EACCES}, {"the device fails", EIO}};
  test::SharedTempDir shared;
  const fs::path folder = shared.path() / "Mappen";
  const fs::path book = folder / "steady.xlsx";
  std::string not_run;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ChildText said;
    const int ended = test::run_as_other_user([&] {
      std::optional<WorkbookLock> lock = lock_in_new_folder(book);
      if (!lock) return 2;
      if (c.error == EACCES) {
        if (::chmod(folder.c_str(), 0600) != 0) return 2;
      } else {
        std::vector<long> calls = test::name_look_calls();
        calls.push_back(SYS_openat);
#ifdef SYS_open
        calls.push_back(SYS_open);
#endif
        if (!test::fail_system_calls(calls, c.error)) return kNotRun;
      }
      const WorkbookLock::Standing standing = lock->standing();
      const WorkbookLock::Seen& seen = lock->last_seen();
      said.send(standing_word(standing) + "|" + seen.file + "|" + std::strerror(seen.error_number) +
                "|");
      for (const LockLeft& left : lock->release()) said.send(left.file + "|");
      if (c.error == EACCES && ::chmod(folder.c_str(), 0700) != 0) return 2;
      return 0;
    });
    if (ended == kNotRun) {
      not_run = std::string(c.what) + ": " + test::kFilterRefusedWhy;
      fs::remove_all(folder);
      continue;
    }
    ASSERT_EQ(ended, 0);
    const std::string office = (folder / kOffice).string(), owner = (folder / kOwner).string();
    EXPECT_EQ(said.received(),
              "unseen|" + office + "|" + std::strerror(c.error) + "|" + office + "|" + owner + "|");
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{kOffice, "steady.xlsx", kOwner}));
    fs::remove_all(folder);
  }
  if (!not_run.empty()) GTEST_SKIP() << "not run: " << not_run;
}

// Something not ours that cannot be read, put under a lock name of ours in
// place of our file (a file this user may not read, a folder, a symbolic
// link, a named pipe), is another program's lock: the lock is taken, not
// unseen, and the release leaves it without naming it as one of ours that
// stays. Run as another user where the tests run as root, who reads every
// file.
TEST(WorkbookLocks, WhatCannotBeReadInPlaceOfOurLockFileIsAnothersLock) {
  const struct {
    const char* what;
    const char* name;
    std::function<bool(const fs::path&)> make;
    std::function<bool(const fs::path&)> stands;
  } cases[] = {
      {"a file this user may not read", kOwner,
       [](const fs::path& p) {
         write_bytes(p, "\x04jdoe");
         return ::chmod(p.c_str(), 0) == 0;
       },
       [](const fs::path& p) { return fs::is_regular_file(p) && fs::file_size(p) == 5; }},
      {"a folder", kOffice, [](const fs::path& p) { return ::mkdir(p.c_str(), 0700) == 0; },
       [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
      {"a symbolic link", kOwner,
       [](const fs::path& p) { return ::symlink("nowhere", p.c_str()) == 0; },
       [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "nowhere"; }},
      {"a named pipe", kOffice, [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
  };
  test::SharedTempDir shared;
  const fs::path folder = shared.path() / "Mappen";
  const fs::path book = folder / "steady.xlsx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ChildText said;
    const int ended = test::run_as_other_user([&] {
      std::optional<WorkbookLock> lock = lock_in_new_folder(book);
      if (!lock) return 2;
      const fs::path in_place = folder / c.name;
      std::error_code ec;
      if (!fs::remove(in_place, ec) || !c.make(in_place)) return 3;
      said.send(standing_word(lock->standing()) + "|");
      for (const LockLeft& left : lock->release()) said.send(left.file + "|");
      return 0;
    });
    ASSERT_EQ(ended, 0);
    EXPECT_EQ(said.received(), "taken|");
    std::vector<std::string> left = {c.name, "steady.xlsx"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folder_names(folder), left);
    EXPECT_TRUE(c.stands(folder / c.name));
    fs::remove_all(folder);
  }
}

TEST_F(WorkbookLockTest, OurStaleLockIsRemovedAtOpenAndEveryOtherLockRefuses) {
  struct Case {
    const char* what;
    void (*after_crash)(const fs::path& folder);  // nullptr: no crash, a foreign lock
    bool opens;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"our crashed batch's lock", [](const fs::path&) {}, true, {"steady.xlsx"}},
      {"only the owner file of a crash",
       [](const fs::path& f) { fs::remove(f / kOffice); },
       true,
       {"steady.xlsx"}},
      {"only the office lock of a crash, its owner file deleted by hand",
       [](const fs::path& f) { fs::remove(f / kOwner); },
       true,
       {"steady.xlsx"}},
      {"only the office lock of a crash, naming another user",
       [](const fs::path& f) {
         alone_and_changed(f, [](std::string& office) {
           const std::string user = office.substr(1, office.find(',', 1) - 1);
           for (std::size_t at; (at = office.find("," + user + ",")) != std::string::npos;)
             office.replace(at, user.size() + 2, ",nemo,");
         });
       },
       false,
       {kOffice, "steady.xlsx"}},
      {"only the office lock of a crash, of this user here, naming an office suite's settings",
       [](const fs::path& f) {
         alone_and_changed(f, [](std::string& office) {
           office.replace(office.find("file://"), std::string::npos,
                          "file:///home/jdoe/.config/libreoffice/4;");
         });
       },
       false,
       {kOffice, "steady.xlsx"}},
      {"only the office lock of a crash, of this user under our settings, on another machine",
       [](const fs::path& f) {
         alone_and_changed(f, [](std::string& office) {
           const std::string host = "," + this_host() + ",";
           office.replace(office.find(host), host.size(), ",elsewhere,");
         });
       },
       false,
       {kOffice, "steady.xlsx"}},
      {"our crashed lock, its office lock made under other settings of this user",
       [](const fs::path& f) {
         std::string office = read_bytes(f / kOffice);
         office.replace(office.find("file://"), std::string::npos,
                        "file:///elsewhere/.config/Kelo;");
         write_bytes(f / kOffice, office);
       },
       true,
       {"steady.xlsx"}},
      {"an office suite's lock over our crashed one",
       [](const fs::path& f) { write_bytes(f / kOffice, kForeignOffice); },
       false,
       {kOffice, "steady.xlsx", kOwner}},
      {"our crashed lock, from another machine",
       [](const fs::path& f) {
         std::string owner = read_bytes(f / kOwner);
         owner.replace(owner.find(" host=") + 6, std::string::npos, "elsewhere\n");
         write_bytes(f / kOwner, owner);
       },
       false,
       {kOffice, "steady.xlsx", kOwner}},
      {"an office suite's lock alone", nullptr, false, {kOffice, "steady.xlsx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.after_crash != nullptr) {
      crash_while_holding();
      c.after_crash(folder_.path());
    } else {
      write_bytes(at(kOffice), kForeignOffice);
    }
    const WorkbookOpening o = Workbook::open(path_.string());
    EXPECT_EQ(static_cast<bool>(o.workbook), c.opens);
    if (!c.opens) {
      EXPECT_EQ(o.detail, at(kOffice).string());
    }
    EXPECT_EQ(names(), c.left);
    for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
  }
}

// Every path to the workbook (a link beside it, a link in a folder below
// that leads up, "..", a path relative to the working folder) finds the one
// lock beside the file itself: another program's lock, an office suite's or
// the owner file of the file's long name, refuses each of them, and the lock
// one of them takes stands beside the file, refusing every other, with
// nothing beside a link.
TEST_F(WorkbookLockTest, EveryPathToTheWorkbookFindsItsOneLock) {
  fs::create_directories(folder_.path() / "sub");
  fs::create_symlink("steady.xlsx", at("link.xlsx"));
  fs::create_symlink("../steady.xlsx", folder_.path() / "sub" / "steady.xlsx");
  const std::vector<std::string> paths = {
      path_.string(),
      at("link.xlsx").string(),
      (folder_.path() / "sub" / "steady.xlsx").string(),
      (folder_.path() / "sub" / ".." / "steady.xlsx").string(),
      fs::relative(at("link.xlsx")).string(),
  };
  const std::vector<std::string> alone = {"link.xlsx", "steady.xlsx", "sub"};
  const std::pair<const char*, const char*> foreign[] = {{kOffice, kForeignOffice},
                                                         {kShortOwner, "\x04jdoe"}};
  for (const std::string& p : paths) {
    SCOPED_TRACE(p);
    std::string in_way;
    for (const auto& [file, content] : foreign) {
      SCOPED_TRACE(file);
      write_bytes(at(file), content);
      EXPECT_EQ(workbook_lock_file(p), at(file).string());
      const WorkbookOpening o = Workbook::open(p);
      EXPECT_EQ(o.problem, WorkbookProblem::kLocked);
      EXPECT_EQ(o.detail, at(file).string());
      EXPECT_FALSE(WorkbookLock::take(p, in_way));
      EXPECT_EQ(in_way, at(file).string());
      fs::remove(at(file));
    }

    std::optional<WorkbookLock> lock = WorkbookLock::take(p, in_way);
    ASSERT_TRUE(lock) << in_way;
    EXPECT_EQ(names(),
              (std::vector<std::string>{kOffice, "link.xlsx", "steady.xlsx", "sub", kOwner}));
    EXPECT_EQ(folder_names(folder_.path() / "sub"), std::vector<std::string>{"steady.xlsx"});
    for (const std::string& other : paths) {
      EXPECT_FALSE(WorkbookLock::take(other, in_way)) << other;
      EXPECT_EQ(Workbook::open(other).problem, WorkbookProblem::kLocked) << other;
    }
    EXPECT_TRUE(lock->held());
    lock.reset();
    EXPECT_EQ(names(), alone);
  }
}

// Each lock file carries the batch's kernel lock from before its name
// stands: its hidden file once written, and the file the moment it is
// linked. Held right there (at the removal of the hidden name), the owner
// file is told as a batch that runs, and the office lock, with the owner
// file deleted by hand, is kept by a batch of this user under other
// settings, which is refused.
TEST_F(WorkbookLockTest, ALockFileCarriesTheKernelsLockFromBeforeItsNameStands) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  for (const char* file : {kOwner, kOffice}) {
    SCOPED_TRACE(file);
    const std::string hidden = std::string(".") + file + ".kelo-";
    test::HeldChild batch([&](test::HeldChild& self) {
      set_replace_hook([&](std::string_view step, const std::string& temp, const std::string&) {
        if (step == "created" && fs::path(temp).filename().string().starts_with(hidden))
          self.wait_here(temp);
      });
      const bool watched = hold_first_call(
          self, test::unlink_calls(),
          [&](const std::string& name) { return name.starts_with(hidden); }, "linked");
      if (!watched) return 2;
      std::string in_way;
      return WorkbookLock::take(path_.string(), in_way) ? 0 : 1;
    });
    const std::string temp = batch.reached();
    ASSERT_TRUE(fs::path(temp).filename().string().starts_with(hidden))
        << temp << ", the batch ended with " << batch.ended();
    EXPECT_FALSE(fs::exists(at(file)));
    EXPECT_EQ(kernel_shows_a_lock(temp), true);
    batch.go_on();
    ASSERT_EQ(batch.reached(), "linked") << "the batch ended with " << batch.ended();
    const ino_t made = inode_at(at(file));
    ASSERT_NE(made, 0u);
    EXPECT_EQ(kernel_shows_a_lock(at(file)), true);
    if (file == std::string(kOwner)) {
      const std::vector<FoundLock> found = workbook_locks(path_.string());
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(found[0].holder, LockHolder::kRunning);
      EXPECT_TRUE(held_by_a_batch(path_.string()));
    } else {
      ASSERT_EQ(::unlink(at(kOwner).c_str()), 0);
      const int refused = test::run_in_child([&] {
        ::setenv("XDG_CONFIG_HOME", (folder_.path() / "elsewhere").c_str(), 1);
        return Workbook::open(path_.string()).problem == WorkbookProblem::kLocked ? 0 : 1;
      });
      EXPECT_EQ(refused, 0);
      EXPECT_EQ(inode_at(at(file)), made);
      EXPECT_EQ(kernel_shows_a_lock(at(file)), true);
    }
    batch.go_on();
    EXPECT_EQ(batch.ended(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// On a file system without links (link(2) refused with EPERM) a lock file
// is moved to its name whole with its kernel lock (a rename that never
// replaces): no write, sync or lock is made on a file under a lock file's
// own name while the lock is taken. Where that rename is refused too
// (EINVAL), the file is created in place and locked before its first byte:
// whenever its name stands there, it is locked or empty (and an empty file
// is no lock of ours). Either way the lock is held once taken, and nothing
// hidden is left.
TEST_F(WorkbookLockTest, WithoutLinksALockFileOfOursNeverStandsWithoutItsKernelLock) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  for (const bool rename_refused : {false, true}) {
    SCOPED_TRACE(rename_refused ? "nor a rename that never replaces" : "without links");
    test::HeldChild batch([&](test::HeldChild& self) {
      if (!test::fail_system_calls(test::link_calls(), EPERM)) return 2;
      if (rename_refused && !test::fail_system_calls({SYS_renameat2}, EINVAL)) return 2;
      const bool watched = test::watch_system_calls(
          {SYS_fcntl, SYS_write, SYS_fsync}, [&](long, const std::string& p) {
            const std::string name = fs::path(p).filename().string();
            if (name == kOwner || name == kOffice) self.wait_here(name);
            return test::CallVerdict::kGo;
          });
      if (!watched) return 3;
      std::string in_way;
      std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way);
      if (!lock) return 1;
      self.wait_here("taken");
      return 0;
    });
    int stops = 0;
    for (std::string name; (name = batch.reached()) != "taken"; batch.go_on()) {
      ASSERT_TRUE(name == kOwner || name == kOffice)
          << "\"" << name << "\", the batch ended with " << batch.ended();
      ++stops;
      if (inode_at(at(name.c_str())) != 0 && !read_bytes(at(name.c_str())).empty()) {
        EXPECT_EQ(kernel_shows_a_lock(at(name.c_str())), true) << name;
      }
    }
    if (rename_refused) {
      EXPECT_GT(stops, 0);  // it was made in place
    } else {
      EXPECT_EQ(stops, 0);
    }
    for (const char* file : {kOwner, kOffice}) {
      EXPECT_FALSE(read_bytes(at(file)).empty()) << file;
      EXPECT_EQ(kernel_shows_a_lock(at(file)), true) << file;
    }
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx", kOwner}));
    batch.go_on();
    EXPECT_EQ(batch.ended(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// Two starts after a crash: while one removes the crashed batch's lock,
// held as it asks the kernel about the office lock it opened, or as it
// locks that file to remove it (the crashed batch's file opened for
// writing), those files go and another batch takes the workbook with an
// office lock of the same bytes (within the same minute). The removal
// leaves that batch's lock as it stands, whether the crashed batch's owner
// file stood beside its office lock or was deleted by hand.
TEST_F(WorkbookLockTest, AStaleLocksRemovalNeverTakesTheLockOfABatchThatStartedMeanwhile) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  // The removal's calls of fcntl on the office lock: its question to the
  // kernel, then its own lock for the removal.
  for (const int held_at : {1, 2})
    for (const bool owner_deleted : {false, true}) {
      SCOPED_TRACE(std::string(held_at == 1 ? "held as it asks" : "held as it locks") + ", " +
                   (owner_deleted ? "its owner file deleted" : "beside its owner file"));
      crash_while_holding();
      if (owner_deleted) fs::remove(at(kOwner));
      test::HeldChild removal([&](test::HeldChild& self) {
        const bool watched = test::watch_system_calls(
            {SYS_fcntl}, [&self, held_at, calls = 0](long, const std::string& p) mutable {
              if (fs::path(p).filename() == kOffice && ++calls == held_at) self.wait_here("asked");
              return test::CallVerdict::kGo;
            });
        if (!watched) return 2;
        remove_stale_own_lock(path_.string());
        return 0;
      });
      ASSERT_EQ(removal.reached(), "asked") << "the removal ended with " << removal.ended();
      fs::remove(at(kOffice));
      fs::remove(at(kOwner));
      HoldingChild started(taking_the_lock());
      ASSERT_TRUE(started.ready());
      const ino_t office = inode_at(at(kOffice));
      ASSERT_NE(office, 0u);
      removal.go_on();
      EXPECT_EQ(removal.ended(), 0);
      EXPECT_EQ(inode_at(at(kOffice)), office);
      EXPECT_EQ(kernel_shows_a_lock(at(kOffice)), true);
      EXPECT_TRUE(fs::exists(at(kOwner)));
      EXPECT_EQ(started.end(), 0);  // its lock files stay, as after a crash
      for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
    }
}

// Our lock files that a lock of this process could not remove (a folder
// read-only then) name this process, yet no lock of it keeps the kernel's
// lock on them: stale, as those of a process that has ended, so that its
// next batch opens the workbook. A lock it does hold, of this workbook or
// another, still counts: the kernel's lock of another open file conflicts
// within one process too.
TEST_F(WorkbookLockTest, OurLockThatNoLockOfThisProcessHoldsIsStale) {
  const fs::path other = at("other.xlsx");
  fs::copy_file(path_, other);
  std::optional<WorkbookLock> lock = take();
  ASSERT_TRUE(lock);
  const std::string office = read_bytes(at(kOffice));
  const std::string owner = read_bytes(at(kOwner));
  EXPECT_TRUE(held_by_a_batch(path_.string()));
  EXPECT_EQ(Workbook::open(path_.string()).problem, WorkbookProblem::kLocked);
  std::string in_way;
  EXPECT_FALSE(WorkbookLock::take(path_.string(), in_way));

  lock.reset();
  // What a release that could not remove them leaves.
  write_bytes(at(kOffice), office);
  write_bytes(at(kOwner), owner);
  std::optional<WorkbookLock> other_lock = WorkbookLock::take(other.string(), in_way);
  ASSERT_TRUE(other_lock) << in_way;
  EXPECT_FALSE(held_by_a_batch(path_.string()));
  EXPECT_TRUE(held_by_a_batch(other.string()));
  for (const FoundLock& found : workbook_locks(path_.string())) {
    EXPECT_EQ(found.holder, LockHolder::kEnded) << found.file;
    EXPECT_TRUE(found.ours) << found.file;
  }
  const WorkbookOpening o = Workbook::open(path_.string());
  EXPECT_TRUE(o.workbook) << o.detail;
  EXPECT_EQ(names(), (std::vector<std::string>{".~lock.other.xlsx#", "other.xlsx", "steady.xlsx",
                                               "~$other.xlsx"}));
  EXPECT_TRUE(take());
}

// What the lock files of a workbook say of their holders, each kind as it
// is written: the user, host and time of an office lock (ours or another
// program's), the user and host of our owner file, and whether a program
// may hold the workbook by it or how it stands; what they say with its
// control characters as '?'.
TEST_F(WorkbookLockTest, EveryLockFileSaysWhoseItIs) {
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string bobs_office =
      ",bob,bob," + std::string(host) + ",03.04.2025 08:15,file:///home/bob/.config/Kelo;";
  const std::string anns_owner =
      "\x03"
      "ann\nkelo-lock pid=1 start=1 host=far\n";
  // 65 bytes, the 64th inside a letter of two bytes.
  std::string long_name = "a", cut_name = "a";
  for (int i = 0; i < 32; ++i) long_name += "\u00e4";
  for (int i = 0; i < 31; ++i) cut_name += "\u00e4";
  struct Said {
    const char* file;
    LockHolder holder;
    bool ours;
    std::string user, host, time;
  };
  const struct {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;
    std::vector<Said> said;
  } cases[] = {
      {"an office suite's lock and another program's owner file",
       {{kOffice, kForeignOffice}, {kShortOwner, spreadsheet_owner_file("jdoe", u"jdoe")}},
       {{kOffice, LockHolder::kProgram, false, "jdoe", "desk", "01.02.2024 10:00"},
        {kShortOwner, LockHolder::kProgram, false, "jdoe", "", ""}}},
      {"another program's owner file of a name beyond ASCII, in its code page and in UTF-16",
       {{kShortOwner, spreadsheet_owner_file("J\xfcrgen M\xfcller", u"J\u00fcrgen M\u00fcller")}},
       {{kShortOwner, LockHolder::kProgram, false, "J\u00fcrgen M\u00fcller", "", ""}}},
      {"another program's owner file of a name its code page cannot hold",
       {{kShortOwner, spreadsheet_owner_file("?ukasz", u"\u0141ukasz")}},
       {{kShortOwner, LockHolder::kProgram, false, "\u0141ukasz", "", ""}}},
      {"another program's owner file cut short after its first name, in its code page",
       {{kOwner, "\x06J\xfcrgen  "}},
       {{kOwner, LockHolder::kProgram, false, "J\u00fcrgen", "", ""}}},
      {"another program's owner file with a UTF-16 name cut short, and a UTF-8 first one",
       {{kOwner, spreadsheet_owner_file("J\u00fcrgen", u"J\u00fcrgen").substr(0, 60)}},
       {{kOwner, LockHolder::kProgram, false, "J\u00fcrgen", "", ""}}},
      // 57 bytes before the UTF-16 name, of six letters, 12 bytes: seven of
      // them stand, more than one byte a letter would read.
      {"another program's owner file with a UTF-16 name cut short after half its bytes",
       {{kOwner, spreadsheet_owner_file("jdoe", u"J\u00fcrgen").substr(0, 64)}},
       {{kOwner, LockHolder::kProgram, false, "jdoe", "", ""}}},
      {"a batch of ours on another machine",
       {{kOffice, ",ann,ann,far,03.04.2025 08:15,file:///home/ann/.config/Kelo;\n"},
        {kOwner, anns_owner}},
       {{kOffice, LockHolder::kElsewhere, true, "ann", "far", "03.04.2025 08:15"},
        {kOwner, LockHolder::kElsewhere, true, "ann", "far", ""}}},
      {"our office lock alone, from another machine",
       {{kOffice, ",ann,ann,far,03.04.2025 08:15,file:///home/ann/.config/Kelo;"}},
       {{kOffice, LockHolder::kElsewhere, true, "ann", "far", "03.04.2025 08:15"}}},
      {"another user's batch here that has ended",
       {{kOffice, bobs_office},
        {kOwner,
         "\x03"
         "bob\nkelo-lock pid=" +
             std::to_string(ended) + " start=1 host=" + host + "\n"}},
       {{kOffice, LockHolder::kEnded, true, "bob", host, "03.04.2025 08:15"},
        {kOwner, LockHolder::kEnded, true, "bob", host, ""}}},
      {"another user's office lock of ours alone, here, that no batch holds",
       {{kOffice, bobs_office}},
       {{kOffice, LockHolder::kEnded, true, "bob", host, "03.04.2025 08:15"}}},
      {"an office suite's lock with a full name before the user's",
       {{kOffice, "Doe, Jane,jdoe,desk,01.02.2024 10:00,file:///home/jdoe/.config/libreoffice/4;"}},
       {{kOffice, LockHolder::kProgram, false, "jdoe", "desk", "01.02.2024 10:00"}}},
      {"control characters",
       {{kOffice, ",j\ndoe,j\ndoe,de\x7fsk,01.02.2024\r10:00,file:///x;"}},
       {{kOffice, LockHolder::kProgram, false, "j?doe", "de?sk", "01.02.2024?10:00"}}},
      {"names longer than a message shows, cut before a letter",
       {{kOffice, ",x," + long_name + "," + long_name + ",01.02.2024 10:00,file:///x;"}},
       {{kOffice, LockHolder::kProgram, false, cut_name, cut_name, "01.02.2024 10:00"}}},
      {"an office lock of no known form",
       {{kOffice, "x"}},
       {{kOffice, LockHolder::kProgram, false, "", "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [file, content] : c.files) write_bytes(at(file), content);
    const std::vector<FoundLock> found = workbook_locks(path_.string());
    ASSERT_EQ(found.size(), c.said.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE(c.said[i].file);
      EXPECT_EQ(found[i].file, at(c.said[i].file).string());
      EXPECT_EQ(found[i].holder, c.said[i].holder);
      EXPECT_EQ(found[i].ours, c.said[i].ours);
      EXPECT_EQ(found[i].user, c.said[i].user);
      EXPECT_EQ(found[i].host, c.said[i].host);
      EXPECT_EQ(found[i].time, c.said[i].time);
      EXPECT_TRUE(found[i].readable);
    }
    // None of them is ours to remove: each refuses the workbook.
    EXPECT_EQ(Workbook::open(path_.string()).problem, WorkbookProblem::kLocked);
    for (const auto& [file, content] : c.files) EXPECT_EQ(read_bytes(at(file)), content);
    for (const auto& [file, content] : c.files) fs::remove(at(file));
  }
  // Something other than a file under a lock file's name cannot be read as
  // one: said as what it is, a folder or no file.
  fs::create_directory(at(kOwner));
  ASSERT_EQ(::mkfifo(at(kShortOwner).c_str(), 0600), 0);
  const std::vector<FoundLock> found = workbook_locks(path_.string());
  ASSERT_EQ(found.size(), 2u);
  for (const FoundLock& f : found) {
    EXPECT_FALSE(f.readable);
    EXPECT_EQ(f.holder, LockHolder::kNoFile);
    EXPECT_EQ(f.user, "");
  }
  EXPECT_TRUE(found[0].folder);
  EXPECT_FALSE(found[1].folder);
}

// What a lock file says is shown as one line that reads as written: every
// control character (C0, DEL, C1 such as U+0085), line and paragraph
// separator and format character (the direction marks, embeddings,
// overrides and isolates, U+FEFF) as '?', and so every byte of no whole
// UTF-8 character; letters of any script stay, and a cut never falls
// inside a character. Each is the user an office lock names.
TEST_F(WorkbookLockTest, WhatALockFileSaysIsShownWithoutBreaksOrTurns) {
  const std::string a62(62, 'a'), a63(63, 'a');
  const struct {
    const char* what;
    std::string given, shown;
  } cases[] = {
      {"plain", "ann", "ann"},
      {"C0 and DEL", "j\tdoe\x7f", "j?doe?"},
      {"C1: U+0080, U+0085 (next line), U+009F",
       "a\xc2\x80"
       "b\xc2\x85"
       "c\xc2\x9f",
       "a?b?c?"},
      {"line and paragraph separators", "one\xe2\x80\xa8two\xe2\x80\xa9three", "one?two?three"},
      {"a right-to-left override",
       "\xe2\x80\xae"
       "nnab",
       "?nnab"},
      {"embeddings and overrides U+202A to U+202D",
       "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "????"},
      {"isolates U+2066 to U+2069", "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "????"},
      {"marks U+200E, U+200F, U+061C", "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "???"},
      {"U+FEFF and a soft hyphen",
       "\xef\xbb\xbf"
       "b\xc2\xad"
       "ob",
       "?b?ob"},
      {"letters, a no-break space and a symbol kept",
       "J\xc3\xbcrgen \xe5\xbc\xa0\xc2\xa0\xf0\x9f\x94\x8c",
       "J\xc3\xbcrgen \xe5\xbc\xa0\xc2\xa0\xf0\x9f\x94\x8c"},
      {"Latin-1, a stray continuation byte", "J\xfcrgen\x80", "J?rgen?"},
      {"overlong, a surrogate, past U+10FFFF", "\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "?????????"},
      {"a character cut short", "ab\xe2\x80", "ab??"},
      {"cut before a separator that would pass 64 bytes",
       a62 + "\xe2\x80\xa8"
             "b",
       a62},
      {"a stray byte as the 64th",
       a63 + "\xff"
             "b",
       a63 + "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(at(kOffice), "," + c.given + "," + c.given + ",desk,01.02.2024 10:00,file:///x;");
    const std::vector<FoundLock> found = workbook_locks(path_.string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].user, c.shown);
    EXPECT_EQ(found[0].host, "desk");
  }
}

// A symbolic link under a lock file's name, dangling or not, is told as a
// link: never followed, as what it leads to is no lock file of that name,
// and never removed, also where it leads to lock files of ours a crash left
// (or where an office lock of ours stands beside). It refuses the workbook,
// and it and what it leads to stay as they are. A link at the office lock's
// name is no batch's lock either: whether a batch holds the workbook is
// never asked of what it leads to, even a file a batch keeps the kernel's
// lock on.
TEST_F(WorkbookLockTest, ALinkAtALockNameIsToldAsALinkAndNeverFollowed) {
  const fs::path away = folder_.path() / "away";
  fs::create_directory(away);
  const struct {
    const char* what;
    const char* name;  // the lock name the link stands under
    bool crash;        // a crash's lock files, the one under name moved away
    const char* target;
    // What it leads to carries a batch's kernel lock, and the owner file is
    // gone. Last, as it skips where the file system keeps no such locks.
    bool held = false;
  } cases[] = {
      {"dangling, at the owner file's name", kOwner, false, "nowhere"},
      {"dangling, at the office lock's name", kOffice, false, "nowhere"},
      {"to our crashed batch's owner file", kOwner, true, nullptr},
      {"to our crashed batch's office lock", kOffice, true, nullptr},
      {"to an office lock a batch holds, its owner file gone", kOffice, true, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held) {
      if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
        GTEST_SKIP() << why;
    }
    fs::path target = away / (c.target != nullptr ? c.target : c.name);
    if (c.crash) {
      crash_while_holding();
      fs::rename(at(c.name), target);
    }
    int holding = -1;
    if (c.held) {
      fs::remove(at(kOwner));
      holding = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
      struct flock read_lock {};
      read_lock.l_type = F_RDLCK;
      read_lock.l_whence = SEEK_SET;
      ASSERT_EQ(::fcntl(holding, F_OFD_SETLK, &read_lock), 0) << std::strerror(errno);
      ASSERT_EQ(kernel_shows_a_lock(target), true);
    }
    fs::create_symlink(target, at(c.name));
    const std::vector<std::string> there = names();
    const std::string held = c.crash ? read_bytes(target) : "";
    const std::vector<FoundLock> found = workbook_locks(path_.string());
    bool told = false;
    for (const FoundLock& f : found) {
      if (f.file != at(c.name).string()) continue;
      told = true;
      EXPECT_EQ(f.holder, LockHolder::kNoFile);
      EXPECT_TRUE(f.link);
      EXPECT_FALSE(f.folder);
      EXPECT_FALSE(f.readable);
      EXPECT_EQ(f.user, "");
    }
    EXPECT_TRUE(told);
    if (c.name == std::string(kOffice)) {
      EXPECT_FALSE(held_by_a_batch(path_.string()));
    }
    EXPECT_FALSE(remove_stale_own_lock(path_.string()));
    const WorkbookOpening o = Workbook::open(path_.string());
    EXPECT_EQ(o.problem, WorkbookProblem::kLocked);
    EXPECT_EQ(names(), there);
    EXPECT_TRUE(fs::is_symlink(at(c.name)));
    EXPECT_EQ(fs::read_symlink(at(c.name)), target);
    if (c.crash) {
      EXPECT_EQ(read_bytes(target), held);
    }
    if (holding >= 0) ::close(holding);
    for (const char* f : {kOffice, kOwner}) fs::remove(at(f));
    fs::remove_all(away);
    fs::create_directory(away);
  }
}

// Another user's lock files that cannot be read (made under a narrow
// umask): whether a program of theirs holds the workbook cannot be told,
// and the system's owner of each is who they are of.
TEST(WorkbookLocks, AnotherUsersLockFilesThatCannotBeReadAreOfTheirOwner) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to look as another user";
  test::SharedTempDir shared;
  const fs::path book = shared.path() / "steady.xlsx";
  write_bytes(book, "");
  for (const char* name : {kOffice, kOwner}) {
    write_bytes(shared.path() / name, "\x04root");
    ASSERT_EQ(::chmod((shared.path() / name).c_str(), 0600), 0);
  }
  const int said = test::run_as_other_user([&] {
    const std::vector<FoundLock> found = workbook_locks(book.string());
    if (found.size() != 2) return 10 + static_cast<int>(found.size());
    for (const FoundLock& f : found)
      if (f.readable || f.error_number != EACCES || f.holder != LockHolder::kUnknown ||
          f.user != "root" || f.ours)
        return 1;
    return 0;
  });
  EXPECT_EQ(said, 0);
}

// Whether a batch of ours holds a file, as another user on a shared folder
// sees it: only our owner file that a batch keeps the kernel's lock on
// holds it, whatever process it names, and so does one whose batch cannot
// be looked at (on another host, or where the kernel's lock cannot be
// asked), and an owner file that stands but cannot be read (another user's,
// made under a narrow umask), which may be a batch of that user's. The
// owner files are written here by hand, as a batch writes them.
TEST(HeldByABatch, OnlyOurHeldOwnerFileOrOneThatCannotBeJudgedHoldsTheFile) {
  test::SharedTempDir shared;
  if (const std::string why = why_no_kernel_locks(shared.path()); !why.empty()) GTEST_SKIP() << why;
  const fs::path file = shared.path() / "book - results.xlsx";
  const fs::path owner = shared.path() / "~$book - results.xlsx";
  const fs::path office = shared.path() / ".~lock.book - results.xlsx#";
  const std::string host = this_host();
  const auto ours = [&](const std::string& on) {
    return "\x04root\nkelo-lock pid=" + std::to_string(::getpid()) + " start=" + own_start() +
           " host=" + on + "\n";
  };
  const struct {
    const char* what;
    std::string owner;   // empty: none
    const char* office;  // nullptr: none
    mode_t mode;
    bool locked;          // a batch keeps the kernel's lock on the owner file
    bool kernel_unknown;  // the kernel's locks cannot be asked
    bool held;
  } cases[] = {
      {"no lock", "", nullptr, 0644, false, false, false},
      {"an office suite's lock alone", "", kForeignOffice, 0644, false, false, false},
      {"a spreadsheet program's owner file", "\x04jdoe" + std::string(50, ' '), nullptr, 0644,
       false, false, false},
      {"ours, held", ours(host), kForeignOffice, 0644, true, false, true},
      {"ours, naming a process that runs, yet not held", ours(host), nullptr, 0644, false, false,
       false},
      {"ours, where the kernel's lock cannot be asked", ours(host), nullptr, 0644, false, true,
       true},
      {"ours, from another host", ours(host + "-elsewhere"), nullptr, 0644, false, false, true},
      {"ours, not readable for this user", ours(host), nullptr, 0000, false, false, true},
      {"a spreadsheet program's, not readable for this user", "\x04jdoe", nullptr, 0000, false,
       false, true},
  };
  std::string not_run;  // the case the kernel could not set up here, and why
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.owner.empty()) {
      write_bytes(owner, c.owner);
      ASSERT_EQ(::chmod(owner.c_str(), c.mode), 0);
    }
    if (c.office != nullptr) write_bytes(office, c.office);
    const int held_open = c.locked ? hold_read_lock(owner) : -1;
    if (c.locked) {
      ASSERT_GE(held_open, 0) << std::strerror(errno);
    }
    // Looked at by another user where the tests run as root (who reads
    // every file), else by this one, who may not read a file without
    // read permission either.
    const int held = test::run_as_other_user([&] {
      if (c.kernel_unknown && !test::fail_open_file_locks(ENOLCK)) return test::kFilterRefused;
      return held_by_a_batch(file.string()) ? 1 : 0;
    });
    if (held == test::kFilterRefused)
      not_run = std::string(c.what) + ": " + test::kFilterRefusedWhy;
    else
      EXPECT_EQ(held, c.held ? 1 : 0);
    if (held_open >= 0) ::close(held_open);
    fs::remove(owner);
    fs::remove(office);
  }
  // Something other than a file under the owner file's name cannot be read
  // as one either.
  fs::create_directory(owner);
  EXPECT_TRUE(held_by_a_batch(file.string()));
  if (!not_run.empty()) GTEST_SKIP() << "not run: " << not_run;
}

// A batch that runs keeps its office lock also where its owner file was
// deleted by hand, in another process as in this one: the workbook stays
// refused, and the lock is told as the user's own batch that runs, also
// where the user may not write the office lock. Once that batch is killed,
// the next open removes the office lock left alone; one this user may not
// write stays until writing to it is allowed.
TEST_F(WorkbookLockTest, ARunningBatchKeepsItsOfficeLockWhenItsOwnerFileIsDeleted) {
  const auto refused_as_running = [this] {
    fs::remove(at(kOwner));
    EXPECT_FALSE(remove_stale_own_lock(path_.string()));
    EXPECT_TRUE(held_by_a_batch(path_.string()));
    const WorkbookOpening o = Workbook::open(path_.string());
    EXPECT_EQ(o.problem, WorkbookProblem::kLocked);
    EXPECT_EQ(o.detail, at(kOffice).string());
    const std::vector<FoundLock> found = workbook_locks(path_.string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].holder, LockHolder::kRunning);
    EXPECT_TRUE(found[0].ours);
    EXPECT_TRUE(found[0].mine);
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx"}));
  };
  {
    SCOPED_TRACE("a batch of another process");
    HoldingChild batch(taking_the_lock());
    ASSERT_TRUE(batch.ready());
    refused_as_running();
    batch.kill();
    EXPECT_TRUE(Workbook::open(path_.string()).workbook);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
  {
    SCOPED_TRACE("a batch of this process");
    std::optional<WorkbookLock> lock = take();
    ASSERT_TRUE(lock);
    refused_as_running();
    lock.reset();
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
  {
    // Where this user may not write the office lock, its batch's lock is seen
    // all the same, and the file stays.
    SCOPED_TRACE("a batch of another process, its office lock one this user may not write");
    HoldingChild batch(taking_the_lock());
    ASSERT_TRUE(batch.ready());
    fs::remove(at(kOwner));
    ASSERT_EQ(::chmod(at(kOffice).c_str(), 0444), 0);
    // Root without CAP_DAC_OVERRIDE may not write it either.
    const auto as_one_who_may_not_write = [&](const std::function<int()>& body) {
      return test::run_in_child([&] {
        if (!test::drop_capability(CAP_DAC_OVERRIDE)) return 125;
        const int fd = ::open(at(kOffice).c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          return 124;
        }
        return body();
      });
    };
    EXPECT_EQ(as_one_who_may_not_write([&] {
                if (remove_stale_own_lock(path_.string())) return 1;
                return Workbook::open(path_.string()).problem == WorkbookProblem::kLocked ? 0 : 2;
              }),
              0);
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx"}));
    // Once that batch is gone, the file stays for one who may not write it,
    // and goes once writing to it is allowed, as its refusal asks.
    batch.kill();
    EXPECT_EQ(
        as_one_who_may_not_write([&] {
          const WorkbookOpening o = Workbook::open(path_.string());
          return o.problem == WorkbookProblem::kLocked && o.detail == at(kOffice).string() ? 0 : 1;
        }),
        0);
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx"}));
    ASSERT_EQ(::chmod(at(kOffice).c_str(), 0644), 0);
    EXPECT_TRUE(Workbook::open(path_.string()).workbook);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// Two batches of this user at once, one of them under other settings
// (another XDG_CONFIG_HOME), each taking and letting go of the lock again
// and again: whenever one is refused, the lock files are told as the look
// that found them saw them: never none (which the refusal would tell as
// another program's), and each this user's, by this program.
TEST_F(WorkbookLockTest, ABatchOfThisUserThatEndsAsAnotherStartsIsToldAsThisUsers) {
  const pid_t other = test::fork_child();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::setenv("XDG_CONFIG_HOME", (folder_.path() / "other").c_str(), 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
      std::string in_way;
      std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way);
    }
    ::_exit(0);
  }
  int refused = 0, wrong = 0;
  for (int status = 0; ::waitpid(other, &status, WNOHANG) == 0;) {
    std::string in_way;
    std::vector<FoundLock> found;
    std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way, nullptr, &found);
    if (lock) continue;
    ++refused;
    if (found.empty() || std::any_of(found.begin(), found.end(), [](const FoundLock& f) {
          return !f.mine || !f.ours || f.holder == LockHolder::kProgram;
        }))
      ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << refused << " refusals";
  EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
}

// Lock files a copy of this program that still runs could not remove (its
// folder read-only then): no batch keeps the kernel's lock on them any
// more, so they are told as an ended batch's, the user's own, and the next
// open removes them while that copy still runs.
TEST_F(WorkbookLockTest, LockFilesACopyThatRunsCouldNotRemoveGoWithTheNextOpen) {
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  HoldingChild copy([&] {
    std::string in_way;
    std::optional<WorkbookLock> lock = WorkbookLock::take(path_.string(), in_way);
    if (!lock) ::_exit(1);
    const std::string office = read_bytes(at(kOffice)), owner = read_bytes(at(kOwner));
    lock->release();
    // What a release that could not remove them leaves.
    write_bytes(at(kOffice), office);
    write_bytes(at(kOwner), owner);
  });
  ASSERT_TRUE(copy.ready());
  const std::vector<FoundLock> found = workbook_locks(path_.string());
  ASSERT_EQ(found.size(), 2u);
  for (const FoundLock& f : found) {
    SCOPED_TRACE(f.file);
    EXPECT_EQ(f.holder, LockHolder::kEnded);
    EXPECT_TRUE(f.mine);
    EXPECT_TRUE(f.ours);
  }
  EXPECT_FALSE(held_by_a_batch(path_.string()));
  EXPECT_TRUE(Workbook::open(path_.string()).workbook);
  EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  EXPECT_EQ(copy.end(), 0);
}

// A batch keeps the kernel's lock on both its files. Where a process keeps
// it on either file of a pair of ours (here this very process, through an
// open file of its own), both are told as a batch that runs, and neither
// goes; let go, the next open removes both.
TEST_F(WorkbookLockTest, TheKernelsLockOnEitherFileOfOursHoldsBoth) {
  if (const std::string why = why_no_kernel_locks(folder_.path()); !why.empty())
    GTEST_SKIP() << why;
  for (const char* locked : {kOffice, kOwner}) {
    SCOPED_TRACE(locked);
    crash_while_holding();
    const int held = hold_read_lock(at(locked));
    ASSERT_GE(held, 0) << std::strerror(errno);
    const std::vector<FoundLock> found = workbook_locks(path_.string());
    ASSERT_EQ(found.size(), 2u);
    for (const FoundLock& f : found) EXPECT_EQ(f.holder, LockHolder::kRunning) << f.file;
    EXPECT_TRUE(held_by_a_batch(path_.string()));
    EXPECT_FALSE(remove_stale_own_lock(path_.string()));
    EXPECT_EQ(Workbook::open(path_.string()).problem, WorkbookProblem::kLocked);
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, "steady.xlsx", kOwner}));
    ::close(held);
    EXPECT_TRUE(Workbook::open(path_.string()).workbook);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// A crashed batch's lock files on a file system that keeps no locks of open
// files, both of them or its office lock left alone (its owner file deleted
// by hand): whether a batch still holds them cannot be seen, so nothing
// removes them, and each is told as the user's own lock that cannot be
// judged, whose text asks the user to delete it. Deleted so, the workbook
// opens.
TEST_F(WorkbookLockTest, OurLockStaysWhereTheKernelsLocksCannotBeAsked) {
  for (const bool owner_deleted : {false, true}) {
    SCOPED_TRACE(owner_deleted ? "the office lock alone" : "both files");
    crash_while_holding();
    if (owner_deleted) fs::remove(at(kOwner));
    const int said = test::run_in_child([&] {
      if (!test::fail_open_file_locks(ENOLCK)) return test::kFilterRefused;
      if (remove_stale_own_lock(path_.string())) return 1;
      if (Workbook::open(path_.string()).problem != WorkbookProblem::kLocked) return 2;
      if (!held_by_a_batch(path_.string())) return 3;
      const std::vector<FoundLock> found = workbook_locks(path_.string());
      if (found.size() != (owner_deleted ? 1u : 2u)) return 4;
      for (const FoundLock& f : found)
        if (f.holder != LockHolder::kUnknown || !f.ours || !f.mine || !f.readable) return 5;
      for (const FoundLock& f : found)
        if (::unlink(f.file.c_str()) != 0) return 6;
      return Workbook::open(path_.string()).workbook ? 0 : 7;
    });
    if (said == test::kFilterRefused) GTEST_SKIP() << test::kFilterRefusedWhy;
    EXPECT_EQ(said, 0);
    EXPECT_EQ(names(), std::vector<std::string>{"steady.xlsx"});
  }
}

// Another user's batch that runs with a workbook on this machine, its lock
// files readable: told as a batch that runs, of that user, not as a
// spreadsheet program's lock, also once its owner file is gone.
TEST(WorkbookLocks, AnotherUsersBatchThatRunsIsToldAsRunning) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to look as another user";
  test::SharedTempDir shared;
  const fs::path book = shared.path() / "steady.xlsx";
  write_bytes(book, "");
  std::optional<WorkbookLock> lock;
  HoldingChild batch([&] {
    std::string in_way;
    lock = WorkbookLock::take(book.string(), in_way);
    if (!lock) ::_exit(1);
  });
  ASSERT_TRUE(batch.ready());
  for (const char* name : {kOffice, kOwner})
    ASSERT_EQ(::chmod((shared.path() / name).c_str(), 0644), 0);
  const auto seen_as_running = [&](std::size_t files) {
    return test::run_as_other_user([&] {
      const std::vector<FoundLock> found = workbook_locks(book.string());
      if (found.size() != files) return 10 + static_cast<int>(found.size());
      for (const FoundLock& f : found)
        if (f.holder != LockHolder::kRunning || f.mine || f.user != "root" || !f.ours) return 1;
      return 0;
    });
  };
  EXPECT_EQ(seen_as_running(2), 0);
  fs::remove(shared.path() / kOwner);
  EXPECT_EQ(seen_as_running(1), 0);
  batch.kill();
}

// An owner file longer than any of ours (64 KiB) is none of ours, even
// where its last line names this process and a batch keeps the kernel's
// lock on it: it holds nothing as ours. One of exactly that length still
// counts.
TEST(HeldByABatch, AnOwnerFileLongerThanAnyOfOursIsNoneOfOurs) {
  test::SharedTempDir shared;
  if (const std::string why = why_no_kernel_locks(shared.path()); !why.empty()) GTEST_SKIP() << why;
  const fs::path file = shared.path() / "book.xlsx";
  const fs::path owner = shared.path() / "~$book.xlsx";
  const std::string line = "\nkelo-lock pid=" + std::to_string(::getpid()) +
                           " start=" + own_start() + " host=" + this_host() + "\n";
  const std::pair<std::size_t, bool> sizes[] = {{65536, true}, {65537, false}, {70000, false}};
  for (const auto& [size, held] : sizes) {
    SCOPED_TRACE(size);
    write_bytes(owner, "\x04root" + std::string(size - 5 - line.size(), 'x') + line);
    ASSERT_EQ(fs::file_size(owner), size);
    ASSERT_EQ(::chmod(owner.c_str(), 0644), 0);
    const int locked = hold_read_lock(owner);
    ASSERT_GE(locked, 0) << std::strerror(errno);
    const int said =
        test::run_as_other_user([&] { return held_by_a_batch(file.string()) ? 1 : 0; });
    EXPECT_EQ(said, held ? 1 : 0);
    ::close(locked);
  }
}

// Another user's lock file in a folder with the sticky bit, which this user
// may not delete, and a symbolic link of theirs under the other lock name,
// which this user may neither delete nor move: who may is said, its owner
// and the folder's.
TEST(WorkbookLocks, ALockFileTheStickyBitKeepsNamesWhoMayDeleteIt) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  test::SharedTempDir shared;
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  const fs::path book = shared.path() / "steady.xlsx";
  write_bytes(book, "");
  write_bytes(shared.path() / kOffice, kForeignOffice);
  ASSERT_EQ(::chmod((shared.path() / kOffice).c_str(), 0644), 0);
  ASSERT_EQ(::chown((shared.path() / kOffice).c_str(), 65533, 65533), 0);
  fs::create_symlink("nowhere", shared.path() / kOwner);
  ASSERT_EQ(::lchown((shared.path() / kOwner).c_str(), 65533, 65533), 0);
  const std::string owner = account_name(65533).empty() ? "65533" : account_name(65533);
  const int said = test::run_as_other_user([&] {
    const std::vector<FoundLock> found = workbook_locks(book.string());
    if (found.size() != 2) return 10 + static_cast<int>(found.size());
    if (!found[1].link) return 2;
    for (const FoundLock& f : found)
      if (f.deletable || f.file_owner != owner || f.folder_owner != "root") return 1;
    return 0;
  });
  EXPECT_EQ(said, 0);
  // Root may delete them: nothing to say.
  const std::vector<FoundLock> found = workbook_locks(book.string());
  ASSERT_EQ(found.size(), 2u);
  for (const FoundLock& f : found) EXPECT_TRUE(f.deletable) << f.file;
  // Root of a user namespace of its own (unshare -r) may not where it owns
  // neither, as the namespace maps neither the file's owner nor the
  // folder's, who have no names there.
  if (!test::user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  ASSERT_EQ(::chown(shared.path().c_str(), 65532, 65532), 0);
  EXPECT_EQ(test::run_in_user_namespace(
                "0 0 1", "0 0 1",
                [&] {
                  const std::vector<FoundLock> in = workbook_locks(book.string());
                  if (in.size() != 2) return 10;
                  for (const FoundLock& f : in)
                    if (f.deletable || !f.file_owner.empty() || !f.folder_owner.empty()) return 1;
                  return 0;
                }),
            0);
}

// Root of a user namespace that maps the lock file's owner and the
// overflow group, not the file's own group, may not delete it: the sticky
// bit yields to CAP_FOWNER only where the namespace maps both. Where the
// group cannot be told there (no CAP_SETGID to look), the user is not
// promised that they may either: who may is said all the same, an owner the
// namespace may not map without a name.
TEST(WorkbookLocks, WhoMayDeleteALockFileIsSaidWhereTheNamespaceDoesNotMapItsGroup) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  if (!test::user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  test::SharedTempDir shared;
  const fs::path folder = shared.path() / "shared";
  fs::create_directories(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65530, 65530), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const fs::path book = folder / "steady.xlsx";
  write_bytes(book, "");
  ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
  const fs::path office = folder / kOffice;
  write_bytes(office, kForeignOffice);
  ASSERT_EQ(::chown(office.c_str(), 65532, 65531), 0);
  ASSERT_EQ(::chmod(office.c_str(), 0644), 0);
  const std::string owner = account_name(65532).empty() ? "65532" : account_name(65532);
  for (const bool can_look : {true, false}) {
    SCOPED_TRACE(can_look ? "the group told" : "the group not told");
    const int said =
        test::run_in_user_namespace("0 0 1\n65532 65532 1", "0 0 1\n65534 65534 1", [&] {
          if (!can_look && !test::drop_capability(CAP_SETGID)) return 125;
          const std::vector<FoundLock> found = workbook_locks(book.string());
          if (found.size() != 1) return 10 + static_cast<int>(found.size());
          const FoundLock& f = found[0];
          if (f.deletable || f.file_owner != owner || !f.folder_owner.empty()) return 1;
          return ::unlink(office.c_str()) != 0 && errno == EPERM ? 0 : 2;
        });
    EXPECT_EQ(said, 0);
  }
}

}  // namespace
}  // namespace kelo::platform
