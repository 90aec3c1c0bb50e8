#pragma once
// What the last result table (or steady diagram) leaves for the printed
// reports and the diagram: the wind speeds it used, sorted, and which kind
// of table the grid shows. Interface thread only.

#include <array>
#include <cstdint>

namespace model {

struct ResultTableCells {
  // The numeric table wind speeds in ascending order (m/s); at most 6 used.
  std::array<double, 11> Wind_speed_list{};
  int16_t Wind_speed_count = 0;
  int16_t Wind_speed_last_index = 0;  // Wind_speed_count - 1
  double Wind_speed_min = 0.0;
  double Wind_speed_max = 0.0;
  // Which result table the grid shows (-1): temperature rows (a current
  // table) or current rows (a temperature table); both 0 after every change
  // to an input page.
  int16_t Table_kind_temperature_rows = 0;
  int16_t Table_kind_current_rows = 0;
};

ResultTableCells& result_table();

}  // namespace model
