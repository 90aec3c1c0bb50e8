#pragma once
// The inputs of a steady workbook: the sheet fixed_input (column C holds what
// every row shares; an empty cell hands the parameter to the rows) and the
// per-row inputs of each data row of variable_input_result.
//
// A batch computes in a calculation context of its own, copied from the
// interface thread's when it starts: what the readers set (methods, the
// gravity, formula and summer-time codes, every input) holds for the batch
// alone, and the user's case and settings are untouched afterwards.
//
// Cells are judged as numbers by cell_numbers.h; ranges are inclusive and
// compared in single precision, the precision the inputs are kept in, so a
// stated bound such as an albedo of 0,01 passes. Every refused cell gets its
// own message; the batch then stops before the rows (fixed_input) or after
// the row (a data row).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "excel/core/batch_io.h"
#include "model/context.h"

namespace kelo::excel_core {

// The steady workbook kinds, as the dialog's option chooses them.
inline constexpr int16_t kConductorPerRow = 1;        // identifier ..._Conductor_var
inline constexpr int16_t kConductorInFixedInput = 2;  // identifier ..._Conductor_fix

inline constexpr const char* kFixIdentifierG = "DS80b_G_Conductor_fix";
inline constexpr const char* kFixIdentifierE = "DS80b_E_Conductor_fix";
inline constexpr const char* kVarIdentifierG = "DS80b_G_Conductor_var";
inline constexpr const char* kVarIdentifierE = "DS80b_E_Conductor_var";

struct SteadyBatch {
  int16_t layout = kConductorInFixedInput;
  // The batch's own cells; the readers fill its input data set.
  model::CalcContext context;
  // Positions 1 to 69 (0 unused): 2 when the parameter comes from each row
  // because its fixed_input cell is empty, else 0.
  std::array<int16_t, 70> Per_row_column_flags{};
  // The bundle current of fixed_input (C45), when given there: each row
  // divides it by its own number of sub-conductors.
  std::optional<float> fixed_bundle_current;

  bool per_row(int position) const {
    return Per_row_column_flags[static_cast<std::size_t>(position)] == 2;
  }
};

// A batch of that layout on a copy of the given context (normally the
// interface thread's): failures of the methods are recorded, never shown
// (caller mode 2), and the gravity is the standard one (code 1).
SteadyBatch make_steady_batch(int16_t layout, const model::CalcContext& from);

// Reads the sheet fixed_input (current in the sheet) into the batch's
// context. The outcome is the batch context's Input_ok: -1 every cell read
// was accepted, 0 at least one was refused or the reading failed.
void read_steady_fixed_input(SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui);

// Reads the per-row inputs of the active data row into model::input() of the
// calling thread, which holds what the rows before left (the caller installs
// the batch's context). False when a cell was refused; every refused cell of
// the row is reported first.
bool read_steady_row(const SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui, int32_t row);

// The detail texts of the row flag in column B and of a missing active row.
std::string flag_detail_text();

}  // namespace kelo::excel_core
