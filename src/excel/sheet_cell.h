#pragma once
// A workbook cell as the batches judge it: what the file holds, carried over
// whole so the batches can put refused values into the user's words.

#include "excel/core/cell_numbers.h"
#include "platform/workbook.h"

namespace kelo::excel {

inline excel_core::SheetCell sheet_cell(const platform::CellValue& v) {
  using excel_core::CellKind;
  using excel_core::RefusedValue;
  switch (v.kind) {
    case platform::CellKind::kEmpty:
      return {};
    case platform::CellKind::kNumber:
      return excel_core::SheetCell::of_number(v.number);
    case platform::CellKind::kText:
      return excel_core::SheetCell::of_text(v.text);
    case platform::CellKind::kRefused:
      break;
  }
  RefusedValue refused = RefusedValue::kOther;
  switch (v.refused) {
    case platform::RefusedValue::kOther:
      break;
    case platform::RefusedValue::kTruth:
      refused = RefusedValue::kTruth;
      break;
    case platform::RefusedValue::kError:
      refused = RefusedValue::kError;
      break;
    case platform::RefusedValue::kDate:
      refused = RefusedValue::kDate;
      break;
  }
  return {CellKind::kRefused, v.number, v.text, v.formula_without_value, refused};
}

// The text a batch takes from a cell (see excel_core::cell_text).
inline std::string cell_text(const platform::CellValue& v) {
  return excel_core::cell_text(sheet_cell(v));
}

}  // namespace kelo::excel
