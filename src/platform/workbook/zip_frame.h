#pragma once
// The frame of a zip file, checked before the file is read, and where the
// end of its central directory is looked for.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelo::platform::xlsx {

// More entries than a zip archive without its 64-bit extension holds; libzip
// keeps a few hundred bytes for each, before any part is read.
constexpr std::uint64_t kMaxZipEntries = 0xFFFF;

// The records at the end of a zip file.
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kLocator64Size = 20;  // of the 64-bit end record, before the end record
constexpr std::uint64_t kEndRecord64Size = 56;

// Where an end record is looked for, as libzip looks: it reads the last
// 65 536 + 22 + 20 bytes of the file and searches them from past the room of
// a 64-bit locator; a shorter file it searches whole. Every check of ours
// that asks which end records a reader could take searches the same bytes.
constexpr std::uint64_t kEndSearchRead = 65536 + kEndRecordSize + kLocator64Size;
inline std::uint64_t end_search_start(std::uint64_t size) {
  return size >= kEndSearchRead ? size - kEndSearchRead + kLocator64Size : 0;
}

// Reads count bytes at offset; false when there are not that many.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, unsigned char* out)>;

bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at);

// An end record as libzip reads it: where a 64-bit locator stands right
// before it, the 64-bit end record the locator names gives the count, size
// and offset of the central directory; else the record's own fields give
// them as they stand, 0xFFFF and 0xFFFFFFFF included. The directory must end
// at limit: the 64-bit end record where there is one, else the end record.
constexpr std::uint64_t kNoRecord = UINT64_MAX;
struct EndRecord {
  std::uint64_t offset = 0, size = 0, count = 0, limit = 0;
  std::uint64_t end = 0;              // the end record
  std::uint64_t locator = kNoRecord;  // the 64-bit locator, where there is one
  std::uint64_t end64 = kNoRecord;    // the 64-bit end record it names
};

// The end record at `at` read as libzip reads it; false where libzip could
// not take it: a locator right before it that names no 64-bit end record
// beginning before the locator, or a directory that does not lie before the
// limit or, holding entries, does not begin with a central record. Opening
// and the sweep of leftovers read end records through this alone.
bool read_end_record(std::uint64_t at, const ReadAt& read_at, EndRecord& r);

// Whether the bytes end as a zip archive that was written to its end, read
// as opening reads them: an end record among the bytes opening searches,
// with its comment within the file, whose central directory (through the
// 64-bit records where a locator stands before it) ends where the (64-bit)
// end record begins and begins as a directory does, or is empty with no
// entries. Bytes may follow the comment, as opening allows. A save that
// broke off leaves a file without one.
bool zip_end_complete(std::uint64_t size, const ReadAt& read_at);

}  // namespace kelo::platform::xlsx
