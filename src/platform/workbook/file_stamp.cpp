// A workbook's file read with its stamp, only where it has the frame of a
// zip archive.

#include "platform/workbook/file_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/workbook.h"
#include "platform/workbook/zip_frame.h"

namespace kelo::platform::xlsx {

FileStamp stamp_of(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// Reads the file and what it was when read; errno on failure, else 0. A
// file larger than kMaxFileSize, or without the frame of a zip archive, is
// not read: bytes stay empty, which no workbook is.
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  stamp = stamp_of(st);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  int error = 0;
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t count, unsigned char* out) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) error = errno;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (size > kMaxFileSize || !zip_frame_fits(size, read_at)) {
    ::close(fd);
    return error;
  }
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      bytes.clear();
      return e;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
    // Grown past the cap since it was measured.
    if (bytes.size() > kMaxFileSize) {
      bytes.clear();
      break;
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace kelo::platform::xlsx
