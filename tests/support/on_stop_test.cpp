// How a stopped test program removes its folders (remove_tree): a tree
// deeper than the open files a process may hold goes all the same, and a
// folder that cannot be removed is passed by, its siblings going, without
// the walk coming back to it for ever.
#include "support/on_stop.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

// Open files stay the same however deep the tree: removed in a child
// that may hold 64 open files at most, a tree of 300 levels (a file and
// an empty folder beside the way down at each) goes whole.
TEST(RemoveTree, ATreeDeeperThanTheOpenFilesAllowedGoesWhole) {
  SharedTempDir base;
  const fs::path top = base.path() / "deep";
  fs::path at = top;
  for (int level = 0; level < 300; ++level) {
    at /= "d";
    fs::create_directories(at / "empty");
    std::ofstream(at / "file") << level;
  }
  const int ended = run_in_child([&] {
    const rlimit few{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return 2;
    return stop_detail::remove_tree(AT_FDCWD, top.c_str()) ? 0 : 1;
  });
  EXPECT_EQ(ended, 0) << "1: remove_tree said the tree stays";
  EXPECT_FALSE(fs::exists(top));
  EXPECT_EQ(folder_names(base.path()), std::vector<std::string>{});
}

// Folders whose names cannot be removed (their folder refuses it, as a
// read-only file system does: every removal of such a name fails with
// EROFS here) are emptied and passed by; every sibling, before or after
// them and of any depth, goes, and the walk ends. The tree's own folder,
// which keeps them, stays, and remove_tree says so.
TEST(RemoveTree, AFolderThatCannotBeRemovedIsPassedByAndItsSiblingsGo) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  SharedTempDir base;
  const fs::path top = base.path() / "tree";
  std::vector<std::string> stays;
  // Names in the order the folder lists them are not known beforehand:
  // enough of each that some siblings come after a folder that stays.
  for (int i = 0; i < 20; ++i) {
    const fs::path sibling = top / ("goes-" + std::to_string(i));
    fs::create_directories(sibling / "a" / "b");
    std::ofstream(sibling / "a" / "b" / "file") << i;
    if (i % 4 != 0) continue;
    const std::string name = "stays-" + std::to_string(i / 4);
    stays.push_back(name);
    fs::create_directories(top / name / "inside" / "deeper");
    std::ofstream(top / name / "inside" / "file") << i;
    // One deeper down too: the folder holding it stays with it.
    fs::create_directories(sibling / "a" / name);
  }
  std::ofstream(top / "file") << "goes";
  const int ended = run_in_child([&] {
    const bool watched = watch_system_calls(unlink_calls(), [](long, const std::string& path) {
      return fs::path(path).filename().string().starts_with("stays-") ? CallVerdict::kReadOnly
                                                                      : CallVerdict::kGo;
    });
    if (!watched) return 2;
    return stop_detail::remove_tree(AT_FDCWD, top.c_str()) ? 1 : 0;
  });
  EXPECT_EQ(ended, 0) << "1: remove_tree said the tree is gone";
  // What stays: each folder that cannot be removed, emptied, and the
  // folders that hold one.
  std::vector<std::string> left = stays;
  for (int i = 0; i < 20; i += 4) left.push_back("goes-" + std::to_string(i));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(folder_names(top), left);
  for (const std::string& name : stays)
    EXPECT_EQ(folder_names(top / name), std::vector<std::string>{}) << name;
  for (int i = 0; i < 20; i += 4) {
    const fs::path sibling = top / ("goes-" + std::to_string(i));
    EXPECT_EQ(folder_names(sibling), std::vector<std::string>{"a"});
    EXPECT_EQ(folder_names(sibling / "a"),
              std::vector<std::string>{"stays-" + std::to_string(i / 4)});
  }
}

}  // namespace
}  // namespace kelo::test
