#pragma once
// Workbook cells as the batches judge them. A number cell is its number; a
// text is a number only in the user's notation (the locale's decimal
// separator, no digit grouping, see is_numeric in common/convert.h); a date,
// a truth value, an error value or a malformed number is never a number,
// whatever it shows.

#include <cstdint>
#include <optional>
#include <string>

namespace kelo::excel_core {

enum class CellKind { kEmpty, kNumber, kText, kRefused };

// What a refused cell holds, to be put into the user's words.
enum class RefusedValue {
  kOther,  // text as it is: a formula without its value, or anything else
  kTruth,  // number: 1 true, 0 false
  kError,  // text: the error value as workbooks store it ("#N/A")
  kDate,   // number: days since 30 December 1899 (whole: a date; 0 to below 1: a time of day)
};

struct SheetCell {
  CellKind kind = CellKind::kEmpty;
  double number = 0.0;  // kNumber; kRefused: see refused
  std::string text;     // kText; for kRefused what the cell shows as stored
  // kRefused: a formula whose value the workbook does not store.
  bool formula_without_value = false;
  RefusedValue refused = RefusedValue::kOther;  // kRefused

  static SheetCell empty() { return {}; }
  static SheetCell of_number(double v) { return {CellKind::kNumber, v, {}}; }
  static SheetCell of_text(std::string t) { return {CellKind::kText, 0.0, std::move(t)}; }
  static SheetCell of_truth(bool v) {
    return {CellKind::kRefused, v ? 1.0 : 0.0, v ? "TRUE" : "FALSE", false, RefusedValue::kTruth};
  }
  static SheetCell of_error(std::string code) {
    return {CellKind::kRefused, 0.0, std::move(code), false, RefusedValue::kError};
  }
  static SheetCell of_date(double days) {
    return {CellKind::kRefused, days, "#DATE", false, RefusedValue::kDate};
  }
};

// The text a batch shows and compares: empty, the number in the user's
// notation (a flag cell holding the number 1 reads "1"), the text, or what a
// refused cell shows in the interface language (German: "01.05.2024",
// "WAHR", "#NV"; otherwise ISO dates and the values as workbooks store them:
// "2024-05-01", "TRUE", "#N/A").
std::string cell_text(const SheetCell& cell);

// The number of a cell, or nothing when it holds none (also for an empty
// cell and a value beyond the double range).
std::optional<double> cell_number(const SheetCell& cell);

// The same in single precision, as the batches keep their inputs; a value
// beyond the single range is no number.
std::optional<float> cell_single(const SheetCell& cell);

// The explanation of a refused cell: for a formula whose value the workbook
// does not store, that (naming the cell, in the interface language), which
// no other explanation fits; otherwise detail.
std::string refusal_detail(const SheetCell& cell, int32_t row, int32_t column,
                           const std::string& detail);

// A whole number within [lo, hi] from a value, rounding halves to the even
// neighbour; nothing when the rounded value lies outside.
std::optional<int32_t> whole_within(double value, int32_t lo, int32_t hi);

}  // namespace kelo::excel_core

// The names the transient batch reads cells by.
namespace kelo::excel {

using excel_core::CellKind;
using Cell = excel_core::SheetCell;
using excel_core::cell_number;
using excel_core::cell_single;

inline std::string cell_shown_text(const Cell& cell) {
  return excel_core::cell_text(cell);
}

// A value taken to the nearest whole number (halves to the even one), or
// nothing beyond the 16-bit range.
inline std::optional<int16_t> whole_value(double value) {
  const std::optional<int32_t> whole = excel_core::whole_within(value, -32768, 32767);
  if (!whole) return std::nullopt;
  return static_cast<int16_t>(*whole);
}

}  // namespace kelo::excel
