#include "rating/steady/webs_kirn/webs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "common/host.h"
#include "rating/webs_kirn/steady_case.h"

namespace kelo {
namespace {

using kelo::EndProgram;
using test::SteadyCase;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- the correlations, with the worked numbers of the method ---

TEST(WebsCorrelations, FreeConvectionNusseltLaws) {
  struct Case {
    double grashof, nusselt, tol;
  };
  const Case cases[] = {
      {-5.0, 0.436, 0.0},        // conductor colder than the air
      {0.0, 0.436, 0.0},         // no temperature difference
      {0.999, 0.436, 0.0},       //
      {1.0, 0.986, 1e-12},       // 0.436 + 0.55 * 1^0.217: the jump at Gr = 1
      {9999.999, 4.4945, 5e-5},  // 0.436 + 0.55 * 10^(4 * 0.217)
      {1e4, 4.4912, 5e-5},       // 0.55 * 10^(4 * 0.228)
      {1e7, 0.55 * std::pow(1e7, 0.228), 1e-12},
      {1e8, 0.55 * std::pow(1e8, 0.228), 1e-12},  // the law the user agreed to go on with
  };
  for (const auto& c : cases)
    EXPECT_NEAR(webs::natural_nusselt(c.grashof), c.nusselt, c.tol) << "Gr = " << c.grashof;
}

TEST(WebsCorrelations, ForcedConvectionNusseltJoinsTheLawsByAStraightLine) {
  struct Case {
    double reynolds, nusselt, tol;
  };
  const Case cases[] = {
      {0.1, 0.32 + 0.43 * std::pow(0.1, 0.52), 1e-12},
      {950.0, 15.5214, 5e-5},                  // 0.32 + 0.43 * 950^0.52
      {1000.0, 15.557135, 1e-9},               // 0.0007139 * 1000 + 14.843235
      {1050.0, 15.5928, 5e-5},                 // 0.24 * 1050^0.6
      {1e6, 0.24 * std::pow(1e6, 0.6), 1e-9},  // no upper limit
  };
  for (const auto& c : cases)
    EXPECT_NEAR(webs::forced_nusselt(c.reynolds), c.nusselt, c.tol) << "Re = " << c.reynolds;
  // The line meets both neighbouring laws within their rounding.
  EXPECT_NEAR(webs::forced_nusselt(950.0 + 1e-9), webs::forced_nusselt(950.0), 2e-4);
  EXPECT_NEAR(webs::forced_nusselt(1050.0 - 1e-9), webs::forced_nusselt(1050.0), 2e-4);
}

TEST(WebsCorrelations, AcResistanceFactorByFormula) {
  // Formula 1: (pi^4 / 48) * 50² * 20^4 / (1e14 * (1/35)) + 1 = 1.00028411
  EXPECT_NEAR(webs::ac_factor(1, 50.0, 20.0, 35.0, 1.0 / 35.0), 1.0002841098, 1e-9);
  // Formula 2 with d_mm = 4 (0.5 * 4 / 2 = 1) and a frequency that makes the
  // root 1: x = 1 gives 1/3 + 1, just above 1 gives 0.25 + x + 3x/64.
  const double f_at_x1 = 1.0 / (webs::kPi * 1.0 * 1e-6 * 1.25664);
  EXPECT_NEAR(webs::ac_factor(2, f_at_x1, 4.0, 1.0, 1.0), 4.0 / 3.0, 1e-9);
  EXPECT_NEAR(webs::ac_factor(2, f_at_x1 * (1.0 + 1e-9), 4.0, 1.0, 1.0), 1.296875, 1e-8);
  EXPECT_DOUBLE_EQ(webs::ac_factor(2, 0.0, 21.7, 35.0, 1.0 / 35.0), 1.0);
  EXPECT_DOUBLE_EQ(webs::ac_factor(3, 50.0, 21.7, 35.0, 1.0 / 35.0), 0.0);
}

TEST(WebsCorrelations, DayOfYearWithoutLeapDays) {
  EXPECT_EQ(webs::day_of_year(1, 1), 1);
  EXPECT_EQ(webs::day_of_year(26, 3), 85);
  EXPECT_EQ(webs::day_of_year(31, 12), 365);
  EXPECT_EQ(webs::day_of_year(15, 0), 0);
  EXPECT_EQ(webs::day_of_year(15, 13), 0);
}

// --- sun position ---

// 21 June (day 172), 12:00 standard time at 10° E on the 15° meridian, 50° N.
constexpr webs::SunSite kSummerNoon{21, 6, 12, 0, 2, 15.0, 10.0, 50.0};

TEST(WebsSun, NoonAltitudeIsNinetyMinusLatitudePlusDeclination) {
  // Declination 23.45 * sin(456 * 360/365 °) = 23.4498 °; solar noon at 12:00
  // with the site on its time-zone meridian.
  webs::SunSite site = kSummerNoon;
  site.longitude_deg = site.time_zone_longitude_deg;
  const webs::SunAltitude a = Compute_sun_position(site);
  EXPECT_NEAR(a.deg, 63.44978, 1e-4);
  EXPECT_NEAR(a.rad, a.deg * webs::kRad, 1e-12);
}

TEST(WebsSun, NightAltitudeIsZero) {
  webs::SunSite site = kSummerNoon;
  site.hour = 0;
  const webs::SunAltitude a = Compute_sun_position(site);
  EXPECT_EQ(a.deg, 0.0);
  EXPECT_EQ(a.rad, 0.0);
}

TEST(WebsSun, JustBelowTheZenithTheAngleStopsAt1Point5697) {
  // At the declination's latitude plus 0.02° the noon sun stands 89.98° high:
  // cos h = 0.00035 < 0.001. The degrees keep the altitude found.
  webs::SunSite site = kSummerNoon;
  site.longitude_deg = site.time_zone_longitude_deg;
  site.latitude_deg = 23.4498 + 0.02;
  const webs::SunAltitude a = Compute_sun_position(site);
  EXPECT_NEAR(a.deg, 89.98, 1e-3);
  EXPECT_EQ(a.rad, 1.5697);
}

TEST(WebsSun, SummerTimeSettingTakesAnHourOffFromDay85) {
  auto altitude = [](int32_t day, int16_t hour, int16_t wzsz) {
    webs::SunSite site = kSummerNoon;
    site.day = day;
    site.month = 3;
    site.hour = hour;
    site.summer_time_code = wzsz;
    return Compute_sun_position(site).deg;
  };
  // 26 March (day 85): 13:00 summer time is 12:00 standard time.
  EXPECT_DOUBLE_EQ(altitude(26, 13, 1), altitude(26, 12, 2));
  // 25 March (day 84): the setting changes nothing.
  EXPECT_DOUBLE_EQ(altitude(25, 13, 1), altitude(25, 13, 2));
  // Any other setting value puts the clock at midnight in summer.
  EXPECT_EQ(altitude(26, 13, 0), 0.0);
}

// --- the current routine ---

class WebsCurrent : public SteadyCase {
 protected:
  double current_at(double temperature) {
    in().Conductor_temperature = temperature;
    EXPECT_TRUE(S1_Rechnung_strom_webs());
    EXPECT_EQ(cells().Webs_failed, 0);
    return cells().Webs_current;
  }
};

TEST_F(WebsCurrent, CurrentGrowsWithTemperatureAndLeavesTheTemperatureAlone) {
  const double i60 = current_at(60.0);
  const double i80 = current_at(80.0);
  EXPECT_EQ(in().Conductor_temperature, 80.0);
  EXPECT_GT(i60, 0.0);
  EXPECT_GT(i80, i60);
  // A plausible rating for this conductor in summer: several hundred amperes.
  EXPECT_GT(i80, 300.0);
  EXPECT_LT(i80, 1500.0);
  EXPECT_TRUE(host_->messages.empty());
}

// The case of the fixture at 80 °C worked by hand through every formula, so a
// wrong constant anywhere in the balance shows. Shared by all three rows:
//   sigma = 1000 / 28.264f = 35.380696 MS/m, R_dc = (60 * 0.00403f + 1) * 0.1188
//   = 0.14752584 ohm/km; 21 June = day 172, 12:00 at 10° E on the 15° meridian:
//   solar altitude 63.16357°, eta = pi - h; k_H(100 m) = 1.01246818;
//   P_S = 0.0217 * 0.6 * 1.01246818 * 900 * sin(eta) = 10.586306 W/m;
//   P_R = pi * 0.0217 * 0.6 * 5.7 * (0.75 * (3.5315^4 - 3.0815^4)
//         + 0.25 * (3.5315^4 - 2.17^4)) = 19.204408 W/m;
//   p(100 m) = 100064.998 Pa.
TEST_F(WebsCurrent, WorkedHeatBalance) {
  struct Case {
    const char* what;
    double wind_speed;
    int16_t formula;
    double current;
  };
  const Case cases[] = {
      // Forced: film 57.5 °C, mu = 2.0293082e-6, lambda = 0.024523087,
      // rho_a = 1.0547832, Re = 0.6 * 0.0217 * rho_a / (g * mu) = 690.08961,
      // Nu = 0.32 + 0.43 Re^0.52 = 13.193579, P_C = 1.163 pi lambda 45 Nu = 53.196110;
      // formula 2: x = 0.453365, k = x^4 / 3 + 1 = 1.01408225, R = 0.14960334;
      // I = sqrt((19.204408 + 53.196110 - 10.586306) / R * 1000).
      {"forced, formula 2", 0.6, 2, 642.7965316072},
      // Formula 1: k = (pi^4 / 48) 50² 21.7^4 / (1e14 * 0.028264) + 1 = 1.00039802.
      {"forced, formula 1", 0.6, 1, 647.1779370655},
      // Natural: at 80 °C mu = 2.1281476e-6, lambda = 0.025954904, rho_a = 0.98758051,
      // beta = 2.8257386e-3, Gr = 28532.81, Nu = 0.55 Gr^0.228 = 5.7040227,
      // P_C = 24.341244 W/m; formula 2 as above.
      {"natural", 0.05, 2, 469.3735896066},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    in().Wind_speed = c.wind_speed;
    model::session().Formel_merker = c.formula;
    EXPECT_NEAR(current_at(80.0), c.current, 1e-6);
    EXPECT_NEAR(cells().Sun_altitude_deg, 63.16357030, 1e-6);
  }
}

TEST_F(WebsCurrent, ShowsTheSunAltitudeOfTheClockTheSettingSays) {
  // In summer 13:00 summer time is 12:00 standard time.
  model::session().wzsz_merker = 1;
  in().Calc_hour = 13;
  current_at(80.0);
  EXPECT_NEAR(cells().Sun_altitude_deg, 63.16357030, 1e-6);
  // Taken as standard time, 13:00 is solar 12:40, further from noon.
  model::session().wzsz_merker = 2;
  current_at(80.0);
  EXPECT_LT(cells().Sun_altitude_deg, 63.0);
}

// Within a search the routine works from the case read at its start and the
// conductor temperature alone: a context emptied after reading changes nothing.
TEST_F(WebsCurrent, ComputesFromTheCaseReadBefore) {
  in().Wind_conductor_angle = 30.0;
  const double expected = current_at(80.0);
  const webs::Case c = webs::read_case();
  in() = model::InputData{};
  model::session() = model::Session{};
  in().Conductor_temperature = 80.0;
  steady_solver::SearchMemo memo;
  EXPECT_TRUE(S1_Rechnung_strom_webs(c, memo));
  EXPECT_EQ(cells().Webs_current, expected);
  EXPECT_EQ(shown_("Label95"), "30.0 °");
  EXPECT_NEAR(cells().Sun_altitude_deg, 63.16357030, 1e-6);
}

TEST_F(WebsCurrent, SolarGainAboveTheLossesGivesANegativeCurrent) {
  in().Wind_speed = 0.05;
  EXPECT_LT(current_at(34.0), 0.0);
}

TEST_F(WebsCurrent, NegativeBalanceOverNegativeResistanceKeepsItsSignOnlyInWind) {
  // At 34 °C in 35 °C air and full sun the balance Q is negative; a
  // coefficient of -0.1 1/K makes R negative too (14 K * -0.1 + 1 = -0.4).
  // Free convection takes Q / R as it is, forced convection keeps the sign.
  in().Layer_resistivity_alpha = -100.0;
  in().Wind_speed = 0.05;
  EXPECT_GT(current_at(34.0), 0.0);
  in().Wind_speed = 0.6;
  EXPECT_LT(current_at(34.0), 0.0);
}

TEST_F(WebsCurrent, SunBelowTheHorizonContributesNothing) {
  in().Calc_hour = 0;
  const double with_radiation = current_at(80.0);
  in().Global_radiation = 0.0;
  EXPECT_DOUBLE_EQ(current_at(80.0), with_radiation);
}

TEST_F(WebsCurrent, DirectCurrentUsesTheDcResistanceWhateverTheFormula) {
  in().Frequency = 0.0;
  model::session().Formel_merker = 1;
  const double formula1 = current_at(80.0);
  model::session().Formel_merker = 7;
  EXPECT_DOUBLE_EQ(current_at(80.0), formula1);
  // With AC the skin effect lowers the current.
  in().Frequency = 50.0;
  model::session().Formel_merker = 2;
  EXPECT_LT(current_at(80.0), formula1);
}

TEST_F(WebsCurrent, NaturalConvectionBelowPointOneMetresPerSecond) {
  in().Wind_speed = 0.05;
  current_at(80.0);
  // No wind display, no low-wind question on this path.
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(host_->messages.empty());
  // At the air temperature nothing is convected: only radiation and sun remain.
  in().Global_radiation = 0.0;
  in().Calc_hour = 0;
  const double i_equal = current_at(35.0);
  // Radiation to the 217 K sky alone: pi d eps 5.7 * 0.25 ((T/100)^4 - 2.17^4).
  const double t4 = std::pow(308.15 / 100.0, 4);
  const double p_r = webs::kPi * 0.0217 * 0.6 * 5.7 * 0.25 * (t4 - std::pow(2.17, 4));
  // R = R_dc * k by formula 2 at 35 °C.
  const double sigma = 1000.0 / static_cast<double>(28.264F);
  const double r_dc = (15.0 * (static_cast<double>(4.03F) / 1000.0) + 1.0) * 0.1188;
  const double k = webs::ac_factor(2, 50.0, 21.7, sigma, 1.0 / sigma);
  EXPECT_NEAR(i_equal, std::sqrt(p_r / (r_dc * k) * 1000.0), 1e-9);
}

TEST_F(WebsCurrent, ForcedConvectionUpdatesTheWindDisplay) {
  in().Wind_conductor_angle = 30.0;
  current_at(80.0);
  EXPECT_NEAR(cells().Wind_speed_perpendicular, 0.3, 1e-9);
  EXPECT_EQ(shown_("Label95"), "30.0 °");
  EXPECT_EQ(shown_("Label98"), "0.3 m/s");
}

// --- questions and messages ---

class WebsQuestions : public WebsCurrent {
 public:  // the message table picks a set-up by member pointer
  void low_perpendicular_wind() {
    in().Wind_speed = 2.0;
    in().Wind_conductor_angle = 0.0;
  }
  void low_wind_at_an_angle() {
    // 0.15 m/s at 45°: v_perp = 0.10607 m/s, which the question shows as 0.11.
    in().Wind_speed = 0.15;
    in().Wind_conductor_angle = 45.0;
  }
  void large_grashof_number() {
    // A 200 mm tube 100 K above still air: Gr about 4e7.
    in().Wind_speed = 0.0;
    in().Conductor_diameter = 200.0;
    in().Conductor_temperature = 135.0;
  }
};

TEST_F(WebsQuestions, LowWindYesRaisesToPointTwoForTheWholeRun) {
  low_perpendicular_wind();
  host_->answer(mb::kAnswerYes);
  const double first = current_at(80.0);
  ASSERT_EQ(host_->messages.size(), 1u);
  const auto& box = host_->messages[0];
  EXPECT_EQ(box.style, mb::kYesNo | mb::kExclamation);
  EXPECT_TRUE(contains(box.text, "The 90°angle amount of the wind direction \r\n"));
  EXPECT_TRUE(contains(box.text, "is at windspeed: 2.0 m/s\r\n"));
  EXPECT_TRUE(contains(box.text, "(Wind90 = 0.0 )\r\n\r\nThis value"));
  EXPECT_TRUE(contains(box.text, "minimum wind speed of 0,2 m/s ?\r\n"));
  EXPECT_EQ(model::messages().Msg_answer, mb::kAnswerYes);
  EXPECT_EQ(cells().Webs_min_wind_answer, 2);
  EXPECT_EQ(cells().Wind_speed_perpendicular, 0.2);
  // The display keeps the value before raising.
  EXPECT_EQ(shown_("Label98"), "0.0 m/s");

  // Later evaluations of the run ask nothing and use 0.2 m/s as well.
  EXPECT_DOUBLE_EQ(current_at(80.0), first);
  EXPECT_EQ(host_->messages.size(), 1u);
  // The same as a wind of 0.2 m/s across the conductor.
  in().Wind_speed = 0.2;
  in().Wind_conductor_angle = 90.0;
  EXPECT_DOUBLE_EQ(current_at(80.0), first);
}

TEST_F(WebsQuestions, LowWindNoLeadsToTheReynoldsMessageAndTheEnd) {
  low_perpendicular_wind();
  model::language().UI_language = 1;
  host_->answer(mb::kAnswerNo);
  in().Conductor_temperature = 80.0;
  EXPECT_THROW(S1_Rechnung_strom_webs(), EndProgram);
  EXPECT_EQ(cells().Webs_min_wind_answer, 1);
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_TRUE(contains(host_->messages[0].text, "Der Betrag der im 90°-Winkel zum Leiterseil "));
  EXPECT_EQ(host_->messages[1].text,
            "Error in: Modul_Webs.S1_Rechnung_strom_webs\r\n"
            "Reynoldszahl kleiner als 0.1 !\r\n"
            "Bitte überprüfe Sie ihre Eigabedaten.\r\n"
            "Das Programm muß zur Erlangung eines\r\n"
            "definierten Zustandes leider beendet werden!\r\n");
  EXPECT_EQ(host_->messages[1].style, mb::kOk);
}

TEST_F(WebsQuestions, LowWindIsRaisedWithoutAskingWhenTheSettingSaysSo) {
  low_perpendicular_wind();
  model::session().wi_v_wi_merker = 0;
  current_at(80.0);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(cells().Webs_min_wind_answer, 0);
  EXPECT_EQ(cells().Wind_speed_perpendicular, 0.2);
}

TEST_F(WebsQuestions, LowWindAnswerAndSettingDecideWhetherToAskAndRaise) {
  // 2 m/s at 3°: v_perp = 0.10467 m/s, low but with Re far above 0.1.
  const double low = 2.0 * std::sin(3.0 * 3.141592654 / 180.0);
  struct Case {
    int16_t setting, answer_before;
    int reply;  // box answer when asked
    bool asks;
    int16_t answer_after;
    double used;  // perpendicular speed the balance uses
  };
  const Case cases[] = {
      {-1, 0, mb::kAnswerYes, true, 2, 0.2},
      {-1, 0, mb::kAnswerNo, true, 1, low},
      {-1, 1, 0, false, 1, low},
      {-1, 2, 0, false, 2, 0.2},
      {0, 0, 0, false, 0, 0.2},
      {0, 1, 0, false, 1, low},
      {1, 0, 0, false, 0, low},  // any other setting: neither asks nor raises
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", answer " << c.answer_before
                                    << ", reply " << c.reply);
    host_->messages.clear();
    if (c.asks) host_->answer(c.reply);
    model::session().wi_v_wi_merker = c.setting;
    cells().Webs_min_wind_answer = c.answer_before;
    in().Wind_speed = 2.0;
    in().Wind_conductor_angle = 3.0;
    const double current = current_at(80.0);
    EXPECT_EQ(host_->messages.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(cells().Webs_min_wind_answer, c.answer_after);
    EXPECT_NEAR(cells().Wind_speed_perpendicular, c.used, 1e-12);
    // The same balance as a wind of that speed straight across the conductor.
    cells().Webs_min_wind_answer = 1;
    in().Wind_speed = c.used;
    in().Wind_conductor_angle = 90.0;
    EXPECT_NEAR(current_at(80.0), current, 1e-9);
  }
}

TEST_F(WebsQuestions, MessageTextsInBothLanguages) {
  struct Case {
    int16_t language;
    void (WebsQuestions::*set_up)();
    int reply;
    std::vector<std::string> texts;  // every box, in order
  };
  const Case cases[] = {
      {2,
       &WebsQuestions::low_wind_at_an_angle,
       mb::kAnswerNo,
       {"The 90°angle amount of the wind direction \r\n"
        "relative to conductor direction \r\n"
        "is at windspeed: 0.15 m/s\r\n"
        "and angle wind/condutor : 045.0 °\r\n"
        "less than 0,2 m/s!\r\n"
        "(Wind90 = 0.11 )\r\n"
        "\r\n"
        "This value for the wind speed / air speed is because of \r\n"
        "ground thermic influences and convection practically never appearing! \r\n"
        "Would you prefer to go on calculating \r\n"
        "with the more practically minimum wind speed of 0,2 m/s ?\r\n"}},
      {1,
       &WebsQuestions::low_wind_at_an_angle,
       mb::kAnswerNo,
       {"Der Betrag der im 90°-Winkel zum Leiterseil \r\n"
        "angreifenden Luftgeschwindigkeit ist bei\r\n"
        "Windgeschwindigkeit: 0.15 m/s\r\n"
        "und Winkel Wind/Seil : 045.0 °\r\n"
        "kleiner 0,2 m/s!\r\n"
        "(Wind90 = 0.11 )\r\n"
        "\r\n"
        "Dieser Wert für die Luftgeschwindigkeit tritt in der Praxis \r\n"
        "aufgrund von Bodenthermik u. freier Konvektion nicht auf! \r\n"
        "Wollen Sie daher mit der praxisnäheren Mindestluftgeschwindigkeit 0,2 m/s\r\n"
        "weiterrechnen ?\r\n"}},
      {2,
       &WebsQuestions::low_perpendicular_wind,
       mb::kAnswerNo,
       {"",
        "Error in: Modul_Webs.S1_Rechnung_strom_webs\r\n"
        "Reynoldszahl less than 0.1 !\r\n"
        "Please check and correct the input data.\r\n"
        "To get an defined state, the application will be closed now !\r\n"}},
      {1,
       &WebsQuestions::large_grashof_number,
       mb::kAnswerNo,
       {"Grashofzahl größer als 10000000 \r\n"
        "Die Genauigkeit der Berechnung \r\n"
        "ist bei den Eingabewerten für :\r\n"
        "Windgeschwindigkeit: 0.0 m/s\r\n"
        "Umgebungstemperatur: 35.0 °C\r\n"
        "Leitertemperatur: 135 °C\r\n"
        "nicht mehr gewährleistet.\r\n"
        "Wollen Sie die Berechnung trotzdem weiterführen ? \r\n",
        "Das Programm muß zur Erlangung eines\r\n"
        "definierten Zustandes leider beendet werden!\r\n"}},
  };
  for (const auto& c : cases) {
    SetUp();
    model::language().UI_language = c.language;
    (this->*c.set_up)();
    host_->answer(c.reply);
    try {
      S1_Rechnung_strom_webs();
    } catch (const EndProgram&) {
    }
    ASSERT_EQ(host_->messages.size(), c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      if (c.texts[i].empty()) continue;  // shown, checked elsewhere
      EXPECT_EQ(host_->messages[i].text, c.texts[i]) << "box " << i;
      EXPECT_EQ(host_->messages[i].title, kAppTitle);
    }
    host_->messages.clear();
    host_->answers.clear();
  }
}

TEST_F(WebsQuestions, LargeGrashofNumberYesGoesOnAndAsksEveryTime) {
  large_grashof_number();
  host_->answer(mb::kAnswerYes);
  host_->answer(mb::kAnswerYes);
  EXPECT_TRUE(S1_Rechnung_strom_webs());
  EXPECT_TRUE(S1_Rechnung_strom_webs());
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].style, mb::kYesNo | mb::kExclamation);
  EXPECT_EQ(host_->messages[0].text,
            "Grashof number greater than 10000000 \r\n"
            "The usability of the calculation \r\n"
            "with inpunt data :\r\n"
            "Wind speed: 0.0 m/s\r\n"
            "Ambient temperature: 35.0 °C\r\n"
            "conductor temperature: 135 °C\r\n"
            "can't be granted.\r\n"
            "Do you want to continue the calculation ? \r\n");
  EXPECT_GT(cells().Webs_current, 0.0);
}

TEST_F(WebsQuestions, LargeGrashofNumberNoClosesTheWorkbookAndEnds) {
  large_grashof_number();
  host_->answer(mb::kAnswerNo);
  cells().Webs_current = 123.0;
  EXPECT_THROW(S1_Rechnung_strom_webs(), EndProgram);
  EXPECT_EQ(host_->events, (std::vector<std::string>{"message", "message"}));
  EXPECT_EQ(host_->messages[1].text,
            "For coming into a defined state, the application \r\n"
            "must be closed and restarted !\r\n");
  EXPECT_EQ(model::messages().Msg_answer, mb::kAnswerNo);
}

// --- run-time errors ---

TEST_F(WebsCurrent, DivisionByZeroAppendsItsNoteAndLeavesNoStaleCurrent) {
  current_at(80.0);  // a valid current is left from before
  in().Layer_dc_resistivity_20C = 0.0;
  model::messages().Msg_text = "earlier\r\n";
  EXPECT_FALSE(S1_Rechnung_strom_webs());
  EXPECT_EQ(cells().Webs_failed, -1);
  EXPECT_EQ(cells().Webs_current, 0.0);

  // The note in German whatever the language, then the handler's own box.
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].text,
            "earlier\r\n"
            "Funktionsaufruf unzulässig \r\n"
            "Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches\r\n"
            " für welchen die Berechnung durchgeführt werden kann.\r\n"
            "Bitte überprüfen u. korrigieren Sie ihre Eingabedaten\r\n"
            "oder starten Sie das Programm bitte neu !\r\n"
            "Tritt dieser Fehler häufig auf\r\n"
            "setzen Sie sich bitte mit dem Entwickler\r\n"
            "in Verbindung.\r\n");
  EXPECT_EQ(host_->messages[0].style, mb::kOk);
  EXPECT_EQ(model::error_context().Err_module_name, "MODUL01");
  EXPECT_EQ(model::error_context().Err_procedure_name, "Modul_Webs.S1_Rechnung_strom_webs");

  // The next good evaluation clears the failure.
  in().Layer_dc_resistivity_20C = 28.264;
  EXPECT_GT(current_at(80.0), 0.0);
}

TEST_F(WebsCurrent, UnknownFormulaWithAlternatingCurrentFails) {
  model::session().Formel_merker = 0;
  EXPECT_FALSE(S1_Rechnung_strom_webs());
  EXPECT_EQ(cells().Webs_failed, -1);
}

TEST_F(WebsCurrent, ZeroGravityFailsInsteadOfDividingByZero) {
  model::session().Gravity = 0.0;
  EXPECT_FALSE(S1_Rechnung_strom_webs());
  EXPECT_EQ(cells().Webs_failed, -1);
}

}  // namespace
}  // namespace kelo
