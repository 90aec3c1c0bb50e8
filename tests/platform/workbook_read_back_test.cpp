// A save reads back the archive it wrote before the file is replaced: every
// kept entry keeps what it stores, its comment included, and the headers
// libzip wrote are found from the offsets it wrote, never by a search of
// bytes a kept entry could have shaped. A result that opening would refuse,
// or an entry unlike the one it was written from, fails the save and leaves
// the file as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/archive.h"
#include "stale_shapes.h"
#include "support/oracle_programs.h"
#include "support/second_reader.h"
#include "support/zip_records.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

const std::string kCarrier = "xl/media/carrier.bin";
const std::string kLast = "customXml/item1.xml";

// A workbook whose sheet S holds a formula on Data!C5 (stale once the batch
// writes C5) and 9 in B1.
Parts book() {
  return stale::book({stale::data_sheet(),
                      {"S", R"(<row r="1"><c r="A1"><f>Data!C5+1</f><v>2</v></c>)"
                            R"(<c r="B1"><v>9</v></c></row>)"}});
}

std::string le(std::uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// A 64-bit end record for count records of the directory at offset.
std::string end_record64(std::size_t count, std::size_t size, std::size_t offset) {
  return le(0x06064b50, 4) + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) +
         le(count, 8) + le(count, 8) + le(size, 8) + le(offset, 8);
}

// A locator naming a 64-bit end record at at.
std::string locator64(std::size_t at) {
  return le(0x07064b50, 4) + le(0, 4) + le(at, 8) + le(1, 4);
}

std::string field(std::uint16_t id, const std::string& data) {
  return le(id, 2) + le(data.size(), 2) + data;
}

// A central record of CraftedZip given extra fields, a comment and flags.
std::string with_extra(std::string record, const std::string& extra, const std::string& comment,
                       std::uint16_t flags = 0) {
  std::vector<char> r(record.begin(), record.end());
  test::put_le16(r, 8, flags);
  test::put_le16(r, 30, static_cast<std::uint16_t>(extra.size()));
  test::put_le16(r, 32, static_cast<std::uint16_t>(comment.size()));
  return std::string(r.begin(), r.end()) + extra + comment;
}

// The entries of a crafted archive: first, the book's, and last kLast.
struct Layout {
  std::vector<test::CraftedEntry> entries;
  std::vector<std::size_t> offsets;
};

Layout book_entries(const std::vector<test::CraftedEntry>& first) {
  Layout l;
  l.entries = first;
  for (const auto& [name, content] : book()) l.entries.push_back(test::crafted(name, content));
  l.entries.push_back(test::crafted(kLast, "<item>kept as stored</item>"));
  return l;
}

// The carrier's data: a copy of a central directory for entries, with its
// 64-bit end record, and local headers for it, all placed as they stand
// once the carrier's data begin at data_at; *end64_at: where that end
// record stands. The last record's extra fields are last_extra in the form
// the save hands them to libzip (a stand-in field of id 0x4B4C).
std::string carrier_data(const std::vector<test::CraftedEntry>& entries, std::size_t data_at,
                         const std::string& last_extra, std::size_t& end64_at) {
  std::string blob = "carrier payload.";
  std::string locals;
  std::vector<std::size_t> local_at;
  // Records first, then the end record, then the local headers they name.
  std::size_t records = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    records += 46 + entries[i].name.size() + (i + 1 == entries.size() ? last_extra.size() : 0);
  std::size_t at = data_at + blob.size() + records + 56;
  for (const test::CraftedEntry& e : entries) {
    local_at.push_back(at);
    test::CraftedEntry header = e;
    header.data.clear();
    test::CraftedZip z;
    z.local(header);
    locals.append(z.bytes.begin(), z.bytes.end());
    at += z.bytes.size();
  }
  const std::size_t directory_at = data_at + blob.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string r = test::CraftedZip::central(entries[i], local_at[i]);
    blob += i + 1 == entries.size() ? with_extra(r, last_extra, "") : r;
  }
  end64_at = data_at + blob.size();
  blob += end_record64(entries.size(), records, directory_at) + locals;
  return blob;
}

// The crafted archive: its entries, the last central record's extra fields
// ending in a 64-bit end record and a locator naming locator_at, and its
// comment after them. With a carrier, the locator names the carrier's copy
// of a directory.
std::vector<char> locator_in_last_record(bool carrier, std::size_t locator_at,
                                         const std::string& comment) {
  const std::string filler = "some field data";
  std::string tail;
  Layout l;
  if (carrier) {
    // The carrier stands first: libzip writes it again at offset 0, its
    // data after a header of its name alone.
    l = book_entries({test::crafted(kCarrier, "", false)});
    const std::size_t data_at = 30 + kCarrier.size();
    const auto stand_in = [](const std::string& f) { return le(0x4B4C, 2) + f.substr(2); };
    // The copy is placed by the length of the last record's fields alone.
    std::size_t end64_at = 0;
    const std::string sized = carrier_data(
        l.entries, data_at, stand_in(field(0xCAFE, filler + std::string(76, '\0'))), end64_at);
    tail = sized.substr(end64_at - data_at, 56) + locator64(end64_at);
    l.entries[0] = test::crafted(
        kCarrier,
        carrier_data(l.entries, data_at, stand_in(field(0xCAFE, filler + tail)), end64_at), false);
  } else {
    l = book_entries({});
    tail = end_record64(l.entries.size(), 4000, 1000) + locator64(locator_at);
  }
  const std::string extra = field(0xCAFE, filler + tail);
  test::CraftedZip z;
  std::vector<std::string> records;
  for (std::size_t i = 0; i < l.entries.size(); ++i) {
    const std::string r = test::CraftedZip::central(l.entries[i], z.local(l.entries[i]));
    records.push_back(i + 1 == l.entries.size() ? with_extra(r, extra, comment) : r);
  }
  z.directory(records);
  return z.bytes;
}

// What Python's zipfile reads of each entry after testzip found them all
// sound: its name, its comment in hex, and the CRC-32 of its content but
// for the parts the save writes anew; else what it said.
std::string zipfile_lines(const fs::path& file) {
  const fs::path py = file.parent_path() / "entries.py";
  std::ofstream(py)
      << "import sys, zipfile, zlib\n"
         "z = zipfile.ZipFile(sys.argv[1])\n"
         "bad = z.testzip()\n"
         "if bad is not None:\n"
         "    print('damaged', bad)\n"
         "else:\n"
         "    for i in z.infolist():\n"
         "        anew = i.filename in ('xl/workbook.xml', 'xl/worksheets/sheet1.xml',"
         " 'xl/worksheets/sheet2.xml')\n"
         "        print(i.filename, i.comment.hex(), i.flag_bits & 0x800,"
         " '' if anew else zlib.crc32(z.read(i)))\n";
  const test::Ran ran = test::run_python("zipfile", py, "'" + file.string() + "'");
  return ran.status == 0 ? ran.out : test::ran_well(ran).message();
}

// Saves the workbook at file with C5 of Data written.
Workbook::SaveOutcome save_with_c5(const fs::path& file, std::string& error,
                                   Workbook::SaveReport& report) {
  WorkbookOpening o = Workbook::open(file.string());
  if (!o.workbook) {
    error = "not opened: " + o.detail;
    return Workbook::SaveOutcome::kFailed;
  }
  if (o.workbook->select_sheet("Data") != SheetSelection::kSelected) {
    error = "no sheet Data";
    return Workbook::SaveOutcome::kFailed;
  }
  o.workbook->write_number(5, 3, 4.0);
  return o.workbook->save_if_unchanged(error, &report);
}

// Crafted archives whose last central record carries the bytes of a 64-bit
// end record and its locator in its extra fields, a comment after them, so
// that no reader takes them for records: saved, every entry reads as it
// did, for Python's zipfile, openpyxl, unzip and the program; no save
// places those bytes before the end record or follows them.
TEST(WorkbookReadBack, ALocatorInAKeptEntrysFieldsStaysText) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  KELO_SKIP_IF_MISSING(test::missing_program("unzip", "unzip"));
  struct Case {
    const char* what;
    std::vector<char> input;
  };
  const Case cases[] = {
      {"the locator names a copy of the directory in a kept entry's data",
       locator_in_last_record(true, 0, "abc")},
      {"the locator names nothing", locator_in_last_record(false, 0x7FFFFFF0, "abc")},
  };
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  // Each case runs whole whatever the one before it met.
  const auto check = [&](const Case& c) {
    test::write_file(file, c.input);
    // The readers take the input as it is meant.
    const std::string read = zipfile_lines(file);
    ASSERT_EQ(read.find("damaged"), std::string::npos) << read;
    ASSERT_TRUE(test::ran_well(test::run_shell("unzip -tqq '" + file.string() + "'")));
    std::string error;
    Workbook::SaveReport report;
    ASSERT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kSaved) << error;
    EXPECT_EQ(zipfile_lines(file), read);
    EXPECT_TRUE(test::ran_well(test::run_shell("unzip -tqq '" + file.string() + "'")));
    EXPECT_EQ(test::second_reader(file, "S", {"B1", "A1"}, test::Shown::kStoredValue), "9\nNone\n");
    const std::vector<char> output = test::file_bytes(file);
    const std::vector<test::ZipRecord> before = test::zip_records(c.input);
    const std::vector<test::ZipRecord> after = test::zip_records(output);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().name, kLast);
    EXPECT_EQ(after.back().comment, "abc");
    EXPECT_EQ(after.back().central_extra, before.back().central_extra);
    if (before.front().name == kCarrier) {
      EXPECT_EQ(after.front().data, before.front().data);
    }
    WorkbookOpening again = Workbook::open(file.string());
    ASSERT_TRUE(again.workbook) << again.detail;
    ASSERT_EQ(again.workbook->select_sheet("Data"), SheetSelection::kSelected);
    EXPECT_EQ(again.workbook->read(5, 3).number, 4.0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c);
  }
}

// Entry comments in every form libzip tells apart, beside names of every
// form: each kept byte for byte with its flag, and no field added.
TEST(WorkbookReadBack, EntryCommentsAreKeptAsStored) {
  KELO_SKIP_IF_MISSING(test::missing_python("zipfile"));
  struct Commented {
    std::string name, comment;
    std::uint16_t flags;
  };
  const Commented commented[] = {
      {"xl/media/bild-\xC3\xA4.bin", "gr\xC3\xBCn \xE2\x9C\x93", 0x0800},  // UTF-8, flagged
      {"xl/media/m\xC3\xBCnze.bin", "plain", 0},  // a name in UTF-8, an ASCII comment
      {"xl/media/cafe.bin", "caf\xC3\xA9", 0},    // ASCII, a comment in UTF-8
      {"xl/media/plain.bin", "\x84 \x94", 0},     // ASCII, a comment in a code page
      {"xl/media/\x81"
       "ber.bin",
       "\x84", 0},                                // both in a code page
      {"xl/media/flagged.bin", "plain", 0x0800},  // flagged, an ASCII comment
  };
  Layout l = book_entries({});
  test::CraftedZip z;
  std::vector<std::string> records;
  for (const test::CraftedEntry& e : l.entries)
    records.push_back(test::CraftedZip::central(e, z.local(e)));
  for (const Commented& c : commented) {
    const test::CraftedEntry e = test::crafted(c.name, "data of " + c.name, false);
    records.push_back(with_extra(test::CraftedZip::central(e, z.local(e)), "", c.comment, c.flags));
  }
  z.directory(records);
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  test::write_file(file, z.bytes);
  const std::string read = zipfile_lines(file);
  std::string error;
  Workbook::SaveReport report;
  ASSERT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kSaved) << error;
  EXPECT_EQ(zipfile_lines(file), read);
  const std::vector<test::ZipRecord> after = test::zip_records(test::file_bytes(file));
  ASSERT_EQ(after.size(), records.size());
  for (std::size_t k = 0; k < std::size(commented); ++k) {
    const test::ZipRecord& r = after[l.entries.size() + k];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.name, commented[k].name);
    EXPECT_EQ(r.comment, commented[k].comment);
    EXPECT_EQ(r.central_flags & 0x0800, commented[k].flags);
    EXPECT_EQ(r.central_extra, "");
  }
}

// An entry without the UTF-8 flag whose name libzip takes as UTF-8 and its
// comment as a code page, or the other way round, libzip would write only
// with a Unicode field of its own: refused at opening as such, named.
TEST(WorkbookReadBack, ANameAndCommentLibzipCouldNotWriteAsStoredAreRefused) {
  struct Case {
    std::string name, comment, named;  // named: as libzip reads the name
  };
  const Case cases[] = {
      {"xl/media/m\xC3\xBCnze.bin",
       "\x81"
       "ber",
       "xl/media/m\xC3\xBCnze.bin"},
      {"xl/media/\x81"
       "ber.bin",
       "caf\xC3\xA9",
       "xl/media/\xC3\xBC"
       "ber.bin"},
      {"extra/x\x81.txt", "\xC3\xA4", "extra/x\xC3\xBC.txt"},
  };
  for (const auto& [name, comment, named] : cases) {
    Layout l = book_entries({});
    test::CraftedZip z;
    std::vector<std::string> records;
    for (const test::CraftedEntry& e : l.entries)
      records.push_back(test::CraftedZip::central(e, z.local(e)));
    const test::CraftedEntry e = test::crafted(name, "data", false);
    records.push_back(with_extra(test::CraftedZip::central(e, z.local(e)), "", comment));
    z.directory(records);
    const WorkbookOpening o = Workbook::from_bytes(z.bytes, "/nowhere/book.xlsx");
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.archive_fault, ArchiveFault::kNameAndCommentApart);
    EXPECT_EQ(o.detail, named);
  }
}

// An archive with 64-bit end records whose last central record ends in the
// bytes of a locator: libzip writes no 64-bit records, so those bytes would
// stand right before its end record. The read-back finds the archive one
// opening refuses: the save fails, saying so, and the file stays.
TEST(WorkbookReadBack, AnArchiveThatWouldReadOtherwiseFailsTheSave) {
  Layout l = book_entries({});
  test::CraftedZip z;
  std::string directory;
  for (std::size_t i = 0; i < l.entries.size(); ++i) {
    const std::string r = test::CraftedZip::central(l.entries[i], z.local(l.entries[i]));
    directory += i + 1 == l.entries.size()
                     ? with_extra(r, field(0xCAFE, "x" + locator64(0x7FFFFFF0)), "")
                     : r;
  }
  const std::size_t directory_at = z.bytes.size();
  z.append(directory);
  const std::size_t end64_at = z.bytes.size();
  z.append(end_record64(l.entries.size(), directory.size(), directory_at));
  z.append(locator64(end64_at));
  z.append(test::CraftedZip::end_record(l.entries.size(), directory.size(), directory_at));
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  test::write_file(file, z.bytes);
  std::string error;
  Workbook::SaveReport report;
  EXPECT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kFailed);
  EXPECT_TRUE(report.not_read_back);
  EXPECT_NE(report.read_back_fault, ArchiveFault::kNone);
  EXPECT_EQ(error.rfind("the saved workbook does not read back as written (", 0), 0U) << error;
  EXPECT_EQ(test::file_bytes(file), z.bytes);
}

// A central record of CraftedZip saying it was made by version (the
// host in the high byte).
std::string made_by(std::string record, std::uint16_t version) {
  record[4] = static_cast<char>(version & 0xFF);
  record[5] = static_cast<char>(version >> 8);
  return record;
}

// The names Info-ZIP's unzip lists, in UTF-8.
std::vector<std::string> unzip_names(const fs::path& file) {
  const test::Ran ran = test::run_shell("LC_ALL=C.UTF-8 unzip -Z1 '" + file.string() + "'");
  EXPECT_TRUE(test::ran_well(ran));
  std::vector<std::string> names;
  std::istringstream in(ran.out);
  for (std::string line; std::getline(in, line);) names.push_back(test::from_unzip_listing(line));
  return names;
}

// "Version made by" stays as stored in every central record, the parts
// written anew as the entries kept: unzip reads a name without the UTF-8
// flag in the code page of the system and version it names (from NTFS
// before 6.3 in the DOS code page, else as its bytes), so the names it
// lists stay the ones it listed.
TEST(WorkbookReadBack, VersionMadeByIsKeptAsStored) {
  const std::uint16_t kNtfs50 = 0x0B32, kDos20 = 0x0014, kUnix30 = 0x031E, kNtfs20 = 0x0B14;
  const std::pair<std::string, std::uint16_t> media[] = {
      {"xl/media/\x81"
       "ber.bin",
       kNtfs50},
      {"xl/media/\x84hnlich.bin", kDos20},
      {"xl/media/gr\x81n.bin", kUnix30},
      {"xl/media/plain.bin", kNtfs20},
  };
  Layout l = book_entries({});
  test::CraftedZip z;
  std::vector<std::string> records;
  // The book's parts, those written anew among them, from NTFS 5.0 and 2.0 in turn.
  for (std::size_t i = 0; i < l.entries.size(); ++i)
    records.push_back(made_by(test::CraftedZip::central(l.entries[i], z.local(l.entries[i])),
                              i % 2 == 0 ? kNtfs50 : kNtfs20));
  for (const auto& [name, version] : media) {
    const test::CraftedEntry e = test::crafted(name, "data of " + name, false);
    records.push_back(made_by(test::CraftedZip::central(e, z.local(e)), version));
  }
  z.directory(records);
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  test::write_file(file, z.bytes);
  const std::optional<std::string> no_unzip = test::missing_program("unzip", "unzip");
  const std::vector<std::string> listed = no_unzip ? std::vector<std::string>{} : unzip_names(file);
  std::string error;
  Workbook::SaveReport report;
  ASSERT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kSaved) << error;
  const std::vector<test::ZipRecord> before = test::zip_records(z.bytes);
  const std::vector<test::ZipRecord> after = test::zip_records(test::file_bytes(file));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    SCOPED_TRACE(after[k].name);
    EXPECT_EQ(after[k].name, before[k].name);
    EXPECT_EQ(after[k].made_by, before[k].made_by);
  }
  if (no_unzip) return test::skip_and_go_on(*no_unzip + ": the names unzip lists are not checked");
  EXPECT_EQ(unzip_names(file), listed);
}

// Sets what a test's hook does to the archive a save assembles, for the
// scope.
class AssembledHookScope {
 public:
  explicit AssembledHookScope(xlsx::AssembledHook hook) {
    xlsx::set_assembled_hook(std::move(hook));
  }
  ~AssembledHookScope() { xlsx::set_assembled_hook({}); }
  AssembledHookScope(const AssembledHookScope&) = delete;
  AssembledHookScope& operator=(const AssembledHookScope&) = delete;
};

// Where an entry's records stand in an archive libzip wrote (no comment
// after its end record), by the format alone.
struct Placed {
  std::size_t central = 0, local = 0, name = 0, central_extra = 0, local_extra = 0;
};
Placed placed(const std::vector<char>& bytes, const std::string& name) {
  const std::size_t end = bytes.size() - 22;
  std::size_t at = test::le32(bytes, end + 16);
  for (const test::ZipRecord& r : test::zip_records(bytes)) {
    if (r.name == name)
      return {at, r.local_offset, r.name.size(), r.central_extra.size(), r.local_extra.size()};
    at += r.central_bytes.size();
  }
  throw std::runtime_error("no entry " + name);
}

// An entry of the archive written that reads back unlike what it was
// written from, in any of the things compared (the entry kept with its
// comment and fields, the part written anew), fails the save, naming it,
// and the file stays as it was. Each change keeps the archive one opening
// takes, so that only the comparison can find it.
TEST(WorkbookReadBack, AnEntryUnlikeTheOneWrittenFailsTheSaveNamed) {
  const auto flip = [](std::vector<char>& b, std::size_t at) {
    b[at] = static_cast<char>(b[at] ^ 1);
  };
  using Change = std::function<void(std::vector<char>&, const Placed&)>;
  // The same field of the central record at c and the local header at l.
  const auto both = [&](std::size_t c, std::size_t l) -> Change {
    return [=](std::vector<char>& b, const Placed& p) {
      flip(b, p.central + c);
      flip(b, p.local + l);
    };
  };
  // The UTF-8 flag (bit 11 of the flags) of the central record or the local
  // header: a name of ASCII, which every reader reads alike either way.
  const auto utf8_flag = [](bool central) -> Change {
    return [=](std::vector<char>& b, const Placed& p) {
      const std::size_t at = central ? p.central + 9 : p.local + 7;
      b[at] = static_cast<char>(b[at] ^ 0x08);
    };
  };
  const Change data = [&](std::vector<char>& b, const Placed& p) {
    flip(b, p.local + 30 + p.name + p.local_extra + 1);
  };
  struct Case {
    const char* what;
    std::string entry;
    Change change;
  };
  const std::string kWritten = "xl/workbook.xml";
  const Case cases[] = {
      {"a byte of the kept entry's data", kLast, data},
      {"a byte of the written part's data", kWritten, data},
      {"the kept entry's name", kLast, both(46 + kLast.size() - 1, 30 + kLast.size() - 1)},
      {"the kept entry's checksum", kLast, both(16, 14)},
      {"the written part's checksum", kWritten, both(16, 14)},
      {"the kept entry's size", kLast, both(24, 22)},
      {"the written part's size", kWritten, both(24, 22)},
      {"the central record's time", kLast,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.central + 12); }},
      {"the local header's date", kLast,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.local + 12); }},
      {"the kept entry's UTF-8 flag in its central record", kLast, utf8_flag(true)},
      {"the kept entry's UTF-8 flag in its local header", kLast, utf8_flag(false)},
      {"the written part's UTF-8 flag in its central record", kWritten, utf8_flag(true)},
      {"the written part's UTF-8 flag in its local header", kWritten, utf8_flag(false)},
      {"version made by", kLast,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.central + 4); }},
      {"version made by of the written part", kWritten,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.central + 4); }},
      {"a central extra field", kLast,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.central + 46 + p.name + 5); }},
      {"a local extra field", kLast,
       [&](std::vector<char>& b, const Placed& p) { flip(b, p.local + 30 + p.name + 5); }},
      {"the comment", kLast,
       [&](std::vector<char>& b, const Placed& p) {
         flip(b, p.central + 46 + p.name + p.central_extra);
       }},
  };
  // The book, its last entry kept with a comment and fields of its own in
  // each header.
  Layout l = book_entries({});
  l.entries.back().local_extra = field(0xCAFE, "local fields");
  test::CraftedZip z;
  std::vector<std::string> records;
  for (const test::CraftedEntry& e : l.entries) {
    const std::string r = test::CraftedZip::central(e, z.local(e));
    records.push_back(e.name == kLast ? with_extra(r, field(0xCAFE, "central fields"), "a comment")
                                      : r);
  }
  z.directory(records);
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  // The fixture saves as it is.
  {
    test::write_file(file, z.bytes);
    const AssembledHookScope unchanged([](std::vector<char>&) { return true; });
    std::string error;
    Workbook::SaveReport report;
    ASSERT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kSaved) << error;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(file, z.bytes);
    const AssembledHookScope changed([&](std::vector<char>& b) {
      c.change(b, placed(b, c.entry));
      return true;
    });
    std::string error;
    Workbook::SaveReport report;
    EXPECT_EQ(save_with_c5(file, error, report), Workbook::SaveOutcome::kFailed);
    EXPECT_TRUE(report.not_read_back);
    EXPECT_EQ(report.read_back_fault, ArchiveFault::kNone);
    EXPECT_EQ(report.read_back_entry, c.entry);
    EXPECT_EQ(error, "the saved workbook does not read back as written (the entry " + c.entry +
                         " reads back unlike the one written)");
    EXPECT_EQ(test::file_bytes(file), z.bytes);
  }
}

// Once the file is replaced the workbook reads the archive written, as the
// read-back opened it: the sheets after the calculation chain, which the
// save dropped, stand one place earlier there, and a sheet first read after
// the save reads its own part; a second save keeps what the first wrote.
TEST(WorkbookReadBack, TheWorkbookReadsTheArchiveItSaved) {
  KELO_SKIP_IF_MISSING(test::missing_python("zipfile"));
  Parts parts = stale::book({{"Data", R"(<row r="6"><c r="C6"><f>C5*2</f><v>2</v></c></row>)"},
                             {"S", R"(<row r="1"><c r="B1"><v>9</v></c></row>)"}});
  // The chain before the sheets.
  stale::add_calc_chain(parts, R"(<c r="C6" i="1"/>)", 4);
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  test::write_file(file, test::zip_bytes(parts));
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook) << o.detail;
  Workbook& wb = *o.workbook;
  ASSERT_EQ(wb.select_sheet("Data"), SheetSelection::kSelected);
  wb.write_number(6, 3, 4.0);  // the formula written over: the chain goes
  std::string error;
  ASSERT_EQ(wb.save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
  ASSERT_EQ(wb.select_sheet("S"), SheetSelection::kSelected);
  EXPECT_EQ(wb.read(1, 2).number, 9.0);
  wb.write_number(1, 3, 7.0);
  ASSERT_EQ(wb.save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
  // What Python's zipfile finds in the file.
  EXPECT_EQ(test::python_lines("zipfile", folder.path(),
                               "import zipfile\n"
                               "z = zipfile.ZipFile(r'''" +
                                   file.string() +
                                   "''')\n"
                                   "print(z.testzip())\n"
                                   "print(','.join(z.namelist()))\n"
                                   "print(b'<v>9</v>' in z.read('xl/worksheets/sheet2.xml'))\n"),
            (std::vector<std::string>{"None",
                                      "[Content_Types].xml,_rels/.rels,xl/workbook.xml,xl/_rels/"
                                      "workbook.xml.rels,xl/worksheets/sheet1.xml,xl/worksheets/"
                                      "sheet2.xml",
                                      "True"}));
  WorkbookOpening again = Workbook::open(file.string());
  ASSERT_TRUE(again.workbook) << again.detail;
  ASSERT_EQ(again.workbook->select_sheet("Data"), SheetSelection::kSelected);
  EXPECT_EQ(again.workbook->read(6, 3).number, 4.0);
  ASSERT_EQ(again.workbook->select_sheet("S"), SheetSelection::kSelected);
  EXPECT_EQ(again.workbook->read(1, 3).number, 7.0);
}

}  // namespace
}  // namespace kelo::platform
