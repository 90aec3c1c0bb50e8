// The archive around a workbook's parts as libzip reads it: entries
// unpacked within the size caps, told apart by their folded names.

#include "platform/workbook/zip.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/workbook/impl.h"
#include "platform/workbook/layout.h"

namespace kelo::platform::xlsx {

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
