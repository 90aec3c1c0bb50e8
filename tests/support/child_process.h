#pragma once
// Forked children of a test that end with it and are never waited on
// without limit. A child gets SIGKILL when the thread that forked it ends
// (the test program killed by a timeout included), so none is left
// blocked; every wait for a child or its word has a bound far beyond what
// any child takes on a loaded machine, after which the child is killed and
// reaped and the test fails saying so, instead of waiting for ever.

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<QThreadPool>)
#include <QThread>
#include <QThreadPool>
#endif

namespace kelo::test {

// How long a test waits for a child to say something or to end: far
// beyond what any child takes on a machine loaded ten times over (the
// longest take half a minute on a quiet one), yet short of ctest's ceiling
// of 1800 s, so that a hang still fails saying which child hung.
inline constexpr std::chrono::milliseconds kChildPatience = std::chrono::seconds(1500);

namespace child_detail {

// The process that forked this one, in a child of the test (0 in the test).
inline pid_t& forked_from() {
  static pid_t parent = 0;
  return parent;
}

}  // namespace child_detail

// In a child: gets SIGKILL once the parent is gone, and ends at once where
// it is gone already. A change of user clears this, so a child that becomes
// another user calls it again.
inline void end_with_parent() {
  static_cast<void>(::prctl(PR_SET_PDEATHSIG, SIGKILL));
  const pid_t parent = child_detail::forked_from();
  if (parent != 0 && ::getppid() != parent) ::_exit(125);
}

// In a child: becomes the user uid of group gid, with the supplementary
// groups given (none where none are), each step checked, and ends with its
// parent again, the change of user having cleared that. False where a step
// failed.
inline bool become_user(uid_t uid, gid_t gid, std::initializer_list<gid_t> groups = {}) {
  const std::vector<gid_t> list(groups);
  if (::setgroups(list.size(), list.empty() ? nullptr : list.data()) != 0 || ::setgid(gid) != 0 ||
      ::setuid(uid) != 0)
    return false;
  end_with_parent();
  return true;
}

// fork() for the tests: in the child, it ends with its parent. Qt's
// threads of the global pool (which paints large areas) are ended first:
// the child would have the pool but not its threads, and a paint there
// would wait for them for ever.
inline pid_t fork_child() {
#if __has_include(<QThreadPool>)
  if (QThreadPool* pool = QThreadPool::globalInstance();
      pool != nullptr && !pool->contains(QThread::currentThread()))
    pool->waitForDone();
#endif
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    child_detail::forked_from() = parent;
    end_with_parent();
  }
  return pid;
}

// How a child ended: its exit status, or -1 where it was killed, ended
// otherwise, or how it ended cannot be learnt (SIGCHLD ignored); hung
// where it did not end within the patience and was killed for it.
struct ChildEnd {
  int status = -1;
  bool hung = false;
  bool known = false;
  int error = 0;   // why waitpid could not tell, where it could not
  int signal = 0;  // the signal that ended it, where one did
};

// Waits for pid to end, at most patience; then kills it and reaps it.
inline ChildEnd wait_for_child(pid_t pid, std::chrono::milliseconds patience = kChildPatience) {
  ChildEnd end;
  const auto until = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      end.known = true;
      end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      return end;
    }
    if (got < 0 && errno != EINTR) {  // not ours to wait for, or reaped already
      end.error = errno;
      return end;
    }
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  end.hung = true;
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return end;
}

// Waits until fd can be read (or its other end is closed), at most
// patience; false where the time ran out.
inline bool readable_within(int fd, std::chrono::milliseconds patience = kChildPatience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // the read that follows says what is wrong
  }
}

// In a forked child: runs body and ends with its value (126 where it threw)
// by _exit, so nothing of the parent's (test framework, Qt) runs twice.
[[noreturn]] inline void end_child_with(const std::function<int()>& body) {
  int code = 127;
  try {
    code = body();
  } catch (...) {
    code = 126;
  }
  ::_exit(code);
}

// The failure a test reports for a child that hung.
inline std::string hung_child(const std::string& what, std::chrono::milliseconds patience) {
  const std::string within = patience.count() % 1000 == 0
                                 ? std::to_string(patience.count() / 1000) + " s"
                                 : std::to_string(patience.count()) + " ms";
  return what + " within " + within + ": it was killed";
}

}  // namespace kelo::test
