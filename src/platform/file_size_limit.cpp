#include "platform/file_size_limit.h"

#include <signal.h>

namespace kelo::platform {

void ignore_file_size_signal() {
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kelo::platform
