#pragma once
// Evaluation of a measurement cycle: the means of the samples, the
// speed-weighted vector mean of the wind direction, and the extrapolation of
// the mean wind speed from the measuring head to conductor height.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::measurement {

// One set of instrument readings.
struct Readings {
  double wind_direction = 0.0;   // degrees from north, clockwise
  double wind_speed = 0.0;       // m/s
  double air_temperature = 0.0;  // °C
  int16_t radiation = 0;         // W/m²
};

// One stored sample of a cycle.
struct Sample {
  std::string date;  // texts of the moment it was taken
  std::string time;
  Readings readings;
};

struct Evaluation {
  int count = 0;
  std::string begin_date, begin_time, end_date, end_time;
  // Sums of the wind vectors' east (real) and north (imaginary) components.
  double real_sum = 0.0;
  double imag_sum = 0.0;
  std::optional<double> wind_direction;  // degrees in [0, 360); none when calm
  float wind_speed = 0.0f;               // single precision, as shown
  float air_temperature = 0.0f;
  int16_t radiation = 0;  // rounded to the nearest, halves to even
};

// Mean wind direction of the samples, weighted by their speeds, in degrees
// from north clockwise in [0, 360). None when the vectors cancel (calm).
std::optional<double> mean_wind_direction(const std::vector<Sample>& samples);

// The means of a cycle; none without a sample.
std::optional<Evaluation> evaluate(const std::vector<Sample>& samples);

// The texts of the four mean-value labels: direction, speed, temperature and
// radiation, each "-" when there is nothing to show.
struct MeanTexts {
  std::string wind_direction = "-";
  std::string wind_speed = "-";
  std::string air_temperature = "-";
  std::string radiation = "-";
};
MeanTexts mean_texts(const std::optional<Evaluation>& evaluation);

// The measuring head stands 2.4 m above ground; the conductor is that plus
// the height difference, so the difference cannot go below -2.4 m.
inline constexpr double kHeadHeight = 2.4;
inline constexpr double kHeightExponent = 0.4;
inline constexpr float kMinHeightDifference = -2.4f;
inline constexpr float kMaxHeightDifference = 199.0f;

bool height_difference_allowed(float height_difference);

// The mean wind speed at conductor height by the power law
// v * ((h + 2.4) / 2.4) ^ 0.4; none for a difference outside the allowed
// range. At -2.4 m the conductor is at ground level: 0 m/s.
std::optional<double> extrapolate_wind_speed(double mean_speed, float height_difference);

// A number of the settings file: a numeric text converted to a 16-bit
// integer; anything else, also a number outside 16 bits, gives def.
int16_t setting_number(std::string_view text, int16_t def);

}  // namespace kelo::measurement
