// A workbook's file read with its stamp, only where it has the frame of a
// zip archive.

#include "platform/workbook/file_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

namespace {

// Reads at an offset of the open file fd; a failed read leaves its errno in
// error (a file shorter than asked leaves it as it was).
ReadAt reader_of(int fd, int& error) {
  return [fd, &error](std::uint64_t offset, std::size_t count, unsigned char* out) {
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
}

}  // namespace

// Reads the file and what it was when read; errno on failure, else 0. A
// file larger than kMaxFileSize, or without the frame of a zip archive, is
// not read: bytes stay empty, which no workbook is. Where too_large is
// given, it receives the size of a file refused for its size alone (it has
// the frame of a zip archive), else 0.
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp,
                       std::uint64_t* too_large) {
  bytes.clear();
  if (too_large != nullptr) *too_large = 0;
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
  const ReadAt read_at = reader_of(fd, error);
  const bool framed = zip_frame_fits(size, read_at);
  if (size > kMaxFileSize || !framed) {
    ::close(fd);
    if (error == 0 && framed && too_large != nullptr) *too_large = size;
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
      if (too_large != nullptr) {
        struct stat now {};
        *too_large =
            ::fstat(fd, &now) == 0
                ? std::max<std::uint64_t>(static_cast<std::uint64_t>(now.st_size), bytes.size())
                : bytes.size();
      }
      bytes.clear();
      break;
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

LeftoverContent leftover_content(const std::string& path, int* error_number) {
  int error = 0;
  const auto unreadable = [&](int e) {
    if (error_number != nullptr) *error_number = e != 0 ? e : EIO;
    return LeftoverContent::kUnreadable;
  };
  // O_NONBLOCK: a fifo under the name does not hold the batch up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return unreadable(errno);
  struct stat st {};
  const int stat_error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  if (stat_error != 0) {
    ::close(fd);
    return unreadable(stat_error);
  }
  const xlsx::ReadAt read_at = xlsx::reader_of(fd, error);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  LeftoverContent content = LeftoverContent::kUnfinished;
  // The start of a local header, or all of it: the first bytes a save writes.
  unsigned char head[4];
  const auto begun = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof head));
  if (!read_at(0, begun, head) || std::memcmp(head, "PK\3\4", begun) != 0)
    content = LeftoverContent::kNoArchive;
  else if (xlsx::zip_end_complete(size, read_at))
    content = LeftoverContent::kWholeArchive;
  ::close(fd);
  // A read that failed says nothing of the file: it stays.
  if (error != 0) return unreadable(error);
  return content;
}

}  // namespace kelo::platform
