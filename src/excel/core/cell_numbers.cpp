#include "excel/core/cell_numbers.h"

#include <cmath>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::excel_core {

std::string cell_text(const SheetCell& cell) {
  switch (cell.kind) {
    case CellKind::kEmpty:
      return {};
    case CellKind::kNumber:
      return number_text(cell.number);
    case CellKind::kText:
    case CellKind::kRefused:
      return cell.text;
  }
  return {};
}

std::optional<double> cell_number(const SheetCell& cell) {
  if (cell.kind == CellKind::kNumber) {
    if (!std::isfinite(cell.number)) return std::nullopt;
    return cell.number;
  }
  if (cell.kind != CellKind::kText || !is_numeric(cell.text)) return std::nullopt;
  return to_double(cell.text);
}

std::optional<float> cell_single(const SheetCell& cell) {
  try {
    if (cell.kind == CellKind::kNumber) {
      if (!std::isfinite(cell.number)) return std::nullopt;
      return to_single(cell.number);
    }
    if (cell.kind != CellKind::kText || !is_numeric(cell.text)) return std::nullopt;
    // Straight from the decimal text, as typed.
    return to_single(cell.text);
  } catch (const RuntimeError&) {
    return std::nullopt;  // beyond the single range
  }
}

std::optional<int32_t> whole_within(double value, int32_t lo, int32_t hi) {
  if (!std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);  // halves to even in the default mode
  if (rounded < lo || rounded > hi) return std::nullopt;
  return static_cast<int32_t>(rounded);
}

}  // namespace kelo::excel_core
