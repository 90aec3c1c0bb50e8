#pragma once
// The zip archive held against what libzip read of it: refused where
// another reader could take other parts from the same bytes. libzip is the
// one reader; what is read here only refuses.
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

}  // namespace kelo::platform::xlsx
