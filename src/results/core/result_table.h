#pragma once
// The result tables of the result page, without widgets.
//
// A current table has one row per conductor temperature (or ambient
// temperature, when the ambient-temperature mark is set) and shows in each
// cell the bundle currents of the ticked methods; a temperature table has
// one row per bundle current and shows conductor temperatures. Columns 1 to
// 6 belong to wind speeds 1 to 6 as typed; a column without wind speed stays
// empty. A cell joins the methods' values in the order TB 601, TB 207 (or the
// tubular busbar), Webs, Kirn with "/"; a method that found no result shows
// "Error".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/runtime_error.h"
#include "model/input_data.h"
#include "rating/steady/outcome.h"

namespace kelo::results {

enum class TableKind {
  kCurrent,      // rows of temperatures, cells of currents
  kTemperature,  // rows of bundle currents, cells of temperatures
};

// More rows than this would freeze the program for minutes and fill the
// grid beyond use.
inline constexpr int32_t kMaxGridRows = 20000;

// Rows of the grid for a range: |end - start| / step + 2, halves to the even
// neighbour, so at least one empty row follows the last row value. Not
// rounded to a whole number when it is out of any sensible range (a step of 0
// gives infinity).
double grid_row_count(const model::TableRange& range);

// A refused table input: the message, its title and the control to focus.
struct CheckFailure {
  std::string text;
  std::string title;
  std::string focus;
};

// The checks of a table's inputs in their order: start, end, start above
// end, start equal to end (current table only), step, at least one wind
// speed, and the row limit. Messages in German for language 1, else English.
std::optional<CheckFailure> check_table_inputs(TableKind kind, const model::InputData& in,
                                               int16_t language);

// The numeric table wind speeds as single-precision values, sorted ascending.
struct WindSpeedList {
  std::array<double, 11> values{};
  int16_t count = 0;
  int16_t last_index = -1;
  double min = 0.0;
  double max = 0.0;
};
WindSpeedList build_wind_speed_list(const std::array<model::TableEntry, 6>& winds);

struct TableRow {
  double value = 0.0;                // the row value: °C, or A of the bundle
  std::string value_text;            // column 0: the row value in general number form
  std::array<std::string, 6> cells;  // columns 1 to 6
};

struct ResultTable {
  int32_t grid_rows = 1;
  std::vector<TableRow> rows;
  // Cells in which at least one method found no result, the methods that
  // failed (bit 0 TB 601, 1 TB 207, 2 Webs, 3 Kirn) and the first failure.
  int32_t failed_cells = 0;
  unsigned failed_methods = 0;
  std::string first_error_text;
  // A run-time error that stopped the run; the rows before it are complete.
  std::optional<RuntimeError> error;
};

using MethodRunner = std::function<steady::MethodOutcome(steady::Method)>;

// How a run differs for the printed report.
struct TableStyle {
  // Bundle currents below 100 A with one decimal ("##0.0"), as printed.
  bool tenths_below_100_a = false;
  // Keep the answer to the low-wind question the grid's run got, so that a
  // printout neither asks again nor differs from the grid.
  bool keep_low_wind_answer = false;
};

// Fills a table on the case of the calling thread's context, in the
// direction of its kind. The checks must have passed. The inputs the run
// varies, the direction flags, the method records and Table_run_active are
// back as they were when it returns, and so is the caller mode, which the
// run holds at 2 so that a failing method records its failure instead of
// showing a message per cell; the answer to the low-wind question given
// during the run stays. A run-time error ends the run (see ResultTable).
// The methods are run through `run` (the steady entries unless a test
// stands in for them).
ResultTable compute_result_table(TableKind kind, const model::TableRange& range,
                                 const std::array<model::TableEntry, 6>& winds,
                                 const MethodRunner& run = {}, const TableStyle& style = {});

// The message after a run in which cells failed: how many and by which
// methods. Language 1 German, else English.
struct Message {
  std::string text;
  std::string title;
};
Message failed_cells_message(const ResultTable& table, int16_t language);

}  // namespace kelo::results
