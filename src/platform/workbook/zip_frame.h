#pragma once
// The frame of a zip file, checked before the file is read.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelo::platform::xlsx {

// More entries than a zip archive without its 64-bit extension holds; libzip
// keeps a few hundred bytes for each, before any part is read.
constexpr std::uint64_t kMaxZipEntries = 0xFFFF;

// Reads count bytes at offset; false when there are not that many.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, unsigned char* out)>;

bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at);

}  // namespace kelo::platform::xlsx
