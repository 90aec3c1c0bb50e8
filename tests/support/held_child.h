#pragma once
// A process held at a chosen system call while the test works beside it:
// a forked child whose system calls of a few kinds are shown to a judge on
// a thread of the child's own (seccomp's user notification), which may let
// a call go, hold it until the test lets it go on, or end the process
// before it is made, as a kill at that moment would. The judge sees the
// path a call concerns, so one file among many can be picked out (the
// results file's hidden file, not the lock files' made the same way).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/syscall_faults.h"

namespace kelo::test {

// What becomes of a watched call: it goes on, the process is killed before
// it is made, or it fails as in a folder gone read-only (EROFS) without
// being made.
enum class CallVerdict { kGo, kKill, kReadOnly };

namespace watch_detail {

// The path a call concerns: its path argument where it has one (the first
// of two), else the file its first argument, a descriptor, stands for. The
// caller waits in the call, in this same address space, so its arguments
// can be read as they are.
inline std::string path_of(const seccomp_data& call) {
  const auto text = [](std::uint64_t at) {
    return at == 0 ? std::string() : std::string(reinterpret_cast<const char*>(at));
  };
  switch (call.nr) {
    case SYS_openat:
    case SYS_unlinkat:
    case SYS_linkat:
    case SYS_renameat:
    case SYS_renameat2:
#ifdef SYS_newfstatat
    case SYS_newfstatat:
#endif
#ifdef SYS_statx
    case SYS_statx:
#endif
      return text(call.args[1]);
#ifdef SYS_open
    case SYS_open:
    case SYS_unlink:
    case SYS_link:
    case SYS_rename:
    case SYS_stat:
    case SYS_lstat:
      return text(call.args[0]);
#endif
    default: {
      char buf[4096];
      const std::string link = "/proc/self/fd/" + std::to_string(static_cast<int>(call.args[0]));
      const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
      return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }
  }
}

}  // namespace watch_detail

// The exit status of a process whose watcher could not answer a held call
// (the kernel refused the reply): it ends at once, saying so on stderr,
// rather than leave the call, and the test, waiting for ever.
inline constexpr int kReplyRefused = 97;

namespace watch_detail {

[[noreturn]] inline void end_unanswered(const char* what, int error_number) {
  const std::string line = std::string("held_child: ") + what + ": " + std::strerror(error_number) +
                           "; the held system call cannot be let go, so the process ends\n";
  static_cast<void>(::write(STDERR_FILENO, line.data(), line.size()));
  ::_exit(kReplyRefused);
}

}  // namespace watch_detail

// From now on, shows judge each system call of calls that this process (the
// threads it starts from now on included) makes, with its number and path;
// the call waits for the answer. False when the kernel refused the filter
// (errno says why). In a forked child only: the filter cannot be taken back.
// Letting a call go takes a reply flag of Linux 5.5; where the kernel
// refuses a reply, the process ends with kReplyRefused.
inline bool watch_system_calls(
    const std::vector<long>& calls,
    std::function<CallVerdict(long call, const std::string& path)> judge) {
  std::vector<sock_filter> program = filter_answering(calls, SECCOMP_RET_USER_NOTIF);
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;

  struct Listener {
    std::mutex m;
    std::condition_variable cv;
    bool told = false;
    int fd = -1;
  };
  auto listener = std::make_shared<Listener>();
  // Started before the filter, which so does not bind the judge's own calls.
  std::thread([listener, judge = std::move(judge)] {
    int fd = -1;
    {
      std::unique_lock lock(listener->m);
      listener->cv.wait(lock, [&] { return listener->told; });
      fd = listener->fd;
    }
    if (fd < 0) return;
    seccomp_notif_sizes sizes{};
    if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0)
      watch_detail::end_unanswered("the kernel does not tell the size of its notices", errno);
    std::vector<unsigned char> request(
        std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<unsigned char> response(
        std::max<std::size_t>(sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    auto* req = reinterpret_cast<seccomp_notif*>(request.data());
    auto* resp = reinterpret_cast<seccomp_notif_resp*>(response.data());
    for (;;) {
      std::fill(request.begin(), request.end(), 0);
      if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, req) != 0) {
        // ENOENT: the caller was gone (a signal) before the notice was read.
        if (errno == EINTR || errno == ENOENT) continue;
        watch_detail::end_unanswered("the kernel gave no notice of a held call", errno);
      }
      const CallVerdict verdict = judge(req->data.nr, watch_detail::path_of(req->data));
      if (verdict == CallVerdict::kKill) ::kill(::getpid(), SIGKILL);
      std::fill(response.begin(), response.end(), 0);
      resp->id = req->id;
      if (verdict == CallVerdict::kReadOnly)
        resp->error = -EROFS;
      else
        resp->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
      // ENOENT: the caller was interrupted meanwhile; its call comes again.
      if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, resp) != 0 && errno != ENOENT)
        watch_detail::end_unanswered(
            "the kernel refused to let a held call go on (SECCOMP_USER_NOTIF_FLAG_CONTINUE, "
            "Linux 5.5)",
            errno);
    }
  }).detach();
  const long fd =
      ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
  const int refused = fd < 0 ? errno : 0;
  {
    std::lock_guard lock(listener->m);
    listener->told = true;
    listener->fd = static_cast<int>(fd);
  }
  listener->cv.notify_one();
  errno = refused;
  return fd >= 0;
}

namespace held_detail {

// What the child that tries to hold a call tells: how far it came, and
// the error where the kernel refused the listener.
struct ProbeWord {
  int stage = 0;
  int error = 0;
};
enum : int { kListenerRefused = 1, kHeldAndLetGo = 2, kHeldWrongly = 3 };

// In the child: holds one call of its own (getppid), lets it go, and tells
// fd how it went. Where the kernel refuses the reply, the child ends with
// kReplyRefused without a word.
inline void hold_one_call(int fd) {
  const pid_t parent = ::getppid();
  ProbeWord word;
  if (!watch_system_calls({SYS_getppid}, [](long, const std::string&) { return CallVerdict::kGo; }))
    word = {kListenerRefused, errno};
  else
    word.stage = ::syscall(SYS_getppid) == parent ? kHeldAndLetGo : kHeldWrongly;
  static_cast<void>(::write(fd, &word, sizeof word));
}

// Why system calls cannot be held, as a forked child running probe(fd)
// finds out, or empty where they can. Only the child's word that a call
// was held and went on says they can; a child that says nothing within
// the patience is killed and reaped.
inline std::string why_calls_cannot_be_held(const std::function<void(int fd)>& probe,
                                            std::chrono::milliseconds patience) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::string("no pipe to ask a child: ") + std::strerror(errno);
  const pid_t pid = fork_child();
  if (pid < 0) {
    const int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return std::string("no child to ask: ") + std::strerror(e);
  }
  if (pid == 0) {
    ::close(fds[0]);
    probe(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  ProbeWord word;
  const bool answered = readable_within(fds[0], patience);
  ssize_t n = -1;
  while (answered && (n = ::read(fds[0], &word, sizeof word)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  const ChildEnd end = wait_for_child(pid, answered ? patience : std::chrono::milliseconds(0));
  if (!answered || end.hung)
    return hung_child("a child that tried to hold a system call gave no answer", patience);
  const bool told = n == static_cast<ssize_t>(sizeof word);
  if (told && word.stage == kHeldAndLetGo) return {};
  if (told && word.stage == kListenerRefused && word.error == EBUSY)
    return std::string(
               "a seccomp listener is already in place for this process (a program that "
               "started it watches its system calls), and there can be only one: ") +
           std::strerror(word.error);
  if (told && word.stage == kListenerRefused)
    return std::string(
               "the kernel refuses seccomp's user notification "
               "(SECCOMP_FILTER_FLAG_NEW_LISTENER, Linux 5.0): ") +
           std::strerror(word.error);
  if (end.known && end.status == kReplyRefused)
    return std::string(
        "the kernel refuses to let a held system call go on "
        "(SECCOMP_USER_NOTIF_FLAG_CONTINUE, Linux 5.5)");
  if (!end.known)
    return "a child that tried to hold a system call ended without an answer, and how it "
           "ended cannot be learnt (" +
           std::string(std::strerror(end.error)) + ")";
  return "holding a system call failed in a child (exit status " + std::to_string(end.status) + ")";
}

}  // namespace held_detail

// Why system calls cannot be held here, or empty where they can: tried once
// per test program in a forked child, which holds one call of its own and
// lets it go. Kernels before 5.0 (or a container's seccomp profile) refuse
// the listener, as does a process that has one already; those before 5.5
// refuse the reply that lets a call go on.
inline const std::string& calls_cannot_be_held() {
  static const std::string why =
      held_detail::why_calls_cannot_be_held(held_detail::hold_one_call, kChildPatience);
  return why;
}

// Skips the test where system calls cannot be held, saying why.
#define KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD()                                                   \
  do {                                                                                         \
    if (const std::string& kelo_why = ::kelo::test::calls_cannot_be_held(); !kelo_why.empty()) \
      GTEST_SKIP() << "needs a held system call, which cannot be done here: " << kelo_why;     \
  } while (false)

// A forked child the test works beside, and the point where it waits for
// the test: the child says where it waits (wait_here) and goes on once the
// test lets it (go_on). They talk over a socket pair, so that neither side
// is ended by SIGPIPE where the other is gone. The child ends with the
// test; the test waits for it at most the patience, then kills it and
// fails saying so.
class HeldChild {
 public:
  // Starts body in a forked child, which ends with _exit and body's value.
  explicit HeldChild(const std::function<int(HeldChild&)>& body,
                     std::chrono::milliseconds patience = kChildPatience)
      : patience_(patience) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) {
      ADD_FAILURE() << "no socket pair to talk to a held child: " << std::strerror(errno);
      fds_[0] = fds_[1] = -1;
      return;
    }
    pid_ = fork_child();
    if (pid_ < 0) {
      ADD_FAILURE() << "no held child: " << std::strerror(errno);
      for (int& fd : fds_) {
        ::close(fd);
        fd = -1;
      }
      return;
    }
    if (pid_ == 0) {
      ::close(fds_[0]);
      fds_[0] = -1;
      int code = 127;
      try {
        code = body(*this);
      } catch (...) {
        code = 126;
      }
      ::_exit(code);
    }
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  ~HeldChild() {
    go_on();
    ended();
    if (fds_[0] >= 0) ::close(fds_[0]);
  }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  // In the child: tells the test what it waits at, then waits until the
  // test lets it go on (or is gone).
  void wait_here(const std::string& what) const {
    const std::string line = what + "\n";
    if (::send(fds_[1], line.data(), line.size(), MSG_NOSIGNAL) < 0) return;
    char c = 0;
    while (::recv(fds_[1], &c, 1, 0) < 0 && errno == EINTR) {
    }
  }

  // In the test: what the child waits at, or empty where it ended without
  // waiting (or said nothing within the patience: then it is killed).
  std::string reached() {
    std::string what;
    char c = 0;
    while (fds_[0] >= 0) {
      if (!readable_within(fds_[0], patience_)) {
        ADD_FAILURE() << hung_child("the held child did not say where it waits", patience_);
        // Reaped now, however long a loaded machine takes to end it: the
        // patience was for its word, not for its end.
        if (pid_ > 0) {
          ::kill(pid_, SIGKILL);
          status_ = wait_for_child(pid_).status;
          pid_ = -1;
        }
        return {};
      }
      const ssize_t n = ::recv(fds_[0], &c, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') return what;
      what += c;
    }
    return what;
  }
  // In the test: lets the child go on from where it waits.
  void go_on() {
    if (fds_[0] >= 0 && ::send(fds_[0], "g", 1, MSG_NOSIGNAL) < 0) {
    }
  }
  // In the test: the child's exit status once it has ended, or -1 where it
  // did not end normally (killed, also for not ending within the patience)
  // or never started.
  int ended() { return ended(patience_); }
  // The same with a patience of its own for the end.
  int ended(std::chrono::milliseconds patience) {
    if (pid_ <= 0) return status_;
    const ChildEnd end = wait_for_child(pid_, patience);
    if (end.hung) ADD_FAILURE() << hung_child("the held child did not end", patience);
    pid_ = -1;
    status_ = end.status;
    return status_;
  }

 private:
  std::chrono::milliseconds patience_;
  pid_t pid_ = -1;
  int status_ = -1;
  int fds_[2] = {-1, -1};
};

}  // namespace kelo::test
