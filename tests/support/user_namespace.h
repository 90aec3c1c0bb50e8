#pragma once
// A child in a user namespace of its own, as a rootless container or
// `unshare -r` runs a program: it has every capability there, but only over
// files whose owner and group the namespace maps.

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/file_faults.h"

namespace kelo::test {

// What run_in_user_namespace returns where the system makes no user
// namespace (switched off, or a container that refuses them).
inline constexpr int kNoUserNamespace = 124;

namespace user_namespace_detail {

inline bool write_file(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

}  // namespace user_namespace_detail

// Runs body in a forked child that enters a new user namespace, whose ids
// this process then maps by the lines of uid_map and gid_map ("inside
// outside count" each; more than one line, or another id than our own,
// needs root). Returns body's value, kNoUserNamespace where the namespace
// cannot be made, 125 where the maps are refused, -1 where the child did
// not end normally.
inline int run_in_user_namespace(const std::string& uid_map, const std::string& gid_map,
                                 const std::function<int()>& body) {
  int ready[2], go[2];
  if (::pipe(ready) != 0) return -1;
  if (::pipe(go) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return -1;
  }
  const pid_t pid = fork_child();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    // A child of a process that changed its user is not dumpable, and its
    // maps could be written by root only.
    static_cast<void>(::prctl(PR_SET_DUMPABLE, 1));
    const char made = ::unshare(CLONE_NEWUSER) == 0 ? 1 : 0;
    static_cast<void>(::write(ready[1], &made, 1));
    if (made == 0) ::_exit(kNoUserNamespace);
    char mapped = 0;
    if (!readable_within(go[0]) || ::read(go[0], &mapped, 1) != 1 || mapped == 0) ::_exit(125);
    end_child_with(body);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char made = 0;
  char mapped = 0;
  if (pid > 0 && readable_within(ready[0]) && ::read(ready[0], &made, 1) == 1 && made == 1) {
    using user_namespace_detail::write_file;
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    // Without root, the group may be mapped only once setgroups is denied.
    mapped = write_file(proc + "setgroups", "deny") && write_file(proc + "uid_map", uid_map) &&
                     write_file(proc + "gid_map", gid_map)
                 ? 1
                 : 0;
  }
  static_cast<void>(::write(go[1], &mapped, 1));
  ::close(ready[0]);
  ::close(go[1]);
  if (pid < 0) return -1;
  const ChildEnd end = wait_for_child(pid);
  if (end.hung)
    ADD_FAILURE() << hung_child("the child in a user namespace did not end", kChildPatience);
  return end.status;
}

// Takes cap (CAP_FOWNER, CAP_SETGID, ...) out of this process's effective
// capabilities, as a process that was never given it runs.
inline bool drop_capability(int cap) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
  return ::syscall(SYS_capset, &header, data) == 0;
}

// Runs body in a child in a user namespace of its own, made by the user as
// (root, or another user with group as a further group), its ids mapped by
// uid_map and gid_map, the capability without taken away there (-1: none):
// the ways a rootless container may run the program. Returns body's value,
// else as run_in_user_namespace; 125 also where a step as the user fails.
inline int run_in_user_namespace_as(uid_t as, gid_t group, const std::string& uid_map,
                                    const std::string& gid_map, const std::function<int()>& body,
                                    int without = -1) {
  return run_in_child([&] {
    if (as != 0 && !become_user(as, as, {group})) return 125;
    return run_in_user_namespace(uid_map, gid_map, [&] {
      if (without != -1 && !drop_capability(without)) return 125;
      return body();
    });
  });
}

// Whether this system makes user namespaces here (tested in a child).
inline bool user_namespaces_can_be_made() {
  return run_in_user_namespace("0 0 1", "0 0 1", [] { return 0; }) != kNoUserNamespace;
}

}  // namespace kelo::test
