// The archive a save writes: every entry it copies keeps its local header,
// its data and its central-directory record as the program that wrote the
// file left them, and the parts it writes anew are stored as a spreadsheet
// program stores them, without the 64-bit extension a part of unknown size
// would get.

#include <gtest/gtest.h>

#include <algorithm>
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

void put16(std::vector<char>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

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
    put16(b, at + 4, 0x002D);
    put16(b, at + 8, static_cast<std::uint16_t>(r.central_flags | 0x0004));
    put16(b, at + 12, 0x0000);
    put16(b, at + 14, 0x0021);
    put32(b, at + 38, 0);
    const std::size_t local = r.local_offset;
    put16(b, local + 6, static_cast<std::uint16_t>(r.local_flags | 0x0004));
    put16(b, local + 10, 0x0000);
    put16(b, local + 12, 0x0021);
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
  // Parts deflated, as spreadsheet programs write them, and parts stored.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    const std::vector<char> input =
        as_another_program_wrote(test::zip_bytes(book_with_chain(), stored));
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
          EXPECT_EQ(r.central_bytes, was.central_bytes);
        } else {
          // Written anew deflated, version 2.0.
          EXPECT_EQ(r.local_method, 8);
          EXPECT_EQ(r.central_method, 8);
          EXPECT_EQ(r.local_needed, 20);
          EXPECT_NE(r.data, was.data);
          // libzip puts its own version beside the system the file was made on.
          EXPECT_EQ(r.made_by >> 8, was.made_by >> 8);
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

}  // namespace
}  // namespace kelo::platform
