#include "platform/sample_conductors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "env_var.h"
#include "platform/transfer_file.h"
#include "support/temp_env.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(KELO_SOURCE_DATA_DIR) / "conductors";

std::vector<char> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  return names;
}

// --- the first sample for a new user ---------------------------------------

class FirstSample : public ::testing::Test {
 protected:
  test::TempEnv env_;
  fs::path target_ = env_.appdata() / "Kelo V.8.1" / "Einseil1.dat";
};

TEST_F(FirstSample, CopiesTheSampleWhereNoTransferFileIsYet) {
  EXPECT_TRUE(ensure_sample_transfer_file(target_.string(), kShipped.string()));
  EXPECT_EQ(file_bytes(target_), file_bytes(kShipped / kFirstSampleConductor));
  // Nothing of the copy is left beside it.
  EXPECT_EQ(names_in(target_.parent_path()), std::vector<std::string>{"Einseil1.dat"});
  const auto read = conductor::read_transfer_record(read_transfer_file(target_.string()));
  ASSERT_TRUE(read.record);
  EXPECT_EQ(read.record->Cond_designation_1.substr(0, 15), "243-AL1/39-ST1A");
}

TEST_F(FirstSample, NeverTouchesAnExistingFile) {
  fs::create_directories(target_.parent_path());
  std::ofstream(target_) << "the user's own";
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), kShipped.string()));
  EXPECT_EQ(file_bytes(target_).size(), 14u);

  fs::remove(target_);
  fs::create_directories(target_);  // a folder of that name
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), kShipped.string()));
  EXPECT_TRUE(fs::is_directory(target_));

  fs::remove(target_);
  const fs::path elsewhere = env_.root() / "elsewhere.dat";
  fs::create_symlink(elsewhere, target_);  // dangling: nothing is written through it
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), kShipped.string()));
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::is_symlink(target_));
}

TEST_F(FirstSample, WithoutSamplesOrAPlaceForThemNothingIsCreated) {
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), (env_.root() / "none").string()));
  EXPECT_FALSE(fs::exists(target_.parent_path()));
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), ""));
  EXPECT_FALSE(fs::exists(target_.parent_path()));
  EXPECT_FALSE(ensure_sample_transfer_file("", kShipped.string()));

  // A file where the target's folder should be: the copy fails, and leaves nothing.
  std::ofstream(env_.appdata() / "Kelo V.8.1") << "not a folder";
  EXPECT_FALSE(ensure_sample_transfer_file(target_.string(), kShipped.string()));
  EXPECT_EQ(names_in(env_.appdata()), std::vector<std::string>{"Kelo V.8.1"});
  EXPECT_EQ(file_bytes(env_.appdata() / "Kelo V.8.1").size(), 12u);
}

// --- where the samples are found --------------------------------------------

TEST(SampleFolder, KeloDataDirThenTheInstalledDataThenTheSourceTree) {
  test::TempEnv env;
  // An installed layout: <prefix>/bin/kelo and <prefix>/share/kelo/conductors.
  const fs::path prefix = env.root() / "prefix";
  const fs::path bin = prefix / "bin";
  const fs::path installed = prefix / "share" / "kelo" / "conductors";
  fs::create_directories(bin);
  fs::create_directories(installed);
  const fs::path own = env.root() / "own";
  fs::create_directories(own / "conductors");
  const fs::path empty = env.root() / "empty";  // no conductors/ in it
  fs::create_directories(empty);

  struct Case {
    const char* data_dir;  // $KELO_DATA_DIR; nullptr: not set
    fs::path program_folder;
    fs::path expected;
  };
  const std::string own_s = own.string(), empty_s = empty.string();
  const Case cases[] = {
      {own_s.c_str(), bin, own / "conductors"},
      {nullptr, bin, installed},
      {"", bin, installed},  // empty counts as not set
      {empty_s.c_str(), bin, installed},
      {nullptr, env.root(), kShipped},  // a program in its build tree
      {empty_s.c_str(), "", kShipped},
  };
  for (const Case& c : cases) {
    test::ScopedEnvVar var("KELO_DATA_DIR", c.data_dir);
    EXPECT_EQ(fs::path(find_sample_conductor_folder(c.program_folder.string())),
              c.expected.lexically_normal())
        << (c.data_dir ? c.data_dir : "(unset)") << " " << c.program_folder;
  }

  test::ScopedEnvVar unset("KELO_DATA_DIR", nullptr);
  EXPECT_EQ(fs::path(sample_conductor_folder()), kShipped.lexically_normal());  // the test program
}

}  // namespace
}  // namespace kelo::platform
