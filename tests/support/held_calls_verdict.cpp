// Prints why system calls cannot be held in this environment, or nothing
// where they can (held_calls_skip.cmake asks it what the kernel has).
#include <cstdio>

#include "support/held_child.h"

int main() {
  std::printf("%s", kelo::test::calls_cannot_be_held().c_str());
  return 0;
}
