// Workbooks read and written in place: every kind of cell as other programs
// write it, saving that touches nothing but what changed, refusals with
// their reason, and the shipped templates as the template tool writes them.

#include "platform/workbook.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/runtime_error.h"
#include "platform/safe_file.h"
#include "platform/shipped_data.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/second_reader.h"
#include "support/syscall_faults.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;

const fs::path kShipped = fs::path(KELO_SOURCE_DATA_DIR) / "templates";

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string types() {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
         R"(</Types>)";
}

// A workbook as another program might write it: prefixed elements, rows and
// cells without reference, rich and inline strings, shared formulas, dates
// by built-in and custom formats, and a calculation chain.
Parts foreign_workbook() {
  const std::string rel_type =
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  return {
      {"[Content_Types].xml", types()},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel_type + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml", std::string(R"(<x:workbook xmlns:x=")") + kMain + R"(" xmlns:r=")" +
                              kRel +
                              R"("><x:sheets><x:sheet name="Data sheet" sheetId="1" r:id="rId1"/>)"
                              R"(<x:sheet name="Other" sheetId="2" r:id="rId5"/></x:sheets>)"
                              R"(<x:definedNames/></x:workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel_type +
           R"(worksheet" Target="worksheets/sheet1.xml"/>)"
           R"(<Relationship Id="rId5" Type=")" +
           rel_type +
           R"(worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
           R"(<Relationship Id="rId2" Type=")" +
           rel_type +
           R"(sharedStrings" Target="sharedStrings.xml"/>)"
           R"(<Relationship Id="rId3" Type=")" +
           rel_type +
           R"(styles" Target="styles.xml"/>)"
           R"(<Relationship Id="rId4" Type=")" +
           rel_type + R"(calcChain" Target="calcChain.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml", std::string(R"(<sst xmlns=")") + kMain +
                                   R"("><si><t>plain</t></si>)"
                                   R"(<si><r><t>rich </t></r><r><rPr><b/></rPr><t>text</t></r>)"
                                   R"(<rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>)"
                                   R"(<si><t>1</t></si></sst>)"},
      {"xl/styles.xml",
       std::string(R"(<styleSheet xmlns=")") + kMain +
           R"("><numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>)"
           R"(<numFmt numFmtId="165" formatCode="0.00&quot; m&quot;"/></numFmts>)"
           R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
           R"(<xf numFmtId="165"/><xf numFmtId="20"/></cellXfs></styleSheet>)"},
      {"xl/worksheets/sheet1.xml",
       std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           R"(<x:worksheet xmlns:x=")" + kMain +
           R"("><x:dimension ref="A1:N7"/><x:sheetData>)"
           R"(<x:row r="1" spans="1:14">)"
           R"(<x:c r="A1"><x:v>1.5E-3</x:v></x:c>)"
           R"(<x:c r="B1" t="n"><x:v> +2 </x:v></x:c>)"
           R"(<x:c r="C1" t="s"><x:v>1</x:v></x:c>)"
           R"(<x:c r="D1" t="inlineStr"><x:is><x:t xml:space="preserve"> - </x:t></x:is></x:c>)"
           R"(<x:c r="E1" t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c>)"
           R"(<x:c r="F1" t="b"><x:v>1</x:v></x:c>)"
           R"(<x:c r="G1" t="e"><x:f>1/0</x:f><x:v>#DIV/0!</x:v></x:c>)"
           R"(<x:c r="H1" s="1"><x:v>45292</x:v></x:c>)"
           R"(<x:c r="I1" s="4"><x:v>0.5</x:v></x:c>)"
           R"(<x:c r="J1" s="3"><x:v>2.5</x:v></x:c>)"
           R"(<x:c r="K1" s="2"><x:v>45292.75</x:v></x:c>)"
           R"(<x:c r="L1" t="d"><x:v>2024-01-01T00:00:00</x:v></x:c>)"
           R"(<x:c r="M1" t="inlineStr"><x:is><x:t>a_x000D_b_x005F_x0041_</x:t></x:is></x:c>)"
           R"(<x:c r="N1" s="3"/></x:row>)"
           R"(<x:row><x:c><x:v>7</x:v></x:c><x:c t="s"><x:v>2</x:v></x:c></x:row>)"
           R"(<x:row r="5"><x:c r="A5"><x:v>10</x:v></x:c>)"
           R"(<x:c r="B5"><x:f t="shared" ref="B5:B7" si="0">A5</x:f><x:v>10</x:v></x:c>)"
           R"(<x:c r="C5"><x:f>$A$5</x:f><x:v>0</x:v></x:c>)"
           R"(<x:c r="D5"><x:f>'Data sheet'!A6</x:f><x:v>0</x:v></x:c>)"
           R"(<x:c r="E5"><x:f>Other!A1</x:f><x:v>99</x:v></x:c>)"
           R"(<x:c r="F5"><x:f>SUM(A5:A7)</x:f><x:v>60</x:v></x:c>)"
           R"(<x:c r="G5"><x:f>G5</x:f><x:v>3</x:v></x:c></x:row>)"
           R"(<x:row r="6"><x:c r="A6"><x:v>20</x:v></x:c>)"
           R"(<x:c r="B6"><x:f t="shared" si="0"/><x:v>0</x:v></x:c></x:row>)"
           R"(<x:row r="7"><x:c r="A7"><x:v>30</x:v></x:c>)"
           R"(<x:c r="B7"><x:f t="shared" si="0"/><x:v>0</x:v></x:c></x:row>)"
           R"(</x:sheetData></x:worksheet>)"},
      {"xl/worksheets/sheet2.xml", std::string(R"(<worksheet xmlns=")") + kMain +
                                       R"("><sheetData><row r="1"><c r="A1"><v>42</v></c>)"
                                       R"(</row></sheetData></worksheet>)"},
      {"xl/calcChain.xml", std::string(R"(<calcChain xmlns=")") + kMain +
                               R"("><c r="B5" i="1"/><c r="B6"/><c r="B7"/></calcChain>)"},
  };
}

// What opening a file as a workbook may cost at most, resident.
constexpr long kMemoryGoalKb = 600L * 1000;
// The sanitizers keep memory of their own: their peaks say nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksComparable = false;
#else
constexpr bool kPeaksComparable = true;
#endif

struct Opened {
  int problem = -1;
  std::string detail;     // of the opening, or the part of a damaged sheet
  std::string selection;  // "selected", "missing", "damaged"; "-" when not opened
  bool saved = false;
  long peak_kb = 0;  // the child's peak resident memory
};

// Opens the file in a child process and selects the sheet (then, if asked,
// writes a cell and saves): what came of it and the child's peak memory.
Opened open_in_child(const fs::path& file, const std::string& sheet, bool save = false) {
  const fs::path report = file.parent_path() / "opened.txt";
  fs::remove(report);
  test::run_in_child([&] {
    WorkbookOpening o = Workbook::open(file.string());
    std::string detail = o.detail;
    std::string selection = "-";
    bool saved = false;
    if (o.workbook) {
      const SheetSelection s = o.workbook->select_sheet(sheet);
      selection = s == SheetSelection::kSelected  ? "selected"
                  : s == SheetSelection::kMissing ? "missing"
                                                  : "damaged";
      if (s == SheetSelection::kDamaged) detail = o.workbook->sheet_part(sheet);
      std::string error;
      if (save && s == SheetSelection::kSelected) {
        o.workbook->write_number(1, 1, 2.5);
        saved = o.workbook->save(error);
      }
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::ofstream(report) << static_cast<int>(o.problem) << '\n'
                          << detail << '\n'
                          << selection << ' ' << saved << ' ' << usage.ru_maxrss << '\n';
    return 0;
  });
  Opened r;
  std::ifstream in(report);
  in >> r.problem;
  in.ignore();
  std::getline(in, r.detail);
  in >> r.selection >> r.saved >> r.peak_kb;
  return r;
}

std::string random_bytes(std::size_t size) {
  std::mt19937_64 random(41);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    const std::uint64_t v = random();
    std::memcpy(&bytes[i], &v, 8);
  }
  return bytes;
}

// start, then unit as often as it fits into size bytes with end.
std::string repeated(const std::string& start, const std::string& unit, const std::string& end,
                     std::size_t size) {
  std::string text = start;
  text.reserve(size);
  while (text.size() + unit.size() + end.size() <= size) text += unit;
  return text + end;
}

std::unique_ptr<Workbook> open_bytes(const std::vector<char>& bytes) {
  WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/book.xlsx");
  EXPECT_EQ(o.problem, WorkbookProblem::kNone) << o.detail;
  return std::move(o.workbook);
}

struct Expected {
  const char* cell;
  int32_t row, column;
  CellKind kind;
  double number;
  const char* text;
};

TEST(Workbook, ReadsEveryKindOfCellAsOtherProgramsWriteIt) {
  auto wb = open_bytes(test::zip_bytes(foreign_workbook()));
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->sheet_names(), (std::vector<std::string>{"Data sheet", "Other"}));
  ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
  const Expected cases[] = {
      {"number in exponent notation", 1, 1, CellKind::kNumber, 0.0015, ""},
      {"number with sign and blanks", 1, 2, CellKind::kNumber, 2.0, ""},
      {"rich shared string without its phonetic run", 1, 3, CellKind::kText, 0, "rich text"},
      {"inline string keeps its blanks", 1, 4, CellKind::kText, 0, " - "},
      {"formula with a text result", 1, 5, CellKind::kText, 0, "ab"},
      {"boolean", 1, 6, CellKind::kRefused, 0, "TRUE"},
      {"error value", 1, 7, CellKind::kRefused, 0, "#DIV/0!"},
      {"date by built-in format", 1, 8, CellKind::kRefused, 0, "2024-01-01"},
      {"time by built-in format", 1, 9, CellKind::kRefused, 0, "12:00:00"},
      {"number with a unit in quotes is no date", 1, 10, CellKind::kNumber, 2.5, ""},
      {"date and time by custom format", 1, 11, CellKind::kRefused, 0, "2024-01-01 18:00:00"},
      {"date value", 1, 12, CellKind::kRefused, 0, "2024-01-01T00:00:00"},
      {"escaped characters", 1, 13, CellKind::kText, 0, "a\rb_x0041_"},
      {"styled cell without value", 1, 14, CellKind::kEmpty, 0, ""},
      {"row and cell without reference", 2, 1, CellKind::kNumber, 7.0, ""},
      {"next cell without reference", 2, 2, CellKind::kText, 0, "1"},
      {"plain reference", 5, 2, CellKind::kNumber, 10.0, ""},
      {"shared plain reference, moved", 6, 2, CellKind::kNumber, 20.0, ""},
      {"shared plain reference, moved twice", 7, 2, CellKind::kNumber, 30.0, ""},
      {"absolute reference", 5, 3, CellKind::kNumber, 10.0, ""},
      {"reference qualified by its own sheet", 5, 4, CellKind::kNumber, 20.0, ""},
      {"reference to another sheet: last value", 5, 5, CellKind::kNumber, 99.0, ""},
      {"any other formula: last value", 5, 6, CellKind::kNumber, 60.0, ""},
      {"reference to itself: last value", 5, 7, CellKind::kNumber, 3.0, ""},
      {"no cell at all", 99, 26, CellKind::kEmpty, 0, ""},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.cell);
    const CellValue v = wb->read(e.row, e.column);
    EXPECT_EQ(v.kind, e.kind);
    if (e.kind == CellKind::kNumber) {
      EXPECT_DOUBLE_EQ(v.number, e.number);
    } else if (e.kind != CellKind::kEmpty) {
      EXPECT_EQ(v.text, e.text);
    }
  }
  ASSERT_EQ(wb->select_sheet("Other"), SheetSelection::kSelected);
  EXPECT_DOUBLE_EQ(wb->read(1, 1).number, 42.0);
}

// A formula is followed to the cell it names only where it is one cell of
// its own sheet and nothing besides; any other brings its stored value.
TEST(Workbook, OnlyAFormulaOfOneCellOfItsSheetIsFollowed) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  Parts parts = {
      {"[Content_Types].xml", types()},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml", std::string(R"(<workbook xmlns=")") + kMain + R"(" xmlns:r=")" + kRel +
                              R"("><sheets><sheet name="Jan" sheetId="1" r:id="rId1"/>)"
                              R"(</sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel + R"(/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
  };
  const char* formulas[] = {
      "A1",    "=$A$1",      " A1 ",   "Jan!A1", "'Jan'!A1", "a1",   "A1#",
      "A1:A1", "Jan:Mar!A1", "Feb!A1", "A1 A1",  "-A1",      "(A1)",
  };
  std::string row;
  for (std::size_t k = 0; k < std::size(formulas); ++k) {
    pugi::xml_document text;
    text.append_child(pugi::node_pcdata).set_value(formulas[k]);
    std::ostringstream escaped;
    text.print(escaped, "", pugi::format_raw);
    row += "<c r=\"" + cell_name(2, static_cast<int32_t>(k) + 1) + "\"><f>" + escaped.str() +
           "</f><v>99</v></c>";
  }
  // Shared from A3 over A3:B3; and from A4 over A4:B4 and D4 over D4:E4
  // with one si, which readers read apart.
  const std::string shared =
      R"(<row r="3"><c r="A3"><f t="shared" ref="A3:B3" si="0">$A$1</f><v>99</v></c>)"
      R"(<c r="B3"><f t="shared" si="0"/><v>99</v></c></row>)"
      R"(<row r="4"><c r="A4"><f t="shared" ref="A4:B4" si="1">$A$1</f><v>99</v></c>)"
      R"(<c r="B4"><f t="shared" si="1"/><v>99</v></c>)"
      R"(<c r="D4"><f t="shared" ref="D4:E4" si="1">$A$1</f><v>99</v></c>)"
      R"(<c r="E4"><f t="shared" si="1"/><v>99</v></c></row>)"
      // A5 over A5:A7 and A7 over A7 with one si: readers read the group by
      // its first master, and the file stores what they computed.
      R"(<row r="5"><c r="A5"><f t="shared" ref="A5:A7" si="2">C5</f><v>11</v></c>)"
      R"(<c r="C5"><v>11</v></c></row>)"
      R"(<row r="6"><c r="A6"><f t="shared" si="2"/><v>12</v></c><c r="C6"><v>12</v></c></row>)"
      R"(<row r="7"><c r="A7"><f t="shared" ref="A7" si="2">D7</f><v>13</v></c>)"
      R"(<c r="C7"><v>13</v></c><c r="D7"><v>3</v></c></row>)"
      // A8 over A8:B8 and D8 over D8:E8 with si "3" and "03": one number,
      // one group of two masters.
      R"(<row r="8"><c r="A8"><f t="shared" ref="A8:B8" si="3">$A$1</f><v>99</v></c>)"
      R"(<c r="B8"><f t="shared" si="3"/><v>99</v></c>)"
      R"(<c r="D8"><f t="shared" ref="D8:E8" si="03">$A$1</f><v>99</v></c>)"
      R"(<c r="E8"><f t="shared" si="03"/><v>99</v></c></row>)";
  parts.emplace_back("xl/worksheets/sheet1.xml",
                     std::string(R"(<worksheet xmlns=")") + kMain +
                         R"("><sheetData><row r="1"><c r="A1"><v>10</v></c></row><row r="2">)" +
                         row + "</row>" + shared + "</sheetData></worksheet>");
  auto wb = open_bytes(test::zip_bytes(parts));
  ASSERT_EQ(wb->select_sheet("Jan"), SheetSelection::kSelected);
  // The first six name A1 of their own sheet; the rest are anything else.
  for (std::size_t k = 0; k < std::size(formulas); ++k) {
    SCOPED_TRACE(formulas[k]);
    EXPECT_DOUBLE_EQ(wb->read(2, static_cast<int32_t>(k) + 1).number, k < 6 ? 10.0 : 99.0);
  }
  // A cell shared with a master is followed as the master's formula moved
  // there, unless its group has several masters: then readers differ on
  // what it computes, and every cell of the group, its masters too, brings
  // its stored value.
  const struct {
    const char* cell;
    int32_t row, column;
    double value;
  } cells[] = {{"A3", 3, 1, 10.0}, {"B3", 3, 2, 10.0}, {"A4", 4, 1, 99.0}, {"B4", 4, 2, 99.0},
               {"D4", 4, 4, 99.0}, {"E4", 4, 5, 99.0}, {"A5", 5, 1, 11.0}, {"A6", 6, 1, 12.0},
               {"A7", 7, 1, 13.0}, {"A8", 8, 1, 99.0}, {"B8", 8, 2, 99.0}, {"E8", 8, 5, 99.0}};
  for (const auto& c : cells) EXPECT_DOUBLE_EQ(wb->read(c.row, c.column).number, c.value) << c.cell;
}

// A refused cell brings its kind and raw value, so that the program can
// word it in the user's language; the 1904 date system counts its dates
// 1462 days later, a time of day alone the same.
TEST(Workbook, RefusedCellsBringWhatTheyHold) {
  struct Case {
    const char* cell;
    int32_t column;
    RefusedValue refused;
    double number;
    const char* text;
  };
  const Case cases[] = {
      {"boolean", 6, RefusedValue::kTruth, 1.0, "TRUE"},
      {"error value", 7, RefusedValue::kError, 0.0, "#DIV/0!"},
      {"date by built-in format", 8, RefusedValue::kDate, 45292.0, ""},
      {"time by built-in format", 9, RefusedValue::kDate, 0.5, ""},
      {"date and time by custom format", 11, RefusedValue::kDate, 45292.75, ""},
      {"date value", 12, RefusedValue::kDate, 45292.0, ""},
  };
  for (const bool date1904 : {false, true}) {
    Parts parts = foreign_workbook();
    if (date1904)
      for (auto& [name, content] : parts)
        if (name == "xl/workbook.xml")
          content.replace(content.find("<x:sheets>"), 0, R"(<x:workbookPr date1904="1"/>)");
    auto wb = open_bytes(test::zip_bytes(parts));
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.cell) + (date1904 ? ", 1904" : ""));
      const CellValue v = wb->read(1, c.column);
      EXPECT_EQ(v.kind, CellKind::kRefused);
      EXPECT_EQ(v.refused, c.refused);
      const bool shifted = date1904 && c.refused == RefusedValue::kDate && c.number >= 1.0 &&
                           c.column != 12;  // an ISO date names its day
      EXPECT_DOUBLE_EQ(v.number, c.number + (shifted ? 1462.0 : 0.0));
      if (*c.text) {
        EXPECT_EQ(v.text, c.text);
      }
    }
  }
}

// What a batch reader turns into its texts: numbers whatever their notation
// and number format, a date as its day count with the text it shows, and an
// empty cell. The texts in the user's notation are the batches' own.
TEST(Workbook, CellsReadAsTheValuesABatchReaderTakes) {
  auto wb = open_bytes(test::zip_bytes(foreign_workbook()));
  ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
  const auto number = [&](int32_t row, int32_t column) {
    const CellValue v = wb->read(row, column);
    EXPECT_EQ(v.kind, CellKind::kNumber) << cell_name(row, column);
    return v.number;
  };
  EXPECT_EQ(number(1, 10), 2.5);  // with a number format of its own
  EXPECT_EQ(number(1, 1), 0.0015);
  EXPECT_EQ(number(2, 1), 7.0);
  EXPECT_EQ(number(5, 1), 10.0);
  const CellValue date = wb->read(1, 8);
  EXPECT_EQ(date.kind, CellKind::kRefused);
  EXPECT_EQ(date.refused, RefusedValue::kDate);
  EXPECT_EQ(date.text, "2024-01-01");
  EXPECT_EQ(wb->read(1, 14).kind, CellKind::kEmpty);
}

TEST(Workbook, ASheetItLacksLeavesNoSheetCurrent) {
  test::TempFolder folder;
  WorkbookOpening o = Workbook::open(test::make_template(folder.path(), test::kTransientGerman));
  ASSERT_TRUE(o.workbook) << o.detail;
  Workbook& wb = *o.workbook;
  ASSERT_EQ(wb.select_sheet("variable_input_result"), SheetSelection::kSelected);
  EXPECT_EQ(wb.select_sheet("Variable_input_result"), SheetSelection::kMissing);  // exactly
  EXPECT_FALSE(wb.has_current_sheet());
  EXPECT_EQ(wb.current_sheet_name(), "");
  try {
    wb.read(4, 2);
    FAIL() << "read without a sheet";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 91);
  }
  EXPECT_THROW(wb.write_text(4, 2, "x"), RuntimeError);
  EXPECT_FALSE(wb.modified());
}

std::string style_of(const std::string& sheet_xml, const std::string& cell) {
  std::smatch m;
  const std::regex re("<c r=\"" + cell + "\"[^>]* s=\"([0-9]+)\"");
  return std::regex_search(sheet_xml, m, re) ? m[1].str() : std::string();
}

TEST(Workbook, WritingAndSavingChangesOnlyTheWrittenCells) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  test::TempFolder folder;
  const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
  const Parts before = test::unzip(test::file_bytes(file));
  {
    WorkbookOpening o = Workbook::open(file.string());
    ASSERT_TRUE(o.workbook) << o.detail;
    Workbook& wb = *o.workbook;
    ASSERT_EQ(wb.select_sheet("variable_input_result"), SheetSelection::kSelected);
    wb.write_text(4, 13, "1225");       // a result, as text
    wb.write_text(5, 13, " - ");        // blanks kept
    wb.write_text(4, 2, "1");           // over a styled number
    wb.write_number(6, 4, 1.25);        // a number
    wb.write_text(12, 30, "Zeile 12");  // a new row far below
    wb.write_text(4, 14, "999");
    wb.clear(4, 14, 3, 20);  // N4:AG6 emptied again
    EXPECT_TRUE(wb.modified());
    std::string error;
    ASSERT_TRUE(wb.save(error)) << error;
    EXPECT_FALSE(wb.modified());
  }
  const Parts after = test::unzip(test::file_bytes(file));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);  // same parts in the same order
    if (after[i].first == "xl/worksheets/sheet2.xml" || after[i].first == "xl/workbook.xml")
      continue;
    EXPECT_EQ(after[i].second, before[i].second) << after[i].first << " changed";
  }
  const std::string old_sheet = test::part(before, "xl/worksheets/sheet2.xml");
  const std::string new_sheet = test::part(after, "xl/worksheets/sheet2.xml");
  EXPECT_EQ(style_of(new_sheet, "B4"), style_of(old_sheet, "B4"));
  EXPECT_FALSE(style_of(new_sheet, "M4").empty());  // the column's result style
  EXPECT_NE(test::part(after, "xl/workbook.xml").find("fullCalcOnLoad=\"1\""), std::string::npos);

  // Read back by this reader ...
  WorkbookOpening again = Workbook::open(file.string());
  ASSERT_TRUE(again.workbook);
  ASSERT_EQ(again.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  EXPECT_EQ(again.workbook->read(4, 13).text, "1225");
  EXPECT_EQ(again.workbook->read(5, 13).text, " - ");
  EXPECT_DOUBLE_EQ(again.workbook->read(6, 4).number, 1.25);
  EXPECT_EQ(again.workbook->read(4, 14).kind, CellKind::kEmpty);
  // ... and by another.
  EXPECT_EQ(test::second_reader(file, "variable_input_result",
                                {"M4", "M5", "B4", "D6", "AD12", "N4", "H5"}),
            "'1225'\n' - '\n'1'\n1.25\n'Zeile 12'\nNone\n30\n");
  EXPECT_EQ(test::second_reader(file, "fixed_input", {"B2", "C23"}),
            "'DS81a_G_Conductor_fix_transient'\n21.8\n");
}

TEST(Workbook, OverwrittenFormulasLeaveTheOthersWorkingAndNoStaleChain) {
  auto wb = open_bytes(test::zip_bytes(foreign_workbook()));
  ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
  wb->write_text(5, 2, "x");  // the first cell of the shared formula
  EXPECT_DOUBLE_EQ(wb->read(6, 2).number, 20.0);
  EXPECT_DOUBLE_EQ(wb->read(7, 2).number, 30.0);
  wb->write_number(1, 16, 5.0);  // a new cell in a row with a span hint
  std::vector<char> bytes;
  std::string error;
  ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;

  const Parts saved = test::unzip(bytes);
  std::set<std::string> names;
  for (const auto& [n, c] : saved) names.insert(n);
  EXPECT_EQ(names.count("xl/calcChain.xml"), 0u);
  EXPECT_EQ(test::part(saved, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(test::part(saved, "[Content_Types].xml").find("calcChain"), std::string::npos);
  const Parts original = foreign_workbook();
  for (const char* same : {"xl/sharedStrings.xml", "xl/styles.xml", "xl/worksheets/sheet2.xml"})
    EXPECT_EQ(test::part(saved, same), test::part(original, same)) << same;
  const std::string sheet = test::part(saved, "xl/worksheets/sheet1.xml");
  // B6 and B7 stay one group, anchored at B6.
  EXPECT_NE(sheet.find(R"(<x:c r="B6"><x:f t="shared" si="0" ref="B6:B7">A6</x:f>)"),
            std::string::npos)
      << sheet;
  EXPECT_NE(sheet.find("<x:dimension ref=\"A1:P7\"/>"), std::string::npos);
  // The calculation settings go where the workbook part expects them.
  EXPECT_NE(test::part(saved, "xl/workbook.xml")
                .find("<x:definedNames/><x:calcPr fullCalcOnLoad=\"1\"/></x:workbook>"),
            std::string::npos);

  auto back = open_bytes(bytes);
  ASSERT_EQ(back->select_sheet("Data sheet"), SheetSelection::kSelected);
  EXPECT_EQ(back->read(5, 2).text, "x");
  EXPECT_DOUBLE_EQ(back->read(6, 2).number, 20.0);
  EXPECT_DOUBLE_EQ(back->read(1, 16).number, 5.0);
  EXPECT_EQ(back->read(2, 2).text, "1");
}

TEST(FormulaReferences, NameTheCellsOfTheirSheetOrAreUnsure) {
  using B = CellBlock;
  struct Case {
    const char* formula;
    bool unsure;
    std::vector<CellBlock> blocks;
    const char* sheet = "Data sheet";  // the formula's own
  };
  constexpr int32_t kRows = 1048576, kColumns = 16384;
  const Case cases[] = {
      {"=AH5", false, {B{5, 34, 5, 34}}},
      {"$A$5+b7*2", false, {B{5, 1, 5, 1}, B{7, 2, 7, 2}}},
      {"SUM(A5:C7)-MAX(C9:A8)", false, {B{5, 1, 7, 3}, B{8, 1, 9, 3}}},
      {"SUM(B:B)+SUM(3:4)", false, {B{1, 2, kRows, 2}, B{3, 1, 4, kColumns}}},
      {"IF(A1>1E+5,\"B2\",TRUE)", false, {B{1, 1, 1, 1}}},  // no cell in a string
      {"'Data sheet'!A6+Sheet!B1", true, {B{6, 1, 6, 1}}},
      {"'Data sheet'!A6", false, {B{6, 1, 6, 1}}},  // its own sheet, named
      {"Other!A1", true, {}},
      {"[1]Other!A1", true, {}},
      {"INDIRECT(\"A\"&B1)", true, {}},
      {"_xlfn.OFFSET(A1,1,1)", true, {}},
      {"Rate*2", true, {}},  // a defined name
      {"Table1[Amount]", true, {}},
      {"#REF!+1", false, {}},
      {"ROUND(PI(),2)", false, {}},
      // Calls of what no formula shows: a defined name (a LAMBDA), a user's
      // or an add-in's function; functions that read beyond what they name.
      {"MyFunc(C3)", true, {}},
      {"RateFn()", true, {}},
      {"_xludf.MyUdf(C3)", true, {}},
      {"_xll.AddinFn(C3)", true, {}},
      {"_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1)(C3)", true, {}},
      {"CELL(\"address\")", true, {}},
      {"GETPIVOTDATA(\"Sales\",A3)", true, {}},
      {"_xlfn.ANCHORARRAY(A1)", true, {}},
      // Functions of the language, newer ones with their prefixes.
      {"_xlfn._xlws.SORT(A1:A3)+_xlfn.STDEV.S(B1:B2)+iferror(C1,0)",
       false,
       {B{1, 1, 3, 1}, B{1, 2, 2, 2}, B{1, 3, 1, 3}}},
      {"_xlfn.IFS(TRUE,C3)&_xlfn.CONCAT(C3)&_xlfn.TEXTJOIN(\",\",TRUE,C3)&_xlfn.ifna(C3,0)",
       false,
       {B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}}},
      // Those the language had from the start, bare as files store them.
      {"NETWORKDAYS.INTL(C3,C3)+WORKDAY.INTL(C3,1)+ISO.CEILING(C3)+ERROR.TYPE(C3)",
       false,
       {B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}}},
      {"SUMIFS(C3,C3,1)+COUNTIFS(C3,1)+AVERAGEIFS(C3,C3,1)+IFERROR(C3,0)",
       false,
       {B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}, B{3, 3, 3, 3}}},
      // Newer functions written without the prefix files store them behind
      // are a user's functions or defined names; an older one is never
      // stored behind one.
      {"IFS(TRUE,C3)", true, {}},
      {"CONCAT(C3)", true, {}},
      {"TEXTJOIN(\",\",TRUE,C3)", true, {}},
      {"XLOOKUP(C3,C3,C3)", true, {}},
      {"IFNA(C3,0)", true, {}},
      {"_xlfn.SORT(C3:C4)", true, {}},
      {"_xlws.FILTER(C3:C4,C3:C4)", true, {}},
      {"_xlfn.SUM(C3)", true, {}},
      // Sheets that read as columns, several sheets at once.
      {"SUM(Jan:Mar!B5)", true, {}},
      {"SUM('Jan 1:Mar 1'!B5)", true, {}},
      {"SUM(Jan:Mar)", false, {B{1, 6800, kRows, 8832}}},  // JAN = 10*676+1*26+14
      {"'[1]Jan 1'!B5+[1]!Rate", true, {}},
      // ':' between operands that are no plain addresses.
      {"SUM(B2:INDEX(D:D,5))", true, {}},
      {"SUM(B2:B3:D5)", true, {}},
      {"SUM((B2):(D5))", true, {}},
      {"SUM(INDEX(C1:C10,1):A3)", true, {}},
      {"SUM(A1:.B5)", true, {}},
      {"A1:LOG10(B2)", true, {}},
      // Names in any script; a sheet named in one is never the own sheet.
      {"\xCE\xB8*2", true, {}},                                           // θ
      {"\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5!A1", true, {}},  // Данные!A1
      {"\xC3\x9C"
       "ber!A1",
       true,
       {},
       "ber"},  // Über!A1
      {"ber!A1+'ber'!B2", false, {B{1, 1, 1, 1}, B{2, 2, 2, 2}}, "ber"},
      {"'Bob''s'!A1", false, {B{1, 1, 1, 1}}, "Bob's"},
      {"ABC1_x+1", true, {}},
      {"R1C1+1", true, {}},
      // Spilled blocks and tables.
      {"SUM(A1#)", true, {}},
      {"Table1[[#This Row],[Col]]", true, {}},
      {"[@Col]*2", true, {}},
      // What reads nothing, or only what it names.
      {"\"Other!A1 \"\"B2\"\"\"&C3", false, {B{3, 3, 3, 3}}},
      {"IF(ISERROR(#DIV/0!),#N/A,A1)&#NAME?&#GETTING_DATA", false, {B{1, 1, 1, 1}}},
      {"LOG10(A1)+_xlfn.XLOOKUP(B1,C:C,$D:$D)",
       false,
       {B{1, 1, 1, 1}, B{1, 2, 1, 2}, B{1, 3, kRows, 3}, B{1, 4, kRows, 4}}},
      {"SUM(A1:B2 B2:C3)+SUM((D1,E2:E3))",
       false,
       {B{1, 1, 2, 2}, B{2, 2, 3, 3}, B{1, 4, 1, 4}, B{2, 5, 3, 5}}},
      {"SUM({1,2;3,\"A1\"})*B2", false, {B{2, 2, 2, 2}}},
      {"\"unclosed A1", true, {}},
      {"A1;B2", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaReferences r = formula_references(c.formula, c.sheet);
    EXPECT_EQ(r.unsure, c.unsure);
    if (!c.unsure) {
      EXPECT_EQ(r.blocks, c.blocks);
    }
  }
}

// A formula whose value the file does not store: openpyxl writes <v/>,
// others leave <v> out. It never reads as empty or as a number; a plain
// reference to a cell of its sheet is followed as always.
TEST(Workbook, AFormulaWithoutAStoredValueIsNeitherEmptyNorANumber) {
  Parts parts = foreign_workbook();
  for (auto& [name, content] : parts)
    if (name == "xl/worksheets/sheet2.xml")
      content = std::string(R"(<worksheet xmlns=")") + kMain +
                R"("><sheetData><row r="1"><c r="A1"><v>42</v></c>)"
                R"(<c r="B1"><f>A1</f></c>)"
                R"(<c r="C1"><f>A1*2</f><v/></c>)"
                R"(<c r="D1"><f>A1*2</f></c>)"
                R"(<c r="E1" t="str"><f>"x"</f><v></v></c>)"
                R"(<c r="F1"><f>A1*2</f><v>84</v></c>)"
                R"(</row></sheetData></worksheet>)";
  auto wb = open_bytes(test::zip_bytes(parts));
  ASSERT_EQ(wb->select_sheet("Other"), SheetSelection::kSelected);
  EXPECT_EQ(wb->read(1, 2).kind, CellKind::kNumber);
  EXPECT_EQ(wb->read(1, 2).number, 42.0);
  for (int32_t column : {3, 4, 5}) {
    SCOPED_TRACE(column);
    const CellValue v = wb->read(1, column);
    EXPECT_EQ(v.kind, CellKind::kRefused);
    EXPECT_TRUE(v.formula_without_value);
    EXPECT_EQ(v.text, column == 5 ? "=\"x\"" : "=A1*2");
  }
  EXPECT_EQ(wb->read(1, 6).number, 84.0);
  EXPECT_FALSE(wb->read(1, 6).formula_without_value);
}

// After a write, the stored values of formulas that may depend on a written
// cell are dropped (a reader of stored values would show them stale); those
// that cannot keep theirs.
TEST(Workbook, ASaveDropsTheStoredValuesThatMayHaveChanged) {
  Parts parts = foreign_workbook();
  for (auto& [name, content] : parts) {
    if (name == "xl/worksheets/sheet1.xml") {
      const std::string end = R"(</x:row></x:sheetData>)";
      content.replace(content.find(end), end.size(),
                      R"(<x:c r="H7"><x:f>F5+1</x:f><x:v>61</x:v></x:c>)"
                      R"(<x:c r="I7" t="str"><x:f>"n"</x:f><x:v>n</x:v></x:c>)" +
                          end);
    }
    if (name == "xl/worksheets/sheet2.xml")
      content = std::string(R"(<worksheet xmlns=")") + kMain +
                R"("><sheetData><row r="1"><c r="A1"><v>42</v></c>)"
                R"(<c r="B1"><f>A1</f><v>42</v></c>)"
                R"(<c r="C1"><f>'Data sheet'!A6</f><v>20</v></c></row>)"
                R"(<row r="2"><c r="A2"><v>1</v></c>)"
                R"(<c r="D2"><f t="array" ref="D2:D3">'Data sheet'!A6:A7*2</f><v>40</v></c>)"
                R"(<c r="E2"><f>A2+1</f><v>2</v></c></row>)"
                R"(<row r="3"><c r="D3"><v>60</v></c><c r="E3"><f>D3+1</f><v>61</v></c>)"
                R"(</row></sheetData></worksheet>)";
  }
  auto wb = open_bytes(test::zip_bytes(parts));
  ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
  wb->write_number(6, 1, 25.0);  // A6
  std::vector<char> bytes;
  std::string error;
  ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;

  const Parts saved = test::unzip(bytes);
  const std::string one = test::part(saved, "xl/worksheets/sheet1.xml");
  const std::string two = test::part(saved, "xl/worksheets/sheet2.xml");
  // Each cell as the saved part must hold it.
  struct Case {
    const std::string* sheet;
    const char* cell;
  };
  const Case cases[] = {
      {&one, R"(<x:c r="B5"><x:f t="shared" ref="B5:B7" si="0">A5</x:f><x:v>10</x:v>)"},
      {&one, R"(<x:c r="B6"><x:f t="shared" si="0"/></x:c>)"},  // A6: dropped
      {&one, R"(<x:c r="B7"><x:f t="shared" si="0"/><x:v>0</x:v>)"},
      {&one, R"(<x:c r="C5"><x:f>$A$5</x:f><x:v>0</x:v>)"},
      {&one, R"(<x:c r="D5"><x:f>'Data sheet'!A6</x:f></x:c>)"},
      {&one, R"(<x:c r="E5"><x:f>Other!A1</x:f></x:c>)"},  // another sheet: unsure
      {&one, R"(<x:c r="F5"><x:f>SUM(A5:A7)</x:f></x:c>)"},
      {&one, R"(<x:c r="G5"><x:f>G5</x:f><x:v>3</x:v>)"},
      {&one, R"(<x:c r="H7"><x:f>F5+1</x:f></x:c>)"},  // through F5
      {&one, R"(<x:c r="I7" t="str"><x:f>"n"</x:f><x:v>n</x:v>)"},
      {&two, R"(<c r="B1"><f>A1</f><v>42</v></c>)"},
      {&two, R"(<c r="C1"><f>'Data sheet'!A6</f></c>)"},
      // An array formula's value goes with every cell it fills, and so do
      // the values of formulas that read one of them.
      {&two, R"(<c r="D2"><f t="array" ref="D2:D3">'Data sheet'!A6:A7*2</f></c>)"},
      {&two, R"(<c r="D3"/>)"},
      {&two, R"(<c r="E2"><f>A2+1</f><v>2</v></c>)"},
      {&two, R"(<c r="E3"><f>D3+1</f></c>)"},
  };
  for (const Case& c : cases) EXPECT_NE(c.sheet->find(c.cell), std::string::npos) << c.cell;

  // What the batch reads through plain references is the new value.
  auto back = open_bytes(bytes);
  ASSERT_EQ(back->select_sheet("Data sheet"), SheetSelection::kSelected);
  EXPECT_EQ(back->read(6, 2).number, 25.0);
  EXPECT_TRUE(back->read(5, 6).formula_without_value);
}

TEST(Workbook, WhatIsNoWorkbookIsRefusedWithItsReason) {
  test::TempFolder folder;
  const fs::path text = folder.path() / "notes.xlsx";
  std::ofstream(text) << "Dies ist keine Arbeitsmappe.";
  const fs::path empty = folder.path() / "empty.xlsx";
  std::ofstream(empty).close();
  const fs::path zip_only = folder.path() / "other.xlsx";
  test::write_file(zip_only, test::zip_bytes({{"readme.txt", "hello"}}));
  const fs::path broken_xml = folder.path() / "broken.xlsx";
  Parts broken = foreign_workbook();
  broken[2].second = "<x:workbook xmlns:x=\"x\"><x:sheets>";
  test::write_file(broken_xml, test::zip_bytes(broken));
  const fs::path locked = test::make_template(folder.path(), test::kTransientGerman);
  std::ofstream(folder.path() / (std::string(".~lock.") + test::kTransientGerman + "#")) << "x";

  struct Case {
    fs::path path;
    WorkbookProblem problem;
    std::string detail;
  };
  const Case cases[] = {
      {text, WorkbookProblem::kNotAWorkbook, ""},  // not a zip: no part to name
      {empty, WorkbookProblem::kNotAWorkbook, ""},
      {zip_only, WorkbookProblem::kNotAWorkbook, "xl/workbook.xml"},
      {broken_xml, WorkbookProblem::kNotAWorkbook, "xl/workbook.xml"},
      {folder.path(), WorkbookProblem::kNotAFile, ""},
      {folder.path() / "missing.xlsx", WorkbookProblem::kNotFound, ""},
      {locked, WorkbookProblem::kLocked,
       (folder.path() / (std::string(".~lock.") + test::kTransientGerman + "#")).string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const WorkbookOpening o = Workbook::open(c.path.string());
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, c.problem);
    EXPECT_EQ(o.detail, c.detail);
  }
}

// A folder that cannot be written at the save (one gone read-only): the save
// fails as such, not as a change by another program; the file is as it was
// and the workbook keeps its changes, which it saves once the folder may be
// written again. The saver owns the folder, so that it may open it up; as
// root that is nobody, for whom the permission bits bind.
TEST(Workbook, AFailedSaveLeavesTheFileAsItWas) {
  test::SharedTempDir shared;
  const fs::path sub = shared.path() / "sub";
  fs::create_directories(sub);
  const fs::path file = test::make_template(sub, test::kTransientGerman);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  if (test::running_as_root()) {
    ASSERT_EQ(::chown(sub.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  const std::vector<char> before = test::file_bytes(file);
  const int result = test::run_as_other_user([&] {
    WorkbookOpening o = Workbook::open(file.string());
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != SheetSelection::kSelected)
      return 1;
    o.workbook->write_text(4, 13, "1225");
    std::string error;
    if (o.workbook->save_if_unchanged(error) != Workbook::SaveOutcome::kFailed) return 2;
    if (error != std::strerror(EACCES)) return 3;
    if (!o.workbook->modified() || test::file_bytes(file) != before) return 4;
    if (test::folder_names(sub) != std::vector<std::string>{test::kTransientGerman}) return 5;
    if (::chmod(sub.c_str(), 0755) != 0) return 6;
    if (o.workbook->save_if_unchanged(error) != Workbook::SaveOutcome::kSaved) return 7;
    return 0;
  });
  ASSERT_EQ(result, 0);
  EXPECT_EQ(test::folder_names(sub), std::vector<std::string>{test::kTransientGerman});
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  EXPECT_EQ(o.workbook->read(4, 13).text, "1225");
}

// A part whose stored data are damaged, one that no reader of opening
// parses and the save would copy: the workbook is refused at opening,
// before a batch could compute for a save that would fail, alike whether
// the entry is stored or deflated, naming the part, and the file stays as
// it was.
TEST(Workbook, ADamagedPartIsRefusedAtOpeningStoredOrDeflated) {
  const std::string part = "docProps/app.xml";
  Parts parts = foreign_workbook();
  std::string properties = "<Properties>";
  for (int i = 0; i < 40; ++i) properties += "<Note>" + std::to_string(i * 7919) + "</Note>";
  parts.emplace_back(part, properties + "</Properties>");
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    std::vector<char> bytes = test::zip_bytes(parts, stored);
    // The entry's data follow its local header ("PK\3\4" and the name 30
    // bytes on), the name and the extra field.
    const std::string_view all(bytes.data(), bytes.size());
    const std::string signature("PK\3\4", 4);
    std::size_t header = all.find(signature);
    while (header != std::string_view::npos && all.substr(header + 30, part.size()) != part)
      header = all.find(signature, header + 1);
    ASSERT_NE(header, std::string_view::npos);
    const std::size_t name_at = header + 30;
    const auto u16 = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
             static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    const std::size_t data = name_at + u16(header + 26) + u16(header + 28);
    const std::size_t size = u16(header + 18);
    ASSERT_GT(size, 4U);
    bytes[data + size / 2] = static_cast<char>(bytes[data + size / 2] ^ 0x10);

    test::TempFolder folder;
    const fs::path file = folder.path() / "book.xlsx";
    test::write_file(file, bytes);
    const WorkbookOpening o = Workbook::open(file.string());
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
    EXPECT_EQ(o.detail, part);
    EXPECT_EQ(test::file_bytes(file), bytes);
    EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{"book.xlsx"});
  }
}

// A full disk during the save: the save fails, the file is as it was and
// no temporary file is left.
TEST(Workbook, AFullDiskFailsTheSaveAndKeepsTheFileWhole) {
  test::TempFolder folder;
  const fs::path file = test::make_template(folder.path(), test::kSteadyGerman);
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  for (int32_t row = 5; row <= 500; ++row) o.workbook->write_text(row, 34, "1225");
  const std::vector<char> before = test::file_bytes(file);
  std::string error;
  bool saved = true;
  {
    test::FileSizeLimit limit(4096);
    saved = o.workbook->save(error);
  }
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(o.workbook->modified());
  EXPECT_EQ(test::file_bytes(file), before);
  EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{test::kSteadyGerman});
}

// What another program may do to a workbook that is open here.
struct OtherProgramsChange {
  const char* what;
  void (*change)(const fs::path& file);
};
const OtherProgramsChange kOtherProgramsChanges[] = {
    {"rewritten in place, same size, later time",
     [](const fs::path& f) {
       std::vector<char> b = test::file_bytes(f);
       b[b.size() / 2] ^= 1;
       test::write_file(f, b);
       fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(2));
     }},
    {"grown", [](const fs::path& f) { std::ofstream(f, std::ios::app) << ' '; }},
    {"replaced by a copy with the same time",
     [](const fs::path& f) {
       const fs::path copy = f.string() + ".copy";
       fs::copy_file(f, copy);
       fs::last_write_time(copy, fs::last_write_time(f));
       fs::rename(copy, f);
     }},
    {"removed", [](const fs::path& f) { fs::remove(f); }},
};

TEST(Workbook, KnowsWhenAnotherProgramWroteTheFile) {
  test::TempFolder folder;
  for (const OtherProgramsChange& c : kOtherProgramsChanges) {
    SCOPED_TRACE(c.what);
    const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
    WorkbookOpening o = Workbook::open(file.string());
    ASSERT_TRUE(o.workbook);
    EXPECT_FALSE(o.workbook->changed_on_disk());
    c.change(file);
    EXPECT_TRUE(o.workbook->changed_on_disk());
  }
  // Its own save is no change by another.
  const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  o.workbook->write_text(4, 13, "1225");
  std::string error;
  ASSERT_TRUE(o.workbook->save(error)) << error;
  EXPECT_FALSE(o.workbook->changed_on_disk());
}

// Another program's save between our build and the last look before the
// rename is seen: their file stays, and the workbook keeps its changes. A
// save of theirs after that look, right before the rename, is not seen: ours
// replaces it (a limit the documents name).
TEST(Workbook, ASaveByAnotherProgramUpToTheLastLookIsNeverOverwritten) {
  test::TempFolder folder;
  for (const OtherProgramsChange& c : kOtherProgramsChanges) {
    SCOPED_TRACE(c.what);
    const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
    WorkbookOpening o = Workbook::open(file.string());
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
    o.workbook->write_text(4, 13, "1225");
    std::string theirs;
    int renames = 0;
    set_replace_hook([&](std::string_view s, const std::string&, const std::string& target) {
      if (target != file.string()) return;
      if (s == "written") {
        c.change(file);
        if (fs::exists(file)) theirs = test::read_bytes(file);
      }
      if (s == "renamed") ++renames;
    });
    std::string error;
    EXPECT_EQ(o.workbook->save_if_unchanged(error), Workbook::SaveOutcome::kChangedOnDisk);
    set_replace_hook(nullptr);
    EXPECT_EQ(renames, 0);
    EXPECT_EQ(error, "the file was changed by another program");
    EXPECT_TRUE(o.workbook->modified());
    EXPECT_EQ(fs::exists(file) ? test::read_bytes(file) : std::string(), theirs);
    EXPECT_EQ(test::folder_names(folder.path()),
              fs::exists(file) ? std::vector<std::string>{test::kTransientGerman}
                               : std::vector<std::string>{});
    // Seen from now on before anything is built.
    EXPECT_EQ(o.workbook->save_if_unchanged(error), Workbook::SaveOutcome::kChangedOnDisk);
    EXPECT_FALSE(o.workbook->save(error));
    fs::remove(file);
  }
  // After the last look: not seen.
  const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  o.workbook->write_text(4, 13, "1225");
  set_replace_hook([&](std::string_view s, const std::string&, const std::string& target) {
    if (s == "checked" && target == file.string()) std::ofstream(file, std::ios::app) << ' ';
  });
  std::string error;
  EXPECT_EQ(o.workbook->save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
  set_replace_hook(nullptr);
  EXPECT_EQ(test::folder_names(folder.path()), std::vector<std::string>{test::kTransientGerman});
}

// The transient template at file opened with a result written into it, as a
// batch leaves it before its save; empty where it cannot be read.
std::unique_ptr<Workbook> with_a_result(const fs::path& file) {
  WorkbookOpening o = Workbook::open(file.string());
  if (!o.workbook || o.workbook->select_sheet("variable_input_result") != SheetSelection::kSelected)
    return nullptr;
  o.workbook->write_text(4, 13, "1225");
  return std::move(o.workbook);
}

// Our file kept under a hidden name holds the result with_a_result wrote,
// and stands alone beside the workbook.
void expect_only_ours_beside(const std::string& kept, const fs::path& folder) {
  WorkbookOpening ours = Workbook::open(kept);
  ASSERT_TRUE(ours.workbook);
  ASSERT_EQ(ours.workbook->select_sheet("variable_input_result"), SheetSelection::kSelected);
  EXPECT_EQ(ours.workbook->read(4, 13).text, "1225");
  EXPECT_EQ(test::folder_names(folder),
            (std::vector<std::string>{fs::path(kept).filename().string(), test::kTransientGerman}));
}

// Our new file, complete and synced, that cannot be removed after the save
// ended (the folder takes no change any more): refused at the last look, as
// another program saved meanwhile, or failed as the rename was refused. It
// stays, a whole workbook with the results, and the failure names it, with
// the reason of the failure itself where there is one; the workbook is as
// it was.
TEST(Workbook, OurFileThatCannotBeRemovedAfterTheSaveEndedIsNamed) {
  struct Case {
    const char* what;
    bool theirs_saved;
    Workbook::SaveOutcome outcome;
  };
  const Case cases[] = {
      {"refused at the last look", true, Workbook::SaveOutcome::kChangedOnDisk},
      {"the rename refused", false, Workbook::SaveOutcome::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
    const std::string before = test::read_bytes(file);
    const std::string theirs = before + " ";
    test::ChildText said;
    const int result = test::run_in_child([&] {
      const std::unique_ptr<Workbook> ours = with_a_result(file);
      if (!ours) return 1;
      bool refusing = false;
      set_replace_hook([&](std::string_view s, const std::string&, const std::string& target) {
        if (s != "written" || target != file.string()) return;
        if (c.theirs_saved) test::write_bytes(file, theirs);
        refusing = test::fail_folder_changes(EACCES);
      });
      std::string error;
      Workbook::SaveReport report;
      if (ours->save_if_unchanged(error, &report) != c.outcome) return 2;
      if (!refusing) return 10;
      if (report.kept.empty() || report.kept_error_number != EACCES) return 3;
      if (error.find(report.kept) == std::string::npos) return 4;
      // The failure's own reason stays for the user's words.
      if (!c.theirs_saved && report.error_number != EACCES) return 5;
      said.send(report.kept);
      return 0;
    });
    ASSERT_EQ(result, 0);
    const std::string kept = said.received();
    const std::string prefix = std::string(".") + test::kTransientGerman + ".kelo-";
    EXPECT_EQ(fs::path(kept).filename().string().substr(0, prefix.size()), prefix) << kept;
    EXPECT_EQ(fs::path(kept).filename().string().size(), prefix.size() + 6) << kept;
    EXPECT_EQ(test::read_bytes(file), c.theirs_saved ? theirs : before);
    expect_only_ours_beside(kept, folder.path());
  }
}

// A ".NAME.kelo-XXXXXX.swap" file, which earlier versions left where a save
// broke off at their exchange and which may hold another program's save, is
// never taken by a sweep for leftovers, however old; swap_files lists it.
TEST(Workbook, ASwapFileOfAnEarlierVersionIsNeverSwept) {
  test::TempFolder folder;
  const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
  const fs::path swap =
      folder.path() / (std::string(".") + test::kTransientGerman + ".kelo-Ab12Cd.swap");
  test::write_bytes(swap, test::read_bytes(file));
  fs::last_write_time(swap, fs::last_write_time(swap) - std::chrono::hours(24));
  const std::vector<std::string> names = test::folder_names(folder.path());
  EXPECT_TRUE(leftover_temp_files(file.string()).empty());
  EXPECT_EQ(remove_leftover_temp_files(file.string()), 0u);
  EXPECT_EQ(remove_leftover_temp_files_in(
                folder.path().string(), [](std::string_view) { return true; }, 0),
            0u);
  EXPECT_EQ(swap_files(file.string()), std::vector<std::string>{swap.string()});
  EXPECT_EQ(test::folder_names(folder.path()), names);
}

// The look just before the rename is the last: a save goes through from its
// hidden file, and another program's save before that look is seen.
TEST(Workbook, ASaveLooksOnceMoreRightBeforeTheRename) {
  test::TempFolder folder;
  const fs::path file = test::make_template(folder.path(), test::kTransientGerman);
  const std::vector<std::string> only_it{test::kTransientGerman};
  const auto opened = [&]() -> std::unique_ptr<Workbook> {
    WorkbookOpening o = Workbook::open(file.string());
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != SheetSelection::kSelected)
      return nullptr;
    return std::move(o.workbook);
  };
  std::unique_ptr<Workbook> book = opened();
  ASSERT_TRUE(book);
  book->write_text(4, 13, "1225");
  std::string checked_from, renamed_from;
  set_replace_hook([&](std::string_view step, const std::string& temp, const std::string&) {
    if (step == "checked") checked_from = temp;
    if (step == "renamed") renamed_from = temp;
  });
  std::string error;
  EXPECT_EQ(book->save_if_unchanged(error), Workbook::SaveOutcome::kSaved) << error;
  EXPECT_FALSE(checked_from.empty());
  EXPECT_EQ(renamed_from, checked_from);
  EXPECT_EQ(test::folder_names(folder.path()), only_it);
  book = opened();
  ASSERT_TRUE(book);
  EXPECT_EQ(book->read(4, 13).text, "1225");

  book->write_text(4, 13, "1300");
  set_replace_hook([&](std::string_view step, const std::string&, const std::string& target) {
    if (step == "written") std::ofstream(target, std::ios::app) << ' ';
  });
  const std::string theirs = test::read_bytes(file) + " ";
  EXPECT_EQ(book->save_if_unchanged(error), Workbook::SaveOutcome::kChangedOnDisk);
  set_replace_hook(nullptr);
  EXPECT_EQ(test::read_bytes(file), theirs);
  EXPECT_EQ(test::folder_names(folder.path()), only_it);
}

// The biggest workbook of ours: the steady template with conductor data per
// row, every input and result column filled to the last row.
TEST(Workbook, ATemplateFilledToItsLastRowOpensWithRoomToSpare) {
  test::TempFolder folder;
  const fs::path file = test::make_template(folder.path(), "Template_calc_v_german_80.xlsx");
  {
    WorkbookOpening o = Workbook::open(file.string());
    ASSERT_TRUE(o.workbook);
    Workbook& wb = *o.workbook;
    ASSERT_EQ(wb.select_sheet("variable_input_result"), SheetSelection::kSelected);
    std::vector<CellValue> first_row;
    for (int32_t c = 1; c <= 71; ++c) first_row.push_back(wb.read(5, c));
    for (int32_t row = 5; row <= 10004; ++row) {
      wb.write_number(row, 2, 1);
      for (int32_t c = 3; c <= 71; ++c) {
        const CellValue& v = first_row[static_cast<std::size_t>(c - 1)];
        if (v.kind == CellKind::kText)
          wb.write_text(row, c, v.text);
        else
          wb.write_number(row, c, (v.kind == CellKind::kNumber ? v.number : 12.5) + row % 7);
      }
      for (int32_t c = 72; c <= 81; ++c) wb.write_text(row, c, c % 2 == 0 ? "1225" : "80.0");
    }
    std::string error;
    ASSERT_TRUE(wb.save(error)) << error;
  }
  {
    const Parts parts = test::unzip(test::file_bytes(file));
    const std::string sheet = test::part(parts, "xl/worksheets/sheet2.xml");
    EXPECT_GT(sheet.size(), 20U << 20);  // it is filled
    EXPECT_LE(4 * sheet.size(), kMaxPartSize);
  }
  EXPECT_LE(fs::file_size(file) * 8, kMaxFileSize);
  // Opened, selected and saved again within the memory goal.
  const Opened again = open_in_child(file, "variable_input_result", true);
  EXPECT_EQ(again.problem, static_cast<int>(WorkbookProblem::kNone)) << again.detail;
  EXPECT_EQ(again.selection, "selected") << again.detail;
  EXPECT_TRUE(again.saved);
  if (kPeaksComparable) {
    EXPECT_LT(again.peak_kb, kMemoryGoalKb);
  }
}

// Files made to cost far more than their size when read: each is refused,
// by the part that would cost it, within the memory goal, as is a file that
// is no zip archive at all. The cap on the file's size lies where it says.
TEST(Workbook, CraftedWorkbooksAreRefusedWithinTheMemoryGoal) {
  // Under the sanitizers the peaks say nothing, and building and unpacking
  // these files takes minutes there: the normal build checks them.
  if (!kPeaksComparable) GTEST_SKIP() << "peak memory is not comparable under the sanitizers";
  test::TempFolder folder;
  // Far under the part cap, yet each would take more than the goal parsed.
  constexpr std::size_t kBig = 48U << 20;
  const std::string sheet_start = std::string(R"(<worksheet xmlns=")") + kMain + R"("><sheetData>)";
  const std::string sheet_end = "</sheetData></worksheet>";
  std::string row_of_values = "<row>";
  std::string row_of_tiny_cells = "<row>";
  for (int i = 0; i < 1000; ++i) {
    row_of_values += "<c><v>1</v></c>";
    row_of_tiny_cells += "<c/>";
  }
  row_of_values += "</row>";
  row_of_tiny_cells += "</row>";
  // The foreign workbook with its part at index replaced, or with parts added.
  const auto with = [](std::size_t index, std::string content, Parts more = {}) {
    Parts parts = foreign_workbook();
    if (!content.empty()) parts[index].second = std::move(content);
    parts.insert(parts.end(), more.begin(), more.end());
    return parts;
  };
  const std::size_t frame = test::zip_bytes(with(0, "", {{"pad.bin", ""}}), true).size();
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    WorkbookProblem problem;
    std::string detail;
    std::string selection;  // of the sheet "Other"
  };
  const std::string kOther = "xl/worksheets/sheet2.xml";
  const Case cases[] = {
      {"shared strings of 48 MiB",
       [&](const fs::path& f) {
         test::write_file(
             f, test::zip_bytes(with(4, repeated("<sst xmlns=\"" + std::string(kMain) + "\">",
                                                 "<si><t>7</t></si>", "</sst>", kBig))));
       },
       WorkbookProblem::kNotAWorkbook, "xl/sharedStrings.xml", "-"},
      {"a sheet of 48 MiB of values",
       [&](const fs::path& f) {
         test::write_file(
             f, test::zip_bytes(with(7, repeated(sheet_start, row_of_values, sheet_end, kBig))));
       },
       WorkbookProblem::kNone, kOther, "damaged"},
      {"a sheet of 48 MiB of empty cells",
       [&](const fs::path& f) {
         test::write_file(f, test::zip_bytes(with(
                                 7, repeated(sheet_start, row_of_tiny_cells, sheet_end, kBig))));
       },
       WorkbookProblem::kNone, kOther, "damaged"},
      {"2 GiB that are no zip archive",
       [](const fs::path& f) {
         std::ofstream(f) << "Dies ist keine Arbeitsmappe.";
         fs::resize_file(f, 2ULL << 30);
       },
       WorkbookProblem::kNotAWorkbook, "", "-"},
      {"more entries than a zip without its 64-bit extension holds",
       [&](const fs::path& f) {
         Parts more;
         for (int i = 0; i < 0x10000; ++i) more.push_back({"e/" + std::to_string(i), ""});
         test::write_file(f, test::zip_bytes(with(0, "", std::move(more))));
       },
       WorkbookProblem::kNotAWorkbook, "", "-"},
      {"a workbook larger than the file cap",
       [&](const fs::path& f) {
         test::write_file(
             f, test::zip_bytes(with(0, "", {{"pad.bin", random_bytes(kMaxFileSize - frame + 1)}}),
                                true));
         EXPECT_EQ(fs::file_size(f), kMaxFileSize + 1);
       },
       WorkbookProblem::kTooLarge, "", "-"},
      {"a workbook as large as the file cap",
       [&](const fs::path& f) {
         test::write_file(
             f,
             test::zip_bytes(with(0, "", {{"pad.bin", random_bytes(kMaxFileSize - frame)}}), true));
         EXPECT_EQ(fs::file_size(f), kMaxFileSize);
       },
       WorkbookProblem::kNone, "", "selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / "crafted.xlsx";
    c.make(file);
    const Opened o = open_in_child(file, "Other");
    EXPECT_EQ(o.problem, static_cast<int>(c.problem));
    EXPECT_EQ(o.detail, c.detail);
    EXPECT_EQ(o.selection, c.selection);
    if (kPeaksComparable) {
      EXPECT_LT(o.peak_kb, kMemoryGoalKb);
    }
    fs::remove(file);
  }
}

// A relationship names a part or a type in a few hundred bytes. An Id, Type
// or Target longer than 64 KiB is damage of the relationship part that holds
// it, in either relationship part, refused by that part within the memory
// goal, also beside shared strings and a sheet that take most of the budget.
// Shorter ones are read, and what their texts take counts against the
// budget as long as they are kept.
// A case for each text, with the cases that carry it, so that ctest spreads
// them over the cores.
constexpr const char* kLongTexts[] = {"Target120MiB", "TypeAndTarget60MiB",
                                      "IdPast64KiB",  "TypeAndTarget64KiB",
                                      "Many64KiB",    "SheetsInAPartOf64KiB"};

class LongRelationships : public ::testing::TestWithParam<const char*> {};

TEST_P(LongRelationships, AreRefusedByTheirPartWithinTheMemoryGoal) {
  if (!kPeaksComparable) GTEST_SKIP() << "peak memory is not comparable under the sanitizers";
  test::TempFolder folder;
  constexpr std::size_t kLongest = 64U << 10;
  constexpr std::size_t kRoot = 1, kBook = 3;  // the relationship parts in foreign_workbook()
  const std::string kRootRels = "_rels/.rels";
  const std::string kBookRels = "xl/_rels/workbook.xml.rels";
  const std::string kOther = "xl/worksheets/sheet2.xml";
  const std::string kType = std::string(kRel) + "/customXml";
  const auto relationship = [](const std::string& id, const std::string& type,
                               const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
  };
  // Shared strings of 1 MiB and the sheet "Other" filled with values: about
  // 340 MiB of the 384 MiB budget once parsed.
  const auto near_budget = [&](Parts& parts) {
    std::string row = "<row>";
    for (int i = 0; i < 1000; ++i) row += "<c><v>1</v></c>";
    row += "</row>";
    parts[4].second = repeated("<sst xmlns=\"" + std::string(kMain) + "\">", "<si><t>7</t></si>",
                               "</sst>", 1U << 20);
    parts[7].second = repeated(std::string(R"(<worksheet xmlns=")") + kMain + R"("><sheetData>)",
                               row, "</sheetData></worksheet>", 975 * row.size());
  };
  using Text = std::function<std::string()>;
  struct Case {
    std::string name;
    std::size_t rels;           // the part the relationships go into
    const Text* relationships;  // shared by the cases that carry the same text
    bool near_budget;
    WorkbookProblem problem;
    std::string detail;
    std::string selection;    // of the sheet "Other"
    std::string sheets = "";  // added to the workbook
  };
  const auto one = [&](std::size_t id, std::size_t type, std::size_t target) -> Text {
    return [=] {
      return relationship(id ? std::string(id, 'i') : "rId99",
                          type ? std::string(type, 't') : kType, std::string(target, 'x'));
    };
  };
  const Text target120 = one(0, 0, 120U << 20);
  const Text type60_target60 = one(0, 60U << 20, 60U << 20);
  const Text long_id = one(kLongest + 1, 0, 10);
  const Text longest_type_and_target = one(0, kLongest, kLongest);
  const Text longest_target = one(0, 0, kLongest);
  // 900 relationships of 64 KiB type and target: 113 MiB kept.
  const Text many_longest = [&] {
    std::string all;
    for (int i = 0; i < 900; ++i)
      all += relationship("rIdL" + std::to_string(i), std::string(kLongest, 't'),
                          std::string(kLongest, 'x'));
    return all;
  };
  const Case cases[] = {
      {"a target of 120 MiB in the package's relationships", kRoot, &target120, false,
       WorkbookProblem::kNotAWorkbook, kRootRels, "-"},
      {"a target of 120 MiB in the workbook's relationships", kBook, &target120, false,
       WorkbookProblem::kNotAWorkbook, kBookRels, "-"},
      {"a type and a target of 60 MiB in the package's relationships", kRoot, &type60_target60,
       false, WorkbookProblem::kNotAWorkbook, kRootRels, "-"},
      {"a type and a target of 60 MiB in the workbook's relationships", kBook, &type60_target60,
       false, WorkbookProblem::kNotAWorkbook, kBookRels, "-"},
      {"a target of 120 MiB in the package's relationships, near the budget", kRoot, &target120,
       true, WorkbookProblem::kNotAWorkbook, kRootRels, "-"},
      {"a target of 120 MiB in the workbook's relationships, near the budget", kBook, &target120,
       true, WorkbookProblem::kNotAWorkbook, kBookRels, "-"},
      {"a type and a target of 60 MiB in the package's relationships, near the budget", kRoot,
       &type60_target60, true, WorkbookProblem::kNotAWorkbook, kRootRels, "-"},
      {"a type and a target of 60 MiB in the workbook's relationships, near the budget", kBook,
       &type60_target60, true, WorkbookProblem::kNotAWorkbook, kBookRels, "-"},
      {"an id one byte longer than 64 KiB", kBook, &long_id, false, WorkbookProblem::kNotAWorkbook,
       kBookRels, "-"},
      {"a type and a target of 64 KiB each", kRoot, &longest_type_and_target, false,
       WorkbookProblem::kNone, "", "selected"},
      {"relationships of 64 KiB kept beside a sheet that fits without them", kBook, &many_longest,
       true, WorkbookProblem::kNone, kOther, "damaged"},
      {"60 000 sheets in one part of a 64 KiB name", kBook, &longest_target, false,
       WorkbookProblem::kNotAWorkbook, "xl/" + std::string(kLongest, 'x'), "-",
       [] {
         std::string all;
         for (int i = 0; i < 60000; ++i)
           all += "<x:sheet name=\"S" + std::to_string(i) + "\" sheetId=\"1\" r:id=\"rId99\"/>";
         return all;
       }()},
  };
  const std::map<std::string, const Text*> texts = {
      {"Target120MiB", &target120}, {"TypeAndTarget60MiB", &type60_target60},
      {"IdPast64KiB", &long_id},    {"TypeAndTarget64KiB", &longest_type_and_target},
      {"Many64KiB", &many_longest}, {"SheetsInAPartOf64KiB", &longest_target}};
  ASSERT_EQ(texts.size(), std::size(kLongTexts));
  const Text* const chosen = texts.at(GetParam());
  // Each text is made once for all the cases that carry it, and a relationship
  // part with it is built and compressed once: a later case with the same part
  // copies that archive and replaces only the other parts (libzip copies an
  // unchanged entry as it is compressed). Every archive is written before the
  // first is opened: the child that opens one is forked from this process,
  // and texts still held here would count in its peak.
  std::vector<fs::path> files;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    files.push_back(folder.path() / ("crafted" + std::to_string(i) + ".xlsx"));
  std::set<const Text*> made;
  for (const Case& first : cases) {
    if (first.relationships != chosen || !made.insert(first.relationships).second) continue;
    const std::string text = (*first.relationships)();
    // The archive with the text, by the relationship part holding it.
    std::vector<fs::path> with_text(foreign_workbook().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      if (c.relationships != first.relationships) continue;
      Parts parts = foreign_workbook();
      parts[2].second.insert(parts[2].second.find("</x:sheets>"), c.sheets);
      if (c.near_budget) near_budget(parts);
      if (with_text[c.rels].empty()) {
        std::string& rels = parts[c.rels].second;
        rels.insert(rels.rfind("</Relationships>"), text);
        test::write_file(files[i], test::zip_bytes(parts));
        with_text[c.rels] = files[i];
        continue;
      }
      fs::copy_file(with_text[c.rels], files[i]);
      zip_t* zip = zip_open(files[i].c_str(), 0, nullptr);
      ASSERT_NE(zip, nullptr);
      for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k == c.rels) continue;
        const std::string& content = parts[k].second;
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        ASSERT_EQ(zip_file_replace(zip, k, source, 0), 0) << parts[k].first;
      }
      ASSERT_EQ(zip_close(zip), 0);
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.relationships != chosen) continue;
    SCOPED_TRACE(c.name);
    const Opened o = open_in_child(files[i], "Other", true);
    EXPECT_EQ(o.problem, static_cast<int>(c.problem));
    EXPECT_EQ(o.detail, c.detail);
    EXPECT_EQ(o.selection, c.selection);
    EXPECT_EQ(o.saved, c.selection == "selected");
    EXPECT_LT(o.peak_kb, kMemoryGoalKb);
    fs::remove(files[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Workbook, LongRelationships, ::testing::ValuesIn(kLongTexts),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Two sheets in one part would each change the other's cells; no
// spreadsheet program writes that. Such a workbook is refused at opening,
// by the part, also where the names differ only in case, as parts are
// looked up.
TEST(Workbook, SheetsSharingOnePartAreRefusedAtOpening) {
  struct Case {
    const char* name;
    std::string sheets;
    std::string relationships;
    std::string part;  // named in the refusal
  };
  const std::string worksheet = std::string(kRel) + "/worksheet";
  const auto sheet = [](const char* name, const char* id) {
    return std::string("<x:sheet name=\"") + name + "\" sheetId=\"1\" r:id=\"" + id + "\"/>";
  };
  const auto relationship = [&](const char* id, const char* target) {
    return std::string("<Relationship Id=\"") + id + "\" Type=\"" + worksheet + "\" Target=\"" +
           target + "\"/>";
  };
  const Case cases[] = {
      {"two sheets by one relationship", sheet("Third", "rId5"), "", "xl/worksheets/sheet2.xml"},
      {"two relationships to one part", sheet("Third", "rId9"),
       relationship("rId9", "worksheets/sheet2.xml"), "xl/worksheets/sheet2.xml"},
      {"two relationships to one part, named in another case", sheet("Third", "rId9"),
       relationship("rId9", "/XL/Worksheets/Sheet2.xml"), "XL/Worksheets/Sheet2.xml"},
      {"thousands of sheets in one part",
       [&] {
         std::string all;
         for (int i = 0; i < 20000; ++i) all += sheet(("S" + std::to_string(i)).c_str(), "rId5");
         return all;
       }(),
       "", "xl/worksheets/sheet2.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts = foreign_workbook();
    std::string& book = parts[2].second;
    book.insert(book.find("</x:sheets>"), c.sheets);
    std::string& rels = parts[3].second;
    rels.insert(rels.rfind("</Relationships>"), c.relationships);
    const WorkbookOpening o = Workbook::from_bytes(test::zip_bytes(parts), "/nowhere/book.xlsx");
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
    EXPECT_EQ(o.detail, c.part);
  }
}

// An archive with two entries of one name leaves open which of them is the
// part, and could not be saved: it is refused at opening, naming the part,
// also where the names differ only in case and for a part nothing reads.
TEST(Workbook, AnArchiveWithTwoEntriesOfOneNameIsRefusedAtOpening) {
  struct Case {
    const char* name;
    std::string added;  // an entry of the foreign workbook's parts ...
    std::string as;     // ... added again under this name
    std::string part;   // named in the refusal
  };
  const Case cases[] = {
      {"a sheet twice", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet2.xml",
       "xl/worksheets/sheet2.xml"},
      {"a sheet twice, in another case", "xl/worksheets/sheet2.xml", "xl/worksheets/SHEET2.xml",
       "xl/worksheets/SHEET2.xml"},
      {"the calculation chain twice", "xl/calcChain.xml", "xl/calcChain.xml", "xl/calcChain.xml"},
      {"the workbook's relationships twice, in another case", "xl/_rels/workbook.xml.rels",
       "XL/_RELS/workbook.xml.rels", "XL/_RELS/workbook.xml.rels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts = foreign_workbook();
    // libzip writes no two entries of one name: the second is written under
    // a name of its length, then renamed in the bytes.
    std::string stand_in = c.as;
    stand_in.back() = '#';
    for (const auto& [name, content] : foreign_workbook())
      if (name == c.added) parts.emplace_back(stand_in, content);
    std::vector<char> bytes = test::zip_bytes(parts);
    test::rename_entries(bytes, stand_in, c.as);
    const WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/book.xlsx");
    EXPECT_FALSE(o.workbook);
    EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
    EXPECT_EQ(o.detail, c.part);
  }
}

// A sheet that turns out damaged after it was parsed gives its share of the
// memory cap back: a sheet that needs more than half of it is selected
// after one that failed.
TEST(Workbook, ADamagedSheetGivesBackWhatItTook) {
  const std::string start = std::string(R"(<worksheet xmlns=")") + kMain + R"("><sheetData>)";
  std::string sheet = start;
  std::string damaged = start;
  for (int32_t row = 1; row <= 15000; ++row) {
    std::string cells = "<row r=\"" + std::to_string(row) + "\">";
    for (int32_t column = 1; column <= 50; ++column)
      cells += "<c r=\"" + cell_name(row, column) + "\"><v>1</v></c>";
    sheet += cells + "</row>";
    damaged += cells + "</row>";
  }
  sheet += "</sheetData></worksheet>";
  damaged += R"(<row r="1"/></sheetData></worksheet>)";  // a row twice
  Parts parts = foreign_workbook();
  parts[6].second = std::move(sheet);
  parts[7].second = std::move(damaged);
  std::unique_ptr<Workbook> wb = open_bytes(test::zip_bytes(parts));
  parts.clear();
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->select_sheet("Other"), SheetSelection::kDamaged);
  ASSERT_EQ(wb->select_sheet("Data sheet"), SheetSelection::kSelected);
  EXPECT_EQ(wb->read(15000, 50).number, 1);
  EXPECT_EQ(wb->select_sheet("Other"), SheetSelection::kDamaged);
}

// A text cell of n characters that each cost the budget far more than a
// byte, where a test needs a part near its edge without the memory.
std::string costly_text_cell(const std::string& prefix, const char* cell, std::size_t n) {
  return "<" + prefix + "c r=\"" + cell + "\" t=\"inlineStr\"><" + prefix + "is><" + prefix + "t>" +
         std::string(n, '=') + "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
}

// The largest n in [0, hi) for which fits holds, given that it holds for 0
// and not for hi, and that it holds for every n below one it holds for.
std::size_t largest_fitting(std::size_t hi, const std::function<bool(std::size_t)>& fits) {
  EXPECT_TRUE(fits(0));
  EXPECT_FALSE(fits(hi));
  std::size_t lo = 0;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

// Near the edge of the memory budget a save that replaced formulas is whole
// or refused: the calculation chain goes with every reference to it, and no
// formula keeps a value stored before a cell it may depend on changed. A
// refusal names the part and leaves the file as it was; a sheet without
// cells (a chart sheet, a worksheet without sheetData) is no reason for one,
// nor are content types that cannot be read, which keep the chain, nor a
// sheet too large to be parsed beside the data sheet, which is read as a
// stream. Where a sheet's formulas cannot all be noted, each of its stored
// formula values goes; only where not even their places fit is it refused.
TEST(Workbook, ASaveNearTheBudgetsEdgeIsWholeOrRefused) {
  const std::string kThird = "xl/worksheets/sheet3.xml";
  // A third sheet whose formula depends on a cell the save changes, and a
  // text of n characters beside it.
  const auto third = [&](std::size_t n) {
    return std::string(R"(<worksheet xmlns=")") + kMain +
           R"("><sheetData><row r="1"><c r="A1" t="str"><f>'Data sheet'!A6</f><v>OLD</v></c>)" +
           costly_text_cell("", "B1", n) + "</row></sheetData></worksheet>";
  };
  const auto with_third = [&](std::string content, bool chart = false) {
    Parts parts = foreign_workbook();
    test::add_sheet(parts, "Third", chart ? "xl/chartsheets/sheet1.xml" : kThird,
                    std::move(content), chart);
    return parts;
  };
  // The data sheet with a text of n characters in its first row.
  const auto padded_data = [&](std::size_t n) {
    Parts parts = foreign_workbook();
    std::string& sheet = parts[6].second;
    const std::string end = R"(<x:c r="N1" s="3"/>)";
    sheet.insert(sheet.find(end) + end.size(), costly_text_cell("x:", "Z1", n));
    return parts;
  };
  const auto selects = [](const Parts& parts, std::initializer_list<const char*> names) {
    WorkbookOpening o = Workbook::from_bytes(test::zip_bytes(parts), "/nowhere/book.xlsx");
    if (!o.workbook) return false;
    for (const char* name : names)
      if (o.workbook->select_sheet(name) != SheetSelection::kSelected) return false;
    return true;
  };
  // Beyond what the whole budget holds.
  const std::size_t beyond = kMaxParsedSize / 40;
  // With the data sheet loaded (as at the save), the largest third sheet
  // that still fits, and the largest data sheet beside which the small
  // sheet "Other" still fits: what is left then holds neither the content
  // types nor the relationships.
  const std::size_t third_edge = largest_fitting(beyond, [&](std::size_t n) {
    return selects(with_third(third(n)), {"Data sheet", "Third"});
  });
  const std::size_t data_edge = largest_fitting(beyond, [&](std::size_t n) {
    return selects(padded_data(n), {"Data sheet", "Other"});
  });

  // The data sheet padded to leave about 2 MB of the budget once it is
  // loaded, and a third sheet of n rows, each a formula that reads nothing
  // written (of eight references, or a plain number) beside a constant.
  const auto tight_third = [&](int n, bool long_formulas) {
    Parts parts = padded_data(data_edge - (2U << 20) / 41);
    std::string rows;
    for (int k = 1; k <= n; ++k) {
      const std::string r = std::to_string(k);
      rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><f>" +
              (long_formulas ? "B1+C2+D3+E4+F5+G6+H7+I8+" + r : std::string("1")) +
              "</f><v>1</v></c><c r=\"J" + r + "\"><v>5</v></c></row>";
    }
    test::add_sheet(parts, "Third", kThird,
                    std::string(R"(<worksheet xmlns=")") + kMain + R"("><sheetData>)" + rows +
                        "</sheetData></worksheet>",
                    false);
    return parts;
  };

  const std::string chart =
      std::string(R"(<chartsheet xmlns=")") + kMain +
      R"("><sheetViews><sheetView workbookViewId="0"/></sheetViews></chartsheet>)";
  const std::string no_data =
      std::string(R"(<worksheet xmlns=")") + kMain + R"("><dimension ref="A1"/></worksheet>)";
  struct Case {
    std::string name;
    Parts parts;
    std::string refused;              // the part a refusal names; empty: saved
    bool chain_kept = false;          // with every reference to it
    bool all_dropped = false;         // every stored formula value of the third sheet goes
    bool refused_at_opening = false;  // naming refused
  };
  // Content types no program can read: refused before a save could keep the
  // chain with them.
  Parts damaged_types = with_third(third(0));
  damaged_types[0].second.erase(damaged_types[0].second.rfind("</Types>"));
  const Case cases[] = {
      {"a third sheet at the edge", with_third(third(third_edge)), ""},
      // Read as a stream, beside the data sheet it does not fit.
      {"a third sheet just beyond it", with_third(third(third_edge + 1)), ""},
      {"a third sheet beyond the whole budget", with_third(third(beyond)), ""},
      {"a third sheet whose formulas' references do not fit", tight_third(30000, true), "", false,
       true},
      {"a third sheet whose formulas' places do not fit", tight_third(300000, false), kThird},
      {"no room left to edit the references to the chain", padded_data(data_edge),
       "[Content_Types].xml"},
      {"a chart sheet", with_third(chart, true), ""},
      {"a worksheet without sheetData", with_third(no_data), ""},
      {"damaged content types", damaged_types, "[Content_Types].xml", false, false, true},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / "edge.xlsx";
    test::write_file(file, test::zip_bytes(c.parts));
    const std::vector<char> before = test::file_bytes(file);
    WorkbookOpening o = Workbook::open(file.string());
    if (c.refused_at_opening) {
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.detail, c.refused);
      EXPECT_TRUE(test::file_bytes(file) == before);
      continue;
    }
    ASSERT_TRUE(o.workbook) << o.detail;
    Workbook& wb = *o.workbook;
    ASSERT_EQ(wb.select_sheet("Data sheet"), SheetSelection::kSelected);
    wb.write_text(5, 2, "x");     // a formula replaced: the chain goes
    wb.write_number(6, 1, 25.0);  // A6, which the third sheet's formula reads
    std::string error;
    Workbook::SaveReport report;
    const bool saved = wb.save_if_unchanged(error, &report) == Workbook::SaveOutcome::kSaved;
    EXPECT_EQ(report.refused_part, c.refused);
    if (!c.refused.empty()) {
      EXPECT_FALSE(saved);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      EXPECT_TRUE(test::file_bytes(file) == before);
      EXPECT_TRUE(wb.modified());
      // The bytes alone (for a file beside it) are refused for the same part.
      std::vector<char> bytes;
      report = {};
      EXPECT_FALSE(wb.save_to_bytes(bytes, error, &report));
      EXPECT_EQ(report.refused_part, c.refused);
      continue;
    }
    ASSERT_TRUE(saved) << error;
    const Parts after = test::unzip(test::file_bytes(file));
    EXPECT_EQ(test::dangling_references(after), std::vector<std::string>{});
    const auto& [added, added_content] = c.parts.back();
    const bool chain =
        test::part(after, "xl/_rels/workbook.xml.rels").find("calcChain") != std::string::npos;
    EXPECT_EQ(chain, c.chain_kept);
    for (const auto& [name, content] : after) {
      if (name.find("calcChain") != std::string::npos) {
        EXPECT_TRUE(c.chain_kept) << name;
      }
      if (name == added && added_content.find("OLD") != std::string::npos) {
        EXPECT_EQ(content.find("OLD"), std::string::npos);
        EXPECT_NE(content.find(R"(<c r="A1"><f>'Data sheet'!A6</f></c>)"), std::string::npos);
      }
    }
    if (c.all_dropped) {
      const std::string content = test::part(after, added);
      EXPECT_EQ(content.find("<v>1</v>"), std::string::npos);
      std::size_t constants = 0;
      for (auto at = content.find("<v>5</v>"); at != std::string::npos;
           at = content.find("<v>5</v>", at + 1))
        ++constants;
      EXPECT_EQ(constants, 30000U);
      continue;
    }
    // The sheets without cells are kept as they were.
    if (added_content.find("OLD") == std::string::npos) {
      EXPECT_EQ(test::part(after, added), added_content);
    }
  }
}

// expat reads a part read as a tree within half of what the budget leaves
// beside its text. Content types whose estimate fits what is left once a
// large sheet is loaded, but whose one long attribute value expat must hold
// whole (in its buffer, then as the value), more than that half: the save
// that must edit them to drop the calculation chain is refused for want of
// memory, naming them, not taken for damage; the file stays as it was. At
// opening, with the whole budget left, they are read.
TEST(Workbook, APartExpatCannotReadWithinTheBudgetIsOverItNotDamaged) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string types = "[Content_Types].xml";
  // A content type of 24 MiB: its estimate is about its length.
  constexpr std::size_t kValue = 24U << 20;
  // 8 Mi '=' in a text cost 42 bytes each in the estimate (the part's byte,
  // the text run's, an attribute's 40): the sheet takes 336 MiB of the
  // 384 MiB budget once loaded, leaving about 48 MiB. The content types fit
  // that, and expat gets (48 - 24) / 2 = 12 MiB for a value of 24 MiB; at
  // opening (384 - 24) / 2 = 180 MiB.
  constexpr std::size_t kPad = 8U << 20;
  const Parts parts = {
      {types,
       R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/>)"
       R"(<Default Extension="bin" ContentType="application/x-)" +
           std::string(kValue, 'a') +
           R"("/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>)"},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml",
       std::string(R"(<workbook xmlns=")") + kMain + R"(" xmlns:r=")" + rel +
           R"("><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           rel + R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" +
           rel + R"(/calcChain" Target="calcChain.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml",
       std::string(R"(<worksheet xmlns=")") + kMain +
           R"("><sheetData><row r="1"><c r="A1"><f>B1*2</f><v>2</v></c>)" +
           costly_text_cell("", "Z1", kPad) + "</row></sheetData></worksheet>"},
      {"xl/calcChain.xml",
       std::string(R"(<calcChain xmlns=")") + kMain + R"("><c r="A1" i="1"/></calcChain>)"},
  };
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  test::write_file(file, test::zip_bytes(parts));
  const std::vector<char> before = test::file_bytes(file);
  WorkbookOpening o = Workbook::open(file.string());
  ASSERT_TRUE(o.workbook) << o.detail;
  Workbook& wb = *o.workbook;
  ASSERT_EQ(wb.select_sheet("Data"), SheetSelection::kSelected);
  wb.write_number(1, 1, 3.0);  // the formula replaced: the chain goes
  std::string error;
  Workbook::SaveReport report;
  EXPECT_EQ(wb.save_if_unchanged(error, &report), Workbook::SaveOutcome::kFailed);
  EXPECT_EQ(report.refused_part, types);
  EXPECT_FALSE(report.damaged);
  EXPECT_EQ(error, "the part " + types + " needs more memory than is left for the workbook");
  EXPECT_TRUE(test::file_bytes(file) == before);
  EXPECT_TRUE(wb.modified());
}

// A part that would take more memory than any workbook of ours needs is
// refused as damage, by its name, without being unpacked.
TEST(Workbook, APartAboveTheCapIsRefusedByName) {
  test::TempFolder folder;
  const std::string sheet_start = std::string(R"(<worksheet xmlns=")") + kMain + R"("><sheetData>)";
  const std::string sheet_end = "</sheetData></worksheet>";
  struct Case {
    std::size_t index;  // of the part in foreign_workbook()
    std::string name;
    std::uint64_t size;
    bool opens;
  };
  const Case cases[] = {
      {7, "xl/worksheets/sheet2.xml", kMaxPartSize + 1, false},
      {4, "xl/sharedStrings.xml", kMaxPartSize + 1, false},
      {7, "xl/worksheets/sheet2.xml", kMaxPartSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.size));
    Parts parts = foreign_workbook();
    const bool sheet = c.index == 7;
    const std::string start = sheet ? sheet_start : "<sst xmlns=\"" + std::string(kMain) + "\">";
    const std::string end = sheet ? sheet_end : "</sst>";
    std::string content = start;
    content.resize(static_cast<std::size_t>(c.size) - end.size(), ' ');
    content += end;
    parts[c.index].second = std::move(content);
    const fs::path file = folder.path() / "big.xlsx";
    test::write_file(file, test::zip_bytes(parts));
    parts.clear();
    const WorkbookOpening o = Workbook::open(file.string());
    EXPECT_EQ(static_cast<bool>(o.workbook), c.opens);
    if (!c.opens) {
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.detail, c.name);
    }
  }
}

// Moving changes references only: sheets' names, functions, names, texts,
// errors, tables and other workbooks stay as they are written.
TEST(Workbook, FormulasMoveLikeCopiedOnes) {
  struct Case {
    const char* formula;
    int32_t rows, columns;
    const char* moved;
  };
  const Case cases[] = {
      {"A5", 1, 0, "A6"},
      {"$A$5+B$5+$C5", 2, 1, "$A$5+C$5+$C7"},
      {"SUM(A5:A7)*LOG10(B2)", 1, 1, "SUM(B6:B8)*LOG10(C3)"},
      {"'My sheet'!A1&\"A1\"", 1, 0, "'My sheet'!A2&\"A1\""},
      {"Table1[Col A1]+A1", 1, 0, "Table1[Col A1]+A2"},
      {"A:A+2:2", 1, 1, "B:B+3:3"},
      {"A1", -1, 0, "#REF!"},
      {"XFD1", 0, 1, "#REF!"},
      {"TRUE+1.5E3", 3, 3, "TRUE+1.5E3"},
      {"SUM(Jan:Dec!B2)", 0, 1, "SUM(Jan:Dec!C2)"},
      {"SUM(Jan:Mar)", 0, 1, "SUM(JAO:MAS)"},  // whole columns, no sheets
      {"'Bob''s'!A1+'Jan 1:Mar 1'!$B5", 1, 1, "'Bob''s'!B2+'Jan 1:Mar 1'!$B6"},
      {"\"A1 \"\"B2\"\"\"&C3&\"Jan:Dec!B2\"", 1, 0, "\"A1 \"\"B2\"\"\"&C4&\"Jan:Dec!B2\""},
      {"Table1[[#This Row],[A1]]+T[A']1]+A1", 1, 0, "Table1[[#This Row],[A1]]+T[A']1]+A2"},
      {"[1]Sheet!A1+'[2]My sheet'!$B$1+[1]!Rate", 1, 1, "[1]Sheet!B2+'[2]My sheet'!$B$1+[1]!Rate"},
      {"A1#+SUM(B1#)", 1, 0, "A2#+SUM(B2#)"},
      {"_xlfn.XLOOKUP(A1,B:B,$C:$C)", 0, 1, "_xlfn.XLOOKUP(B1,C:C,$C:$C)"},
      {"ABC1_x+R1C1+\xCE\xB8+A1", 1, 0, "ABC1_x+R1C1+\xCE\xB8+A2"},
      {"\xC3\x9C"
       "ber!A1+ber!A1",
       1, 0,
       "\xC3\x9C"
       "ber!A2+ber!A2"},
      {"IF(ISERROR(#REF!),#N/A,#DIV/0!)+Sheet!#REF!+A1", 1, 0,
       "IF(ISERROR(#REF!),#N/A,#DIV/0!)+Sheet!#REF!+A2"},
      {"SUM(B2:INDEX(D:D,5))+{1,2;3,4}", 1, 0, "SUM(B3:INDEX(D:D,5))+{1,2;3,4}"},
      {"SUM(A2:B3)+SUM(A1:B2)", -1, 0, "SUM(A1:B2)+SUM(#REF!)"},
      {"$b$7+b7", 1, 0, "$b$7+B8"},  // what stays, stays as written
      {"1E+5+A1 B1", 1, 0, "1E+5+A2 B2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shift_formula(c.formula, c.rows, c.columns), c.moved) << c.formula;
}

TEST(WorkbookTemplates, ShippedTemplatesAreWhatTheToolWrites) {
  test::TempFolder folder;
  std::set<std::string> names;
  for (const tools::WorkbookTemplate& t : tools::workbook_templates()) {
    SCOPED_TRACE(t.file_name);
    names.insert(t.file_name);
    const fs::path shipped = kShipped / t.file_name;
    ASSERT_TRUE(fs::is_regular_file(shipped)) << "run make_workbook_templates data/templates";
    const fs::path made = test::make_template(folder.path(), t.file_name);
    EXPECT_EQ(test::unzip(test::file_bytes(made)), test::unzip(test::file_bytes(shipped)))
        << "run make_workbook_templates data/templates";
  }
  std::set<std::string> shipped_names;
  for (const auto& e : fs::directory_iterator(kShipped))
    shipped_names.insert(e.path().filename().string());
  EXPECT_EQ(shipped_names, names);
}

TEST(WorkbookTemplates, TheSteadyTemplatesCompareTheirRowsByPlainReferences) {
  test::TempFolder folder;
  WorkbookOpening o = Workbook::open(test::make_template(folder.path(), test::kSteadyGerman));
  ASSERT_TRUE(o.workbook) << o.detail;
  Workbook& wb = *o.workbook;
  ASSERT_EQ(wb.select_sheet("fixed_input"), SheetSelection::kSelected);
  EXPECT_EQ(wb.read(2, 2).text, "DS80b_G_Conductor_fix");
  EXPECT_EQ(wb.read(47, 3).number, 1.0);  // current at a given temperature
  ASSERT_EQ(wb.select_sheet("variable_input_result"), SheetSelection::kSelected);
  // Results written by a batch (as texts) are what BM to BO read.
  for (int32_t row : {tools::kFirstComparedRow, tools::kLastComparedRow}) {
    wb.write_text(row, 34, "1225");  // AH: TB 601
    wb.write_text(row, 40, "1180");  // AN: Webs
    wb.write_text(row, 38, "1207");  // AL: Kirn
    EXPECT_EQ(wb.read(row, 65).text, "1225") << row;
    EXPECT_EQ(wb.read(row, 66).text, "1180") << row;
    EXPECT_EQ(wb.read(row, 67).text, "1207") << row;
  }
  EXPECT_EQ(wb.read(tools::kLastComparedRow + 1, 65).kind, CellKind::kEmpty);
}

TEST(ShippedData, MissingFilesAreCopiedAndAUsersFileIsNeverReplaced) {
  test::TempFolder folder;
  const fs::path data = folder.path() / "Kelo V.8.1";
  fs::create_directories(data);
  const fs::path own = data / test::kTransientGerman;
  std::ofstream(own) << "my own workbook";
  const std::vector<std::string> copied = copy_missing_files(kShipped.string(), data.string());
  EXPECT_EQ(copied.size(), tools::workbook_templates().size() - 1);
  for (const tools::WorkbookTemplate& t : tools::workbook_templates())
    EXPECT_TRUE(fs::is_regular_file(data / t.file_name)) << t.file_name;
  std::ifstream in(own);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "my own workbook");
  EXPECT_TRUE(copy_missing_files(kShipped.string(), data.string()).empty());
}

}  // namespace
}  // namespace kelo::platform
