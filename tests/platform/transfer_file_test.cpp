#include "platform/transfer_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_env.h"
#include "transfer_writer.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using conductor::TransferFile;
using conductor::TransferReadError;
using State = TransferFile::State;

void write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::byte> as_bytes(const std::vector<uint8_t>& v) {
  const auto b = std::as_bytes(std::span(v));
  return {b.begin(), b.end()};
}

TEST(TransferFile, ReadsTheWholeFileForTheParser) {
  test::TempEnv env;
  conductor::Conductor_transfer_record r;
  r.Cond_designation_2 = "Ostrich";
  r.Unused_texts_68_77[4] = "Lumbase";
  std::vector<uint8_t> bytes = tools::encode_transfer_record(r);
  bytes.resize(2 * conductor::kTransferRecordLength, 0x55);  // and record 2
  const fs::path path = env.root() / "Einseil1.dat";
  write(path, bytes);

  const TransferFile file = read_transfer_file(path.string());
  EXPECT_EQ(file.state, State::kRead);
  EXPECT_EQ(file.path, path.string());
  EXPECT_EQ(file.bytes, as_bytes(bytes));
  auto res = conductor::read_transfer_record(file);
  ASSERT_TRUE(res.record) << res.message;
  EXPECT_EQ(res.record->Cond_designation_2.substr(0, 7), "Ostrich");
  EXPECT_EQ(res.record->Unused_texts_68_77[4], "Lumbase");

  // A file far too long for a transfer file is read only as far as the limit.
  bytes.resize(kTransferFileReadLimit + 1, 0x55);
  write(path, bytes);
  EXPECT_EQ(read_transfer_file(path.string()).bytes.size(), kTransferFileReadLimit);
}

TEST(TransferFile, FileProblemsGiveAnErrorAndNoRecord) {
  test::TempEnv env;
  const fs::path empty = env.root() / "empty.dat";
  write(empty, {});
  const fs::path dangling = env.root() / "link.dat";
  fs::create_symlink(env.root() / "gone.dat", dangling);
  struct Case {
    std::string path;
    State state;
    TransferReadError error;
  };
  const Case cases[] = {
      {(env.root() / "Einseil1.dat").string(), State::kMissing, TransferReadError::missing},
      {"", State::kMissing, TransferReadError::missing},
      {dangling.string(), State::kMissing, TransferReadError::missing},
      {env.root().string(), State::kFolder, TransferReadError::unreadable},
      {empty.string(), State::kRead, TransferReadError::truncated},
  };
  for (const Case& c : cases) {
    const TransferFile file = read_transfer_file(c.path);
    EXPECT_EQ(file.state, c.state) << c.path;
    EXPECT_TRUE(file.bytes.empty()) << c.path;
    auto res = conductor::read_transfer_record(file);
    EXPECT_FALSE(res.record) << c.path;
    EXPECT_EQ(res.error, c.error) << c.path;
  }
  EXPECT_NE(
      conductor::read_transfer_record(read_transfer_file(empty.string())).message.find("empty"),
      std::string::npos);
}

TEST(TransferFile, AFileWithoutReadPermissionCannotBeOpened) {
  test::TempEnv env;
  const fs::path path = env.root() / "Einseil1.dat";
  write(path, std::vector<uint8_t>(conductor::kTransferRecordLength, 0));
  fs::permissions(path, fs::perms::none);
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const TransferFile file = read_transfer_file(path.string());
  EXPECT_EQ(file.state, State::kCannotOpen);
  EXPECT_EQ(conductor::read_transfer_record(file).error, TransferReadError::unreadable);
}

}  // namespace
}  // namespace kelo::platform
