// The zip archive held against what libzip read of it. A crafted archive
// can be read in several ways (two end records, a local header that names
// another entry than its central record, records pointing into each
// other's data); the save copies what libzip reads, so any archive another
// reader could read otherwise is refused at opening. The checks read the
// central directory only to compare it with libzip's; they place nothing.

#include "platform/workbook/layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelo::platform::xlsx {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint64_t kEndRecord = 22, kLocator64 = 20, kEndRecord64 = 56;
constexpr std::uint64_t kCentralRecord = 46, kLocalHeader = 30;
constexpr std::uint32_t kSaturated32 = 0xFFFFFFFF;

// Bytes read little-endian within their bounds.
struct Bytes {
  std::string_view b;
  bool has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
  // n bytes at at; the caller checked has(at, n).
  std::uint64_t get(std::uint64_t at, int n) const {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
      v = v << 8 | static_cast<unsigned char>(b[static_cast<std::size_t>(at) + i]);
    return v;
  }
  std::string_view view(std::uint64_t at, std::uint64_t n) const {
    return b.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }
};

// Where an end record says its central directory stands; limit: where the
// directory must end (the end record, or the 64-bit one before it).
struct Directory {
  std::uint64_t offset = 0, size = 0, count = 0, limit = 0;
};

// The directory of the end record at p, where it could be taken: it lies
// before the record and begins with a central record (or holds none).
bool directory_of(const Bytes& b, std::uint64_t p, Directory& d) {
  d.count = b.get(p + 10, 2);
  d.size = b.get(p + 12, 4);
  d.offset = b.get(p + 16, 4);
  d.limit = p;
  if (p >= kLocator64 && b.get(p - kLocator64, 4) == kLocator64Signature) {
    const std::uint64_t at = b.get(p - kLocator64 + 8, 8);
    if (!b.has(at, kEndRecord64) || at > p - kLocator64 || b.get(at, 4) != kEnd64Signature)
      return false;
    d.count = b.get(at + 32, 8);
    d.size = b.get(at + 40, 8);
    d.offset = b.get(at + 48, 8);
    d.limit = at;
  }
  return d.offset <= d.limit && d.size <= d.limit - d.offset &&
         (d.count == 0 || (b.has(d.offset, 4) && b.get(d.offset, 4) == kCentralSignature));
}

// The values of the 64-bit extension in an extra field block, in their
// order, for the fields given as saturated; false when it lacks them.
bool zip64_values(const Bytes& b, std::uint64_t extra, std::uint64_t length,
                  const std::vector<std::uint64_t*>& saturated) {
  if (saturated.size() == 0) return true;
  for (std::uint64_t at = extra; at + 4 <= extra + length;) {
    const std::uint64_t id = b.get(at, 2), size = b.get(at + 2, 2);
    if (at + 4 + size > extra + length) return false;
    if (id == kZip64Field) {
      if (size < 8 * saturated.size()) return false;
      std::uint64_t v = at + 4;
      for (std::uint64_t* field : saturated) {
        *field = b.get(v, 8);
        v += 8;
      }
      return true;
    }
    at += 4 + size;
  }
  return false;
}

bool has_zip64_field(const Bytes& b, std::uint64_t extra, std::uint64_t length) {
  for (std::uint64_t at = extra; at + 4 <= extra + length; at += 4 + b.get(at + 2, 2))
    if (b.get(at, 2) == kZip64Field) return true;
  return false;
}

// An entry as its central record and local header lay it out.
struct Extent {
  std::uint64_t start = 0, end = 0;  // its local header to past its data and descriptor
  std::uint64_t index = 0;
};

}  // namespace

LayoutFault layout_fault(std::string_view bytes, zip_t* zip) {
  const Bytes b{bytes};
  LayoutFault found;
  const auto name_of = [&](std::uint64_t index) {
    const char* name = zip_get_name(zip, index, 0);
    return name != nullptr ? std::string(name) : std::string();
  };
  const auto fault = [&](ArchiveFault f, std::uint64_t entry, std::uint64_t other) {
    found.fault = f;
    if (entry != UINT64_MAX) found.entry = name_of(entry);
    if (other != UINT64_MAX) found.other = name_of(other);
    return found;
  };
  constexpr std::uint64_t kNone = UINT64_MAX;
  if (bytes.size() < kEndRecord) return fault(ArchiveFault::kInconsistent, kNone, kNone);

  // Every end record in reach of a reader that looks for it from the end
  // (past it at most a comment of 64 KiB); of those that could be taken,
  // there must be one.
  Directory dir;
  int directories = 0;
  const std::uint64_t last = bytes.size() - kEndRecord;
  const std::uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  for (std::uint64_t p = first; p <= last; ++p) {
    if (b.get(p, 4) != kEndSignature) continue;
    Directory d;
    if (!directory_of(b, p, d)) continue;
    if (++directories > 1) return fault(ArchiveFault::kSecondEndRecord, kNone, kNone);
    dir = d;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (directories == 0 || count < 0 || dir.count != static_cast<std::uint64_t>(count))
    return fault(ArchiveFault::kInconsistent, kNone, kNone);

  std::vector<Extent> extents;
  extents.reserve(static_cast<std::size_t>(count));
  std::uint64_t at = dir.offset;
  const std::uint64_t dir_end = dir.offset + dir.size;
  for (std::uint64_t k = 0; k < dir.count; ++k) {
    // The central record, read as libzip read it.
    if (at + kCentralRecord > dir_end || b.get(at, 4) != kCentralSignature)
      return fault(ArchiveFault::kInconsistent, kNone, kNone);
    const auto flags = static_cast<std::uint16_t>(b.get(at + 8, 2));
    const std::uint64_t method = b.get(at + 10, 2), crc = b.get(at + 16, 4);
    std::uint64_t compressed = b.get(at + 20, 4), size = b.get(at + 24, 4);
    const std::uint64_t name_length = b.get(at + 28, 2), extra_length = b.get(at + 30, 2),
                        comment_length = b.get(at + 32, 2);
    std::uint64_t local = b.get(at + 42, 4);
    const std::uint64_t record = kCentralRecord + name_length + extra_length + comment_length;
    if (at + record > dir_end) return fault(ArchiveFault::kInconsistent, kNone, kNone);
    const std::string_view name = b.view(at + kCentralRecord, name_length);
    {
      std::vector<std::uint64_t*> saturated;
      if (size == kSaturated32) saturated.push_back(&size);
      if (compressed == kSaturated32) saturated.push_back(&compressed);
      if (local == kSaturated32) saturated.push_back(&local);
      if (!zip64_values(b, at + kCentralRecord + name_length, extra_length, saturated))
        return fault(ArchiveFault::kInconsistent, k, kNone);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    const char* raw_name = zip_get_name(zip, k, ZIP_FL_ENC_RAW);
    constexpr zip_uint64_t kKnown =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
    if (raw_name == nullptr || zip_stat_index(zip, k, 0, &st) != 0 ||
        (st.valid & kKnown) != kKnown || std::string_view(raw_name) != name || st.size != size ||
        st.comp_size != compressed || st.crc != crc ||
        static_cast<std::uint64_t>(static_cast<std::uint16_t>(st.comp_method)) != method)
      return fault(ArchiveFault::kInconsistent, k, kNone);

    // Its local header, which must say what the central record says.
    if (!b.has(local, kLocalHeader) || b.get(local, 4) != kLocalSignature)
      return fault(ArchiveFault::kHeaderDiffers, k, kNone);
    const auto local_flags = static_cast<std::uint16_t>(b.get(local + 6, 2));
    const std::uint64_t local_method = b.get(local + 8, 2), local_crc = b.get(local + 14, 4);
    std::uint64_t local_compressed = b.get(local + 18, 4), local_size = b.get(local + 22, 4);
    const std::uint64_t local_name = b.get(local + 26, 2), local_extra = b.get(local + 28, 2);
    const std::uint64_t header = kLocalHeader + local_name + local_extra;
    if (!b.has(local, header) || b.view(local + kLocalHeader, local_name) != name ||
        local_method != method || (local_flags & kDescriptorFlag) != (flags & kDescriptorFlag))
      return fault(ArchiveFault::kHeaderDiffers, k, kNone);
    const std::uint64_t extra = local + kLocalHeader + local_name;
    const bool zip64 = has_zip64_field(b, extra, local_extra);
    {
      std::vector<std::uint64_t*> saturated;
      if (local_size == kSaturated32) saturated.push_back(&local_size);
      if (local_compressed == kSaturated32) saturated.push_back(&local_compressed);
      if (!zip64_values(b, extra, local_extra, saturated))
        return fault(ArchiveFault::kHeaderDiffers, k, kNone);
    }
    // With a descriptor, the header may leave the sizes and checksum zero.
    const bool described = (flags & kDescriptorFlag) != 0;
    const auto agrees = [&](std::uint64_t there, std::uint64_t here) {
      return there == here || (described && there == 0);
    };
    if (!agrees(local_crc, crc) || !agrees(local_compressed, compressed) ||
        !agrees(local_size, size))
      return fault(ArchiveFault::kHeaderDiffers, k, kNone);

    Extent e;
    e.index = k;
    e.start = local;
    if (compressed > bytes.size()) return fault(ArchiveFault::kEntriesOverlap, k, kNone);
    e.end = local + header + compressed;
    if (e.end > dir.offset) return fault(ArchiveFault::kEntriesOverlap, k, kNone);
    if (described) {
      const bool signed_descriptor = b.has(e.end, 4) && b.get(e.end, 4) == kDescriptorSignature;
      e.end += (signed_descriptor ? 4 : 0) + 4 + (zip64 ? 16 : 8);
      if (e.end > dir.offset) return fault(ArchiveFault::kEntriesOverlap, k, kNone);
    }
    extents.push_back(e);
    at += record;
  }
  // Each entry's extent ends before the next begins.
  std::sort(extents.begin(), extents.end(),
            [](const Extent& x, const Extent& y) { return x.start < y.start; });
  for (std::size_t i = 1; i < extents.size(); ++i)
    if (extents[i].start < extents[i - 1].end)
      return fault(ArchiveFault::kEntriesOverlap, extents[i - 1].index, extents[i].index);
  return found;
}

}  // namespace kelo::platform::xlsx
