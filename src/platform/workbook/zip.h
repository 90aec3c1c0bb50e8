#pragma once
// The archive around a workbook's parts as libzip reads it: its entries and
// their names.
#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::platform::xlsx {

struct ZipReader {
  zip_t* zip = nullptr;
  // By index: entries read to their end once, which checked their checksum
  // (see the save); empty for a source just opened.
  std::vector<bool> verified;
  ~ZipReader() {
    if (zip) zip_discard(zip);
  }
};

// A part name as parts are told apart: without regard to (ASCII) case, as
// libzip compares names.
inline char folded_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string folded_name(std::string_view name);
bool read_entry(zip_t* z, zip_uint64_t index, std::uint64_t limit, std::string& out);

}  // namespace kelo::platform::xlsx
