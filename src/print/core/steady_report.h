#pragma once
// What the two printed steady-state reports (overhead conductors and
// tubular busbars) share without a drawing target: the paging of their
// result-table sheets, the method line, the sheet labels and the result
// sentence of sheet one.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/input_data.h"
#include "rating/steady/outcome.h"

namespace kelo::print {

// A table sheet holds this many rows; its frame has room for no more.
inline constexpr int32_t kRowsPerTableSheet = 31;

struct ReportPaging {
  int32_t rows = 0;          // rows of the result table
  int32_t table_sheets = 0;  // sheets after sheet one
  int32_t sheet_count = 1;   // all sheets of the report
  // The first row (0-based) and the number of rows of table sheet k (1-based).
  int32_t first_row(int32_t k) const { return (k - 1) * kRowsPerTableSheet; }
  int32_t rows_on(int32_t k) const;
};

// The paging of a table of `rows` rows (0: no table).
ReportPaging report_paging(int32_t rows);

// The ticked methods in their order, joined by " / ": TB 601, TB 207 (or the
// busbar), Webs, Kirn.
std::string method_list(const model::InputData& in);

// Sheet one's method line: the direction phrase and the method list.
std::string report_method_line(const model::InputData& in, int16_t language);

// A table sheet's title: the table's direction phrase and the method list.
std::string table_title(const model::InputData& in, int16_t language);

// "Blatt 1/3", "page 2/3"; with count 0 the sheet alone ("Blatt 1").
std::string sheet_label(int16_t language, int32_t sheet, int32_t count,
                        std::string_view german_word = "Blatt");

// Sheet one's result box of the overhead report: two or three lines.
struct ResultSentence {
  std::string line1;
  std::string line2;
  std::string line3;
};

// The outcomes of the ticked methods (slot order TB 601, TB 207 or busbar,
// Webs, Kirn; an empty slot was not ticked) and the TB 601 surface and core
// temperatures. A failed method prints its error mark, never a number.
ResultSentence result_sentence(const model::InputData& in, int16_t language,
                               const std::array<std::optional<steady::MethodOutcome>, 4>& outcomes,
                               const std::array<double, 2>& radial_temperatures);

// The bundle word of sheet one's result sentence and the table sub-title.
std::string bundle_text(int16_t language, int16_t bundle_count, bool english_is);

// The conductor type and surface texts; a code without text prints "-".
std::string conductor_type_text(int16_t language, int16_t type);
std::string conductor_shape_text(int16_t language, int16_t shape, bool busbar_report);

}  // namespace kelo::print
