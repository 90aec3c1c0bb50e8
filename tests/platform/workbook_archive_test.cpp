// The archive a save writes: every entry it copies keeps its data byte for
// byte and what its records say of them (libzip writes the headers anew),
// and the parts it writes anew are stored as a spreadsheet program stores
// them, without the 64-bit extension a part of unknown size would get. An
// archive that readers could read in different ways is refused at opening,
// and one whose stored data are damaged in any part, copied, written anew
// or dropped, is refused at opening where opening reads that part, else
// fails the save; either file stays byte for byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/layout.h"
#include "platform/workbook/zip.h"
#include "stale_shapes.h"
#include "support/file_faults.h"
#include "support/oracle_programs.h"
#include "support/second_reader.h"
#include "support/zip_records.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

// The headers of an archive libzip wrote changed to what another program
// writes: made by version 4.5 on FAT, no file attributes, the oldest DOS
// time, and the deflate option bits of its fastest setting.
std::vector<char> as_another_program_wrote(std::vector<char> b) {
  for (const test::ZipRecord& r : test::zip_records(b)) {
    // Find the central record again by its bytes.
    const auto at = static_cast<std::size_t>(
        std::search(b.begin(), b.end(), r.central_bytes.begin(), r.central_bytes.begin() + 42) -
        b.begin());
    if (at >= b.size()) throw std::runtime_error("no central record for " + r.name);
    test::put_le16(b, at + 4, 0x002D);
    test::put_le16(b, at + 8, static_cast<std::uint16_t>(r.central_flags | 0x0004));
    test::put_le16(b, at + 12, 0x0000);
    test::put_le16(b, at + 14, 0x0021);
    test::put_le32(b, at + 38, 0);
    const std::size_t local = r.local_offset;
    test::put_le16(b, local + 6, static_cast<std::uint16_t>(r.local_flags | 0x0004));
    test::put_le16(b, local + 10, 0x0000);
    test::put_le16(b, local + 12, 0x0021);
  }
  return b;
}

// A workbook whose sheet Data holds C5 and a formula on it in C6, whose
// sheet S reads Data!C5, with a calculation chain.
Parts book_with_chain() {
  Parts parts = stale::book(
      {{"Data",
        R"(<row r="5"><c r="C5"><v>1</v></c></row><row r="6"><c r="C6"><f>C5*2</f><v>2</v></c></row>)"},
       {"S", R"(<row r="1"><c r="A1"><f>Data!C5+1</f><v>2</v></c><c r="B1"><v>9</v></c></row>)"}});
  stale::add_calc_chain(parts, R"(<c r="C6" i="1"/><c r="A1" i="2"/>)");
  return parts;
}

TEST(WorkbookArchive, CopiedEntriesKeepTheirDataAndNewOnesAreStoredWithoutTheExtension) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  struct Case {
    std::string name;
    std::function<void(Workbook&)> batch;
    std::set<std::string> rewritten;
    std::set<std::string> gone;
  };
  const Case cases[] = {
      {"a cell written beside the formulas",
       [](Workbook& wb) {
         ASSERT_EQ(wb.select_sheet("S"), SheetSelection::kSelected);
         wb.write_number(3, 3, 4.0);
       },
       {"xl/worksheets/sheet2.xml", "xl/workbook.xml"},
       {}},
      {"a written cell whose readers are on a sheet read as a stream",
       [](Workbook& wb) {
         ASSERT_EQ(wb.select_sheet("Data"), SheetSelection::kSelected);
         wb.write_number(5, 3, 4.0);
       },
       {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/workbook.xml"},
       {}},
      {"a formula written over, the chain dropped",
       [](Workbook& wb) {
         ASSERT_EQ(wb.select_sheet("Data"), SheetSelection::kSelected);
         wb.write_number(6, 3, 4.0);
       },
       {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/workbook.xml",
        "[Content_Types].xml", "xl/_rels/workbook.xml.rels"},
       {"xl/calcChain.xml"}},
  };
  test::TempFolder folder;
  // Parts deflated, as spreadsheet programs write them, parts stored, and
  // parts followed by data descriptors, with the UTF-8 flag.
  enum class Form { kDeflated, kStored, kDescribed };
  for (const Form form : {Form::kDeflated, Form::kStored, Form::kDescribed}) {
    SCOPED_TRACE(form == Form::kDeflated ? "deflated"
                 : form == Form::kStored ? "stored"
                                         : "with data descriptors");
    std::vector<char> input =
        as_another_program_wrote(test::zip_bytes(book_with_chain(), form == Form::kStored));
    if (form == Form::kDescribed) input = test::with_descriptors(input);
    std::map<std::string, test::ZipRecord> before;
    for (test::ZipRecord& r : test::zip_records(input)) before[r.name] = std::move(r);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      auto wb = Workbook::from_bytes(input, "/nowhere/book.xlsx").workbook;
      ASSERT_TRUE(wb);
      c.batch(*wb);
      std::vector<char> bytes;
      std::string error;
      ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
      std::set<std::string> names;
      for (const test::ZipRecord& r : test::zip_records(bytes)) {
        SCOPED_TRACE(r.name);
        names.insert(r.name);
        ASSERT_EQ(before.count(r.name), 1U);
        const test::ZipRecord& was = before.at(r.name);
        // Of known size: no 64-bit field, and no version beyond 2.0.
        EXPECT_LE(r.local_needed, 20);
        EXPECT_EQ(r.central_needed, r.local_needed);
        EXPECT_FALSE(test::has_extra(r.local_extra, 0x0001));
        EXPECT_FALSE(test::has_extra(r.central_extra, 0x0001));
        // libzip writes every entry's sizes into its local header.
        EXPECT_EQ(r.local_flags & 0x0008, 0);
        EXPECT_TRUE(r.descriptor.empty());
        if (c.rewritten.count(r.name) == 0) {
          EXPECT_EQ(r.data, was.data);
          EXPECT_EQ(r.local_method, was.central_method);
          EXPECT_EQ(r.central_method, was.central_method);
          EXPECT_EQ(r.crc, was.crc);
          EXPECT_EQ(r.compressed, was.compressed);
          EXPECT_EQ(r.size, was.size);
          EXPECT_EQ(r.external, was.external);
          EXPECT_EQ(r.central_time, was.central_time);
          EXPECT_EQ(r.central_date, was.central_date);
        } else {
          // Written anew deflated, version 2.0.
          EXPECT_EQ(r.local_method, 8);
          EXPECT_EQ(r.central_method, 8);
          EXPECT_EQ(r.local_needed, 20);
          EXPECT_NE(r.data, was.data);
          EXPECT_EQ(r.external, was.external);
          EXPECT_EQ(r.central_time, was.central_time);
          EXPECT_EQ(r.central_date, was.central_date);
        }
      }
      for (const auto& [name, r] : before)
        EXPECT_EQ(names.count(name), c.gone.count(name) ? 0U : 1U) << name;
      // Another reader takes the archive as written.
      const fs::path file = folder.path() / "saved.xlsx";
      test::write_file(file, bytes);
      EXPECT_EQ(test::second_reader(file, "S", {"B1"}, test::Shown::kStoredValue), "9\n");
    }
  }
}

// What Python's zipfile reads of the file: after testzip found every entry
// sound, each entry's name and the CRC-32 of its content, a line each; else
// what it said.
std::string python_zip_entries(const fs::path& file) {
  const fs::path py = file.parent_path() / "entries.py";
  std::ofstream(py) << "import sys, zipfile, zlib\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "bad = z.testzip()\n"
                       "if bad is not None:\n"
                       "    print('damaged', bad)\n"
                       "else:\n"
                       "    for i in z.infolist():\n"
                       "        print(i.filename, zlib.crc32(z.read(i)))\n";
  const test::Ran ran = test::run_python("zipfile", py, "'" + file.string() + "'");
  return ran.status == 0 ? ran.out : test::ran_well(ran).message();
}

// The same lines for entries listed by hand: name and content.
std::string entry_lines(const Parts& parts) {
  std::string out;
  for (const auto& [name, content] : parts)
    out += name + " " +
           std::to_string(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                                static_cast<uInt>(content.size()))) +
           "\n";
  return out;
}

// A workbook whose sheet S holds a formula on Data!C5 (stale once the batch
// writes C5) and 9 in B1; with the entries a case adds.
Parts crafted_book() {
  return stale::book({stale::data_sheet(),
                      {"S", R"(<row r="1"><c r="A1"><f>Data!C5+1</f><v>2</v></c>)"
                            R"(<c r="B1"><v>9</v></c></row>)"}});
}

std::vector<test::CraftedEntry> deflated_entries(const Parts& parts) {
  std::vector<test::CraftedEntry> entries;
  for (const auto& [name, content] : parts) entries.push_back(test::crafted(name, content));
  return entries;
}

// The entries laid out one after the other, then their directory; between
// entries, gap bytes of junk.
std::vector<char> laid_out(const std::vector<test::CraftedEntry>& entries, std::size_t gap = 0) {
  test::CraftedZip z;
  std::vector<std::string> records;
  for (const test::CraftedEntry& e : entries) {
    records.push_back(test::CraftedZip::central(e, z.local(e)));
    z.append(std::string(gap, 'J'));
  }
  z.directory(records);
  return z.bytes;
}

std::size_t index_of(const std::vector<test::CraftedEntry>& entries, const std::string& name) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return i;
  throw std::runtime_error("no entry " + name);
}

// Two directories: the first end record's comment holds a second directory
// and end record, whose records are the first's with change applied (by
// index; offsets: where each entry's local header stands).
std::vector<char> two_end_records(
    std::vector<test::CraftedEntry> entries, const std::vector<test::CraftedEntry>& hidden,
    const std::function<void(std::vector<std::size_t>& offsets,
                             const std::vector<std::size_t>& hidden_offsets)>& change) {
  test::CraftedZip z;
  std::vector<std::size_t> offsets, hidden_offsets;
  for (const test::CraftedEntry& e : entries) offsets.push_back(z.local(e));
  for (const test::CraftedEntry& e : hidden) hidden_offsets.push_back(z.local(e));
  std::string first, second;
  for (std::size_t i = 0; i < entries.size(); ++i)
    first += test::CraftedZip::central(entries[i], offsets[i]);
  std::vector<std::size_t> changed = offsets;
  change(changed, hidden_offsets);
  for (std::size_t i = 0; i < entries.size(); ++i)
    second += test::CraftedZip::central(entries[i], changed[i]);
  const std::size_t first_at = z.bytes.size();
  z.append(first);
  const std::size_t second_at = z.bytes.size() + 22;
  const std::string second_end =
      test::CraftedZip::end_record(entries.size(), second.size(), second_at);
  z.append(test::CraftedZip::end_record(entries.size(), first.size(), first_at,
                                        second.size() + second_end.size()));
  z.append(second);
  z.append(second_end);
  return z.bytes;
}

// A 64-bit end record for count records of the directory at offset, and
// a locator naming a 64-bit end record at at.
std::string end_record64(std::size_t count, std::size_t size, std::size_t offset) {
  std::vector<char> r(56);
  test::put_le32(r, 0, 0x06064b50);
  test::put_le32(r, 4, 44);
  test::put_le16(r, 12, 45);
  test::put_le16(r, 14, 45);
  test::put_le32(r, 24, static_cast<std::uint32_t>(count));
  test::put_le32(r, 32, static_cast<std::uint32_t>(count));
  test::put_le32(r, 40, static_cast<std::uint32_t>(size));
  test::put_le32(r, 48, static_cast<std::uint32_t>(offset));
  return {r.begin(), r.end()};
}

std::string locator64(std::size_t at) {
  std::vector<char> r(20);
  test::put_le32(r, 0, 0x07064b50);
  test::put_le32(r, 8, static_cast<std::uint32_t>(at));
  test::put_le32(r, 16, 1);
  return {r.begin(), r.end()};
}

// The end record that tells readers to take the 64-bit one.
std::string full_end_record() {
  std::vector<char> r(22);
  test::put_le32(r, 0, 0x06054b50);
  for (std::size_t at = 8; at < 12; ++at) r[at] = '\xFF';
  for (std::size_t at = 12; at < 20; ++at) r[at] = '\xFF';
  return {r.begin(), r.end()};
}

// The book's entries laid out, with a copy of sheet1 holding A9999 "HIDDEN"
// that no directory of the plain book names; directory A, the book's, and
// directory B, A's records with sheet1 at the hidden copy, are handed to
// tail, which lays out the rest of the file after the entries.
std::vector<char> with_hidden_directory(
    const std::function<void(test::CraftedZip& z, const std::string& a, const std::string& b)>&
        tail) {
  const std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
  test::CraftedZip z;
  std::vector<std::size_t> offsets;
  for (const test::CraftedEntry& e : entries) offsets.push_back(z.local(e));
  const std::size_t sheet1 = index_of(entries, "xl/worksheets/sheet1.xml");
  test::CraftedEntry hidden = test::crafted(
      "xl/worksheets/sheet1.xml",
      std::string("<worksheet xmlns=\"") + stale::kMain +
          R"("><sheetData><row r="9999"><c r="A9999" t="inlineStr"><is><t>HIDDEN</t></is></c></row></sheetData></worksheet>)");
  const std::size_t hidden_at = z.local(hidden);
  std::string a, b;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    a += test::CraftedZip::central(entries[i], offsets[i]);
    b += i == sheet1 ? test::CraftedZip::central(hidden, hidden_at)
                     : test::CraftedZip::central(entries[i], offsets[i]);
  }
  tail(z, a, b);
  return z.bytes;
}

// Directory B with its end record, then a gap, then directory A with its
// end record: B's end record stands distance bytes before the file's end.
std::vector<char> end_record_at_distance(std::size_t distance) {
  return with_hidden_directory(
      [distance](test::CraftedZip& z, const std::string& a, const std::string& b) {
        const std::size_t count = crafted_book().size();
        const std::size_t b_at = z.bytes.size();
        z.append(b);
        const std::size_t b_end = z.bytes.size();
        z.append(test::CraftedZip::end_record(count, b.size(), b_at));
        const std::size_t size = b_end + distance;
        z.append(std::string(size - b_end - 22 - a.size() - 22, 'J'));
        const std::size_t a_at = z.bytes.size();
        z.append(a);
        z.append(test::CraftedZip::end_record(count, a.size(), a_at));
      });
}

// A text of exactly n bytes, some of it repeated.
std::string text_of(std::size_t n) {
  std::string t = "<data>";
  for (int i = 0; t.size() < n; ++i) t += "<v>" + std::to_string(i * 7919 % 1000) + "</v>";
  t.resize(n);
  return t;
}

// Writes a number into Data!C5 of the workbook opened and saves it over its
// file: what a batch does to a workbook it opened.
void save_a_write(WorkbookOpening& o) {
  ASSERT_TRUE(o.workbook) << o.detail;
  ASSERT_EQ(o.workbook->select_sheet("Data"), SheetSelection::kSelected);
  o.workbook->write_number(5, 3, 4.0);
  std::string error;
  ASSERT_EQ(o.workbook->save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
}

// A workbook refused at opening for its archive's fault, naming the
// entries, the file byte for byte.
void expect_refused(const WorkbookOpening& o, ArchiveFault fault, const std::string& named,
                    const std::string& other, const fs::path& file,
                    const std::vector<char>& input) {
  EXPECT_FALSE(o.workbook);
  EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
  EXPECT_EQ(o.archive_fault, fault);
  EXPECT_EQ(o.detail, named);
  EXPECT_EQ(o.other_entry, other);
  EXPECT_EQ(test::file_bytes(file), input);
}

// Crafted archives, each written here record by record: refused at opening
// where readers could take different entries from it, and where an
// entry's stored data do not hold, whatever its name and whether the save
// would copy, write anew or drop it (the save would fail for it once the
// batch computed); else saved so that Python's zipfile, openpyxl and the
// program read the same entries, with the file no larger than what the
// batch wrote adds. A refused file stays byte for byte.
TEST(WorkbookArchive, ACraftedArchiveIsRefusedOrSavedAsEveryReaderReadsIt) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  enum class Outcome { kRefused, kSaved };
  struct Case {
    std::string what;
    std::function<std::vector<char>()> make;
    Outcome outcome;
    ArchiveFault fault = ArchiveFault::kNone;  // kRefused
    std::string named = {};                    // kRefused
    std::string other = {};                    // kRefused
    Parts extra = {};                          // kSaved: the entries beyond the book's
  };
  const std::string sheet1 = "xl/worksheets/sheet1.xml", sheet2 = "xl/worksheets/sheet2.xml";
  const std::string app = "docProps/app.xml";
  // An entry of 10 263 bytes whose records claim another size.
  const auto size_lie = [app](std::uint32_t claimed) {
    return [app, claimed] {
      std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
      entries.push_back(test::crafted(app, text_of(10263)));
      entries.back().size = claimed;
      return laid_out(entries);
    };
  };
  std::vector<Case> cases = {
      {"a: two end records, the second directory's sheets swapped",
       [&] {
         const auto entries = deflated_entries(crafted_book());
         return two_end_records(entries, {}, [&](auto& offsets, const auto&) {
           std::swap(offsets[index_of(entries, sheet1)], offsets[index_of(entries, sheet2)]);
         });
       },
       Outcome::kRefused, ArchiveFault::kSecondEndRecord},
      {"a: two end records, the second's sheet at an entry nothing else names",
       [&] {
         const auto entries = deflated_entries(crafted_book());
         test::CraftedEntry hidden = test::crafted(sheet1, "<worksheet/>");
         hidden.crc ^= 1;
         return two_end_records(entries, {hidden}, [&](auto& offsets, const auto& hidden_at) {
           offsets[index_of(entries, sheet1)] = hidden_at[0];
         });
       },
       Outcome::kRefused, ArchiveFault::kSecondEndRecord},
      {"b: 40 more central records at one stored part of 1 MiB",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         test::CraftedEntry big = test::crafted("xl/media/image1.bin", text_of(1 << 20), false);
         test::CraftedZip z;
         std::vector<std::string> records;
         for (const test::CraftedEntry& e : entries)
           records.push_back(test::CraftedZip::central(e, z.local(e)));
         const std::size_t at = z.local(big);
         for (int k = 1; k <= 41; ++k) {
           big.name = "xl/media/image" + std::to_string(k) + ".bin";
           records.push_back(test::CraftedZip::central(big, at));
         }
         z.directory(records);
         return z.bytes;
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, "xl/media/image2.bin"},
      {"c: a copied part's local header names another part",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         entries[index_of(entries, "_rels/.rels")].local_name = "_rels/.relz";
         return laid_out(entries);
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, "_rels/.rels"},
      {"c: a rewritten sheet's local header names another part",
       [&] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         entries[index_of(entries, sheet2)].local_name = "xl/worksheets/sheet9.xml";
         return laid_out(entries);
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, sheet2},
      {"c: a local header with other sizes",
       [] {
         std::vector<char> b = laid_out(deflated_entries(crafted_book()));
         b[22] = static_cast<char>(b[22] + 1);  // the first entry's size
         return b;
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, "[Content_Types].xml"},
      {"c: a local header with another method",
       [] {
         std::vector<char> b = laid_out(deflated_entries(crafted_book()));
         test::put_le16(b, 8, 0);
         return b;
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, "[Content_Types].xml"},
      {"c: a local header announcing a data descriptor its central record has not",
       [] {
         std::vector<char> b = laid_out(deflated_entries(crafted_book()));
         test::put_le16(b, 6, 0x0008);
         return b;
       },
       Outcome::kRefused, ArchiveFault::kHeaderDiffers, "[Content_Types].xml"},
      {"d: a folder entry whose checksum does not hold",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         entries.push_back(test::crafted("xl/media/", "x", false));
         entries.back().crc ^= 0x5A5A;
         return laid_out(entries);
       },
       Outcome::kRefused, ArchiveFault::kNone, "xl/media/"},
      // Refused for its name before its data are read: unzip extracts it
      // under the name of the entry before it.
      {"d: an entry without a name whose deflate data are invalid",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         entries.push_back(test::crafted("", text_of(300)));
         entries.back().data.assign(entries.back().data.size(), '\xFF');
         return laid_out(entries);
       },
       Outcome::kRefused, ArchiveFault::kNamesReadApart, ""},
      {"e: 10 258 bytes claimed for 10 263", size_lie(10258), Outcome::kRefused,
       ArchiveFault::kNone, app},
      {"e: 5 131 bytes claimed for 10 263", size_lie(5131), Outcome::kRefused, ArchiveFault::kNone,
       app},
      {"e: 20 526 bytes claimed for 10 263", size_lie(20526), Outcome::kRefused,
       ArchiveFault::kNone, app},
      {"e: data after the end of the deflate stream",
       [app] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         entries.push_back(test::crafted(app, text_of(10263)));
         entries.back().data += "trailer";
         return laid_out(entries);
       },
       Outcome::kRefused, ArchiveFault::kNone, app},
      {"f: a copied part's data holding another entry's local header",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         test::CraftedEntry inner = test::crafted("customXml/item2.xml", "<inner/>", false);
         test::CraftedZip holder;
         holder.local(inner);
         test::CraftedEntry outer = test::crafted(
             "customXml/item1.xml", std::string(holder.bytes.begin(), holder.bytes.end()), false);
         test::CraftedZip z;
         std::vector<std::string> records;
         for (const test::CraftedEntry& e : entries)
           records.push_back(test::CraftedZip::central(e, z.local(e)));
         const std::size_t at = z.local(outer);
         records.push_back(test::CraftedZip::central(outer, at));
         records.push_back(test::CraftedZip::central(inner, at + 30 + outer.name.size()));
         z.directory(records);
         return z.bytes;
       },
       Outcome::kRefused, ArchiveFault::kEntriesOverlap, "customXml/item1.xml",
       "customXml/item2.xml"},
      {"an entry that runs into the central directory",
       [] {
         std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
         test::CraftedZip z;
         std::vector<std::string> records;
         for (const test::CraftedEntry& e : entries)
           records.push_back(test::CraftedZip::central(e, z.local(e)));
         const test::CraftedEntry last = test::crafted("customXml/item1.xml", text_of(102), false);
         records.push_back(test::CraftedZip::central(last, z.local(last)));
         z.bytes.resize(z.bytes.size() - 2);  // its last two bytes are the directory's
         z.directory(records);
         return z.bytes;
       },
       Outcome::kRefused, ArchiveFault::kEntriesOverlap, "customXml/item1.xml"},
      {"a 64-bit end record before the locator besides the one the locator names",
       [] {
         return with_hidden_directory(
             [](test::CraftedZip& z, const std::string& a, const std::string& b) {
               const std::size_t count = crafted_book().size();
               const std::size_t a_at = z.bytes.size();
               z.append(a);
               const std::size_t named = z.bytes.size();
               z.append(end_record64(count, a.size(), a_at));
               const std::size_t b_at = z.bytes.size();
               z.append(b);
               z.append(end_record64(count, b.size(), b_at));
               z.append(locator64(named));
               z.append(full_end_record());
             });
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"a 32-bit end record naming B, its locator leading to A",
       [] {
         return with_hidden_directory(
             [](test::CraftedZip& z, const std::string& a, const std::string& b) {
               const std::size_t count = crafted_book().size();
               const std::size_t b_at = z.bytes.size();
               z.append(b);
               const std::size_t a_at = z.bytes.size();
               z.append(a);
               const std::size_t named = z.bytes.size();
               z.append(end_record64(count, a.size(), a_at));
               z.append(locator64(named));
               z.append(test::CraftedZip::end_record(count, b.size(), b_at));
             });
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"one end record giving A's offset, B of A's length right before it",
       [] {
         return with_hidden_directory(
             [](test::CraftedZip& z, const std::string& a, const std::string& b) {
               const std::size_t a_at = z.bytes.size();
               z.append(a);
               z.append(b);
               z.append(test::CraftedZip::end_record(crafted_book().size(), a.size(), a_at));
             });
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"an end record whose comment holds B and an end record libzip cannot take",
       [] {
         return with_hidden_directory([](test::CraftedZip& z, const std::string& a,
                                         const std::string& b) {
           const std::size_t count = crafted_book().size();
           const std::size_t a_at = z.bytes.size();
           z.append(a);
           // B's end record is off by one: where it points, no directory starts.
           const std::size_t b_at = z.bytes.size() + 22;
           const std::string b_end = test::CraftedZip::end_record(count, b.size(), b_at - 1);
           z.append(test::CraftedZip::end_record(count, a.size(), a_at, b.size() + b_end.size()));
           z.append(b);
           z.append(b_end);
         });
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"a comment holding an end record that points nowhere",
       [] {
         std::vector<char> bytes = laid_out(deflated_entries(crafted_book()));
         const std::string nowhere = test::CraftedZip::end_record(3, 4000, 1u << 30);
         test::put_le16(bytes, bytes.size() - 2, static_cast<std::uint16_t>(nowhere.size()));
         bytes.insert(bytes.end(), nowhere.begin(), nowhere.end());
         return bytes;
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"a second directory whose end record stands where libzip's search begins",
       [] { return end_record_at_distance(65558); }, Outcome::kRefused,
       ArchiveFault::kSecondEndRecord},
      {"an archive comment",
       [] {
         std::vector<char> bytes = laid_out(deflated_entries(crafted_book()));
         const std::string comment = "written by hand";
         test::put_le16(bytes, bytes.size() - 2, static_cast<std::uint16_t>(comment.size()));
         bytes.insert(bytes.end(), comment.begin(), comment.end());
         return bytes;
       },
       Outcome::kSaved},
      {"a comment holding a locator right before an end record",
       [] {
         std::vector<char> bytes = laid_out(deflated_entries(crafted_book()));
         const std::size_t end = bytes.size() - 22;
         const std::string held = locator64(end) + test::CraftedZip::end_record(0, 0, 0);
         test::put_le16(bytes, bytes.size() - 2, static_cast<std::uint16_t>(held.size()));
         bytes.insert(bytes.end(), held.begin(), held.end());
         return bytes;
       },
       Outcome::kRefused, ArchiveFault::kReadManyWays},
      {"a comment holding the signatures of a 64-bit end record and its locator, no end "
       "record after them",
       [] {
         std::vector<char> bytes = laid_out(deflated_entries(crafted_book()));
         const std::string comment =
             std::string("PK\6\6 and PK\6\7") + locator64(0) + end_record64(3, 10, 0).substr(0, 30);
         test::put_le16(bytes, bytes.size() - 2, static_cast<std::uint16_t>(comment.size()));
         bytes.insert(bytes.end(), comment.begin(), comment.end());
         return bytes;
       },
       Outcome::kSaved},
      {"a second directory whose end record stands a byte before libzip's search",
       [] { return end_record_at_distance(65559); }, Outcome::kSaved},
      {"gaps between entries and a sound folder entry",
       [] {
         Parts parts = crafted_book();
         std::vector<test::CraftedEntry> entries = deflated_entries(parts);
         entries.push_back(test::crafted("xl/media/", "", false));
         return laid_out(entries, 100);
       },
       Outcome::kSaved,
       ArchiveFault::kNone,
       "",
       "",
       {{"xl/media/", ""}}},
  };
  // The same damage in parts a save would write anew or drop, whose old
  // data would reach no file: refused at opening all the same. A batch
  // writing into Data (sheet1) streams S (sheet2) anew without its stale
  // value; writing over C6's formula drops the calculation chain and writes
  // the content types anew; the workbook part is written anew by every
  // save.
  enum class Damage { kSizeLie, kTrailer, kChecksum };
  struct Damaged {
    std::string part;
    Parts (*book)();
    std::vector<Damage> damages;
  };
  const std::vector<Damage> every = {Damage::kSizeLie, Damage::kTrailer, Damage::kChecksum};
  const Damaged damaged[] = {
      {sheet1, crafted_book, every},
      {sheet2, crafted_book, every},
      {"xl/workbook.xml", crafted_book, {Damage::kTrailer}},
      {"xl/calcChain.xml", book_with_chain, every},
      {"[Content_Types].xml", book_with_chain, every},
  };
  for (const Damaged& d : damaged)
    for (const Damage how : d.damages) {
      const char* what = how == Damage::kSizeLie   ? "a byte less claimed, its checksum right"
                         : how == Damage::kTrailer ? "data after the end of its deflate stream"
                                                   : "a checksum that does not hold";
      cases.push_back({d.part + ": " + what,
                       [d, how] {
                         std::vector<test::CraftedEntry> entries = deflated_entries(d.book());
                         test::CraftedEntry& e = entries[index_of(entries, d.part)];
                         if (how == Damage::kSizeLie) e.size -= 1;
                         if (how == Damage::kTrailer) e.data += "trailer";
                         if (how == Damage::kChecksum) e.crc ^= 0x0100;
                         return laid_out(entries);
                       },
                       Outcome::kRefused, ArchiveFault::kNone, d.part});
    }
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<char> input = c.make();
    test::write_file(file, input);
    WorkbookOpening o = Workbook::open(file.string());
    if (c.outcome == Outcome::kRefused) {
      expect_refused(o, c.fault, c.named, c.other, file, input);
      continue;
    }
    ASSERT_TRUE(o.workbook) << o.detail;
    ASSERT_EQ(o.workbook->select_sheet("Data"), SheetSelection::kSelected);
    o.workbook->write_number(5, 3, 4.0);
    std::string error;
    Workbook::SaveReport report;
    const Workbook::SaveOutcome saved = o.workbook->save_if_unchanged(error, &report);
    ASSERT_EQ(saved, Workbook::SaveOutcome::kSaved) << error;
    const std::vector<char> output = test::file_bytes(file);
    // Every entry once, the sheets as the batch left them: no larger than
    // the input but for the rewritten parts' few bytes; no comment carried.
    EXPECT_LE(output.size(), input.size() + 1024);
    EXPECT_EQ(test::le32(output, output.size() - 22), 0x06054b50U);
    EXPECT_EQ(test::le16(output, output.size() - 2), 0);
    Parts expected = test::unzip(output);
    EXPECT_EQ(python_zip_entries(file), entry_lines(expected));
    std::set<std::string> names;
    for (const auto& [name, content] : expected) names.insert(name);
    for (const auto& [name, content] : crafted_book()) EXPECT_EQ(names.count(name), 1U) << name;
    for (const auto& [name, content] : c.extra) EXPECT_EQ(test::part(expected, name), content);
    EXPECT_EQ(names.size(), crafted_book().size() + c.extra.size());
    EXPECT_EQ(test::second_reader(file, "S", {"B1", "A1"}, test::Shown::kStoredValue), "9\nNone\n");
    WorkbookOpening again = Workbook::open(file.string());
    ASSERT_TRUE(again.workbook) << again.detail;
    ASSERT_EQ(again.workbook->select_sheet("Data"), SheetSelection::kSelected);
    EXPECT_EQ(again.workbook->read(5, 3).number, 4.0);
  }
}

// An entry beside the book's, its name stored as raw, its content its name:
// flagged UTF-8 or not, with the extra fields of its central record and of
// its local header.
test::CraftedEntry named_entry(const std::string& raw, bool flagged, std::string central_extra = {},
                               std::string local_extra = {}) {
  test::CraftedEntry e = test::crafted(raw, "entry " + raw, false);
  e.flags = flagged ? 0x0800 : 0;
  e.central_extra = std::move(central_extra);
  e.local_extra = std::move(local_extra);
  return e;
}

// How the readers at hand name a zip's entries, in the central directory's
// order: libzip (with Unicode path fields, as the program reads), Python's
// zipfile (without them, a name not flagged in code page 437), zipfile told
// that such names are UTF-8 (empty where one is not), Info-ZIP's unzip (the
// fields of names not flagged; empty where it is missing).
struct Listings {
  std::vector<std::string> libzip, zipfile, zipfile_utf8, unzip;
};

std::vector<std::string> from_hex_list(const std::string& line) {
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ',') {
      names.push_back(name);
      name.clear();
    } else if (i + 1 < line.size()) {
      name += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
      ++i;
    }
  }
  return names;
}

Listings listings(const fs::path& file, bool with_unzip) {
  Listings l;
  for (const auto& [name, content] : test::unzip(test::file_bytes(file))) l.libzip.push_back(name);
  const std::vector<std::string> lines =
      test::python_lines("zipfile", file.parent_path(),
                         "import zipfile\n"
                         "f = r'''" +
                             file.string() +
                             "'''\n"
                             "def names(z):\n"
                             "    return ','.join(i.filename.encode('utf-8', "
                             "'surrogateescape').hex() for i in z.infolist())\n"
                             "print(names(zipfile.ZipFile(f)))\n"
                             "try:\n"
                             "    print(names(zipfile.ZipFile(f, metadata_encoding='utf-8')))\n"
                             "except UnicodeDecodeError:\n"
                             "    print('-')\n");
  if (lines.size() == 2) {
    l.zipfile = from_hex_list(lines[0]);
    if (lines[1] != "-") l.zipfile_utf8 = from_hex_list(lines[1]);
  }
  if (with_unzip) {
    const test::Ran ran = test::run_shell("LC_ALL=C.UTF-8 unzip -Z1 '" + file.string() + "'");
    EXPECT_TRUE(test::ran_well(ran));
    std::istringstream in(ran.out);
    for (std::string line; std::getline(in, line);)
      l.unzip.push_back(test::from_unzip_listing(line));
  }
  return l;
}

// Entries whose names readers map otherwise than libzip: refused at
// opening as read in more than one way, the file byte for byte, where a
// reader takes the name libzip gives one entry for another entry, or gives
// two entries one name, part names compared without case; else opened and
// saved, every reader reading the names it read before. Each refused case
// names the reader at hand that reads it apart (none: a reader not at hand,
// zipfile from Python 3.12 on, which takes the last field, or a rule of
// this program's own: more than one Unicode path field in a header, one
// that is not sound).
TEST(WorkbookArchive, NamesReadersMapApartAreRefused) {
  KELO_SKIP_IF_MISSING(test::missing_python("zipfile"));
  const bool unzip = !test::missing_program("unzip", "unzip");
  if (!unzip)
    test::skip_and_go_on(*test::missing_program("unzip", "unzip") +
                         ": the cases Info-ZIP reads apart are not checked with it");
  enum class Reader { kNone, kZipfile, kZipfileUtf8, kUnzip };
  struct Case {
    std::string what;
    std::vector<test::CraftedEntry> entries;  // beside the book's
    Reader reader;                            // kNone and not refused: it opens
    bool refused = true;
  };
  const auto field = [](const std::string& raw, const std::string& name) {
    return test::unicode_path_field(raw, name);
  };
  const std::string m = "xl/media/";
  // ä, Ä, ö in UTF-8 and in code page 437; ä's UTF-8 read in code page 437
  // (├ñ), in UTF-8.
  const std::string ae = "\xC3\xA4", AE = "\xC3\x84", oe = "\xC3\xB6";
  const std::string ae437 = "\x84", oe437 = "\x94";
  const std::string ae_read_as_437 = "\xE2\x94\x9C\xC3\xB1";
  // A name zipfile takes for another entry's: stored as blätt9 in code page
  // 437 with a field naming bl├ñtt1, which zipfile reads the UTF-8 blätt1 as.
  const std::string y = m + "bl" + ae437 + "tt9.bin";
  const test::CraftedEntry named_apart =
      named_entry(y, false, field(y, m + "bl" + ae_read_as_437 + "tt1.bin"));
  // A chain: the first entry's name, read without its field, is the name
  // the second's field gives; the second's, read without it, no entry's.
  const auto chain = [&](const std::string& first) {
    return std::vector<test::CraftedEntry>{
        named_entry(first, false, field(first, m + "bild" + AE + ".bin")),
        named_entry(m + "bild" + oe437 + ".bin", false,
                    field(m + "bild" + oe437 + ".bin", m + "bild" + ae + ".bin"))};
  };
  const std::string two = m + "bild" + ae437 + ".bin";
  std::vector<Case> cases = {
      {"a field naming what zipfile reads another entry as, the renamed entry first",
       {named_apart, named_entry(m + "bl" + ae + "tt1.bin", false)},
       Reader::kZipfile},
      {"a field naming what zipfile reads another entry as, the renamed entry last",
       {named_entry(m + "bl" + ae + "tt1.bin", false), named_apart},
       Reader::kZipfile},
      {"no field: a flagged name zipfile reads another entry's UTF-8 as",
       {named_entry(m + "bl" + ae_read_as_437 + "tt1.bin", true),
        named_entry(m + "bl" + ae + "tt1.bin", false)},
       Reader::kZipfile},
      {"two fields, the first naming the entry, the last another entry",
       {named_entry(two, false,
                    field(two, m + "bild" + AE + "1.bin") + field(two, m + "bild" + AE + "2.bin")),
        named_entry(m + "bild" + AE + "2.bin", true)},
       Reader::kUnzip},
      {"two fields naming the entry alike",
       {named_entry(two, false,
                    field(two, m + "bild" + ae + ".bin") + field(two, m + "bild" + ae + ".bin"))},
       Reader::kNone},
      {"two fields in the local header",
       {named_entry(two, false, field(two, m + "bild" + ae + ".bin"),
                    field(two, m + "bild" + ae + ".bin") + field(two, m + "bild" + ae + ".bin"))},
       Reader::kNone},
      {"a one-way chain, the renamed entry first", chain(m + "bild" + ae437 + ".bin"),
       Reader::kZipfile},
      {"a UTF-8 name not flagged that a field renames, another entry's name",
       {named_entry(m + "bild" + ae + "1.bin", false,
                    field(m + "bild" + ae + "1.bin", m + "bild" + ae + "9.bin")),
        named_entry(m + "bild" + ae + "1.bin", true)},
       Reader::kZipfileUtf8},
      {"a field libzip passes over (a control character) that unzip takes as another's name",
       {named_entry(m + "m" + ae437 + ".bin", false,
                    field(m + "m" + ae437 + ".bin", m + "m\x01" + ae + ".bin")),
        named_entry(m + "m\x01" + ae437 + ".bin", false)},
       Reader::kUnzip},
      // Capital letters, which part names do not tell apart.
      {"capitals: a renamed entry zipfile reads as another entry's name",
       {named_entry("XL/Media/Bild" + ae437 + ".bin", false,
                    field("XL/Media/Bild" + ae437 + ".bin", m + "bild" + oe + ".bin")),
        named_entry(m + "bild" + ae + ".bin", true)},
       Reader::kZipfile},
      {"capitals: a one-way chain, the renamed entry first",
       chain("XL/MEDIA/BILD" + ae437 + ".bin"), Reader::kZipfile},
      {"capitals: a field naming what zipfile reads another entry as",
       {named_apart, named_entry("XL/Media/BL" + ae + "TT1.bin", false)},
       Reader::kZipfile},
      {"capitals: no field, a flagged name zipfile reads another entry's UTF-8 as",
       {named_entry(m + "bl" + ae_read_as_437 + "tt1.bin", true),
        named_entry("XL/MEDIA/BL" + ae + "TT1.bin", false)},
       Reader::kZipfile},
      // Fields that are not sound, which no reader here takes: unzip and
      // 7-Zip take version 0, 7-Zip an empty one (see below).
      {"a field of version 2 naming another entry",
       {named_entry(two, false, test::unicode_path_field(two, m + "bild" + oe + ".bin", 2)),
        named_entry(m + "bild" + oe + ".bin", true)},
       Reader::kNone},
      {"an empty field", {named_entry(two, false, field(two, ""))}, Reader::kNone},
      // Opened: fields no reader takes, and names every reader maps alike.
      {"a field whose checksum does not hold, naming another entry",
       {named_entry(two, false, test::unicode_path_field(two, m + "bild" + oe + ".bin", 1, 1)),
        named_entry(m + "bild" + oe + ".bin", true)},
       Reader::kNone,
       false},
      {"a UTF-8 name not flagged beside one a field names alike",
       {named_entry(m + "bild" + ae + ".bin", false),
        named_entry(m + "bild" + oe437 + ".bin", false,
                    field(m + "bild" + oe437 + ".bin", m + "bild" + oe + ".bin"))},
       Reader::kNone,
       false},
      {"a field naming the entry in other capitals",
       {named_entry(m + "Bild" + ae437 + ".bin", false,
                    field(m + "Bild" + ae437 + ".bin", "XL/MEDIA/BILD" + ae + ".bin"))},
       Reader::kNone,
       false},
  };
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    const std::vector<char> input = laid_out(entries);
    test::write_file(file, input);
    // The readers at hand read the names as the case says.
    const Listings before = listings(file, unzip);
    const bool zipfile_apart = test::reads_apart(before.libzip, before.zipfile);
    const bool utf8_apart =
        !before.zipfile_utf8.empty() && test::reads_apart(before.libzip, before.zipfile_utf8);
    const bool unzip_apart = unzip && test::reads_apart(before.libzip, before.unzip);
    EXPECT_EQ(zipfile_apart, c.reader == Reader::kZipfile);
    EXPECT_EQ(utf8_apart, c.reader == Reader::kZipfileUtf8);
    if (unzip) {
      EXPECT_EQ(unzip_apart, c.reader == Reader::kUnzip);
    }
    WorkbookOpening o = Workbook::open(file.string());
    if (c.refused) {
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.archive_fault, ArchiveFault::kNamesReadApart);
      EXPECT_EQ(test::file_bytes(file), input);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(save_a_write(o));
    const Listings after = listings(file, unzip);
    EXPECT_EQ(after.libzip, before.libzip);
    EXPECT_EQ(after.zipfile, before.zipfile);
    EXPECT_EQ(after.zipfile_utf8, before.zipfile_utf8);
    EXPECT_EQ(after.unzip, before.unzip);
    EXPECT_TRUE(Workbook::open(file.string()).workbook);
  }
}

// What a zip program lists and extracts of an archive in a UTF-8 locale:
// the names it lists, in the central directory's order, and the files it
// extracts into an empty folder, by their paths' bytes.
struct Extracted {
  std::vector<std::string> listed;
  std::map<std::string, std::string> files;
};

// Runs a listing or an extraction; the zip programs end with 1 for a
// warning and 2 for an error in the archive, which crafted archives hold.
std::string ran_on_archive(const std::string& command) {
  const test::Ran ran = test::run_shell("LC_ALL=C.UTF-8 " + command);
  EXPECT_TRUE(ran.status >= 0 && ran.status <= 2) << test::ran_well(ran).message();
  return ran.out;
}

// unzip gives an entry made on Unix the mode its attributes hold, 000 for
// the crafted ones: each file is made readable first, as root reads it
// anyway, and one that still cannot be read fails the test.
std::map<std::string, std::string> files_in(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& f : fs::recursive_directory_iterator(folder)) {
    if (f.is_symlink()) continue;
    if (f.is_directory()) fs::permissions(f.path(), fs::perms::owner_all, fs::perm_options::add);
    if (!f.is_regular_file()) continue;
    fs::permissions(f.path(), fs::perms::owner_read, fs::perm_options::add);
    std::ifstream in(f.path(), std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << f.path() << ": " << std::strerror(errno);
    files.emplace(fs::relative(f.path(), folder).string(),
                  std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return files;
}

Extracted by_unzip(const fs::path& file, const fs::path& into) {
  Extracted e;
  std::istringstream in(ran_on_archive("unzip -Z1 '" + file.string() + "'"));
  for (std::string line; std::getline(in, line);) e.listed.push_back(line);
  fs::create_directories(into);
  ran_on_archive("unzip -o -q -d '" + into.string() + "' '" + file.string() + "'");
  e.files = files_in(into);
  return e;
}

Extracted by_seven_zip(const fs::path& file, const fs::path& into) {
  Extracted e;
  std::istringstream in(ran_on_archive("7z l -slt '" + file.string() + "'"));
  // The first path is the archive's own.
  bool archive = true;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Path = ", 0) == 0 && !std::exchange(archive, false))
      e.listed.push_back(line.substr(7));
  fs::create_directories(into);
  ran_on_archive("7z x -y '-o" + into.string() + "' '" + file.string() + "'");
  e.files = files_in(into);
  return e;
}

// Printable ASCII, which every reader lists and extracts alike.
bool plain(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c < 127; });
}

// Whether a program lists an entry under the name libzip gives another, two
// under one name, or a plain name otherwise; slash: whether it lists folders
// with their '/'.
bool listed_apart(const Parts& libzip, const std::vector<std::string>& listed, bool slash) {
  std::vector<std::string> names;
  for (const auto& [name, content] : libzip)
    names.push_back(!slash && name.ends_with('/') ? name.substr(0, name.size() - 1) : name);
  if (test::reads_apart(names, listed)) return true;
  for (std::size_t k = 0; k < names.size(); ++k)
    if (plain(names[k]) && names[k] != listed[k]) return true;
  return false;
}

// Whether a program extracts an entry onto another's path, or under another
// name: each file entry's data in a file of their own, at its name where
// that is plain.
bool extracted_apart(const Parts& libzip, const std::map<std::string, std::string>& files) {
  std::multiset<std::string> expected, got;
  for (const auto& [name, content] : libzip) {
    if (name.ends_with('/')) continue;
    expected.insert(content);
    const auto f = files.find(name);
    if (plain(name) && (f == files.end() || f->second != content)) return true;
  }
  for (const auto& [path, content] : files) got.insert(content);
  return got != expected;
}

// Names unzip or 7-Zip list or extract otherwise than libzip reads them: as
// another entry's name, two entries under one, or under a name of their own.
// Refused at opening, naming the entries, the file byte for byte; a case of
// names every reader extracts apart opens and saves. Each case says which of
// the two shows it, listing or extracting (none: a reader not at hand, or
// Python's zipfile from 3.12, which refuses the archive, or a reader on
// Windows, where a backslash parts a path).
TEST(WorkbookArchive, NamesZipProgramsExtractOntoAnotherEntryAreRefused) {
  KELO_SKIP_IF_MISSING(test::missing_program("unzip", "unzip"));
  KELO_SKIP_IF_MISSING(test::missing_program("7z", "p7zip-full"));
  enum : int { kUnzipLists = 1, kUnzipExtracts = 2, kSevenZipLists = 4, kSevenZipExtracts = 8 };
  const std::string sheet1 = "xl/worksheets/sheet1.xml", sheet2 = "xl/worksheets/sheet2.xml";
  // The entry of that name, from system made_by.
  const auto entry = [](const std::string& raw, std::uint16_t made_by = 20,
                        std::uint32_t external = 0) {
    test::CraftedEntry e = test::crafted(raw, "entry " + raw, false);
    e.made_by = made_by;
    e.external = external;
    return e;
  };
  const auto with_field = [](test::CraftedEntry e, std::string field) {
    e.central_extra = std::move(field);
    return e;
  };
  // A folder entry of that name: no data.
  const auto folder_entry = [&](const std::string& raw) {
    test::CraftedEntry e = entry(raw);
    e.data = "";
    e.crc = 0;
    e.size = 0;
    return e;
  };
  const std::uint16_t fat = 20, unix = 0x0314, ntfs = 0x0B14, ntfs5 = 0x0B32, fat25 = 25,
                      hpfs = 0x0614;
  const std::uint32_t unix_attributes = 0100644u << 16;
  const std::string a84 = "xl/media/a\x84.bin", aE4 = "xl/media/a\xE4.bin";
  struct Case {
    std::string what;
    std::function<void(std::vector<test::CraftedEntry>&)> change;
    int shown;                           // by which program, how
    std::string named = {}, other = {};  // as libzip reads them
    bool refused = true;
  };
  const std::vector<Case> cases = {
      {"a field of version 0 naming sheet1",
       [&](auto& es) {
         es.push_back(with_field(entry(a84), test::unicode_path_field(a84, sheet1, 0)));
       },
       kUnzipLists | kUnzipExtracts | kSevenZipLists | kSevenZipExtracts, "xl/media/a\xC3\xA4.bin"},
      {"fields of version 0 swapping the sheets",
       [&](auto& es) {
         es[index_of(es, sheet1)].central_extra = test::unicode_path_field(sheet1, sheet2, 0);
         es[index_of(es, sheet2)].central_extra = test::unicode_path_field(sheet2, sheet1, 0);
       },
       kUnzipLists | kUnzipExtracts | kSevenZipLists | kSevenZipExtracts, sheet1},
      {"empty fields on both sheets",
       [&](auto& es) {
         es[index_of(es, sheet1)].central_extra = test::unicode_path_field(sheet1, "");
         es[index_of(es, sheet2)].central_extra = test::unicode_path_field(sheet2, "");
       },
       kSevenZipLists | kSevenZipExtracts, sheet1},
      {"a field cut short",
       [&](auto& es) {
         es[index_of(es, sheet1)].central_extra = std::string("\x75\x70\3\0\1ab", 7);
       },
       0, sheet1},
      {"a field not UTF-8 with the right checksum",
       [&](auto& es) {
         es.push_back(with_field(entry(a84), test::unicode_path_field(a84, "xl/media/b\xFF.bin")));
         es.push_back(entry("xl/media/b.bin"));
       },
       kUnzipExtracts, "xl/media/a\xC3\xA4.bin"},
      // zipfile from Python 3.12 refuses the archive; libzip and unzip take
      // the field, 7-Zip passes over it.
      {"a field naming a surrogate",
       [&](auto& es) {
         es.push_back(
             with_field(entry(a84), test::unicode_path_field(a84, "xl/media/b\xED\xA0\x80.bin")));
       },
       0, "xl/media/b\xED\xA0\x80.bin"},
      {"an entry without a name after sheet1",
       [&](auto& es) {
         es.insert(es.begin() + static_cast<std::ptrdiff_t>(index_of(es, sheet1)) + 1, entry(""));
       },
       kUnzipLists | kUnzipExtracts | kSevenZipLists | kSevenZipExtracts, ""},
      {"sheet1's name with backslashes made on FAT, last",
       [&](auto& es) { es.push_back(entry("xl\\worksheets\\sheet1.xml")); }, kUnzipExtracts,
       "xl\\worksheets\\sheet1.xml"},
      {"sheet2's name with backslashes made on FAT, first",
       [&](auto& es) { es.insert(es.begin(), entry("xl\\worksheets\\sheet2.xml")); },
       kUnzipExtracts, "xl\\worksheets\\sheet2.xml"},
      {"sheet1's name with backslashes made on Unix, last",
       [&](auto& es) { es.push_back(entry("xl\\worksheets\\sheet1.xml", unix)); }, 0,
       "xl\\worksheets\\sheet1.xml"},
      {"sheet1's name after a '/'", [&](auto& es) { es.push_back(entry("/" + sheet1)); },
       kUnzipExtracts | kSevenZipExtracts, "/" + sheet1},
      {"sheet1's name with a '.' folder",
       [&](auto& es) { es.push_back(entry("xl/worksheets/./sheet1.xml")); },
       kUnzipExtracts | kSevenZipExtracts, "xl/worksheets/./sheet1.xml"},
      {"sheet1's name with an empty folder",
       [&](auto& es) { es.push_back(entry("xl//worksheets/sheet1.xml")); },
       kUnzipExtracts | kSevenZipExtracts, "xl//worksheets/sheet1.xml"},
      {"sheet1's name after '../'", [&](auto& es) { es.push_back(entry("../" + sheet1)); },
       kUnzipExtracts | kSevenZipExtracts, "../" + sheet1},
      {"a control character, which unzip drops",
       [&](auto& es) {
         es.push_back(
             entry("xl/media/a\x01"
                   "b.bin",
                   unix));
         es.push_back(entry("xl/media/ab.bin"));
       },
       kUnzipExtracts,
       "xl/media/a\xE2\x98\xBA"
       "b.bin"},
      {"a name in code page 437 made on FAT that unzip reads as a Unix name's bytes",
       [&](auto& es) {
         es.push_back(entry(a84, fat));
         es.push_back(entry(aE4, unix));
       },
       kUnzipLists | kUnzipExtracts, "xl/media/a\xC3\xA4.bin", "xl/media/a\xCE\xA3.bin"},
      {"the same made on NTFS with version 5.0",
       [&](auto& es) {
         es.push_back(entry(a84, ntfs5));
         es.push_back(entry(aE4, unix));
       },
       kUnzipLists | kUnzipExtracts, "xl/media/a\xC3\xA4.bin", "xl/media/a\xCE\xA3.bin"},
      {"the same made on OS/2's HPFS",
       [&](auto& es) {
         es.push_back(entry(a84, hpfs));
         es.push_back(entry(aE4, unix));
       },
       kUnzipLists | kUnzipExtracts, "xl/media/a\xC3\xA4.bin", "xl/media/a\xCE\xA3.bin"},
      {"a box-drawing name unzip reads as a plain one's",
       [&](auto& es) {
         es.push_back(entry("xl/media/a\xBB.bin", fat));
         es.push_back(entry("xl/media/a+.bin", unix));
       },
       kUnzipLists | kUnzipExtracts, "xl/media/a\xE2\x95\x97.bin", "xl/media/a+.bin"},
      {"a folder entry of a file's name",
       [&](auto& es) {
         es.push_back(entry("xl/media/x.bin"));
         es.push_back(folder_entry("xl/media/x.bin/"));
       },
       kSevenZipLists, "xl/media/x.bin", "xl/media/x.bin/"},
      {"a folder entry of a file's name in other capitals",
       [&](auto& es) {
         es.push_back(entry("xl/media/x.bin"));
         es.push_back(folder_entry("XL/Media/X.bin/"));
       },
       kSevenZipLists, "xl/media/x.bin", "XL/Media/X.bin/"},
      // 7-Zip takes the name flagged UTF-8 as it stands, where libzip takes
      // the field.
      {"a folder entry flagged UTF-8 of a file's name, a field naming it otherwise",
       [&](auto& es) {
         es.push_back(entry("xl/media/a\xC3\xA4"));
         es.push_back(folder_entry("xl/media/a\xC3\xA4/"));
         es.back().flags = 0x0800;
         es.back().central_extra =
             test::unicode_path_field("xl/media/a\xC3\xA4/", "xl/media/b\xC3\xB6/");
       },
       kSevenZipLists, "xl/media/a\xC3\xA4", "xl/media/b\xC3\xB6/"},
      // Opened: unzip takes the stored bytes of names made on NTFS with
      // version 2.0 and on FAT with Unix attributes and version 2.5.
      {"the code page 437 name made on NTFS with version 2.0",
       [&](auto& es) {
         es.push_back(entry(a84, ntfs));
         es.push_back(entry(aE4, unix));
       },
       0, "", "", false},
      {"the code page 437 name made on FAT with Unix attributes and version 2.5",
       [&](auto& es) {
         es.push_back(entry(a84, fat25, unix_attributes));
         es.push_back(entry(aE4, unix));
       },
       0, "", "", false},
  };
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  int run = 0;
  // Which of the programs list or extract the archive in file apart.
  const auto shown = [&](const Parts& libzip) {
    const fs::path into = folder.path() / std::to_string(++run);
    const Extracted u = by_unzip(file, into / "unzip"), s = by_seven_zip(file, into / "7z");
    return (listed_apart(libzip, u.listed, true) ? kUnzipLists : 0) |
           (extracted_apart(libzip, u.files) ? kUnzipExtracts : 0) |
           (listed_apart(libzip, s.listed, false) ? kSevenZipLists : 0) |
           (extracted_apart(libzip, s.files) ? kSevenZipExtracts : 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
    c.change(entries);
    const std::vector<char> input = laid_out(entries);
    test::write_file(file, input);
    const Parts before = test::unzip(input);
    EXPECT_EQ(shown(before), c.shown);
    WorkbookOpening o = Workbook::open(file.string());
    if (c.refused) {
      expect_refused(o, ArchiveFault::kNamesReadApart, c.named, c.other, file, input);
      continue;
    }
    // Saved so that every reader extracts the entries apart: each entry keeps
    // the system and version it was made with, by which unzip picks the code
    // page of its name.
    ASSERT_NO_FATAL_FAILURE(save_a_write(o));
    EXPECT_EQ(shown(test::unzip(test::file_bytes(file))), 0);
    EXPECT_TRUE(Workbook::open(file.string()).workbook);
  }
}

// A damaged entry that no reader of opening reads (here a part the save
// would copy) refuses the workbook at opening, named, for each way its data
// can fail, the archive's last entry or its first; the checking reader,
// which the save asks too, says what fails.
TEST(WorkbookArchive, ADamagedEntryIsRefusedAtOpeningAndSaidForWhatFails) {
  const std::string app = "docProps/app.xml";
  struct Case {
    const char* why;
    std::function<void(test::CraftedEntry&)> damage;
    bool deflated = true;
  };
  const Case cases[] = {
      {"it unpacks to more than its size", [](test::CraftedEntry& e) { e.size -= 1; }},
      {"its size is not the one its record gives", [](test::CraftedEntry& e) { e.size += 1; }},
      {"data follow the end of its compressed data", [](test::CraftedEntry& e) { e.data += "x"; }},
      {"its checksum does not hold", [](test::CraftedEntry& e) { e.crc ^= 1; }},
      {"its compressed data are invalid",
       [](test::CraftedEntry& e) { e.data.assign(e.data.size(), '\xFF'); }},
      {"its compressed data end too early",
       [](test::CraftedEntry& e) { e.data.resize(e.data.size() / 2); }},
      {"its size does not hold", [](test::CraftedEntry& e) { e.size += 1; }, false},
      {"it is packed in a way that cannot be checked",
       [](test::CraftedEntry& e) { e.method = 12; }},
  };
  for (const bool first : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (first ? ", the first entry" : ""));
      std::vector<test::CraftedEntry> entries = deflated_entries(crafted_book());
      test::CraftedEntry damaged = test::crafted(app, text_of(10263), c.deflated);
      c.damage(damaged);
      entries.insert(first ? entries.begin() : entries.end(), damaged);
      const std::vector<char> bytes = laid_out(entries);
      const WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/book.xlsx");
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.archive_fault, ArchiveFault::kNone);
      EXPECT_EQ(o.detail, app);
      xlsx::ZipReader reader;
      std::unordered_map<std::string, zip_uint64_t> index;
      xlsx::LayoutFault fault;
      ASSERT_TRUE(
          xlsx::open_checked(std::string_view(bytes.data(), bytes.size()), reader, index, fault));
      std::string why;
      const zip_int64_t unsound = xlsx::first_unsound_entry(reader, why);
      ASSERT_GE(unsound, 0);
      EXPECT_STREQ(zip_get_name(reader.zip, static_cast<zip_uint64_t>(unsound), 0), app.c_str());
      EXPECT_EQ(why, c.why);
    }
}

// The parts as libzip stores data whose size it is not told: every entry
// with the 64-bit extension in its local header.
std::vector<char> zip_bytes_with_the_extension(const Parts& parts) {
  struct Served {
    const std::string* text;
    std::size_t at = 0;
  };
  const auto serve = [](void* user, void* data, zip_uint64_t length,
                        zip_source_cmd_t command) -> zip_int64_t {
    auto* s = static_cast<Served*>(user);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        s->at = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(length, s->text->size() - s->at);
        std::memcpy(data, s->text->data() + s->at, n);
        s->at += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
      case ZIP_SOURCE_FREE:
        delete s;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_FREE, -1);
      default:
        return 0;
    }
  };
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  for (const auto& [name, content] : parts)
    zip_file_add(z, name.c_str(), zip_source_function(z, serve, new Served{&content}), 0);
  zip_close(z);
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  std::vector<char> bytes(static_cast<std::size_t>(zip_source_tell(src)));
  zip_source_seek(src, 0, SEEK_SET);
  zip_source_read(src, bytes.data(), bytes.size());
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return bytes;
}

// An archive with the 64-bit extension is saved too (by libzip, which
// rewrites its headers), and read back by another reader.
TEST(WorkbookArchive, AnArchiveWithTheExtensionSavesAllTheSame) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const Parts parts = book_with_chain();
  const std::vector<char> input = zip_bytes_with_the_extension(parts);
  ASSERT_TRUE(test::has_extra(test::zip_records(input).front().local_extra, 0x0001));
  auto wb = Workbook::from_bytes(input, "/nowhere/book.xlsx").workbook;
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
  wb->write_number(3, 3, 4.0);
  std::vector<char> bytes;
  std::string error;
  ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
  for (const test::ZipRecord& r : test::zip_records(bytes)) {
    if (r.name == "xl/worksheets/sheet2.xml") {
      EXPECT_FALSE(test::has_extra(r.local_extra, 0x0001));
    }
  }
  test::TempFolder folder;
  const fs::path file = folder.path() / "saved.xlsx";
  test::write_file(file, bytes);
  EXPECT_EQ(test::second_reader(file, "S", {"B1", "C3"}, test::Shown::kStoredValue), "9\n4\n");
}

// The archive bytes with its end records moved to the 64-bit extension: a
// 64-bit end record and its locator before the end record, whose fields
// all point there.
std::vector<char> with_64bit_end(std::vector<char> b) {
  const std::size_t end = b.size() - 22;
  const std::uint16_t entries = test::le16(b, end + 10);
  const std::uint32_t dir_size = test::le32(b, end + 12);
  const std::uint32_t dir_offset = test::le32(b, end + 16);
  std::vector<char> records(56 + 20, '\0');
  const auto put64 = [&](std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) records[at + i] = static_cast<char>(v >> (8 * i));
  };
  std::memcpy(records.data(), "PK\6\6", 4);
  put64(4, 44);
  test::put_le16(records, 12, 45);
  test::put_le16(records, 14, 45);
  put64(24, entries);
  put64(32, entries);
  put64(40, dir_size);
  put64(48, dir_offset);
  std::memcpy(records.data() + 56, "PK\6\7", 4);
  put64(56 + 8, end);  // the 64-bit record stands where the end record stood
  test::put_le32(records, 56 + 16, 1);
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(end), records.begin(), records.end());
  const std::size_t moved = end + records.size();
  test::put_le16(b, moved + 8, 0xFFFF);
  test::put_le16(b, moved + 10, 0xFFFF);
  test::put_le32(b, moved + 12, 0xFFFFFFFF);
  test::put_le32(b, moved + 16, 0xFFFFFFFF);
  return b;
}

// The bytes with an n-byte little-endian field at at moved by by.
std::string with_field_moved(std::string b, std::size_t at, int n, std::int64_t by) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  v += static_cast<std::uint64_t>(by);
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  return b;
}

// Whether libzip, the reader opening takes, opens the bytes.
bool libzip_opens(const std::string& bytes) {
  try {
    test::unzip({bytes.begin(), bytes.end()});
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// A file a save may have left under its hidden name is judged by its bytes
// alone, its end records read as opening reads them. Each cut of an archive,
// as a save that broke off leaves it (also inside its 64-bit end records or
// its comment), is unfinished, and so is an empty file; the archive to its
// end is whole, whatever it holds: 65 535 entries whose count says so
// without 64-bit records, 64-bit records whose 32-bit fields say the same,
// bytes after it where a reader still finds its end. Anything else is no
// archive, and a file that cannot be read is said as such.
TEST(WorkbookArchive, ALeftoverIsJudgedByItsBytesAlone) {
  KELO_SKIP_IF_MISSING(test::missing_python("zipfile"));
  KELO_SKIP_IF_MISSING(test::missing_program("unzip", "unzip"));
  test::TempFolder folder;
  const std::string made =
      test::read_bytes(test::make_template(folder.path(), test::kTransientGerman));
  const std::vector<char> workbook(made.begin(), made.end());
  // Another writer's archives: a text with a comment; 65 535 empty entries,
  // the most it writes without the 64-bit end records; two texts with the
  // 64-bit end records it writes only past that count, forced by its limit
  // lowered, which keep the true values in the 32-bit fields.
  const fs::path py = folder.path() / "write.py";
  std::ofstream(py) << "import os, sys, zipfile\n"
                       "folder = sys.argv[1]\n"
                       "with zipfile.ZipFile(os.path.join(folder, 'notes.zip'), 'w',\n"
                       "                     zipfile.ZIP_DEFLATED) as z:\n"
                       "    z.writestr('notes.txt', 'my notes ' * 50)\n"
                       "    z.comment = b'kept by hand'\n"
                       "with zipfile.ZipFile(os.path.join(folder, 'many.zip'), 'w') as z:\n"
                       "    for i in range(65535):\n"
                       "        z.writestr(str(i), b'')\n"
                       "zipfile.ZIP_FILECOUNT_LIMIT = 0\n"
                       "with zipfile.ZipFile(os.path.join(folder, 'forced.zip'), 'w',\n"
                       "                     zipfile.ZIP_DEFLATED) as z:\n"
                       "    z.writestr('notes.txt', 'my notes ' * 50)\n"
                       "    z.writestr('more.txt', 'and more')\n";
  ASSERT_TRUE(test::ran_well(test::run_python("zipfile", py, "'" + folder.path().string() + "'")));
  const std::string text_archive = test::read_bytes(folder.path() / "notes.zip");
  const std::string many_by_zipfile = test::read_bytes(folder.path() / "many.zip");
  const std::string forced = test::read_bytes(folder.path() / "forced.zip");
  // The forced records: the 64-bit end record, its locator, then the end
  // record without a comment, whose count is the true one.
  const std::size_t forced_end = forced.size() - 22, forced_end64 = forced_end - 20 - 56;
  ASSERT_EQ(forced.compare(forced_end64, 4, "PK\6\6"), 0);
  ASSERT_EQ(forced.compare(forced_end - 20, 4, "PK\6\7"), 0);
  ASSERT_EQ(test::le16({forced.begin(), forced.end()}, forced_end + 10), 2);
  // libzip, the program's own writer, writes 65 535 entries with the count
  // 0xFFFF and no 64-bit records.
  Parts empty_entries;
  for (int i = 0; i < 65535; ++i) empty_entries.emplace_back(std::to_string(i), "");
  const std::vector<char> many_by_libzip = test::zip_bytes(empty_entries, true);
  ASSERT_EQ(test::le16(many_by_libzip, many_by_libzip.size() - 22 + 10), 0xFFFF);
  ASSERT_NE(test::le32(many_by_libzip, many_by_libzip.size() - 22 - 20), 0x07064b50u);

  const struct {
    const char* name;
    std::vector<char> bytes;
    std::size_t every;  // cuts before the last 300 bytes: every that many
  } archives[] = {
      {"a workbook", workbook, 61},
      {"a workbook with 64-bit end records", with_64bit_end(workbook), 61},
      {"a text archive with a comment", {text_archive.begin(), text_archive.end()}, 61},
      {"65 535 entries by libzip", many_by_libzip, 65537},
      {"65 535 entries by zipfile", {many_by_zipfile.begin(), many_by_zipfile.end()}, 65537},
      {"64-bit end records with the true 32-bit fields", {forced.begin(), forced.end()}, 61},
  };
  const fs::path left = folder.path() / ".book.xlsx.kelo-Ab12Cd";
  for (const auto& a : archives) {
    SCOPED_TRACE(a.name);
    test::write_file(left, a.bytes);
    // Another reader takes the archive whole.
    ASSERT_TRUE(test::ran_well(test::run_shell("unzip -tqq '" + left.string() + "'")));
    EXPECT_EQ(leftover_content(left.string()), LeftoverContent::kWholeArchive);
    // Each cut near the end, where the records are, and some before.
    for (std::size_t cut = a.bytes.size(); cut-- > 0;) {
      if (cut + 300 < a.bytes.size() && cut % a.every != 0) continue;
      ASSERT_EQ(::truncate(left.c_str(), static_cast<off_t>(cut)), 0);
      ASSERT_EQ(leftover_content(left.string()), LeftoverContent::kUnfinished) << cut;
    }
  }

  // The text archive's end record, before its comment of 12 bytes: its
  // directory's size at 12, its offset at 16.
  const std::size_t text_end = text_archive.size() - 22 - 12;
  // libzip, zipfile and opening look for an end record among the last
  // 65 536 + 22 bytes: at most 65 536 bytes may follow it.
  const std::string after(65536, 'x');
  const struct {
    const char* name;
    std::string bytes;
    LeftoverContent content;
  } others[] = {
      {"the user's text", "my notes, kept under this name", LeftoverContent::kNoArchive},
      {"zeros where a save was", std::string(4096, '\0'), LeftoverContent::kNoArchive},
      {"another header first", "PK\1\2" + std::string(100, 'x'), LeftoverContent::kNoArchive},
      {"a workbook's first bytes", "PK\3", LeftoverContent::kUnfinished},
      {"a workbook with bytes after its end", made + after, LeftoverContent::kWholeArchive},
      {"a workbook with bytes after its end past the search", made + after + "x",
       LeftoverContent::kUnfinished},
      {"a directory inside its first central record",
       with_field_moved(with_field_moved(text_archive, text_end + 16, 4, 4), text_end + 12, 4, -4),
       LeftoverContent::kUnfinished},
      {"a directory that ends before its end record",
       with_field_moved(text_archive, text_end + 12, 4, -1), LeftoverContent::kUnfinished},
      {"a directory that ends before its 64-bit end record",
       with_field_moved(forced, forced_end64 + 40, 8, -1), LeftoverContent::kUnfinished},
  };
  for (const auto& o : others) {
    SCOPED_TRACE(o.name);
    test::write_bytes(left, o.bytes);
    EXPECT_EQ(leftover_content(left.string()), o.content);
    // What libzip opens is whole, and what it cannot is not.
    EXPECT_EQ(libzip_opens(o.bytes), o.content == LeftoverContent::kWholeArchive);
  }

  // A file another user may not read: read by that user.
  test::SharedTempDir shared;
  const fs::path hidden = shared.path() / ".book.xlsx.kelo-Ab12Cd";
  test::write_bytes(hidden, "PK\3\4");
  ASSERT_EQ(::chmod(hidden.c_str(), 0), 0);
  const int said = test::run_as_other_user([&] {
    int error = 0;
    if (leftover_content(hidden.string(), &error) != LeftoverContent::kUnreadable) return 1;
    return error == EACCES ? 0 : 2;
  });
  EXPECT_EQ(said, 0);
}

}  // namespace
}  // namespace kelo::platform
