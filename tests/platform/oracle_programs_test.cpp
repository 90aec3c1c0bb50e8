// The tests' oracles skip a test only where they are not installed: a Python
// that cannot start, or a module that is installed and fails as it loads,
// fails the test, showing the command and what it said.

#include "support/oracle_programs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "workbook_support.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

// PYTHONPATH set to a folder of the test's own while it lives.
class PythonPath {
 public:
  explicit PythonPath(const fs::path& folder) {
    if (const char* v = std::getenv("PYTHONPATH")) saved_ = v;
    ::setenv("PYTHONPATH", folder.c_str(), 1);
  }
  ~PythonPath() {
    if (saved_)
      ::setenv("PYTHONPATH", saved_->c_str(), 1);
    else
      ::unsetenv("PYTHONPATH");
  }
  PythonPath(const PythonPath&) = delete;
  PythonPath& operator=(const PythonPath&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(OraclePrograms, OnlyAModuleNotInstalledSkips) {
  KELO_SKIP_IF_MISSING(missing_program("python3", "python3"));
  struct Case {
    const char* name;
    const char* file;  // put on the path
    const char* text;
    const char* module;
    const char* failure;  // what the test's failure shows; nullptr: none
    bool skips;
  };
  const Case cases[] = {
      {"a Python that exits as it starts", "sitecustomize.py",
       "import sys\nsys.stderr.write('site: broken on purpose\\n')\nraise SystemExit(3)\n", "json",
       "site: broken on purpose", false},
      {"a module that fails as it loads", "kelo_oracle_broken.py",
       "raise RuntimeError('broken on purpose')\n", "kelo_oracle_broken",
       "RuntimeError: broken on purpose", false},
      {"a module that lacks another it needs", "kelo_oracle_needs.py",
       "import kelo_oracle_nowhere\n", "kelo_oracle_needs", "No module named 'kelo_oracle_nowhere'",
       false},
      {"a module not installed", "unused.py", "", "kelo_oracle_nowhere", nullptr, true},
      {"a package's module not installed", "unused.py", "", "json.kelo_oracle_nowhere", nullptr,
       true},
      {"a module of a package not installed", "unused.py", "", "kelo_oracle_nowhere.inner", nullptr,
       true},
      {"a module installed", "kelo_oracle_sound.py", "", "kelo_oracle_sound", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::ofstream(folder.path() / c.file) << c.text;
    const PythonPath path(folder.path());
    std::optional<std::string> missing;
    if (c.failure != nullptr) {
      EXPECT_NONFATAL_FAILURE(missing = missing_python(c.module), c.failure);
      EXPECT_NONFATAL_FAILURE(missing = missing_python(c.module),
                              "-c 'import " + std::string(c.module) + "'");
    } else {
      missing = missing_python(c.module);
    }
    EXPECT_EQ(missing.has_value(), c.skips) << missing.value_or("");
  }
}

}  // namespace
}  // namespace kelo::test
