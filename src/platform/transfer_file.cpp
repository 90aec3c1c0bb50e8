#include "platform/transfer_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kelo::platform {

conductor::TransferFile read_transfer_file(const std::string& path) {
  namespace fs = std::filesystem;
  using State = conductor::TransferFile::State;
  conductor::TransferFile file;
  file.path = path;
  if (path.empty()) return file;  // kMissing

  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return file;
  if (fs::is_directory(status)) {
    file.state = State::kFolder;
    return file;
  }

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.state = State::kCannotOpen;
    return file;
  }
  std::array<char, 8192> chunk;
  while (file.bytes.size() < kTransferFileReadLimit) {
    const std::size_t want = std::min(chunk.size(), kTransferFileReadLimit - file.bytes.size());
    in.read(chunk.data(), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    const auto* first = reinterpret_cast<const std::byte*>(chunk.data());
    file.bytes.insert(file.bytes.end(), first, first + got);
    if (!in) break;
  }
  if (in.bad()) {
    file.bytes.clear();
    file.state = State::kCannotRead;
    return file;
  }
  file.state = State::kRead;
  return file;
}

}  // namespace kelo::platform
