#include "measurement/core/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/locale_switch.h"

namespace kelo::test {
namespace {

using measurement::evaluate;
using measurement::extrapolate_wind_speed;
using measurement::mean_texts;
using measurement::mean_wind_direction;
using measurement::Sample;

Sample wind(double direction, double speed) {
  Sample s;
  s.readings.wind_direction = direction;
  s.readings.wind_speed = speed;
  return s;
}

TEST(MeanWindDirection, EveryQuadrantCalmAndMixedWinds) {
  ScopedSeparator point(kPoint);
  struct Case {
    const char* what;
    std::vector<Sample> samples;
    const char* shown;  // the label text; "-" for no direction
  };
  const Case cases[] = {
      {"north", {wind(0, 1)}, "0.0 °"},
      {"east", {wind(90, 1)}, "90.0 °"},
      {"south", {wind(180, 2)}, "180.0 °"},
      {"west", {wind(270, 1)}, "270.0 °"},
      {"north-west", {wind(315, 3)}, "315.0 °"},
      {"calm", {wind(0, 0), wind(123, 0)}, "-"},
      {"opposite winds cancel", {wind(0, 2), wind(180, 2)}, "-"},
      {"30 and 60", {wind(30, 1), wind(60, 1)}, "45.0 °"},
      {"across north", {wind(350, 1), wind(10, 1)}, "0.0 °"},
      {"south-west pair", {wind(200, 1), wind(220, 1)}, "210.0 °"},
      // Weighted by speed: (east 1, north 3) points atan2(1, 3) = 18.43° east of north.
      {"weighted", {wind(0, 3), wind(90, 1)}, "18.4 °"},
      // A hair below 360 shows as north, never as 360.0.
      {"just west of north", {wind(359.96, 1)}, "0.0 °"},
  };
  for (const Case& c : cases) {
    const auto e = evaluate(c.samples);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(mean_texts(e).wind_direction, c.shown) << c.what;
    EXPECT_EQ(e->wind_direction.has_value(), std::string(c.shown) != "-") << c.what;
  }
}

TEST(MeanWindDirection, DoesNotDependOnAnEarlierEvaluation) {
  // A west wind after an east wind is west, whatever came before.
  ASSERT_TRUE(mean_wind_direction({wind(90, 1)}));
  const auto west = mean_wind_direction({wind(270, 1)});
  ASSERT_TRUE(west);
  EXPECT_NEAR(*west, 270.0, 1e-9);
  const auto south_west = mean_wind_direction({wind(225, 1)});
  ASSERT_TRUE(south_west);
  EXPECT_NEAR(*south_west, 225.0, 1e-9);
}

TEST(CycleEvaluation, MeansAreSinglePrecisionAndRadiationRoundsHalvesToEven) {
  std::vector<Sample> samples(3);
  const double speeds[] = {1, 1, 0};
  const double temperatures[] = {20.5, 21.0, 21.5};
  for (std::size_t i = 0; i < 3; ++i) {
    samples[i].readings.wind_speed = speeds[i];
    samples[i].readings.air_temperature = temperatures[i];
    samples[i].date = "0" + std::to_string(i + 1) + ".06.2024";
    samples[i].time = "12:00:0" + std::to_string(i);
  }
  const auto e = evaluate(samples);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->count, 3);
  EXPECT_EQ(e->wind_speed, 0.6666667f);
  EXPECT_EQ(e->begin_date, "01.06.2024");
  EXPECT_EQ(e->begin_time, "12:00:00");
  EXPECT_EQ(e->end_date, "03.06.2024");
  EXPECT_EQ(e->end_time, "12:00:02");
  {
    ScopedSeparator point(kPoint);
    EXPECT_EQ(mean_texts(e).wind_speed, "0.67 m/s");
    EXPECT_EQ(mean_texts(e).air_temperature, "21.0 °C");
  }
  {
    ScopedSeparator comma(kComma);
    EXPECT_EQ(mean_texts(e).wind_speed, "0,67 m/s");
  }

  struct Radiation {
    int16_t a, b;
    const char* shown;
  };
  for (const Radiation& r :
       {Radiation{2, 3, "2 W/qm"}, Radiation{3, 4, "4 W/qm"}, Radiation{100, 101, "100 W/qm"}}) {
    std::vector<Sample> pair(2);
    pair[0].readings.radiation = r.a;
    pair[1].readings.radiation = r.b;
    EXPECT_EQ(mean_texts(evaluate(pair)).radiation, r.shown) << r.a << " and " << r.b;
  }
}

TEST(CycleEvaluation, ZeroReadingsShowZerosAndNoSamplesShowDashes) {
  ScopedSeparator comma(kComma);
  const auto zeros = evaluate(std::vector<Sample>(109));
  ASSERT_TRUE(zeros);
  const auto t = mean_texts(zeros);
  EXPECT_EQ(t.wind_direction, "-");  // calm
  EXPECT_EQ(t.wind_speed, "0,0 m/s");
  EXPECT_EQ(t.air_temperature, "0,0 °C");
  EXPECT_EQ(t.radiation, "0 W/qm");

  const auto none = evaluate({});
  EXPECT_FALSE(none);
  const auto dashes = mean_texts(none);
  EXPECT_EQ(dashes.wind_direction, "-");
  EXPECT_EQ(dashes.wind_speed, "-");
  EXPECT_EQ(dashes.air_temperature, "-");
  EXPECT_EQ(dashes.radiation, "-");
}

TEST(WindSpeedExtrapolation, PowerLawFromTheMeasuringHead) {
  struct Case {
    float height;
    double mean;
    double expected;
  };
  const Case cases[] = {
      {10.0f, 2.0, 3.8576},                           // 2 * (12.4 / 2.4)^0.4
      {0.0f, 2.5, 2.5},       {199.0f, 1.0, 5.8822},  // (201.4 / 2.4)^0.4
      {-1.2f, 1.0, 0.757858},                         // 0.5^0.4
      {-2.4f, 3.0, 0.0},                              // the conductor at ground level
  };
  for (const Case& c : cases) {
    const auto v = extrapolate_wind_speed(c.mean, c.height);
    ASSERT_TRUE(v) << c.height;
    EXPECT_NEAR(*v, c.expected, 5e-5) << c.height;
    EXPECT_FALSE(std::isnan(*v));
  }
}

TEST(WindSpeedExtrapolation, RefusesDifferencesOutsideTheRange) {
  for (float h : {-2.41f, -2.5f, -20.0f, 199.01f, 1e6f}) {
    EXPECT_FALSE(measurement::height_difference_allowed(h)) << h;
    EXPECT_FALSE(extrapolate_wind_speed(2.0, h)) << h;
  }
  for (float h : {-2.4f, 0.0f, 199.0f}) EXPECT_TRUE(measurement::height_difference_allowed(h)) << h;
}

TEST(MeasurementSettings, NumbersOutsideSixteenBitsTakeTheDefault) {
  ScopedSeparator comma(kComma);
  struct Case {
    const char* text;
    int16_t expected;
  };
  const Case cases[] = {
      {"5", 5},         {" 10 ", 10},  {"7", 7},      {"-3", -3},
      {"32767", 32767}, {"32768", 15}, {"99999", 15}, {"-40000", 15},
      {"1E+10", 15},    {"abc", 15},   {"", 15},      {"kein Eintrag gefunden", 15},
  };
  for (const Case& c : cases)
    EXPECT_EQ(measurement::setting_number(c.text, 15), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kelo::test
