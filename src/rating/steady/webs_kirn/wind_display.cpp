// Webs and Kirn: the perpendicular wind speed, m/s, and its display with
// the wind-to-conductor angle.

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
  // The same angle and speed again: the same perpendicular speed, and the
  // texts shown already. The cell is written all the same, as Webs may have
  // raised it since.
  if (last != nullptr && last->shown && last->angle == angle && last->wind_speed == speed) {
    cells.Wind_speed_perpendicular = last->perpendicular;
    return last->perpendicular;
  }
  const double perpendicular = std::fabs(std::sin(angle * 3.141592654 / 180.0) * speed);
  cells.Wind_speed_perpendicular = perpendicular;
  if (last != nullptr) *last = {true, angle, speed, perpendicular};
  DisplayCollector::show("Label95", format_number(angle, "##0.0#") + " °");
  DisplayCollector::show("Label98", format_number(perpendicular, "#0.0##") + " m/s");
  return perpendicular;
}

void Show_perpendicular_wind_speed() {
  const auto& in = model::input();
  Show_perpendicular_wind_speed(in.Wind_conductor_angle, in.Wind_speed);
}

}  // namespace kelo
