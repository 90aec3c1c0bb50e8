#pragma once
// The zip archive held against what libzip read of it: refused where
// another reader could take other parts from the same bytes. libzip is the
// one reader of the archive's structure; what is read here refuses, and
// gives the save what each entry's headers hold as stored, which it sets
// again in the archive libzip wrote.
#include <zip.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// What an entry's headers hold besides its data, as stored: its name's
// bytes, and for its local header and its central record each the UTF-8
// flag, the time and date, and the extra fields but the 64-bit extension
// (which the writer of an archive makes for its own offsets and sizes), as
// they stand in the header, a malformed rest left out.
struct StoredEntry {
  std::string name;
  struct Header {
    bool utf8 = false;
    std::uint16_t time = 0, date = 0;
    std::string extra;
  } local, central;
};

// The stored headers of every entry, in the order of the central directory
// (libzip's indexes), of an archive layout_fault found none in; false where
// they cannot be read.
bool stored_entries(std::string_view bytes, std::vector<StoredEntry>& out);

// A header's extra fields are handed to libzip as one field of this id
// holding all of them but the first one's id and length (libzip takes no
// field of the ids it keeps to itself, such as Info-ZIP's Unicode path, and
// adds a field in a time that grows with those it holds); restamp sets the
// first field's own id and length again.
constexpr std::uint16_t kStandInField = 0x4B4C;

// Sets the headers of an archive libzip wrote (no comment), entry by entry
// in order, to what the stored entries say: the UTF-8 flag, the time and
// date, and the extra fields as stored in place of the stand-in (the 64-bit
// extension of libzip's own aside). False where the archive does not match
// them (name, fields), which cannot happen with what libzip was given.
bool restamp(std::vector<char>& bytes, const std::vector<const StoredEntry*>& entries);

}  // namespace kelo::platform::xlsx
