// The archive around a workbook's parts: the frame of a zip file checked
// before it is read, reading it with its stamp, entries unpacked within the
// size caps, and part names resolved from relationships.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/workbook/impl.h"

namespace kelo::platform::xlsx {

// -------------------------------------------------------- zip archives

std::string folded_name(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = folded_char(c);
  return folded;
}

// Reads an entry of at most limit bytes, uncompressed; a larger one is not
// unpacked.
bool read_entry(zip_t* z, zip_uint64_t index, std::uint64_t limit, std::string& out) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  if (st.size > std::min(limit, kMaxPartSize)) return false;
  zip_file_t* f = zip_fopen_index(z, index, 0);
  if (f == nullptr) return false;
  out.assign(static_cast<std::size_t>(st.size), '\0');
  std::size_t done = 0;
  bool ok = true;
  while (done < out.size()) {
    const zip_int64_t n = zip_fread(f, out.data() + done, out.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Reading on to the end lets libzip check the checksum.
  if (ok) {
    char extra;
    ok = zip_fread(f, &extra, 1) == 0;
  }
  zip_fclose(f);
  return ok;
}

// ------------------------------------------------------------ part names

std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name (no leading slash, no "..").
std::string resolve_target(const std::string& source_part, std::string_view target) {
  std::string t = percent_decoded(target);
  std::string joined = !t.empty() && t.front() == '/' ? t.substr(1) : folder_of(source_part) + t;
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const auto slash = joined.find('/', start);
    const std::string seg =
        joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string rels_part_of(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

FileStamp stamp_of(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

std::uint64_t little_endian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Whether the bytes have the frame of a zip archive that may be a workbook,
// seen from their first bytes (a part's header) and their end (the end
// records of the central directory), so that a file which is none is never
// read whole. Every end record that libzip would try is checked for the
// number of entries it announces.
bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at) {
  constexpr std::size_t kEndRecord = 22;
  constexpr std::size_t kLocator = 20;  // of a 64-bit end record, just before the end record
  constexpr std::size_t kEndRecord64 = 56;
  unsigned char head[4];
  if (size < sizeof head + kEndRecord || !read_at(0, sizeof head, head) ||
      std::memcmp(head, "PK\3\4", 4) != 0)
    return false;
  // The end record is followed by a comment of at most 64 KiB.
  const auto tail_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, 0xFFFF + kEndRecord + kLocator));
  std::vector<unsigned char> tail(tail_size);
  if (!read_at(size - tail_size, tail_size, tail.data())) return false;
  bool found = false;
  for (std::size_t i = 0; i + kEndRecord <= tail_size; ++i) {
    if (std::memcmp(&tail[i], "PK\5\6", 4) != 0) continue;
    found = true;
    if (i < kLocator || std::memcmp(&tail[i - kLocator], "PK\6\7", 4) != 0) continue;
    const std::uint64_t at = little_endian(&tail[i - kLocator + 8], 8);
    unsigned char record[kEndRecord64];
    if (at > size - kEndRecord64 || !read_at(at, sizeof record, record) ||
        std::memcmp(record, "PK\6\6", 4) != 0)
      continue;  // no end record libzip could use
    if (little_endian(record + 24, 8) > kMaxZipEntries ||
        little_endian(record + 32, 8) > kMaxZipEntries)
      return false;
  }
  return found;
}

// Reads the file and what it was when read; errno on failure, else 0. A
// file larger than kMaxFileSize, or without the frame of a zip archive, is
// not read: bytes stay empty, which no workbook is.
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  stamp = stamp_of(st);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  int error = 0;
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t count, unsigned char* out) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) error = errno;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (size > kMaxFileSize || !zip_frame_fits(size, read_at)) {
    ::close(fd);
    return error;
  }
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      bytes.clear();
      return e;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
    // Grown past the cap since it was measured.
    if (bytes.size() > kMaxFileSize) {
      bytes.clear();
      break;
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

using namespace xlsx;

bool Workbook::Impl::open_source(std::string& problem) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  // Not a zip archive at all: no part to name.
  if (src == nullptr) {
    problem.clear();
    zip_error_fini(&err);
    return false;
  }
  source.zip = zip_open_from_source(src, ZIP_RDONLY, &err);
  source.verified.clear();
  if (source.zip == nullptr) {
    zip_source_free(src);
    problem.clear();
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  // An archive another reader could read otherwise than libzip: the save
  // would copy what libzip reads.
  fault = layout_fault(std::string_view(bytes.data(), bytes.size()), source.zip);
  if (fault.fault != ArchiveFault::kNone) {
    problem = fault.entry;
    zip_discard(source.zip);
    source.zip = nullptr;
    return false;
  }
  // libzip keeps entries of one name, which no spreadsheet program writes:
  // which of them a reader takes is anyone's guess, and the save could not
  // write them back. Names are told apart as parts are looked up. The index
  // takes about what the central directory takes, which the file cap bounds.
  std::unordered_map<std::string, zip_uint64_t> index;
  const zip_int64_t count = zip_get_num_entries(source.zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(source.zip, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    if (!index.emplace(folded_name(name), static_cast<zip_uint64_t>(i)).second) {
      problem = name;
      zip_discard(source.zip);
      source.zip = nullptr;
      return false;
    }
  }
  entries = std::move(index);
  return true;
}

zip_int64_t Workbook::Impl::entry_of(const std::string& part) const {
  const auto e = entries.find(folded_name(part));
  return e == entries.end() ? -1 : static_cast<zip_int64_t>(e->second);
}

}  // namespace kelo::platform
