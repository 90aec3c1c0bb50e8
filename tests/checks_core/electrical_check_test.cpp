#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "checks/core/steady_input_check.h"
#include "fake_form.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::checks {
namespace {

using model::InputData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class ElectricalCheck : public ::testing::Test {
 protected:
  void SetUp() override { model::language().UI_language = 2; }
  void TearDown() override {
    model::input() = {};
    model::language() = {};
  }

  // Runs the check on d; returns the titles of the boxes shown.
  std::vector<std::string> run(const InputData& d) {
    model::input() = d;
    model::checks().Input_ok = -1;
    host->messages.clear();
    form = test::FakeCheckForm{&*host};
    Check_conductor_electrical_data(form);
    std::vector<std::string> titles;
    for (const auto& m : host->messages) titles.push_back(m.title);
    return titles;
  }

  static InputData with_gmr(float gmr) {
    InputData d = test::valid_case(test::Method::kTB601);
    d.GMR_entered = 1;
    d.GMR = gmr;
    return d;
  }

  static InputData with_pairs(std::vector<float> rt) {
    InputData d = test::valid_case(test::Method::kTB601Ac);
    for (size_t i = 1; i <= 12; ++i) d.AC_RT_pairs[i].value = i <= rt.size() ? rt[i - 1] : 0.0F;
    return d;
  }

  test::ScopedRecordingHost host;
  test::FakeCheckForm form{&*host};
};

TEST_F(ElectricalCheck, GmrBandIsOneHundredthToElevenTenthsOfTheRadius) {
  // Conductor of 22.4 mm: r = 11.2 mm, band 0.112 to 12.32 mm in single precision.
  const float lo = static_cast<float>(0.01 * 11.2);
  const float hi = static_cast<float>(1.1 * 11.2);
  struct Case {
    float gmr;
    bool accepted;
  };
  const std::vector<Case> cases{
      {lo, true},
      {std::nextafter(lo, 0.0F), false},
      {hi, true},
      {std::nextafter(hi, 100.0F), false},
      {0.05F * 11.2F, true},
      {1.05F * 11.2F, true},
      {1.2F * 11.2F, false},
      {-1.0F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gmr);
    const auto titles = run(with_gmr(c.gmr));
    if (c.accepted) {
      EXPECT_TRUE(titles.empty());
      EXPECT_EQ(model::checks().Input_ok, -1);
    } else {
      EXPECT_THAT(titles, ElementsAre("Input incorrect !"));
      EXPECT_EQ(model::checks().Input_ok, 0);
      EXPECT_EQ(form.page, 1);
      EXPECT_EQ(form.focused, "Text41");
    }
  }
}

TEST_F(ElectricalCheck, GmrChoiceAndPresence) {
  InputData d = with_gmr(0.0F);
  EXPECT_THAT(run(d), ElementsAre("Input incomplete !"));
  EXPECT_THAT(host->messages[0].text,
              StartsWith("You havn't made an input for GMR / geometric mean radius!\r\nPlease "
                         "complete your input !or inactivate"));
  EXPECT_EQ(form.focused, "Text41");

  d.Conductor_diameter = 0.0;  // no radius: any positive GMR is outside the band
  d.GMR = 5.0F;
  EXPECT_THAT(run(d), ElementsAre("Input incorrect !"));

  d.GMR_entered = 0;  // computed by the method: not tested
  d.GMR = -5.0F;
  EXPECT_TRUE(run(d).empty());

  d.GMR_entered = 2;
  EXPECT_THAT(run(d), ElementsAre("Input incomplete !"));
  EXPECT_EQ(form.focused, "Check7");
  EXPECT_EQ(model::checks().Input_ok, 0);
}

TEST_F(ElectricalCheck, OnlyForTb601) {
  InputData d = test::valid_case(test::Method::kTB207);
  d.Resistance_mode = 2;
  d.GMR_entered = 2;
  d.AC_RT_pairs = {};
  EXPECT_TRUE(run(d).empty());
  EXPECT_EQ(model::checks().Input_ok, -1);
  EXPECT_TRUE(form.events.empty());

  d = with_pairs({});  // DC model: pairs and their frequency are not looked at
  d.Resistance_mode = 1;
  d.AC_resistance_frequency = -5.0F;
  EXPECT_TRUE(run(d).empty());
}

TEST_F(ElectricalCheck, FrequencyOfTheAcResistances) {
  struct Case {
    float ac_frequency;
    const char* outcome;  // "", "missing" or "mismatch"
  };
  const std::vector<Case> cases{
      {-1.0F, "missing"}, {101.0F, "missing"}, {0.0F, "mismatch"},  {49.0F, ""},
      {50.0F, ""},        {51.0F, ""},         {48.9F, "mismatch"}, {51.1F, "mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ac_frequency);
    InputData d = test::valid_case(test::Method::kTB601Ac);
    d.AC_resistance_frequency = c.ac_frequency;
    const auto titles = run(d);
    if (std::string(c.outcome).empty()) {
      EXPECT_TRUE(titles.empty());
      continue;
    }
    ASSERT_EQ(titles.size(), 1U);
    EXPECT_EQ(form.focused, "Command3");
    // English shows the same text for both; the German texts differ.
    EXPECT_THAT(host->messages[0].text, HasSubstr("frequency of the AC-resistances \r\n"));
  }

  model::language().UI_language = 1;
  InputData d = test::valid_case(test::Method::kTB601Ac);
  d.AC_resistance_frequency = 0.0F;
  run(d);
  EXPECT_THAT(host->messages[0].text, StartsWith("Die Frequenz des AC-Widerstandsbelag\r\n"));
  d.AC_resistance_frequency = 101.0F;
  run(d);
  EXPECT_THAT(host->messages[0].text,
              StartsWith("Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt \r\n"));
}

TEST_F(ElectricalCheck, ResistancePairsAscend) {
  struct Case {
    const char* name;
    std::vector<float> rt;  // R1, T1, R2, T2 ...
    const char* refused;    // start of the third English line, "" when accepted
  };
  const std::vector<Case> cases{
      {"two pairs", {0.1F, 20, 0.12F, 80}, ""},
      {"R2 equal to R1", {0.1F, 20, 0.1F, 80}, "resistance 1 /temperature 1"},
      {"T1 zero", {0.1F, 0, 0.12F, 80}, "resistance 1 /temperature 1"},
      {"pair 2 missing", {0.1F, 20}, "resistance 1 /temperature 1"},
      {"pair 3 without temperature",
       {0.1F, 20, 0.12F, 80, 0.13F, 0},
       "Resistance 3 is less than or equal to resistance 2"},
      {"pair 4 after a missing pair 3, above pair 2", {0.1F, 20, 0.12F, 80, 0, 0, 0.14F, 150}, ""},
      {"pair 4 after a missing pair 3, below pair 2",
       {0.1F, 20, 0.12F, 80, 0, 0, 0.11F, 150},
       "Resistance 4 is less than or equal to resistance 2"},
      {"pairs 4 and 6 given", {0.1F, 20, 0.12F, 80, 0, 0, 0.14F, 150, 0, 0, 0.16F, 200}, ""},
      {"pair 6 below pair 4",
       {0.1F, 20, 0.12F, 80, 0, 0, 0.14F, 150, 0, 0, 0.16F, 140},
       "Resistance 6 is less than or equal to resistance 4"},
      {"pair 5 equal to pair 4",
       {0.1F, 20, 0.12F, 80, 0.13F, 100, 0.14F, 150, 0.14F, 150},
       "Resistance 5 is less than or equal to resistance 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto titles = run(with_pairs(c.rt));
    if (std::string(c.refused).empty()) {
      EXPECT_TRUE(titles.empty());
      EXPECT_EQ(model::checks().Input_ok, -1);
      continue;
    }
    ASSERT_EQ(titles.size(), 1U);
    EXPECT_THAT(host->messages[0].text, HasSubstr("\r\n" + std::string(c.refused)));
    EXPECT_EQ(form.focused, "Command3");
    EXPECT_EQ(model::checks().Input_ok, 0);
  }
}

TEST_F(ElectricalCheck, PairMessageInFull) {
  model::language().UI_language = 1;
  run(with_pairs({0.1F, 20, 0.12F, 80, 0.13F, 0}));
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].title, "Fehlerhafte Eingabe");
  EXPECT_EQ(host->messages[0].text,
            "Bei Auswahl der Berechnung mit Widerstand/Temperatur-Werte-Paaren\r\n"
            "m\u00fcssen  die Wertepaare jeweils numerisch aufsteigend sein. \r\n"
            "Widerstand 3 ist kleiner oder gleich Widerstand 2\r\n"
            "und/oder Temperatur 3 ist kleiner oder gleich Temperatur 2.\r\n"
            "Falls Widerstand 3 und Temperatur 3 nicht bekannt\r\n"
            "bitte die entsprechenden Eingabefelder in der Seildatenbank\r\n"
            "leer lassen oder 0-Werte eingeben.\r\n"
            "Bitte \u00fcberpr\u00fcfen und \u00e4ndern Sie mit \r\n"
            "- Aus Seildatenbank ausw\u00e4hlen - \r\n"
            "ihr gew\u00e4hltes Seil ! \r\n");
}

TEST_F(ElectricalCheck, GmrOutOfRangeGermanHasLinesEndingInLineFeed) {
  model::language().UI_language = 1;
  run(with_gmr(50.0F));
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].text,
            "Die Eingabe des GMR ist kleiner als 0.1 * Seilradius.\r\n"
            "oder gr\u00f6\u00dfer als 1 x Seilradius. \r\n"
            "Dies sind kein in der Realit\u00e4t vorkommenden Werte\n"
            "bei einzelnen Seilen oder Kreisring-Stromschienen\n"
            "Bitte koorigieren sie die Eingabe ! \r\n");
}

TEST_F(ElectricalCheck, AGmrRefusalDoesNotStopTheResistanceChecks) {
  InputData d = with_pairs({0.1F, 20, 0.1F, 80});
  d.GMR_entered = 2;
  EXPECT_THAT(run(d), ElementsAre("Input incomplete !", "Input incomplete !"));
  EXPECT_THAT(host->messages[0].text, StartsWith("You have not made the choice"));
  EXPECT_THAT(host->messages[1].text, StartsWith("By selecting the calculation mode"));
  EXPECT_EQ(form.focused, "Command3");
  EXPECT_EQ(model::checks().Input_ok, 0);
}

}  // namespace
}  // namespace kelo::checks
