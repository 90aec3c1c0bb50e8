#pragma once
// Webs and Kirn: the wind component perpendicular to the conductor, and its
// display beside the wind-to-conductor angle on the result page.

#include "rating/steady/webs_kirn/search_memo.h"

namespace kelo {

// Wind_speed_perpendicular = |sin(angle) * speed|, also returned; Label95
// shows the angle ("##0.0#" + " °"), Label98 the perpendicular speed
// ("#0.0##" + " m/s"). Errors go to the caller. With `last`, the speed is
// worked out and the texts formatted only when the angle or the speed differ
// from those shown last.
double Show_perpendicular_wind_speed(double wind_conductor_angle_deg, double wind_speed_m_s,
                                     steady_solver::WindShown* last = nullptr);
// The same for Wind_conductor_angle and Wind_speed of the case.
void Show_perpendicular_wind_speed();

}  // namespace kelo
