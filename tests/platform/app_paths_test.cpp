#include "platform/app_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "env_var.h"
#include "support/temp_env.h"

namespace kelo::platform {
namespace {

TEST(AppPaths, AppDataFolderComesFromTheEnvironment) {
  test::TempEnv env;
  EXPECT_EQ(common_appdata_folder(), env.appdata().string());
  test::ScopedEnvVar slash("KELO_APPDATA", "/tmp/kelo-data//");
  EXPECT_EQ(common_appdata_folder(), "/tmp/kelo-data");
}

TEST(AppPaths, AppDataFolderFallsBackToTheStandardDataLocation) {
  test::TempEnv env;
  const std::string data = (env.root() / "share").string();
  test::ScopedEnvVar unset("KELO_APPDATA", nullptr);
  test::ScopedEnvVar empty_is_unset("KELO_APPDATA", "");
  test::ScopedEnvVar xdg("XDG_DATA_HOME", data.c_str());
  EXPECT_EQ(common_appdata_folder(), data);
}

TEST(AppPaths, ProgramFolderHoldsTheRunningProgram) {
  const std::filesystem::path folder = program_folder();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(std::filesystem::exists(folder / "test_platform"));
}

}  // namespace
}  // namespace kelo::platform
