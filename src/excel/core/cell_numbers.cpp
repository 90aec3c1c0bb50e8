/*
 * Turns workbook cells into the texts and numbers the batches judge. cell_text switches on the
 * cell kind and sends refused cells through refused_text, which words truth values, error values
 * and dates by model::german(). cell_number and cell_single give a value only for a finite number
 * cell or a text that is_numeric accepts; the single version also gives nothing when to_single
 * throws. refusal_detail puts a fixed explanation naming the cell in place of the caller's detail
 * for formulas without a stored value, and whole_within rounds a value and checks it against
 * bounds.
 */
#include "excel/core/cell_numbers.h"

#include <cmath>
#include <utility>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/model.h"

namespace kelo::excel_core {

namespace {

using model::german;

// The names the German interface of spreadsheet programs gives error values;
// the rest read alike in both languages.
std::string error_text(const std::string& code) {
  // Outside German the stored code is already the shown text. A code missing from the table, such
  // as "#DIV/0!", falls through to the last return unchanged in German too.
  if (!german()) return code;
  static constexpr std::pair<const char*, const char*> kGerman[] = {
      {"#N/A", "#NV"},     {"#VALUE!", "#WERT!"},     {"#REF!", "#BEZUG!"},
      {"#NUM!", "#ZAHL!"}, {"#SPILL!", "#ÜBERLAUF!"}, {"#CALC!", "#KALK!"},
  };
  // Linear search over the six pairs; only an exact match of the whole code is translated.
  for (const auto& [english, in_german] : kGerman)
    if (code == english) return in_german;
  return code;
}

std::string refused_text(const SheetCell& cell) {
  switch (cell.refused) {
    case RefusedValue::kTruth:
      // Any nonzero number counts as true, so both 1 and -1 read "WAHR" or "TRUE".
      if (german()) return cell.number != 0.0 ? "WAHR" : "FALSCH";
      return cell.number != 0.0 ? "TRUE" : "FALSE";
    case RefusedValue::kError:
      return error_text(cell.text);
    case RefusedValue::kDate:
      // When date_value_text throws a RuntimeError for the number, the stored text is shown
      // instead, which is "#DATE" for a cell built by of_date.
      try {
        return date_value_text(cell.number, german() ? "dd.mm.yyyy" : "yyyy-mm-dd");
      } catch (const RuntimeError&) {
        return cell.text;
      }
    // kOther falls through to the text the cell shows as stored, for example a formula without its
    // value.
    case RefusedValue::kOther:
      break;
  }
  return cell.text;
}

}  // namespace

std::string cell_text(const SheetCell& cell) {
  switch (cell.kind) {
    case CellKind::kEmpty:
      return {};
    case CellKind::kNumber:
      return number_text(cell.number);
    case CellKind::kText:
      return cell.text;
    case CellKind::kRefused:
      return refused_text(cell);
  }
  // Reached only for a value outside the four named kinds.
  return {};
}

namespace {

// Column letters in base 26 with no zero digit; the (c - 1) keeps 26 as "Z" instead of carrying.
// Column 28: (27 % 26) gives 'B', c becomes 1; (0 % 26) gives 'A' in front, c becomes 0, so row 5
// reads "AB5".
std::string cell_name(int32_t row, int32_t column) {
  std::string letters;
  for (int32_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

}  // namespace

std::string refusal_detail(const SheetCell& cell, int32_t row, int32_t column,
                           const std::string& detail) {
  // Only a formula without a stored value gets the fixed explanation; every other cell keeps the
  // caller's detail unchanged.
  if (!cell.formula_without_value) return detail;
  const std::string name = cell_name(row, column);
  // Code 1 gives the German text, 2 the English one; any other interface language yields an empty
  // detail.
  switch (model::language().UI_language) {
    case 1:
      return "Die Zelle " + name +
             " enthält eine Formel, deren Wert die Arbeitsmappe nicht speichert.\r\n"
             "Bitte lassen Sie die Arbeitsmappe im Tabellenkalkulationsprogramm neu berechnen, "
             "speichern Sie sie dort und starten Sie die Berechnung erneut.\r\n";
    case 2:
      return "The cell " + name +
             " holds a formula whose value the workbook does not store.\r\n"
             "Please recalculate the workbook in the spreadsheet program, save it there and "
             "start the calculation again.\r\n";
    default:
      return {};
  }
}

std::optional<double> cell_number(const SheetCell& cell) {
  if (cell.kind == CellKind::kNumber) {
    // NaN and the infinities in a number cell count as no number.
    if (!std::isfinite(cell.number)) return std::nullopt;
    return cell.number;
  }
  // Empty and refused cells and texts rejected by is_numeric have no number, so a date or truth
  // value never passes as one.
  if (cell.kind != CellKind::kText || !is_numeric(cell.text)) return std::nullopt;
  return to_double(cell.text);
}

std::optional<float> cell_single(const SheetCell& cell) {
  try {
    if (cell.kind == CellKind::kNumber) {
      if (!std::isfinite(cell.number)) return std::nullopt;
      // A finite double beyond the float range makes to_single throw a RuntimeError, caught below
      // as no number.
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
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
  const double rounded = std::nearbyint(value);  // halves to even in the default mode
  // The bounds apply after rounding: within [1, 31], 0.6 becomes 1 and passes, while 31.5 becomes
  // 32 and fails.
  if (rounded < lo || rounded > hi) return std::nullopt;
  return static_cast<int32_t>(rounded);
}

}  // namespace kelo::excel_core
