#pragma once
// Webs and Kirn: what a temperature search works out only once, on its first
// evaluation: the terms that do not depend on the conductor temperature, and
// the wind display as last shown. Each search has its own; a current routine
// called on its own starts from an empty one.

#include <optional>

namespace kelo::steady_solver {

// The wind shown last: the angle and speed, in degree and m/s, and the
// perpendicular speed worked out from them.
struct WindShown {
  bool shown = false;
  double angle = 0.0;
  double wind_speed = 0.0;
  double perpendicular = 0.0;
};

struct SearchMemo {
  std::optional<double> webs_solar;        // P_S of Webs, W/m, after the sun position
  std::optional<double> webs_ac_factor;    // R_ac / R_dc of Webs
  std::optional<double> air_pressure;      // Pa, Webs
  std::optional<double> kirn_solar;        // P_S of Kirn, W/m
  std::optional<double> kirn_wind_factor;  // W of Kirn, at the folded angle
  WindShown wind;
};

}  // namespace kelo::steady_solver
