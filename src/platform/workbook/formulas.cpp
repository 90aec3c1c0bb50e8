// Reading formulas: references moved as a copied formula moves them, and
// what a formula's value may depend on.

#include "platform/workbook/formulas.h"

#include <algorithm>

#include "platform/workbook/formula_tokens.h"
#include "platform/workbook/xml.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

// One end of a reference moved: false when it leaves the sheet.
bool move_address(Address& a, bool rows_of_it, bool columns_of_it, int32_t rows, int32_t columns) {
  if (rows_of_it && !a.absolute_row) {
    const int64_t r = static_cast<int64_t>(a.row) + rows;
    if (r < 1 || r > kMaxRow) return false;
    a.row = static_cast<int32_t>(r);
  }
  if (columns_of_it && !a.absolute_column) {
    const int64_t c = static_cast<int64_t>(a.column) + columns;
    if (c < 1 || c > kMaxColumn) return false;
    a.column = static_cast<int32_t>(c);
  }
  return true;
}

std::string written(const Address& a, bool row, bool column) {
  std::string s;
  if (column) s += (a.absolute_column ? "$" : "") + column_name(a.column);
  if (row) s += (a.absolute_row ? "$" : "") + std::to_string(a.row);
  return s;
}

// A reference's area (after its qualifier) moved, appended to out: as
// written where it stays, #REF! where an end leaves the sheet (false).
bool append_moved(const FormulaToken& t, int32_t rows, int32_t columns, std::string& out) {
  const bool row = t.area != FormulaToken::kColumns, column = t.area != FormulaToken::kRows;
  Address a = t.first, b = t.last;
  const bool two = t.area != FormulaToken::kCell;
  if (!move_address(a, row, column, rows, columns) ||
      (two && !move_address(b, row, column, rows, columns))) {
    out += "#REF!";
    return false;
  }
  if (a.row == t.first.row && a.column == t.first.column && b.row == t.last.row &&
      b.column == t.last.column) {
    out.append(t.text.substr(t.prefix.size()));
    return true;
  }
  out += written(a, row, column);
  if (two) out += ":" + written(b, row, column);
  return true;
}

}  // namespace

// Only references move; every other token is copied as written.
std::string xlsx::moved_formula(std::string_view f, int32_t rows, int32_t columns, bool* left) {
  std::string out;
  out.reserve(f.size() + 8);
  if (left != nullptr) *left = false;
  FormulaLexer lexer(f);
  FormulaToken t;
  while (lexer.next(t)) {
    if (t.kind != FormulaToken::kReference) {
      out.append(t.text);
      continue;
    }
    out.append(t.prefix);
    if (!append_moved(t, rows, columns, out) && left != nullptr) *left = true;
  }
  return out;
}

std::string shift_formula(std::string_view f, int32_t rows, int32_t columns) {
  return moved_formula(f, rows, columns);
}

// A reference of this sheet is noted; whatever else may read a cell (another
// sheet, several, another workbook, a name, a table, a spilled block, ':'
// between operands that are no plain addresses, INDIRECT, OFFSET, a call of
// a defined name or of a user's or an add-in's function, what the language
// has no place for) makes the formula unsure.
ReferencePattern xlsx::reference_pattern(std::string_view f, std::string_view own_sheet) {
  ReferencePattern out;
  FormulaLexer lexer(f);
  FormulaToken t;
  const auto relative = [](const Address& a, const Address& b, bool row, bool column) {
    return static_cast<std::uint8_t>((row && !a.absolute_row ? PatternBlock::kRow1 : 0) |
                                     (column && !a.absolute_column ? PatternBlock::kColumn1 : 0) |
                                     (row && !b.absolute_row ? PatternBlock::kRow2 : 0) |
                                     (column && !b.absolute_column ? PatternBlock::kColumn2 : 0));
  };
  while (!out.unsure && lexer.next(t)) {
    switch (t.kind) {
      case FormulaToken::kReference: {
        if (t.qualifier != FormulaToken::kNone && !names_sheet(t, own_sheet)) {
          out.unsure = true;
          break;
        }
        const Address &a = t.first, &b = t.last;
        switch (t.area) {
          case FormulaToken::kCell:
            out.blocks.push_back(
                {a.row, a.column, a.row, a.column,
                 static_cast<std::uint8_t>(relative(a, a, true, true) &
                                           (PatternBlock::kRow1 | PatternBlock::kColumn1)),
                 PatternBlock::kCell});
            break;
          case FormulaToken::kCells:
            out.blocks.push_back({a.row, a.column, b.row, b.column, relative(a, b, true, true),
                                  PatternBlock::kCells});
            break;
          case FormulaToken::kColumns:
            out.blocks.push_back({1, a.column, kMaxRow, b.column, relative(a, b, false, true),
                                  PatternBlock::kLines});
            break;
          case FormulaToken::kRows:
            out.blocks.push_back(
                {a.row, 1, b.row, kMaxColumn, relative(a, b, true, false), PatternBlock::kLines});
            break;
        }
        break;
      }
      case FormulaToken::kFunction:
        out.unsure = !known_function(t.text) || reads_beyond_arguments(t.text);
        break;
      case FormulaToken::kRange:
      case FormulaToken::kSpill:
      case FormulaToken::kName:
      case FormulaToken::kStructured:
      case FormulaToken::kUnknown:
        out.unsure = true;
        break;
      default:  // constants, operators, spaces, errors: they read nothing
        break;
    }
  }
  return out;
}

namespace {

// One end of a block moved: false when it leaves the sheet.
bool move_end(int32_t row, int32_t column, bool row_moves, bool column_moves, int32_t rows,
              int32_t columns, int32_t& moved_row, int32_t& moved_column) {
  const int64_t r = static_cast<int64_t>(row) + (row_moves ? rows : 0);
  const int64_t c = static_cast<int64_t>(column) + (column_moves ? columns : 0);
  if (r < 1 || r > kMaxRow || c < 1 || c > kMaxColumn) return false;
  moved_row = static_cast<int32_t>(r);
  moved_column = static_cast<int32_t>(c);
  return true;
}

CellBlock block_of(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

}  // namespace

// The blocks a formula moved reads: a cell moved off the sheet reads
// nothing, as shift_formula makes it #REF!; of a cell range with one end
// off the sheet, which shift_formula makes #REF! too, the end that stays is
// kept; a range of whole lines with an end off the sheet is gone.
// A box (a stand-in for several blocks) keeps what stays on the sheet.
void xlsx::place_pattern(const PatternBlock* blocks, std::size_t count, int32_t rows,
                         int32_t columns, std::vector<CellBlock>& out) {
  for (std::size_t k = 0; k < count; ++k) {
    const PatternBlock& b = blocks[k];
    const bool r1 = (b.relative & PatternBlock::kRow1) != 0;
    const bool c1 = (b.relative & PatternBlock::kColumn1) != 0;
    const bool r2 = (b.relative & PatternBlock::kRow2) != 0;
    const bool c2 = (b.relative & PatternBlock::kColumn2) != 0;
    if (b.kind == PatternBlock::kBox) {
      const int64_t dr = r1 ? rows : 0, dc = c1 ? columns : 0;
      const int64_t top = std::max<int64_t>(1, b.row1 + dr);
      const int64_t bottom = std::min<int64_t>(kMaxRow, b.row2 + dr);
      const int64_t left = std::max<int64_t>(1, b.column1 + dc);
      const int64_t right = std::min<int64_t>(kMaxColumn, b.column2 + dc);
      if (top <= bottom && left <= right)
        out.push_back({static_cast<int32_t>(top), static_cast<int32_t>(left),
                       static_cast<int32_t>(bottom), static_cast<int32_t>(right)});
      continue;
    }
    int32_t ar = 0, ac = 0, br = 0, bc = 0;
    const bool a_on = move_end(b.row1, b.column1, r1, c1, rows, columns, ar, ac);
    if (b.kind == PatternBlock::kCell) {
      if (a_on) out.push_back({ar, ac, ar, ac});
      continue;
    }
    const bool b_on = move_end(b.row2, b.column2, r2, c2, rows, columns, br, bc);
    if (a_on && b_on)
      out.push_back(block_of(ar, ac, br, bc));
    else if (b.kind == PatternBlock::kCells && a_on)
      out.push_back({ar, ac, ar, ac});
    else if (b.kind == PatternBlock::kCells && b_on)
      out.push_back({br, bc, br, bc});
  }
}

// More blocks than limit become at most limit boxes that hold them wherever
// the formula is moved: an extent whose two ends move differently becomes
// the whole sheet's in that direction, then blocks that move alike are put
// together, ordered by column, into boxes around them.
void xlsx::coarsen_pattern(std::vector<PatternBlock>& blocks, std::size_t limit) {
  if (blocks.size() <= limit) return;
  constexpr std::uint8_t kRows = PatternBlock::kRow1 | PatternBlock::kRow2;
  constexpr std::uint8_t kColumns = PatternBlock::kColumn1 | PatternBlock::kColumn2;
  for (PatternBlock& b : blocks) {
    if (b.kind == PatternBlock::kCell) {
      b.row2 = b.row1;
      b.column2 = b.column1;
      b.relative = static_cast<std::uint8_t>(
          b.relative | ((b.relative & PatternBlock::kRow1) ? PatternBlock::kRow2 : 0) |
          ((b.relative & PatternBlock::kColumn1) ? PatternBlock::kColumn2 : 0));
    }
    // An extent whose ends move alike, ordered; else the whole sheet's.
    std::uint8_t relative = 0;
    const auto extent = [&](int32_t& lo, int32_t& hi, std::uint8_t both, int32_t most) {
      const std::uint8_t moving = b.relative & both;
      if (moving == both || moving == 0) {
        relative |= moving;
        if (lo > hi) std::swap(lo, hi);
      } else {
        lo = 1;
        hi = most;
      }
    };
    extent(b.row1, b.row2, kRows, kMaxRow);
    extent(b.column1, b.column2, kColumns, kMaxColumn);
    b.relative = relative;
    b.kind = PatternBlock::kBox;
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const PatternBlock& a, const PatternBlock& b) {
    if (a.relative != b.relative) return a.relative < b.relative;
    return a.column1 != b.column1 ? a.column1 < b.column1 : a.row1 < b.row1;
  });
  // Alike blocks in runs; each run gets boxes in proportion to its length,
  // at least one.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < blocks.size();) {
    std::size_t j = i;
    while (j < blocks.size() && blocks[j].relative == blocks[i].relative) ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  std::vector<PatternBlock> boxes;
  const std::size_t per_run = std::max<std::size_t>(1, limit / runs.size());
  for (const auto& [begin, end] : runs) {
    const std::size_t n = end - begin;
    const std::size_t parts = std::min(n, per_run);
    for (std::size_t p = 0; p < parts; ++p) {
      const std::size_t from = begin + n * p / parts, to = begin + n * (p + 1) / parts;
      PatternBlock box = blocks[from];
      for (std::size_t k = from + 1; k < to; ++k) {
        box.row1 = std::min(box.row1, blocks[k].row1);
        box.row2 = std::max(box.row2, blocks[k].row2);
        box.column1 = std::min(box.column1, blocks[k].column1);
        box.column2 = std::max(box.column2, blocks[k].column2);
      }
      boxes.push_back(box);
    }
  }
  blocks = std::move(boxes);
}

FormulaReferences formula_references(std::string_view formula, std::string_view own_sheet) {
  const ReferencePattern pattern = reference_pattern(formula, own_sheet);
  FormulaReferences out;
  out.unsure = pattern.unsure;
  place_pattern(pattern.blocks.data(), pattern.blocks.size(), 0, 0, out.blocks);
  return out;
}

}  // namespace kelo::platform
