#include "platform/user_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_env.h"

namespace kelo::platform {
namespace {

TEST(UserSettings, SavedValueReadsBackAndMissingGivesDefault) {
  test::TempEnv env;
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId", "1"), "1");
  save_setting(kSettingsApp, "MultiLang", "LangId", "2");
  save_setting(kSettingsApp, "MultiLang", "ShowDialog", "-1");
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId", "1"), "2");
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "ShowDialog", "0"), "-1");
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId_print", "7"), "7");
  EXPECT_EQ(get_setting(kSettingsApp, "Other", "LangId", "x"), "x");
  save_setting(kSettingsApp, "MultiLang", "LangId", "1");  // overwrite
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId", ""), "1");
}

TEST(UserSettings, KeptInTheRedirectedUserFolder) {
  test::TempEnv env;
  save_setting(kSettingsApp, "MultiLang", "LangId", "2");
  EXPECT_TRUE(std::filesystem::exists(env.config() / "Kelo" / "Kelo.conf"));
  // An empty application name is the program's own.
  EXPECT_EQ(get_setting("", "MultiLang", "LangId", "1"), "2");
  // Another application keeps its own file.
  EXPECT_EQ(get_setting("Lumbase", "MultiLang", "LangId", "1"), "1");
  save_setting("Lumbase", "MultiLang", "LangId", "3");
  EXPECT_TRUE(std::filesystem::exists(env.config() / "Kelo" / "Lumbase.conf"));
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId", "1"), "2");
}

TEST(UserSettings, EachTemporaryFolderStartsEmpty) {
  {
    test::TempEnv first;
    save_setting(kSettingsApp, "MultiLang", "LangId", "2");
  }
  test::TempEnv second;
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "LangId", "1"), "1");
}

TEST(UserSettings, TextsWithCommasAndEqualsRoundTrip) {
  test::TempEnv env;
  save_setting(kSettingsApp, "MultiLang", "Text", "a, b = c ;d");
  EXPECT_EQ(get_setting(kSettingsApp, "MultiLang", "Text", ""), "a, b = c ;d");
}

}  // namespace
}  // namespace kelo::platform
