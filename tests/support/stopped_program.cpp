// A test program for stopped_run_test.cpp to stop: it makes the temporary
// folders a test program makes (one with a read-only folder in it, and a
// hundred levels deep with a read-only folder at the bottom), says
// "ready", then, as KELO_STOPPED_HOW asks, writes lines for ever ("print")
// or waits for LibreOffice as a test's oracle ("oracle").
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_faults.h"
#include "support/qt_runtime.h"
#include "support/second_reader.h"
#include "support/temp_env.h"

namespace kelo::test {
namespace {

TEST(StoppedProgram, MakesItsFoldersAndRunsOn) {
  own_runtime_folder();
  TempEnv env;
  SharedTempDir shared;
  const std::filesystem::path read_only = env.root() / "read-only";
  std::filesystem::create_directories(read_only);
  std::ofstream(read_only / "file") << "kept";
  ::chmod(read_only.c_str(), 0500);
  std::filesystem::path deep = env.root() / "deep";
  for (int level = 0; level < 100; ++level) deep /= "d";
  std::filesystem::create_directories(deep);
  std::ofstream(deep / "file") << "kept";
  ::chmod(deep.c_str(), 0500);
  const char* how = std::getenv("KELO_STOPPED_HOW");
  const std::string mode = how != nullptr ? how : "";
  std::printf("ready\n");
  std::fflush(stdout);
  if (mode == "print") {
    for (;;) {
      std::printf("line\n");
      std::fflush(stdout);
      ::usleep(1000);
    }
  }
  ASSERT_EQ(mode, "oracle");
  // Where soffice (stood in for) ends, which it does not.
  static_cast<void>(office_sheet(env.root() / "book.xlsx", "Sheet1"));
}

}  // namespace
}  // namespace kelo::test
