#include "rating/steady/webs_kirn/wind_display.h"

#include <cmath>
#include <string>

#include "common/convert.h"
#include "common/display_values.h"
#include "model/input_data.h"
#include "model/webs_kirn.h"

namespace kelo {

void Show_perpendicular_wind_speed(steady_solver::WindShown* last) {
  const auto& in = model::input();
  auto& cells = model::webs_kirn();
  cells.Wind_speed_perpendicular =
      std::fabs(std::sin(in.Wind_conductor_angle * 3.141592654 / 180.0) * in.Wind_speed);
  if (last != nullptr) {
    // The same texts again: nothing to format.
    if (last->shown && last->angle == in.Wind_conductor_angle &&
        last->speed == cells.Wind_speed_perpendicular)
      return;
    *last = {true, in.Wind_conductor_angle, cells.Wind_speed_perpendicular};
  }
  DisplayCollector::show("Label95", format_number(in.Wind_conductor_angle, "##0.0#") + " °");
  DisplayCollector::show("Label98",
                         format_number(cells.Wind_speed_perpendicular, "#0.0##") + " m/s");
}

}  // namespace kelo
