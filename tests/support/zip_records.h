#pragma once
// The records of a zip archive read byte by byte, as the format lays them
// out, without libzip: each entry's local header and central-directory
// record, their fields and extra fields, so that tests can say what a saved
// archive's headers hold. And a writer of the tests' own, which lays out
// archives record by record as a crafted file may, whatever they claim.

#include <zlib.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelo::test {

struct ZipRecord {
  std::string name;
  // From the central directory.
  std::uint16_t made_by = 0, central_needed = 0, central_flags = 0, central_method = 0;
  std::uint16_t central_time = 0, central_date = 0;
  std::uint32_t crc = 0, compressed = 0, size = 0, external = 0, local_offset = 0;
  std::uint16_t internal = 0;
  std::string central_extra, comment;
  // The central record's bytes with the local header's offset zeroed.
  std::string central_bytes;
  // From the local header.
  std::uint16_t local_needed = 0, local_flags = 0, local_method = 0;
  std::string local_extra;
  // The local header, the data after it, as stored, and the data
  // descriptor after that where the entry has one.
  std::string local_bytes, data, descriptor;
};

inline std::uint16_t le16(const std::vector<char>& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("zip record cut short");
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

inline std::uint32_t le32(const std::vector<char>& b, std::size_t at) {
  return le16(b, at) | static_cast<std::uint32_t>(le16(b, at + 2)) << 16;
}

inline void put_le16(std::vector<char>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

inline void put_le32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  put_le16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put_le16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Whether an extra field block holds a field of that id.
inline bool has_extra(const std::string& extra, std::uint16_t id) {
  const std::vector<char> b(extra.begin(), extra.end());
  for (std::size_t at = 0; at + 4 <= b.size();) {
    if (le16(b, at) == id) return true;
    at += 4 + le16(b, at + 2);
  }
  return false;
}

// Every entry of an archive without a 64-bit end record, in the central
// directory's order.
inline std::vector<ZipRecord> zip_records(const std::vector<char>& b) {
  std::size_t end = std::string::npos;
  for (std::size_t at = b.size() >= 22 ? b.size() - 22 : 0;; --at) {
    if (le32(b, at) == 0x06054b50) {
      end = at;
      break;
    }
    if (at == 0) break;
  }
  if (end == std::string::npos) throw std::runtime_error("no end of central directory");
  const std::uint16_t count = le16(b, end + 10);
  std::size_t at = le32(b, end + 16);
  std::vector<ZipRecord> out;
  for (std::uint16_t k = 0; k < count; ++k) {
    if (le32(b, at) != 0x02014b50) throw std::runtime_error("no central record");
    ZipRecord r;
    r.made_by = le16(b, at + 4);
    r.central_needed = le16(b, at + 6);
    r.central_flags = le16(b, at + 8);
    r.central_method = le16(b, at + 10);
    r.central_time = le16(b, at + 12);
    r.central_date = le16(b, at + 14);
    r.crc = le32(b, at + 16);
    r.compressed = le32(b, at + 20);
    r.size = le32(b, at + 24);
    const std::uint16_t name_length = le16(b, at + 28), extra_length = le16(b, at + 30),
                        comment_length = le16(b, at + 32);
    r.internal = le16(b, at + 36);
    r.external = le32(b, at + 38);
    r.local_offset = le32(b, at + 42);
    const std::size_t record = 46U + name_length + extra_length + comment_length;
    if (at + record > b.size()) throw std::runtime_error("central record cut short");
    r.name.assign(&b[at + 46], name_length);
    r.central_extra.assign(
        b.begin() + static_cast<std::ptrdiff_t>(at + 46 + name_length),
        b.begin() + static_cast<std::ptrdiff_t>(at + 46 + name_length + extra_length));
    r.comment.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 46 + name_length + extra_length),
                     b.begin() + static_cast<std::ptrdiff_t>(at + record));
    r.central_bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                           b.begin() + static_cast<std::ptrdiff_t>(at + record));
    for (int i = 42; i < 46; ++i) r.central_bytes[static_cast<std::size_t>(i)] = '\0';

    const std::size_t local = r.local_offset;
    if (le32(b, local) != 0x04034b50) throw std::runtime_error("no local header");
    r.local_needed = le16(b, local + 4);
    r.local_flags = le16(b, local + 6);
    r.local_method = le16(b, local + 8);
    const std::uint16_t local_name = le16(b, local + 26), local_extra = le16(b, local + 28);
    const std::size_t header = 30U + local_name + local_extra;
    if (local + header + r.compressed > b.size()) throw std::runtime_error("entry cut short");
    r.local_extra.assign(b.begin() + static_cast<std::ptrdiff_t>(local + 30 + local_name),
                         b.begin() + static_cast<std::ptrdiff_t>(local + header));
    r.local_bytes.assign(b.begin() + static_cast<std::ptrdiff_t>(local),
                         b.begin() + static_cast<std::ptrdiff_t>(local + header));
    r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(local + header),
                  b.begin() + static_cast<std::ptrdiff_t>(local + header + r.compressed));
    if (r.local_flags & 0x0008) {
      const std::size_t after = local + header + r.compressed;
      const std::size_t length = le32(b, after) == 0x08074b50 ? 16 : 12;
      r.descriptor.assign(b.begin() + static_cast<std::ptrdiff_t>(after),
                          b.begin() + static_cast<std::ptrdiff_t>(after + length));
    }
    out.push_back(std::move(r));
    at += record;
  }
  return out;
}

// An archive as some spreadsheet programs write it: every entry with the
// UTF-8 flag, its sizes and checksum in a data descriptor after its data
// (with its signature) and zeros in its local header. From an archive
// whose entries stand in the central directory's order.
inline std::vector<char> with_descriptors(const std::vector<char>& b) {
  std::vector<char> out;
  std::vector<std::string> centrals;
  for (const ZipRecord& r : zip_records(b)) {
    const std::size_t at = out.size();
    out.insert(out.end(), r.local_bytes.begin(), r.local_bytes.end());
    put_le16(out, at + 6, static_cast<std::uint16_t>(r.local_flags | 0x0808));
    for (std::size_t k = 14; k < 26; ++k) out[at + k] = '\0';
    out.insert(out.end(), r.data.begin(), r.data.end());
    const std::size_t d = out.size();
    out.resize(d + 16);
    put_le32(out, d, 0x08074b50);
    put_le32(out, d + 4, r.crc);
    put_le32(out, d + 8, r.compressed);
    put_le32(out, d + 12, r.size);
    std::string central = r.central_bytes;
    std::vector<char> c(central.begin(), central.end());
    put_le16(c, 8, static_cast<std::uint16_t>(r.central_flags | 0x0808));
    put_le32(c, 42, static_cast<std::uint32_t>(at));
    centrals.emplace_back(c.begin(), c.end());
  }
  const std::size_t cd = out.size();
  for (const std::string& c : centrals) out.insert(out.end(), c.begin(), c.end());
  const std::size_t end = out.size();
  out.resize(end + 22);
  put_le32(out, end, 0x06054b50);
  put_le16(out, end + 8, static_cast<std::uint16_t>(centrals.size()));
  put_le16(out, end + 10, static_cast<std::uint16_t>(centrals.size()));
  put_le32(out, end + 12, static_cast<std::uint32_t>(end - cd));
  put_le32(out, end + 16, static_cast<std::uint32_t>(cd));
  return out;
}

// Info-ZIP's Unicode path field (0x7075) for an entry stored as raw, naming
// it name (UTF-8); of version 1, with the checksum of raw, unless told.
inline std::string unicode_path_field(const std::string& raw, const std::string& name,
                                      std::uint8_t version = 1, std::uint32_t crc_flip = 0) {
  std::vector<char> f(9);
  put_le16(f, 0, 0x7075);
  put_le16(f, 2, static_cast<std::uint16_t>(5 + name.size()));
  f[4] = static_cast<char>(version);
  put_le32(f, 5,
           static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(raw.data()),
                                            static_cast<uInt>(raw.size()))) ^
               crc_flip);
  return std::string(f.begin(), f.end()) + name;
}

// Whether a reader's names of a zip's entries, in the central directory's
// order, take the name libzip gives one entry (libzip's names, in the same
// order) for another entry, or give two entries one name: then the two read
// other parts for one name. Names compare as part names do, without (ASCII)
// case.
inline bool reads_apart(const std::vector<std::string>& libzip,
                        const std::vector<std::string>& reader) {
  const auto folded = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  std::map<std::string, std::size_t> by_libzip, by_reader;
  for (std::size_t k = 0; k < libzip.size(); ++k) by_libzip.emplace(folded(libzip[k]), k);
  for (std::size_t j = 0; j < reader.size(); ++j) {
    const std::string name = folded(reader[j]);
    const auto there = by_libzip.find(name);
    if ((there != by_libzip.end() && there->second != j) || !by_reader.emplace(name, j).second)
      return true;
  }
  return reader.size() != libzip.size();
}

// A name as Info-ZIP's unzip lists it (-Z1) in a UTF-8 locale, in UTF-8: it
// gives a name from a Unicode path field or flagged in UTF-8, one it reads in
// the DOS code page in Latin-1.
inline std::string from_unzip_listing(const std::string& line) {
  bool utf8 = true;
  for (std::size_t i = 0; i < line.size() && utf8;) {
    const auto c = static_cast<unsigned char>(line[i++]);
    const int more = c < 0x80             ? 0
                     : (c & 0xE0) == 0xC0 ? 1
                     : (c & 0xF0) == 0xE0 ? 2
                     : (c & 0xF8) == 0xF0 ? 3
                                          : -1;
    utf8 = more >= 0 && line.size() - i >= static_cast<std::size_t>(more);
    for (int k = 0; k < more && utf8; ++k)
      utf8 = (static_cast<unsigned char>(line[i++]) & 0xC0) == 0x80;
  }
  if (utf8) return line;
  std::string out;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// An entry as a crafted archive holds it: the data as stored and what its
// records claim of them.
struct CraftedEntry {
  std::string name;        // in the central record
  std::string local_name;  // in the local header
  std::string data;        // as stored
  std::uint16_t method = 8;
  std::uint32_t crc = 0, size = 0;  // of the data unpacked
  std::uint16_t flags = 0;          // in both headers
  std::string central_extra = {}, local_extra = {};
  // Of the central record: the system that made it (upper byte: 0 FAT,
  // 3 Unix, 6 HPFS, 11 NTFS) and its version; its external attributes.
  std::uint16_t made_by = 20;
  std::uint32_t external = 0;
};

// The text deflated raw (as a zip entry holds it) or stored, with its
// checksum and size.
inline CraftedEntry crafted(const std::string& name, const std::string& text,
                            bool deflated = true) {
  CraftedEntry e{name,
                 name,
                 text,
                 0,
                 static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                  static_cast<uInt>(text.size()))),
                 static_cast<std::uint32_t>(text.size())};
  if (!deflated) return e;
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate");
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  e.data = out;
  e.method = 8;
  return e;
}

// An archive laid out record by record: local entries appended where they
// are written, central records and end records as they are asked for.
struct CraftedZip {
  std::vector<char> bytes;

  void append(const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); }

  // The entry's local header and data, at the end; where its header stands.
  std::size_t local(const CraftedEntry& e) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 30);
    put_le32(bytes, at, 0x04034b50);
    put_le16(bytes, at + 4, 20);
    put_le16(bytes, at + 6, e.flags);
    put_le16(bytes, at + 8, e.method);
    put_le32(bytes, at + 14, e.crc);
    put_le32(bytes, at + 18, static_cast<std::uint32_t>(e.data.size()));
    put_le32(bytes, at + 22, e.size);
    put_le16(bytes, at + 26, static_cast<std::uint16_t>(e.local_name.size()));
    put_le16(bytes, at + 28, static_cast<std::uint16_t>(e.local_extra.size()));
    append(e.local_name);
    append(e.local_extra);
    append(e.data);
    return at;
  }

  // The entry's central record, for a local header at offset.
  static std::string central(const CraftedEntry& e, std::size_t offset) {
    std::vector<char> r(46);
    put_le32(r, 0, 0x02014b50);
    put_le16(r, 4, e.made_by);
    put_le16(r, 6, 20);
    put_le16(r, 8, e.flags);
    put_le16(r, 10, e.method);
    put_le32(r, 16, e.crc);
    put_le32(r, 20, static_cast<std::uint32_t>(e.data.size()));
    put_le32(r, 24, e.size);
    put_le16(r, 28, static_cast<std::uint16_t>(e.name.size()));
    put_le16(r, 30, static_cast<std::uint16_t>(e.central_extra.size()));
    put_le32(r, 38, e.external);
    put_le32(r, 42, static_cast<std::uint32_t>(offset));
    return std::string(r.begin(), r.end()) + e.name + e.central_extra;
  }

  // An end record for count records of the directory at offset, followed by
  // a comment of comment_length bytes (not written here).
  static std::string end_record(std::size_t count, std::size_t size, std::size_t offset,
                                std::size_t comment_length = 0) {
    std::vector<char> r(22);
    put_le32(r, 0, 0x06054b50);
    put_le16(r, 8, static_cast<std::uint16_t>(count));
    put_le16(r, 10, static_cast<std::uint16_t>(count));
    put_le32(r, 12, static_cast<std::uint32_t>(size));
    put_le32(r, 16, static_cast<std::uint32_t>(offset));
    put_le16(r, 20, static_cast<std::uint16_t>(comment_length));
    return {r.begin(), r.end()};
  }

  // The central directory of these records and its end record, at the end.
  void directory(const std::vector<std::string>& records) {
    const std::size_t offset = bytes.size();
    std::string all;
    for (const std::string& r : records) all += r;
    append(all);
    append(end_record(records.size(), all.size(), offset));
  }
};

}  // namespace kelo::test
