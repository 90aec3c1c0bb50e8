#pragma once
// The wind component perpendicular to the conductor, and its display beside
// the wind-to-conductor angle on the result page.

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo {

// Wind_speed_perpendicular = |sin(Wind_conductor_angle) * Wind_speed|;
// Label95 shows the angle ("##0.0#" + " °"), Label98 the speed
// ("#0.0##" + " m/s"). Errors go to the caller. With `last`, the texts are
// formatted only when the angle or the speed differ from those shown last.
void Show_perpendicular_wind_speed(steady_solver::WindShown* last = nullptr);

}  // namespace kelo
