// The workbook's archive written anew by this program: every entry the save
// does not change is copied byte for byte as it stands in the file (its
// local header, its data and any data descriptor after them, and its
// central-directory record, of which only the local header's offset
// changes); a part written anew gets headers of its own, taken from the
// entry it replaces wherever they need not change. Spreadsheet programs
// differ in the fields they write (some set the UTF-8 flag, some follow
// their data with a descriptor); libzip, writing the archive itself, would
// write its own.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/workbook/impl.h"

namespace kelo::platform::xlsx {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::uint16_t kZip64Field = 0x0001;

std::uint16_t get16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t get32(std::string_view b, std::size_t at) {
  return get16(b, at) | static_cast<std::uint32_t>(get16(b, at + 2)) << 16;
}

void put16(std::vector<char>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

void append(std::vector<char>& out, std::string_view bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Whether an extra field block holds the 64-bit extension.
bool has_zip64_field(std::string_view extra) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    if (get16(extra, at) == kZip64Field) return true;
    at += 4 + get16(extra, at + 2);
  }
  return false;
}

// An entry as the file holds it: its central-directory record, and the
// extent of its local header, data and descriptor.
struct Entry {
  std::string_view central;  // the whole record
  std::size_t local = 0;     // where its local header begins
  std::size_t header = 0;    // the local header's length
  std::size_t end = 0;       // one past its data and descriptor
};

// The entries of an archive without the 64-bit extension anywhere, in the
// central directory's order, and where the end record stands; false for
// any other archive (the save then leaves the archive to libzip).
bool plain_layout(std::string_view b, std::vector<Entry>& entries, std::size_t& end_record) {
  if (b.size() < 22) return false;
  std::size_t at = b.size() - 22;
  const std::size_t lowest = b.size() > 22 + 0xFFFF ? b.size() - 22 - 0xFFFF : 0;
  for (;; --at) {
    if (get32(b, at) == kEndSignature && at + 22 + get16(b, at + 20) == b.size()) break;
    if (at == lowest) return false;
  }
  end_record = at;
  if (at >= 20 && get32(b, at - 20) == kZip64LocatorSignature) return false;
  const std::uint16_t count = get16(b, at + 10);
  const std::uint32_t cd_size = get32(b, at + 12), cd_offset = get32(b, at + 16);
  if (get16(b, at + 4) != 0 || get16(b, at + 6) != 0 || get16(b, at + 8) != count ||
      count == 0xFFFF || cd_size == 0xFFFFFFFF || cd_offset == 0xFFFFFFFF ||
      static_cast<std::uint64_t>(cd_offset) + cd_size > at)
    return false;
  entries.clear();
  std::size_t p = cd_offset;
  for (std::uint16_t k = 0; k < count; ++k) {
    if (p + 46 > at || get32(b, p) != kCentralSignature) return false;
    const std::size_t record = 46U + get16(b, p + 28) + get16(b, p + 30) + get16(b, p + 32);
    if (p + record > at) return false;
    Entry e;
    e.central = b.substr(p, record);
    const std::uint32_t compressed = get32(b, p + 20), size = get32(b, p + 24);
    e.local = get32(b, p + 42);
    if (compressed == 0xFFFFFFFF || size == 0xFFFFFFFF || e.local == 0xFFFFFFFF ||
        get16(b, p + 34) != 0 ||
        has_zip64_field(e.central.substr(46 + get16(b, p + 28), get16(b, p + 30))))
      return false;
    if (e.local + 30 > cd_offset || get32(b, e.local) != kLocalSignature) return false;
    e.header = 30U + get16(b, e.local + 26) + get16(b, e.local + 28);
    std::size_t end = e.local + e.header + compressed;
    if (get16(b, e.local + 6) & kDescriptorFlag)
      end += end + 4 <= cd_offset && get32(b, end) == kDescriptorSignature ? 16 : 12;
    if (end > cd_offset ||
        has_zip64_field(b.substr(e.local + 30 + get16(b, e.local + 26), get16(b, e.local + 28))))
      return false;
    e.end = end;
    entries.push_back(e);
    p += record;
  }
  return p == static_cast<std::size_t>(cd_offset) + cd_size;
}

// A part's text deflated (raw, at the fastest level) onto out, a piece at a
// time; its checksum and sizes. False where the writer or zlib failed.
bool deflate_part(PartWriter& writer, std::vector<char>& out, std::uint32_t& crc,
                  std::uint64_t& size, std::uint64_t& compressed) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  if (!writer.open()) {
    deflateEnd(&z);
    return false;
  }
  uLong sum = crc32(0, nullptr, 0);
  size = 0;
  const std::size_t start = out.size();
  std::string piece;
  bool done = false, ok = true, finished = false;
  while (ok && !finished) {
    if (z.avail_in == 0 && !done) {
      ok = writer.next(piece, done);
      size += piece.size();
      if (!piece.empty())
        sum = crc32(sum, reinterpret_cast<const Bytef*>(piece.data()),
                    static_cast<uInt>(piece.size()));
      z.next_in = reinterpret_cast<Bytef*>(piece.data());
      z.avail_in = static_cast<uInt>(piece.size());
      continue;
    }
    const std::size_t at = out.size();
    out.resize(at + (64U << 10));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = 64U << 10;
    const int result = deflate(&z, done && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (result == Z_STREAM_END)
      finished = true;
    else if (result != Z_OK && result != Z_BUF_ERROR)
      ok = false;
  }
  writer.close();
  deflateEnd(&z);
  crc = static_cast<std::uint32_t>(sum);
  compressed = out.size() - start;
  return ok;
}

}  // namespace

ArchiveWritten write_archive_as_it_stands(std::string_view source,
                                          const std::vector<std::string>& names,
                                          const Replaced& replaced,
                                          const std::set<std::string>& dropped,
                                          std::vector<char>& out, std::string& error) {
  std::vector<Entry> entries;
  std::size_t end_record = 0;
  if (!plain_layout(source, entries, end_record) || entries.size() != names.size())
    return ArchiveWritten::kNotPlain;
  // The entries' local parts in the order the file holds them; the bytes
  // before the first (a stub some archives carry) stay.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].local < entries[b].local;
  });
  std::vector<char> bytes;
  bytes.reserve(source.size());
  if (!order.empty()) append(bytes, source.substr(0, entries[order.front()].local));
  // By entry: where its local header now stands, and what its central
  // record gets where it was written anew.
  struct Written {
    std::uint64_t offset = 0;
    bool anew = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0, compressed = 0;
  };
  std::vector<Written> written(entries.size());
  for (const std::size_t i : order) {
    const std::string folded = folded_name(names[i]);
    if (dropped.count(folded) > 0) continue;
    const Entry& e = entries[i];
    written[i].offset = bytes.size();
    const auto rep = replaced.find(folded);
    if (rep == replaced.end()) {
      append(bytes, source.substr(e.local, e.end - e.local));
      continue;
    }
    // Its local header as it was, but for what the data change: deflated
    // (version 2.0) at the fastest level, its sizes in the header.
    const std::size_t header = bytes.size();
    append(bytes, source.substr(e.local, e.header));
    const auto flags = static_cast<std::uint16_t>(
        (get16(source, e.local + 6) & ~(kDescriptorFlag | 0x0006)) | 0x0006);
    put16(bytes, header + 4, 20);
    put16(bytes, header + 6, flags);
    put16(bytes, header + 8, 8);
    Written& w = written[i];
    w.anew = true;
    if (!deflate_part(*rep->second, bytes, w.crc, w.size, w.compressed)) {
      error = "the part " + names[i] + " could not be written";
      return ArchiveWritten::kFailed;
    }
    if (w.size > 0xFFFFFFFE || w.compressed > 0xFFFFFFFE) return ArchiveWritten::kNotPlain;
    put32(bytes, header + 14, w.crc);
    put32(bytes, header + 18, static_cast<std::uint32_t>(w.compressed));
    put32(bytes, header + 22, static_cast<std::uint32_t>(w.size));
  }
  const std::uint64_t cd_offset = bytes.size();
  std::uint16_t count = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (dropped.count(folded_name(names[i])) > 0) continue;
    const Entry& e = entries[i];
    const std::size_t at = bytes.size();
    append(bytes, e.central);
    const Written& w = written[i];
    if (w.offset > 0xFFFFFFFE) return ArchiveWritten::kNotPlain;
    put32(bytes, at + 42, static_cast<std::uint32_t>(w.offset));
    if (w.anew) {
      put16(bytes, at + 6, 20);
      put16(
          bytes, at + 8,
          static_cast<std::uint16_t>((get16(e.central, 8) & ~(kDescriptorFlag | 0x0006)) | 0x0006));
      put16(bytes, at + 10, 8);
      put32(bytes, at + 16, w.crc);
      put32(bytes, at + 20, static_cast<std::uint32_t>(w.compressed));
      put32(bytes, at + 24, static_cast<std::uint32_t>(w.size));
    }
    ++count;
  }
  const std::uint64_t cd_size = bytes.size() - cd_offset;
  if (cd_offset > 0xFFFFFFFE) return ArchiveWritten::kNotPlain;
  const std::size_t at = bytes.size();
  append(bytes, source.substr(end_record));
  put16(bytes, at + 8, count);
  put16(bytes, at + 10, count);
  put32(bytes, at + 12, static_cast<std::uint32_t>(cd_size));
  put32(bytes, at + 16, static_cast<std::uint32_t>(cd_offset));
  out = std::move(bytes);
  return ArchiveWritten::kWritten;
}

}  // namespace kelo::platform::xlsx
