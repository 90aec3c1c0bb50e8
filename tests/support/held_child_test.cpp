// The children the tests fork: they end with the test, a test waits for
// none of them without limit, and the verdict on held system calls is
// "they can" only where a child held one and let it go.
#include "support/held_child.h"

#include <dirent.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/syscall_faults.h"

namespace kelo::test {
namespace {

using std::chrono::milliseconds;

// No child of this process is left, running or unreaped.
bool no_child_left() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

int entries_in(const char* folder) {
  int n = 0;
  DIR* d = ::opendir(folder);
  if (d == nullptr) return -1;
  while (::readdir(d) != nullptr) ++n;
  ::closedir(d);
  return n;
}

int open_descriptors() {
  return entries_in("/proc/self/fd");
}
int threads() {
  return entries_in("/proc/self/task") - 2;
}

// A rotated, scaled image: Qt paints it in parts on its global thread pool.
void paint_in_parts() {
  QImage target(800, 800, QImage::Format_ARGB32_Premultiplied);
  QImage tile(64, 64, QImage::Format_ARGB32_Premultiplied);
  tile.fill(QColor(10, 200, 30, 128));
  QPainter p(&target);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.rotate(3);
  p.scale(1.7, 1.3);
  p.drawImage(QRectF(0, 0, 700, 700), tile);
}

// A child that hangs is killed once the patience is over, the test fails
// saying so, and the child is reaped: whether it never says where it
// waits, never ends once let go, or is waited on by run_in_child. Only
// what the children never do is bounded by the short patience, so that a
// loaded machine, however slow, gives the same outcome.
TEST(ChildOfATest, OneThatHangsIsKilledAndFailsTheTestSayingSo) {
  const milliseconds patience(200);
  {
    HeldChild silent(
        [](HeldChild&) {
          ::pause();
          return 0;
        },
        patience);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(silent.reached(), ""),
                            "the held child did not say where it waits within 200 ms");
    EXPECT_EQ(silent.ended(), -1);
  }
  EXPECT_TRUE(no_child_left());
  {
    HeldChild stays([](HeldChild& self) {
      self.wait_here("here");
      ::pause();
      return 0;
    });
    EXPECT_EQ(stays.reached(), "here");
    stays.go_on();
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(stays.ended(patience), -1),
                            "the held child did not end within 200 ms: it was killed");
  }
  EXPECT_TRUE(no_child_left());
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(run_in_child(
                                        [] {
                                          ::pause();
                                          return 0;
                                        },
                                        patience),
                                    -1),
                          "the child did not end within 200 ms: it was killed");
  EXPECT_TRUE(no_child_left());
}

// A held child whose test process is gone (here the process that made it
// ends at once, as one killed by a timeout) is killed, not left waiting:
// 0 where it was, else the step that failed.
int held_child_ends_with_its_maker(bool as_another_user) {
  return run_in_child([as_another_user] {
    // Orphans come to this process, which so sees how the held one ended.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 2;
    ChildText said;
    const pid_t maker = fork_child();
    if (maker < 0) return 3;
    if (maker == 0) {
      HeldChild held([as_another_user](HeldChild& self) {
        if (as_another_user && !become_user(65534, 65534)) return 125;
        self.wait_here(std::to_string(::getpid()));
        ::pause();
        return 0;
      });
      said.send(held.reached());
      ::_exit(0);  // no destructor lets the held child go
    }
    if (wait_for_child(maker).status != 0) return 4;
    const std::string held = said.received();
    if (held.empty()) return 5;
    const ChildEnd end = wait_for_child(std::stoi(held));
    if (end.hung) return 6;
    return end.known && end.status == -1 ? 0 : 7;  // killed
  });
}

TEST(ChildOfATest, EndsWithTheProcessThatMadeIt) {
  EXPECT_EQ(held_child_ends_with_its_maker(false), 0);
}

// Also one that became another user, which cleared the kill it was set to
// get.
TEST(ChildOfATest, EndsWithTheProcessThatMadeItAsAnotherUser) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to become another user";
  EXPECT_EQ(held_child_ends_with_its_maker(true), 0);
}

// A forked child paints what Qt paints in parts on its thread pool, after
// this process used that pool: the child has the pool but not its
// threads, which must not leave it waiting for them.
TEST(ChildOfATest, PaintsAfterItsParentUsedQtsThreadPool) {
  paint_in_parts();
  if (threads() < 2) GTEST_SKIP() << "Qt painted without its thread pool here: nothing to check";
  EXPECT_EQ(run_in_child([] {
              paint_in_parts();
              return 0;
            }),
            0);
  EXPECT_EQ(HeldChild([](HeldChild&) {
              paint_in_parts();
              return 0;
            }).ended(),
            0);
}

// What the child that tries to hold a call found, by what it says and how
// it ends; only its word that a call was held and went on says "can".
TEST(CallsCannotBeHeld, OnlyAChildThatHeldACallSaysTheyCan) {
  using held_detail::ProbeWord;
  const auto tell = [](ProbeWord word) {
    return [word](int fd) { static_cast<void>(::write(fd, &word, sizeof word)); };
  };
  const struct {
    const char* what;
    std::function<void(int)> probe;
    bool sigchld_ignored;
    std::string verdict;  // its start; empty: they can
    // How long the child may take to answer: short only for the one that
    // never does.
    milliseconds patience = kChildPatience;
  } cases[] = {
      {"held and let go", tell({held_detail::kHeldAndLetGo, 0}), false, ""},
      {"held and let go, SIGCHLD ignored", tell({held_detail::kHeldAndLetGo, 0}), true, ""},
      {"the listener refused", tell({held_detail::kListenerRefused, EPERM}), false,
       "the kernel refuses seccomp's user notification (SECCOMP_FILTER_FLAG_NEW_LISTENER, Linux "
       "5.0): " +
           std::string(std::strerror(EPERM))},
      {"a listener already in place", tell({held_detail::kListenerRefused, EBUSY}), false,
       "a seccomp listener is already in place for this process"},
      {"the reply refused", [](int) { ::_exit(kReplyRefused); }, false,
       "the kernel refuses to let a held system call go on"},
      {"the reply refused, SIGCHLD ignored", [](int) { ::_exit(kReplyRefused); }, true,
       "a child that tried to hold a system call ended without an answer, and how it ended "
       "cannot be learnt"},
      {"no word, SIGCHLD ignored", [](int) {}, true,
       "a child that tried to hold a system call ended without an answer"},
      {"no word", [](int) {}, false, "holding a system call failed in a child (exit status 0)"},
      {"no answer", [](int) { ::pause(); }, false,
       "a child that tried to hold a system call gave no answer within 200 ms: it was killed",
       milliseconds(200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sighandler_t before = ::signal(SIGCHLD, c.sigchld_ignored ? SIG_IGN : SIG_DFL);
    const std::string why = held_detail::why_calls_cannot_be_held(c.probe, c.patience);
    ::signal(SIGCHLD, before);
    if (c.verdict.empty())
      EXPECT_EQ(why, "");
    else
      EXPECT_TRUE(why.starts_with(c.verdict)) << why;
    EXPECT_TRUE(no_child_left());
  }
}

// With SIGCHLD ignored, the real child's word still tells.
TEST(CallsCannotBeHeld, AreFoundOutWithSigchldIgnored) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const sighandler_t before = ::signal(SIGCHLD, SIG_IGN);
  const std::string why =
      held_detail::why_calls_cannot_be_held(held_detail::hold_one_call, kChildPatience);
  ::signal(SIGCHLD, before);
  EXPECT_EQ(why, "");
}

// No child to ask (the process may make no more): said so, and nothing
// of the attempt stays open.
TEST(CallsCannotBeHeld, AFailedForkLeavesNothingOpen) {
  const int result = run_in_child([] {
    std::vector<long> forks = {SYS_clone};
#ifdef SYS_clone3
    forks.push_back(SYS_clone3);
#endif
#ifdef SYS_fork
    forks.push_back(SYS_fork);
#endif
    if (!fail_system_calls(forks, EAGAIN)) return 2;
    const int open_before = open_descriptors();
    const std::string why =
        held_detail::why_calls_cannot_be_held(held_detail::hold_one_call, kChildPatience);
    if (why != "no child to ask: " + std::string(std::strerror(EAGAIN))) return 3;
    return open_descriptors() == open_before ? 0 : 4;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace kelo::test
