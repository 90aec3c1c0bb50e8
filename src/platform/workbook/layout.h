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
#include <unordered_map>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/zip.h"

namespace kelo::platform::xlsx {

struct LayoutFault {
  ArchiveFault fault = ArchiveFault::kNone;
  std::string entry, other;  // the entries' names, as libzip gives them
};

// How the archive's bytes contradict themselves or what libzip read of them
// (zip opened on those bytes): a second end record, a local header unlike
// its central record (name, method, sizes, data-descriptor flag), entries
// whose extents (local header, data, descriptor) overlap each other or the
// central directory, an entry libzip could not write back as stored (see
// libzip_encodings), names another zip reader (zipfile, unzip, 7-Zip) reads
// or extracts under another entry's name or under another of its own, and
// Unicode path fields that are not one sound field a header. Gaps between
// entries are allowed.
LayoutFault layout_fault(std::string_view bytes, zip_t* zip);

// Opens the archive in bytes (which must outlive reader) as a workbook's is
// opened: read by libzip, held against its bytes by layout_fault, and no two
// entries of one name as parts are looked up (entries gets each folded
// name's index). False where libzip cannot read it (fault kNone, no entry),
// where layout_fault finds a fault, where two entries have one name (fault
// kNone, entry naming the second), or where a folder entry has a file's
// name (kNamesReadApart).
bool open_checked(std::string_view bytes, ZipReader& reader,
                  std::unordered_map<std::string, zip_uint64_t>& entries, LayoutFault& fault);

// What an entry's headers hold besides its data, as stored: its name's
// bytes, and for its local header and its central record each the UTF-8
// flag, the time and date, and the extra fields; and the central record's
// "version made by" and comment (Info-ZIP's unzip reads a name without the
// UTF-8 flag in the code page that field names). Where its data stand, to
// compare them.
template <class Text>
struct StoredHeaders {
  Text name;
  struct Header {
    bool utf8 = false;
    std::uint16_t time = 0, date = 0;
    Text extra;
  } local, central;
  std::uint16_t made_by = 0;
  Text comment;
  std::uint64_t data_at = 0, compressed = 0;
};
// Kept for the save: each header's extra fields but the 64-bit extension
// (which the writer of an archive makes for its own offsets and sizes), as
// they stand in the header, a malformed rest left out.
using StoredEntry = StoredHeaders<std::string>;
// Read where they lie in the bytes: each header's extra fields whole, the
// 64-bit extension among them.
using StoredView = StoredHeaders<std::string_view>;

// Whether the entry holds what was stored: the same name, headers (extra
// fields as StoredEntry keeps them), "version made by" and comment.
bool same_headers(const StoredView& entry, const StoredEntry& stored);

// The headers of every entry, in the order of the central directory
// (libzip's indexes), of an archive layout_fault found none in; false where
// they cannot be read.
bool stored_views(std::string_view bytes, std::vector<StoredView>& out);
// The same, copied as they are kept.
bool stored_entries(std::string_view bytes, std::vector<StoredEntry>& out);

// A header's extra fields are handed to libzip as one field of this id
// holding all of them but the first one's id and length (libzip takes no
// field of the ids it keeps to itself, such as Info-ZIP's Unicode path, and
// adds a field in a time that grows with those it holds); restamp sets the
// first field's own id and length again.
constexpr std::uint16_t kStandInField = 0x4B4C;

// How an entry's name and comment are handed to libzip (ZIP_FL_ENC_*) so
// that it writes them as stored and adds no Unicode path or comment field
// of its own, which it does where it takes one of the two as UTF-8 beyond
// ASCII and the other as code page 437 (layout_fault refuses such an entry
// without the UTF-8 flag); the flag is set as stored afterwards.
struct LibzipEncodings {
  zip_flags_t name = 0, comment = 0;
};
LibzipEncodings libzip_encodings(const StoredEntry& entry);

// Sets the headers of an archive libzip wrote (no archive comment), entry by
// entry in order, to what the stored entries say: the UTF-8 flag, the time
// and date, "version made by" (libzip writes its own version beside the
// host), and the extra fields as stored in place of the stand-in (the
// 64-bit extension of libzip's own aside). The records are found from the
// end record libzip wrote last, at the end of the bytes, and the offsets it
// wrote in it and in its central records: never by a search of the bytes,
// where the fields or the comment a kept entry stores could read as records.
// False where the archive does not match them (name, fields), which cannot
// happen with what libzip was given.
bool restamp(std::vector<char>& bytes, const std::vector<const StoredEntry*>& entries);

}  // namespace kelo::platform::xlsx
