#include "platform/shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/temp_env.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

TEST(OpenDocument, ReportsMissingFileAndFolder) {
  test::TempEnv env;
  EXPECT_EQ(open_document((env.root() / "kelo_usermanual.pdf").string()), 2);
  EXPECT_EQ(open_document((env.root() / "no folder" / "kelo_usermanual.pdf").string()), 3);
  EXPECT_EQ(open_document(env.root().string()), 2);  // a folder is no document
  EXPECT_EQ(open_document(""), 2);
}

TEST(OpenDocument, WithoutAGuiNoApplicationOpensIt) {
  test::TempEnv env;
  const fs::path pdf = env.root() / "kelo_usermanual.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n";
  EXPECT_EQ(open_document(pdf.string()), 31);
}

TEST(StartProgram, RefusesWhatCannotRun) {
  test::TempEnv env;
  const fs::path text = env.root() / "notes.txt";
  std::ofstream(text) << "text\n";
  EXPECT_FALSE(start_program((env.root() / "Lumbase").string()));
  EXPECT_FALSE(start_program(env.root().string()));
  EXPECT_FALSE(start_program(text.string()));
  EXPECT_FALSE(start_program(""));
}

TEST(StartProgram, StartsAnExecutableWithoutWaiting) {
  test::TempEnv env;
  const fs::path marker = env.root() / "started";
  const fs::path script = env.root() / "Lumbase";
  std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_TRUE(start_program(script.string()));
  for (int i = 0; i < 100 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(marker));
}

}  // namespace
}  // namespace kelo::platform
