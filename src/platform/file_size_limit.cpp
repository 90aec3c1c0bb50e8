#include "platform/file_size_limit.h"

#include <signal.h>
#include <sys/resource.h>

namespace kelo::platform {

void ignore_file_size_signal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

unsigned long long file_size_limit() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur
                                                                                   : 0;
}

}  // namespace kelo::platform
