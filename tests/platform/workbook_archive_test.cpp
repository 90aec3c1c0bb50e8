// The archive a save writes: every entry it copies keeps its local header,
// its data and its central-directory record as the program that wrote the
// file left them, and the parts it writes anew are stored as a spreadsheet
// program stores them, without the 64-bit extension a part of unknown size
// would get.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "stale_shapes.h"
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
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  for (auto& [name, content] : parts) {
    if (name == "[Content_Types].xml")
      content.insert(
          content.rfind("</Types>"),
          R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)");
    if (name == "xl/_rels/workbook.xml.rels")
      content.insert(
          content.rfind("</Relationships>"),
          R"(<Relationship Id="rId9" Type=")" + rel + R"(/calcChain" Target="calcChain.xml"/>)");
  }
  parts.emplace_back("xl/calcChain.xml", std::string("<calcChain xmlns=\"") + stale::kMain +
                                             R"("><c r="C6" i="1"/><c r="A1" i="2"/></calcChain>)");
  return parts;
}

TEST(WorkbookArchive, CopiedEntriesStayAsWrittenAndNewOnesAreStoredWithoutTheExtension) {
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
        if (c.rewritten.count(r.name) == 0) {
          EXPECT_EQ(r.local_bytes, was.local_bytes);
          EXPECT_EQ(r.data, was.data);
          EXPECT_EQ(r.descriptor, was.descriptor);
          EXPECT_EQ(r.central_bytes, was.central_bytes);
        } else {
          // Written anew deflated, version 2.0.
          EXPECT_EQ(r.local_method, 8);
          EXPECT_EQ(r.central_method, 8);
          EXPECT_EQ(r.local_needed, 20);
          EXPECT_NE(r.data, was.data);
          // Its sizes in its header: no descriptor; the other flags kept.
          EXPECT_EQ(r.local_flags & 0x0008, 0);
          EXPECT_TRUE(r.descriptor.empty());
          EXPECT_EQ(r.local_flags & 0x0800, was.local_flags & 0x0800);
          EXPECT_EQ(r.made_by, was.made_by);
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

}  // namespace
}  // namespace kelo::platform
