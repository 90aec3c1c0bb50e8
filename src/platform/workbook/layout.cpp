// The zip archive held against what libzip read of it. A crafted archive
// can be read in several ways (two end records, a directory that readers
// place differently, a local header that names another entry than its
// central record, records pointing into each other's data); the save takes
// what libzip reads, so any archive another reader could read otherwise is
// refused at opening. The checks read the central directory only to compare
// it with libzip's; they place nothing.

#include "platform/workbook/layout.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/workbook/encoding.h"
#include "platform/workbook/zip.h"
#include "platform/workbook/zip_frame.h"

namespace kelo::platform::xlsx {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
constexpr std::uint16_t kDescriptorFlag = 0x0008;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kUnicodePathField = 0x7075;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint64_t kCentralRecord = 46, kLocalHeader = 30;
// What the 64-bit end record says of its own size: its fixed fields, without
// the twelve bytes of its signature and that size.
constexpr std::uint64_t kEnd64Rest = kEndRecord64Size - 12;
constexpr std::uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr std::uint16_t kSaturated16 = 0xFFFF;
constexpr std::uint64_t kNone = UINT64_MAX;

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
  // Whether the 4 bytes at at are that signature.
  bool signature(std::uint64_t at, std::uint32_t sig) const {
    return has(at, 4) && get(at, 4) == sig;
  }
  std::string_view view(std::uint64_t at, std::uint64_t n) const {
    return b.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }
};

// Writes n bytes of v little-endian at at.
void put_le(std::vector<char>& bytes, std::uint64_t at, int n, std::uint64_t v) {
  for (int i = 0; i < n; ++i)
    bytes[static_cast<std::size_t>(at) + i] = static_cast<char>(v >> (8 * i));
}

// Where an end record says its central directory stands, as libzip reads it.
using Directory = EndRecord;

// The directory of the end record at p as libzip takes it, where libzip
// could take it: it lies before the record and begins with a central record
// (or holds none).
bool directory_of(const Bytes& b, std::uint64_t p, Directory& d) {
  return read_end_record(
      p,
      [&b](std::uint64_t at, std::size_t count, unsigned char* out) {
        if (!b.has(at, count)) return false;
        std::copy_n(b.b.data() + at, count, out);
        return true;
      },
      d);
}

// Whether every reader places the directory of d where libzip does. libzip
// takes the offset the end record gives (the 64-bit one's, where a locator
// stands before it); other readers take the directory as ending where the
// end record begins, take the 64-bit end record as standing right before
// its locator, or read the 32-bit fields, and the last end record in the
// file. So the directory must end where the (64-bit) end record begins, that
// record stand right before its locator, the 32-bit fields say what the
// 64-bit ones say (or be full), and no other end record stand after the
// directory, the archive comment included. A 64-bit record or a locator is
// found only from an end record (the locator right before it, the record
// the locator names or right before it): such bytes in the comment with no
// end record after them are what they are to every reader, text.
bool read_one_way(const Bytes& b, const Directory& d) {
  const std::uint64_t p = d.end;
  if (d.locator != kNoRecord) {
    const std::uint64_t at = d.end64;
    if (at + kEndRecord64Size != d.locator || b.get(at + 4, 8) != kEnd64Rest ||
        b.get(at + 16, 4) != 0 || b.get(at + 20, 4) != 0 || b.get(at + 24, 8) != d.count ||
        b.get(d.locator + 4, 4) != 0 || b.get(d.locator + 16, 4) > 1)
      return false;
    const auto says = [&](std::uint64_t at32, int n, std::uint64_t value) {
      const std::uint64_t v = b.get(at32, n);
      return v == value || v == (n == 2 ? kSaturated16 : kSaturated32);
    };
    if (!says(p + 4, 2, 0) || !says(p + 6, 2, 0) || !says(p + 8, 2, d.count) ||
        !says(p + 10, 2, d.count) || !says(p + 12, 4, d.size) || !says(p + 16, 4, d.offset))
      return false;
  }
  if (d.offset + d.size != d.limit) return false;
  for (std::uint64_t q = d.limit; q + 4 <= b.b.size(); ++q)
    if (q != d.end && b.get(q, 4) == kEndSignature) return false;
  return true;
}

// The one directory every reader finds: the end records a reader that looks
// from the end of the file could take, as libzip searches for them; of those
// there must be exactly one, and it must be read one way.
ArchiveFault find_directory(const Bytes& b, Directory& dir) {
  const std::uint64_t size = b.b.size();
  if (size < kEndRecordSize) return ArchiveFault::kInconsistent;
  int directories = 0;
  for (std::uint64_t p = end_search_start(size); p + kEndRecordSize <= size; ++p) {
    if (b.get(p, 4) != kEndSignature) continue;
    Directory d;
    if (!directory_of(b, p, d)) continue;
    if (++directories > 1) return ArchiveFault::kSecondEndRecord;
    dir = d;
  }
  if (directories == 0) return ArchiveFault::kInconsistent;
  return read_one_way(b, dir) ? ArchiveFault::kNone : ArchiveFault::kReadManyWays;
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

bool has_field(const Bytes& b, std::uint64_t extra, std::uint64_t length, std::uint16_t id) {
  for (std::uint64_t at = extra; at + 4 <= extra + length; at += 4 + b.get(at + 2, 2))
    if (b.get(at, 2) == id) return true;
  return false;
}

bool has_non_ascii(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c & 0x80) != 0; });
}

// What a local header and a central record both say of an entry, in the
// same order, from its flags on.
struct Fields {
  std::uint16_t flags = 0, time = 0, date = 0;
  std::uint64_t method = 0, crc = 0, compressed = 0, size = 0;
  std::string_view name;
  std::uint64_t extra = 0, extra_length = 0;  // its extra fields
};

// The fields from at, where the flags stand, to the sizes.
void read_fields(const Bytes& b, std::uint64_t at, Fields& f) {
  f.flags = static_cast<std::uint16_t>(b.get(at, 2));
  f.method = b.get(at + 2, 2);
  f.time = static_cast<std::uint16_t>(b.get(at + 4, 2));
  f.date = static_cast<std::uint16_t>(b.get(at + 6, 2));
  f.crc = b.get(at + 8, 4);
  f.compressed = b.get(at + 12, 4);
  f.size = b.get(at + 16, 4);
}

// An entry as its central record lays it out.
struct Central : Fields {
  std::uint64_t local = 0;
  std::uint64_t length = 0;  // of the record
  bool renamed = false;      // libzip took its name from a Unicode path field
  std::uint16_t made_by = 0;
  std::uint32_t external = 0;  // its external attributes
};

// An entry's extent: its local header to past its data and descriptor.
struct Extent {
  std::uint64_t start = 0, end = 0;
  std::uint64_t index = 0;
};

// The central record at at, its sizes and offset from the 64-bit extension
// where they are full; false where it is none or runs past dir_end.
bool parse_central(const Bytes& b, std::uint64_t at, std::uint64_t dir_end, Central& c) {
  if (at + kCentralRecord > dir_end || b.get(at, 4) != kCentralSignature) return false;
  read_fields(b, at + 8, c);
  c.made_by = static_cast<std::uint16_t>(b.get(at + 4, 2));
  c.external = static_cast<std::uint32_t>(b.get(at + 38, 4));
  const std::uint64_t name_length = b.get(at + 28, 2), comment_length = b.get(at + 32, 2);
  c.extra_length = b.get(at + 30, 2);
  c.local = b.get(at + 42, 4);
  c.length = kCentralRecord + name_length + c.extra_length + comment_length;
  if (at + c.length > dir_end) return false;
  c.name = b.view(at + kCentralRecord, name_length);
  c.extra = at + kCentralRecord + name_length;
  std::vector<std::uint64_t*> saturated;
  if (c.size == kSaturated32) saturated.push_back(&c.size);
  if (c.compressed == kSaturated32) saturated.push_back(&c.compressed);
  if (c.local == kSaturated32) saturated.push_back(&c.local);
  return zip64_values(b, c.extra, c.extra_length, saturated);
}

// The comment of the central record c at at.
std::string_view comment_of(const Bytes& b, std::uint64_t at, const Central& c) {
  const std::uint64_t comment = c.extra + c.extra_length;
  return b.view(comment, at + c.length - comment);
}

// The central record at at, read as libzip reads it; false where it cannot
// be, or says other than libzip read of entry k. libzip hands the name of
// Info-ZIP's Unicode path field for the raw name too: where the record has
// one, the two names may differ only where both are beyond ASCII, names
// that readers without the field read otherwise anyway; an ASCII name, as
// parts are looked up by, is the same to every reader.
bool read_central(const Bytes& b, std::uint64_t at, std::uint64_t dir_end, zip_t* zip,
                  std::uint64_t k, Central& c) {
  if (!parse_central(b, at, dir_end, c)) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  const char* libzip_name = zip_get_name(zip, k, ZIP_FL_ENC_RAW);
  if (libzip_name == nullptr || zip_stat_index(zip, k, 0, &st) != 0 ||
      (st.valid & kStatNeeded) != kStatNeeded || st.size != c.size ||
      st.comp_size != c.compressed || st.crc != c.crc ||
      static_cast<std::uint64_t>(static_cast<std::uint16_t>(st.comp_method)) != c.method)
    return false;
  // A name holding a NUL byte reads as less of it to every reader of names
  // as texts.
  const std::string_view read_name(libzip_name);
  if (c.name.find('\0') != std::string_view::npos) return false;
  c.renamed = read_name != c.name;
  return !c.renamed || (has_field(b, c.extra, c.extra_length, kUnicodePathField) &&
                        has_non_ascii(c.name) && has_non_ascii(read_name));
}

// Bytes libzip takes as ASCII: but the controls, tab and line ends aside.
bool libzip_ascii(unsigned char c) {
  return (c > 31 && c < 128) || c == '\r' || c == '\n' || c == '\t';
}

// Whether libzip takes a name without the UTF-8 flag as UTF-8: bytes of
// ASCII but the controls (tab and line ends aside), or sequences of a lead
// byte and its continuation bytes; any other it reads as code page 437.
bool libzip_takes_as_utf8(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i++]);
    if (libzip_ascii(c)) continue;
    const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || name.size() - i < static_cast<std::size_t>(more)) return false;
    for (int k = 0; k < more; ++k)
      if ((static_cast<unsigned char>(name[i++]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// What libzip takes a name or comment without the UTF-8 flag for.
constexpr int kGuessAscii = 0, kGuessUtf8 = 1, kGuessCp437 = 4;
int libzip_guess(std::string_view s) {
  if (!libzip_takes_as_utf8(s)) return kGuessCp437;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return libzip_ascii(static_cast<unsigned char>(c)); })
             ? kGuessAscii
             : kGuessUtf8;
}

// A name in code page 437, in UTF-8 (names holding controls, which libzip
// reads as pictures, are refused before they are read so).
std::string from_code_page_437(std::string_view raw) {
  std::string out;
  code_page_to_utf8(raw, zip_name_page(), out);  // every byte has a character there
  return out;
}

// What unzip extracts a name it reads in the OEM code page as: each byte of
// code page 437 as the byte of Latin-1 it takes for it, lines and blocks as
// '+', '-' and a broken bar, so that names of other bytes meet.
constexpr unsigned char kUnzipOem[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xC1, 0xC2, 0xC0, 0xA9, 0xA6, 0xA6, 0x2B, 0x2B, 0xA2, 0xA5, 0x2B,
    0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xE3, 0xC3, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x69, 0xCD, 0xCE, 0xCF, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xCC, 0xAF,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    0xAD, 0xB1, 0x3D, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0xA6, 0xA0};

std::string unzip_oem(std::string_view raw) {
  std::string out(raw);
  for (char& c : out)
    if (const auto u = static_cast<unsigned char>(c); u >= 0x80)
      c = static_cast<char>(kUnzipOem[u - 0x80]);
  return out;
}

// Whether unzip reads a name not flagged UTF-8 in the OEM code page, as it
// goes by the system that made the entry (the upper byte of "version made
// by") and the version (the lower): FAT but where Unix attributes come with
// version 2.5, 2.6 or 4.0, OS/2's HPFS, NTFS only with version 5.0. Any
// other name it takes as stored.
bool unzip_reads_oem(std::uint16_t made_by, std::uint32_t external) {
  const int system = made_by >> 8, version = made_by & 0xFF;
  switch (system) {
    case 0:
      return (external >> 16) == 0 || (version != 25 && version != 26 && version != 40);
    case 6:
      return true;
    case 11:
      return version == 50;
    default:
      return false;
  }
}

// Whether every reader extracts an entry of this name to the path it names,
// so that no other entry's name can mean that path: not empty (unzip takes
// the entry before for it, 7-Zip the archive's name), no control (unzip
// drops them), no backslash (a separator to unzip in names made on FAT, and
// to every reader on Windows), no leading '/', no empty, '.' or '..' segment
// (readers drop or strip them) but the empty one after a folder's '/'.
bool extracted_as_named(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t segment = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') {
      const auto u = static_cast<unsigned char>(name[i]);
      if (u < 32 || u == 127 || u == '\\') return false;
      continue;
    }
    const std::string_view s = name.substr(segment, i - segment);
    if ((s.empty() && i < name.size()) || s == "." || s == "..") return false;
    segment = i + 1;
  }
  return true;
}

// Whether s is UTF-8 as a strict decoder takes it: no overlong form, no
// surrogate, nothing past U+10FFFF.
bool strict_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    if (n == 0 || s.size() - i < n) return false;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = cp << 6 | (t & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += n;
  }
  return true;
}

// Info-ZIP's Unicode path fields in a block of extra fields: how many, the
// data of the last, and whether each is sound: of version 1 (unzip and
// 7-Zip take version 0 too, others not), a name in UTF-8 (unzip takes any
// bytes, 7-Zip and libzip pass over them, zipfile from 3.12 refuses the
// archive), not empty (unzip then takes the stored name, 7-Zip the
// archive's), nor cut short (zipfile from 3.12 refuses the archive).
struct PathFields {
  int count = 0;
  std::string_view data;
  bool sound = true;
};

PathFields path_fields(const Bytes& b, std::uint64_t extra, std::uint64_t length) {
  PathFields f;
  for (std::uint64_t at = extra; at + 4 <= extra + length;) {
    const std::uint64_t size = b.get(at + 2, 2);
    if (at + 4 + size > extra + length) break;
    if (b.get(at, 2) == kUnicodePathField) {
      ++f.count;
      f.data = b.view(at + 4, size);
      if (f.data.size() <= 5 || f.data[0] != 1 || !strict_utf8(f.data.substr(5))) f.sound = false;
    }
    at += 4 + size;
  }
  return f;
}

// The readers of names modelled beside libzip, which the program reads
// with; each takes a name flagged UTF-8 as it stands. unzip and 7-Zip as
// they list and extract names in a UTF-8 locale, as bytes: names other
// bytes than UTF-8 meet there.
enum Reader {
  kLibzipWithoutFields,  // UTF-8 where the name is, else code page 437
  kCodePage437,          // zipfile before Python 3.12
  kLastField,            // zipfile from 3.12: the last field, else code page 437
  kUnzip,                // the field of a name not flagged, else by the system that made it
  kSevenZip,             // the field of a name not flagged, else as stored; a folder's without '/'
  kReaders
};

// An entry's name as each reader reads it: in UTF-8, or the bytes a reader
// takes for it.
struct Readings {
  std::uint64_t entry = 0;
  std::string name[kReaders];
  std::string libzip;  // as libzip reads it, with the first field
};

// The name a sound Unicode path field gives an entry stored as raw, where
// readers take the field: with raw's checksum; nothing where not.
std::optional<std::string_view> field_name(std::string_view raw, std::string_view data) {
  if (data.size() < 5) return std::nullopt;
  std::uint32_t crc = 0;
  for (int i = 4; i >= 1; --i) crc = crc << 8 | static_cast<unsigned char>(data[i]);
  const auto bytes = reinterpret_cast<const Bytef*>(raw.data());
  if (crc != crc32(0, bytes, static_cast<uInt>(raw.size()))) return std::nullopt;
  return data.substr(5);
}

// How each reader reads the name stored as raw, flagged or not, that unzip
// reads in the OEM code page or not; given: the name its central record's
// one sound Unicode path field gives, where readers take it.
Readings readings_of(std::uint64_t entry, std::string_view raw, bool flagged, bool oem,
                     std::optional<std::string_view> given) {
  Readings r;
  r.entry = entry;
  const std::string dos = flagged ? std::string(raw) : from_code_page_437(raw);
  r.name[kLibzipWithoutFields] = flagged || libzip_takes_as_utf8(raw) ? std::string(raw) : dos;
  r.name[kCodePage437] = dos;
  r.name[kLastField] = dos;
  r.name[kUnzip] = flagged || !oem ? std::string(raw) : unzip_oem(raw);
  r.name[kSevenZip] = raw;
  r.libzip = r.name[kLibzipWithoutFields];
  if (given) {
    // Its name is UTF-8 without controls, which libzip takes too.
    r.name[kLastField] = r.libzip = *given;
    if (!flagged) r.name[kUnzip] = r.name[kSevenZip] = *given;
  }
  if (r.name[kSevenZip].ends_with('/')) r.name[kSevenZip].pop_back();
  return r;
}

// Two entries a reader reads under one name: it takes the name libzip gives
// one for another entry, or gives both one name. libzip: the names libzip
// read; apart: how the readers read the entries any reader could read
// otherwise. Names are compared as parts are looked up, folded. The two in
// the order of the directory; nothing where none.
std::optional<std::pair<std::uint64_t, std::uint64_t>> names_read_apart(
    const std::vector<std::string>& libzip, const std::vector<Readings>& apart) {
  if (apart.empty()) return std::nullopt;
  std::unordered_map<std::string, std::uint64_t> by_libzip;
  for (std::uint64_t k = 0; k < libzip.size(); ++k) by_libzip.emplace(folded_name(libzip[k]), k);
  for (int reader = 0; reader < kReaders; ++reader) {
    // The names the reader reads that libzip gives no entry.
    std::unordered_map<std::string, std::uint64_t> others;
    for (const Readings& e : apart) {
      const std::string folded = folded_name(e.name[reader]);
      const auto there = by_libzip.find(folded);
      std::uint64_t other = e.entry;
      if (there != by_libzip.end()) {
        other = there->second;
      } else if (const auto [seen, added] = others.emplace(folded, e.entry); !added) {
        other = seen->second;
      }
      if (other != e.entry) return std::pair(std::min(other, e.entry), std::max(other, e.entry));
    }
  }
  return std::nullopt;
}

// Whether every reader reads a name alike where no field renames it: ASCII
// without controls.
bool read_alike(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u >= 127;
  });
}

// A local header as it lays out an entry.
struct Local : Fields {
  std::uint64_t header = 0;  // its length, to the data
};

// The local header at at, its sizes from the 64-bit extension where they are
// full; false where it is none or runs past the bytes.
bool parse_local(const Bytes& b, std::uint64_t at, Local& l) {
  if (!b.has(at, kLocalHeader) || b.get(at, 4) != kLocalSignature) return false;
  read_fields(b, at + 6, l);
  const std::uint64_t name_length = b.get(at + 26, 2);
  l.extra_length = b.get(at + 28, 2);
  l.header = kLocalHeader + name_length + l.extra_length;
  if (!b.has(at, l.header)) return false;
  l.name = b.view(at + kLocalHeader, name_length);
  l.extra = at + kLocalHeader + name_length;
  std::vector<std::uint64_t*> saturated;
  if (l.size == kSaturated32) saturated.push_back(&l.size);
  if (l.compressed == kSaturated32) saturated.push_back(&l.compressed);
  return zip64_values(b, l.extra, l.extra_length, saturated);
}

// The local header of the entry c describes into l, which must say what c
// says, raw bytes against raw bytes; its extent into e.
bool read_local(const Bytes& b, const Central& c, Local& l, Extent& e) {
  if (!parse_local(b, c.local, l) || l.name != c.name || l.method != c.method ||
      (l.flags & kDescriptorFlag) != (c.flags & kDescriptorFlag))
    return false;
  // With a descriptor, the header may leave the sizes and checksum zero.
  const bool described = (c.flags & kDescriptorFlag) != 0;
  const auto agrees = [&](std::uint64_t there, std::uint64_t here) {
    return there == here || (described && there == 0);
  };
  if (!agrees(l.crc, c.crc) || !agrees(l.compressed, c.compressed) || !agrees(l.size, c.size))
    return false;
  e.start = c.local;
  e.end = c.compressed > b.b.size() ? kNone : c.local + l.header + c.compressed;
  if (described && e.end != kNone) {
    const bool signed_descriptor = b.signature(e.end, kDescriptorSignature);
    const bool zip64 = has_field(b, l.extra, l.extra_length, kZip64Field);
    e.end += (signed_descriptor ? 4 : 0) + 4 + (zip64 ? 16 : 8);
  }
  return true;
}

// The extra fields of a block as they stand, but the 64-bit extension;
// bytes past the last whole field (padding some writers leave) are none.
std::string extra_fields(const Bytes& b, std::uint64_t at, std::uint64_t length) {
  std::string out;
  for (std::uint64_t p = at; p + 4 <= at + length;) {
    const std::uint64_t size = b.get(p + 2, 2);
    if (p + 4 + size > at + length) break;
    if (b.get(p, 2) != kZip64Field) out += b.view(p, 4 + size);
    p += 4 + size;
  }
  return out;
}

// Sets the extra fields of the block at at in bytes, as libzip wrote them
// (its 64-bit extension, then the stand-in holding the stored fields but
// the first one's id and length), to the stored ones; false where they are
// not those.
bool restore_fields(std::vector<char>& bytes, std::uint64_t at, std::uint64_t length,
                    const std::string& stored) {
  const Bytes b{std::string_view(bytes.data(), bytes.size())};
  std::uint64_t p = at;
  if (p + 4 <= at + length && b.get(p, 2) == kZip64Field) p += 4 + b.get(p + 2, 2);
  if (stored.empty()) return p == at + length;
  if (p + 4 + (stored.size() - 4) != at + length || b.get(p, 2) != kStandInField ||
      b.get(p + 2, 2) != stored.size() - 4 || b.view(p + 4, stored.size() - 4) != stored.substr(4))
    return false;
  std::copy(stored.begin(), stored.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(p));
  return true;
}

}  // namespace

LayoutFault layout_fault(std::string_view bytes, zip_t* zip) {
  const Bytes b{bytes};
  LayoutFault found;
  const auto name_of = [&](std::uint64_t index) {
    const char* name = zip_get_name(zip, index, 0);
    return name != nullptr ? std::string(name) : std::string();
  };
  const auto fault = [&](ArchiveFault f, std::uint64_t entry = kNone, std::uint64_t other = kNone) {
    found.fault = f;
    if (entry != kNone) found.entry = name_of(entry);
    if (other != kNone) found.other = name_of(other);
    return found;
  };

  Directory dir;
  if (const ArchiveFault f = find_directory(b, dir); f != ArchiveFault::kNone) return fault(f);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0 || dir.count != static_cast<std::uint64_t>(count))
    return fault(ArchiveFault::kInconsistent);

  std::vector<Extent> extents;
  extents.reserve(static_cast<std::size_t>(count));
  // The entries whose names not every reader reads alike.
  std::vector<Readings> apart;
  const std::uint64_t dir_end = dir.offset + dir.size;
  for (std::uint64_t k = 0, at = dir.offset; k < dir.count; ++k) {
    Central c;
    if (!read_central(b, at, dir_end, zip, k, c)) return fault(ArchiveFault::kInconsistent, k);
    // libzip writes a name it takes as UTF-8 beside a comment it does not
    // only with a Unicode path field of its own: such an entry could not be
    // saved as stored.
    if ((c.flags & kUtf8Flag) == 0 &&
        libzip_guess(c.name) + libzip_guess(comment_of(b, at, c)) == kGuessUtf8 + kGuessCp437)
      return fault(ArchiveFault::kNameAndCommentApart, k);
    Extent e;
    e.index = k;
    Local l;
    if (!read_local(b, c, l, e)) return fault(ArchiveFault::kHeaderDiffers, k);
    if (e.end > dir.offset) return fault(ArchiveFault::kEntriesOverlap, k);
    extents.push_back(e);
    at += c.length;
    // libzip takes the first Unicode path field, Info-ZIP and zipfile the
    // last: a header holds one at most, and that sound. A name, as stored
    // and as the field gives it, every reader extracts as named.
    const PathFields central = path_fields(b, c.extra, c.extra_length);
    const PathFields local = path_fields(b, l.extra, l.extra_length);
    const std::optional<std::string_view> given =
        central.count == 1 ? field_name(c.name, central.data) : std::nullopt;
    if (central.count > 1 || local.count > 1 || !central.sound || !local.sound ||
        !extracted_as_named(c.name) || (given && !extracted_as_named(*given)))
      return fault(ArchiveFault::kNamesReadApart, k);
    if (central.count == 0 && read_alike(c.name)) continue;
    apart.push_back(readings_of(k, c.name, (c.flags & kUtf8Flag) != 0,
                                unzip_reads_oem(c.made_by, c.external), given));
    // Read as libzip read it, or what is modelled of the others is not known.
    if (apart.back().libzip != name_of(k)) return fault(ArchiveFault::kInconsistent, k);
  }
  // Each entry's extent ends before the next begins.
  std::sort(extents.begin(), extents.end(),
            [](const Extent& x, const Extent& y) { return x.start < y.start; });
  for (std::size_t i = 1; i < extents.size(); ++i)
    if (extents[i].start < extents[i - 1].end)
      return fault(ArchiveFault::kEntriesOverlap, extents[i - 1].index, extents[i].index);
  if (!apart.empty()) {
    std::vector<std::string> names(static_cast<std::size_t>(count));
    for (std::uint64_t k = 0; k < names.size(); ++k) names[k] = name_of(k);
    if (const auto two = names_read_apart(names, apart))
      return fault(ArchiveFault::kNamesReadApart, two->first, two->second);
  }
  return found;
}

bool open_checked(std::string_view bytes, ZipReader& reader,
                  std::unordered_map<std::string, zip_uint64_t>& entries, LayoutFault& fault) {
  fault = {};
  if (reader.zip != nullptr) zip_discard(reader.zip);
  reader.zip = nullptr;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  if (src != nullptr) {
    reader.zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (reader.zip == nullptr) zip_source_free(src);
  }
  zip_error_fini(&err);
  reader.verified.clear();
  if (reader.zip == nullptr) return false;
  const auto refuse = [&] {
    zip_discard(reader.zip);
    reader.zip = nullptr;
    return false;
  };
  // An archive another reader could read otherwise than libzip: the save
  // would copy what libzip reads.
  fault = layout_fault(bytes, reader.zip);
  if (fault.fault != ArchiveFault::kNone) return refuse();
  // libzip keeps entries of one name, which no spreadsheet program writes:
  // which of them a reader takes is anyone's guess, and the save could not
  // write them back. Names are told apart as parts are looked up. The index
  // takes about what the central directory takes, which the file cap bounds.
  entries.clear();
  const zip_int64_t count = zip_get_num_entries(reader.zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(reader.zip, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    if (!entries.emplace(folded_name(name), static_cast<zip_uint64_t>(i)).second) {
      fault.entry = name;
      return refuse();
    }
  }
  // A folder entry of a file's name is one name with the file to readers
  // that list folders without their '/' (7-Zip), and no reader makes both.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(reader.zip, static_cast<zip_uint64_t>(i), 0);
    const std::string_view folder = name != nullptr ? name : "";
    if (!folder.ends_with('/')) continue;
    const auto file = entries.find(folded_name(folder.substr(0, folder.size() - 1)));
    if (file == entries.end()) continue;
    const auto j = static_cast<zip_int64_t>(file->second);
    fault.fault = ArchiveFault::kNamesReadApart;
    fault.entry = zip_get_name(reader.zip, static_cast<zip_uint64_t>(std::min(i, j)), 0);
    fault.other = zip_get_name(reader.zip, static_cast<zip_uint64_t>(std::max(i, j)), 0);
    return refuse();
  }
  reader.verified.assign(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)), false);
  return true;
}

bool stored_views(std::string_view bytes, std::vector<StoredView>& out) {
  const Bytes b{bytes};
  Directory dir;
  if (find_directory(b, dir) != ArchiveFault::kNone) return false;
  out.assign(static_cast<std::size_t>(dir.count), {});
  const std::uint64_t dir_end = dir.offset + dir.size;
  std::uint64_t at = dir.offset;
  for (StoredView& e : out) {
    Central c;
    Local l;
    if (!parse_central(b, at, dir_end, c) || !parse_local(b, c.local, l)) return false;
    e.name = c.name;
    e.central = {(c.flags & kUtf8Flag) != 0, c.time, c.date, b.view(c.extra, c.extra_length)};
    e.local = {(l.flags & kUtf8Flag) != 0, l.time, l.date, b.view(l.extra, l.extra_length)};
    e.made_by = static_cast<std::uint16_t>(b.get(at + 4, 2));
    e.comment = comment_of(b, at, c);
    e.data_at = c.local + l.header;
    e.compressed = c.compressed;
    at += c.length;
  }
  return true;
}

bool stored_entries(std::string_view bytes, std::vector<StoredEntry>& out) {
  std::vector<StoredView> views;
  if (!stored_views(bytes, views)) return false;
  out.assign(views.size(), {});
  const auto kept = [](const StoredView::Header& h) {
    return StoredEntry::Header{h.utf8, h.time, h.date,
                               extra_fields(Bytes{h.extra}, 0, h.extra.size())};
  };
  for (std::size_t k = 0; k < views.size(); ++k) {
    const StoredView& v = views[k];
    out[k] = {std::string(v.name),    kept(v.local), kept(v.central), v.made_by,
              std::string(v.comment), v.data_at,     v.compressed};
  }
  return true;
}

namespace {

// Whether a header's extra fields are the ones kept, read as extra_fields
// reads them, without copying them.
bool same_fields(std::string_view block, std::string_view kept) {
  const Bytes b{block};
  for (std::uint64_t p = 0; p + 4 <= block.size();) {
    const std::uint64_t size = b.get(p + 2, 2);
    if (p + 4 + size > block.size()) break;
    if (b.get(p, 2) != kZip64Field) {
      if (kept.substr(0, 4 + size) != b.view(p, 4 + size)) return false;
      kept.remove_prefix(4 + size);
    }
    p += 4 + size;
  }
  return kept.empty();
}

bool same_header(const StoredView::Header& h, const StoredEntry::Header& kept) {
  return h.utf8 == kept.utf8 && h.time == kept.time && h.date == kept.date &&
         same_fields(h.extra, kept.extra);
}

}  // namespace

bool same_headers(const StoredView& entry, const StoredEntry& stored) {
  return entry.name == stored.name && same_header(entry.local, stored.local) &&
         same_header(entry.central, stored.central) && entry.made_by == stored.made_by &&
         entry.comment == stored.comment;
}

LibzipEncodings libzip_encodings(const StoredEntry& entry) {
  // Without the flag libzip guesses both, and writes no field where it
  // takes the name as UTF-8 and the comment as ASCII or UTF-8 too, nor where
  // it takes the name as ASCII or code page 437 (opening refuses the rest).
  if (entry.central.utf8) return {ZIP_FL_ENC_UTF_8, ZIP_FL_ENC_UTF_8};
  return {};
}

bool restamp(std::vector<char>& bytes, const std::vector<const StoredEntry*>& entries) {
  const Bytes b{std::string_view(bytes.data(), bytes.size())};
  // libzip writes its end record last, without a comment, right after its
  // central directory: the 64-bit records it writes only for offsets and
  // sizes past 32 bits, which no workbook reaches.
  if (bytes.size() < kEndRecordSize) return false;
  const std::uint64_t end = bytes.size() - kEndRecordSize;
  if (!b.signature(end, kEndSignature) || b.get(end + 20, 2) != 0) return false;
  Directory dir;
  dir.count = b.get(end + 10, 2);
  dir.size = b.get(end + 12, 4);
  dir.offset = b.get(end + 16, 4);
  if (dir.offset > end || dir.size != end - dir.offset || dir.count != entries.size()) return false;
  const auto stamp = [&](std::uint64_t flags_at, std::uint64_t time_at,
                         const StoredEntry::Header& h) {
    const std::uint64_t flags = b.get(flags_at, 2);
    put_le(bytes, flags_at, 2, h.utf8 ? flags | kUtf8Flag : flags & ~std::uint64_t{kUtf8Flag});
    put_le(bytes, time_at, 2, h.time);
    put_le(bytes, time_at + 2, 2, h.date);
  };
  const std::uint64_t dir_end = dir.offset + dir.size;
  std::uint64_t at = dir.offset;
  for (const StoredEntry* e : entries) {
    Central c;
    Local l;
    if (!parse_central(b, at, dir_end, c) || !parse_local(b, c.local, l) || c.name != e->name ||
        l.name != e->name || !restore_fields(bytes, c.extra, c.extra_length, e->central.extra) ||
        !restore_fields(bytes, l.extra, l.extra_length, e->local.extra))
      return false;
    put_le(bytes, at + 4, 2, e->made_by);
    stamp(at + 8, at + 12, e->central);
    stamp(c.local + 6, c.local + 10, e->local);
    at += c.length;
  }
  return true;
}

}  // namespace kelo::platform::xlsx
