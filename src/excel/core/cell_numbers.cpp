#include "excel/core/cell_numbers.h"

#include <cmath>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::excel {

std::string cell_shown_text(const Cell& cell) {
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

std::optional<double> cell_number(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::kNumber:
      if (!std::isfinite(cell.number)) return std::nullopt;
      return cell.number;
    case CellKind::kText:
      if (!is_numeric(cell.text)) return std::nullopt;
      return to_double(cell.text);
    case CellKind::kEmpty:
    case CellKind::kRefused:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<float> cell_single(const Cell& cell) {
  try {
    if (cell.kind == CellKind::kText) {
      if (!is_numeric(cell.text)) return std::nullopt;
      // Rounded from the decimal text, as the text was typed.
      return to_single(cell.text);
    }
    const std::optional<double> v = cell_number(cell);
    if (!v) return std::nullopt;
    return to_single(*v);
  } catch (const RuntimeError&) {
    return std::nullopt;  // beyond single precision
  }
}

std::optional<int16_t> whole_value(double value) {
  try {
    return to_int16(value);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace kelo::excel
