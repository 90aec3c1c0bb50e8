// The index of the blocks formulas read: against a plain scan of every
// block, a query finds the blocks that meet its rows and columns and no
// other, once under each node it asks, and never again under a node it has
// been taken out of; on the sheet's edge columns, one-column blocks and
// whole rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/reader_index.h"
#include "platform/workbook/xml.h"

namespace kelo::platform {
namespace {

using xlsx::kMaxColumn;
using xlsx::kMaxRow;
using xlsx::ReaderIndex;

struct Placed {
  CellBlock block;
  std::uint32_t formula = 0;
};

bool meets(const CellBlock& b, const CellBlock& q) {
  return b.first_row <= q.last_row && q.first_row <= b.last_row &&
         b.first_column <= q.last_column && q.first_column <= b.last_column;
}

ReaderIndex index_of(const std::vector<Placed>& placed) {
  return ReaderIndex([&](const auto& add) {
    for (const Placed& p : placed) add(p.block, p.formula);
  });
}

// A column, mostly on or beside the sheet's edges or the middle of its tree.
int32_t column(std::mt19937& rng) {
  static constexpr int32_t kNear[] = {
      1, 2, 3, kMaxColumn / 2, kMaxColumn / 2 + 1, kMaxColumn - 1, kMaxColumn};
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0:
      return kNear[std::uniform_int_distribution<std::size_t>(0, std::size(kNear) - 1)(rng)];
    case 1:
      return std::uniform_int_distribution<int32_t>(1, 40)(rng);
    default:
      return std::uniform_int_distribution<int32_t>(1, kMaxColumn)(rng);
  }
}

enum class Shape { kAny, kOneColumn, kWholeRow, kOneCell };

CellBlock block(std::mt19937& rng, Shape shape) {
  CellBlock b;
  b.first_row = std::uniform_int_distribution<int32_t>(1, 60)(rng);
  b.last_row = b.first_row + std::uniform_int_distribution<int32_t>(0, 8)(rng);
  if (std::uniform_int_distribution<int>(0, 19)(rng) == 0) {  // whole columns
    b.first_row = 1;
    b.last_row = kMaxRow;
  }
  b.first_column = column(rng);
  b.last_column = column(rng);
  if (b.first_column > b.last_column) std::swap(b.first_column, b.last_column);
  switch (shape) {
    case Shape::kAny:
      break;
    case Shape::kOneColumn:
      b.last_column = b.first_column;
      break;
    case Shape::kWholeRow:
      b.first_column = 1;
      b.last_column = kMaxColumn;
      break;
    case Shape::kOneCell:
      b.last_column = b.first_column;
      b.last_row = b.first_row;
      break;
  }
  return b;
}

enum class Take { kAll, kNone, kEvenFormulas };

bool taken(Take take, std::uint32_t formula) {
  return take == Take::kAll || (take == Take::kEvenFormulas && formula % 2 == 0);
}

// The fewest runs of columns, each aligned to its own length of a power of
// two, that make up first..last: the nodes of a tree over the columns, under
// each of which a block is entered and taken out on its own.
std::vector<std::pair<int32_t, int32_t>> aligned_runs(int32_t first, int32_t last) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int64_t at = first - 1; at < last;) {
    int64_t length = 1;
    while (at % (2 * length) == 0 && at + 2 * length <= last) length *= 2;
    runs.emplace_back(static_cast<int32_t>(at + 1), static_cast<int32_t>(at + length));
    at += length;
  }
  return runs;
}

TEST(ReaderIndex, FindsWhatAScanOfEveryBlockFindsOnceUnderEachNode) {
  struct Case {
    const char* name;
    Shape blocks, queries;
    int count, formulas;  // blocks, and the formulas they are spread over
    Take take;
  };
  const Case cases[] = {
      {"mixed blocks, each taken out", Shape::kAny, Shape::kAny, 300, 300, Take::kAll},
      {"several blocks a formula", Shape::kAny, Shape::kAny, 300, 40, Take::kAll},
      {"blocks kept in", Shape::kAny, Shape::kAny, 200, 50, Take::kNone},
      {"some kept, some taken", Shape::kAny, Shape::kAny, 300, 60, Take::kEvenFormulas},
      {"one-column blocks, cell queries", Shape::kOneColumn, Shape::kOneCell, 300, 300, Take::kAll},
      {"whole rows, one-column queries", Shape::kWholeRow, Shape::kOneColumn, 200, 200, Take::kAll},
      {"cells asked by whole rows", Shape::kOneCell, Shape::kWholeRow, 300, 100, Take::kAll},
      {"mixed blocks, one-column queries", Shape::kAny, Shape::kOneColumn, 300, 80,
       Take::kEvenFormulas},
      {"a single block", Shape::kAny, Shape::kAny, 1, 1, Take::kAll},
      {"no blocks", Shape::kAny, Shape::kAny, 0, 1, Take::kAll},
  };
  for (const Case& c : cases)
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      std::mt19937 rng(seed);
      std::vector<Placed> placed;
      for (int i = 0; i < c.count; ++i)
        placed.push_back({block(rng, c.blocks), static_cast<std::uint32_t>(i % c.formulas)});
      std::shuffle(placed.begin(), placed.end(), rng);
      ReaderIndex index = index_of(placed);
      // Each block as entered: under each of its runs of columns.
      std::vector<std::pair<Placed, CellBlock>> entries;  // the block, and its part in the run
      for (const Placed& p : placed)
        for (const auto& [lo, hi] : aligned_runs(p.block.first_column, p.block.last_column))
          entries.push_back({p, {p.block.first_row, lo, p.block.last_row, hi}});
      std::vector<char> out(entries.size(), 0);
      for (int q = 0; q < 150; ++q) {
        const CellBlock query = block(rng, c.queries);
        // A run whose node the query asks is one the query's columns meet.
        std::map<std::uint32_t, int> expected, told;
        for (std::size_t i = 0; i < entries.size(); ++i)
          if (!out[i] && meets(entries[i].second, query)) {
            ++expected[entries[i].first.formula];
            if (taken(c.take, entries[i].first.formula)) out[i] = 1;
          }
        // Where nothing is taken out, the formulas told are those of every
        // block that meets the query.
        if (c.take == Take::kNone) {
          std::map<std::uint32_t, int> readers;
          for (const Placed& p : placed)
            if (meets(p.block, query)) readers[p.formula] = 1;
          std::map<std::uint32_t, int> found;
          for (const auto& [f, n] : expected) found[f] = 1;
          ASSERT_EQ(found, readers);
        }
        index.query(query.first_row, query.last_row, query.first_column, query.last_column,
                    [&](std::uint32_t f) {
                      ++told[f];
                      return taken(c.take, f);
                    });
        ASSERT_EQ(told, expected) << "query rows " << query.first_row << ".." << query.last_row
                                  << ", columns " << query.first_column << ".."
                                  << query.last_column;
      }
    }
}

TEST(ReaderIndex, EntersABlockUnderTheFewestNodesThatCoverItsColumns) {
  struct Case {
    int32_t first, last;
    std::uint64_t nodes;
  };
  const Case cases[] = {
      {1, 1, 1},
      {kMaxColumn, kMaxColumn, 1},
      {1, kMaxColumn, 1},  // a whole row
      {1, 2, 1},
      {2, 3, 2},
      {1, kMaxColumn / 2, 1},
      {kMaxColumn / 2, kMaxColumn / 2 + 1, 2},
      {2, kMaxColumn, 14},
      {1, kMaxColumn - 1, 14},
      {2, kMaxColumn - 1, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "columns " << c.first << ".." << c.last);
    EXPECT_EQ(aligned_runs(c.first, c.last).size(), c.nodes);
    EXPECT_EQ(ReaderIndex::entries_of({1, c.first, 1, c.last}), c.nodes);
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const CellBlock b = block(rng, Shape::kAny);
    ASSERT_EQ(ReaderIndex::entries_of(b), aligned_runs(b.first_column, b.last_column).size())
        << "columns " << b.first_column << ".." << b.last_column;
  }
}

TEST(ReaderIndex, ReckonsWhatItHoldsAndCountsTheNodesItAsks) {
  // What the index is reckoned to take grows with the blocks and holds at
  // least their entries and the tree over them.
  std::uint64_t before = ReaderIndex::cost(0);
  EXPECT_GT(before, 0U);
  for (std::uint64_t count : {1U, 2U, 3U, 100U, 1000U, 1U << 20, (1U << 20) + 1}) {
    const std::uint64_t cost = ReaderIndex::cost(count);
    EXPECT_GE(cost, before) << count;
    EXPECT_GE(cost, count * (3 * sizeof(int32_t)) + 2 * count * sizeof(int32_t)) << count;
    before = cost;
  }

  // An empty index asks no node; a query of one column asks at most one
  // node of each level of the tree, however many blocks meet it.
  ReaderIndex empty = index_of({});
  empty.query(1, kMaxRow, 1, kMaxColumn, [](std::uint32_t) { return true; });
  EXPECT_EQ(empty.work, 0U);

  int levels = 1;
  for (int32_t n = kMaxColumn; n > 1; n /= 2) ++levels;
  std::mt19937 rng(11);
  std::vector<Placed> placed;
  for (std::uint32_t i = 0; i < 500; ++i) placed.push_back({block(rng, Shape::kAny), i});
  ReaderIndex index = index_of(placed);
  for (int q = 0; q < 300; ++q) {
    const CellBlock query = block(rng, Shape::kOneColumn);
    const std::uint64_t was = index.work;
    index.query(query.first_row, query.last_row, query.first_column, query.last_column,
                [](std::uint32_t) { return false; });
    ASSERT_LE(index.work - was, static_cast<std::uint64_t>(levels))
        << "column " << query.first_column;
  }
}

}  // namespace
}  // namespace kelo::platform
