#pragma once
// The archive around a workbook's parts: its entries and their names, the
// frame of a zip file checked before it is read, the file's stamp, and
// part names resolved from relationships.
#include <sys/stat.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::platform::xlsx {

// -------------------------------------------------------- zip archives

struct ZipReader {
  zip_t* zip = nullptr;
  // By index: entries read to their end once, which checked their checksum
  // (see the save); empty for a source just opened.
  std::vector<bool> verified;
  ~ZipReader() {
    if (zip) zip_discard(zip);
  }
};

// A part name as parts are told apart: without regard to (ASCII) case, as
// libzip compares names.
inline char folded_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string folded_name(std::string_view name);
bool read_entry(zip_t* z, zip_uint64_t index, std::uint64_t limit, std::string& out);

// More entries than a zip archive without its 64-bit extension holds; libzip
// keeps a few hundred bytes for each, before any part is read.
constexpr std::uint64_t kMaxZipEntries = 0xFFFF;

// Reads count bytes at offset; false when there are not that many.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, unsigned char* out)>;

bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at);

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
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp);

// ------------------------------------------------------------ part names

std::string resolve_target(const std::string& source_part, std::string_view target);
std::string rels_part_of(const std::string& part);

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved part name
  bool external = false;
};

// The longest Id, Type or Target a relationship may have. A part name or a
// type of a real workbook takes a few hundred bytes at most; a longer one is
// damage, and the bound keeps what resolving a target copies small.
inline constexpr std::size_t kMaxRelationshipText = 64U << 10;

}  // namespace kelo::platform::xlsx
