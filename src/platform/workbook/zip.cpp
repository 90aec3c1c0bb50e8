// The archive around a workbook's parts as libzip reads it: entries told
// apart by their folded names, their data unpacked and checked here as they
// are read, within the size caps.

#include "platform/workbook/zip.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

// Lowercases only the ASCII letters A to Z through folded_char and leaves every other byte, UTF-8
// bytes included, as it is, so "xl/Workbook.XML" and "xl/workbook.xml" fold to one name.
std::string folded_name(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = folded_char(c);
  return folded;
}

namespace {

// What an entry's raw data are read in.
constexpr std::size_t kRawPiece = 64U << 10;

}  // namespace

// All per-read state is reset first, so one StoredPart can be opened again; crc32(0, nullptr, 0)
// gives zlib's starting checksum. Every refusal goes through fail, which keeps the reason and
// releases the file and the inflater.
bool StoredPart::open(ZipReader& source, zip_uint64_t index) {
  close();
  source_ = &source;
  index_ = index;
  why_.clear();
  at_end_ = whole_ = false;
  read_ = unpacked_ = 0;
  sum_ = crc32(0, nullptr, 0);
  zip_stat_t st;
  zip_stat_init(&st);
  // Without the sizes, checksum and method in the record, the checks in finish could not be made,
  // so such an entry is refused rather than read unchecked.
  if (zip_stat_index(source.zip, index, 0, &st) != 0 || (st.valid & kStatNeeded) != kStatNeeded)
    return fail("its record cannot be read");
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    return fail("it is encrypted");
  deflated_ = st.comp_method == ZIP_CM_DEFLATE;
  if (!deflated_ && st.comp_method != ZIP_CM_STORE)
    return fail("it is packed in a way that cannot be checked");
  // Neither read nor unpacked past what a part may hold.
  if (st.size > kMaxPartSize || (!deflated_ && st.comp_size != st.size))
    return fail("its size does not hold");
  size_ = st.size;
  comp_size_ = st.comp_size;
  crc_ = st.crc;
  ended_ = !deflated_;  // stored data end where they end
  // ZIP_FL_COMPRESSED has libzip hand over the raw bytes, so unpacking and all of its checks
  // happen here, not inside libzip.
  file_ = zip_fopen_index(source.zip, index, ZIP_FL_COMPRESSED);
  if (file_ == nullptr) return fail("its data cannot be read");
  if (deflated_) {
    z_ = z_stream{};
    // A negative window size selects raw deflate with no zlib header or trailer, as zip entries
    // store it; inflating_ tells close that inflateEnd is owed.
    if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return fail("its data cannot be unpacked");
    inflating_ = true;
    in_.resize(kRawPiece);
  }
  return true;
}

bool StoredPart::read(char* data, std::size_t room, std::size_t& n) {
  n = 0;
  if (whole_) return true;
  if (file_ == nullptr) return false;
  // avail_out and crc32's length are uInt, so a larger room is cut down to fit and simply yields a
  // shorter piece.
  room = std::min<std::size_t>(room, std::numeric_limits<uInt>::max());
  if (!deflated_) {
    const zip_int64_t got = zip_fread(file_, data, room);
    if (got < 0) return fail("its data cannot be read");
    // For stored data a zero-byte read is the end: finish then compares lengths and checksum, and
    // on success read returns true with n still 0.
    if (got == 0) {
      at_end_ = true;
      return finish();
    }
    n = static_cast<std::size_t>(got);
    read_ += n;
    unpacked_ += n;
  } else {
    z_.next_out = reinterpret_cast<Bytef*>(data);
    z_.avail_out = static_cast<uInt>(room);
    // Fills the output until it is full or the deflate stream has ended; raw input is fetched,
    // kRawPiece at a time, only once inflate has used up the last piece.
    while (z_.avail_out > 0 && !ended_) {
      if (z_.avail_in == 0) {
        if (at_end_) break;
        const zip_int64_t got = zip_fread(file_, in_.data(), in_.size());
        if (got < 0) return fail("its data cannot be read");
        if (got == 0) {
          at_end_ = true;
          break;
        }
        read_ += static_cast<std::uint64_t>(got);
        z_.next_in = in_.data();
        z_.avail_in = static_cast<uInt>(got);
      }
      const uInt before = z_.avail_out;
      const int result = inflate(&z_, Z_NO_FLUSH);
      unpacked_ += before - z_.avail_out;
      // Checked after each inflate call, so output past the record's size stops the read at once,
      // having gone at most one room beyond it.
      if (unpacked_ > size_) return fail("it unpacks to more than its size");
      if (result == Z_STREAM_END) {
        ended_ = true;
        // Input still in the buffer when the stream ends means raw bytes follow the deflate
        // stream.
        if (z_.avail_in > 0) return fail("data follow the end of its compressed data");
      } else if ((result == Z_BUF_ERROR && z_.avail_in > 0) ||
                 (result != Z_OK && result != Z_BUF_ERROR)) {
        // A buffer error with input left and room for output means no
        // progress at all.
        return fail("its compressed data are invalid");
      }
    }
    // Nothing more came out: either the stream ended or the raw data ran out first, and finish
    // tells which.
    n = room - z_.avail_out;
    if (n == 0) return finish();
  }
  // The checksum runs over the unpacked bytes in the order they are handed to the caller.
  sum_ = crc32(sum_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
  return true;
}

bool StoredPart::finish() {
  // A deflate stream that ended before libzip said the data did: a byte
  // more must not be there.
  if (!at_end_) {
    unsigned char extra = 0;
    const zip_int64_t got = zip_fread(file_, &extra, 1);
    if (got < 0) return fail("its data cannot be read");
    if (got > 0) return fail("data follow the end of its compressed data");
    at_end_ = true;
  }
  // read_ counts the raw bytes fetched; a record giving a compressed size of 1000 while 1200 bytes
  // came fails here.
  if (read_ != comp_size_) return fail("its data are not as long as its record says");
  if (!ended_) return fail("its compressed data end too early");
  if (unpacked_ != size_) return fail("its size is not the one its record gives");
  if (static_cast<std::uint32_t>(sum_) != crc_) return fail("its checksum does not hold");
  whole_ = true;
  // verified is sized only by first_unsound_entry, so it may be shorter than the entry count; the
  // index is checked before marking.
  if (index_ < source_->verified.size()) source_->verified[index_] = true;
  close();
  return true;
}

// Always false, so a caller can return fail(...) directly; after close, file_ is null and any
// further read returns false.
bool StoredPart::fail(const char* why) {
  why_ = why;
  close();
  return false;
}

// Each resource is freed once and its marker cleared, so the destructor after finish or fail frees
// nothing twice; the swap gives back in_'s memory, not only its contents.
void StoredPart::close() {
  if (inflating_) inflateEnd(&z_);
  inflating_ = false;
  if (file_ != nullptr) zip_fclose(file_);
  file_ = nullptr;
  std::vector<unsigned char>().swap(in_);
}

bool read_entry(ZipReader& source, zip_uint64_t index, std::uint64_t limit, std::string& out) {
  StoredPart part;
  // out is sized from the record before reading, so an entry whose record gives more than limit is
  // never unpacked.
  if (!part.open(source, index) || part.size() > limit) return false;
  out.assign(static_cast<std::size_t>(part.size()), '\0');
  std::size_t done = 0, n = 0;
  while (done < out.size()) {
    if (!part.read(out.data() + done, out.size() - done, n) || n == 0) return false;
    done += n;
  }
  // Read on to its end, where the part is checked whole.
  char extra = 0;
  // This read must succeed with 0 bytes: it is the call that runs finish and marks the entry
  // verified, and a byte here would mean more data than the record's size.
  return part.read(&extra, 1, n) && n == 0;
}

bool entry_sound(ZipReader& source, zip_uint64_t index, std::string& why) {
  StoredPart part;
  if (part.open(source, index)) {
    // The data are read in kRawPiece pieces and thrown away; only a successful read returning 0
    // bytes, the one that ran finish, counts as sound.
    std::string piece(kRawPiece, '\0');
    std::size_t n = 0;
    while (part.read(piece, n))
      if (n == 0) return true;
  }
  why = part.why();
  return false;
}

zip_int64_t first_unsound_entry(ZipReader& source, std::string& why) {
  const zip_int64_t entries = zip_get_num_entries(source.zip, 0);
  if (entries < 0) return -1;
  // The flags are reset only when their count differs from the entry count, so entries verified by
  // earlier reads of the same source are skipped and never read twice.
  if (source.verified.size() != static_cast<std::size_t>(entries))
    source.verified.assign(static_cast<std::size_t>(entries), false);
  for (zip_int64_t i = 0; i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    if (!source.verified[index] && !entry_sound(source, index, why)) return i;
  }
  return -1;
}

}  // namespace kelo::platform::xlsx
