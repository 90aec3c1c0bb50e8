#include "platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/file_faults.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::folder_names;
using test::read_bytes;
using test::write_bytes;

class SafeFile : public ::testing::Test {
 protected:
  void TearDown() override { set_replace_hook(nullptr); }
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

  // A new file gets the usual mode for new files, not the temporary file's 0600.
  const fs::path fresh = dir.path() / "fresh.ini";
  ASSERT_TRUE(replace_file(fresh.string(), "x", TempPattern::kSuffix));
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0U);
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

// A new file appears whole or not at all, and never over one that is there.
TEST_F(SafeFile, CreatingNeverReplacesAndLeavesNothingHalfWritten) {
  const fs::path fresh = dir.path() / "results.xlsx";
  ASSERT_TRUE(create_file(fresh.string(), "results"));
  EXPECT_EQ(read_bytes(fresh), "results");
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0U);  // the usual mode, not the temporary file's 0600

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
    const auto left = leftover_temp_files(target.string(), TempPattern::kHidden);
    EXPECT_EQ(left.size(), step == "written" ? 1U : 0U);
    remove_leftover_temp_files(target.string(), TempPattern::kHidden);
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

  // Another user's file, and a folder we may not write: only root can
  // become another user here.
  if (!test::running_as_root()) return;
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

TEST_F(SafeFile, LeftoversOfOurPatternsOnlyAreRemoved) {
  const fs::path ini = dir.path() / "ozm_8160.ini";
  write_bytes(ini, "[Tumi]\n");
  write_bytes(dir.path() / "ozm_8160.ini.a1B2c3", "left");
  write_bytes(dir.path() / "ozm_8160.ini.backup", "the user's copy");
  write_bytes(dir.path() / "ozm_8160.ini.a1B2c3d", "seven characters");
  write_bytes(dir.path() / ".report.pdf.kelo-Zz09ab", "left");
  write_bytes(dir.path() / ".report.pdf.kelo-zzzzzz", "left");
  write_bytes(dir.path() / ".other.pdf.kelo-Zz09ab", "another file's");

  // Too young: another instance may be saving right now.
  EXPECT_EQ(remove_leftover_temp_files(ini.string(), TempPattern::kSuffix, 600), 0U);
  fs::last_write_time(dir.path() / "ozm_8160.ini.a1B2c3",
                      fs::file_time_type::clock::now() - std::chrono::minutes(11));
  EXPECT_EQ(remove_leftover_temp_files(ini.string(), TempPattern::kSuffix, 600), 1U);
  EXPECT_EQ(remove_leftover_temp_files(target.string(), TempPattern::kHidden), 2U);
  EXPECT_EQ(folder_names(dir.path()),
            (std::vector<std::string>{".other.pdf.kelo-Zz09ab", "ozm_8160.ini",
                                      "ozm_8160.ini.a1B2c3d", "ozm_8160.ini.backup"}));
}

}  // namespace
}  // namespace kelo::platform
