// The index of a shared formula group's masters, by which writing over one
// finds the others whose blocks meet its own: against a plain scan of every
// block, a query finds each block that meets it once and no other, with
// blocks on and beside its edges, masters written over passed over; and it
// looks at the blocks that meet, not at those that share only its rows or
// only its columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/sheet.h"

namespace kelo::platform {
namespace {

using xlsx::MasterIndex;
using xlsx::SharedFormula;

bool meets(const CellBlock& b, const CellBlock& q) {
  return b.first_row <= q.last_row && q.first_row <= b.last_row &&
         b.first_column <= q.last_column && q.first_column <= b.last_column;
}

// "R1C2:R3C4", as a failure shows it.
std::string text(const CellBlock& b) {
  return "R" + std::to_string(b.first_row) + "C" + std::to_string(b.first_column) + ":R" +
         std::to_string(b.last_row) + "C" + std::to_string(b.last_column);
}

// Masters at the first cells of their blocks.
std::vector<SharedFormula> masters_of(const std::vector<CellBlock>& blocks) {
  std::vector<SharedFormula> masters;
  for (const CellBlock& b : blocks)
    masters.push_back({b.first_row, b.first_column, "A1", b, -1, {}});
  return masters;
}

// What the index finds for each master's block, against the scan, with
// the masters written over that gone marks.
void expect_scan(const std::vector<SharedFormula>& masters, const MasterIndex& index,
                 const std::vector<char>& gone) {
  for (std::size_t i = 0; i < masters.size(); ++i) {
    if (gone[i]) continue;
    std::vector<CellBlock> out;
    index.meeting(masters, masters[i].block, i, out);
    std::vector<std::string> found, scanned;
    for (const CellBlock& b : out) found.push_back(text(b));
    for (std::size_t k = 0; k < masters.size(); ++k)
      if (k != i && !gone[k] && meets(masters[k].block, masters[i].block))
        scanned.push_back(text(masters[k].block));
    std::sort(found.begin(), found.end());
    std::sort(scanned.begin(), scanned.end());
    ASSERT_EQ(found, scanned) << "the master of " << text(masters[i].block);
  }
}

TEST(MasterIndex, FindsWhatAScanOfEveryBlockFinds) {
  std::mt19937 rng(20261214);
  const auto any = [&](int32_t from, int32_t to) {
    return std::uniform_int_distribution<int32_t>(from, to)(rng);
  };
  struct Case {
    std::string name;
    std::size_t count;
    int32_t rows, columns, height, width;  // where blocks start, and their largest size
  };
  const Case cases[] = {
      {"small blocks packed close", 3000, 120, 40, 4, 4},
      {"tall and wide blocks", 2000, 400, 60, 200, 30},
      {"one row or one column", 2500, 80, 80, 1, 1},
      {"few masters", 5, 4, 4, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CellBlock> blocks;
    for (std::size_t k = 0; k < c.count; ++k) {
      CellBlock b;
      b.first_row = any(1, c.rows);
      b.first_column = any(1, c.columns);
      b.last_row = b.first_row + any(0, c.height - 1);
      b.last_column = b.first_column + any(0, c.width - 1);
      if (c.height == 1 && k % 2 == 1) b.last_row = b.first_row + any(0, 300);       // a column
      if (c.width == 1 && k % 2 == 0) b.last_column = b.first_column + any(0, 300);  // a row
      blocks.push_back(b);
    }
    const std::vector<SharedFormula> masters = masters_of(blocks);
    MasterIndex index(masters);
    index.make(masters);
    std::vector<char> gone(masters.size(), 0);
    expect_scan(masters, index, gone);
    // A third written over, in no order.
    std::size_t left = masters.size();
    for (std::size_t i = 0; i < masters.size(); ++i)
      if (i * 7 % 3 == 0) {
        gone[i] = 1;
        EXPECT_EQ(index.remove(i), --left);
      }
    expect_scan(masters, index, gone);
  }
}

// Each query's looks follow the blocks that meet: a block beside many that
// share its rows (tall ones beside row blocks) or its columns (row blocks
// above and below) looks at a few, where every block meets every other it
// looks at each. Counts, not time.
TEST(MasterIndex, LooksAtTheBlocksThatMeet) {
  std::vector<CellBlock> apart;
  for (int32_t k = 0; k < 3000; ++k) apart.push_back({1, 3 + k, 4000, 3 + k});  // C1:C4000 ...
  for (int32_t r = 1; r <= 4000; ++r) apart.push_back({r, 1, r, 2});            // A(r):B(r)
  std::vector<CellBlock> overlapping(2000, CellBlock{1, 2, 4000, 2});           // B1:B4000
  struct Case {
    std::string name;
    const std::vector<CellBlock>& blocks;
    std::uint64_t most;  // looks for any one query
  };
  const Case cases[] = {{"apart", apart, 128}, {"each on the others", overlapping, 2 * 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SharedFormula> masters = masters_of(c.blocks);
    MasterIndex index(masters);
    index.make(masters);
    std::uint64_t most = 0, found = 0;
    for (std::size_t i = 0; i < masters.size(); ++i) {
      std::vector<CellBlock> out;
      most = std::max(most, index.meeting(masters, masters[i].block, i, out));
      found += out.size();
    }
    EXPECT_LE(most, c.most);
    EXPECT_EQ(found, &c.blocks == &apart ? 0 : 2000U * 1999);
  }
}

// A master is found by its cell while it is left, whether the masters
// stand in reading order (as a group's do when read) or not; a cell of a
// block is no master's. The index says what it holds before it is made.
TEST(MasterIndex, FindsAMasterByItsCellUntilItIsWrittenOver) {
  const std::vector<CellBlock> blocks = {{1, 1, 2, 2}, {5, 1, 5, 1}, {5, 3, 6, 4}, {9, 9, 9, 9}};
  for (const bool reading_order : {true, false}) {
    SCOPED_TRACE(reading_order ? "in reading order" : "out of it");
    std::vector<SharedFormula> masters = masters_of(blocks);
    masters[2].row = 6;  // a master amid its block
    masters[2].column = 4;
    if (!reading_order) std::swap(masters[0], masters[3]);
    const std::size_t first = reading_order ? 0 : 3, last = reading_order ? 3 : 0;
    MasterIndex index(masters);
    EXPECT_GT(index.bytes(), 0U);
    index.make(masters);
    EXPECT_EQ(index.at(masters, 1, 1), first);
    EXPECT_EQ(index.at(masters, 6, 4), 2U);
    EXPECT_EQ(index.at(masters, 5, 3), MasterIndex::npos);
    EXPECT_EQ(index.at(masters, 2, 2), MasterIndex::npos);
    EXPECT_EQ(index.at(masters, 10, 10), MasterIndex::npos);
    EXPECT_EQ(index.at(masters, 5, 1), 1U);
    EXPECT_EQ(index.remove(1), 3U);
    EXPECT_EQ(index.remove(1), 3U);
    EXPECT_EQ(index.at(masters, 5, 1), MasterIndex::npos);
    EXPECT_EQ(index.at(masters, 9, 9), last);
  }
}

}  // namespace
}  // namespace kelo::platform
