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
  EXPECT_EQ(shown_("Label95"), "45.0 °");
  EXPECT_TRUE(host_->messages.empty());
}

// The fixture's case at 80 °C worked by hand. The same in all three rows
// (kelvin, eps 0.6, wind 0.6 m/s across, so W = 11000):
//   e1 = 1, e3 = 4.5 - 0.1 / 2.3 = 4.456522; vn = 0.256203, ve = 0.652411,
//   Z = 566.493965, y = 351.69^(0.6175 - 45 * 0.00035) = 36.611544,
//   K = 786.08 * (Z / y + 1) = 12949.172, P_C = 45 K / 11000 = 52.973886 W/m;
//   P_R = 353.15^4 * 5.67e-8 * 0.0217 * pi * 0.6 = 36.072875 W/m;
//   R = (60.15 * 0.00403 + 1) * 0.1188e-3 = 1.47597655e-4 ohm/m;
//   L = 308.15^4 * 5.67e-8 * 1.35 / 900.1 = 0.766787, S60 = 60 / 900.1 (1.5 rad
//   is never reached here), Q0 = 900.1 * 0.6 * 0.0217 * pi / 2 = 18.408637;
//   June: F = 5 (capped).
TEST_F(KirnCurrent, WorkedHeatBalance) {
  struct Case {
    const char* what;
    int16_t hour, minute;
    double current;
  };
  const Case cases[] = {
      // Day 172 is summer time: 12:00 is 11:00, solar 11:20; h = 62.323485°,
      // m = 1 / sin h = 1.129198, k1 = 0.907715, k2 = 0.879958, tau = 1.49448,
      // Az = -0.350086, theta_s = 1.119308, A = 0.801771, B = -0.427170,
      // P_S = (1 + 0.2 + 0.066659 + 0.766787 + A B) Q0 = 31.128150.
      {"noon", 12, 0, 626.4253737219},
      // h = 1.474235° is at most 1.5°: m = 40 (a minute earlier h = 1.604299°
      // gives m = 35.72), k1 = 1.033889, tau = 0.0230823, theta_s = 0.941678,
      // A = 1.954877, B = -0.485263, P_S = 19.969992.
      {"low sun", 20, 33, 684.1105367715},
      // h = 0: theta_s = 0, B = -1, P_S = (2.033446 - 1.954877) Q0 = 1.446354.
      {"night", 0, 0, 770.3947833237},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    in().Calc_hour = c.hour;
    in().Calc_minute = c.minute;
    EXPECT_NEAR(current_at(80.0), c.current, 1e-6);
  }
}

TEST_F(KirnCurrent, AngleAboveNinetyIsFoldedInTheCell) {
  in().Wind_conductor_angle = 60.0;
  const double at60 = current_at(80.0);
  in().Wind_conductor_angle = 120.0;
  EXPECT_DOUBLE_EQ(current_at(80.0), at60);
  EXPECT_EQ(in().Wind_conductor_angle, 60.0);
  // The display comes before the fold: the angle as entered, then, once
  // folded in the cell, the folded one.
  EXPECT_EQ(shown_("Label95"), "120.0 °");
  current_at(80.0);
  EXPECT_EQ(shown_("Label95"), "60.0 °");
}

// Within a search the routine works from the case read at its start and the
// conductor temperature alone; the fold goes into the case and the cell.
TEST_F(KirnCurrent, ComputesFromTheCaseReadBeforeAndFoldsItsAngle) {
  in().Wind_conductor_angle = 30.0;
  const double expected = current_at(80.0);
  in().Wind_conductor_angle = 150.0;
  kirn::Case c = kirn::read_case();
  in() = model::InputData{};
  in().Conductor_temperature = 80.0;
  steady_solver::SearchMemo memo;
  EXPECT_TRUE(S1_Rechnung_strom_kirn(c, memo));
  EXPECT_EQ(cells().Kirn_current, expected);
  EXPECT_EQ(c.wind_conductor_angle_deg, 30.0);
  EXPECT_EQ(in().Wind_conductor_angle, 30.0);
  EXPECT_EQ(shown_("Label95"), "150.0 °");  // shown before the fold
  EXPECT_TRUE(S1_Rechnung_strom_kirn(c, memo));
  EXPECT_EQ(cells().Kirn_current, expected);
  EXPECT_EQ(shown_("Label95"), "30.0 °");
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
  model::session().wzsz_merker = 2;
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
