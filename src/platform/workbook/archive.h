#pragma once
// The archive of a saved workbook assembled: the parts written anew
// deflated, and a new archive written by libzip into memory it owns, every
// other entry added with its data as they are stored.
#include <zip.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/parts.h"
#include "platform/workbook/zip.h"

namespace kelo::platform::xlsx {

// A part written anew, deflated (raw, as a zip entry holds it) at the
// fastest level as its writer makes it, a piece at a time, so that no
// rewritten sheet is held whole: libzip would deflate it at its strongest
// level, which takes about six times as long on a sheet of ten thousand
// rows for a file a third smaller.
struct DeflatedPart {
  std::string data;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  // The system and file attributes of the entry it replaces, kept.
  std::uint8_t host_system = 0;
  std::uint32_t attributes = 0;
  bool has_attributes = false;
};

// Deflates what writer writes into part; false where the writer fails
// (where the part it reads cannot be read).
bool deflate_part(PartWriter& writer, DeflatedPart& part);

// The archive written as the read-back opened it (open_checked on the
// bytes write_archive gives out, which it reads where they lie): what
// opening those bytes gives, so that the workbook need not open them again
// once they are its file.
struct OpenedArchive {
  ZipReader reader;
  std::unordered_map<std::string, zip_uint64_t> entries;
  void close() {
    if (reader.zip != nullptr) zip_discard(reader.zip);
    reader.zip = nullptr;
    reader.verified.clear();
    entries.clear();
  }
};

// Writes a new archive, in memory libzip allocates and owns, with every
// entry of source (opened on the bytes stored) in its order: the parts
// written anew (deflated, by folded name) in place of theirs, the dropped
// ones left out, every other one with its data as they are stored. libzip
// writes every header, and no archive comment; each entry keeps what its
// headers hold as stored: its name's bytes, the UTF-8 flag, the time and
// date, its extra fields (Unicode path fields among them), each header its
// own, and its comment. The archive written is then read back as a
// workbook's is opened, each entry compared with what it was written from.
// The archive's bytes go to out_bytes; false, saying why in error and
// report, where libzip could not write it or it does not read back as
// written. Nothing of the workbook's own memory is handed to libzip to
// write into or free. opened, where given, gets the archive as read back,
// reading out_bytes' buffer: it must be closed before that goes (a move of
// the vector keeps it); it stays closed where there was no read-back.
bool write_archive(ZipReader& source, std::string_view stored,
                   const std::map<std::string, DeflatedPart>& replaced,
                   const std::set<std::string>& dropped, std::vector<char>& out_bytes,
                   std::string& error, Workbook::SaveReport* report,
                   OpenedArchive* opened = nullptr);

// Seam of tests and benchmarks, never set by the program: where set, called
// with the archive write_archive has assembled, its headers as stored,
// before it is read back; it may change the bytes (a test makes an entry
// differ from what was written) and returns whether they are read back (a
// benchmark measures the save without). Empty by default.
using AssembledHook = std::function<bool(std::vector<char>& bytes)>;
void set_assembled_hook(AssembledHook hook);

}  // namespace kelo::platform::xlsx
