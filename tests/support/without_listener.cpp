// Runs a program as on a kernel without seccomp's listener, whatever this
// kernel is, so that the held tests' skips are checked here too:
//   kelo_without_listener HOW PROGRAM [ARGUMENTS...]
// where HOW is EINVAL (seccomp() refuses the listener's flag, as kernels
// before 5.0 do), EPERM (seccomp() refused, as by a container's profile),
// ENOSYS (no seccomp() at all) or EBUSY (a listener already in place: this
// program keeps one open for the program it runs). Ends with 77, saying
// why, where this kernel cannot be made so.
#include <fcntl.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/syscall_faults.h"

namespace {

constexpr int kCannot = 77;

int cannot(const std::string& what) {
  std::fprintf(stderr, "kelo_without_listener: %s: %s\n", what.c_str(), std::strerror(errno));
  return kCannot;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: kelo_without_listener EINVAL|EPERM|ENOSYS|EBUSY PROGRAM [ARGS...]\n");
    return 2;
  }
  const std::string how = argv[1];
  if (how == "EBUSY") {
    // A listener of a filter that lets every call go, kept open across exec.
    std::vector<sock_filter> program = kelo::test::filter_answering({}, SECCOMP_RET_ALLOW);
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return cannot("no PR_SET_NO_NEW_PRIVS");
    const long fd =
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter);
    if (fd < 0) return cannot("no seccomp listener to keep in place");
    if (::fcntl(static_cast<int>(fd), F_SETFD, 0) != 0)
      return cannot("the listener cannot be kept open for the program");
  } else {
    const int error = how == "EINVAL"   ? EINVAL
                      : how == "EPERM"  ? EPERM
                      : how == "ENOSYS" ? ENOSYS
                                        : 0;
    if (error == 0) {
      std::fprintf(stderr, "kelo_without_listener: unknown kernel '%s'\n", how.c_str());
      return 2;
    }
    if (!kelo::test::fail_system_calls({SYS_seccomp}, error))
      return cannot("seccomp() cannot be refused here");
  }
  ::execvp(argv[2], argv + 2);
  std::fprintf(stderr, "kelo_without_listener: cannot run %s: %s\n", argv[2], std::strerror(errno));
  return 127;
}
