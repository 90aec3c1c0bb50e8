// Writing over the masters of shared formulas: the index of a group of
// several masters, which finds a master by its cell and the blocks that
// meet its own, and the cells a master written over leaves shared, regrouped
// in rectangles within its block.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/workbook/formulas.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

namespace {

// The levels of a tree over count places, of aligned runs of 1, 2, 4 ...
// places, up to one run of them all.
unsigned levels_over(std::size_t count) {
  unsigned levels = 1;
  while ((std::size_t{1} << (levels - 1)) < count) ++levels;
  return levels;
}

// The aligned runs [k·2^j, (k+1)·2^j) that make up the places from..to,
// each handed to f(j, k): at most two of each length.
template <typename F>
void runs_of(std::size_t from, std::size_t to, F&& f) {
  while (from < to) {
    unsigned j = 0;
    while ((from & ((std::size_t{2} << j) - 1)) == 0 && from + (std::size_t{2} << j) <= to) ++j;
    f(j, from >> j);
    from += std::size_t{1} << j;
  }
}

// The rising tree keeps runs of 16, 64, 256 ... masters by first row, a
// reach for each kSlot entries of a run; shorter runs are read master by
// master.
constexpr unsigned kFirstRun = 4;  // its shortest run: 2^4
constexpr unsigned kFanOut = 2;    // each run four of the level below: 2^2
constexpr std::size_t kSlot = 8;

constexpr std::size_t run_length(unsigned level) {
  return std::size_t{1} << (kFirstRun + kFanOut * level);
}

}  // namespace

struct MasterIndex::List {
  bool rising;
  std::size_t from, size;  // its entries
  std::size_t reach;       // its first reach
  std::size_t slot;        // the entries under one reach
  std::size_t slots() const { return (size + slot - 1) / slot; }
};

MasterIndex::MasterIndex(const std::vector<SharedFormula>& masters)
    : n_(static_cast<std::uint32_t>(masters.size())), left_(masters.size()) {
  const auto reading = [&](std::uint32_t a, std::uint32_t b) {
    return std::pair(masters[a].row, masters[a].column) <
           std::pair(masters[b].row, masters[b].column);
  };
  order_.resize(n_);
  for (std::uint32_t i = 0; i < n_; ++i) order_[i] = i;
  // A group's masters as read stand in reading order already.
  if (!std::is_sorted(order_.begin(), order_.end(), reading)) {
    cells_ = order_;
    std::sort(cells_.begin(), cells_.end(), reading);
  }
  std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    return masters[a].block.first_row < masters[b].block.first_row;
  });
  firsts_.resize(n_);
  for (std::uint32_t p = 0; p < n_; ++p) firsts_[p] = masters[order_[p]].block.first_row;
  lines_.reserve(2 * std::size_t{n_});
  for (const SharedFormula& m : masters) {
    lines_.push_back(m.block.first_row);
    lines_.push_back(m.block.last_row + 1);
  }
  std::sort(lines_.begin(), lines_.end());
  lines_.erase(std::unique(lines_.begin(), lines_.end()), lines_.end());
  lines_.shrink_to_fit();
  // A query reads a run only where all of it lies between its ends: no
  // level of runs longer than the masters are many.
  while (run_length(rising_levels_) <= n_) ++rising_levels_;
  stride_ = (std::size_t{n_} + run_length(0) - 1) & ~(run_length(0) - 1);
  spanning_levels_ = levels_over(lines_.size());
  level_starts_.resize(spanning_levels_ + 1);
  for (unsigned j = 0; j < spanning_levels_; ++j)
    level_starts_[j + 1] =
        level_starts_[j] + static_cast<std::uint32_t>(((lines_.size() - 1) >> j) + 1);
  // How many masters each spanning node holds, then where its own start.
  node_starts_.assign(level_starts_.back() + 1, 0);
  for (const SharedFormula& m : masters)
    spanned_by(m.block,
               [&](unsigned j, std::size_t k) { ++node_starts_[level_starts_[j] + k + 1]; });
  for (std::size_t node = 1; node < node_starts_.size(); ++node)
    node_starts_[node] += node_starts_[node - 1];
  const std::uint64_t rising = std::uint64_t{rising_levels_} * stride_;
  const std::uint64_t spanning = node_starts_.back();
  bytes_ = 4 * (rising + rising / kSlot + 2 * spanning + cells_.size() + order_.size() +
                firsts_.size() + lines_.size() + level_starts_.size() + node_starts_.size()) +
           n_;
  building_ = 8 * (2 * std::uint64_t{n_} + spanning) + 4 * node_starts_.size();
}

void MasterIndex::make(const std::vector<SharedFormula>& masters) {
  rising_.resize(std::size_t{rising_levels_} * stride_);
  rising_reach_.resize(rising_.size() / kSlot);
  spanning_.resize(node_starts_.back());
  spanning_reach_.resize(spanning_.size());
  removed_.assign(n_, 0);
  // Masters by first column (then number) as one key each, which sorts
  // without looking at the masters again.
  const auto key = [&](std::uint32_t i) {
    return std::uint64_t{static_cast<std::uint32_t>(masters[i].block.first_column)} << 32 | i;
  };
  std::vector<std::uint64_t> keys, merged;
  // The rising tree: the runs of masters by first row, each by first
  // column, sorted on its lowest level and merged from those below above.
  if (rising_levels_ > 0) {
    keys.resize(n_);
    merged.resize(n_);
    for (std::uint32_t p = 0; p < n_; ++p) keys[p] = key(order_[p]);
    for (std::size_t from = 0; from < n_; from += run_length(0))
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(from),
                keys.begin() +
                    static_cast<std::ptrdiff_t>(std::min<std::size_t>(from + run_length(0), n_)));
  }
  const auto at = [](std::vector<std::uint64_t>& v, std::size_t p) {
    return v.begin() + static_cast<std::ptrdiff_t>(p);
  };
  for (unsigned l = 0; l < rising_levels_; ++l) {
    // Each run four of the level below: merged two at a time, twice.
    for (std::size_t length = 2 * run_length(l - (l > 0)); l > 0 && length <= run_length(l);
         length *= 2) {
      for (std::size_t from = 0; from < n_; from += length) {
        const std::size_t half = std::min<std::size_t>(from + length / 2, n_),
                          to = std::min<std::size_t>(from + length, n_);
        std::merge(at(keys, from), at(keys, half), at(keys, half), at(keys, to), at(merged, from));
      }
      keys.swap(merged);
    }
    for (std::size_t p = 0; p < n_; ++p)
      rising_[l * stride_ + p] = static_cast<std::uint32_t>(keys[p]);
  }
  // The spanning tree: each block in the nodes of its runs, by first column.
  keys.assign(node_starts_.back(), 0);
  std::vector<std::uint32_t> next(node_starts_.begin(), node_starts_.end() - 1);
  for (std::uint32_t i = 0; i < n_; ++i)
    spanned_by(masters[i].block,
               [&](unsigned j, std::size_t k) { keys[next[level_starts_[j] + k]++] = key(i); });
  for (std::size_t node = 0; node + 1 < node_starts_.size(); ++node)
    std::sort(keys.begin() + node_starts_[node], keys.begin() + node_starts_[node + 1]);
  for (std::size_t e = 0; e < keys.size(); ++e) spanning_[e] = static_cast<std::uint32_t>(keys[e]);
  for (unsigned l = 0; l < rising_levels_; ++l)
    for (std::size_t k = 0; k * run_length(l) < n_; ++k) {
      const List list = rising(l, k);
      reach_of(masters, list, 0, list.slots());
    }
  for (unsigned j = 0; j < spanning_levels_; ++j)
    for (std::size_t k = 0; k < level_starts_[j + 1] - level_starts_[j]; ++k) {
      const List list = spanning(j, k);
      reach_of(masters, list, 0, list.slots());
    }
}

MasterIndex::List MasterIndex::rising(unsigned level, std::size_t k) const {
  const std::size_t start = k * run_length(level), from = level * stride_ + start;
  return {true, from, std::min(run_length(level), n_ - start), from / kSlot, kSlot};
}

MasterIndex::List MasterIndex::spanning(unsigned level, std::size_t k) const {
  const std::size_t node = level_starts_[level] + k;
  return {false, node_starts_[node], node_starts_[node + 1] - node_starts_[node],
          node_starts_[node], 1};
}

// The runs of the rising tree that make up the places from..to, each told
// to run(level, k), and the places no run of it fits, each told to one(p):
// at most three runs of each level and fewer than 16 places at either end.
template <typename Run, typename One>
void MasterIndex::rising_runs(std::size_t from, std::size_t to, Run&& run, One&& one) const {
  while (from < to) {
    unsigned level = 0;
    while (level < rising_levels_ && from % run_length(level) == 0 &&
           from + run_length(level) <= to)
      ++level;
    if (level == 0) {
      one(from++);
      continue;
    }
    run(level - 1, from / run_length(level - 1));
    from += run_length(level - 1);
  }
}

template <typename F>
void MasterIndex::spanned_by(const CellBlock& b, F&& f) const {
  const auto run = [&](int32_t line) {
    return static_cast<std::size_t>(std::lower_bound(lines_.begin(), lines_.end(), line) -
                                    lines_.begin());
  };
  runs_of(run(b.first_row), run(b.last_row + 1), f);
}

const std::uint32_t* MasterIndex::entries(const List& list) const {
  return (list.rising ? rising_ : spanning_).data() + list.from;
}

// The reach of the list's slots from..to: each the furthest last column at
// or beneath it, in the tree whose root is the middle slot.
int32_t MasterIndex::reach_of(const std::vector<SharedFormula>& masters, const List& list,
                              std::size_t from, std::size_t to) {
  if (from >= to) return INT_MIN;
  const std::size_t mid = from + (to - from) / 2;
  const std::uint32_t* e = entries(list);
  int32_t reach =
      std::max(reach_of(masters, list, from, mid), reach_of(masters, list, mid + 1, to));
  for (std::size_t k = mid * list.slot; k < std::min(list.size, (mid + 1) * list.slot); ++k)
    reach = std::max(reach, masters[e[k]].block.last_column);
  (list.rising ? rising_reach_ : spanning_reach_)[list.reach + mid] = reach;
  return reach;
}

std::size_t MasterIndex::at(const std::vector<SharedFormula>& masters, int32_t row,
                            int32_t column) const {
  const auto before = [&](std::uint32_t i, const std::pair<int32_t, int32_t>& cell) {
    return std::pair(masters[i].row, masters[i].column) < cell;
  };
  std::size_t i = npos;
  if (cells_.empty()) {
    // The masters by first cell: their places.
    std::size_t lo = 0, hi = n_;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (before(static_cast<std::uint32_t>(mid), {row, column}))
        lo = mid + 1;
      else
        hi = mid;
    }
    i = lo;
  } else {
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair(row, column), before);
    i = it == cells_.end() ? n_ : *it;
  }
  if (i >= n_ || masters[i].row != row || masters[i].column != column || removed_[i]) return npos;
  return i;
}

struct MasterIndex::Query {
  const std::vector<SharedFormula>& masters;
  const std::vector<char>& removed;
  const CellBlock& block;
  std::size_t except;
  std::vector<CellBlock>& out;
  std::uint64_t looked = 0;

  // Master i looked at, and kept where it is left and its columns meet the
  // block's; its rows meet them where it was found.
  void look(std::uint32_t i) {
    ++looked;
    const CellBlock& m = masters[i].block;
    if (!removed[i] && i != except && m.first_column <= block.last_column &&
        m.last_column >= block.first_column)
      out.push_back(m);
  }
};

std::uint64_t MasterIndex::meeting(const std::vector<SharedFormula>& masters, const CellBlock& b,
                                   std::size_t except, std::vector<CellBlock>& out) const {
  Query q{masters, removed_, b, except, out};
  // Rising: the blocks that start on a row after its first, up to its last.
  const auto after = [&](int32_t row) {
    return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), row) -
                                    firsts_.begin());
  };
  rising_runs(
      after(b.first_row), after(b.last_row),
      [&](unsigned level, std::size_t k) { search(q, rising(level, k)); },
      [&](std::size_t p) { q.look(order_[p]); });
  // Spanning: the blocks whose rows hold its first, in the nodes of its
  // run at each level.
  const auto run = std::upper_bound(lines_.begin(), lines_.end(), b.first_row) - lines_.begin();
  if (run > 0)
    for (unsigned j = 0; j < spanning_levels_; ++j)
      search(q, spanning(j, static_cast<std::size_t>(run - 1) >> j));
  return q.looked;
}

// The masters of a list whose columns meet the block's: those whose first
// column is not beyond its last, and among them those that reach its first.
void MasterIndex::search(Query& q, const List& list) const {
  if (list.size == 0) return;
  const std::uint32_t* e = entries(list);
  const std::size_t until =
      static_cast<std::size_t>(std::upper_bound(e, e + list.size, q.block.last_column,
                                                [&](int32_t column, std::uint32_t i) {
                                                  return column < q.masters[i].block.first_column;
                                                }) -
                               e);
  visit(q, list, 0, list.slots(), until);
}

void MasterIndex::visit(Query& q, const List& list, std::size_t from, std::size_t to,
                        std::size_t until) const {
  if (from >= to || from * list.slot >= until) return;
  const std::size_t mid = from + (to - from) / 2;
  if ((list.rising ? rising_reach_ : spanning_reach_)[list.reach + mid] < q.block.first_column)
    return;
  visit(q, list, from, mid, until);
  const std::uint32_t* e = entries(list);
  for (std::size_t k = mid * list.slot; k < std::min(until, (mid + 1) * list.slot); ++k)
    q.look(e[k]);
  visit(q, list, mid + 1, to, until);
}

std::size_t MasterIndex::remove(std::size_t i) {
  if (removed_[i]) return left_;
  removed_[i] = 1;
  return --left_;
}

bool member_of(std::uint32_t si, const pugi::xml_node& cell) {
  const pugi::xml_node f = child(cell, "f");
  return f && std::string_view(f.attribute("t").value()) == "shared" && si_of(f) == si &&
         !shared_master("shared", true, f.attribute("ref").value(), formula_text(f));
}

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

using namespace xlsx;

namespace {

void set_attribute(pugi::xml_node node, const char* name, const std::string& value) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(value.c_str());
}

// Calls f(row, column, cell) for each cell the sheet holds in block b, in
// reading order.
template <typename F>
void each_cell_in(Sheet& sheet, const CellBlock& b, F&& f) {
  for (auto r = sheet.rows.lower_bound(b.first_row);
       r != sheet.rows.end() && r->first <= b.last_row; ++r)
    for (auto c = r->second.cells.lower_bound(b.first_column);
         c != r->second.cells.end() && c->first <= b.last_column; ++c)
      f(r->first, c->first, c->second);
}

// Rectangles that together hold exactly the cells given row by row, each
// in reading order: the runs of neighbouring cells in a row, joined with the
// run of the same columns in the row above. A block's cells but its first
// make two; a column's but its first, one.
class Rectangles {
 public:
  // Cells come in reading order.
  void add(int32_t row, int32_t column) {
    if (row == row_ && column == last_ + 1) {
      last_ = column;
      return;
    }
    close();
    row_ = row;
    first_ = last_ = column;
  }
  // Every column first..last of rows from..to, as add would take them.
  void add_rows(int32_t from, int32_t to, int32_t first, int32_t last) {
    if (from > to) return;
    close();
    row_ = from;
    first_ = first;
    last_ = last;
    close();
    blocks_[ending_[{first, last}]].last_row = to;
  }
  std::vector<CellBlock>& done() {
    close();
    return blocks_;
  }

 private:
  void close() {
    if (row_ == 0) return;
    const auto [it, added] = ending_.try_emplace({first_, last_}, blocks_.size());
    if (!added && blocks_[it->second].last_row == row_ - 1) {
      blocks_[it->second].last_row = row_;
    } else {
      it->second = blocks_.size();
      blocks_.push_back({row_, first_, row_, last_});
    }
    row_ = 0;
  }

  int32_t row_ = 0, first_ = 0, last_ = 0;  // the run under way
  // By their first and last columns: the rectangle of those columns made
  // last, which a run of the next row extends.
  std::map<std::pair<int32_t, int32_t>, std::size_t> ending_;
  std::vector<CellBlock> blocks_;
};

uint64_t cells_of(const CellBlock& b) {
  return static_cast<uint64_t>(b.last_row - b.first_row + 1) *
         static_cast<uint64_t>(b.last_column - b.first_column + 1);
}

// An si for a new group: one more than the largest on the sheet; once that
// would be past kMaxAlikeSi, the lowest numbers no formula of the sheet
// carried then, in turn, as a reader that folds si onto 0 takes them (so 0
// is not free beside an si past it). A part holds far fewer formulas than
// there are numbers, so one is always left.
std::uint32_t take_free_si(Sheet& sheet) {
  if (sheet.free_si <= kMaxAlikeSi) return static_cast<std::uint32_t>(sheet.free_si++);
  if (sheet.taken_si.empty()) {
    for (const auto& [r, entry] : sheet.rows)
      for (const auto& [c, cell] : entry.cells)
        if (const pugi::xml_node f = child(cell, "f"))
          if (const std::optional<std::uint32_t> si = si_of(f))
            sheet.taken_si.push_back(folded_si(*si));
    std::sort(sheet.taken_si.begin(), sheet.taken_si.end());
    sheet.taken_si.erase(std::unique(sheet.taken_si.begin(), sheet.taken_si.end()),
                         sheet.taken_si.end());
  }
  auto taken = std::lower_bound(sheet.taken_si.begin(), sheet.taken_si.end(), sheet.low_free_si);
  while (taken != sheet.taken_si.end() && *taken == sheet.low_free_si) {
    ++taken;
    ++sheet.low_free_si;
  }
  return static_cast<std::uint32_t>(sheet.low_free_si++);
}

// A shared formula's master written over, as the steps of unshare see it:
// its group's number, and its si as its cell spells it.
struct Unshared {
  std::uint32_t si = 0;
  std::string_view spelled;
  int32_t row = 0, column = 0;
  // Of a group of several masters as read, or of one made of its cells.
  bool unsure = false;
  std::size_t at = 0;    // the master among its group's
  bool indexed = false;  // found by the group's MasterIndex
  SharedFormula master;  // a copy, which outlives its removal
  // The other masters' blocks that meet its block.
  std::vector<CellBlock> others;
  // The rectangles the cells that took their formula from it fall into;
  // each one's first formula, and whether each cell of it stands alone.
  std::vector<CellBlock> blocks;
  std::vector<std::string> firsts;
  std::vector<char> alone;
  std::size_t keeps = 0;  // the rectangle that keeps si; blocks.size(): none
};

// Counts what writing over a master of an unsure group looks at: false once
// the sheet is tangled.
bool looked_at(Sheet& sheet, const Unshared& u, std::uint64_t looks) {
  if (!u.unsure) return true;
  sheet.tangle += looks;
  sheet.tangled = sheet.tangle > kMaxTangle;
  return !sheet.tangled;
}

// The master at the cell and the other masters' blocks that meet its block
// (a cell one of those holds too is not this master's alone); false where
// the cell is no master, or the sheet is tangled or its save refused
// already. afford(held, passing): whether what an index holds, and what
// making it takes beside, fit the budget.
bool find_master(Sheet& sheet, Unshared& u,
                 const std::function<bool(std::uint64_t, std::uint64_t)>& afford) {
  const auto group = sheet.shared.find(u.si);
  if (group == sheet.shared.end() || sheet.tangled || sheet.over_budget) return false;
  u.unsure = sheet.unsure_groups.count(group->first) > 0;
  std::vector<SharedFormula>& masters = group->second;
  if (u.unsure && masters.size() > 1) {
    // A group of several masters as read: its index, made once, looks at
    // each master, and then at those whose blocks meet the one asked for.
    auto [index, made] = sheet.master_indexes.try_emplace(group->first, masters);
    if (made) {
      if (!looked_at(sheet, u, masters.size()) ||
          !afford(index->second.bytes(), index->second.building())) {
        sheet.master_indexes.erase(index);
        return false;
      }
      index->second.make(masters);
    }
    if (!looked_at(sheet, u, 1)) return false;
    u.at = index->second.at(masters, u.row, u.column);
    if (u.at == MasterIndex::npos) return false;
    u.master = masters[u.at];
    u.indexed = true;
    return looked_at(sheet, u, index->second.meeting(masters, u.master.block, u.at, u.others));
  }
  // A group's only master: no other block meets its own.
  if (!looked_at(sheet, u, 1) || masters.size() != 1 || masters[0].row != u.row ||
      masters[0].column != u.column)
    return false;
  u.at = 0;
  u.master = masters[0];
  return true;
}

// The rectangles of the cells that took their formula from the master
// alone, in reading order.
void collect_cells(Sheet& sheet, Unshared& u) {
  Rectangles rectangles;
  const auto add_cells_of = [&](const CellBlock& b) {
    each_cell_in(sheet, b, [&](int32_t r, int32_t c, const pugi::xml_node& cell) {
      if (!looked_at(sheet, u, 1 + u.others.size()) || (r == u.row && c == u.column) ||
          !member_of(u.si, cell) ||
          std::any_of(u.others.begin(), u.others.end(),
                      [&](const CellBlock& o) { return o.holds(r, c); }))
        return;
      rectangles.add(r, c);
    });
  };
  const SharedFormula& master = u.master;
  const CellBlock& whole = master.block;
  const bool inside = whole.holds(u.row, u.column);
  if (!u.unsure && inside && master.children >= 0 &&
      static_cast<uint64_t>(master.children) + master.holes.size() == cells_of(whole) - 1) {
    // Every cell of the block but its own and those written since is one of
    // its cells: only the rows of those need looking at; the others are
    // whole.
    std::vector<int32_t> rows{u.row};
    for (const auto& [r, c] : master.holes) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int32_t next = whole.first_row;
    for (const int32_t r : rows) {
      rectangles.add_rows(next, r - 1, whole.first_column, whole.last_column);
      add_cells_of({r, whole.first_column, r, whole.last_column});
      next = r + 1;
    }
    rectangles.add_rows(next, whole.last_row, whole.first_column, whole.last_column);
  } else {
    add_cells_of(whole);
  }
  u.blocks = std::move(rectangles.done());
}

// Each rectangle's first formula; where one is left empty, each cell of
// that rectangle stands alone. The largest rectangle keeps si where the
// master was its sure group's only one: where another group's si folds
// onto its own, the group is unsure, and a kept si would make the block
// another master of that group to a folding reader (one it may take first).
void plan_groups(const Sheet& sheet, Unshared& u) {
  const bool only = sheet.shared.find(u.si)->second.size() == 1;
  u.firsts.assign(u.blocks.size(), {});
  u.alone.assign(u.blocks.size(), 0);
  u.keeps = u.blocks.size();
  for (std::size_t k = 0; k < u.blocks.size(); ++k) {
    const CellBlock& b = u.blocks[k];
    bool left = false;
    if (cells_of(b) > 1)
      u.firsts[k] =
          moved_formula(u.master.text, b.first_row - u.row, b.first_column - u.column, &left);
    u.alone[k] = cells_of(b) == 1 || left;
    if (left) std::string().swap(u.firsts[k]);
    if (!u.alone[k] && only && !u.unsure &&
        (u.keeps == u.blocks.size() || cells_of(b) > cells_of(u.blocks[u.keeps])))
      u.keeps = k;
  }
}

struct Growth {
  std::uint64_t text = 0, held = 0;
};

// What the new formulas take: each one's text and a node for it; for a new
// group its ref and si, and the index's copy of its formula; and an si
// longer than the old one in each cell of a group that takes a free one
// (the old one at its shortest spelling). Counted no further than what
// cannot fit.
Growth growth_of(Sheet& sheet, const Unshared& u) {
  const std::uint64_t si_digits =
      std::to_string(std::min<std::uint64_t>(
                         sheet.free_si + u.blocks.size() + cells_of(u.master.block), kMaxAlikeSi))
          .size();
  const std::uint64_t old_digits = std::to_string(u.si).size();
  const std::uint64_t attributes = sizeof(" ref=\"XFD1048576:XFD1048576\" si=\"\"") + si_digits;
  const std::uint64_t indexed = sizeof(SharedFormula) + 2 * (64 + si_digits);
  Growth g;
  const auto formula = [&](std::string_view f, bool group) {
    const std::uint64_t n = written_size(f) + (group ? attributes : 0);
    g.text += n;
    g.held += parsed_growth(n, 1, group ? 2 : 0) + (group ? f.size() + indexed : 0);
  };
  const auto beyond = [&] { return g.text > kMaxPartSize || g.held > kMaxParsedSize; };
  for (std::size_t k = 0; k < u.blocks.size() && !beyond(); ++k) {
    const CellBlock& b = u.blocks[k];
    if (u.alone[k]) {
      each_cell_in(sheet, b, [&](int32_t r, int32_t c, const pugi::xml_node&) {
        if (!beyond()) formula(moved_formula(u.master.text, r - u.row, c - u.column), u.unsure);
      });
      continue;
    }
    formula(u.firsts[k], true);
    if (k != u.keeps && si_digits > old_digits) {
      const std::uint64_t longer = (si_digits - old_digits) * (cells_of(b) - 1);
      g.text += longer;
      g.held += parsed_growth(longer, 0, 0);
    }
  }
  return g;
}

// The master taken out of its group, and its cells regrouped as planned.
// The rectangle that keeps the group keeps its si as the master spelled it,
// so that a reader that matches the texts finds its cells as before. What
// an index that is no longer needed held.
std::uint64_t regroup(Sheet& sheet, Unshared& u) {
  std::uint64_t freed = 0;
  const auto group = sheet.shared.find(u.si);
  if (!u.indexed) {
    group->second.erase(group->second.begin() + static_cast<std::ptrdiff_t>(u.at));
    if (group->second.empty()) sheet.shared.erase(group);
  } else if (const auto index = sheet.master_indexes.find(u.si); index->second.remove(u.at) == 0) {
    freed = index->second.bytes();
    sheet.master_indexes.erase(index);
    sheet.shared.erase(group);
  }
  for (std::size_t k = 0; k < u.blocks.size(); ++k) {
    const CellBlock& b = u.blocks[k];
    // A new group at the cell, of the block, with its formula.
    const auto anchor = [&](int32_t r, int32_t c, pugi::xml_node f, const CellBlock& block,
                            std::string formula) {
      const std::uint32_t id = k == u.keeps ? u.si : take_free_si(sheet);
      set_attribute(f, "ref", ref_of(block));
      set_attribute(f, "si", k == u.keeps ? std::string(u.spelled) : std::to_string(id));
      set_formula_text(f, formula);
      if (u.unsure) sheet.unsure_groups.insert(id);
      sheet.shared[id].push_back(
          {r, c, std::move(formula), block, static_cast<int64_t>(cells_of(block)) - 1, {}});
      return id;
    };
    if (u.alone[k]) {
      each_cell_in(sheet, b, [&](int32_t r, int32_t c, const pugi::xml_node& cell) {
        pugi::xml_node f = child(cell, "f");
        std::string formula = moved_formula(u.master.text, r - u.row, c - u.column);
        if (u.unsure) {
          anchor(r, c, f, {r, c, r, c}, std::move(formula));
          return;
        }
        f.remove_attribute("t");
        f.remove_attribute("si");
        f.remove_attribute("ref");
        set_formula_text(f, formula);
      });
      continue;
    }
    // Its first cell anchors it; the other cells keep si, or take the new one.
    const std::uint32_t id =
        anchor(b.first_row, b.first_column, child(sheet.find(b.first_row, b.first_column), "f"), b,
               std::move(u.firsts[k]));
    if (k == u.keeps) continue;
    const std::string spelled = std::to_string(id);
    each_cell_in(sheet, b, [&](int32_t r, int32_t c, const pugi::xml_node& cell) {
      if (r != b.first_row || c != b.first_column) set_attribute(child(cell, "f"), "si", spelled);
    });
  }
  return freed;
}

}  // namespace

// A shared formula's master written over: the cells that took their formula
// from it stay shared, as spreadsheet programs keep them. They fall into a
// few rectangles within its block (reading order), each a group of its own
// whose master is its first cell, holding the formula moved there; so the
// part grows by a few formulas, not by a copy for each cell. A rectangle of
// one cell, or one whose first cell moves a reference off the sheet (where
// the others' would not go), gives each of its cells its own moved copy. The
// largest rectangle keeps the group's si where the master was its only
// one and no other group's si folds onto it; the others take free ones.
// Cells of a group of several masters, folded or not, stay unsure: their
// new groups are noted so, each cell of theirs in a group, never a plain
// formula. The growth is counted before anything changes, and so is the
// index of a group of several masters, which is given back once its last
// master is written over; where the budget refuses either, nothing changes
// and the save is refused.
void Workbook::Impl::unshare(Sheet& sheet, std::uint32_t si, std::string_view spelled, int32_t row,
                             int32_t column) {
  Unshared u;
  u.si = si;
  u.spelled = spelled;
  u.row = row;
  u.column = column;
  // Room for an index and for what making it takes beside, which it gives
  // back once it is made.
  const auto afford = [&](std::uint64_t held, std::uint64_t passing) {
    if (!take_growth(sheet, 0, held + passing)) return false;
    sheet.cost -= passing;
    parsed -= passing;
    return true;
  };
  if (!find_master(sheet, u, afford)) return;
  collect_cells(sheet, u);
  if (sheet.tangled) return;
  plan_groups(sheet, u);
  const Growth growth = growth_of(sheet, u);
  if (!take_growth(sheet, growth.text, growth.held)) return;
  const std::uint64_t freed = regroup(sheet, u);
  sheet.cost -= freed;
  parsed -= freed;
}

}  // namespace kelo::platform
