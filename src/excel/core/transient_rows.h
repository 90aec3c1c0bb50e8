#pragma once
// The rows of a transient workbook (sheet variable_input_result): for every
// active row the permanent admissible current (PATL) at the row's limit
// temperature and, for each preload of the list, the temporary admissible
// current (TATL) from the steady state at that share of the PATL, by
// CIGRE TB 601, for the whole bundle.
//
// Layout: B4:B2003 the active flag ("1"; the first empty cell ends the
// series), D to K the row's inputs, M the PATL, N to AG the TATL of preloads
// 1 to 20 (headed in N2:AG2).
//
// Rows are computed on every core, each in a copy of the batch's context;
// the results are those of a one-thread run, written in row order. Both
// modes check the same ranges, so a workbook gives the same currents in
// either mode.

#include <cstdint>
#include <string>
#include <vector>

#include "excel/core/transient_sheet.h"
#include "rating/transient/tatl_row.h"

namespace kelo::excel {

enum class RowMode {
  kCells,  // each row written as soon as it is computed; a refused row stops at that row
  kArray,  // every row read and checked first, the results written as one block
};

inline constexpr int32_t kFirstRow = 4;
inline constexpr int32_t kLastRow = 2003;
inline constexpr int32_t kPatlColumn = 13;  // M; TATL j in column 13 + j

// A row's inputs, columns D to K, in single precision.
struct TransientRowInputs {
  float wind_speed = 0.0F;           // D, m/s
  float wind_angle = 0.0F;           // E, degrees between wind and conductor, 0 to 360
  float emissivity = 0.0F;           // F
  float absorptivity = 0.0F;         // G
  float ambient_temperature = 0.0F;  // H, °C
  float global_radiation = 0.0F;     // I, W/m²
  float limit_temperature = 0.0F;    // J, °C
  float time_span = 0.0F;            // K, s
};

// Reads and checks D to K of a row; every refused cell is told (all eight
// are checked) and clears Input_ok. True when all passed.
bool read_transient_row(TransientSheet& sheet, int32_t row, TransientRowInputs& out);

// The explanation for a refused cell that holds something other than a
// number in the user's notation (a comma where the point belongs, letters, a
// date): names the decimal separator expected. Empty for other cells.
std::string no_number_explanation(const Cell& cell);

// What one TATL cell gets.
struct PreloadOutcome {
  enum class Kind {
    kCurrent,      // bundle_current
    kMethodError,  // the steady or transient method failed
    kStatus,       // the search ended without a current: status 1 to 4
    kImplausible,  // a current more than 0.5 % below the preload current
  };
  Kind kind = Kind::kMethodError;
  float bundle_current = 0.0F;  // A
  int status = 0;
};

struct TransientRowResult {
  bool patl_ok = false;
  double patl_bundle = 0.0;  // A
  // One per preload; empty when the PATL failed.
  std::vector<PreloadOutcome> tatl;
};

// Judges a TATL search for one preload (current per sub-conductor, A).
PreloadOutcome judge_tatl(const transient::TatlResult& r, bool method_failed, float preload_current,
                          int16_t bundle_count);

// Computes a row on the calling thread's context (the batch's context or a
// copy of it); shows nothing.
TransientRowResult compute_transient_row(const TransientRowInputs& row,
                                         const TransientBatch& batch);

// The texts of the result cells: a whole number of amperes, or in cell mode
// "Error", "Error 1" to "Error 4", "Error x", in array mode "Error".
std::string patl_text(const TransientRowResult& r);
std::string tatl_text(const PreloadOutcome& o, RowMode mode);

// The row pass over the current sheet (variable_input_result): headings,
// counting, reading, computing on every core, writing, with progress in
// model::excel() and the stop the user asks for. Sets Input_ok: 0 after a
// refused cell or when no row is active. Run-time errors reach the caller
// (array mode writes the rows computed so far first).
void run_transient_rows(TransientSheet& sheet, const TransientBatch& batch, RowMode mode);

}  // namespace kelo::excel
