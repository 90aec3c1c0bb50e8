#pragma once
// Inputs derived right before a steady-state calculation.

#include "checks/core/check_form.h"

namespace kelo::checks {

// Wind_conductor_angle from Wind_azimuth and Conductor_azimuth, folded to
// 0 to 90 degree: 0 wind along the conductor, 90 across it. The difference
// is taken modulo 360, mirrored above 180 and again above 90, so 100 gives
// 80, 180 gives 0, 300 gives 60. Needs no form (the Excel batch calls it).
void Compute_wind_conductor_angle();

// The angle between two azimuths in degree, folded as above.
double fold_wind_conductor_angle(double wind_azimuth, double conductor_azimuth);

// Converts the given current into the other one: with the current per
// sub-conductor given, Bundle_current_text becomes its Bundle_count-fold and
// Text39 shows it; with the bundle total given (Bundle_count 1 to 19),
// Current_per_subconductor_text becomes the share of one sub-conductor and
// Text18 shows it to two decimals. Otherwise nothing is written. A current
// text that is no number raises error 13, a result beyond the double range
// error 6.
void Convert_bundle_current(CheckForm& form);

}  // namespace kelo::checks
