#include "measurement/core/evaluation.h"

#include <cmath>
#include <numbers>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::measurement {

namespace {

constexpr double kPi = std::numbers::pi;

struct VectorSum {
  double real = 0.0;
  double imag = 0.0;
  double speeds = 0.0;  // sum of the vectors' lengths
};

VectorSum wind_vector_sum(const std::vector<Sample>& samples) {
  VectorSum sum;
  for (const Sample& s : samples) {
    // Compass direction (from north, clockwise) to a mathematical angle
    // (from east, counter-clockwise).
    double angle = 360.0 - s.readings.wind_direction + 90.0;
    if (angle >= 360.0) angle -= 360.0;
    angle = angle * kPi / 180.0;
    sum.real += std::cos(angle) * s.readings.wind_speed;
    sum.imag += std::sin(angle) * s.readings.wind_speed;
    sum.speeds += std::fabs(s.readings.wind_speed);
  }
  return sum;
}

std::optional<double> direction_of(const VectorSum& sum) {
  // Calm, or winds that cancel out to rounding noise, have no direction.
  if (sum.speeds == 0.0 || std::hypot(sum.real, sum.imag) <= 1e-9 * sum.speeds) return std::nullopt;
  const double math_angle = std::atan2(sum.imag, sum.real) * 180.0 / kPi;
  double compass = std::fmod(450.0 - math_angle, 360.0);
  if (compass < 0.0) compass += 360.0;
  // A north wind may come out a hair below 360 after the conversions.
  if (360.0 - compass < 1e-9) compass = 0.0;
  return compass;
}

}  // namespace

std::optional<double> mean_wind_direction(const std::vector<Sample>& samples) {
  return direction_of(wind_vector_sum(samples));
}

std::optional<Evaluation> evaluate(const std::vector<Sample>& samples) {
  if (samples.empty()) return std::nullopt;
  Evaluation e;
  e.count = static_cast<int>(samples.size());
  e.begin_date = samples.front().date;
  e.begin_time = samples.front().time;
  e.end_date = samples.back().date;
  e.end_time = samples.back().time;

  const VectorSum sum = wind_vector_sum(samples);
  e.real_sum = sum.real;
  e.imag_sum = sum.imag;
  e.wind_direction = direction_of(sum);

  double speed = 0.0, temperature = 0.0, radiation = 0.0;
  for (const Sample& s : samples) {
    speed += s.readings.wind_speed;
    temperature += s.readings.air_temperature;
    radiation += s.readings.radiation;
  }
  const double n = e.count;
  e.wind_speed = to_single(speed / n);
  e.air_temperature = to_single(temperature / n);
  e.radiation = to_int16(radiation / n);
  return e;
}

MeanTexts mean_texts(const std::optional<Evaluation>& evaluation) {
  MeanTexts t;
  if (!evaluation) return t;
  if (evaluation->wind_direction) {
    // Rounded to the shown tenth first, so 359.96° shows as 0.0 °, not 360.0 °.
    double d = std::round(*evaluation->wind_direction * 10.0) / 10.0;
    if (d >= 360.0) d -= 360.0;
    t.wind_direction = format_number(d, "##0.0") + " °";
  }
  t.wind_speed = format_single(evaluation->wind_speed, "##0.0#") + " m/s";
  t.air_temperature = format_single(evaluation->air_temperature, "#0.0") + " °C";
  t.radiation = format_number(evaluation->radiation, "###0") + " W/qm";
  return t;
}

bool height_difference_allowed(float height_difference) {
  return height_difference >= kMinHeightDifference && height_difference <= kMaxHeightDifference;
}

std::optional<double> extrapolate_wind_speed(double mean_speed, float height_difference) {
  if (!height_difference_allowed(height_difference)) return std::nullopt;
  // -2.4f lies a little below -2.4; at the lowest allowed difference the
  // conductor is at ground level.
  if (height_difference == kMinHeightDifference) return 0.0;
  const double ratio = (static_cast<double>(height_difference) + kHeadHeight) / kHeadHeight;
  return mean_speed * std::pow(ratio, kHeightExponent);
}

int16_t setting_number(std::string_view text, int16_t def) {
  const std::string t = trim(text);
  if (!is_numeric(t)) return def;
  try {
    return to_int16(t);
  } catch (const RuntimeError&) {
    return def;
  }
}

}  // namespace kelo::measurement
