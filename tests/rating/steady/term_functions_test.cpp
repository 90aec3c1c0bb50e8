// Heat terms as functions of their inputs, against values worked out by
// hand from the methods' formulas and constants.

#include <gtest/gtest.h>

#include <array>

#include "model/tb601.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/steady/webs_kirn/kirn.h"
#include "rating/steady/webs_kirn/webs.h"

namespace kelo {
namespace {

TEST(TermFunctions, RadiationOfEachMethod) {
  // 80 °C conductor in 35 °C air, emissivity 0.5.
  EXPECT_NEAR(tb601::radiation_w_m(0.0224, 0.5, 80.0, 35.0), 13.0347664643, 1e-9);
  EXPECT_NEAR(webs::radiation_w_m(0.02, 0.5, 353.15, 308.15), 14.7499291444, 1e-9);
  EXPECT_NEAR(kirn::radiation_w_m(353.15, 0.02, 0.5), 27.7057412539, 1e-9);
  // No loss at the air's temperature (TB 601); Webs still sees the cold sky.
  EXPECT_EQ(tb601::radiation_w_m(0.0224, 0.5, 35.0, 35.0), 0.0);
  EXPECT_GT(webs::radiation_w_m(0.02, 0.5, 308.15, 308.15), 0.0);
}

TEST(TermFunctions, Tb601RadialTemperatures) {
  struct Case {
    int16_t type;
    double temperature, p_joule;
    double delta;  // core minus surface, K
  };
  // ACSR 264/34 (22.4 mm, core 7.47 mm), 0.7 and 1.5 W/(m K) either side
  // of a 100 °C knee point; a homogeneous conductor at 2 W/(m K).
  const Case cases[] = {
      {1, 80.0, 40.0, 1.59154943071},
      {2, 80.0, 30.0, 2.47320864584},   // below the knee point: the low conductivity
      {2, 120.0, 30.0, 1.15416403472},  // above it: the high one
      {4, 80.0, 30.0, 2.47320864584},
      {3, 80.0, 30.0, 0.0},  // a tube has no distribution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const double lambda_low = c.type == 1 ? 2.0 : 0.7;
    const auto r = tb601::radial_temperatures_c(c.type, c.temperature, c.p_joule, 100.0, lambda_low,
                                                1.5, 0.0224, 0.00747);
    EXPECT_NEAR(r[1] - r[0], c.delta, 1e-9);
    EXPECT_NEAR((r[0] + r[1]) / 2.0, c.temperature, 1e-12);
  }
  // A surface that would lie below 0 °C is the conductor temperature.
  const auto cold = tb601::radial_temperatures_c(1, 0.5, 40.0, 100.0, 2.0, 1.5, 0.0224, 0.0);
  EXPECT_EQ(cold[0], 0.5);
}

TEST(TermFunctions, Tb601AcResistanceBetweenThePairs) {
  std::array<model::TB601ACPair, 6> pairs{};
  pairs[0] = {1.0e-4F, 20.0F};
  pairs[1] = {1.2e-4F, 70.0F};
  pairs[2] = {1.4e-4F, 120.0F};
  EXPECT_FLOAT_EQ(tb601::ac_resistance_ohm_m(pairs, 45.0), 1.1e-4F);
  EXPECT_FLOAT_EQ(tb601::ac_resistance_ohm_m(pairs, 95.0), 1.3e-4F);
  // Beyond the last pair the last two go on; below the first the first two.
  EXPECT_FLOAT_EQ(tb601::ac_resistance_ohm_m(pairs, 170.0), 1.6e-4F);
  EXPECT_FLOAT_EQ(tb601::ac_resistance_ohm_m(pairs, -30.0), 0.8e-4F);
}

TEST(TermFunctions, Tb601ResistanceAndMagneticFactor) {
  // 60 K above 20 °C: 1 + 4e-3 · 60 + 8e-7 · 60².
  EXPECT_NEAR(tb601::dc_resistance_ohm_m(1e-4, 4e-3, 8e-7, 80.0), 1.24288e-4, 1e-15);
  EXPECT_EQ(tb601::dc_resistance_ohm_m(1e-4, 4e-3, 8e-7, 20.0), 1e-4);
  // By the current density over the layers' 264 mm².
  struct Case {
    double current, factor;
  };
  for (const Case& c : {Case{264.0, 1.0}, Case{396.0 - 1e-9, 1.0}, Case{726.0, 1.025},
                        Case{1056.0, 1.05}, Case{2000.0, 1.05}}) {
    SCOPED_TRACE(c.current);
    EXPECT_NEAR(tb601::magnetic_factor(c.current, 264.0), c.factor, 1e-12);
  }
}

TEST(TermFunctions, WebsSunAltitudeAtNoon) {
  // 21 June, 12:00 standard time at the time zone's meridian, 50° N: the
  // declination is 23.45 sin(360 (172 + 284) / 365) = 23.45°.
  double degree = 0.0;
  const double h = webs::sun_altitude_rad(21, 6, 12, 0, 2, 15.0, 15.0, 50.0, degree);
  EXPECT_NEAR(degree, 90.0 - 50.0 + 23.4498, 1e-3);
  EXPECT_NEAR(h, degree * webs::kRad, 1e-12);
}

}  // namespace
}  // namespace kelo
