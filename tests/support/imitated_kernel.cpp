// Imitates a kernel older than this one for the tests that hold a system
// call, preloaded into a test program (LD_PRELOAD): KELO_IMITATED_KERNEL=4.19
// refuses seccomp's user notification as kernels before 5.0 do (or a
// container's profile), =5.4 refuses the reply flag that lets a held call
// go on, as kernels before 5.5 do. Every other call goes through.
// (Only headers that do not declare syscall or ioctl themselves.)
#include <dlfcn.h>
#include <linux/ioctl.h>
#include <linux/seccomp.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool imitates(const char* version) {
  const char* v = std::getenv("KELO_IMITATED_KERNEL");
  return v != nullptr && std::strcmp(v, version) == 0;
}

}  // namespace

extern "C" long syscall(long number, ...) {
  va_list ap;
  va_start(ap, number);
  long a[6];
  for (int i = 0; i < 6; ++i) a[i] = va_arg(ap, long);
  va_end(ap);
  if (number == SYS_seccomp && a[0] == SECCOMP_SET_MODE_FILTER &&
      (a[1] & SECCOMP_FILTER_FLAG_NEW_LISTENER) != 0 && imitates("4.19")) {
    errno = EINVAL;  // an unknown flag
    return -1;
  }
  using Syscall = long (*)(long, ...);
  const auto real = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
  return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

extern "C" int ioctl(int fd, unsigned long request, ...) {
  va_list ap;
  va_start(ap, request);
  void* arg = va_arg(ap, void*);
  va_end(ap);
  if (request == SECCOMP_IOCTL_NOTIF_SEND && imitates("5.4") &&
      (static_cast<const seccomp_notif_resp*>(arg)->flags & SECCOMP_USER_NOTIF_FLAG_CONTINUE) !=
          0) {
    errno = EINVAL;  // flags must be 0 there
    return -1;
  }
  using Ioctl = int (*)(int, unsigned long, ...);
  const auto real = reinterpret_cast<Ioctl>(::dlsym(RTLD_NEXT, "ioctl"));
  return real(fd, request, arg);
}
