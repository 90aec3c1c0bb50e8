#include "checks/core/wind_bundle.h"

#include <cmath>
#include <string>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/input_data.h"

namespace kelo::checks {
namespace {

double finite(double value) {
  if (!std::isfinite(value)) throw RuntimeError(err::kOverflow);
  return value;
}

}  // namespace

double fold_wind_conductor_angle(double wind_azimuth, double conductor_azimuth) {
  double a = std::fmod(std::fabs(wind_azimuth - conductor_azimuth), 360.0);
  if (a > 180.0) a = 360.0 - a;
  if (a > 90.0) a = 180.0 - a;
  return a;
}

void Compute_wind_conductor_angle() {
  model::InputData& d = model::input();
  d.Wind_conductor_angle = fold_wind_conductor_angle(d.Wind_azimuth, d.Conductor_azimuth);
}

void Convert_bundle_current(CheckForm& form) {
  model::InputData& d = model::input();
  if (d.Mode_temperature_from_current == -1 && d.Current_is_bundle_total == 0) {
    const double total = finite(to_double(d.Current_per_subconductor_text) * d.Bundle_count);
    d.Bundle_current_text = number_text(total);
    form.set_text("Text39", d.Bundle_current_text);
  } else if (d.Current_is_bundle_total == -1 && d.Bundle_count >= 1 && d.Bundle_count < 20) {
    const double share = finite(to_double(d.Bundle_current_text) / d.Bundle_count);
    d.Current_per_subconductor_text = number_text(share);
    // The box's handler stores the shown, rounded value back, so the methods
    // compute with the current the user sees.
    form.set_text("Text18", format_number(share, share >= 100.0 ? "####0.00" : "##0.00"));
  }
}

}  // namespace kelo::checks
