// The frame of a zip file checked before it is read.

#include "platform/workbook/zip_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelo::platform::xlsx {

namespace {

std::uint64_t little_endian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Whether a central directory of size bytes that ends at end (where the
// end record, or the 64-bit one, follows it) is where the record says
// (offset) or right before that record, and begins as one does.
bool directory_fits(std::uint64_t offset, std::uint64_t size, std::uint64_t entries,
                    std::uint64_t end, const ReadAt& read_at) {
  if (size > end) return false;
  if (entries == 0) return size == 0;
  unsigned char head[4];
  for (const std::uint64_t at : {offset, end - size})
    if (at <= end && end - at == size && read_at(at, sizeof head, head) &&
        std::memcmp(head, "PK\1\2", 4) == 0)
      return true;
  return false;
}

// The end record at `at` in tail (the file from `from` on) as the end of a
// complete archive.
bool end_record_complete(const std::vector<unsigned char>& tail, std::uint64_t from, std::size_t at,
                         std::uint64_t size, const ReadAt& read_at) {
  const unsigned char* r = &tail[at];
  if (from + at + kEndRecordSize + little_endian(r + 20, 2) != size) return false;
  const std::uint64_t entries = little_endian(r + 10, 2);
  const std::uint64_t dir_size = little_endian(r + 12, 4);
  const std::uint64_t dir_offset = little_endian(r + 16, 4);
  if (entries != 0xFFFF && dir_size != 0xFFFFFFFF && dir_offset != 0xFFFFFFFF)
    return directory_fits(dir_offset, dir_size, entries, from + at, read_at);
  // The 64-bit records, through the locator right before.
  unsigned char locator[kLocator64Size];
  if (from + at < kLocator64Size || !read_at(from + at - kLocator64Size, sizeof locator, locator) ||
      std::memcmp(locator, "PK\6\7", 4) != 0)
    return false;
  const std::uint64_t record_at = little_endian(locator + 8, 8);
  unsigned char record[kEndRecord64Size];
  if (record_at > from + at - kLocator64Size || !read_at(record_at, sizeof record, record) ||
      std::memcmp(record, "PK\6\6", 4) != 0)
    return false;
  return directory_fits(little_endian(record + 48, 8), little_endian(record + 40, 8),
                        little_endian(record + 32, 8), record_at, read_at);
}

}  // namespace

bool zip_end_complete(std::uint64_t size, const ReadAt& read_at) {
  if (size < kEndRecordSize) return false;
  // The comment is at most 65 535 bytes: the record is among the last bytes.
  const std::uint64_t from = size > kEndRecordSize + 0xFFFF ? size - kEndRecordSize - 0xFFFF : 0;
  std::vector<unsigned char> tail(static_cast<std::size_t>(size - from));
  if (!read_at(from, tail.size(), tail.data())) return false;
  for (std::size_t i = 0; i + kEndRecordSize <= tail.size(); ++i)
    if (std::memcmp(&tail[i], "PK\5\6", 4) == 0 &&
        end_record_complete(tail, from, i, size, read_at))
      return true;
  return false;
}

// Whether the bytes have the frame of a zip archive that may be a workbook,
// seen from their first bytes (a part's header) and their end (the end
// records of the central directory), so that a file which is none is never
// read whole. Every end record that libzip would try is checked for the
// number of entries it announces.
bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at) {
  unsigned char head[4];
  if (size < sizeof head + kEndRecordSize || !read_at(0, sizeof head, head) ||
      std::memcmp(head, "PK\3\4", 4) != 0)
    return false;
  // The bytes libzip searches, with the room of a locator before them.
  const std::uint64_t start = end_search_start(size);
  const std::uint64_t from = start >= kLocator64Size ? start - kLocator64Size : 0;
  const auto tail_size = static_cast<std::size_t>(size - from);
  std::vector<unsigned char> tail(tail_size);
  if (!read_at(from, tail_size, tail.data())) return false;
  bool found = false;
  for (std::size_t i = static_cast<std::size_t>(start - from); i + kEndRecordSize <= tail_size;
       ++i) {
    if (std::memcmp(&tail[i], "PK\5\6", 4) != 0) continue;
    found = true;
    if (i < kLocator64Size || std::memcmp(&tail[i - kLocator64Size], "PK\6\7", 4) != 0) continue;
    const std::uint64_t at = little_endian(&tail[i - kLocator64Size + 8], 8);
    unsigned char record[kEndRecord64Size];
    if (at > size - kEndRecord64Size || !read_at(at, sizeof record, record) ||
        std::memcmp(record, "PK\6\6", 4) != 0)
      continue;  // no end record libzip could use
    if (little_endian(record + 24, 8) > kMaxZipEntries ||
        little_endian(record + 32, 8) > kMaxZipEntries)
      return false;
  }
  return found;
}

}  // namespace kelo::platform::xlsx
