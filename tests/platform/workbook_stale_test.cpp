// The save drops every stored formula value that a written cell may have
// made stale, and no other where the formulas say exactly what they read:
// against a plain fixed point over what the generator wrote into each
// formula of random sheets, on every form of the formula language, on the
// shapes that once cost minutes or gigabytes, and when a sheet's notes do
// not fit beside the sheets the batch holds.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <pugixml.hpp>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "stale_shapes.h"
#include "support/file_faults.h"
#include "support/second_reader.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

// The sanitizers keep memory of their own: their peaks say nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksComparable = false;
#else
constexpr bool kPeaksComparable = true;
#endif
constexpr long kMemoryGoalKb = 600L * 1000;

using Position = std::pair<int32_t, int32_t>;  // row, column
constexpr int32_t kMaxRow = 1048576, kMaxColumn = 16384;

// One end of a reference as the generator wrote it: whether its row and its
// column are fixed ($) or move with a shared formula's cells.
struct End {
  int32_t row = 0, column = 0;
  bool fixed_row = false, fixed_column = false;
};
// What a formula reads as written: its references' two ends (a cell's
// twice), or anything at all when its form is one the pass cannot follow.
struct Reads {
  bool unsure = false;
  std::vector<std::pair<End, End>> references;
};

struct Cell {
  std::string formula;  // empty: none
  std::string kind;     // "", "shared", "array"
  std::string si, ref;
  Reads reads;  // of its formula's text
};
using Grid = std::map<Position, Cell>;

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text)
    out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
  return out;
}

// The sheetData of the grid; every cell stores a value.
std::string sheet_data(const Grid& grid) {
  std::string out;
  int32_t row = 0;
  for (const auto& [at, c] : grid) {
    if (at.first != row) {
      if (row != 0) out += "</row>";
      row = at.first;
      out += "<row r=\"" + std::to_string(row) + "\">";
    }
    out += "<c r=\"" + cell_name(at.first, at.second) + "\">";
    if (!c.formula.empty() || c.kind == "shared") {
      out += "<f";
      if (!c.kind.empty()) out += " t=\"" + c.kind + "\"";
      if (!c.ref.empty()) out += " ref=\"" + c.ref + "\"";
      if (!c.si.empty()) out += " si=\"" + c.si + "\"";
      out += c.formula.empty() ? "/>" : ">" + escaped(c.formula) + "</f>";
    }
    out += "<v>7</v></c>";
  }
  if (row != 0) out += "</row>";
  return out;
}

// "B12" as a row and a column.
Position position_of(const std::string& name) {
  std::size_t k = 0;
  int32_t column = 0;
  while (k < name.size() && std::isalpha(static_cast<unsigned char>(name[k])))
    column = column * 26 + (std::toupper(static_cast<unsigned char>(name[k++])) - 'A' + 1);
  return {std::stoi(name.substr(k)), column};
}

// The cells of a saved sheet that still store a value.
std::set<Position> cells_with_values(const std::string& xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  std::set<Position> out;
  for (pugi::xml_node row : doc.document_element().child("sheetData").children("row"))
    for (pugi::xml_node c : row.children("c"))
      if (c.child("v")) out.insert(position_of(c.attribute("r").value()));
  return out;
}

// The stale values as the generator knows them, read again and again until
// no more turn stale: a formula reads the references it was written with (a
// shared formula's cells their master's, moved by their offset), or anything
// when its form is one the pass cannot follow.
std::set<Position> stale_by_fixed_point(const Grid& grid, std::set<Position> dirty) {
  struct F {
    Position at;
    const Reads* reads;
    int32_t rows, columns;  // its offset from the text's cell
    std::optional<CellBlock> array;
  };
  std::map<std::string, Position> masters;
  for (const auto& [at, c] : grid)
    if (c.kind == "shared" && !c.formula.empty()) masters[c.si] = at;
  std::vector<F> formulas;
  for (const auto& [at, c] : grid) {
    if (c.formula.empty() && c.kind != "shared") continue;
    const Position from = c.formula.empty() ? masters.at(c.si) : at;
    F f{at, &grid.at(from).reads, at.first - from.first, at.second - from.second, std::nullopt};
    if (c.kind == "array") {
      const auto colon = c.ref.find(':');
      const Position a = position_of(c.ref.substr(0, colon)),
                     b = position_of(c.ref.substr(colon + 1));
      f.array = CellBlock{a.first, a.second, b.first, b.second};
    }
    formulas.push_back(f);
  }
  std::vector<CellBlock> dirty_blocks;
  const auto touches = [&](const F& f, const std::pair<End, End>& reference) {
    const auto moved = [&](const End& e) {
      return Position{e.row + (e.fixed_row ? 0 : f.rows),
                      e.column + (e.fixed_column ? 0 : f.columns)};
    };
    const Position a = moved(reference.first), b = moved(reference.second);
    const CellBlock r{std::min(a.first, b.first), std::min(a.second, b.second),
                      std::max(a.first, b.first), std::max(a.second, b.second)};
    for (const auto& [row, column] : dirty)
      if (row >= r.first_row && row <= r.last_row && column >= r.first_column &&
          column <= r.last_column)
        return true;
    for (const CellBlock& d : dirty_blocks)
      if (d.first_row <= r.last_row && r.first_row <= d.last_row &&
          d.first_column <= r.last_column && r.first_column <= d.last_column)
        return true;
    return false;
  };
  std::set<Position> stale;
  for (bool more = true; more;) {
    more = false;
    for (const F& f : formulas) {
      if (stale.count(f.at)) continue;
      if (!f.reads->unsure && std::none_of(f.reads->references.begin(), f.reads->references.end(),
                                           [&](const auto& r) { return touches(f, r); }))
        continue;
      stale.insert(f.at);
      dirty.insert(f.at);
      if (f.array) dirty_blocks.push_back(*f.array);
      more = true;
    }
  }
  // An array's value goes with every cell it fills that has no formula.
  for (const F& f : formulas) {
    if (!f.array || !stale.count(f.at)) continue;
    for (const auto& [at, c] : grid)
      if (c.formula.empty() && c.kind.empty() && at.first >= f.array->first_row &&
          at.first <= f.array->last_row && at.second >= f.array->first_column &&
          at.second <= f.array->last_column)
        stale.insert(at);
  }
  return stale;
}

// The sheet the random test fills; its name is the end of another's ("Über").
constexpr const char* kRandomSheet = "ber";

// A formula's text written a piece at a time, with what it reads.
struct Formula {
  std::string text;
  Reads reads;
  Formula& operator+=(const std::string& piece) {
    text += piece;
    return *this;
  }
  // Writes a piece that makes the formula unsure.
  void unsure(const std::string& piece) {
    text += piece;
    reads.unsure = true;
  }
};

// A random sheet of constants and formulas over A..H, rows 1..40: references
// in every form the formula language has (cells, blocks, whole columns and
// rows with any mix of $; the sheet's own name, quoted or not), with the
// forms the pass cannot follow among them (other sheets, also 3-D and in
// other scripts, other workbooks, names, tables, spilled blocks, ':' between
// any operands, INDIRECT), intersections and unions, and texts, errors and
// functions that look like addresses; shared formulas down a column, and
// array formulas with the cells they fill.
Grid random_grid(std::mt19937& random) {
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const auto one_of = [&](std::initializer_list<const char*> texts) {
    return std::string(texts.begin()[pick(0, static_cast<int>(texts.size()) - 1)]);
  };
  // A cell, written into f and noted with the one before it (a range) or alone.
  // An end anywhere, or near another (most blocks are small).
  const auto end = [&](Formula& f, const End* near = nullptr) {
    End e{pick(1, 40), pick(1, 8), pick(0, 3) == 0, pick(0, 3) == 0};
    if (near && pick(0, 2) != 0) {
      e.row = std::clamp(near->row + pick(-4, 4), 1, 40);
      e.column = std::clamp(near->column + pick(-2, 2), 1, 8);
    }
    f += std::string(e.fixed_column ? "$" : "") + static_cast<char>('A' + e.column - 1) +
         (e.fixed_row ? "$" : "") + std::to_string(e.row);
    return e;
  };
  const auto cell = [&](Formula& f) {
    const End e = end(f);
    f.reads.references.emplace_back(e, e);
  };
  const auto range = [&](Formula& f) {
    const End a = end(f);
    f += ":";
    f.reads.references.emplace_back(a, end(f, &a));
  };
  const auto lines = [&](Formula& f, bool columns) {
    End a{1, 1, true, true}, b{kMaxRow, kMaxColumn, true, true};
    for (End* e : {&a, &b}) {
      const bool fixed = pick(0, 2) == 0;
      f += fixed ? "$" : "";
      const bool second = e == &b;
      if (columns) {
        e->column = second ? std::clamp(a.column + pick(-1, 1), 1, 8) : pick(1, 8);
        e->fixed_column = fixed;
        f += std::string(1, static_cast<char>('A' + e->column - 1));
      } else {
        e->row = second ? std::clamp(a.row + pick(-2, 2), 1, 40) : pick(1, 40);
        e->fixed_row = fixed;
        f += std::to_string(e->row);
      }
      if (e == &a) f += ":";
    }
    f.reads.references.emplace_back(a, b);
  };
  const auto term = [&](Formula& f) {
    switch (pick(0, 39)) {
      case 0:  // other sheets, also several at once and in other scripts
        f.unsure(one_of({"Data!C5", "'Data'!C5", "SUM(Jan:Mar!B5)", "SUM('Jan 1:Mar 1'!B5)",
                         "Jan:Dec!A1", "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5!A1",
                         "\xC3\x9C"
                         "ber!B3",
                         "[1]Data!C5", "'[1]Data'!C5"}));
        return;
      case 1: {  // ':' between operands that are no plain addresses
        Formula ignored;
        f.unsure("SUM(");
        switch (pick(0, 3)) {
          case 0:
            range(ignored);
            f.unsure(ignored.text + ":INDEX(D:D,5))");
            return;
          case 1:
            range(ignored);
            ignored += ":";
            cell(ignored);
            break;
          case 2:
            ignored += "(";
            cell(ignored);
            ignored += "):(";
            cell(ignored);
            ignored += ")";
            break;
          default:
            ignored += "INDEX(";
            range(ignored);
            ignored += ",1):";
            cell(ignored);
        }
        f.unsure(ignored.text + ")");
        return;
      }
      case 2: {  // names, tables, spilled blocks, references made of text
        if (pick(0, 1) == 0) {
          f.unsure(one_of({"\xCE\xB8", "Rate", "ABC1_x", "R1C1", "Table1[Col]",
                           "Table1[[#This Row],[A1]]", "INDIRECT(\"B2\")"}));
          return;
        }
        Formula spilled;
        cell(spilled);
        f.unsure("SUM(" + spilled.text + "#)");
        return;
      }
      case 3:
      case 4:  // the sheet's own name, quoted or not
        f += one_of({"ber!", "'ber'!"});
        if (pick(0, 1) == 0)
          cell(f);
        else
          range(f);
        return;
      case 5:
      case 6:
        f += "SUM(";
        lines(f, true);
        f += ")";
        return;
      case 7:
        f += "SUM(";
        lines(f, false);
        f += ")";
        return;
      case 8:
      case 9:
      case 10:
        f += "SUM(";
        range(f);
        f += ")";
        return;
      case 11:  // an intersection, noted by both its blocks
        f += "SUM(";
        range(f);
        f += " ";
        range(f);
        f += ")";
        return;
      case 12:  // a union
        f += "SUM((";
        cell(f);
        f += ",";
        range(f);
        f += "))";
        return;
      case 13:  // texts and errors that hold addresses
        f += one_of({"LEN(\"A1&Data!C5\")", "\"say \"\"B2\"\"\"", "IF(ISERROR(#REF!),#N/A,",
                     "IFERROR(#DIV/0!,", "SUM({1,2;3,\"A1\"},"});
        if (f.text.back() == ',') {
          cell(f);
          f += ")";
        }
        return;
      case 14:  // functions whose names look like cells
        f += one_of({"LOG10(", "_xlfn.XLOOKUP(", "ATAN2(1,"});
        cell(f);
        f += ")";
        return;
      case 15:
        f += one_of({"1E+5", "TRUE", "2.5E-3"});
        return;
      default:
        cell(f);
    }
  };
  const auto formula = [&]() {
    Formula f;
    term(f);
    for (int k = pick(0, 3); k > 0; --k) {
      f += one_of({"+", "-", "*", "&"});
      term(f);
    }
    return f;
  };
  const auto formula_cell = [&](std::string kind, std::string si, std::string ref) {
    Formula f = formula();
    return Cell{f.text, std::move(kind), std::move(si), std::move(ref), f.reads};
  };
  Grid grid;
  int si = 0;
  for (int n = 0; n < 120; ++n) {
    const int32_t row = pick(1, 40), column = pick(1, 8);
    if (grid.count({row, column})) continue;
    switch (pick(0, 5)) {
      case 0:
        grid[{row, column}] = Cell{};
        break;
      case 1: {  // shared down the column
        const int length = pick(2, 6);
        bool free = row + length - 1 <= 40;
        for (int k = 0; free && k < length; ++k) free = !grid.count({row + k, column});
        if (!free) break;
        const std::string id = std::to_string(si++);
        grid[{row, column}] = formula_cell(
            "shared", id, cell_name(row, column) + ":" + cell_name(row + length - 1, column));
        for (int k = 1; k < length; ++k) grid[{row + k, column}] = Cell{"", "shared", id, "", {}};
        break;
      }
      case 2: {  // an array filling the cells below
        const int length = pick(1, 3);
        bool free = row + length - 1 <= 40;
        for (int k = 0; free && k < length; ++k) free = !grid.count({row + k, column});
        if (!free) break;
        grid[{row, column}] = formula_cell(
            "array", "", cell_name(row, column) + ":" + cell_name(row + length - 1, column));
        for (int k = 1; k < length; ++k) grid[{row + k, column}] = Cell{};
        break;
      }
      default:
        grid[{row, column}] = formula_cell("", "", "");
        break;
    }
  }
  return grid;
}

// Against the fixed point: on a sheet the batch never selects (read as a
// stream, written anew piece by piece), and on the sheet it writes (edited
// in its tree), each for many random sheets.
TEST(StaleValuePass, DropsWhatAFixedPointOverEveryFormulaDrops) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Grid grid = random_grid(random);
    const bool selected = round % 2 == 1;
    auto wb =
        Workbook::from_bytes(
            test::zip_bytes(stale::book({stale::data_sheet(), {kRandomSheet, sheet_data(grid)}})),
            "/nowhere/book.xlsx")
            .workbook;
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->select_sheet("Data"), SheetSelection::kSelected);
    wb->write_number(5, 3, 2.0);
    std::set<Position> written;
    if (selected) {
      // A few constants of the sheet itself written too, none in an array's
      // block (writing there takes the array away).
      std::set<Position> filled;
      for (const auto& [at, c] : grid)
        if (c.kind == "array") {
          const Position last = position_of(c.ref.substr(c.ref.find(':') + 1));
          for (int32_t r = at.first; r <= last.first; ++r) filled.insert({r, at.second});
        }
      ASSERT_EQ(wb->select_sheet(kRandomSheet), SheetSelection::kSelected);
      for (const auto& [at, c] : grid)
        if (c.formula.empty() && c.kind.empty() && !filled.count(at) && written.size() < 3 &&
            std::uniform_int_distribution<int>(0, 3)(random) == 0) {
          wb->write_number(at.first, at.second, 1.0);
          written.insert(at);
        }
    }
    std::vector<char> bytes;
    std::string error;
    ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
    const std::set<Position> kept =
        cells_with_values(test::part(test::unzip(bytes), "xl/worksheets/sheet2.xml"));
    const std::set<Position> expected_stale = stale_by_fixed_point(grid, written);
    for (const auto& [at, c] : grid) {
      if (written.count(at)) continue;
      EXPECT_EQ(kept.count(at) == 0, expected_stale.count(at) > 0)
          << cell_name(at.first, at.second) << " " << c.kind << " " << c.formula;
    }
  }
}

// Formulas that each read one block, of one column to the whole width of
// the sheet, on a random sheet: stale exactly where the blocks, as the
// generator wrote them, lead from the written cells and the unsure
// formulas. Cells that start the spread stand at blocks' edges and just
// outside them, and blocks start and end on either side of where the
// columns halve.
TEST(StaleValuePass, FindsTheReadersOfBlocksByTheirRowsAndColumns) {
  struct Formula {
    std::pair<int32_t, int32_t> at;
    std::optional<CellBlock> reads;  // none: it reads Data!C5
  };
  constexpr int32_t kLastColumn = 16384;
  std::mt19937 random(5301);
  const auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  // Columns around where the tree over the columns splits them.
  const auto column = [&]() {
    if (pick(0, 2) == 0) return pick(1, kLastColumn);
    const int32_t split = 1 << pick(1, 14);
    return std::clamp(split + pick(-2, 2), 1, kLastColumn);
  };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Formula> formulas;
    std::set<std::pair<int32_t, int32_t>> taken;
    const auto place = [&](int32_t row, int32_t col) {
      row = std::clamp(row, 1, 30);
      col = std::clamp(col, 1, kLastColumn);
      return taken.insert({row, col}).second ? std::optional(std::pair(row, col)) : std::nullopt;
    };
    // A cell at an edge of a block read so far, or just outside it.
    const auto near_a_block = [&]() -> std::pair<int32_t, int32_t> {
      std::vector<CellBlock> blocks;
      for (const Formula& f : formulas)
        if (f.reads) blocks.push_back(*f.reads);
      if (blocks.empty()) return {pick(1, 30), column()};
      const CellBlock& b = blocks[pick(0, static_cast<int>(blocks.size()) - 1)];
      const int32_t rows[] = {b.first_row - 1, b.first_row, b.last_row, b.last_row + 1,
                              pick(b.first_row, b.last_row)};
      const int32_t columns[] = {b.first_column - 1, b.first_column, b.last_column,
                                 b.last_column + 1, pick(b.first_column, b.last_column)};
      return {rows[pick(0, 4)], columns[pick(0, 4)]};
    };
    for (int n = 0; n < 40; ++n) {
      const auto [row, col] = pick(0, 1) == 0 ? near_a_block() : std::pair(pick(1, 30), column());
      const auto at = place(row, col);
      if (!at) continue;
      if (pick(0, 7) == 0) {
        formulas.push_back({*at, std::nullopt});
        continue;
      }
      const int32_t first_row = pick(1, 30), first_column = column();
      const int32_t widths[] = {1, pick(2, 16), pick(17, 300), pick(300, kLastColumn)};
      formulas.push_back(
          {*at, CellBlock{first_row, first_column, std::min(30, first_row + pick(0, 12)),
                          std::min(kLastColumn, first_column + widths[pick(0, 3)] - 1)}});
    }
    std::set<std::pair<int32_t, int32_t>> written;
    for (int n = 0; n < 4; ++n) {
      const auto [row, col] = near_a_block();
      if (const auto at = place(row, col)) written.insert(*at);
    }
    Grid grid;
    for (const Formula& f : formulas)
      grid[f.at].formula = f.reads
                               ? "SUM(" + cell_name(f.reads->first_row, f.reads->first_column) +
                                     ":" + cell_name(f.reads->last_row, f.reads->last_column) + ")"
                               : "Data!C5";
    // The fixed point over the blocks as generated.
    const bool selected = round % 2 == 1;
    std::set<std::pair<int32_t, int32_t>> dirty = selected ? written : decltype(written){};
    std::set<std::pair<int32_t, int32_t>> stale;
    for (bool more = true; more;) {
      more = false;
      for (const Formula& f : formulas) {
        if (stale.count(f.at)) continue;
        const bool reads_dirty =
            !f.reads || std::any_of(dirty.begin(), dirty.end(), [&](const auto& d) {
              return d.first >= f.reads->first_row && d.first <= f.reads->last_row &&
                     d.second >= f.reads->first_column && d.second <= f.reads->last_column;
            });
        if (!reads_dirty) continue;
        stale.insert(f.at);
        dirty.insert(f.at);
        more = true;
      }
    }

    auto wb = Workbook::from_bytes(
                  test::zip_bytes(stale::book({stale::data_sheet(), {"S", sheet_data(grid)}})),
                  "/nowhere/book.xlsx")
                  .workbook;
    ASSERT_TRUE(wb);
    if (selected) {
      ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
      for (const auto& [row, col] : written) wb->write_number(row, col, 1.0);
    }
    ASSERT_EQ(wb->select_sheet("Data"), SheetSelection::kSelected);
    wb->write_number(5, 3, 2.0);
    std::vector<char> bytes;
    std::string error;
    ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
    const auto kept = cells_with_values(test::part(test::unzip(bytes), "xl/worksheets/sheet2.xml"));
    for (const auto& [at, c] : grid)
      EXPECT_EQ(kept.count(at) == 0, stale.count(at) > 0)
          << cell_name(at.first, at.second) << " " << c.formula
          << (selected ? " selected" : " read as a stream");
  }
}

// Where a stored value may follow a written cell through a formula, by the
// shape of the formula; and the values of formulas that read nothing
// written stay.
TEST(StaleValuePass, FollowsEachShapeOfFormula) {
  struct Case {
    std::string name;
    std::string sheet;               // sheetData of "S"
    std::vector<std::string> gone;   // cells whose value is dropped
    std::vector<std::string> stays;  // cells whose value stays
  };
  const std::string long_master = stale::long_master(8000);
  const Case cases[] = {
      {"a chain against row order", stale::reverse_chain(300, false), {"D1", "D150", "D300"}, {}},
      {"a chain of one-cell arrays", stale::reverse_chain(300, true), {"D1", "D300"}, {}},
      {"whole-column sums of a column nothing writes",
       R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f>SUM($DZ:$DZ)</f><v>0</v></c>)"
       R"(<c r="C1"><f>SUM(A:A)</f><v>1</v></c></row>)",
       {},
       {"B1", "C1"}},
      {"a whole-column sum of a stale column",
       R"(<row r="1"><c r="A1"><f>Data!C5</f><v>1</v></c><c r="B1"><f>SUM(A:A)</f><v>1</v></c>)"
       R"(<c r="C1"><f>SUM(B:B)</f><v>1</v></c><c r="D1"><f>SUM(E:E)</f><v>0</v></c></row>)",
       {"A1", "B1", "C1"},
       {"D1"}},
      {"a shared formula over cells one of which reads a stale cell",
       R"(<row r="1"><c r="A1"><f>Data!C5</f><v>1</v></c>)"
       R"(<c r="B1"><f t="shared" ref="B1:B4" si="0">A1*2</f><v>2</v></c></row>)"
       R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" si="0"/><v>2</v></c></row>)"
       R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><f t="shared" si="0"/><v>2</v></c></row>)"
       R"(<row r="4"><c r="A4"><v>1</v></c><c r="B4"><f t="shared" si="0"/><v>2</v></c></row>)",
       {"A1", "B1"},
       {"A2", "B2", "B3", "B4"}},
      {"a running sum shared down from a fixed first cell",
       R"(<row r="1"><c r="A1"><v>1</v></c>)"
       R"(<c r="B1"><f t="shared" ref="B1:B4" si="0">SUM($A$1:A1)</f><v>1</v></c></row>)"
       R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2"><f t="shared" si="0"/><v>2</v></c></row>)"
       R"(<row r="3"><c r="A3"><f>Data!C5</f><v>1</v></c><c r="B3"><f t="shared" si="0"/><v>3</v></c></row>)"
       R"(<row r="4"><c r="A4"><v>1</v></c><c r="B4"><f t="shared" si="0"/><v>4</v></c></row>)",
       {"A3", "B3", "B4"},
       {"B1", "B2"}},
      {"an array's cells and a formula reading one of them",
       R"(<row r="1"><c r="A1"><f t="array" ref="A1:A3">Data!C5*{1;2;3}</f><v>1</v></c></row>)"
       R"(<row r="2"><c r="A2"><v>2</v></c></row>)"
       R"(<row r="3"><c r="A3"><v>3</v></c><c r="B3"><f>A3+1</f><v>4</v></c>)"
       R"(<c r="C3"><f>A4+1</f><v>1</v></c></row>)",
       {"A1", "A2", "A3", "B3"},
       {"C3"}},
      {"a wide row block",
       R"(<row r="1"><c r="A1"><f>Data!C5</f><v>1</v></c></row>)"
       R"(<row r="2"><c r="A2"><f>SUM(A1:AZ1)</f><v>1</v></c><c r="B2"><f>SUM(A3:AZ3)</f><v>0</v></c></row>)",
       {"A1", "A2"},
       {"B2"}},
      {"wide blocks met by columns only at their edges",
       // Q1 (column 17) and AX1 (50) are stale.
       R"(<row r="1"><c r="Q1"><f>Data!C5</f><v>1</v></c><c r="AX1"><f>Data!C5</f><v>1</v></c>)"
       R"(</row><row r="2"><c r="A2"><f>SUM(R1:AW1)</f><v>0</v></c>)"
       R"(<c r="B2"><f>SUM($Q$1:AV1)</f><v>1</v></c><c r="C2"><f>SUM(S1:AX1)</f><v>1</v></c>)"
       R"(<c r="D2"><f>SUM(AY1:XFD9)</f><v>0</v></c><c r="E2"><f>SUM(A1:P1)</f><v>0</v></c>)"
       R"(<c r="F2"><f>SUM(Q2:AX9)</f><v>0</v></c><c r="G2"><f>SUM(P1:Q1)</f><v>1</v></c>)"
       R"(<c r="H2"><f>SUM(A1:XFD1)</f><v>2</v></c></row>)",
       {"Q1", "AX1", "B2", "C2", "G2", "H2"},
       {"A2", "D2", "E2", "F2"}},
      {"a long shared master reading nothing written",
       stale::shared_over(long_master, 50),
       {},
       {"B1", "B25", "B50"}},
      {"long distinct formulas reading nothing written",
       stale::distinct_formulas(long_master, 20),
       {},
       {"B1", "B20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(selected ? "selected" : "read as a stream");
      auto wb =
          Workbook::from_bytes(test::zip_bytes(stale::book({stale::data_sheet(), {"S", c.sheet}})),
                               "/nowhere/book.xlsx")
              .workbook;
      ASSERT_TRUE(wb);
      if (selected) {
        ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
      }
      ASSERT_EQ(wb->select_sheet("Data"), SheetSelection::kSelected);
      wb->write_number(5, 3, 2.0);
      std::vector<char> bytes;
      std::string error;
      ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
      const Parts saved = test::unzip(bytes);
      const std::string sheet = test::part(saved, "xl/worksheets/sheet2.xml");
      const auto kept = cells_with_values(sheet);
      const auto has_value = [&](const std::string& name) {
        for (const auto& at : kept)
          if (cell_name(at.first, at.second) == name) return true;
        return false;
      };
      for (const std::string& cell : c.gone) EXPECT_FALSE(has_value(cell)) << cell;
      for (const std::string& cell : c.stays) EXPECT_TRUE(has_value(cell)) << cell;
      // A sheet whose values all stay is not written anew.
      if (c.gone.empty() && !selected) {
        const Parts before = stale::book({stale::data_sheet(), {"S", c.sheet}});
        EXPECT_EQ(sheet, test::part(before, "xl/worksheets/sheet2.xml"));
      }
    }
  }
}

// The forms of the formula language that reach other sheets or read blocks
// no address names: on a sheet the batch selects (a tree) and on one read
// as a stream, each value that may follow the written cell goes, and those
// whose notes are exact stay.
TEST(StaleValuePass, FollowsEveryFormOfTheFormulaLanguage) {
  using At = std::pair<std::string, std::string>;                  // sheet, cell
  using Cells = std::vector<std::pair<std::string, std::string>>;  // cell, formula ("": a number)
  using Sheet = std::pair<std::string, Cells>;
  struct Case {
    std::string name;
    std::vector<Sheet> sheets;
    At written;
    std::vector<At> gone, stays;
    std::string names = {};  // the workbook's definedNames
  };
  const std::string data = "Data", cyrillic = "\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5",
                    umlaut = std::string("\xC3\x9C") + "ber";
  const Sheet data_sheet{data, {{"C5", ""}}};
  const Case cases[] = {
      {"a 3-D reference, its sheets written as columns",
       {{"Jan", {{"A1", "SUM(Jan:Mar!B5)"}, {"A2", "B5*2"}, {"B5", ""}}},
        {"Feb", {{"B5", ""}}},
        {"Mar", {{"B5", ""}}},
        {"Summary", {{"A1", "SUM(Jan:Mar!B5)"}, {"A2", "SUM(C:C)"}}}},
       {"Feb", "B5"},
       {{"Summary", "A1"}, {"Jan", "A1"}},
       {{"Summary", "A2"}, {"Jan", "A2"}}},
      {"a 3-D reference, quoted",
       {{"Jan 1", {{"B5", ""}}},
        {"Feb 1", {{"B5", ""}}},
        {"Mar 1", {{"B5", ""}}},
        {"Summary", {{"A1", "SUM('Jan 1:Mar 1'!B5)"}, {"A2", "SUM(C:C)"}}}},
       {"Feb 1", "B5"},
       {{"Summary", "A1"}},
       {{"Summary", "A2"}}},
      {"a range to a function's result",
       {data_sheet,
        {"S", {{"A1", "SUM(B2:INDEX(D:D,5))"}, {"F1", "SUM(B2:B3)"}, {"C3", "Data!C5"}}}},
       {data, "C5"},
       {{"S", "A1"}, {"S", "C3"}},
       {{"S", "F1"}}},
      {"a range of a range, a range of bracketed cells",
       {data_sheet,
        {"S",
         {{"A1", "SUM(B2:B3:D5)"},
          {"A2", "SUM((B2):(D5))"},
          {"F1", "SUM(B2:B3)"},
          {"C4", "Data!C5"}}}},
       {data, "C5"},
       {{"S", "A1"}, {"S", "A2"}, {"S", "C4"}},
       {{"S", "F1"}}},
      {"a range from a function's result",
       {data_sheet,
        {"S", {{"A1", "SUM(INDEX(C1:C10,1):A3)"}, {"F1", "SUM(C1:C10)"}, {"B2", "Data!C5"}}}},
       {data, "C5"},
       {{"S", "A1"}, {"S", "B2"}},
       {{"S", "F1"}}},
      {"a sheet named in Cyrillic",
       {{cyrillic, {{"A1", ""}}},
        {"S", {{"A1", cyrillic + "!A1*2"}, {"B1", "A1+1"}, {"C1", "D1+1"}}}},
       {cyrillic, "A1"},
       {{"S", "A1"}, {"S", "B1"}},
       {{"S", "C1"}}},
      {"a name in Greek",
       {data_sheet, {"S", {{"A1", "\xCE\xB8*2"}, {"B1", "C1*2"}}}},
       {data, "C5"},
       {{"S", "A1"}},
       {{"S", "B1"}},
       "<definedName name=\"\xCE\xB8\">Data!$C$5</definedName>"},
      {"a LAMBDA called by its name, with and without arguments",
       {{"W",
         {{"A1", "MyFunc(C3)"}, {"A2", "RateFn()"}, {"B1", "ABS(C3)"}, {"C3", ""}, {"D4", ""}}}},
       {"W", "D4"},
       {{"W", "A1"}, {"W", "A2"}},
       {{"W", "B1"}},
       "<definedName name=\"MyFunc\">_xlfn.LAMBDA(_xlpm.x,_xlpm.x+W!$D$4)</definedName>"
       "<definedName name=\"RateFn\">_xlfn.LAMBDA(W!$D$4*2)</definedName>"},
      {"a user's and an add-in's functions",
       {{"W",
         {{"A1", "MyUdf(C3)"},
          {"A2", "_xludf.MyUdf(C3)"},
          {"A3", "_xll.AddinFn(C3)"},
          {"B1", "_xlfn.XLOOKUP(C3,C3,C3)"},
          {"C3", ""},
          {"D4", ""}}}},
       {"W", "D4"},
       {{"W", "A1"}, {"W", "A2"}, {"W", "A3"}},
       {{"W", "B1"}}},
      {"newer functions with and without the prefix files store them behind",
       {{"W",
         {{"A1", "IFS(TRUE,C3)"},
          {"A2", "CONCAT(C3)"},
          {"A3", "TEXTJOIN(\",\",TRUE,C3)"},
          {"A4", "XLOOKUP(C3)"},
          {"A5", "IFNA(C3,0)"},
          {"A6", "_xlws.SORT(C3:C4)"},
          {"B1", "_xlfn.IFS(TRUE,C3)"},
          {"B2", "_xlfn.CONCAT(C3)"},
          {"B3", "_xlfn.TEXTJOIN(\",\",TRUE,C3)"},
          {"B4", "_xlfn.XLOOKUP(C3,C3,C3)"},
          {"B5", "_xlfn.IFNA(C3,0)"},
          {"B6", "_xlfn._xlws.SORT(C3:C4)"},
          {"C3", ""},
          {"C4", ""},
          {"D4", ""}}}},
       {"W", "D4"},
       {{"W", "A1"}, {"W", "A2"}, {"W", "A3"}, {"W", "A4"}, {"W", "A5"}, {"W", "A6"}},
       {{"W", "B1"}, {"W", "B2"}, {"W", "B3"}, {"W", "B4"}, {"W", "B5"}, {"W", "B6"}},
       "<definedName name=\"XLOOKUP\">_xlfn.LAMBDA(_xlpm.x,_xlpm.x+W!$D$4)</definedName>"},
      {"a sheet whose name ends in the formula's own",
       {{umlaut, {{"A1", ""}}}, {"ber", {{"A1", ""}, {"B1", umlaut + "!A1+1"}, {"C1", "A1+1"}}}},
       {umlaut, "A1"},
       {{"ber", "B1"}},
       {{"ber", "C1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> sheets;
    for (const auto& [name, cells] : c.sheets) {
      Grid grid;
      for (const auto& [at, formula] : cells) grid[position_of(at)].formula = formula;
      sheets.emplace_back(name, sheet_data(grid));
    }
    Parts parts = stale::book(sheets);
    if (!c.names.empty())
      for (auto& [name, content] : parts)
        if (name == "xl/workbook.xml")
          content.replace(content.find("</sheets>"), 9,
                          "</sheets><definedNames>" + c.names + "</definedNames>");
    for (const bool selected : {false, true}) {
      SCOPED_TRACE(selected ? "selected" : "read as a stream");
      auto wb = Workbook::from_bytes(test::zip_bytes(parts), "/nowhere/book.xlsx").workbook;
      ASSERT_TRUE(wb);
      if (selected)
        for (const auto& [name, content] : sheets)
          if (name != c.written.first) {
            ASSERT_EQ(wb->select_sheet(name), SheetSelection::kSelected);
          }
      ASSERT_EQ(wb->select_sheet(c.written.first), SheetSelection::kSelected);
      const Position w = position_of(c.written.second);
      wb->write_number(w.first, w.second, 100.0);
      std::vector<char> bytes;
      std::string error;
      ASSERT_TRUE(wb->save_to_bytes(bytes, error)) << error;
      const Parts saved = test::unzip(bytes);
      const auto has_value = [&](const At& at) {
        for (std::size_t k = 0; k < sheets.size(); ++k)
          if (sheets[k].first == at.first)
            return cells_with_values(
                       test::part(saved, "xl/worksheets/sheet" + std::to_string(k + 1) + ".xml"))
                       .count(position_of(at.second)) > 0;
        ADD_FAILURE() << "no sheet " << at.first;
        return false;
      };
      for (const At& at : c.gone) EXPECT_FALSE(has_value(at)) << at.first << "!" << at.second;
      for (const At& at : c.stays) EXPECT_TRUE(has_value(at)) << at.first << "!" << at.second;
    }
  }
}

// The part of a second sheet "S" given whole, as saved once Data!C5 was
// written (the whole workbook also into file, where given); empty, with a
// failure, where it did not save.
std::string saved_beside_data(const std::string& part, const fs::path& file = {}) {
  Parts parts = stale::book({stale::data_sheet(), {"S", ""}});
  for (auto& [name, content] : parts)
    if (name == "xl/worksheets/sheet2.xml") content = part;
  auto wb = Workbook::from_bytes(test::zip_bytes(parts), "/nowhere/book.xlsx").workbook;
  if (!wb || wb->select_sheet("Data") != SheetSelection::kSelected) {
    ADD_FAILURE() << "the workbook did not open";
    return {};
  }
  wb->write_number(5, 3, 2.0);
  std::vector<char> bytes;
  std::string error;
  if (!wb->save_to_bytes(bytes, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  if (!file.empty()) test::write_file(file, bytes);
  return test::part(test::unzip(bytes), "xl/worksheets/sheet2.xml");
}

// A sheet written anew as a stream keeps every byte but the stale values
// and their types: prefixes, comments, processing instructions, CDATA,
// references in formulas and attributes, rows and cells without their
// reference, spaces, and an empty cell left as an empty element.
TEST(StaleValuePass, ASheetWrittenAsAStreamChangesNothingElse) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const std::string head = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                           "\n<!-- made by hand -->" + R"(<x:worksheet xmlns:x=")" + stale::kMain +
                           R"("><x:dimension ref="A1:D3"/>)" + R"(<?keep this?><x:sheetData>)";
  const std::string before =
      head +
      R"(<x:row r="1" spans="1:4"><x:c r="A1" t="str"><x:f>'D&#97;ta'!C5&amp;"&lt;"</x:f><x:v>1&lt;</x:v></x:c>)"
      R"(<x:c ph="1"><x:f><![CDATA[A1&"x"]]></x:f><x:v>2</x:v></x:c>)"
      R"(<x:c t="n"><x:v>0</x:v></x:c>)"
      R"(<x:c r="D1" t="b">  <x:f>B1="1"</x:f>  <x:v>0</x:v>  </x:c></x:row>)"
      R"(<x:row><x:c r="A2"><!-- a note --><x:f>C9</x:f><x:v>3</x:v></x:c>)"
      R"(<x:c r="B2"><x:f t="array" ref="B2:B3">A1:A2</x:f><x:v>4</x:v></x:c></x:row>)"
      R"(<x:row r="3"><x:c r="B3"><x:v>5</x:v></x:c><x:c r="C3" t="e"><x:v>#N/A</x:v></x:c></x:row>)"
      "</x:sheetData><x:pageMargins left=\"0.7\"/></x:worksheet>\n";
  const std::string after =
      head + R"(<x:row r="1" spans="1:4"><x:c r="A1"><x:f>'D&#97;ta'!C5&amp;"&lt;"</x:f></x:c>)"
             R"(<x:c ph="1"><x:f><![CDATA[A1&"x"]]></x:f></x:c>)"
             R"(<x:c t="n"><x:v>0</x:v></x:c>)"
             R"(<x:c r="D1">  <x:f>B1="1"</x:f>    </x:c></x:row>)"
             R"(<x:row><x:c r="A2"><!-- a note --><x:f>C9</x:f><x:v>3</x:v></x:c>)"
             R"(<x:c r="B2"><x:f t="array" ref="B2:B3">A1:A2</x:f></x:c></x:row>)"
             R"(<x:row r="3"><x:c r="B3"/><x:c r="C3" t="e"><x:v>#N/A</x:v></x:c></x:row>)"
             "</x:sheetData><x:pageMargins left=\"0.7\"/></x:worksheet>\n";
  test::TempFolder folder;
  const fs::path file = folder.path() / "streamed.xlsx";
  EXPECT_EQ(saved_beside_data(before, file), after);
  // Another reader takes the archive and the sheet as written.
  EXPECT_EQ(test::second_reader(file, "S", {"A1", "A2", "B3", "C3"}, test::Shown::kStoredValue),
            "None\n3\nNone\n'#N/A'\n");
}

// The cells of a stale array's block lose their values wherever they stand
// beside its formula: after it (in its row, in later rows, past a long text
// that spans the pieces the part is read in, beside a block that ends
// earlier) and before it, where the block starts left of its formula.
TEST(StaleValuePass, AStreamedSheetLosesTheValuesOfEveryCellOfAStaleBlock) {
  const std::string head = std::string("<worksheet xmlns=\"") + stale::kMain + "\"><sheetData>";
  const std::string tail = "</sheetData></worksheet>";
  const std::string text = std::string(70000, 't');
  struct Case {
    const char* name;
    std::string before, after;
  };
  const Case cases[] = {
      {"blocks from their formulas on",
       R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="array" ref="B1:C3">Data!C5*2</f><v>2</v></c>)"
       R"(<c r="C1" t="str"><v>x</v></c><c r="D1"><f t="array" ref="D1:D2">9</f><v>9</v></c></row>)"
       R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" +
           text +
           R"(</t></is></c><c r="B2" t="inlineStr"><is><t>OLD</t></is></c><c r="D2"><v>9</v></c></row>)"
           R"(<row r="3"><c r="C3"><v>3</v></c></row><row r="4"><c r="B4"><v>4</v></c></row>)",
       R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="array" ref="B1:C3">Data!C5*2</f></c>)"
       R"(<c r="C1"/><c r="D1"><f t="array" ref="D1:D2">9</f><v>9</v></c></row>)"
       R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" +
           text +
           R"(</t></is></c><c r="B2"/><c r="D2"><v>9</v></c></row>)"
           R"(<row r="3"><c r="C3"/></row><row r="4"><c r="B4"><v>4</v></c></row>)"},
      {"a block that starts before its formula",
       R"(<row r="1"><c r="A1" t="n"><v>5</v></c><c r="B1"><f t="array" ref="A1:B2">Data!C5*{1,2;3,4}</f>)"
       R"(<v>1</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>OLD</t></is> </c><c r="B2"><v>3</v></c>)"
       R"(<c r="C2"><v>7</v></c></row>)",
       R"(<row r="1"><c r="A1"/><c r="B1"><f t="array" ref="A1:B2">Data!C5*{1,2;3,4}</f>)"
       R"(</c></row><row r="2"><c r="A2"> </c><c r="B2"/>)"
       R"(<c r="C2"><v>7</v></c></row>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saved_beside_data(head + c.before + tail), head + c.after + tail);
  }
}

// A sheet in UTF-16, either byte order, is read as a stream too: its stale
// values go, and every other byte stays as it was, in UTF-16.
TEST(StaleValuePass, ASheetInUtf16IsWrittenAnewInUtf16) {
  const auto utf16 = [](const std::string& ascii, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
      out += big_endian ? '\0' : c;
      out += big_endian ? c : '\0';
    }
    return out;
  };
  const std::string head = std::string(R"(<?xml version="1.0" encoding="UTF-16"?>)") +
                           R"(<worksheet xmlns=")" + stale::kMain + R"("><sheetData><row r="1">)";
  const std::string before =
      head + R"(<c r="A1" t="n"><f>Data!C5</f><v>1</v></c><c r="B1"><f>C1</f><v>2</v></c>)"
             R"(<c r="C1" t="n"><v>1</v></c><c r="E1"><f t="array" ref="E1:F1">Data!C5*{1,2})"
             R"(</f><v>2</v></c><c r="F1" t="n"><v>4</v></c></row></sheetData></worksheet>)";
  const std::string after =
      head + R"(<c r="A1"><f>Data!C5</f></c><c r="B1"><f>C1</f><v>2</v></c>)"
             R"(<c r="C1" t="n"><v>1</v></c><c r="E1"><f t="array" ref="E1:F1">Data!C5*{1,2})"
             R"(</f></c><c r="F1"/></row></sheetData></worksheet>)";
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    EXPECT_EQ(saved_beside_data(utf16(before, big_endian)), utf16(after, big_endian));
  }
}

struct Saved {
  bool saved = false;
  long peak_kb = 0;
  std::string error;
};

// Opens the file in a child process, writes Data!C5 and saves: whether it
// saved, and the child's peak memory.
Saved save_in_child(const fs::path& file) {
  const fs::path report = file.parent_path() / "saved.txt";
  fs::remove(report);
  test::run_in_child([&] {
    WorkbookOpening o = Workbook::open(file.string());
    bool saved = false;
    std::string error = o.detail;
    if (o.workbook && o.workbook->select_sheet("Data") == SheetSelection::kSelected) {
      o.workbook->write_number(5, 3, 2.0);
      saved = o.workbook->save(error);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::ofstream(report) << saved << ' ' << usage.ru_maxrss << '\n' << error << '\n';
    return 0;
  });
  Saved r;
  std::ifstream in(report);
  in >> r.saved >> r.peak_kb;
  in.ignore();
  std::getline(in, r.error);
  return r;
}

using Sheets = std::vector<std::pair<std::string, std::string>>;

enum class Outcome {
  kKept,           // nothing on the sheets is stale: they stay as they are
  kRewritten,      // their stale values go, the rest stays
  kKeptOrAllGone,  // as the budget decides: kept, or every formula value gone
};

struct LargeShape {
  std::string id;  // the case's name for ctest
  std::string name;
  std::function<Sheets()> sheets;  // made when the case runs: a forked child counts what we hold
  Outcome outcome;
};

void PrintTo(const LargeShape& s, std::ostream* os) {
  *os << s.name;
}

// Shared formulas of a long master over many cells, a shared formula over
// more cells than a tree of them would hold, many long formulas, sheets of
// 120 MiB each that must be written anew, and a small file of two million
// formulas whose notes reach the budget: each saves within the memory goal,
// with what must go gone and the rest whole. A case each, so that ctest
// spreads them over the cores.
std::vector<LargeShape> large_shapes() {
  return {
      {"LongMasterOverManyCells", "a master of 8 000 characters over 100 000 cells",
       [] {
         return Sheets{stale::data_sheet(),
                       {"S", stale::shared_over(stale::long_master(8000), 100000)}};
       },
       Outcome::kKept},
      {"SharedFormulaOverManyCells",
       "a shared formula over 600 000 cells that read nothing written",
       [] {
         return Sheets{stale::data_sheet(), {"S", stale::shared_over("A1+1", 600000)}};
       },
       Outcome::kKept},
      {"ManyLongFormulas", "15 000 formulas of 8 000 characters",
       [] {
         return Sheets{stale::data_sheet(),
                       {"S", stale::distinct_formulas(stale::long_master(8000), 15000)}};
       },
       Outcome::kKept},
      {"SixSheetsOf120MiB", "six sheets of 120 MiB, each with a stale value",
       [] {
         Sheets sheets{stale::data_sheet()};
         for (int k = 1; k <= 6; ++k)
           sheets.emplace_back("T" + std::to_string(k), stale::formula_beside_text(120U << 20));
         return sheets;
       },
       Outcome::kRewritten},
      {"TwoMillionOffsetSums", "129 rows of 16 384 formulas A1+B2+C3+D4+E5+F6+G7+H8",
       [] {
         return Sheets{stale::data_sheet(), {"S", stale::offset_sums(129, 16384)}};
       },
       Outcome::kKeptOrAllGone},
  };
}

class LargeShapes : public ::testing::TestWithParam<LargeShape> {};

TEST_P(LargeShapes, SaveWithinTheMemoryGoal) {
  if (!kPeaksComparable) GTEST_SKIP() << "peak memory is not comparable under the sanitizers";
  const LargeShape& c = GetParam();
  test::TempFolder folder;
  SCOPED_TRACE(c.name);
  const fs::path file = folder.path() / "large.xlsx";
  Parts before = stale::book(c.sheets());
  test::write_file(file, test::zip_bytes(before));
  if (c.outcome != Outcome::kKept) Parts().swap(before);  // not kept beside the child
  const auto started = std::chrono::steady_clock::now();
  const Saved s = save_in_child(file);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(s.saved) << s.error;
  EXPECT_LT(s.peak_kb, kMemoryGoalKb);
  // For the record, not a ceiling: the child's peak and the whole open and save.
  std::printf("%s: peak %ld kB, opened and saved in %.1f s\n", c.name.c_str(), s.peak_kb,
              took.count());
  const Parts after = test::unzip(test::file_bytes(file));
  for (const auto& [name, content] : after) {
    if (name.rfind("xl/worksheets/sheet", 0) != 0 || name == "xl/worksheets/sheet1.xml") continue;
    SCOPED_TRACE(name);
    if (c.outcome == Outcome::kKept) {
      EXPECT_EQ(content, test::part(before, name));
      continue;
    }
    if (c.outcome == Outcome::kKeptOrAllGone) {
      const std::string made = test::part(stale::book(c.sheets()), name);
      if (content == made) continue;
      // All gone: the part as made with every value left out.
      std::string without;
      for (std::size_t at = 0; at < made.size();) {
        const std::size_t v = made.find("<v>", at);
        without.append(made, at, v == std::string::npos ? std::string::npos : v - at);
        if (v == std::string::npos) break;
        at = made.find("</v>", v) + 4;
      }
      EXPECT_TRUE(content == without) << "neither kept nor every value gone";
      continue;
    }
    EXPECT_EQ(content.find("OLD"), std::string::npos);
    EXPECT_NE(content.find(R"(<c r="A1"><f>Data!C5&amp;"x"</f></c>)"), std::string::npos);
    EXPECT_GT(content.size(), 120U << 20);
    EXPECT_NE(content.find(std::string(1000, 'x') + "</t></is></c></row></sheetData>"),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(StaleValuePass, LargeShapes, ::testing::ValuesIn(large_shapes()),
                         [](const ::testing::TestParamInfo<LargeShape>& info) {
                           return info.param.id;
                         });

}  // namespace
}  // namespace kelo::platform
