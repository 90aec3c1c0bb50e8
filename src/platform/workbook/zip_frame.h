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

// Whether the bytes end as a zip archive that was written to its end: an end
// record that ends the file (with its comment), whose central directory
// (through the 64-bit records where its fields say so) lies right before it
// or where it says, beginning as a directory does. A save that broke off
// leaves a file without one.
bool zip_end_complete(std::uint64_t size, const ReadAt& read_at);

}  // namespace kelo::platform::xlsx
