#include "platform/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ios>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/on_stop.h"
#include "support/syscall_faults.h"
#include "support/user_namespace.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::folder_names;
using test::read_bytes;
using test::write_bytes;

// Sets the process's umask for the lifetime of the object.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class SafeFile : public ::testing::Test {
 protected:
  void TearDown() override {
    set_replace_hook(nullptr);
    set_write_fault(nullptr);
  }
  test::SharedTempDir dir;
  fs::path target = dir.path() / "report.pdf";
};

TEST_F(SafeFile, ReplacesWholeAndKeepsTheModeAndNothingElseBeside) {
  write_bytes(target, "old content");
  ::chmod(target.c_str(), 0640);
  ASSERT_TRUE(replace_file(target.string(), "new content, longer than before"));
  EXPECT_EQ(read_bytes(target), "new content, longer than before");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});

  // A new file gets the usual mode for new files, 0666 less the umask, not
  // the temporary file's 0600; its temporary file has the one hidden name of
  // every file kind.
  const fs::path fresh = dir.path() / "fresh.ini";
  std::string temp;
  set_replace_hook([&](std::string_view step, const std::string& t, const std::string&) {
    if (step == "written") temp = t;
  });
  for (const mode_t mask : {mode_t{022}, mode_t{007}}) {
    fs::remove(fresh);
    const Umask set(mask);
    ASSERT_TRUE(replace_file(fresh.string(), "x"));
    EXPECT_EQ(mode_of(fresh), 0666 & ~mask) << std::oct << mask;
  }
  EXPECT_TRUE(std::regex_match(fs::path(temp).filename().string(),
                               std::regex(R"(\.fresh\.ini\.kelo-[A-Za-z0-9]{6})")))
      << temp;
}

TEST_F(SafeFile, ALinkStaysALinkAndItsFileIsReplaced) {
  const fs::path real = dir.path() / "real.xlsx";
  write_bytes(real, "old");
  const fs::path link = dir.path() / "link.xlsx";
  fs::create_symlink(real, link);
  ASSERT_TRUE(replace_file(link.string(), "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_bytes(real), "new");
}

// A full disk: every write past the limit fails.
TEST_F(SafeFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string old(3000, 'o');
  write_bytes(target, old);
  FileResult result;
  {
    test::FileSizeLimit limit(4096);
    result = replace_file(target.string(), std::string(100000, 'n'));
  }
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error_number, EFBIG);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_EQ(read_bytes(target), old);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
}

// The sync or the close of the new file fails (a device's error, a full
// disk, a quota, which a network file system may report only there): the
// old file stays, the failure says why, and no hidden file stays, for a
// replacement and a new file alike.
TEST_F(SafeFile, ASyncOrCloseThatFailsKeepsTheOldFileAndLeavesNoHiddenFile) {
  const fs::path created = dir.path() / "results.xlsx";
  for (const char* step : {"fsync", "close"})
    for (const int error : {EIO, ENOSPC, EDQUOT}) {
      SCOPED_TRACE(std::string(step) + "/" + std::strerror(error));
      write_bytes(target, "old");
      set_write_fault([&](std::string_view at, const std::string& path) {
        return at == step && fs::path(path).filename().string().find(".kelo-") != std::string::npos
                   ? error
                   : 0;
      });
      const FileResult replaced = replace_file(target.string(), "new");
      const FileResult made = create_file(created.string(), "new");
      set_write_fault(nullptr);
      for (const FileResult& r : {replaced, made}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error_number, error);
        EXPECT_EQ(r.kept, "");
      }
      EXPECT_EQ(read_bytes(target), "old");
      EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
    }
}

// A new file, complete and synced, that could not be put in place (the
// rename refused, or the last look) goes, unless the caller takes its path:
// then it stays under its hidden name, holding the new content, and the old
// file stays, whatever becomes of the caller, until the caller removes it.
TEST_F(SafeFile, ANewFileThatCouldNotBePutInPlaceStaysWhereTheCallerTakesIt) {
  const FileResult refusal{false, 0, "refused"};
  for (const bool taken : {false, true}) {
    for (const bool refused : {false, true}) {
      SCOPED_TRACE(std::string(taken ? "taken" : "not taken") + (refused ? " refused" : " rename"));
      write_bytes(target, "old");
      test::ChildText said;
      ASSERT_EQ(test::run_in_child([&] {
                  if (!refused && !test::fail_system_calls(test::rename_calls(), EPERM)) return 2;
                  std::string unplaced;
                  const FileResult r = replace_file_checked(
                      target.string(), "new",
                      [&](const struct stat*) { return refused ? refusal : FileResult{}; }, nullptr,
                      taken ? &unplaced : nullptr);
                  said.send(std::string(r.ok ? "ok" : "failed") + "|" +
                            std::to_string(r.error_number) + "|" + r.kept + "|" +
                            (unplaced.empty() ? "" : read_bytes(unplaced)));
                  return 0;
                }),
                0);
      EXPECT_EQ(read_bytes(target), "old");
      EXPECT_EQ(said.received(), "failed|" + std::to_string(refused ? 0 : EPERM) + "||" +
                                     (taken ? "new" : ""));
      const std::vector<std::string> names = folder_names(dir.path());
      if (!taken) {
        EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});
        continue;
      }
      ASSERT_EQ(names.size(), 2U);
      EXPECT_TRUE(names[0].starts_with(".report.pdf.kelo-")) << names[0];
      EXPECT_EQ(read_bytes(dir.path() / names[0]), "new");
      EXPECT_EQ(remove_new_file((dir.path() / names[0]).string()), 0);
      EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
    }
  }
}

// A new file appears whole or not at all, and never over one that is there.
TEST_F(SafeFile, CreatingNeverReplacesAndLeavesNothingHalfWritten) {
  const fs::path fresh = dir.path() / "results.xlsx";
  {
    const Umask usual(002);
    ASSERT_TRUE(create_file(fresh.string(), "results"));
  }
  EXPECT_EQ(read_bytes(fresh), "results");
  EXPECT_EQ(mode_of(fresh), 0664U);  // 0666 less the umask, not the temporary file's 0600

  const FileResult again = create_file(fresh.string(), "other");
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.error_number, EEXIST);
  EXPECT_EQ(read_bytes(fresh), "results");

  const fs::path full = dir.path() / "full.xlsx";
  FileResult result;
  {
    test::FileSizeLimit limit(4096);
    result = create_file(full.string(), std::string(100000, 'n'));
  }
  EXPECT_EQ(result.error_number, EFBIG);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"results.xlsx"});
}

// A crash between the steps leaves the old or the new file, never none.
TEST_F(SafeFile, ACrashAtEitherSideOfTheRenameLeavesAWholeFile) {
  for (const std::string step : {"written", "renamed"}) {
    SCOPED_TRACE(step);
    write_bytes(target, "old");
    const int code = test::run_in_child([&] {
      set_replace_hook([&](std::string_view s, const std::string&, const std::string&) {
        if (s == step) ::_exit(42);
      });
      replace_file(target.string(), "new");
      return 0;
    });
    ASSERT_EQ(code, 42);
    EXPECT_EQ(read_bytes(target), step == "written" ? "old" : "new");
    // A crash before the rename leaves the temporary file: the next save removes it.
    const auto left = leftover_temp_files(target.string());
    EXPECT_EQ(left.size(), step == "written" ? 1U : 0U);
    remove_leftover_temp_files(target.string());
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
  }
}

TEST_F(SafeFile, ReadOnlyFilesAndFoldersAreNotReplaceable) {
  write_bytes(target, "old");
  EXPECT_TRUE(check_replaceable(target.string()));
  EXPECT_TRUE(check_replaceable((dir.path() / "missing.pdf").string()));

  // No write bit: read-only for everyone, root included.
  ::chmod(target.c_str(), 0444);
  EXPECT_FALSE(check_replaceable(target.string()));
  EXPECT_TRUE(is_read_only_file(target.string()));
  EXPECT_FALSE(check_replaceable(dir.path().string()));  // a folder is no file to replace
}

// Another user's file, and a folder that user may not write.
TEST_F(SafeFile, AnotherUsersFileAndAFolderTheyMayNotWriteAreNotReplaceable) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become another user";
  write_bytes(target, "old");
  ::chmod(target.c_str(), 0644);
  const fs::path closed = dir.path() / "closed";
  fs::create_directories(closed);
  write_bytes(closed / "in.pdf", "x");
  ::chmod((closed / "in.pdf").c_str(), 0666);  // the file may be written, its folder not
  ::chmod(closed.c_str(), 0755);
  const int code = test::run_as_other_user([&] {
    const bool file_refused =
        !check_replaceable(target.string()) && is_read_only_file(target.string());
    const bool folder_refused = !check_replaceable((closed / "in.pdf").string()) &&
                                !check_replaceable((closed / "new.pdf").string()) &&
                                !is_read_only_file((closed / "in.pdf").string());
    return file_refused && folder_refused ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

// What a check said of the sticky bit's rule beyond yes or no: that it
// could not tell (bit 3), and, where it refused or could not tell, whether
// it gave the file's owner (bit 4) and the folder's (bit 5) as outside the
// process's user namespace.
int untold_and_outside(const FileResult& checked) {
  int said = checked.untold ? 8 : 0;
  if (!checked || checked.untold) {
    if (checked.file_owner.outside) said |= 16;
    if (checked.folder_owner.outside) said |= 32;
  }
  return said;
}

// The new file of ours beside file that replaceable_and_replaced renames
// over it: a name of file's own, so that two runs never meet on it.
fs::path new_file_beside(const fs::path& file) {
  fs::path ours = file;
  ours += ".ours-" + std::to_string(::geteuid());
  return ours;
}

// Whether check_replaceable lets a file be replaced (bit 0) and whether the
// kernel does, by a rename over it from a new file of ours beside it (bit
// 1); where it refuses, whether it names the sticky bit and tells the file
// from a read-only one (bit 2); and untold_and_outside. The file is
// replaced when the kernel lets it.
int replaceable_and_replaced(const fs::path& file) {
  const FileResult checked = check_replaceable(file.string());
  int said = (checked ? 1 : 0) | untold_and_outside(checked);
  if (!checked && checked.fault == FileFault::kStickyFolder && !is_read_only_file(file.string()))
    said |= 4;
  const fs::path ours = new_file_beside(file);
  const int fd = ::open(ours.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return 64;
  ::close(fd);
  if (::rename(ours.c_str(), file.c_str()) == 0) return said | 2;
  ::unlink(ours.c_str());
  return said;
}

// In a folder with the sticky bit (everyone's 1777, a group's 3770) only
// the folder's owner, the file's owner and a process that may act as any
// owner (CAP_FOWNER) may replace a file: another member of the group, who
// may write it, may not. A new name there is free for everyone who may
// write the folder. The kernel's rename is the judge beside the answer
// expected.
TEST_F(SafeFile, AStickyFolderLetsOnlyItsOwnerAndTheFilesOwnerReplaceIt) {
  constexpr int kRefused = 4, kReplaced = 3;
  // A file of our own in the temporary folder: where TMPDIR is unset, /tmp,
  // a folder of everyone's with the sticky bit, and another user's where
  // the tests do not run as root. Its names are this test's own, and go
  // also where the test program is stopped.
  {
    const std::string mine = dir.path().filename().string();
    const fs::path ours = fs::temp_directory_path() / ("kelo-ours-" + mine);
    test::OnStop file_gone, new_file_gone;
    file_gone.remove(ours);
    new_file_gone.remove(new_file_beside(ours));
    write_bytes(ours, "ours");
    EXPECT_EQ(replaceable_and_replaced(ours), kReplaced);
    EXPECT_TRUE(check_replaceable(
        (fs::temp_directory_path() / ("kelo-not-there-" + mine + ".pdf")).string()));
    fs::remove(ours);
  }
  if (!test::running_as_root()) GTEST_SKIP() << "the other cases need root to become other users";
  constexpr uid_t kRoot = 0, kOwner = 65532, kMember = 65533;
  constexpr gid_t kGroup = 65531;
  struct Case {
    const char* who;
    mode_t folder_mode;
    uid_t folder_owner;
    bool file_there;
    uid_t as;
    bool without_fowner;
    int expected;
  };
  const Case cases[] = {
      {"another member, 1777", 01777, kRoot, true, kMember, false, kRefused},
      {"another member, 3770", 03770, kRoot, true, kMember, false, kRefused},
      {"another member, no sticky bit", 02770, kRoot, true, kMember, false, kReplaced},
      {"another member, a new name", 03770, kRoot, false, kMember, false, kReplaced},
      {"the file's owner", 03770, kRoot, true, kOwner, false, kReplaced},
      {"the folder's owner", 01777, kMember, true, kMember, false, kReplaced},
      {"root", 01777, kMember, true, kRoot, false, kReplaced},
      {"root without CAP_FOWNER", 01777, kMember, true, kRoot, true, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const fs::path folder = dir.path() / "shared";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, kGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    const fs::path file = folder / "report.pdf";
    if (c.file_there) {
      write_bytes(file, "theirs");
      ASSERT_EQ(::chown(file.c_str(), kOwner, kGroup), 0);
      ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    }
    const int code = test::run_in_child([&] {
      if (c.as != kRoot) {
        if (!test::become_user(c.as, c.as, {kGroup})) return 125;
      }
      if (c.without_fowner && !test::drop_capability(CAP_FOWNER)) return 125;
      return replaceable_and_replaced(file);
    });
    EXPECT_EQ(code, c.expected);
    if (c.expected == kRefused) {
      EXPECT_EQ(read_bytes(file), "theirs");
    }
    fs::remove_all(folder);
  }
}

// Whether check_removable lets a file be removed (bit 0) and whether the
// kernel does (bit 1); where it refuses, whether it names the sticky bit
// (bit 2); and untold_and_outside. The file is removed when the kernel
// lets it.
int removable_and_removed(const fs::path& file) {
  const FileResult checked = check_removable(file.string());
  int said = (checked ? 1 : 0) | untold_and_outside(checked);
  if (!checked && checked.fault == FileFault::kStickyFolder) said |= 4;
  return ::unlink(file.c_str()) == 0 ? said | 2 : said;
}

// A file may be removed by whoever may write and search its folder, however
// its own mode reads; in a folder with the sticky bit only by the folder's
// owner, the file's owner and a process that may act as any owner. The
// kernel's unlink is the judge beside the answer expected.
TEST_F(SafeFile, RemovalIsJudgedAsTheKernelJudgesIt) {
  constexpr int kRemoved = 3, kSticky = 4, kRefused = 0;
  {
    // Our own file, in our folder and in the temporary folder (/tmp, with
    // the sticky bit, where TMPDIR is unset) under a name of this test's
    // own; a name that holds nothing.
    write_bytes(target, "ours");
    ::chmod(target.c_str(), 0400);
    EXPECT_EQ(removable_and_removed(target), kRemoved);
    const fs::path in_tmp =
        fs::temp_directory_path() / ("kelo-ours-" + dir.path().filename().string());
    test::OnStop gone_on_stop;
    gone_on_stop.remove(in_tmp);
    write_bytes(in_tmp, "ours");
    EXPECT_EQ(removable_and_removed(in_tmp), kRemoved);
    std::error_code ec;  // where the test failed to remove it
    fs::remove(in_tmp, ec);
    EXPECT_EQ(check_removable(target.string()).error_number, ENOENT);
  }
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become another user";
  constexpr uid_t kRoot = 0, kOwner = 65532, kOther = 65533;
  struct Case {
    const char* who;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t as;
    bool without_fowner;
    int expected;
  };
  const Case cases[] = {
      {"another user, 0777", 0777, kRoot, kOther, false, kRemoved},
      {"another user, 1777", 01777, kRoot, kOther, false, kSticky},
      {"another user, 3770 of their group", 03770, kRoot, kOther, false, kSticky},
      {"another user, a folder they may not write", 0755, kRoot, kOther, false, kRefused},
      {"the file's owner, 1777", 01777, kRoot, kOwner, false, kRemoved},
      {"the folder's owner, 1777", 01777, kOther, kOther, false, kRemoved},
      {"root, 1777", 01777, kOther, kRoot, false, kRemoved},
      {"root without CAP_FOWNER, 1777", 01777, kOther, kRoot, true, kSticky},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const fs::path folder = dir.path() / "shared";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, kOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    const fs::path file = folder / ".report.pdf.kelo-Ab12Cd";
    write_bytes(file, "theirs");
    ASSERT_EQ(::chown(file.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);  // its mode binds no removal
    const int code = test::run_in_child([&] {
      if (c.as != kRoot && !test::become_user(c.as, c.as, {kOwner})) return 125;
      if (c.without_fowner && !test::drop_capability(CAP_FOWNER)) return 125;
      return removable_and_removed(file);
    });
    EXPECT_EQ(code, c.expected);
    fs::remove_all(folder);
  }
}

// A folder of everyone's with the sticky bit (1777) in dir, of owner and
// group.
fs::path sticky_folder(const fs::path& dir, uid_t owner, gid_t group) {
  const fs::path folder = dir / "shared";
  fs::create_directories(folder);
  EXPECT_EQ(::chown(folder.c_str(), owner, group), 0);
  EXPECT_EQ(::chmod(folder.c_str(), 01777), 0);
  return folder;
}

// In a user namespace of its own (a rootless container, `unshare -r`) a
// process has CAP_FOWNER, yet the kernel lets it act as the owner only of a
// file whose owner and group the namespace maps: another user's file in a
// folder with the sticky bit stays out of its reach there, as it does for
// any other user. An unmapped owner or group is shown as the overflow id,
// which the namespace may map as well (as a container maps its nobody), and
// which may be the process's own id there: where the namespace maps that
// id, stat cannot tell, and the file is let through, said so (untold), for
// the rename to say. The kernel's rename is the judge beside the answer
// expected; a refusal gives an owner the namespace does not map as outside
// it, never by the overflow id.
TEST_F(SafeFile, InAUserNamespaceTheStickyBitYieldsOnlyToOwnersItMaps) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make other users' files";
  if (!test::user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  // Refused, with the file's owner (16) and the folder's (32) outside; let
  // through untold (8), the kernel refusing (1) or replacing (3).
  constexpr int kRefused = 4, kReplaced = 3, kFileOutside = 16, kFolderOutside = 32;
  constexpr int kUntoldRefused = 1 | 8, kUntoldReplaced = 3 | 8;
  constexpr uid_t kRoot = 0, kFolderOwner = 65530, kOwner = 65532, kMember = 65533, kNobody = 65534;
  constexpr gid_t kGroup = 65531;
  constexpr int kAll = -1;  // no capability taken away
  struct Case {
    const char* who;
    uid_t as;  // who makes the namespace
    const char* uid_map;
    const char* gid_map;
    uid_t folder_owner;
    uid_t file_owner;
    gid_t file_group;
    int without;  // a capability taken away in the namespace
    int expected;
  };
  const Case cases[] = {
      {"root, another user's file", kRoot, "0 0 1", "0 0 1", kFolderOwner, kOwner, kGroup, kAll,
       kRefused | kFileOutside | kFolderOutside},
      {"root, the folder's owner", kRoot, "0 0 1", "0 0 1", kRoot, kOwner, kGroup, kAll, kReplaced},
      {"root, the file's owner", kRoot, "0 0 1", "0 0 1", kFolderOwner, kRoot, kGroup, kAll,
       kReplaced},
      {"root, the file's owner mapped but not its group", kRoot, "0 0 1\n65532 65532 1", "0 0 1",
       kFolderOwner, kOwner, kGroup, kAll, kRefused | kFolderOutside},
      {"root, the file's owner and group mapped", kRoot, "0 0 1\n65532 65532 1",
       "0 0 1\n65531 65531 1", kFolderOwner, kOwner, kGroup, kAll, kReplaced},
      // The group is shown as the overflow id, which stands for a mapped
      // group too: stat cannot tell.
      {"root, the file's owner and the overflow group mapped, not the file's group", kRoot,
       "0 0 1\n65532 65532 1", "0 0 1\n65534 65534 1", kFolderOwner, kOwner, kGroup, kAll,
       kUntoldRefused | kFolderOutside},
      {"root, the file's owner and the overflow group mapped, a file of that group", kRoot,
       "0 0 1\n65532 65532 1", "0 0 1\n65534 65534 1", kFolderOwner, kOwner, kNobody, kAll,
       kUntoldReplaced | kFolderOutside},
      {"root, the overflow id mapped, an unmapped user's file", kRoot, "0 0 1\n65534 65534 1",
       "0 0 1\n65534 65534 1", kFolderOwner, kOwner, kGroup, kAll,
       kUntoldRefused | kFileOutside | kFolderOutside},
      {"root, the overflow id mapped, a file of that id", kRoot, "0 0 1\n65534 65534 1",
       "0 0 1\n65534 65534 1", kFolderOwner, kNobody, kNobody, kAll,
       kUntoldReplaced | kFileOutside | kFolderOutside},
      {"another user, another user's file", kMember, "0 65533 1", "0 65533 1", kRoot, kOwner,
       kGroup, kAll, kRefused | kFileOutside | kFolderOutside},
      {"another user, the folder's owner", kMember, "0 65533 1", "0 65533 1", kMember, kOwner,
       kGroup, kAll, kReplaced},
      {"another user, the file's owner", kMember, "0 65533 1", "0 65533 1", kRoot, kMember, kGroup,
       kAll, kReplaced},
      // An owner shown as our own id, the overflow id: it may be us or an
      // unmapped one.
      {"another user seen as the overflow id, another user's file", kMember, "65534 65533 1",
       "65534 65533 1", kRoot, kOwner, kGroup, kAll,
       kUntoldRefused | kFileOutside | kFolderOutside},
      {"another user seen as the overflow id without CAP_FOWNER, another user's file", kMember,
       "65534 65533 1", "65534 65533 1", kRoot, kOwner, kGroup, CAP_FOWNER,
       kUntoldRefused | kFileOutside | kFolderOutside},
      {"another user seen as the overflow id, the file's owner", kMember, "65534 65533 1",
       "65534 65533 1", kRoot, kMember, kGroup, kAll,
       kUntoldReplaced | kFileOutside | kFolderOutside},
      {"another user seen as the overflow id, the folder's owner", kMember, "65534 65533 1",
       "65534 65533 1", kMember, kOwner, kGroup, kAll,
       kUntoldReplaced | kFileOutside | kFolderOutside},
  };
  // What this process judged before is no guide in a namespace of its own.
  const fs::path sticky = dir.path() / "sticky";
  fs::create_directories(sticky);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  write_bytes(sticky / "ours.pdf", "ours");
  ASSERT_TRUE(check_replaceable((sticky / "ours.pdf").string()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const fs::path folder = sticky_folder(dir.path(), c.folder_owner, kGroup);
    const fs::path file = folder / "report.pdf";
    write_bytes(file, "theirs");
    ASSERT_EQ(::chown(file.c_str(), c.file_owner, c.file_group), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // writable for those the namespace does not map
    const int code = test::run_in_user_namespace_as(
        c.as, kGroup, c.uid_map, c.gid_map, [&] { return replaceable_and_replaced(file); },
        c.without);
    EXPECT_EQ(code, c.expected);
    if ((c.expected & 2) == 0) {
      EXPECT_EQ(read_bytes(file), "theirs");
    }
    fs::remove_all(folder);
  }
}

// A process that becomes another user, or enters a user namespace of its
// own, after it judged a file is judged anew: root of the first namespace
// may replace another user's file in another user's folder with the sticky
// bit; the user root becomes, who loses CAP_FOWNER so, may not, nor may
// root of a namespace that maps it alone.
TEST_F(SafeFile, AProcessThatChangesWhoItIsIsJudgedAnew) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make other users' files";
  const struct {
    const char* what;
    std::function<int()> change;  // 0 where it changed
    bool user_namespace;
    int expected;
  } cases[] = {
      {"becomes another user", [] { return test::become_user(65533, 65533) ? 0 : 124; }, false, 4},
      // Root stays root there, by the one id it maps. Refused, both owners
      // outside the namespace. Last, as it skips where no namespace is made.
      {"enters a user namespace",
       [] {
         if (::unshare(CLONE_NEWUSER) != 0) return 124;
         return test::user_namespace_detail::write_file("/proc/self/uid_map", "0 0 1") ? 0 : 123;
       },
       true, 4 | 16 | 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.user_namespace && !test::user_namespaces_can_be_made())
      GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
    const fs::path folder = sticky_folder(dir.path(), 65530, 65530);
    const fs::path file = folder / "report.pdf";
    write_bytes(file, "theirs");
    ASSERT_EQ(::chown(file.c_str(), 65532, 65532), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    const int code = test::run_in_child([&] {
      if (!check_replaceable(file.string())) return 125;
      if (const int changed = c.change(); changed != 0) return changed;
      return replaceable_and_replaced(file);
    });
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(read_bytes(file), "theirs");
    fs::remove_all(folder);
  }
}

// Where the sticky bit's rule cannot be told from here, a file is let
// through, for the rename or the removal to say, and the check says that
// it could not tell, so that nothing is promised of it; an owner that may
// be one the namespace does not map is given no name. The cases: an owner
// shown as our own id (the overflow id, which stands for us too), of a file
// we may not read and of a link, and a group shown as the overflow id that
// the namespace maps too (also without CAP_SETGID). The kernel is the judge
// beside the answer expected.
TEST_F(SafeFile, WhereTheStickyBitsRuleCannotBeToldTheFileIsLetThroughAndSaidSo) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make other users' files";
  if (!test::user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  // Let through, untold, and the kernel refuses; owners outside as above.
  constexpr int kUntold = 1 | 8, kFileOutside = 16, kFolderOutside = 32;
  constexpr uid_t kRoot = 0, kFolderOwner = 65530, kOwner = 65532, kMember = 65533;
  constexpr gid_t kGroup = 65531;
  struct Case {
    const char* who;
    uid_t as;
    const char* uid_map;
    const char* gid_map;
    uid_t folder_owner;
    bool link;
    mode_t mode;
    int without;
    int (*judged)(const fs::path&);
    int expected;
  };
  const char* kSeenAsOverflow = "65534 65533 1";
  const char* kOwnerMapped = "0 0 1\n65532 65532 1";
  const char* kOverflowGroupMapped = "0 0 1\n65534 65534 1";
  const Case cases[] = {
      {"an owner shown as our own id, a file we may not read, replaced", kMember, kSeenAsOverflow,
       kSeenAsOverflow, kRoot, false, 0222, -1, replaceable_and_replaced,
       kUntold | kFileOutside | kFolderOutside},
      {"an owner shown as our own id, a file we may not read, removed", kMember, kSeenAsOverflow,
       kSeenAsOverflow, kRoot, false, 0222, -1, removable_and_removed,
       kUntold | kFileOutside | kFolderOutside},
      {"an owner shown as our own id, a link", kMember, kSeenAsOverflow, kSeenAsOverflow, kRoot,
       true, 0, -1, removable_and_removed, kUntold | kFileOutside | kFolderOutside},
      {"a group shown as the overflow id, without CAP_SETGID, replaced", kRoot, kOwnerMapped,
       kOverflowGroupMapped, kFolderOwner, false, 0666, CAP_SETGID, replaceable_and_replaced,
       kUntold | kFolderOutside},
      {"a group shown as the overflow id, without CAP_SETGID, removed", kRoot, kOwnerMapped,
       kOverflowGroupMapped, kFolderOwner, false, 0666, CAP_SETGID, removable_and_removed,
       kUntold | kFolderOutside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const fs::path folder = sticky_folder(dir.path(), c.folder_owner, kGroup);
    const fs::path file = folder / "report.pdf";
    if (c.link) {
      fs::create_symlink("elsewhere.pdf", file);
    } else {
      write_bytes(file, "theirs");
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    }
    ASSERT_EQ(::lchown(file.c_str(), kOwner, kGroup), 0);
    const int code = test::run_in_user_namespace_as(
        c.as, kGroup, c.uid_map, c.gid_map, [&] { return c.judged(file); }, c.without);
    EXPECT_EQ(code, c.expected);
    EXPECT_TRUE(fs::is_symlink(file) || fs::exists(file));
    fs::remove_all(folder);
  }
}

// A link is removed as the name it is, whoever owns the file it names:
// in a folder with the sticky bit another user's link to a file of ours
// stays theirs, and a link of ours goes, also one that dangles. The
// kernel's unlink is the judge beside the answer expected.
TEST_F(SafeFile, ALinkIsJudgedForRemovalAsTheNameItIs) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to make other users' links";
  constexpr int kRemoved = 3, kSticky = 4;
  constexpr uid_t kOwner = 65532, kOther = 65533;
  struct Case {
    const char* who;
    uid_t link_owner;
    uid_t file_owner;  // of the file it names; 0: none, the link dangles
    int expected;
  };
  const Case cases[] = {
      {"another user's link to a file of ours", kOwner, kOther, kSticky},
      {"a link of ours to another user's file", kOther, kOwner, kRemoved},
      {"a dangling link of ours", kOther, 0, kRemoved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    const fs::path folder = sticky_folder(dir.path(), 0, 0);
    const fs::path named = folder / "report.pdf";
    if (c.file_owner != 0) {
      write_bytes(named, "a file");
      ASSERT_EQ(::chown(named.c_str(), c.file_owner, c.file_owner), 0);
    }
    const fs::path link = folder / ".~lock.report.pdf#";
    fs::create_symlink("report.pdf", link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    const int code = test::run_in_child([&] {
      if (!test::become_user(kOther, kOther)) return 125;
      return removable_and_removed(link);
    });
    EXPECT_EQ(code, c.expected);
    fs::remove_all(folder);
  }
}

// The namespace's maps, the overflow ids and the process's capabilities do
// not change while the program runs: beside a thousand files in a folder
// with the sticky bit they are read once, by a process that has not read
// them before (a child of one that has).
TEST_F(SafeFile, AThousandFilesInAStickyFolderReadTheNamespaceOnce) {
  const fs::path folder = dir.path() / "sticky";
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i)
    write_bytes(folder / (".report" + std::to_string(i) + ".pdf.kelo-Ab12Cd"), "x");
  ASSERT_TRUE(check_removable((folder / ".report0.pdf.kelo-Ab12Cd").string()));
  const int code = test::run_in_child([&] {
    const std::size_t before = namespace_views_read();
    for (int i = 0; i < kFiles; ++i) {
      const std::string file =
          (folder / (".report" + std::to_string(i) + ".pdf.kelo-Ab12Cd")).string();
      if (!check_removable(file) || !check_replaceable(file)) return 2;
    }
    const std::size_t read = namespace_views_read() - before;
    return read > 10 ? 10 : static_cast<int>(read);
  });
  EXPECT_EQ(code, 1);
}

// Only the hidden name of our temporary files is ever removed: what a user
// keeps beside a file stays, however it is named, and so do files of the
// form "NAME.XXXXXX" (earlier builds saved the settings file so; a user may
// name a copy so too).
TEST_F(SafeFile, LeftoversOfOurHiddenPatternOnlyAreRemoved) {
  const fs::path ini = dir.path() / "ozm_8160.ini";
  write_bytes(ini, "[Tumi]\n");
  const std::vector<std::string> users = {"ozm_8160.ini.240115", "ozm_8160.ini.Backup",
                                          "ozm_8160.ini.bak001", "ozm_8160.ini.a1B2c3",
                                          "ozm_8160.ini.backup"};
  const std::vector<std::string> not_ours = {
      ".ozm_8160.ini.kelo-a1B2c",    // one letter short
      ".ozm_8160.ini.kelo-a1B2c3d",  // one too many
      ".ozm_8160.ini.kelo-a1_2c3",   // not what mkstemp writes
      "ozm_8160.ini.kelo-a1B2c3",    // not hidden
      ".other.ini.kelo-Zz09ab",      // another file's
      ".xozm_8160.ini.kelo-Zz09ab",  // another file's, ending in the same name
  };
  for (const std::string& n : users) write_bytes(dir.path() / n, "the user's copy");
  for (const std::string& n : not_ours) write_bytes(dir.path() / n, "left");
  const fs::path ours = dir.path() / ".ozm_8160.ini.kelo-a1B2c3";
  const fs::path young = dir.path() / ".ozm_8160.ini.kelo-zzzzzz";
  write_bytes(ours, "left");
  write_bytes(young, "left");
  fs::create_directories(dir.path() / ".ozm_8160.ini.kelo-Folder");  // no file: stays
  write_bytes(dir.path() / ".report.pdf.kelo-Zz09ab", "left");

  const auto ago = [](int minutes) {
    return fs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  };
  for (const std::string& n : users) fs::last_write_time(dir.path() / n, ago(60 * 24 * 30));
  for (const std::string& n : not_ours) fs::last_write_time(dir.path() / n, ago(11));
  fs::last_write_time(ours, ago(11));
  fs::last_write_time(young, ago(9));  // another instance may be saving right now

  EXPECT_EQ(leftover_temp_files(ini.string()).size(), 2U);
  EXPECT_EQ(remove_leftover_temp_files(ini.string(), kLeftoverTempAge), 1U);
  EXPECT_EQ(remove_leftover_temp_files(target.string()), 1U);
  std::vector<std::string> kept = users;
  kept.insert(kept.end(), not_ours.begin(), not_ours.end());
  kept.insert(kept.end(),
              {"ozm_8160.ini", ".ozm_8160.ini.kelo-zzzzzz", ".ozm_8160.ini.kelo-Folder"});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folder_names(dir.path()), kept);
}

// A symbolic link as the target, dangling or not: the file it names is
// written (created where missing) and the link stays; the checks and the
// leftovers, given the path resolved, look at the file the link names. A
// folder that is not there is named, a loop of links refused, and nothing is
// written then.
TEST_F(SafeFile, ALinkIsFollowedToItsFileAlsoWhenTheFileIsMissing) {
  fs::create_directories(dir.path() / "real");
  fs::create_directory_symlink("real", dir.path() / "real-link");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    std::string file;    // what gets written, relative to dir; empty: nothing
    std::string reason;  // part of the reason for a failure
  };
  const std::string base = dir.path().string();
  const std::vector<Case> cases = {
      {"existing file", {{"a.pdf", "real/a-file.pdf"}}, "real/a-file.pdf", ""},
      {"dangling, relative", {{"b.pdf", "real/b-file.pdf"}}, "real/b-file.pdf", ""},
      {"dangling, absolute", {{"c.pdf", base + "/real/c-file.pdf"}}, "real/c-file.pdf", ""},
      {"dangling, through a folder link and \"..\"",
       {{"d.pdf", "real-link/../real/d-file.pdf"}},
       "real/d-file.pdf",
       ""},
      {"a chain, relative to each link's folder",
       {{"e.pdf", "real/e-link.pdf"}, {"real/e-link.pdf", "e-file.pdf"}},
       "real/e-file.pdf",
       ""},
      {"folder missing", {{"f.pdf", "gone/f-file.pdf"}}, "", base + "/gone: "},
      {"a loop", {{"g.pdf", "g2.pdf"}, {"g2.pdf", "g.pdf"}}, "", std::strerror(ELOOP)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == std::string("existing file")) write_bytes(dir.path() / c.file, "old");
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir.path() / link);
    const std::string link = (dir.path() / c.links.front().first).string();
    const auto names_before = folder_names(dir.path() / "real");

    const FileResult checked = check_replaceable(resolved_path(link));
    const FileResult written = replace_file(link, "new");
    for (const auto& [l, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir.path() / l)) << l;
    if (c.file.empty()) {
      EXPECT_FALSE(checked.ok);
      EXPECT_FALSE(written.ok);
      EXPECT_NE(written.reason.find(c.reason), std::string::npos) << written.reason;
      EXPECT_NE(checked.reason.find(c.reason), std::string::npos) << checked.reason;
      EXPECT_EQ(folder_names(dir.path() / "real"), names_before);
      EXPECT_FALSE(fs::exists(dir.path() / "gone"));
      continue;
    }
    EXPECT_TRUE(checked.ok) << checked.reason;
    ASSERT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(read_bytes(dir.path() / c.file), "new");

    // A crash's leftover sits beside the file, not beside the link.
    const fs::path file = dir.path() / c.file;
    const fs::path left = file.parent_path() / ("." + file.filename().string() + ".kelo-Ab12Cd");
    write_bytes(left, "half");
    EXPECT_EQ(leftover_temp_files(resolved_path(link)), std::vector<std::string>{left.string()});
    EXPECT_EQ(remove_leftover_temp_files(resolved_path(link)), 1U);
    EXPECT_EQ(lock_file_of(link),
              (file.parent_path() / ("." + file.filename().string() + ".lock")).string());
    EXPECT_EQ(resolved_path(link), fs::canonical(file).string());
  }
}

// Every way to name a file resolves to the one file: links, "." and "..",
// a path relative to the working folder.
TEST_F(SafeFile, EveryPathToAFileResolvesToIt) {
  fs::create_directories(dir.path() / "sub");
  write_bytes(dir.path() / "book.xlsx", "book");
  fs::create_symlink("book.xlsx", dir.path() / "link.xlsx");
  fs::create_symlink("../book.xlsx", dir.path() / "sub" / "book.xlsx");
  fs::create_directory_symlink("sub", dir.path() / "sub-link");
  const std::string real = fs::canonical(dir.path() / "book.xlsx").string();
  for (const fs::path& p :
       {dir.path() / "book.xlsx", dir.path() / "link.xlsx", dir.path() / "sub" / "book.xlsx",
        dir.path() / "sub" / ".." / "book.xlsx", dir.path() / "sub-link" / ".." / "link.xlsx",
        dir.path() / "sub-link" / "book.xlsx", dir.path() / "." / "sub" / ".." / "book.xlsx",
        fs::relative(dir.path() / "link.xlsx")}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(resolved_path(p.string()), real);
  }
}

// A save whose temporary file another process removed (a sweep of leftovers)
// fails without naming that file, nor handing it to a caller who takes a
// new file that could not be put in place (and would name it as the only
// copy), removed before the last look or after it; as does a new file
// left to the caller that is gone already: no message names a hidden file
// that is not there.
TEST_F(SafeFile, AFileGoneBeforeItIsRemovedIsNeverNamedAsKept) {
  const ReplaceCheck always = [](const struct stat*) { return FileResult{}; };
  for (const bool taken : {false, true}) {
    for (const std::string_view step : {"written", "checked"}) {
      SCOPED_TRACE(std::string(step) + (taken ? ", taken by the caller" : ""));
      write_bytes(target, "old");
      set_replace_hook([&](std::string_view s, const std::string& temp, const std::string&) {
        if (s == step) fs::remove(temp);
      });
      std::string unplaced;
      const FileResult swept = replace_file_checked(target.string(), "new", always, nullptr,
                                                    taken ? &unplaced : nullptr);
      set_replace_hook(nullptr);
      EXPECT_FALSE(swept.ok);
      EXPECT_EQ(swept.kept, "");
      EXPECT_EQ(swept.reason.find("kept"), std::string::npos) << swept.reason;
      EXPECT_EQ(unplaced, "");
      EXPECT_EQ(read_bytes(target), "old");
    }
  }

  std::string unplaced;
  const FileResult refused = replace_file_checked(
      target.string(), "new",
      [](const struct stat*) {
        return FileResult{false, 0, "no"};
      },
      nullptr, &unplaced);
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(unplaced.empty());
  fs::remove(unplaced);
  EXPECT_EQ(remove_new_file(unplaced), 0);
  EXPECT_EQ(read_bytes(target), "old");
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
}

// Our hidden file removed by someone else before it is put in place: the
// failure says so in the user's words, not that a folder is missing (its
// folder stands), the old file stays and nothing of ours is left. Each way
// a file is put in place: a rename, a checked rename (its hidden file
// removed before the last look, or after it). Where the folder itself went,
// that is no removal of ours.
TEST_F(SafeFile, AHiddenFileRemovedBeforeItIsPutInPlaceIsSaidAsSuch) {
  const ReplaceCheck always = [](const struct stat*) { return FileResult{}; };
  const auto said = [](const FileResult& r) {
    return file_reason(r, true) + "|" + file_reason(r, false);
  };
  const std::string gone =
      "die verborgene Datei mit dem neuen Inhalt wurde gelöscht, bevor sie an ihren Platz gelegt "
      "werden konnte|the hidden file that held the new content was removed before it could be "
      "put in place";
  const struct {
    const char* what;
    bool checked;
    const char* step;
  } cases[] = {
      {"rename", false, "written"},
      {"checked, before the last look", true, "written"},
      {"checked, after the last look", true, "checked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(target, "old");
    bool removed = false;
    set_replace_hook([&](std::string_view s, const std::string& temp, const std::string&) {
      if (s != c.step) return;
      removed = fs::remove(temp);
    });
    const FileResult r = c.checked ? replace_file_checked(target.string(), "new", always)
                                   : replace_file(target.string(), "new");
    set_replace_hook(nullptr);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, FileFault::kTempGone);
    EXPECT_EQ(said(r), gone);
    EXPECT_EQ(read_bytes(target), "old");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"report.pdf"});
  }

  // The folder taken away with everything in it as the file is put in place.
  const fs::path folder = dir.path() / "sub";
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked, folder gone" : "rename, folder gone");
    fs::create_directories(folder);
    write_bytes(folder / "report.pdf", "old");
    set_replace_hook([&](std::string_view s, const std::string&, const std::string&) {
      if (s == "written") fs::remove_all(folder);
    });
    const std::string in_folder = (folder / "report.pdf").string();
    const FileResult r =
        checked ? replace_file_checked(in_folder, "new", always) : replace_file(in_folder, "new");
    set_replace_hook(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.fault, FileFault::kTempGone);
    EXPECT_EQ(r.error_number, ENOENT);
    EXPECT_NE(said(r), gone);
  }
}

// The same for a new file put in place by a link: its hidden file is
// removed while the writer is held at its sync.
TEST_F(SafeFile, AHiddenFileRemovedBeforeANewFileIsLinkedIsSaidAsSuch) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const fs::path created = dir.path() / "results.xlsx";
  test::ChildText result;
  test::HeldChild writer([&](test::HeldChild& self) {
    if (!test::watch_system_calls({SYS_fsync}, [&](long, const std::string& path) {
          if (path.find(".kelo-") != std::string::npos) self.wait_here(path);
          return test::CallVerdict::kGo;
        }))
      return 2;
    const FileResult r = create_file(created.string(), "results");
    result.send(std::string(r.ok ? "ok" : "failed") + "|" + file_reason(r, true) + "|" +
                file_reason(r, false));
    return 0;
  });
  const std::string hidden = writer.reached();
  ASSERT_FALSE(hidden.empty()) << "the writer ended with " << writer.ended();
  fs::remove(hidden);
  writer.go_on();
  ASSERT_EQ(writer.ended(), 0);
  EXPECT_EQ(result.received(),
            "failed|die verborgene Datei mit dem neuen Inhalt wurde gelöscht, bevor sie an ihren "
            "Platz gelegt werden konnte|the hidden file that held the new content was removed "
            "before it could be put in place");
  EXPECT_TRUE(folder_names(dir.path()).empty()) << folder_names(dir.path())[0];
}

// A new file that cannot be linked in place (a full disk or a quota where
// the folder must grow, an error of the device) leaves its hidden file
// complete, and the failure names it: it may hold the only copy of what was
// written. Where a name stands there already, which the caller passes over,
// or the file is a lock file, which holds nothing worth keeping, nothing
// stays.
TEST_F(SafeFile, ANewFileThatCannotBeLinkedStaysUnderItsHiddenNameAndIsNamed) {
  const fs::path created = dir.path() / "results.xlsx";
  const struct {
    int error;
    bool lock;
    bool stays;
  } cases[] = {{EIO, false, true},
               {ENOSPC, false, true},
               {EDQUOT, false, true},
               {EEXIST, false, false},
               {ENOSPC, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + (c.lock ? " lock" : ""));
    test::ChildText said;
    ASSERT_EQ(test::run_in_child([&] {
                if (!test::fail_system_calls(test::link_calls(), c.error)) return 2;
                int held = -1;
                const FileResult r = c.lock ? create_file_held(created.string(), "results", held)
                                            : create_file(created.string(), "results");
                said.send(std::string(r.ok ? "ok" : "failed") + "|" +
                          std::to_string(r.error_number) + "|" + r.kept);
                return 0;
              }),
              0);
    const std::vector<std::string> names = folder_names(dir.path());
    if (!c.stays) {
      EXPECT_EQ(said.received(), "failed|" + std::to_string(c.error) + "|");
      EXPECT_TRUE(names.empty()) << names[0];
      continue;
    }
    ASSERT_EQ(names.size(), 1U);
    EXPECT_TRUE(names[0].starts_with(".results.xlsx.kelo-")) << names[0];
    const std::string hidden = (dir.path() / names[0]).string();
    EXPECT_EQ(said.received(), "failed|" + std::to_string(c.error) + "|" + hidden);
    EXPECT_EQ(read_bytes(hidden), "results");
    fs::remove(hidden);
  }
}

// A new file whose hidden file is gone by the time its link fails (removed
// by someone else as the link fails for a reason of its own, or taken away
// with its folder, so that the link finds nothing) is never named as the
// one that stays: no message names a hidden file that is not there.
TEST_F(SafeFile, AHiddenFileGoneWhenItsLinkFailsIsNeverNamedAsKept) {
  const fs::path folder = dir.path() / "Mappen";
  const fs::path created = folder / "results.xlsx";
  const struct {
    const char* what;
    int link_error;  // 0: the link fails as it will
    bool folder_goes;
    int error;  // what the failure says
  } cases[] = {
      {"removed, the link failing with an error of the device", EIO, false, EIO},
      {"its folder taken away with it", 0, true, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(folder);
    test::ChildText said;
    ASSERT_EQ(
        test::run_in_child([&] {
          if (c.link_error != 0 && !test::fail_system_calls(test::link_calls(), c.link_error))
            return 2;
          set_replace_hook([&](std::string_view step, const std::string& temp, const std::string&) {
            if (step != "created") return;
            if (c.folder_goes)
              fs::remove_all(folder);
            else
              fs::remove(temp);
          });
          const FileResult r = create_file(created.string(), "results");
          said.send(std::string(r.ok ? "ok" : "failed") + "|" + std::to_string(r.error_number) +
                    "|" + r.kept + "|" + r.reason);
          return 0;
        }),
        0);
    const std::string text = said.received();
    EXPECT_TRUE(text.starts_with("failed|" + std::to_string(c.error) + "||")) << text;
    EXPECT_EQ(text.find("kept"), std::string::npos) << text;
    EXPECT_EQ(folder_names(dir.path()),
              c.folder_goes ? std::vector<std::string>{} : std::vector<std::string>{"Mappen"});
    if (!c.folder_goes) {
      EXPECT_EQ(folder_names(folder), std::vector<std::string>{});
    }
    fs::remove_all(folder);
  }
}

// A new file whose temporary name could not be removed after the link is a
// second name of that file, told apart from a copy of it: it holds nothing
// the file does not.
TEST_F(SafeFile, ASecondNameOfANewFileIsToldFromACopy) {
  const fs::path results = dir.path() / "results.xlsx";
  ASSERT_EQ(test::run_in_child([&] {
              if (!test::fail_system_calls(test::unlink_calls(), EPERM)) return 2;
              return create_file(results.string(), "results").ok ? 0 : 1;
            }),
            0);
  const std::vector<std::string> left = leftover_temp_files(results.string());
  ASSERT_EQ(left.size(), 1U);
  EXPECT_TRUE(is_second_name_of_its_file(left[0]));
  const fs::path copy = dir.path() / ".results.xlsx.kelo-Copy01";
  fs::copy_file(results, copy);
  EXPECT_FALSE(is_second_name_of_its_file(copy.string()));
  fs::remove(results);
  EXPECT_FALSE(is_second_name_of_its_file(left[0]));  // its file is gone: the only copy
}

// The lock of a file is one for every path that leads to it, and a second
// taker, in this process or another, waits for it as long as it is told.
// The order is told through pipes, not by time: the other process finds the
// lock taken, then waits for it and has it only after its holder let it go.
TEST_F(SafeFile, AFileLockExcludesEveryOtherTakerUntilItGoes) {
  write_bytes(target, "x");
  const fs::path link = dir.path() / "link.pdf";
  fs::create_symlink("report.pdf", link);

  // The other process starts before the lock is taken: a child would keep
  // a lock it inherited.
  int go[2];
  int found_taken[2];
  int letting_go[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(found_taken), 0);
  ASSERT_EQ(::pipe(letting_go), 0);
  const pid_t child = test::fork_child();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 0;
    if (::read(go[0], &c, 1) != 1) ::_exit(2);
    {
      const FileLock at_once(link.string(), std::chrono::milliseconds(0));
      if (at_once.held()) ::_exit(3);
    }
    if (::write(found_taken[1], "t", 1) != 1) ::_exit(2);
    // Long beyond anything the holder takes: only its going ends the wait.
    const FileLock other(link.string(), std::chrono::minutes(10));
    if (!other.held()) ::_exit(4);
    // The holder said so before it let go: the byte is there.
    ::fcntl(letting_go[0], F_SETFL, O_NONBLOCK);
    if (::read(letting_go[0], &c, 1) != 1) ::_exit(5);
    ::_exit(0);
  }
  {
    const FileLock first(target.string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first.held()) << first.result().reason;
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    char c = 0;
    ASSERT_TRUE(test::readable_within(found_taken[0]))
        << test::hung_child("the other process did not find the lock taken", test::kChildPatience);
    ASSERT_EQ(::read(found_taken[0], &c, 1), 1);
    const auto started = std::chrono::steady_clock::now();
    const FileLock second(link.string(), std::chrono::milliseconds(300));
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(second.result().ok);
    EXPECT_EQ(second.result().error_number, EWOULDBLOCK);
    EXPECT_FALSE(second.result().reason.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    ASSERT_EQ(::write(letting_go[1], "l", 1), 1);
  }
  const test::ChildEnd end = test::wait_for_child(child);
  EXPECT_FALSE(end.hung) << test::hung_child("the other process did not end", test::kChildPatience);
  EXPECT_EQ(end.status, 0);
  for (int* p : {go, found_taken, letting_go}) {
    ::close(p[0]);
    ::close(p[1]);
  }

  const FileLock again(link.string(), std::chrono::milliseconds(0));
  EXPECT_TRUE(again.held());
  EXPECT_EQ(folder_names(dir.path()),
            (std::vector<std::string>{".report.pdf.lock", "link.pdf", "report.pdf"}));
}

// A narrow umask of the first writer does not shut the file's other writers
// out: the lock file takes the mode and group of the file it locks (0666
// less the umask while there is no file yet), and a lock file of ours that
// is narrower is widened when the lock is taken.
TEST_F(SafeFile, ALockFileTakesTheModeOfItsFileWhateverTheUmask) {
  const Umask narrow(077);
  const fs::path lock = dir.path() / ".report.pdf.lock";
  {
    const FileLock no_file_yet(target.string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(no_file_yet.held());
  }
  EXPECT_EQ(mode_of(lock), 0600U);

  write_bytes(target, "x");
  ::chmod(target.c_str(), 0666);
  {
    const FileLock widening(target.string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(widening.held());
  }
  EXPECT_EQ(mode_of(lock), 0666U);

  struct Case {
    mode_t file;
    mode_t lock;
  };
  for (const Case c : {Case{0666, 0666}, Case{0664, 0664}, Case{0644, 0644}, Case{0444, 0444}}) {
    fs::remove(lock);
    ::chmod(target.c_str(), c.file);
    {
      const FileLock made(target.string(), std::chrono::milliseconds(0));
      EXPECT_TRUE(made.held()) << std::oct << c.file;
    }
    EXPECT_EQ(mode_of(lock), c.lock) << std::oct << c.file;
  }

  if (!test::running_as_root())
    GTEST_SKIP() << "giving the file another group and taking the "
                    "lock as another user need root";
  fs::remove(lock);
  ::chmod(target.c_str(), 0666);
  ASSERT_EQ(::chown(target.c_str(), 0, 65534), 0);
  {
    const FileLock made(target.string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(made.held());
  }
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 65534U);
  EXPECT_EQ(test::run_as_other_user([&] {
              const FileLock theirs(target.string(), std::chrono::milliseconds(0));
              return theirs.held() ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace kelo::platform
