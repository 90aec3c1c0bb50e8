#pragma once
// What a temperature search of Webs or Kirn works out only once: the terms
// that do not depend on the conductor temperature, and the wind display as
// last shown. Each search has its own; a current routine called on its own
// starts from an empty one.

#include <optional>

namespace kelo::steady_solver {

// The angle and perpendicular speed whose texts were shown last.
struct WindShown {
  bool shown = false;
  double angle = 0.0;
  double speed = 0.0;
};

struct SearchMemo {
  std::optional<double> webs_solar;    // P_S of Webs, W/m, after the sun position
  std::optional<double> air_pressure;  // Pa, Webs
  std::optional<double> kirn_solar;    // P_S of Kirn, W/m
  WindShown wind;
};

}  // namespace kelo::steady_solver
