#include "checks/core/transient_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/convert.h"
#include "fake_form.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::checks {
namespace {

using model::InputData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// --------------------------------------------------------------------------
// Material data

struct MaterialCase {
  const char* name;
  test::Method method;
  int16_t type;
  std::function<void(InputData&)> change;
  const char* item;  // English item line of the refusal, nullptr when it passes
};

TEST(TransientMaterialCheck, FirstMissingValueIsRefused) {
  test::ScopedRecordingHost host;
  model::language().UI_language = 2;
  const std::vector<MaterialCase> cases{
      {"complete ACSR, TB207", test::Method::kTB207, 2, [](InputData&) {}, nullptr},
      {"complete tube", test::Method::kBusbar, 3, [](InputData&) {}, nullptr},
      {"Webs needs nothing", test::Method::kWebs, 2, [](InputData& d) { d.Layer_density = 0; },
       nullptr},
      {"no wire count, TB601", test::Method::kTB601, 2,
       [](InputData& d) { d.Layer_wire_count = 0; }, "Conductor layer data: Number of wires "},
      {"busbar needs no wire count", test::Method::kBusbar, 3,
       [](InputData& d) { d.Layer_wire_count = 0; }, nullptr},
      {"no density, busbar", test::Method::kBusbar, 3, [](InputData& d) { d.Layer_density = 0; },
       "Conductor layer data: Density of Material "},
      {"no heat capacity, busbar", test::Method::kBusbar, 3,
       [](InputData& d) { d.Layer_heat_capacity = 0; }, "Conductor layer data: Heat capacity "},
      {"no coefficient, TB207", test::Method::kTB207, 2,
       [](InputData& d) { d.Layer_heat_capacity_tc = 0; },
       "Conductor layer data: Temperature coefficient heat capacity "},
      {"negative heat capacity passes", test::Method::kTB207, 2,
       [](InputData& d) { d.Layer_heat_capacity = -1; }, nullptr},
      {"no core wires, TB207 ACSR", test::Method::kTB207, 2,
       [](InputData& d) { d.Core_wire_count = 0; }, "Core data: Number of wires"},
      {"homogeneous conductor has no core", test::Method::kTB601, 1,
       [](InputData& d) { d.Core_wire_count = 0; }, nullptr},
      {"no core wire diameter", test::Method::kTB601, 4,
       [](InputData& d) { d.Core_wire_diameter = 0; }, "Core data: Diameter of wire"},
      {"no core density", test::Method::kTB601, 4, [](InputData& d) { d.Core_density = 0; },
       "Core data: Density of material"},
      {"no core heat capacity", test::Method::kTB601, 2,
       [](InputData& d) { d.Core_heat_capacity = 0; }, "Core data: Heat capacity"},
      {"no core coefficient", test::Method::kTB601, 4,
       [](InputData& d) { d.Core_heat_capacity_tc = 0; },
       "Core data: Temperature coefficient of heat capacity"},
      {"layer before core", test::Method::kTB601, 2,
       [](InputData& d) {
         d.Layer_density = 0;
         d.Core_density = 0;
       },
       "Conductor layer data: Density of Material "},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    model::input() = test::valid_case(c.method);
    model::input().Conductor_type = c.type;
    c.change(model::input());
    model::checks().Transient_input_ok = -1;
    host->messages.clear();
    test::FakeCheckForm form{&*host};

    Check_transient_material_data(form);
    if (c.item == nullptr) {
      EXPECT_EQ(model::checks().Transient_input_ok, -1);
      EXPECT_TRUE(host->messages.empty());
      continue;
    }
    EXPECT_EQ(model::checks().Transient_input_ok, 0);
    EXPECT_THAT(form.events, ElementsAre("page 1 [0, 0]", "focus Command3 [1, 0]"));
    ASSERT_EQ(host->messages.size(), 1U);
    EXPECT_EQ(host->messages[0].title, "Input incomplete !");
    EXPECT_EQ(host->messages[0].text,
              "You havn't selected a conductor from the conductor database (Lumbase)\r\n"
              "or the selected conductor hasn't a value for: \r\n" +
                  std::string(c.item) +
                  "\r\nPlease check and complete your selected conductor \r\n"
                  "within the conductor database application Lumbase \r\n");
  }
  model::input() = {};
  model::language() = {};
}

TEST(TransientMaterialCheck, GermanCoreMessage) {
  test::ScopedRecordingHost host;
  model::language().UI_language = 1;
  model::input() = test::valid_case(test::Method::kTB207);
  model::input().Core_wire_diameter = 0;
  test::FakeCheckForm form{&*host};
  Check_transient_material_data(form);
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].title, "Unvollst\u00e4ndige Eingabe");
  EXPECT_EQ(host->messages[0].text,
            "Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt \r\n"
            "oder beim ausgew\u00e4hlten Seil \r\n"
            "erfolgte keine Angabe zum\r\nDrahtdurchmesser\r\ndes Tr\u00e4gerwerkstoffes.\r\n"
            "Bitte \u00fcberpr\u00fcfen Sie mit \r\n- Aus Seildatenbank ausw\u00e4hlen - \r\n"
            "ihr gew\u00e4hltes Seil ! \r\n");
  model::input() = {};
  model::language() = {};
}

// --------------------------------------------------------------------------
// Changes of state

constexpr std::array<const char*, 6> kBoxes{"Text32", "Text33", "Text34",
                                            "Text35", "Text48", "Text49"};

class TransientSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    model::language().UI_language = 2;
    model::input() = {};
    // Leftovers of an earlier run must not survive.
    for (auto& r : model::checks().Step_records) r = {3, 1.0, 2.0, 3, 4, 1, 2};
  }
  void TearDown() override {
    model::input() = {};
    model::language() = {};
    model::checks() = {};
  }

  // Fills change of state k (1 to 6) as the page keeps it: the box texts,
  // and the values, 0 for a box that holds no number.
  void row(int k, int16_t kind, const char* current, const char* temperature, const char* minutes,
           const char* seconds) {
    const std::array<const char*, 4> texts{current, temperature, minutes, seconds};
    for (int i = 0; i < 4; ++i) {
      form.texts[std::string(kBoxes[static_cast<size_t>(k - 1)]) + "_" + std::to_string(i)] =
          texts[static_cast<size_t>(i)];
    }
    auto value = [](const char* t) { return is_numeric(t) ? to_double(t) : 0.0; };
    model::StateChangeRow& r = model::input().State_change_table[static_cast<size_t>(k - 1)];
    r.Kind = kind;
    r.New_current = value(current);
    r.New_temperature = value(temperature);
    r.Duration_minutes = value(minutes);
    r.Duration_seconds = value(seconds);
  }

  int16_t run() {
    host->messages.clear();
    return Check_transient_steps(form);
  }

  const model::StepRecord& record(int k) {
    return model::checks().Step_records[static_cast<size_t>(k - 1)];
  }
  bool record_is_zero(int k) {
    const model::StepRecord& r = record(k);
    return r.Kind == 0 && r.Current == 0 && r.Temperature == 0 && r.Minutes == 0 &&
           r.Seconds == 0 && r.No_convergence == 0 && r.Heating_or_cooling == 0;
  }

  test::ScopedSeparator point{test::kPoint};
  test::ScopedRecordingHost host;
  test::FakeCheckForm form{&*host};
};

TEST_F(TransientSteps, NoChangeOfStateAtAll) {
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].text,
            "There is not input for the change-of-state 1. \r\n"
            "For running the calculation at least one change-of-state must be added!\r\n"
            "Please complete your input !");
  EXPECT_EQ(host->messages[0].title, "Input incomplete !");
  EXPECT_EQ(form.focused, "Option3_1");
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(record_is_zero(k)) << k;
}

TEST_F(TransientSteps, OneCompleteChangeOfState) {
  row(1, 2, "600", "", "10", "");
  EXPECT_EQ(run(), -1);
  EXPECT_TRUE(host->messages.empty());
  EXPECT_TRUE(form.events.empty());
  EXPECT_EQ(record(1).Kind, 2);
  EXPECT_EQ(record(1).Current, 600.0);
  EXPECT_EQ(record(1).Minutes, 10);
  EXPECT_EQ(record(1).Seconds, 0);
  for (int k = 2; k <= 6; ++k) EXPECT_TRUE(record_is_zero(k)) << k;
}

TEST_F(TransientSteps, OnlyTheFirstMissingValueOfARowIsReported) {
  row(1, 1, "", "", "", "");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].text,
            "There is not input for:  \r\nTemperature (new)  \r\nof the change-of-state 1. \r\n"
            "Please complete your input ");
  EXPECT_EQ(form.focused, "Text32_1");
  EXPECT_TRUE(record_is_zero(1));
}

TEST_F(TransientSteps, EveryRowIsTestedAndTheFocusEndsOnTheLastFailure) {
  row(1, 3, "", "90", "", "");
  row(2, 1, "", "70", "", "");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(host->messages.size(), 2U);
  EXPECT_THAT(host->messages[0].text, HasSubstr("Current (new)  \r\nof the change-of-state 1. "));
  EXPECT_EQ(host->messages[1].text,
            "There is not input for:  \r\nPeriod ( min/ sec) \r\nof the change-of-state 2. \r\n"
            "Please complete your input\r\nor deactivate this change-of-state\r\n"
            "with the ' - ' Button !\r\n");
  EXPECT_EQ(form.focused, "Text33_3");
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(record_is_zero(k)) << k;
}

TEST_F(TransientSteps, GapsBetweenChangesOfState) {
  struct Case {
    const char* name;
    std::vector<int> filled;  // complete rows, the others empty
    int gap_row;              // 0: no gap
    const char* focus;
    int records_kept;  // records copied before the failure
  };
  const std::vector<Case> cases{
      {"1 and 3", {1, 3}, 3, "Option4_1", 2},
      {"1 to 3 and 6", {1, 2, 3, 6}, 6, "Option5_1", 5},
      {"1, 2 and 4", {1, 2, 4}, 4, "Option5_1", 3},
      {"1 to 5", {1, 2, 3, 4, 5}, 0, "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::input() = {};
    form = test::FakeCheckForm{&*host};
    for (int k = 1; k <= 6; ++k) row(k, 0, "", "", "", "");
    for (int k : c.filled) row(k, 3, "500", "60", "", "");

    EXPECT_EQ(run(), c.gap_row == 0 ? -1 : 0);
    if (c.gap_row != 0) {
      ASSERT_EQ(host->messages.size(), 1U);
      EXPECT_THAT(host->messages[0].text,
                  HasSubstr("but for change-of-state " + std::to_string(c.gap_row) + ". "));
      EXPECT_EQ(form.focused, c.focus);
    }
    for (int k = 1; k <= 6; ++k) {
      SCOPED_TRACE(k);
      const bool filled = std::find(c.filled.begin(), c.filled.end(), k) != c.filled.end();
      EXPECT_EQ(record(k).Kind, k <= c.records_kept && filled ? 3 : 0);
      if (k > c.records_kept) {
        EXPECT_TRUE(record_is_zero(k));
      }
    }
  }
}

TEST_F(TransientSteps, GermanGapMessage) {
  model::language().UI_language = 1;
  row(1, 2, "400", "", "5", "");
  row(4, 2, "400", "", "5", "");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].title, "Unvollst\u00e4ndige Eingabe");
  EXPECT_EQ(host->messages[0].text,
            "Es wurden keine Angaben zur Zustands\u00e4nderung 2 oder 3 \r\n"
            "jedoch Angaben zur Zustands\u00e4nderung 4 gemacht. \r\n"
            "Zur Berechnung der transienten Zust\u00e4nde m\u00fcssen\r\n"
            "die Zustands\u00e4nderungen l\u00fcckenlos hintereinander eingegeben werden!\r\n"
            "Bitte vervollst\u00e4ndigen Sie ihre Eingaben\r\n"
            "in Zustands\u00e4nderung 2 oder 3\r\n"
            "oder setzen Sie die Zustands\u00e4nderung 4\r\n"
            "mit der ' - ' Schaltfl\u00e4che inaktiv !\r\n");
}

TEST_F(TransientSteps, DurationsRoundHalvesToEven) {
  row(1, 1, "", "80", "2.5", "3.5");
  row(2, 2, "300", "", "3.5", "59");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(record(1).Minutes, 2);
  EXPECT_EQ(record(1).Seconds, 4);
  EXPECT_EQ(record(1).Temperature, 80.0);
  EXPECT_EQ(record(2).Minutes, 4);
  EXPECT_EQ(record(2).Seconds, 59);
}

TEST_F(TransientSteps, BoxTextsDecideNotTheStoredValues) {
  // A lone minus is no number, although the page keeps 0 for it.
  row(1, 2, "-", "", "5", "");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(form.focused, "Text32_0");

  // Comma notation.
  test::ScopedSeparator comma{test::kComma};
  row(1, 2, "412,5", "", "", "30");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(record(1).Current, 412.5);
  EXPECT_EQ(record(1).Seconds, 30);
}

TEST_F(TransientSteps, MinutesBeyondSixteenBitsAreHeldAtTheLimit) {
  row(1, 1, "", "80", "1E+6", "");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(record(1).Minutes, 32767);
}

}  // namespace
}  // namespace kelo::checks
