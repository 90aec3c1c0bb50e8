#pragma once
// Numbers from workbook cells, as the batches take them. A number cell is its
// number. A text cell is a number only when its text is one in the user's
// notation: the locale's decimal separator, no digit grouping (so "1.5" is a
// number with a point separator and none with a comma, "1.234,5" never).
// Empty cells, other texts and values of other types (dates and times,
// booleans, error values) are no numbers.

#include <cstdint>
#include <optional>
#include <string>

namespace kelo::excel {

enum class CellKind {
  kEmpty,
  kNumber,
  kText,
  kRefused,  // a date or time, a boolean, an error value: refused by its type
};

struct Cell {
  CellKind kind = CellKind::kEmpty;
  double number = 0.0;  // kNumber
  std::string text;     // kText; for kRefused what the cell shows
};

// What a message about the cell shows: empty, the number in the user's
// notation, the text.
std::string cell_shown_text(const Cell& cell);

// The cell's number, or nothing.
std::optional<double> cell_number(const Cell& cell);
// The same in single precision; nothing beyond its range.
std::optional<float> cell_single(const Cell& cell);

// A number taken to the nearest whole number (halves to the even one), or
// nothing beyond the 16-bit range.
std::optional<int16_t> whole_value(double value);

}  // namespace kelo::excel
