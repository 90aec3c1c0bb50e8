#pragma once
// Where XDG_RUNTIME_DIR is unset (a plain su, a container), Qt makes the
// user's run-time folder $TMPDIR/runtime-USER as it starts and leaves it.
// A test program that starts Qt gives it a folder of its own instead, which
// goes when the program ends, or is stopped (a death test's child, which
// inherits it, and forked children leave it to the program).

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/on_stop.h"

namespace kelo::test {

namespace runtime_detail {

class OwnRuntimeFolder {
 public:
  OwnRuntimeFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelo-runtime-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;  // Qt then makes its own, as before
    path_ = tmpl;
    on_stop_.remove(path_);
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~OwnRuntimeFolder() {
    if (path_.empty() || ::getpid() != maker_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  OwnRuntimeFolder(const OwnRuntimeFolder&) = delete;
  OwnRuntimeFolder& operator=(const OwnRuntimeFolder&) = delete;

 private:
  std::string path_;
  OnStop on_stop_;
  pid_t maker_ = ::getpid();
};

}  // namespace runtime_detail

// Called before the test program's application object is made.
inline void own_runtime_folder() {
  const char* set = std::getenv("XDG_RUNTIME_DIR");
  if (set != nullptr && *set != '\0') return;
  static runtime_detail::OwnRuntimeFolder folder;
}

}  // namespace kelo::test
