#pragma once
// The interval index over columns by which the stale-value pass finds the
// formulas that read a cell or a block.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

// Which formulas read a cell. The columns are the leaves of a tree whose
// nodes each stand for a run of columns; every block a formula reads is
// entered under the few nodes that together cover its columns exactly (a
// block of one column under that column's leaf, a wider one under at most
// two nodes of each level). Each node's blocks are ordered by first row,
// with a tree of the blocks' last rows over that order. A query for rows
// first..last, columns left..right asks the nodes that meet its columns:
// every block such a node holds meets those columns, and its blocks that
// meet the rows are found by descending where the last rows reach the run,
// in O(log n) for each block found. A block that has told its formula is
// taken out of the node that told it, so that each of its entries tells it
// once (a block wider than a column has several; the pass ignores a formula
// already stale); a query costs the nodes it asks beside the blocks it finds,
// and work counts those nodes.
class ReaderIndex {
 public:
  struct Entry {
    int32_t first_row = 0, last_row = 0;
    std::uint32_t formula = 0;
  };

  // The nodes that cover columns left..right exactly, each told to f.
  template <typename F>
  static void nodes_of(int32_t left, int32_t right, F&& f) {
    for (std::size_t l = kLeaves + static_cast<std::size_t>(left) - 1,
                     r = kLeaves + static_cast<std::size_t>(right);
         l < r; l >>= 1, r >>= 1) {
      if (l & 1) f(l++);
      if (r & 1) f(--r);
    }
  }
  static std::uint64_t entries_of(const CellBlock& b) {
    std::uint64_t n = 0;
    nodes_of(b.first_column, b.last_column, [&](std::size_t) { ++n; });
    return n;
  }

  // What the index takes for count blocks indexed, and while it is built.
  static std::uint64_t cost(std::uint64_t count) {
    std::uint64_t size = 1;
    while (size < count) size <<= 1;
    return count * sizeof(Entry) + 2 * size * sizeof(int32_t) +
           3 * (2 * kLeaves + 1) * sizeof(std::uint32_t);
  }

  // The index of the blocks that each(add) gives, add(block, formula) for
  // each; each is called twice, to count them under each node and to place
  // them.
  template <typename Each>
  explicit ReaderIndex(Each&& each);

  // Tells tell(formula) for each block that meets rows first..last and
  // columns left..right and is still in; tell says whether the block is
  // done with.
  template <typename Tell>
  void query(int32_t first, int32_t last, int32_t left, int32_t right, Tell&& tell);

  // The nodes the queries have asked: what they cost beside the blocks
  // they found.
  std::uint64_t work = 0;

 private:
  // The columns are 1..kLeaves; node n stands for those of 2n and 2n + 1,
  // leaf kLeaves + c - 1 for column c.
  static constexpr std::size_t kLeaves = kMaxColumn;
  static_assert((kLeaves & (kLeaves - 1)) == 0);

  template <typename Tell>
  void ask(std::size_t node, int32_t from, int32_t to, int32_t first, int32_t last, int32_t left,
           int32_t right, Tell& tell);
  template <typename Tell>
  void descend(std::size_t node, std::size_t from, std::size_t to, std::size_t lo, std::size_t hi,
               int32_t first, Tell& tell);

  std::vector<Entry> entries_;         // by node, then by first row
  std::vector<std::uint32_t> starts_;  // where each node's blocks begin, and one past the last
  std::vector<std::uint32_t> below_;   // how many blocks each node and those below it hold
  std::vector<int32_t> tree_;          // the largest last row below each node; INT_MIN when out
  std::size_t size_ = 1;
};

template <typename Each>
ReaderIndex::ReaderIndex(Each&& each) : starts_(2 * kLeaves + 1, 0), below_(2 * kLeaves, 0) {
  each([&](const CellBlock& b, std::uint32_t) {
    nodes_of(b.first_column, b.last_column, [&](std::size_t node) { ++below_[node]; });
  });
  for (std::size_t n = 1; n < 2 * kLeaves; ++n) starts_[n + 1] = starts_[n] + below_[n];
  for (std::size_t n = kLeaves - 1; n > 0; --n) below_[n] += below_[2 * n] + below_[2 * n + 1];
  entries_.resize(starts_.back());
  {
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    each([&](const CellBlock& b, std::uint32_t formula) {
      nodes_of(b.first_column, b.last_column, [&](std::size_t node) {
        entries_[next[node]++] = {b.first_row, b.last_row, formula};
      });
    });
  }
  // Formulas come in the order of their rows: a node's blocks mostly are
  // in order already.
  const auto by_first_row = [](const Entry& x, const Entry& y) {
    return x.first_row < y.first_row;
  };
  for (std::size_t n = 1; n < 2 * kLeaves; ++n) {
    const auto begin = entries_.begin() + starts_[n], end = entries_.begin() + starts_[n + 1];
    if (!std::is_sorted(begin, end, by_first_row)) std::sort(begin, end, by_first_row);
  }
  while (size_ < entries_.size()) size_ <<= 1;
  tree_.assign(2 * size_, INT_MIN);
  for (std::size_t i = 0; i < entries_.size(); ++i) tree_[size_ + i] = entries_[i].last_row;
  for (std::size_t n = size_ - 1; n > 0; --n) tree_[n] = std::max(tree_[2 * n], tree_[2 * n + 1]);
}

template <typename Tell>
void ReaderIndex::query(int32_t first, int32_t last, int32_t left, int32_t right, Tell&& tell) {
  ask(1, 1, static_cast<int32_t>(kLeaves), first, last, left, right, tell);
}

// Asks node, which stands for columns from..to, and the nodes below it.
template <typename Tell>
void ReaderIndex::ask(std::size_t node, int32_t from, int32_t to, int32_t first, int32_t last,
                      int32_t left, int32_t right, Tell& tell) {
  if (to < left || from > right || below_[node] == 0) return;
  ++work;
  const auto begin = entries_.begin() + starts_[node];
  const auto end = entries_.begin() + starts_[node + 1];
  const auto until = std::upper_bound(
      begin, end, last, [](int32_t row, const Entry& e) { return row < e.first_row; });
  if (until != begin)
    descend(1, 0, size_, static_cast<std::size_t>(begin - entries_.begin()),
            static_cast<std::size_t>(until - entries_.begin()), first, tell);
  if (from == to) return;
  const int32_t mid = from + (to - from) / 2;
  ask(2 * node, from, mid, first, last, left, right, tell);
  ask(2 * node + 1, mid + 1, to, first, last, left, right, tell);
}

// Tells the blocks among lo..hi below tree node whose last row reaches first.
template <typename Tell>
void ReaderIndex::descend(std::size_t node, std::size_t from, std::size_t to, std::size_t lo,
                          std::size_t hi, int32_t first, Tell& tell) {
  if (to <= lo || from >= hi || tree_[node] < first) return;
  if (to - from == 1) {
    if (tell(entries_[from].formula)) tree_[node] = INT_MIN;
    return;
  }
  const std::size_t mid = from + (to - from) / 2;
  descend(2 * node, from, mid, lo, hi, first, tell);
  descend(2 * node + 1, mid, to, lo, hi, first, tell);
  tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
}

}  // namespace kelo::platform::xlsx
