// Shared formulas, array formulas and data tables as spreadsheet programs
// read them, when a batch writes beside them or into them: which stored
// values the save drops, what the cells the batch wrote hold, and what a
// shared group's cells compute once its master is written over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "stale_shapes.h"
#include "support/oracle_programs.h"
#include "support/second_reader.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

// A saved sheet's cell by its name; an empty node where it has none.
pugi::xml_node cell_of(const pugi::xml_document& doc, const std::string& name) {
  for (pugi::xml_node row : doc.document_element().child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c"))
      if (name == c.attribute("r").value()) return c;
  return {};
}

bool stores_value(const pugi::xml_node& cell) {
  return cell.child("v") || cell.child("is");
}

// Each cell's <f> in a saved sheet as given, and which cells store a value.
void expect_cells(const pugi::xml_document& doc,
                  const std::vector<std::pair<std::string, std::string>>& formulas,
                  const std::vector<std::string>& gone, const std::vector<std::string>& stays) {
  for (const auto& [cell, f] : formulas) {
    std::ostringstream text;
    cell_of(doc, cell).child("f").print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(), f) << cell;
  }
  for (const std::string& cell : gone) EXPECT_FALSE(stores_value(cell_of(doc, cell))) << cell;
  for (const std::string& cell : stays) EXPECT_TRUE(stores_value(cell_of(doc, cell))) << cell;
}

struct Written {
  std::string sheet;
  int32_t row, column;
  std::string text;  // written as text; empty: the number 5
};

struct Saved {
  std::string sheet;  // the saved part of sheet S
  bool ok = false;
};

// The workbook of the sheets Data and S (sheetData given), with the writes
// made and saved; S selected first when selected.
Saved save_after(const std::string& s, const std::vector<Written>& writes, bool selected,
                 const fs::path& file = {}) {
  Saved out;
  auto wb = Workbook::from_bytes(test::zip_bytes(stale::book({stale::data_sheet(), {"S", s}})),
                                 "/nowhere/book.xlsx")
                .workbook;
  if (!wb) return out;
  if (selected && wb->select_sheet("S") != SheetSelection::kSelected) return out;
  for (const Written& w : writes) {
    if (wb->select_sheet(w.sheet) != SheetSelection::kSelected) return out;
    if (w.text.empty())
      wb->write_number(w.row, w.column, 5.0);
    else
      wb->write_text(w.row, w.column, w.text);
  }
  std::vector<char> bytes;
  std::string error;
  if (!wb->save_to_bytes(bytes, error)) {
    ADD_FAILURE() << error;
    return out;
  }
  if (!file.empty()) test::write_file(file, bytes);
  out.sheet = test::part(test::unzip(bytes), "xl/worksheets/sheet2.xml");
  out.ok = true;
  return out;
}

// C6 reads Data!C5, which every case writes: what reads C6 (through a
// shared group's master, a data table, a formula in pieces) loses its value;
// what reads nothing written keeps it. Both where S is held as a tree and
// where it is read as a stream.
TEST(StaleValueForms, ValuesFollowTheFormulaASpreadsheetProgramReads) {
  struct Case {
    std::string name;
    std::string sheet;
    std::vector<std::string> gone, stays;
  };
  const std::string trigger = R"(<row r="6"><c r="C6"><f>Data!C5</f><v>1</v></c></row>)";
  std::vector<Case> cases = {
      // Readers differ on which master E4 follows: the first (C4*2) or the
      // one whose ref holds it (D2*3). Every cell of the group is unsure.
      {"two masters of one group",
       R"(<row r="1"><c r="E1"><f t="shared" ref="E1:E2" si="0">C1*2</f><v>2</v></c>)"
       R"(<c r="F1"><f>C1*2</f><v>2</v></c></row>)"
       R"(<row r="2"><c r="E2"><f t="shared" si="0"/><v>2</v></c></row>)"
       R"(<row r="3"><c r="E3"><f t="shared" ref="E3:E4" si="0">D1*3</f><v>3</v></c></row>)"
       R"(<row r="4"><c r="C4"><f>Data!C5</f><v>1</v></c>)"
       R"(<c r="E4"><f t="shared" si="0"/><v>3</v></c></row>)" +
           trigger,
       {"C4", "E1", "E2", "E3", "E4", "C6"},
       {"F1"}},
      {"a cell of a group written with a space takes its master",
       R"(<row r="1"><c r="D1"><f t="shared" ref="D1:D6" si="0">C1*2</f><v>2</v></c></row>)"
       R"(<row r="6"><c r="C6"><f>Data!C5</f><v>1</v></c>)"
       R"(<c r="D6"><f t="shared" si="0"> </f><v>2</v></c></row>)"
       R"(<row r="7"><c r="D7"><f>D6+1</f><v>3</v></c></row>)",
       {"C6", "D6", "D7"},
       {"D1"}},
      {"a cell of a group outside every master's ref is unsure",
       R"(<row r="1"><c r="D1"><f t="shared" ref="D1:D2" si="0">C1*2</f><v>2</v></c></row>)"
       R"(<row r="4"><c r="D4"><f t="shared" si="0"/><v>2</v></c></row>)" +
           trigger,
       {"C6", "D4"},
       {"D1"}},
      {"a data table's block",
       R"(<row r="1"><c r="B1"><v>1</v></c></row>)"
       R"(<row r="2"><c r="B2"><f>B1*C6</f><v>1</v></c></row>)"
       R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><f t="dataTable" ref="B3:B5" dt2D="0" dtr="0" r1="B1"/><v>1</v></c></row>)"
       R"(<row r="4"><c r="A4"><v>2</v></c><c r="B4"><v>2</v></c></row>)"
       R"(<row r="5"><c r="A5"><v>3</v></c><c r="B5"><v>3</v></c></row>)" +
           trigger,
       {"C6", "B2", "B3", "B4", "B5"},
       {"A3", "A4", "A5"}},
      {"a formula whose text comes in pieces",
       R"(<row r="1"><c r="A1"><f>A9+<![CDATA[C6]]></f><v>1</v></c>)"
       R"(<c r="B1"><f>A9+<![CDATA[A8]]></f><v>1</v></c></row>)" +
           trigger,
       {"C6", "A1"},
       {"B1"}},
  };
  // Two masters whose si are one number spelled two ways, "0" and another:
  // one group to a spreadsheet program, whose cells A4:A6 follow A1 (the
  // first) or A3 (whose ref holds them); two groups to openpyxl.
  for (const char* spelled : {"00", " 0 ", "+0", "-0"})
    cases.push_back({std::string("one si spelled \"0\" and \"") + spelled + "\"",
                     R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A6" si="0">C1</f><v>1</v></c>)"
                     R"(<c r="F1"><f>C1*2</f><v>2</v></c></row>)"
                     R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>1</v></c></row>)"
                     R"(<row r="3"><c r="A3"><f t="shared" ref="A3:A6" si=")" +
                         std::string(spelled) +
                         R"(">D3</f><v>1</v></c></row>)"
                         R"(<row r="4"><c r="A4"><f t="shared" si="0"/><v>1</v></c></row>)"
                         R"(<row r="5"><c r="A5"><f t="shared" si="0"/><v>1</v></c></row>)"
                         R"(<row r="6"><c r="A6"><f t="shared" si="0"/><v>1</v></c>)"
                         R"(<c r="C6"><f>Data!C5</f><v>1</v></c></row>)",
                     {"A1", "A2", "A3", "A4", "A5", "A6", "C6"},
                     {"F1"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(selected ? "held as a tree" : "read as a stream");
      const Saved saved = save_after(c.sheet, {{"Data", 5, 3, ""}}, selected);
      ASSERT_TRUE(saved.ok);
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
      for (const std::string& cell : c.gone) {
        ASSERT_TRUE(cell_of(doc, cell)) << cell;
        EXPECT_FALSE(stores_value(cell_of(doc, cell))) << cell;
      }
      for (const std::string& cell : c.stays) EXPECT_TRUE(stores_value(cell_of(doc, cell))) << cell;
    }
  }
}

// A stale array's block loses the text a cell of it holds, as it loses a
// number, and each cell keeps its style; a text outside the block stays.
TEST(StaleValueForms, AStaleArrayTakesTheTextOfItsBlock) {
  const std::string sheet =
      R"(<row r="1"><c r="A1" s="1"><f t="array" ref="A1:A2">Data!C5*{1;2}</f><v>1</v></c></row>)"
      R"(<row r="2"><c r="A2" s="1" t="inlineStr"><is><t>OLD</t></is></c></row>)"
      R"(<row r="3"><c r="A3" s="1" t="inlineStr"><is><t>mine</t></is></c></row>)";
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "held as a tree" : "read as a stream");
    const Saved saved = save_after(sheet, {{"Data", 5, 3, ""}}, selected);
    ASSERT_TRUE(saved.ok);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    const auto written = [&](const char* name) {
      std::ostringstream text;
      cell_of(doc, name).print(text, "", pugi::format_raw);
      return text.str();
    };
    EXPECT_EQ(written("A1"), R"(<c r="A1" s="1"><f t="array" ref="A1:A2">Data!C5*{1;2}</f></c>)");
    EXPECT_EQ(written("A2"), R"(<c r="A2" s="1"/>)");
    EXPECT_EQ(written("A3"), R"(<c r="A3" s="1" t="inlineStr"><is><t>mine</t></is></c>)");
  }
}

// A batch that writes into a block an array formula or a data table fills:
// what it wrote is what the file holds; the formula goes, as one written
// over does, and the block's other cells lose their values, as do the
// formulas that read them.
TEST(StaleValueForms, WhatTheBatchWritesIntoAFilledBlockStays) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string array =
      R"(<row r="1"><c r="A1"><f t="array" ref="A1:A3">Data!C5*{1;2;3}</f><v>1</v></c></row>)"
      R"(<row r="2"><c r="A2"><v>2</v></c></row>)"
      R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f>A3+1</f><v>4</v></c>)"
      R"(<c r="C3"><f>A9+1</f><v>1</v></c></row>)";
  const std::string table =
      R"(<row r="3"><c r="B3"><f t="dataTable" ref="B3:B5" dt2D="0" dtr="0" r1="B1"/><v>1</v></c>)"
      R"(<c r="C3"><f>B5*2</f><v>6</v></c></row>)"
      R"(<row r="4"><c r="B4"><v>2</v></c></row><row r="5"><c r="B5"><v>3</v></c></row>)";
  struct Case {
    std::string name, sheet;
    Written write;
    std::string shown;  // the written cell as another reader shows it
    std::vector<std::string> emptied, stays;
  };
  const Case cases[] = {
      {"a text into an array's block",
       array,
       {"S", 2, 1, "ours"},
       "'ours'",
       {"A1", "A3", "B3"},
       {"C3"}},
      {"a number into an array's first cell",
       array,
       {"S", 1, 1, ""},
       "5",
       {"A2", "A3", "B3"},
       {"C3"}},
      {"a number into a data table's block", table, {"S", 4, 2, ""}, "5", {"B3", "B5", "C3"}, {}},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / "filled.xlsx";
    const Saved saved = save_after(c.sheet, {{"Data", 5, 3, ""}, c.write}, true, file);
    ASSERT_TRUE(saved.ok);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    const std::string written = cell_name(c.write.row, c.write.column);
    EXPECT_TRUE(stores_value(cell_of(doc, written))) << saved.sheet;
    EXPECT_FALSE(cell_of(doc, written).child("f"));
    // No array formula or data table is left whose block the batch wrote.
    EXPECT_EQ(saved.sheet.find("t=\"array\""), std::string::npos) << saved.sheet;
    EXPECT_EQ(saved.sheet.find("t=\"dataTable\""), std::string::npos) << saved.sheet;
    for (const std::string& cell : c.emptied)
      EXPECT_FALSE(stores_value(cell_of(doc, cell))) << cell;
    for (const std::string& cell : c.stays) EXPECT_TRUE(stores_value(cell_of(doc, cell))) << cell;
    EXPECT_EQ(test::second_reader(file, "S", {written}, test::Shown::kStoredValue), c.shown + "\n");
  }
}

// A shared group's master written over: the cells that took their formula
// from it stay shared, in groups anchored at the first cell of each
// rectangle they fill, and compute what they computed before (another
// reader's formulas, listed by hand); those of another master keep theirs.
TEST(StaleValueForms, AMasterWrittenOverLeavesItsCellsShared) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string two_masters =
      R"(<row r="1"><c r="D1"><f t="shared" ref="D1:D3" si="0">C1*2</f><v>2</v></c></row>)"
      R"(<row r="2"><c r="D2"><f t="shared" si="0"/><v>2</v></c></row>)"
      R"(<row r="3"><c r="D3"><f t="shared" si="0"> </f><v>2</v></c></row>)"
      R"(<row r="10"><c r="D10"><f t="shared" ref="D10:D11" si="0">$Z$1+C10</f><v>3</v></c></row>)"
      R"(<row r="11"><c r="D11"><f t="shared" si="0"/><v>3</v></c></row>)";
  // A block B2:D4 of one group.
  std::string block;
  for (int r = 2; r <= 4; ++r) {
    block += "<row r=\"" + std::to_string(r) + "\">";
    for (const char* c : {"B", "C", "D"}) {
      const std::string name = c + std::to_string(r);
      block += "<c r=\"" + name + "\"><f t=\"shared\" si=\"4\"" +
               (name == "B2" ? R"( ref="B2:D4">$A$1+A2</f>)" : "/>") + "<v>1</v></c>";
    }
    block += "</row>";
  }
  // B1:D3 of group si as spelled, beside F1:F2 of group other: writing B1
  // leaves C1:D1 to a group of a free si.
  const auto numbered = [](const std::string& si, const std::string& other) {
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
      rows += "<row r=\"" + std::to_string(r) + "\">";
      for (const char* c : {"B", "C", "D"}) {
        const std::string name = c + std::to_string(r);
        rows += "<c r=\"" + name + "\"><f t=\"shared\" si=\"" + si + "\"" +
                (name == "B1" ? R"( ref="B1:D3">A1*2</f>)" : "/>") + "<v>1</v></c>";
      }
      if (r <= 2)
        rows += "<c r=\"F" + std::to_string(r) + "\"><f t=\"shared\" si=\"" + other + "\"" +
                (r == 1 ? R"( ref="F1:F2">E1</f>)" : "/>") + "<v>1</v></c>";
      rows += "</row>";
    }
    return rows;
  };
  const std::vector<std::pair<std::string, std::string>> numbered_formulas = {
      {"C1", "'=B1*2'"}, {"D1", "'=C1*2'"}, {"B2", "'=A2*2'"}, {"D3", "'=C3*2'"}, {"F2", "'=E2'"}};
  // A master in the middle of its block: B1 would read A0, off the sheet.
  const std::string middle =
      R"(<row r="1"><c r="B1"><f t="shared" si="0"/></c></row>)"
      R"(<row r="2"><c r="B2"><f t="shared" si="0"/></c></row>)"
      R"(<row r="3"><c r="B3"><f t="shared" ref="B1:B5" si="0">A2</f></c></row>)"
      R"(<row r="4"><c r="B4"><f t="shared" si="0"/></c></row>)"
      R"(<row r="5"><c r="B5"><f t="shared" si="0"/></c></row>)";
  struct Case {
    std::string name, sheet;
    Written write;
    std::vector<std::pair<std::string, std::string>> saved;     // cell, its <f> as saved
    std::vector<std::pair<std::string, std::string>> formulas;  // cell, as openpyxl reads it
    std::vector<std::string> gone = {}, stays = {};             // stored values
  };
  const Case cases[] = {
      {"a column's first cell",
       stale::shared_over("A1*2", 4),
       {"S", 1, 2, ""},
       {{"B2", R"(<f t="shared" si="0" ref="B2:B4">A2*2</f>)"},
        {"B3", R"(<f t="shared" si="0"/>)"},
        {"B4", R"(<f t="shared" si="0"/>)"}},
       {{"B2", "'=A2*2'"}, {"B3", "'=A3*2'"}, {"B4", "'=A4*2'"}},
       {},
       {"B2", "B3", "B4"}},
      {"a block's first cell: its row's rest and the rows below",
       block,
       {"S", 2, 2, ""},
       {{"C2", R"(<f t="shared" si="5" ref="C2:D2">$A$1+B2</f>)"},
        {"D2", R"(<f t="shared" si="5"/>)"},
        {"B3", R"(<f t="shared" si="4" ref="B3:D4">$A$1+A3</f>)"},
        {"D4", R"(<f t="shared" si="4"/>)"}},
       {{"C2", "'=$A$1+B2'"},
        {"D2", "'=$A$1+C2'"},
        {"B3", "'=$A$1+A3'"},
        {"C3", "'=$A$1+B3'"},
        {"D4", "'=$A$1+C4'"}}},
      {"a master amid its block, whose rectangle above would lose a reference",
       middle,
       {"S", 3, 2, ""},
       {{"B1", "<f>#REF!</f>"},
        {"B2", "<f>A1</f>"},
        {"B4", R"(<f t="shared" si="0" ref="B4:B5">A3</f>)"},
        {"B5", R"(<f t="shared" si="0"/>)"}},
       {{"B2", "'=A1'"}, {"B4", "'=A3'"}, {"B5", "'=A4'"}}},
      {"the first of two masters",
       two_masters,
       {"S", 1, 4, ""},
       {{"D2", R"(<f t="shared" si="1" ref="D2:D3">C2*2</f>)"},
        {"D3", R"(<f t="shared" si="1"/>)"},
        {"D11", R"(<f t="shared" si="0"/>)"}},
       {{"D2", "'=C2*2'"}, {"D3", "'=C3*2'"}, {"D11", "'=$Z$1+C11'"}},
       {"D2", "D3", "D11"}},
      {"the second of two masters",
       two_masters,
       {"S", 10, 4, ""},
       {{"D2", R"(<f t="shared" si="0"/>)"},
        {"D11", R"(<f t="shared" si="1" ref="D11">$Z$1+C11</f>)"}},
       {{"D2", "'=C2*2'"}, {"D3", "'=C3*2'"}, {"D11", "'=$Z$1+C11'"}},
       {"D2", "D3", "D11"}},
      // A free si is one no group has, read as numbers; the group that
      // keeps its si keeps it as its master spelled it.
      {"a free si beyond one spelled with a plus",
       numbered("0", "+1"),
       {"S", 1, 2, ""},
       {{"C1", R"(<f t="shared" si="2" ref="C1:D1">B1*2</f>)"},
        {"D1", R"(<f t="shared" si="2"/>)"},
        {"B2", R"(<f t="shared" si="0" ref="B2:D3">A2*2</f>)"},
        {"F2", R"(<f t="shared" si="+1"/>)"}},
       numbered_formulas,
       {"C1", "D1"},
       {"B2", "D3", "F2"}},
      {"no free si up to the largest every reader reads alike: the lowest free one",
       numbered("2147483647", "0"),
       {"S", 1, 2, ""},
       {{"C1", R"(<f t="shared" si="1" ref="C1:D1">B1*2</f>)"},
        {"D1", R"(<f t="shared" si="1"/>)"},
        {"B2", R"(<f t="shared" si="2147483647" ref="B2:D3">A2*2</f>)"},
        {"F2", R"(<f t="shared" si="0"/>)"}},
       numbered_formulas,
       {"C1", "D1"},
       {"B2", "D3", "F2"}},
      {"an si spelled with spaces and a leading zero",
       numbered(" 05 ", "1"),
       {"S", 1, 2, ""},
       {{"C1", R"(<f t="shared" si="6" ref="C1:D1">B1*2</f>)"},
        {"B2", R"(<f t="shared" si=" 05 " ref="B2:D3">A2*2</f>)"},
        {"C2", R"(<f t="shared" si=" 05 "/>)"}},
       numbered_formulas,
       {"C1", "D1"},
       {"B2", "D3", "F2"}},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / "unshared.xlsx";
    const Saved saved = save_after(c.sheet, {c.write}, true, file);
    ASSERT_TRUE(saved.ok);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    // A group of several masters stays unsure in the groups made of it.
    expect_cells(doc, c.saved, c.gone, c.stays);
    std::vector<std::string> cells;
    std::string expected;
    for (const auto& [cell, formula] : c.formulas) {
      cells.push_back(cell);
      expected += formula + "\n";
    }
    EXPECT_EQ(test::second_reader(file, "S", cells), expected);
  }
}

// Shared formulas as readers may read them, sheet S (xl/worksheets/sheet2.xml)
// of a file: some take si as a signed 32-bit number and read it from 2^31 up
// as 0 (fold). formulas(name) is every formula a cell may compute: where its
// group, folded so, has several masters, that of any of them (openpyxl's
// formula mover beside it). readings(name) is what four readers compute
// there: grouping by si or by si folded, taking a group's first master in
// reading order, or the master whose ref holds the cell (a master its own);
// None where one finds no master.
constexpr const char* kFoldingReaders = R"(import sys, zipfile, xml.etree.ElementTree as ET
from openpyxl.formula.tokenizer import Tokenizer
from openpyxl.formula.translate import Translator
from openpyxl.utils.cell import coordinate_to_tuple, range_boundaries
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
fold = lambda si: 0 if int(si) >= 2**31 else int(si)
class Sheet:
    def __init__(self, path):
        root = ET.fromstring(zipfile.ZipFile(path).read('xl/worksheets/sheet2.xml'))
        self.cells = {c.get('r'): c for c in root.iter(M + 'c')}
        self.masters, self.numbers, self.all = {}, {}, []
        for name, c in self.cells.items():
            f = c.find(M + 'f')
            if f is not None and f.get('t') == 'shared':
                self.numbers.setdefault(fold(f.get('si')), set()).add(int(f.get('si')))
                if f.get('ref') and (f.text or '').strip():
                    self.masters.setdefault(fold(f.get('si')), []).append((name, f.text))
                    self.all.append((name, f.text, int(f.get('si')), f.get('ref')))
    def formulas(self, name, f):
        own = [f.text] if (f.text or '').strip() else []
        if f.get('t') != 'shared':
            return own
        group = self.masters.get(fold(f.get('si')), [])
        if own and len(group) == 1:
            return own
        return own + [Translator('=' + t, origin=m).translate_formula(name)[1:] for m, t in group]
    def readings(self, name):
        f = self.cells[name].find(M + 'f')
        if f is None or f.get('t') != 'shared':
            return {None if f is None else f.text}
        si, out = int(f.get('si')), set()
        row, column = coordinate_to_tuple(name)
        def moved(m, t):
            return t if m == name else Translator('=' + t, origin=m).translate_formula(name)[1:]
        def holds(ref):
            c1, r1, c2, r2 = range_boundaries(ref)
            return c1 <= column <= c2 and r1 <= row <= r2
        for key in (int, fold):
            group = [m for m in self.all if key(m[2]) == key(si)]
            out.add(moved(*group[0][:2]) if group else None)
            holding = [m for m in group if m[0] == name] or [m for m in group if holds(m[3])]
            out.add(moved(*holding[0][:2]) if len(holding) == 1 else None)
        return out
def reads(text):
    for t in Tokenizer('=' + text).items:
        if t.type == 'OPERAND' and t.subtype == 'RANGE':
            sheet, _, ref = t.value.replace('$', '').rpartition('!')
            yield (sheet or 'S',) + range_boundaries(ref)
)";

// Some readers take si as a signed 32-bit number and read it from 2^31 up
// as 0. A model of such a reader says which cells it may compute from a
// written cell: a cell of a group with several masters, folded so, from any
// of them. No such cell keeps its stored value, and every group the save
// made is one group to it too, as to openpyxl, which reads D1 and E1 as
// below. A cell the readers of the model all read alike before the save
// still reads so after it: a block that kept its si beside a group whose si
// folds onto it would become another master of that group, one that a
// reader taking the first may take for it.
TEST(StaleValueForms, GroupNumbersFromTwoToTheThirtyFirstUpAreReadAsZeroBySome) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string folding_reader = std::string(kFoldingReaders) + R"(
path, written, before, original = sys.argv[1], sys.argv[2].split(','), sys.argv[3].split(','), sys.argv[4]
s = Sheet(path)
cells, numbers = s.cells, s.numbers
stale = {tuple(w.split('!')) for w in written}
def hit(sheet, c1, r1, c2, r2):
    for s_, n in stale:
        c, r = range_boundaries(n)[:2]
        if s_ == sheet and c1 <= c <= c2 and r1 <= r <= r2:
            return True
    return False
grown = True
while grown:
    grown = False
    for name, c in cells.items():
        f = c.find(M + 'f')
        if f is not None and ('S', name) not in stale and any(
                hit(*b) for t in s.formulas(name, f) for b in reads(t)):
            stale.add(('S', name))
            grown = True
for name, c in sorted(cells.items()):
    if ('S', name) in stale and f'S!{name}' not in written and (
            c.find(M + 'v') is not None or c.find(M + 'is') is not None):
        print('keeps a stale value:', name)
for folded, sis in sorted(numbers.items()):
    for si in sis - {int(b) for b in before}:
        if si >= 2**31 or len(sis) > 1:
            print('a new group read as another:', si)
was = Sheet(original)
for name in sorted(was.cells):
    alike = was.readings(name)
    if f'S!{name}' not in written and len(alike) == 1 and None not in alike:
        if s.readings(name) != alike:
            print('read otherwise once saved:', name, sorted(map(str, s.readings(name))))
)";
  // C1:E1 or C1:E3 of group si reads column A; A5:B5 (or G1:H1, before C2
  // in reading order) of group other reads Data!C5, which every case
  // writes. Written over, C1 leaves D1:E1 to a new group, and C2:E3 keeps
  // si where no other group's si folds onto it.
  const auto sheet = [](const std::string& si, const std::string& last, const std::string& other,
                        bool first_row = false) {
    const std::string others = "<c r=\"" + std::string(first_row ? "G1" : "A5") +
                               "\"><f t=\"shared\" ref=\"" + (first_row ? "G1:H1" : "A5:B5") +
                               "\" si=\"" + other + "\">Data!$C$5*10</f><v>10</v></c><c r=\"" +
                               (first_row ? "H1" : "B5") + "\"><f t=\"shared\" si=\"" + other +
                               "\"/><v>10</v></c>";
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
      rows +=
          "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c>";
      for (const char* c : {"C", "D", "E"}) {
        const std::string name = c + std::to_string(r);
        if (r > 1 && last == "E1") break;
        rows += "<c r=\"" + name + "\"><f t=\"shared\" si=\"" + si + "\"" +
                (name == "C1" ? " ref=\"C1:" + last + "\">$A1*2</f>" : "/>") + "<v>2</v></c>";
      }
      rows += (r == 1 && first_row ? others : "") + "</row>";
    }
    return rows + (first_row ? "" : "<row r=\"5\">" + others + "</row>");
  };
  struct Case {
    std::string name, sheet, before;                         // the si the input holds
    bool master_written;                                     // C1 written, or Data!C5 alone
    std::vector<std::pair<std::string, std::string>> saved;  // cell, its <f> as saved
    std::vector<std::string> gone, stays;                    // stored values
  };
  std::vector<Case> cases = {
      {"a new group beside the largest number every reader reads alike",
       sheet("2147483647", "E3", "0"),
       "2147483647,0",
       true,
       {{"D1", R"(<f t="shared" si="1" ref="D1:E1">$A1*2</f>)"},
        {"C2", R"(<f t="shared" si="2147483647" ref="C2:E3">$A2*2</f>)"}},
       {"A5", "B5"},
       {"D1", "E1", "C2", "E3"}},
      {"a group past it beside group 0: one group to such a reader",
       sheet("2147483648", "E1", "0"),
       "2147483648,0",
       false,
       {{"C1", R"(<f t="shared" si="2147483648" ref="C1:E1">$A1*2</f>)"}},
       {"A5", "B5", "C1", "D1", "E1"},
       {"A1"}},
      {"a group past it alone keeps its values",
       sheet("4294967295", "E1", "7"),
       "4294967295,7",
       false,
       {{"C1", R"(<f t="shared" si="4294967295" ref="C1:E1">$A1*2</f>)"}},
       {"A5", "B5"},
       {"C1", "D1", "E1"}},
      {"a new group where one past it stands takes no 0",
       sheet("2147483648", "E3", "7"),
       "2147483648,7",
       true,
       {{"D1", R"(<f t="shared" si="1" ref="D1:E1">$A1*2</f>)"},
        {"C2", R"(<f t="shared" si="2147483648" ref="C2:E3">$A2*2</f>)"}},
       {"A5", "B5"},
       {"D1", "E1", "C2", "E3"}},
  };
  // Kept, C2:E3 would be another master of the group to a reader that folds
  // si, after G1, which it takes first.
  for (const auto& [si, other] :
       {std::pair<std::string, std::string>{"0", "2147483648"}, {"4294967295", "0"}})
    cases.push_back({"a block of group " + si + " beside group " + other + " takes a new number",
                     sheet(si, "E3", other, true),
                     si + "," + other,
                     true,
                     {{"D1", R"(<f t="shared" si="1" ref="D1:E1">$A1*2</f>)"},
                      {"C2", R"(<f t="shared" si="2" ref="C2:E3">$A2*2</f>)"},
                      {"E3", R"(<f t="shared" si="2"/>)"},
                      {"H1", "<f t=\"shared\" si=\"" + other + "\"/>"}},
                     {"G1", "H1", "D1", "E1", "C2", "E3"},
                     {"A1"}});
  test::TempFolder folder;
  bool office_missing = false;
  for (const Case& c : cases)
    for (const bool tree : {true, false}) {
      if (!tree && c.master_written) continue;
      SCOPED_TRACE(c.name + (tree ? ", as a tree" : ", as a stream"));
      const fs::path file = folder.path() / "folded.xlsx",
                     original = folder.path() / "original.xlsx";
      test::write_file(original,
                       test::zip_bytes(stale::book({stale::data_sheet(), {"S", c.sheet}})));
      std::vector<Written> writes = {{"Data", 5, 3, ""}};
      if (c.master_written) writes.push_back({"S", 1, 3, ""});
      const Saved saved = save_after(c.sheet, writes, tree, file);
      ASSERT_TRUE(saved.ok);
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
      expect_cells(doc, c.saved, c.gone, c.stays);
      const std::string written = std::string("Data!C5") + (c.master_written ? ",S!C1" : "");
      EXPECT_EQ(test::python_lines("openpyxl", folder.path(),
                                   "import sys\nsys.argv = ['', '" + file.string() + "', '" +
                                       written + "', '" + c.before + "', '" + original.string() +
                                       "']\n" + folding_reader),
                std::vector<std::string>{});
      if (c.master_written) {
        EXPECT_EQ(test::second_reader(file, "S", {"D1", "E1"}), "'=$A1*2'\n'=$A1*2'\n");
      }
      // A spreadsheet program that computes on load shows each value kept.
      if (const auto office = test::office_sheet(file, "S")) {
        for (const std::string& cell : c.stays) {
          const std::size_t row = static_cast<std::size_t>(cell[1] - '1'),
                            column = static_cast<std::size_t>(cell[0] - 'A');
          const std::string kept = cell_of(doc, cell).child_value("v");
          EXPECT_EQ(
              row < office->size() && column < (*office)[row].size() ? (*office)[row][column] : "",
              kept)
              << cell;
        }
      } else {
        office_missing = true;
      }
    }
  if (office_missing)
    test::skip_and_go_on(
        "no soffice installed (LibreOffice is not part of the setup): the values a spreadsheet "
        "program computes on load are not checked");
}

// A formula of one cell of its sheet is followed to that cell only where
// every reader computes it there. C2:C4 read $A$1 (10) and E2:E4 $B$1
// (200000) in groups of the si given, each cell storing 999: where the two
// are one group with si folded as some readers fold it, a cell may compute
// either (the model of kFoldingReaders), and its stored value is taken, as
// where both masters share si 0; apart, each cell is followed.
TEST(SharedFormulaReading, CellsOfGroupsThatFoldIntoOneAreReadAtTheirStoredValues) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string judge = std::string(kFoldingReaders) + R"(
s = Sheet(sys.argv[1])
for name, c in s.cells.items():
    f = c.find(M + 'f')
    if f is None:
        continue
    texts, value = set(s.formulas(name, f)), c.findtext(M + 'v')
    items = Tokenizer('=' + texts.pop()).items if len(texts) == 1 else []
    if len(items) == 1 and items[0].type == 'OPERAND' and items[0].subtype == 'RANGE':
        sheet, _, ref = items[0].value.replace('$', '').rpartition('!')
        if sheet in ('', 'S') and ':' not in ref:
            value = s.cells[ref].findtext(M + 'v')
    print(name, *coordinate_to_tuple(name), value)
)";
  struct Case {
    const char *first, *second;  // the si of C2:C4 and of E2:E4
    bool one_group;              // to some reader
  };
  const Case cases[] = {
      {"2147483648", "0", true},           {"0", "4294967295", true},
      {"4294967295", "2147483648", true},  {"0", "0", true},
      {"2147483647", "0", false},          {"2147483648", "7", false},
      {"4294967295", "2147483647", false},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    std::string rows = R"(<row r="1"><c r="A1"><v>10</v></c><c r="B1"><v>200000</v></c></row>)";
    for (int r = 2; r <= 4; ++r) {
      const std::string n = std::to_string(r);
      const auto shared = [&](const char* column, const char* si, const char* formula) {
        return "<c r=\"" + std::string(column) + n + "\"><f t=\"shared\" si=\"" + si + "\"" +
               (r == 2 ? " ref=\"" + std::string(column) + "2:" + column + "4\">" + formula + "</f>"
                       : std::string("/>")) +
               "<v>999</v></c>";
      };
      rows += "<row r=\"" + n + "\">" + shared("C", c.first, "$A$1") +
              shared("E", c.second, "$B$1") +
              (r == 2 ? R"(<c r="G2"><f>A1</f><v>999</v></c>)" : "") + "</row>";
    }
    const std::vector<char> bytes =
        test::zip_bytes(stale::book({stale::data_sheet(), {"S", rows}}));
    const fs::path file = folder.path() / "groups.xlsx";
    test::write_file(file, bytes);
    auto wb = Workbook::from_bytes(bytes, "/nowhere/book.xlsx").workbook;
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
    const std::vector<std::string> lines =
        test::python_lines("openpyxl", folder.path(),
                           "import sys\nsys.argv = ['', '" + file.string() + "']\n" + judge);
    EXPECT_EQ(lines.size(), 7u);  // C2:C4, E2:E4 and G2
    for (const std::string& line : lines) {
      std::istringstream in(line);
      std::string name;
      int32_t row = 0, column = 0;
      double value = 0;
      in >> name >> row >> column >> value;
      EXPECT_EQ(wb->read(row, column).number, value) << name;
      // The model agrees with the table on what is one group.
      if (name == "C3" || name == "E4") {
        EXPECT_EQ(value == 999, c.one_group) << name;
      }
    }
  }
}

// A master of a group of several written over beside another master whose
// block meets its own at the edge, or stands just past it, on the rows and
// on the columns: the cells both blocks hold stay in the group as they
// were, since readers differ on which master they follow; the others take
// the written master's formula moved to them, as openpyxl reads them.
TEST(StaleValueForms, ABlockMeetingAWrittenMasterAtItsEdgeKeepsTheCellsItHolds) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  // The master C3 of C3:E5 reads $A$1 and the cell two columns left.
  const CellBlock written{3, 3, 5, 5};
  struct Case {
    std::string name;
    CellBlock other;      // the other master's block
    int32_t row, column;  // and its cell, outside C3:E5
  };
  const Case cases[] = {
      {"starts on its last row", {5, 2, 6, 3}, 5, 2},
      {"starts just past its last row", {6, 2, 7, 3}, 6, 2},
      {"starts on its first row", {3, 5, 4, 6}, 3, 6},
      {"ends on its first row", {1, 4, 3, 6}, 1, 6},
      {"ends just before its first row", {1, 4, 2, 6}, 1, 6},
      {"starts on its last column, across its first row", {2, 5, 4, 6}, 2, 6},
      {"starts just past its last column, across its first row", {2, 6, 4, 7}, 2, 6},
      {"ends on its first column, across its first row", {2, 1, 4, 3}, 2, 1},
      {"ends just before its first column, across its first row", {2, 1, 4, 2}, 2, 1},
      {"starts on its last column, below its first row", {4, 5, 6, 6}, 4, 6},
      {"ends on its first column, below its first row", {4, 1, 6, 3}, 4, 1},
  };
  const auto name = [](int32_t r, int32_t c) {
    return stale::column_letters(c) + std::to_string(r);
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<int32_t, int32_t>, std::string> formulas;  // by row, column
    for (const CellBlock& b : {written, c.other})
      for (int32_t r = b.first_row; r <= b.last_row; ++r)
        for (int32_t col = b.first_column; col <= b.last_column; ++col)
          formulas[{r, col}] = R"(<f t="shared" si="0"/>)";
    formulas[{3, 3}] = R"(<f t="shared" ref="C3:E5" si="0">$A$1+A3</f>)";
    formulas[{c.row, c.column}] =
        "<f t=\"shared\" ref=\"" + name(c.other.first_row, c.other.first_column) + ":" +
        name(c.other.last_row, c.other.last_column) + R"(" si="0">$Z$9*2</f>)";
    std::string sheet;
    int32_t row = 0;
    for (const auto& [at, f] : formulas) {
      if (at.first != row) {
        sheet += (row != 0 ? "</row>" : "") + std::string("<row r=\"") + std::to_string(at.first) +
                 "\">";
        row = at.first;
      }
      sheet += "<c r=\"" + name(at.first, at.second) + "\">" + f + "<v>1</v></c>";
    }
    sheet += "</row>";
    const fs::path file = folder.path() / "edge.xlsx";
    const Saved saved = save_after(sheet, {{"S", 3, 3, ""}}, true, file);
    ASSERT_TRUE(saved.ok);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    std::vector<std::string> moved;
    std::string expected;
    for (int32_t r = written.first_row; r <= written.last_row; ++r)
      for (int32_t col = written.first_column; col <= written.last_column; ++col) {
        if (r == 3 && col == 3) continue;
        const pugi::xml_node f = cell_of(doc, name(r, col)).child("f");
        if (c.other.holds(r, col)) {
          std::ostringstream text;
          f.print(text, "", pugi::format_raw);
          EXPECT_EQ(text.str(), R"(<f t="shared" si="0"/>)") << name(r, col);
          continue;
        }
        EXPECT_STRNE(f.attribute("si").value(), "0") << name(r, col);
        moved.push_back(name(r, col));
        expected += "'=$A$1+" + name(r, col - 2) + "'\n";
      }
    EXPECT_EQ(test::second_reader(file, "S", moved), expected);
  }
}

// Cells of one group written in turn, in the orders a batch writes them
// (row by row, column by column, the cells before their master, at random):
// each time the cell written may be the master of what is left. Every cell
// not written computes what it computed before, as openpyxl reads it.
TEST(StaleValueForms, CellsOfAGroupWrittenInTurnKeepTheirFormulas) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  // B2:E6 share $A$1+A2*2 from B2.
  std::string block;
  for (int r = 2; r <= 6; ++r) {
    block += "<row r=\"" + std::to_string(r) + "\">";
    for (char c = 'B'; c <= 'E'; ++c) {
      const std::string name = c + std::to_string(r);
      block += "<c r=\"" + name + "\"><f t=\"shared\" si=\"0\"" +
               (name == "B2" ? R"( ref="B2:E6">$A$1+A2*2</f>)" : "/>") + "<v>1</v></c>";
    }
    block += "</row>";
  }
  std::vector<std::string> all;
  for (int r = 2; r <= 6; ++r)
    for (char c = 'B'; c <= 'E'; ++c) all.push_back(c + std::to_string(r));
  std::vector<std::string> by_column;
  for (char c = 'B'; c <= 'E'; ++c)
    for (int r = 2; r <= 6; ++r) by_column.push_back(c + std::to_string(r));
  struct Order {
    std::string name;
    std::vector<std::string> written;
  };
  std::vector<Order> orders = {
      {"row by row, all but the last", {all.begin(), all.end() - 1}},
      {"column by column, two columns", {by_column.begin(), by_column.begin() + 10}},
      {"the cells before their master", {"C3", "B4", "E2", "B2", "C2", "B3", "D2", "B5"}},
      {"the first row, then the first column", {"B2", "C2", "D2", "E2", "B3", "B4", "B5", "B6"}},
      {"each first cell of what is left", {"B2", "B3", "C3", "B4"}},
      {"down the first column, halfway", {"B2", "B3", "B4"}},
      {"along the first row, halfway", {"B2", "C2", "D2"}},
      {"a cell below, then the master above it", {"B2", "C4", "B3"}},
      {"cells further down, then their masters", {"B2", "D3", "E5", "B3", "B5", "C5"}},
  };
  std::uint32_t x = 7;
  for (int k = 0; k < 12; ++k) {
    std::vector<std::string> pool = all, written;
    const int n = 3 + k % 9;
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245U + 12345U;
      const std::size_t at = (x >> 8) % pool.size();
      written.push_back(pool[at]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    orders.push_back({"at random " + std::to_string(k), written});
  }
  test::TempFolder folder;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    std::vector<Written> writes;
    for (const std::string& cell : order.written)
      writes.push_back({"S", std::stoi(cell.substr(1)), cell[0] - 'A' + 1, ""});
    const fs::path file = folder.path() / "in_turn.xlsx";
    const Saved saved = save_after(block, writes, true, file);
    ASSERT_TRUE(saved.ok);
    // Each cell of a group lies in the block its one master's ref names
    // (a reader that places cells by the master's ref finds it there).
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    std::map<std::string, std::vector<std::string>> refs;      // si: the masters' refs
    std::vector<std::pair<std::string, std::string>> members;  // cell, si
    for (pugi::xml_node row : doc.document_element().child("sheetData").children("row"))
      for (pugi::xml_node c : row.children("c"))
        if (const pugi::xml_node f = c.child("f");
            std::string(f.attribute("t").value()) == "shared") {
          if (f.attribute("ref"))
            refs[f.attribute("si").value()].push_back(f.attribute("ref").value());
          members.push_back({c.attribute("r").value(), f.attribute("si").value()});
        }
    for (const auto& [cell, si] : members) {
      int holders = 0;
      for (const std::string& ref : refs[si]) {
        const std::string last =
            ref.find(':') == std::string::npos ? ref : ref.substr(ref.find(':') + 1);
        holders += cell[0] >= ref[0] && cell[0] <= last[0] &&
                   std::stoi(cell.substr(1)) >= std::stoi(ref.substr(1)) &&
                   std::stoi(cell.substr(1)) <= std::stoi(last.substr(1));
      }
      EXPECT_EQ(holders, 1) << cell << " of group " << si;
    }
    std::vector<std::string> left;
    std::string expected;
    for (const std::string& cell : all) {
      if (std::find(order.written.begin(), order.written.end(), cell) != order.written.end())
        continue;
      left.push_back(cell);
      expected +=
          "'=$A$1+" + std::string(1, static_cast<char>(cell[0] - 1)) + cell.substr(1) + "*2'\n";
    }
    EXPECT_EQ(test::second_reader(file, "S", left), expected);
    WorkbookOpening back = Workbook::open(file.string());
    ASSERT_TRUE(back.workbook) << back.detail;
  }
}

// One si for many masters, each master written over. Where each master
// has a block of its own, as a writer that reuses si writes them, every
// other cell keeps its formula and loses its value, however many masters
// the group has and however many share a master's rows or columns. Where
// their blocks overlap over and over, no spreadsheet program wrote the sheet: the save
// is refused as damaged before the work grows with masters times cells,
// and the file stays as it was. A case for each shape, so that ctest
// spreads them over the cores.
struct ManyMasters {
  std::string id;
  std::function<void(const fs::path& folder)> check;
};

void PrintTo(const ManyMasters& m, std::ostream* os) {
  *os << m.id;
}

// 1 200 cells down a column in blocks of four, the master of each written
// over.
void masters_apart(const fs::path& folder) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  std::string apart;
  for (int k = 1; k <= 1200; ++k) {
    const std::string r = std::to_string(k);
    apart += "<row r=\"" + r + "\"><c r=\"B" + r + "\"><f t=\"shared\" si=\"0\"" +
             (k % 4 == 1 ? " ref=\"B" + r + ":B" + std::to_string(k + 3) + "\">A" + r + "*2</f>"
                         : "/>") +
             "<v>1</v></c></row>";
  }
  std::vector<Written> writes;
  for (int k = 1; k <= 1200; k += 4) writes.push_back({"S", k, 2, ""});
  const fs::path file = folder / "apart.xlsx";
  const Saved saved = save_after(apart, writes, true, file);
  ASSERT_TRUE(saved.ok);
  std::vector<std::string> cells;
  std::string expected, none;
  for (int k = 1; k <= 1200; ++k) {
    if (k % 4 == 1) continue;
    cells.push_back("B" + std::to_string(k));
    expected += "'=A" + std::to_string(k) + "*2'\n";
    none += "None\n";
  }
  EXPECT_EQ(test::second_reader(file, "S", cells), expected);
  EXPECT_EQ(test::second_reader(file, "S", cells, test::Shown::kStoredValue), none);
}

// Masters of two cells each, one below the other (40 000 down column A,
// blocks A1:A2, A3:A4, ...) or side by side (rows 1 and 2 of every
// column, blocks A1:A2, B1:B2, ..., then rows 3 and 4, 5 and 6): writing
// each over looks at its own block, not at every master, whichever way
// they stand.
void two_cell_masters(const fs::path& folder, bool down) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const int masters = down ? 40000 : 3 * 16384;
  // The cell of the k-th block's first (second 0) or second row, and its
  // row; each cell reads the cell two rows below it.
  const auto row_of = [&](int k, int second) {
    return (down ? 2 * k - 1 : 2 * ((k - 1) / 16384) + 1) + second;
  };
  const auto column_of = [&](int k) {
    return stale::column_letters(down ? 1 : (k - 1) % 16384 + 1);
  };
  const auto name = [&](int k, int second) {
    return column_of(k) + std::to_string(row_of(k, second));
  };
  const auto reads = [&](int k, int second) {
    return column_of(k) + std::to_string(row_of(k, second) + 2) + "*2";
  };
  std::vector<std::string> rows(down ? 2 * masters : 6);
  std::vector<Written> writes;
  std::vector<std::string> cells;
  std::string expected, none;
  for (int k = 1; k <= masters; ++k) {
    for (const int second : {0, 1})
      rows[static_cast<std::size_t>(row_of(k, second) - 1)] +=
          "<c r=\"" + name(k, second) + "\"><f t=\"shared\" si=\"0\"" +
          (second == 0 ? " ref=\"" + name(k, 0) + ":" + name(k, 1) + "\">" + reads(k, 0) + "</f>"
                       : "/>") +
          "<v>1</v></c>";
    writes.push_back({"S", row_of(k, 0), down ? 1 : (k - 1) % 16384 + 1, ""});
    cells.push_back(name(k, 1));
    expected += "'=" + reads(k, 1) + "'\n";
    none += "None\n";
  }
  std::string part;
  for (std::size_t r = 0; r < rows.size(); ++r)
    part += "<row r=\"" + std::to_string(r + 1) + "\">" + rows[r] + "</row>";
  const fs::path file = folder / (down ? "down.xlsx" : "along.xlsx");
  const Saved saved = save_after(part, writes, true, file);
  ASSERT_TRUE(saved.ok);
  WorkbookOpening back = Workbook::open(file.string());
  ASSERT_TRUE(back.workbook) << back.detail;
  // Compared as booleans: a diff of such long texts would take minutes.
  EXPECT_TRUE(test::second_reader(file, "S", cells) == expected);
  EXPECT_TRUE(test::second_reader(file, "S", cells, test::Shown::kStoredValue) == none);
  EXPECT_EQ(
      test::second_reader(file, "S", {name(1, 0), name(masters, 0)}, test::Shown::kStoredValue),
      "5\n5\n");
}

// 16 000 masters of tall blocks C1:C20000, D1:D20000 ... (their masters'
// cells alone) beside 20 000 of row blocks A(r):B(r), every row's master
// written over: each looks at the blocks that meet its own, not at the
// tall ones that share its row.
void tall_beside_rows(const fs::path& folder) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const int tall = 16000, rows = 20000;
  std::vector<Written> writes;
  std::vector<std::string> cells;
  std::string expected, none;
  for (int r = 1; r <= rows; ++r) {
    writes.push_back({"S", r, 1, ""});
    cells.push_back("B" + std::to_string(r));
    expected += "'=AA" + std::to_string(r) + "*2'\n";
    none += "None\n";
  }
  const fs::path file = folder / "tall_beside_rows.xlsx";
  const Saved saved = save_after(stale::tall_beside_rows(tall, rows), writes, true, file);
  ASSERT_TRUE(saved.ok);
  EXPECT_TRUE(test::second_reader(file, "S", cells) == expected);
  EXPECT_TRUE(test::second_reader(file, "S", cells, test::Shown::kStoredValue) == none);
  // The tall masters keep their formulas, without their values.
  const std::string last = stale::column_letters(2 + tall);
  EXPECT_NE(saved.sheet.find("<c r=\"" + last + "1\"><f t=\"shared\" ref=\"" + last + "1:" + last +
                             std::to_string(rows) + "\" si=\"0\">A1*3</f></c>"),
            std::string::npos);
  EXPECT_EQ(test::second_reader(file, "S", {"C1", last + "1"}, test::Shown::kStoredValue),
            "None\nNone\n");
}

// 3 000 masters of one block B1:B6000, each written over: refused.
void overlapping_masters(const fs::path& folder) {
  std::string overlapping;
  for (int k = 1; k <= 6000; ++k) {
    const std::string r = std::to_string(k);
    overlapping += "<row r=\"" + r + "\"><c r=\"B" + r + "\"><f t=\"shared\" si=\"0\"" +
                   (k <= 3000 ? R"( ref="B1:B6000">A)" + r + "</f>" : "/>") + "<v>1</v></c></row>";
  }
  const fs::path file = folder / "overlapping.xlsx";
  const std::vector<char> bytes =
      test::zip_bytes(stale::book({stale::data_sheet(), {"S", overlapping}}));
  test::write_file(file, bytes);
  WorkbookOpening opened = Workbook::open(file.string());
  ASSERT_TRUE(opened.workbook) << opened.detail;
  Workbook& wb = *opened.workbook;
  ASSERT_EQ(wb.select_sheet("S"), SheetSelection::kSelected);
  for (int32_t row = 1; row <= 3000; ++row) wb.write_number(row, 2, 4711.25);
  std::string error;
  Workbook::SaveReport report;
  EXPECT_EQ(wb.save_if_unchanged(error, &report), Workbook::SaveOutcome::kFailed);
  EXPECT_EQ(report.damaged_part, "xl/worksheets/sheet2.xml");
  EXPECT_NE(error.find("xl/worksheets/sheet2.xml"), std::string::npos) << error;
  EXPECT_EQ(test::file_bytes(file), bytes);
}

class AGroupOfManyMasters : public ::testing::TestWithParam<ManyMasters> {};

TEST_P(AGroupOfManyMasters, WrittenOver) {
  test::TempFolder folder;
  GetParam().check(folder.path());
}

INSTANTIATE_TEST_SUITE_P(
    StaleValueForms, AGroupOfManyMasters,
    ::testing::Values(ManyMasters{"Apart", masters_apart},
                      ManyMasters{"TwoCellBlocksDownAColumn",
                                  [](const fs::path& f) { two_cell_masters(f, true); }},
                      ManyMasters{"TwoCellBlocksAlongARow",
                                  [](const fs::path& f) { two_cell_masters(f, false); }},
                      ManyMasters{"TallBesideRows", tall_beside_rows},
                      ManyMasters{"Overlapping", overlapping_masters}),
    [](const ::testing::TestParamInfo<ManyMasters>& info) { return info.param.id; });

// 300 000 cells sharing a master of 300 characters, the master written
// over: the sheet grows by one formula, and the program opens what it saved.
TEST(StaleValueForms, AMasterWrittenOverOfManyCellsGrowsTheSheetByOneFormula) {
  const std::string master = stale::long_master(300);
  const std::string before =
      test::part(stale::book({stale::data_sheet(), {"S", stale::shared_over(master, 300000)}}),
                 "xl/worksheets/sheet2.xml");
  test::TempFolder folder;
  const fs::path file = folder.path() / "many.xlsx";
  const Saved saved = save_after(stale::shared_over(master, 300000), {{"S", 1, 2, ""}}, true, file);
  ASSERT_TRUE(saved.ok);
  EXPECT_LT(saved.sheet.size(), before.size() + 2 * master.size());
  EXPECT_NE(saved.sheet.find(R"(<c r="B2"><f t="shared" si="0" ref="B2:B300000">)"),
            std::string::npos);
  WorkbookOpening back = Workbook::open(file.string());
  ASSERT_TRUE(back.workbook) << back.detail;
  EXPECT_EQ(back.workbook->select_sheet("S"), SheetSelection::kSelected);
}

// A master of 8 000 characters written over whose 30 000 cells stand apart,
// each a rectangle of its own: their copies would outgrow what the program
// opens, so the save is refused by the sheet's part before any is made.
TEST(StaleValueForms, AMasterWhoseCellsWouldOutgrowTheBudgetRefusesTheSave) {
  std::string sheet = R"(<row r="1"><c r="B1"><f t="shared" ref="B1:B60000" si="0">)" +
                      stale::long_master(8000) + "</f><v>1</v></c></row>";
  for (int r = 3; r < 60000; r += 2)
    sheet += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) +
             R"("><f t="shared" si="0"/><v>1</v></c></row>)";
  auto wb = Workbook::from_bytes(test::zip_bytes(stale::book({stale::data_sheet(), {"S", sheet}})),
                                 "/nowhere/book.xlsx")
                .workbook;
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
  wb->write_number(1, 2, 4711.25);
  std::vector<char> bytes;
  std::string error;
  Workbook::SaveReport report;
  EXPECT_FALSE(wb->save_to_bytes(bytes, error, &report));
  EXPECT_EQ(report.refused_part, "xl/worksheets/sheet2.xml");
  EXPECT_NE(error.find("xl/worksheets/sheet2.xml"), std::string::npos) << error;
}

// The index of a group of several masters, counted against the budget when
// the first of them is written over, is given back with the last. What the
// budget has left is measured by sheets of n '=' (64, 128, ... of them, each
// '=' counted as about 42 bytes: 40 as if an attribute, 2 as text), each
// loaded where it still fits, the largest first.
TEST(StaleValueForms, TheBudgetIsWholeAgainOnceAGroupsLastMasterIsWrittenOver) {
  // 4000 masters A1:A2, A3:A4 ... of group 0, each reading the cell beside it.
  constexpr int kMasters = 4000;
  constexpr int kRungs = 18;  // up to 64 << 17 '=', more than the whole budget
  std::vector<std::pair<std::string, std::string>> sheets = {stale::data_sheet()};
  std::string group;
  for (int k = 1; k <= kMasters; ++k) {
    const std::string r = std::to_string(2 * k - 1), next = std::to_string(2 * k);
    group += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><f t=\"shared\" ref=\"A" + r + ":A" + next +
             "\" si=\"0\">B" + r + "*2</f><v>1</v></c></row><row r=\"" + next + "\"><c r=\"A" +
             next + R"("><f t="shared" si="0"/><v>1</v></c></row>)";
  }
  sheets.emplace_back("S", group);
  for (int k = 0; k < kRungs; ++k)
    sheets.emplace_back("R" + std::to_string(k), R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" +
                                                     std::string(std::size_t{64} << k, '=') +
                                                     "</t></is></c></row>");
  const std::vector<char> bytes = test::zip_bytes(stale::book(sheets));
  // What is left, in '=', once the first masters (or all) are written over.
  const auto left_after = [&](int written) {
    auto wb = Workbook::from_bytes(bytes, "/nowhere/book.xlsx").workbook;
    if (!wb || wb->select_sheet("S") != SheetSelection::kSelected) {
      ADD_FAILURE() << "the book did not open";
      return std::size_t{0};
    }
    for (int k = 1; k <= written; ++k) wb->write_number(2 * k - 1, 1, 5.0);
    std::size_t left = 0;
    for (int k = kRungs - 1; k >= 0; --k)
      if (wb->select_sheet("R" + std::to_string(k)) == SheetSelection::kSelected)
        left += std::size_t{64} << k;
    return left;
  };
  const std::size_t held = left_after(kMasters - 1), whole = left_after(kMasters);
  // The index holds more than 16 bytes a master: 4 levels of the rising
  // tree at 4.5 bytes and a node of the spanning one at 8 for each.
  EXPECT_GT(whole, held + 16 * kMasters / 42) << held;
}

// A sheet the batch does not use whose rows or cells stand out of order or
// twice, which readers place by their references: every formula value on
// it goes, with the values of the blocks its arrays fill; the rest stays.
TEST(StaleValueForms, ASheetOutOfOrderLosesEveryFormulaValue) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string sheets[] = {
      R"(<row r="3"><c r="B3"><v>3</v></c><c r="C3"><v>9</v></c></row>)"
      R"(<row r="2"><c r="A2"><f>Data!C5+1</f><v>2</v></c>)"
      R"(<c r="B2"><f t="array" ref="B2:B3">A9*{1;2}</f><v>1</v></c></row>)"
      R"(<row r="4"><c r="D4"><f>C3+1</f><v>10</v></c></row>)",
      R"(<row r="2"><c r="B2"><f t="array" ref="B2:B3">A9*{1;2}</f><v>1</v></c>)"
      R"(<c r="A2"><f>Data!C5+1</f><v>2</v></c></row>)"
      R"(<row r="3"><c r="C3"><v>9</v></c><c r="B3"><v>3</v></c></row>)"
      R"(<row r="4"><c r="D4"><f>C3+1</f><v>10</v></c></row>)",
      R"(<row r="2"><c r="A2"><f>Data!C5+1</f><v>2</v></c>)"
      R"(<c r="B2"><f t="array" ref="B2:B3">A9*{1;2}</f><v>1</v></c></row>)"
      R"(<row r="3"><c r="B3"><v>3</v></c><c r="C3"><v>9</v></c></row>)"
      R"(<row r="3"><c r="A3"><v>7</v></c></row>)"
      R"(<row r="4"><c r="D4"><f>C3+1</f><v>10</v></c></row>)",
  };
  test::TempFolder folder;
  for (const std::string& sheet : sheets) {
    SCOPED_TRACE(sheet);
    const fs::path file = folder.path() / "disordered.xlsx";
    const Saved saved = save_after(sheet, {{"Data", 5, 3, ""}}, false, file);
    ASSERT_TRUE(saved.ok);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.sheet.c_str()));
    for (const char* gone : {"A2", "B2", "B3", "D4"})
      EXPECT_FALSE(stores_value(cell_of(doc, gone))) << gone;
    EXPECT_TRUE(stores_value(cell_of(doc, "C3")));
    EXPECT_EQ(test::second_reader(file, "S", {"A2", "C3", "D4"}, test::Shown::kStoredValue),
              "None\n9\nNone\n");
  }
}

}  // namespace
}  // namespace kelo::platform
