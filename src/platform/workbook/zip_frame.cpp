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

}  // namespace

bool read_end_record(std::uint64_t at, const ReadAt& read_at, EndRecord& r) {
  unsigned char end[kEndRecordSize];
  if (!read_at(at, sizeof end, end)) return false;
  r = EndRecord{};
  r.end = at;
  r.count = little_endian(end + 10, 2);
  r.size = little_endian(end + 12, 4);
  r.offset = little_endian(end + 16, 4);
  r.limit = at;
  unsigned char locator[kLocator64Size];
  if (at >= kLocator64Size && read_at(at - kLocator64Size, sizeof locator, locator) &&
      std::memcmp(locator, "PK\6\7", 4) == 0) {
    const std::uint64_t end64 = little_endian(locator + 8, 8);
    unsigned char end64_bytes[kEndRecord64Size];
    if (end64 > at - kLocator64Size || !read_at(end64, sizeof end64_bytes, end64_bytes) ||
        std::memcmp(end64_bytes, "PK\6\6", 4) != 0)
      return false;
    r.locator = at - kLocator64Size;
    r.end64 = end64;
    r.count = little_endian(end64_bytes + 32, 8);
    r.size = little_endian(end64_bytes + 40, 8);
    r.offset = little_endian(end64_bytes + 48, 8);
    r.limit = end64;
  }
  unsigned char head[4];
  return r.offset <= r.limit && r.size <= r.limit - r.offset &&
         (r.count == 0 ||
          (read_at(r.offset, sizeof head, head) && std::memcmp(head, "PK\1\2", 4) == 0));
}

bool zip_end_complete(std::uint64_t size, const ReadAt& read_at) {
  if (size < kEndRecordSize) return false;
  const std::uint64_t start = end_search_start(size);
  std::vector<unsigned char> tail(static_cast<std::size_t>(size - start));
  if (!read_at(start, tail.size(), tail.data())) return false;
  for (std::size_t i = 0; i + kEndRecordSize <= tail.size(); ++i) {
    if (std::memcmp(&tail[i], "PK\5\6", 4) != 0) continue;
    // libzip takes a record whose comment fits in the file, whatever follows
    // it; opening refuses a directory that does not end at the record.
    EndRecord r;
    if (start + i + kEndRecordSize + little_endian(&tail[i + 20], 2) <= size &&
        read_end_record(start + i, read_at, r) && r.offset + r.size == r.limit &&
        (r.count != 0 || r.size == 0))
      return true;
  }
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
