#include "rating/steady/webs_kirn/kirn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rating/webs_kirn/steady_case.h"

namespace kelo {
namespace {

using test::SteadyCase;

TEST(KirnFactors, MonthlyFactorCappedAtFiveInSummer) {
  EXPECT_NEAR(kirn::monthly_factor(1), 3.8398, 5e-5);   // 4.8 - 1.25 + 0.3 cos 15°
  EXPECT_NEAR(kirn::monthly_factor(12), 3.2845, 5e-5);  // 4.8 - 1.0825 - 0.1732 - 0.2598
  for (int16_t m = 4; m <= 9; ++m) EXPECT_EQ(kirn::monthly_factor(m), 5.0) << "month " << m;
  EXPECT_LT(kirn::monthly_factor(3), 5.0);
  EXPECT_LT(kirn::monthly_factor(10), 5.0);
}

TEST(KirnFactors, WindAcrossTheConductorGivesEleventhousand) {
  for (double v : {0.0, 0.6, 5.0}) EXPECT_NEAR(kirn::wind_direction_factor(90.0, v), 11000.0, 1e-9);
  // Along the conductor the wind cools less: W grows.
  EXPECT_GT(kirn::wind_direction_factor(0.0, 2.0), 11000.0);
}

TEST(KirnFactors, EmissivityTermTakesItsLimitAtPointNine) {
  EXPECT_EQ(kirn::emissivity_term(0.9), 4.4);
  EXPECT_NEAR(kirn::emissivity_term(0.9 - 1e-9), 4.4, 1e-8);
  EXPECT_NEAR(kirn::emissivity_term(0.9 + 1e-9), 4.4, 1e-8);
  // e1 = 0 at 0.3: e3 = 4.5.
  EXPECT_DOUBLE_EQ(kirn::emissivity_term(0.3), 4.5);
}

class KirnCurrent : public SteadyCase {
 protected:
  double current_at(double temperature) {
    in().Conductor_temperature = temperature;
    EXPECT_TRUE(S1_Rechnung_strom_kirn());
    EXPECT_EQ(cells().Kirn_failed, 0);
    return cells().Kirn_current;
  }
};

TEST_F(KirnCurrent, CurrentGrowsWithTemperatureAndShowsTheWind) {
  in().Wind_conductor_angle = 45.0;
  const double i60 = current_at(60.0);
  const double i80 = current_at(80.0);
  EXPECT_GT(i60, 0.0);
  EXPECT_GT(i80, i60);
  EXPECT_GT(i80, 300.0);
  EXPECT_LT(i80, 1500.0);
  EXPECT_EQ(host_->caption("Label95"), "45.0 °");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(KirnCurrent, AngleAboveNinetyIsFoldedInTheCell) {
  in().Wind_conductor_angle = 60.0;
  const double at60 = current_at(80.0);
  in().Wind_conductor_angle = 120.0;
  EXPECT_DOUBLE_EQ(current_at(80.0), at60);
  EXPECT_EQ(in().Wind_conductor_angle, 60.0);
}

TEST_F(KirnCurrent, EmissivityPointNineIsACommonValueNotAnError) {
  in().Emissivity = 0.9;
  const double at_09 = current_at(80.0);
  in().Emissivity = 0.9 - 1e-9;
  EXPECT_NEAR(current_at(80.0), at_09, 1e-3);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(KirnCurrent, ResistanceIsTheColdValueAt293Kelvin) {
  // 19.85 °C: the temperature coefficient drops out.
  const double with_alpha = current_at(19.85);
  in().Layer_resistivity_alpha = 0.0;
  EXPECT_NEAR(current_at(19.85), with_alpha, 1e-9);
}

TEST_F(KirnCurrent, Day85IsSummerTimeWhateverTheSetting) {
  // With the conductor pointing south the sun geometry is symmetric about
  // solar noon. On day 85 the clock loses an hour, so 14:00 and 12:00 lie
  // symmetric (solar 13:00 and 11:00); on day 84 13:00 and 11:00 do.
  in().Longitude = in().Time_zone_longitude;
  in().Calc_month = 3;
  model::settings().wzsz_merker = 2;
  auto at = [&](int32_t day, int16_t hour) {
    in().Calc_day = day;
    in().Calc_hour = hour;
    return current_at(80.0);
  };
  EXPECT_NEAR(at(26, 14), at(26, 12), 1e-9);
  EXPECT_NEAR(at(25, 13), at(25, 11), 1e-9);
  EXPECT_GT(std::fabs(at(25, 14) - at(25, 12)), 1e-3);
}

TEST_F(KirnCurrent, SpanInclinationEqualToTheSpanIsJustBelowVertical) {
  in().Height_difference = in().Span_length;
  EXPECT_TRUE(std::isfinite(current_at(80.0)));
}

TEST_F(KirnCurrent, FailedEvaluationLeavesNoStaleCurrent) {
  const double good = current_at(80.0);
  ASSERT_GT(good, 0.0);
  struct Case {
    const char* what;
    void (*spoil)(model::InputData&);
  };
  const Case cases[] = {
      {"span length 0", [](model::InputData& d) { d.Span_length = 0.0; }},
      {"inclination -1", [](model::InputData& d) { d.Height_difference = -d.Span_length; }},
      {"inclination below -1",
       [](model::InputData& d) { d.Height_difference = -2 * d.Span_length; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto saved = in();
    c.spoil(in());
    cells().Kirn_current = good;
    EXPECT_FALSE(S1_Rechnung_strom_kirn());
    EXPECT_EQ(cells().Kirn_failed, -1);
    EXPECT_EQ(cells().Kirn_current, 0.0);
    EXPECT_EQ(model::error_context().Err_module_name, "MODUL01");
    EXPECT_EQ(model::error_context().Err_procedure_name, "S1_Rechnung_strom_kirn");
    in() = saved;
  }
  // Unlike Webs, Kirn adds no note of its own to the handler's message.
  for (const auto& m : host_->messages)
    EXPECT_EQ(m.text.find("Tritt dieser Fehler"), std::string::npos);
  EXPECT_GT(current_at(80.0), 0.0);
}

}  // namespace
}  // namespace kelo
