#pragma once
// The result side of the input form's page change.

namespace kelo {

// Empties columns 0 to 6 of every row of the result grid Grid1 and leaves it
// one row long. The result-table commands use it as well.
void Clear_result_grid();

}  // namespace kelo
