#include "rating/steady/webs_kirn/wind_display.h"

#include <cmath>
#include <string>

#include "common/convert.h"
#include "common/display_values.h"
#include "model/input_data.h"
#include "model/webs_kirn.h"

namespace kelo {

double Show_perpendicular_wind_speed(double angle, double speed, steady_solver::WindShown* last) {
  auto& cells = model::webs_kirn();
  const double perpendicular = std::fabs(std::sin(angle * 3.141592654 / 180.0) * speed);
  cells.Wind_speed_perpendicular = perpendicular;
  if (last != nullptr) {
    // The same texts again: nothing to format.
    if (last->shown && last->angle == angle && last->speed == perpendicular) return perpendicular;
    *last = {true, angle, perpendicular};
  }
  DisplayCollector::show("Label95", format_number(angle, "##0.0#") + " °");
  DisplayCollector::show("Label98", format_number(perpendicular, "#0.0##") + " m/s");
  return perpendicular;
}

void Show_perpendicular_wind_speed() {
  const auto& in = model::input();
  Show_perpendicular_wind_speed(in.Wind_conductor_angle, in.Wind_speed);
}

}  // namespace kelo
