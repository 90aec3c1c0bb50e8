#pragma once
// What tells a workbook's file as it was read from the file changed since,
// and reading it.
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace kelo::platform::xlsx {

// What tells whether the file is still the one that was read: a change of
// any of these means someone else wrote it.
struct FileStamp {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};

FileStamp stamp_of(const struct stat& st);
bool same_stamp(const FileStamp& a, const FileStamp& b);
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp,
                       std::uint64_t* too_large = nullptr);

}  // namespace kelo::platform::xlsx
