#include "platform/transfer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelo::platform {

conductor::TransferFile read_transfer_file(const std::string& path) {
  using State = conductor::TransferFile::State;
  conductor::TransferFile file;
  file.path = path;
  if (path.empty()) return file;  // kMissing

  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return file;  // kMissing
  if (S_ISDIR(st.st_mode)) {
    file.state = State::kFolder;
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.state = State::kNotAFile;
    return file;
  }

  // O_NONBLOCK: a pipe put in the file's place after the check must not hold
  // the open; the type is checked again on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    file.state = State::kCannotOpen;
    return file;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    file.state = State::kNotAFile;
    return file;
  }

  file.bytes.resize(conductor::kTransferRecordLength);
  std::size_t got = 0;
  while (got < file.bytes.size()) {
    const ssize_t n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      file.bytes.clear();
      file.state = State::kCannotRead;
      return file;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  file.bytes.resize(got);
  file.state = State::kRead;
  return file;
}

}  // namespace kelo::platform
