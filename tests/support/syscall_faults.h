#pragma once
// A system call that fails with a chosen errno, for faults the tests cannot
// make otherwise without mounting anything (a full disk, a quota, a
// read-only file system at one particular step). It is a seccomp filter,
// which cannot be taken back: use it in a forked child only
// (file_faults.h, run_in_child).

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace kelo::test {

// The program of a filter that answers each of calls with action and lets
// every other call go.
inline std::vector<sock_filter> filter_answering(const std::vector<long>& calls, __u32 action) {
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (const long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return program;
}

// Installs the filter program for the rest of this process's life.
inline bool install_filter(std::vector<sock_filter>& program) {
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Makes the system calls numbered in calls fail with error_number for the
// rest of this process's life. False when the kernel refused the filter.
inline bool fail_system_calls(const std::vector<long>& calls, int error_number) {
  std::vector<sock_filter> program = filter_answering(
      calls, SECCOMP_RET_ERRNO | (static_cast<__u32>(error_number) & SECCOMP_RET_DATA));
  return install_filter(program);
}

// What a test's child returns where the kernel refused its filter, and
// the reason the test gives as it skips then.
inline constexpr int kFilterRefused = 125;
inline constexpr const char* kFilterRefusedWhy =
    "the kernel refuses seccomp filters here (PR_SET_SECCOMP), which stand in for a file system "
    "without open file description locks";

// Makes the kernel's locks of open files (F_OFD_GETLK, F_OFD_SETLK,
// F_OFD_SETLKW) fail with error_number for the rest of this process's
// life, as on a file system that keeps no such locks; every other fcntl
// goes through. False when the kernel refused the filter.
inline bool fail_open_file_locks(int error_number) {
  const __u32 refuse = SECCOMP_RET_ERRNO | (static_cast<__u32>(error_number) & SECCOMP_RET_DATA);
  // The low word of the second argument, fcntl's command.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr __u32 kCommand = offsetof(seccomp_data, args) + sizeof(__u64);
#else
  constexpr __u32 kCommand = offsetof(seccomp_data, args) + sizeof(__u64) + sizeof(__u32);
#endif
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(SYS_fcntl), 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCommand),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(F_OFD_GETLK), 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(F_OFD_SETLK), 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(F_OFD_SETLKW), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refuse),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Makes every change of a folder's names fail with error_number for the
// rest of this process's life, as in a folder that went read-only: files
// are neither created (open with O_CREAT), linked, renamed nor removed.
// Files already open are still written. With names_go, names still go and
// move (unlink, rename): only new files and names are refused. False when
// the kernel refused the filter.
inline bool fail_folder_changes(int error_number, bool names_go = false) {
  const __u32 refuse = SECCOMP_RET_ERRNO | (static_cast<__u32>(error_number) & SECCOMP_RET_DATA);
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  std::vector<long> calls = {SYS_linkat, SYS_mkdirat};
  if (!names_go) calls.insert(calls.end(), {SYS_unlinkat, SYS_renameat, SYS_renameat2});
#ifdef SYS_unlink
  calls.insert(calls.end(), {SYS_link, SYS_mkdir, SYS_creat});
  if (!names_go) calls.insert(calls.end(), {SYS_unlink, SYS_rename, SYS_rmdir});
#endif
  for (const long call : calls) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
  }
  // open and openat where their flags (the low word) ask to create.
  std::vector<std::pair<long, int>> opens = {{SYS_openat, 2}};
#ifdef SYS_open
  opens.emplace_back(SYS_open, 1);
#endif
  for (const auto& [call, flags] : opens) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const auto at = static_cast<__u32>(offsetof(seccomp_data, args) + flags * sizeof(__u64));
#else
    const auto at =
        static_cast<__u32>(offsetof(seccomp_data, args) + flags * sizeof(__u64) + sizeof(__u32));
#endif
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 4));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, static_cast<__u32>(O_CREAT), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The calls that give a file a further name (how a new file is put in place
// whole).
inline std::vector<long> link_calls() {
#ifdef SYS_link
  return {SYS_link, SYS_linkat};
#else
  return {SYS_linkat};
#endif
}

// The calls that move a name within a folder (a rename over a file).
inline std::vector<long> rename_calls() {
#ifdef SYS_rename
  return {SYS_rename, SYS_renameat, SYS_renameat2};
#else
  return {SYS_renameat, SYS_renameat2};
#endif
}

// The calls that remove a name from a folder.
inline std::vector<long> unlink_calls() {
#ifdef SYS_unlink
  return {SYS_unlink, SYS_unlinkat};
#else
  return {SYS_unlinkat};
#endif
}

// The calls that look at a file by its name (lstat and its kin).
inline std::vector<long> name_look_calls() {
  std::vector<long> calls;
#ifdef SYS_newfstatat
  calls.push_back(SYS_newfstatat);
#endif
#ifdef SYS_statx
  calls.push_back(SYS_statx);
#endif
#ifdef SYS_lstat
  calls.push_back(SYS_lstat);
  calls.push_back(SYS_stat);
#endif
  return calls;
}

// Ends this process with SIGSYS at its next system call of any of calls
// before that call is made, as a kill at that moment would. False when the
// kernel refused the filter. In a forked child only.
inline bool kill_at_system_calls(const std::vector<long>& calls) {
  std::vector<sock_filter> program = filter_answering(calls, SECCOMP_RET_KILL_PROCESS);
  return install_filter(program);
}

// What a forked child sends back to the test through a pipe.
class ChildText {
 public:
  ChildText() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~ChildText() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  ChildText(const ChildText&) = delete;
  ChildText& operator=(const ChildText&) = delete;

  // In the child.
  void send(const std::string& text) const {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fds_[1], text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // In the parent, once the child has ended. A child of that child that
  // still holds the pipe is not waited for beyond the patience.
  std::string received() {
    if (fds_[1] >= 0) {
      ::close(fds_[1]);
      fds_[1] = -1;
    }
    std::string text;
    char buf[4096];
    for (;;) {
      if (!readable_within(fds_[0])) {
        ADD_FAILURE() << "the text of a child did not end within " << kChildPatience.count() / 1000
                      << " s";
        return text;
      }
      const ssize_t n = ::read(fds_[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return text;
      text.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace kelo::test
