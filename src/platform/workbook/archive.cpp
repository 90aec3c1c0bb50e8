// The archive of a saved workbook assembled by libzip: kept entries taken
// from the opened archive with their data as stored, parts written anew
// deflated here and handed over with their sizes and checksum.

#include "platform/workbook/archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/workbook/layout.h"

namespace kelo::platform::xlsx {

bool deflate_part(PartWriter& writer, DeflatedPart& part) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  if (!writer.open()) {
    deflateEnd(&z);
    return false;
  }
  constexpr std::size_t kChunk = 64U << 10;
  uLong crc = crc32(0, nullptr, 0);
  std::string piece;
  bool done = false, ok = true, finished = false;
  while (ok && !finished) {
    if (z.avail_in == 0 && !done) {
      ok = writer.next(piece, done);
      part.size += piece.size();
      if (!piece.empty())
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()),
                    static_cast<uInt>(piece.size()));
      z.next_in = reinterpret_cast<Bytef*>(piece.data());
      z.avail_in = static_cast<uInt>(piece.size());
      continue;
    }
    const std::size_t at = part.data.size();
    part.data.resize(at + kChunk);
    z.next_out = reinterpret_cast<Bytef*>(part.data.data() + at);
    z.avail_out = kChunk;
    const int result = deflate(&z, done && z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
    part.data.resize(part.data.size() - z.avail_out);
    if (result == Z_STREAM_END)
      finished = true;
    else if (result != Z_OK && result != Z_BUF_ERROR)
      ok = false;
  }
  writer.close();
  deflateEnd(&z);
  part.crc = static_cast<std::uint32_t>(crc);
  part.data.shrink_to_fit();
  return ok;
}

namespace {

std::mutex& hook_mutex() {
  static std::mutex m;
  return m;
}

AssembledHook& assembled_hook() {
  static AssembledHook h;
  return h;
}

// Whether the archive assembled is read back: always, but where a test's
// or benchmark's hook says otherwise.
bool to_read_back(std::vector<char>& bytes) {
  AssembledHook h;
  {
    std::lock_guard lock(hook_mutex());
    h = assembled_hook();
  }
  return !h || h(bytes);
}

// A deflated part handed to libzip with its sizes, checksum and method in
// its stat: libzip writes such data as they stand (as it copies an entry),
// with the sizes in the local header and without the 64-bit extension.
struct Served {
  const DeflatedPart* part;
  std::size_t at = 0;
};

zip_int64_t serve_part(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* s = static_cast<Served*>(user);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      s->at = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t n =
          static_cast<std::size_t>(std::min<zip_uint64_t>(length, s->part->data.size() - s->at));
      std::memcpy(data, s->part->data.data() + s->at, n);
      s->at += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = s->part->size;
      st->comp_size = s->part->data.size();
      st->crc = s->part->crc;
      st->comp_method = ZIP_CM_DEFLATE;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      if (length < sizeof(zip_file_attributes_t)) return -1;
      auto* a = static_cast<zip_file_attributes_t*>(data);
      zip_file_attributes_init(a);
      if (s->part->has_attributes) {
        a->host_system = s->part->host_system;
        a->external_file_attributes = s->part->attributes;
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
      }
      return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(nullptr, data, length);
    case ZIP_SOURCE_FREE:
      delete s;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
      return -1;
  }
}

// What libzip said where it could not write the archive: the report gets
// its code and any errno, error its text.
void archive_failed(const zip_error_t* err, std::string& error, Workbook::SaveReport* report) {
  error = "the workbook could not be assembled (" +
          std::string(zip_error_strerror(const_cast<zip_error_t*>(err))) + ")";
  if (report == nullptr) return;
  report->archive_error = zip_error_code_zip(err);
  if (report->archive_error == ZIP_ER_OK) report->archive_error = ZIP_ER_INTERNAL;
  if (zip_error_system_type(err) == ZIP_ET_SYS)
    report->archive_error_number = zip_error_code_system(err);
}

// The archive could not be assembled for a fault of this program's own.
void archive_failed_inside(std::string& error, Workbook::SaveReport* report) {
  zip_error_t internal;
  zip_error_init_with_code(&internal, ZIP_ER_INTERNAL);
  archive_failed(&internal, error, report);
  zip_error_fini(&internal);
}

// Reads back the bytes of the archive written into out_src; false when there
// are none or they could not be read.
bool read_archive(zip_source_t* out_src, std::vector<char>& bytes) {
  bool ok = true;
  if (zip_source_open(out_src) == 0) {
    zip_source_seek(out_src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out_src);
    zip_source_seek(out_src, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      ok = zip_source_read(out_src, bytes.data(), bytes.size()) == size;
    } else {
      ok = false;
    }
    zip_source_close(out_src);
  } else {
    ok = false;
  }
  return ok;
}

// Adds data to out under the stored entry's name, its bytes as stored, and
// its comment as stored. Its extra fields follow,
// each header's own, in a stand-in field (restamp makes them what they
// were, and sets the flag and time as stored, once libzip has written the
// archive). The added entry's index goes to added; data are freed where it
// could not be added.
bool add_entry(zip_t* out, const StoredEntry& entry, zip_source_t* data, zip_uint64_t& added) {
  const LibzipEncodings encodings = libzip_encodings(entry);
  const zip_int64_t index = zip_file_add(out, entry.name.c_str(), data, encodings.name);
  if (index < 0) {
    zip_source_free(data);
    return false;
  }
  added = static_cast<zip_uint64_t>(index);
  if (!entry.comment.empty() &&
      zip_file_set_comment(out, added, entry.comment.data(),
                           static_cast<zip_uint16_t>(entry.comment.size()), encodings.comment) != 0)
    return false;
  for (const auto& [header, where] :
       {std::pair{&entry.local, ZIP_FL_LOCAL}, std::pair{&entry.central, ZIP_FL_CENTRAL}}) {
    const std::string& fields = header->extra;
    if (!fields.empty() &&
        zip_file_extra_field_set(out, added, kStandInField, ZIP_EXTRA_FIELD_NEW,
                                 reinterpret_cast<const zip_uint8_t*>(fields.data()) + 4,
                                 static_cast<zip_uint16_t>(fields.size() - 4), where) != 0)
      return false;
  }
  return true;
}

// Adds the entry at index of source to out as it is stored: its compressed
// data as they stand, its attributes; libzip writes its headers. A stored
// entry is told to stay stored, else libzip would deflate it.
bool add_kept_entry(zip_t* out, zip_t* source, zip_uint64_t index, const StoredEntry& entry) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(source, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_METHOD)) {
    zip_error_set(zip_get_error(out), ZIP_ER_INTERNAL, 0);
    return false;
  }
  zip_source_t* data = zip_source_zip(out, source, index, ZIP_FL_COMPRESSED, 0, 0);
  zip_uint64_t added = 0;
  if (data == nullptr || !add_entry(out, entry, data, added)) return false;
  return st.comp_method != ZIP_CM_STORE ||
         zip_set_file_compression(out, added, ZIP_CM_STORE, 0) == 0;
}

// Adds a part written anew, deflated, in place of the stored entry.
bool add_written_entry(zip_t* out, const DeflatedPart& part, const StoredEntry& entry) {
  auto* served = new Served{&part};
  zip_source_t* data = zip_source_function(out, serve_part, served);
  if (data == nullptr) {
    delete served;
    return false;
  }
  zip_uint64_t added = 0;
  return add_entry(out, entry, data, added);
}

// An entry of the archive written: the stored entry whose headers it
// keeps, and where its data come from: the source's entry at index as
// stored, or a part written anew.
struct Written {
  const StoredEntry* entry = nullptr;
  zip_uint64_t index = 0;
  const DeflatedPart* part = nullptr;  // none: kept
};

// Whether the archive written reads back as it was written, opened as a
// workbook's is opened: libzip and every check of opening take it, and each
// entry in its order has the name, headers and comment stored, what libzip
// reads of its name, method, size and checksum, and byte for byte the data
// it was written from. Else fault says what fails and names the entry. It
// reads each entry's data once, without unpacking them.
bool reads_back(std::string_view bytes, ZipReader& source, std::string_view stored,
                const std::vector<Written>& written, OpenedArchive& opened, LayoutFault& fault) {
  ZipReader& back = opened.reader;
  if (!open_checked(bytes, back, opened.entries, fault)) {
    if (fault.fault == ArchiveFault::kNone && fault.entry.empty())
      fault.fault = ArchiveFault::kInconsistent;  // libzip could not read it at all
    return false;
  }
  std::vector<StoredView> headers;
  const zip_int64_t count = zip_get_num_entries(back.zip, 0);
  if (!stored_views(bytes, headers) || count < 0 ||
      static_cast<std::size_t>(count) != written.size() || headers.size() != written.size()) {
    fault.fault = ArchiveFault::kInconsistent;
    return false;
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    const Written& w = written[k];
    const StoredView& h = headers[k];
    const char* read = zip_get_name(back.zip, k, 0);
    const char* was_read = zip_get_name(source.zip, w.index, 0);
    zip_stat_t st, was;
    zip_stat_init(&st);
    zip_stat_init(&was);
    bool same = read != nullptr && was_read != nullptr && std::strcmp(read, was_read) == 0 &&
                same_headers(h, *w.entry) && zip_stat_index(back.zip, k, 0, &st) == 0;
    const std::string_view data =
        bytes.substr(static_cast<std::size_t>(h.data_at), static_cast<std::size_t>(h.compressed));
    if (same && w.part != nullptr)
      same = st.comp_method == ZIP_CM_DEFLATE && st.crc == w.part->crc && st.size == w.part->size &&
             data == w.part->data;
    else if (same)
      same = zip_stat_index(source.zip, w.index, 0, &was) == 0 &&
             st.comp_method == was.comp_method && st.crc == was.crc && st.size == was.size &&
             data == stored.substr(static_cast<std::size_t>(w.entry->data_at),
                                   static_cast<std::size_t>(w.entry->compressed));
    if (!same) {
      fault.entry = was_read != nullptr ? was_read : "";
      return false;
    }
  }
  return true;
}

// The archive written does not read back as written: the report says how.
void not_read_back(const LayoutFault& fault, std::string& error, Workbook::SaveReport* report) {
  error = "the saved workbook does not read back as written (";
  if (fault.fault != ArchiveFault::kNone)
    error += "opening would refuse its zip archive" +
             (fault.entry.empty() ? std::string() : ", at the entry " + fault.entry) + ")";
  else
    error += "the entry " + fault.entry + " reads back unlike the one written)";
  if (report == nullptr) return;
  report->not_read_back = true;
  report->read_back_fault = fault.fault;
  report->read_back_entry = fault.entry;
  report->read_back_other = fault.other;
}

}  // namespace

void set_assembled_hook(AssembledHook hook) {
  std::lock_guard lock(hook_mutex());
  assembled_hook() = std::move(hook);
}

bool write_archive(ZipReader& source, std::string_view stored,
                   const std::map<std::string, DeflatedPart>& replaced,
                   const std::set<std::string>& dropped, std::vector<char>& out_bytes,
                   std::string& error, Workbook::SaveReport* report, OpenedArchive* opened) {
  zip_error_t err;
  zip_error_init(&err);
  // What every entry's headers hold as stored; the archive was read so at
  // opening.
  std::vector<StoredEntry> headers;
  const zip_int64_t entries = zip_get_num_entries(source.zip, 0);
  if (!stored_entries(stored, headers) || entries < 0 ||
      headers.size() != static_cast<std::size_t>(entries)) {
    zip_error_fini(&err);
    archive_failed_inside(error, report);
    return false;
  }
  zip_source_t* out_src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (out_src == nullptr) {
    archive_failed(&err, error, report);
    zip_error_fini(&err);
    return false;
  }
  zip_source_keep(out_src);
  zip_t* out = zip_open_from_source(out_src, ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (out == nullptr) {
    archive_failed(&err, error, report);
    zip_error_fini(&err);
    zip_source_free(out_src);
    return false;
  }
  zip_error_fini(&err);
  bool added = true;
  std::vector<Written> written;             // in the order they are added
  std::vector<const StoredEntry*> stamped;  // their stored headers
  for (zip_int64_t i = 0; added && i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(source.zip, index, 0);
    if (name == nullptr) {
      zip_error_set(zip_get_error(out), ZIP_ER_INTERNAL, 0);
      added = false;
      break;
    }
    const std::string folded = folded_name(name);
    if (dropped.count(folded) > 0) continue;
    const auto rep = replaced.find(folded);
    const StoredEntry& entry = headers[index];
    added = rep == replaced.end() ? add_kept_entry(out, source.zip, index, entry)
                                  : add_written_entry(out, rep->second, entry);
    written.push_back({&entry, index, rep == replaced.end() ? nullptr : &rep->second});
    stamped.push_back(&entry);
  }
  if (!added || zip_close(out) != 0) {
    archive_failed(zip_get_error(out), error, report);
    zip_discard(out);
    zip_source_free(out_src);
    return false;
  }
  std::vector<char> bytes;
  OpenedArchive own;
  OpenedArchive& back = opened != nullptr ? *opened : own;
  back.close();
  bool ok = read_archive(out_src, bytes);
  if (!ok) {
    zip_error_t* read_error = zip_source_error(out_src);
    if (zip_error_code_zip(read_error) == ZIP_ER_OK) zip_error_set(read_error, ZIP_ER_READ, 0);
    archive_failed(read_error, error, report);
  } else if (!restamp(bytes, stamped)) {
    ok = false;
    archive_failed_inside(error, report);
  } else if (LayoutFault fault;
             to_read_back(bytes) && !reads_back(std::string_view(bytes.data(), bytes.size()),
                                                source, stored, written, back, fault)) {
    ok = false;
    not_read_back(fault, error, report);
  }
  zip_source_free(out_src);
  if (!ok) {
    back.close();
    return false;
  }
  // The archive read back reads the buffer, which the move hands over.
  out_bytes = std::move(bytes);
  return true;
}

}  // namespace kelo::platform::xlsx
