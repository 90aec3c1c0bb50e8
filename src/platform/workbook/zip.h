#pragma once
// The archive around a workbook's parts as libzip reads it: its entries,
// their names, and their data, unpacked and checked here as they are read.
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::platform::xlsx {

struct ZipReader {
  zip_t* zip = nullptr;
  // By index: entries read to their end through a StoredPart with every
  // check held, by whichever reader read them (opening, the stale-value
  // pass, the save's own check); all false for a source just opened.
  std::vector<bool> verified;
  ~ZipReader() {
    if (zip) zip_discard(zip);
  }
};

// What an entry's record must give for its data to be read and checked.
constexpr zip_uint64_t kStatNeeded =
    ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;

// A part name as parts are told apart: without regard to (ASCII) case, as
// libzip compares names.
inline char folded_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string folded_name(std::string_view name);

// An entry of the archive read as it is stored, a piece at a time: libzip
// hands over its raw data, which are unpacked (stored or deflated) and
// checked here against its central record as they come: their length, the
// unpacked size and checksum, nothing after the end of a deflate stream. It
// stops where more comes out than the record gives, and opens no entry
// larger than kMaxPartSize. libzip's own inflate would take a stream
// followed by other data. Read to its end with everything holding, the
// entry is marked verified in its source.
class StoredPart {
 public:
  StoredPart() = default;
  StoredPart(const StoredPart&) = delete;
  StoredPart& operator=(const StoredPart&) = delete;
  ~StoredPart() { close(); }

  // False, saying why, where the entry cannot be read or checked at all
  // (encrypted, packed otherwise, too large).
  bool open(ZipReader& source, zip_uint64_t index);
  // The next piece into data, at most room (> 0) bytes, n bytes of it; n is
  // 0 once the part is read whole and holds. False, saying why, where it
  // cannot be read or does not hold.
  bool read(char* data, std::size_t room, std::size_t& n);
  bool read(std::string& piece, std::size_t& n) { return read(piece.data(), piece.size(), n); }
  void close();
  // The unpacked size its record gives.
  std::uint64_t size() const { return size_; }
  // Why it failed, in English.
  const std::string& why() const { return why_; }

 private:
  bool fail(const char* why);
  // The raw data's end: nothing after them, then the record's sizes and
  // checksum.
  bool finish();

  ZipReader* source_ = nullptr;
  zip_uint64_t index_ = 0;
  zip_file_t* file_ = nullptr;
  z_stream z_{};
  bool deflated_ = false, inflating_ = false;
  // The deflate stream ended; libzip said the raw data are at their end;
  // the part was read whole and holds.
  bool ended_ = false, at_end_ = false, whole_ = false;
  std::vector<unsigned char> in_;  // raw data not yet inflated
  std::uint64_t size_ = 0, comp_size_ = 0, read_ = 0, unpacked_ = 0;
  std::uint32_t crc_ = 0;
  uLong sum_ = 0;  // of what was unpacked
  std::string why_;
};

// Reads an entry of at most limit bytes, unpacked, through a StoredPart; a
// larger one is not unpacked.
bool read_entry(ZipReader& source, zip_uint64_t index, std::uint64_t limit, std::string& out);

// Reads the entry to its end through a StoredPart, keeping nothing. False,
// saying why in English, for damage.
bool entry_sound(ZipReader& source, zip_uint64_t index, std::string& why);

// Every entry of source not verified yet, folders and entries without a
// name too, read to its end through a StoredPart, in the archive's order:
// the index of the first that does not hold, saying why in English, or -1
// where all hold. What holds stays verified, so that none is read twice.
zip_int64_t first_unsound_entry(ZipReader& source, std::string& why);

}  // namespace kelo::platform::xlsx
