#include "platform/shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/temp_env.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

TEST(CheckDocument, ReportsMissingFileAndFolder) {
  test::TempEnv env;
  const fs::path pdf = env.root() / "kelo_usermanual.pdf";
  EXPECT_EQ(check_document(pdf.string()), 2);
  EXPECT_EQ(check_document((env.root() / "no folder" / "kelo_usermanual.pdf").string()), 3);
  EXPECT_EQ(check_document(env.root().string()), 2);  // a folder is no document
  EXPECT_EQ(check_document(""), 2);
  std::ofstream(pdf) << "%PDF-1.4\n";
  EXPECT_EQ(check_document(pdf.string()), 0);
}

// A stand-in for xdg-open: notes the document it was given, then ends
// with `code`.
fs::path opener_script(const fs::path& folder, int code) {
  const fs::path script = folder / ("opener" + std::to_string(code));
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (folder / "given").string()
                        << "'\nexit " << code << "\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

TEST(OpenDocumentInBackground, TellsWhenTheOpenerEndsAndHowItEnded) {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  test::TempEnv env;
  const fs::path workbook = env.root() / "Lastfluss 2024.xlsx";
  std::ofstream(workbook) << "PK";
  const fs::path not_executable = env.root() / "opener-without-x";
  std::ofstream(not_executable) << "#!/bin/sh\nexit 0\n";
  using Kind = OpenerEnd::Kind;
  struct Case {
    const char* name;
    std::string opener;
    Kind kind;
    int exit_code;
    bool opened;
  };
  const Case cases[] = {
      {"opened", opener_script(env.root(), 0).string(), Kind::kExited, 0, true},
      {"no program for the type", opener_script(env.root(), 3).string(), Kind::kExited, 3, false},
      {"the action failed", opener_script(env.root(), 4).string(), Kind::kExited, 4, false},
      {"no opener at all", (env.root() / "missing-opener").string(), Kind::kNotStarted, 0, false},
      {"an opener that cannot run", not_executable.string(), Kind::kNotStarted, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(env.root() / "given");
    set_document_opener(c.opener);
    int calls = 0;
    OpenerEnd end{Kind::kCrashed, -1};
    ASSERT_TRUE(open_document_in_background(workbook.string(), [&](const OpenerEnd& e) {
      ++calls;
      end = e;
    }));
    // No ceiling of our own: ctest's guards against a hang.
    while (calls == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(end.kind, c.kind);
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_EQ(end.opened(), c.opened);
    if (c.kind == Kind::kExited) {
      std::ifstream given(env.root() / "given");
      std::string path;
      std::getline(given, path);
      EXPECT_EQ(path, workbook.string());  // the whole path, blanks and all
    }
  }
  set_document_opener("");
}

TEST(OpenDocumentInBackground, StartsNothingForAMissingFile) {
  test::TempEnv env;
  set_document_opener(opener_script(env.root(), 0).string());
  bool called = false;
  for (const std::string& path :
       {std::string(), (env.root() / "gone.xlsx").string(), env.root().string()})
    EXPECT_FALSE(open_document_in_background(path, [&](const OpenerEnd&) { called = true; }))
        << path;
  EXPECT_FALSE(called);
  EXPECT_FALSE(fs::exists(env.root() / "given"));
  set_document_opener("");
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
  // It runs on its own; no ceiling of our own: ctest's guards against a hang.
  while (!fs::exists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace kelo::platform
