#pragma once
// A worksheet held as a tree: its rows and cells indexed, its shared
// formulas' masters, its column styles, and what was written into it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

// ------------------------------------------------------------ worksheets

struct RowEntry {
  pugi::xml_node node;
  std::map<int32_t, pugi::xml_node> cells;
};

inline constexpr std::uint64_t kMaxTangle = std::uint64_t{1} << 28;

struct SharedFormula {
  int32_t row = 0;
  int32_t column = 0;
  std::string text;
  CellBlock block;  // the cells its ref names
  // How many cells of its block take their formula from it alone; -1 while
  // not yet counted. And those of them written since (row, column), which
  // hold values now. When these and its own cell make its whole block, the
  // cells left after it is written over are known from them alone.
  int64_t children = -1;
  std::vector<std::pair<int32_t, int32_t>> holes;
};

// The masters of a group of several as read, for writing over them: a
// master is found by its cell, and the masters whose blocks meet a block
// are found without looking at those whose blocks stand apart, whichever
// way they stand. A block meets another where it starts on a row after the
// other's first, up to its last (rising into it), or its rows hold the
// other's first row (spanning it), and their columns meet too. So two
// trees over the rows: one whose nodes each hold the masters of a run of
// 16, 64, 256 ... first rows (fewer at either end of a query are looked at
// master by master), the other whose nodes each hold the masters whose
// rows hold a run of rows (a block in the few nodes whose runs make up its
// rows). Each node keeps its masters by first column, with the furthest
// last column beneath each part of it, so that a query looks in the
// O(log n) nodes that may hold a block meeting it, at about log n masters
// for each that meets, and at fewer than 32 more read one by one: a block
// that shares only the rows, or only the columns, of the one asked for
// costs no more. A master written over is only marked so; where the others
// are asked it is looked at and passed over. What it holds, about 4.5
// bytes a master for each level of the first tree and 8 for each node of
// the second that holds it, is known before it is made and counted against
// the budget. Its masters stay where they stand in the group's list.
class MasterIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Plans the index of the masters: what it will hold is bytes(), and what
  // making it takes beside building().
  explicit MasterIndex(const std::vector<SharedFormula>& masters);
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t building() const { return building_; }
  // Makes it as planned.
  void make(const std::vector<SharedFormula>& masters);
  // The master left at the cell; npos where none is.
  std::size_t at(const std::vector<SharedFormula>& masters, int32_t row, int32_t column) const;
  // The blocks of the masters left, but except, that meet b, appended to
  // out; how many masters it looked at.
  std::uint64_t meeting(const std::vector<SharedFormula>& masters, const CellBlock& b,
                        std::size_t except, std::vector<CellBlock>& out) const;
  // Takes master i out: how many are left. It is only marked so, and
  // passed over where it is looked at.
  std::size_t remove(std::size_t i);

 private:
  struct Query;
  struct List;  // the masters of a node, by first column, with their reach
  List rising(unsigned level, std::size_t k) const;
  template <typename Run, typename One>
  void rising_runs(std::size_t from, std::size_t to, Run&& run, One&& one) const;
  List spanning(unsigned level, std::size_t k) const;
  // The runs of rows a block's rows are made of, as spanning nodes.
  template <typename F>
  void spanned_by(const CellBlock& b, F&& f) const;
  const std::uint32_t* entries(const List& list) const;
  int32_t reach_of(const std::vector<SharedFormula>& masters, const List& list, std::size_t from,
                   std::size_t to);
  void search(Query& q, const List& list) const;
  void visit(Query& q, const List& list, std::size_t from, std::size_t to, std::size_t until) const;

  std::uint32_t n_ = 0;
  // The masters in reading order of their cells, where they stand in no
  // such order themselves.
  std::vector<std::uint32_t> cells_;
  std::vector<std::uint32_t> order_;  // the masters by first row
  std::vector<int32_t> firsts_;       // their first rows in that order
  // The rows on which a block starts or after which one ends: run s of the
  // spanning tree is lines_[s] up to lines_[s + 1].
  std::vector<int32_t> lines_;
  // The rising tree's levels of runs of 16, 64 ... masters, each level in
  // stride_ entries; the spanning tree's levels of nodes (level_starts_),
  // each node's first entry (node_starts_, and the end). A slot's reach is
  // the furthest last column of the masters in it or beneath it, in the
  // tree whose root is the middle slot of a node and whose halves are
  // those either side of it.
  unsigned rising_levels_ = 0, spanning_levels_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint32_t> rising_;
  std::vector<int32_t> rising_reach_;  // a slot of kSlot entries each
  std::vector<std::uint32_t> level_starts_, node_starts_;
  std::vector<std::uint32_t> spanning_;
  std::vector<int32_t> spanning_reach_;  // an entry each
  std::vector<char> removed_;
  std::size_t left_ = 0;
  std::uint64_t bytes_ = 0, building_ = 0;
};

struct ColumnStyle {
  int64_t first = 0, last = 0;
  std::string style;
};

struct Sheet {
  std::string name;
  std::string part;
  std::string text;  // the part's text, which doc is parsed in
  pugi::xml_document doc;
  std::uint64_t cost = 0;  // parsed_size of the text
  pugi::xml_node data;     // sheetData
  std::string prefix;      // namespace prefix of its elements ("" or "x:")
  std::map<int32_t, RowEntry> rows;
  std::map<std::uint32_t, std::vector<SharedFormula>> shared;  // the masters, by si
  // The groups of several masters as read (also where only a reader that
  // folds si onto 0 finds several, folded_si), and those made of their
  // cells where a master was written over: readers differ on what their
  // cells compute, so no stored value of theirs can be trusted.
  std::set<std::uint32_t> unsure_groups;
  // An si no formula of the sheet carries: one more than the largest; and,
  // where that runs past kMaxAlikeSi, every si the sheet's formulas carry
  // as folded_si takes it, the free ones found between them (see
  // take_free_si).
  std::uint64_t free_si = 0;
  std::vector<std::uint32_t> taken_si;
  std::uint64_t low_free_si = 0;
  // What writing over shared masters added to the part's text; and whether
  // it would have added more than the budget holds, which refuses the save.
  std::uint64_t grown = 0;
  bool over_budget = false;
  // The index of each group of several masters as read, made when one of
  // its masters is first written over; its masters stay in shared until
  // the last is written over.
  std::map<std::uint32_t, MasterIndex> master_indexes;
  // What writing over the masters of groups of several masters has looked
  // at: each master the index looks at, each cell of a master's block
  // asking each master whose block meets it. Groups whose blocks overlap
  // over and over are no sheet a spreadsheet program writes; beyond
  // kMaxTangle looks the sheet is taken for damaged, nothing more of it
  // changes, and the save is refused.
  std::uint64_t tangle = 0;
  bool tangled = false;
  std::vector<ColumnStyle> column_styles;
  bool modified = false;
  // Cells whose value was written or removed since the sheet was read.
  std::map<int32_t, std::set<int32_t>> changed;
  // The blocks of array formulas and data tables whose first cell was
  // written over: their other cells' values go with them at the save.
  std::vector<CellBlock> broken_fills;

  std::string el(const char* local) const { return prefix + local; }

  // The master a cell of group si takes; nullptr where none or several hold it.
  const SharedFormula* master_of(std::uint32_t si, int32_t row, int32_t column) const;
  SharedFormula* master_of(std::uint32_t si, int32_t row, int32_t column) {
    return const_cast<SharedFormula*>(std::as_const(*this).master_of(si, row, column));
  }

  pugi::xml_node find(int32_t row, int32_t column) const {
    const auto r = rows.find(row);
    if (r == rows.end()) return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? pugi::xml_node() : c->second;
  }
};

// What came of reading a sheet's part.
enum class SheetLoad {
  kLoaded,
  kNoCells,  // no part, not a worksheet (a chart sheet), or a worksheet without sheetData
  kRefused,  // more than the budget has left
  kDamaged,  // missing, unreadable or malformed, rows and cells out of order, or an si that
             // is no group number
};

// What a cell holds taken out of it. Its stored value (a formula's, or one
// of a block an array fills): its <v> or inline text, and its type. All of
// it, as when a cell is written over: its formula, its value, its type and
// its metadata.
void drop_value_and_text(pugi::xml_node cell);
void empty_cell(pugi::xml_node cell);

// The group number of a formula element; nullopt where it has no si. A
// loaded sheet's are all numbers.
std::optional<std::uint32_t> si_of(const pugi::xml_node& f);
// Whether the cell is one of group si's cells, not a master of it.
bool member_of(std::uint32_t si, const pugi::xml_node& cell);
// The block as a ref names it: "B2:C9", or "B2" for one cell.
std::string ref_of(const CellBlock& b);

}  // namespace kelo::platform::xlsx
