#pragma once
// Faults of the file system without mounting anything:
// - a full disk: a soft RLIMIT_FSIZE with SIGXFSZ ignored makes every write
//   past the limit fail with EFBIG (root included);
// - another user: a forked child that drops to nobody, so permissions bind
//   even when the tests run as root;
// - a crash at a chosen moment: a forked child that ends with _exit.

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/on_stop.h"

namespace kelo::test {

// Lowers the soft file-size limit of this process for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

// Runs body in a forked child and returns its exit status (body's return
// value), or -1 when the child did not end normally (see end_child_with);
// one that does not end within the patience is killed and fails the test.
inline int run_in_child(const std::function<int()>& body,
                        std::chrono::milliseconds patience = kChildPatience) {
  const pid_t pid = fork_child();
  if (pid < 0) {
    ADD_FAILURE() << "no child: " << std::strerror(errno);
    return -1;
  }
  if (pid == 0) end_child_with(body);
  const ChildEnd end = wait_for_child(pid, patience);
  if (end.hung) ADD_FAILURE() << hung_child("the child did not end", patience);
  return end.status;
}

inline bool running_as_root() {
  return ::geteuid() == 0;
}

// Runs body in a child as the user nobody when we are root (groups dropped
// first, then the group, then the user, each checked), or as ourselves
// otherwise. Returns body's value; 125 when the drop failed.
inline int run_as_other_user(const std::function<int()>& body) {
  return run_in_child([&] {
    if (::geteuid() == 0 && (!become_user(65534, 65534) || ::geteuid() == 0)) return 125;
    return body();
  });
}

// Where a folder that other users share goes: the temporary folder, unless
// the tests run as root (whose children become other users) and one of the
// folders above it is closed to others (root's own, 0700); then /tmp.
inline std::filesystem::path shared_temp_root() {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  if (!running_as_root()) return temp;
  for (std::filesystem::path p = temp;; p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return "/tmp";
    if (p == p.root_path() || p.empty()) return temp;
  }
}

// A folder in the temporary folder that everyone may enter and write (a
// 0700 temporary folder would refuse nobody); removed afterwards, also
// where the test program is stopped.
class SharedTempDir {
 public:
  SharedTempDir() {
    std::random_device rd;
    path_ =
        shared_temp_root() / ("kelo-shared-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    on_stop_.remove(path_);
    std::filesystem::create_directories(path_);
    ::chmod(path_.c_str(), 0777);
  }
  ~SharedTempDir() {
    // A test may leave a folder in it read-only, which only root could
    // empty: every folder is made writable again first.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::all, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (std::error_code other; it->is_directory(other) && !it->is_symlink(other))
        std::filesystem::permissions(it->path(), std::filesystem::perms::all, other);
    std::filesystem::remove_all(path_, ec);
  }
  SharedTempDir(const SharedTempDir&) = delete;
  SharedTempDir& operator=(const SharedTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  OnStop on_stop_;
};

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in folder, sorted (to see that no temporary file is left).
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kelo::test
