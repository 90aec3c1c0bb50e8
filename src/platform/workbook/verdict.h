#pragma once
// What the stale-value pass finds of a sheet: which stored values are stale,
// and the cells whose values go, told in document order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

struct CellPosition {
  int32_t row = 0, column = 0;
};

// Which stored values of a sheet are stale: the formula cells in document
// order, each stale or not (or all of them), and the blocks that stale array
// formulas fill.
struct SheetVerdict {
  bool all = false;
  std::vector<CellPosition> positions;
  std::vector<char> stale;  // by position; empty when all
  std::vector<CellBlock> arrays;
  std::uint64_t bytes() const {
    return positions.capacity() * sizeof(CellPosition) + stale.capacity() +
           arrays.capacity() * sizeof(CellBlock);
  }
};

// How many of the blocks entered cover each column (a Fenwick tree, made
// with the first block).
class ColumnCover {
 public:
  void enter(const CellBlock& b) { change(b, 1); }
  void leave(const CellBlock& b) { change(b, -1); }
  bool covered(int32_t column) const;

 private:
  void change(const CellBlock& b, int delta);
  void add(int32_t column, int delta);
  std::vector<int> covered_;
};

// Tells, for the cells of a sheet in document order, whose stored value goes:
// a stale formula's, or that of a cell without a formula in a block a stale
// array formula fills.
class ValueDropper {
 public:
  explicit ValueDropper(const SheetVerdict& verdict);
  bool drop(int32_t row, int32_t column);

 private:
  bool formula_at(int32_t row, int32_t column);

  const SheetVerdict& verdict_;
  std::size_t next_ = 0;  // into verdict_.positions
  // The stale arrays by their first and by their last row, and the columns
  // those the rows so far have entered cover.
  std::vector<const CellBlock*> by_first_, by_last_;
  std::size_t entered_ = 0, left_ = 0;
  ColumnCover cover_;
};

}  // namespace kelo::platform::xlsx
