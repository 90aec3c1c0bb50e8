#pragma once
// The zip archive held against what libzip read of it: refused where
// another reader could take other parts from the same bytes, and each
// entry's stored data checked before a save copies them. libzip is the one
// reader; what is read here only refuses.
#include <zip.h>

#include <string>
#include <string_view>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

struct LayoutFault {
  ArchiveFault fault = ArchiveFault::kNone;
  std::string entry, other;  // the entries' names, as libzip gives them
};

// How the archive's bytes contradict themselves or what libzip read of them
// (zip opened on those bytes): a second end record, a local header unlike
// its central record (name, method, sizes, data-descriptor flag), entries
// whose extents (local header, data, descriptor) overlap each other or the
// central directory. Gaps between entries are allowed.
LayoutFault layout_fault(std::string_view bytes, zip_t* zip);

// Reads the entry's stored data through libzip to their end and checks
// them: their length, and once unpacked (stored or deflated) their length
// and checksum against the central record, and nothing after the end of a
// deflate stream. False, saying why in English, for damage.
bool entry_sound(zip_t* zip, zip_uint64_t index, std::string& why);

}  // namespace kelo::platform::xlsx
