// The TB 207 entry from the shared input cells: operating points of common
// conductors in both directions, the heat-balance line and the failures of
// the entry itself.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/tb207.h"
#include "rating/steady/tb207/tb207.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/shown_values.h"

namespace kelo {
namespace {

using kelo::EndProgram;
using test::ScopedRecordingHost;

struct Weather {
  double ambient, wind, angle, radiation;
};

// ACSR 265/35: two aluminium layers over a steel core.
void acsr_265_35(model::InputData& in) {
  in.Conductor_type = 2;
  in.Conductor_diameter = 22.4;
  in.Layer_wire_diameter = 3.74;
  in.Layer_count = 2;
  in.Layer_cross_section = 263.7;
  in.DC_resistance_20C = 0.1095;
  in.Layer_resistivity_alpha = 4.03;
}

// ACSR 490/65: three aluminium layers.
void acsr_490_65(model::InputData& in) {
  in.Conductor_type = 2;
  in.Conductor_diameter = 30.6;
  in.Layer_wire_diameter = 3.45;
  in.Layer_count = 3;
  in.Layer_cross_section = 490.3;
  in.DC_resistance_20C = 0.0590;
  in.Layer_resistivity_alpha = 4.03;
}

// Aluminium-alloy tube 100 x 5 mm.
void tube_100_5(model::InputData& in) {
  in.Conductor_type = 3;
  in.Conductor_diameter = 100.0;
  in.Layer_wire_diameter = 5.0;
  in.Layer_dc_resistivity_20C = 33.3;
  in.Layer_resistivity_alpha = 3.6;
  in.Frequency = 50.0;
}

class Tb207Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = {};
    model::tb207() = {};
    model::messages() = {};
    model::language().UI_language = 2;
    model::session().Calc_caller_mode = 2;
    model::session().Gravity = 9.80665;
    model::session().Show_heat_balance = 0;
  }
  void TearDown() override {
    model::session() = {};
    model::input() = {};
  }

  static void set_case(void (*conductor)(model::InputData&), Weather w, bool busbar = false) {
    auto& in = model::input();
    conductor(in);
    in.Method_TB207 = busbar ? 0 : 1;
    in.Method_Puffer = busbar ? 1 : 0;
    in.Ambient_temperature = w.ambient;
    in.Wind_speed = w.wind;
    in.Wind_conductor_angle = w.angle;
    in.Global_radiation = w.radiation;
    in.Emissivity = 0.5;
    in.Absorptivity = 0.5;
    in.Altitude = 300.0;
  }
  static void current_at(double temperature) {
    auto& in = model::input();
    in.Mode_current_from_temperature = -1;
    in.Mode_temperature_from_current = 0;
    in.Conductor_temperature = temperature;
    ST_00_CigreTB207_temp_strom_steady_state();
  }
  static void temperature_at(const std::string& current) {
    auto& in = model::input();
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = current;
    ST_00_CigreTB207_temp_strom_steady_state();
  }
  static const model::TB207StateRecord& state() { return model::tb207().TB207_state; }
  static const std::string& error_text() { return model::tb207().TB207_error_text; }
  static double residual() {
    const auto& s = state();
    return (s.p_solar + s.p_joule) - (s.p_radiation + s.p_convection);
  }

  ScopedRecordingHost host;
  test::ShownValues shown_;
};

TEST_F(Tb207Entry, CurrentAtATemperatureGivesThatTemperatureBack) {
  struct Case {
    const char* name;
    void (*conductor)(model::InputData&);
    Weather weather;
    double temperature;
    double min_current, max_current;  // plausible range, A
    bool busbar = false;
  };
  const std::vector<Case> cases = {
      {"265/35 in summer sun, low wind",
       acsr_265_35,
       {35.0, 0.6, 90.0, 900.0},
       80.0,
       450,
       800,
       false},
      {"265/35 in low wind at 30 degrees",
       acsr_265_35,
       {20.0, 0.3, 30.0, 500.0},
       60.0,
       250,
       600,
       false},
      {"265/35 in still air", acsr_265_35, {20.0, 0.0, 0.0, 0.0}, 60.0, 300, 650, false},
      {"490/65 in a breeze", acsr_490_65, {20.0, 2.0, 45.0, 900.0}, 80.0, 1000, 1800, false},
      {"tube in still air", tube_100_5, {35.0, 0.0, 90.0, 600.0}, 65.0, 1000, 3000, true},
      {"tube in wind", tube_100_5, {35.0, 1.0, 60.0, 600.0}, 65.0, 1500, 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    set_case(c.conductor, c.weather, c.busbar);
    current_at(c.temperature);
    ASSERT_EQ(error_text(), "");
    const double current = state().current;
    EXPECT_EQ(state().temperature, c.temperature);
    EXPECT_GT(current, c.min_current);
    EXPECT_LT(current, c.max_current);
    EXPECT_LE(std::abs(residual()), 0.001);
    // Solar heating is absorptivity * radiation * D.
    EXPECT_NEAR(state().p_solar,
                0.5 * c.weather.radiation * model::input().Conductor_diameter / 1000, 1e-9);

    temperature_at(number_text(current));
    ASSERT_EQ(error_text(), "");
    EXPECT_NEAR(state().temperature, c.temperature, 0.01);
    EXPECT_EQ(state().current, to_double(number_text(current)));
    EXPECT_LT(std::abs(residual()), 0.5);
  }
  EXPECT_TRUE(host->messages.empty());
}

TEST_F(Tb207Entry, HeatBalanceLineOnlyWhileTheResultPageAsks) {
  test::ScopedSeparator comma(test::kComma);
  set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
  current_at(80.0);
  EXPECT_TRUE(shown_.empty());

  model::session().Show_heat_balance = -1;
  current_at(80.0);
  // Solar: 0.5 * 900 * 0.0224 = 10.08 W/m.
  const std::regex line(
      "TB 207 / TBB:  P Joule \\d+,\\d\\d? W/m  \\+  P Solar 10,08 W/m   =   "
      "P Radiation \\d+,\\d\\d? W/m  \\+  P Convection \\d+,\\d\\d? W/m");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_.all()[0].control, "Label6");
  EXPECT_TRUE(std::regex_match(shown_.all()[0].text, line)) << shown_.all()[0].text;

  // The given current is read in the user's notation; the line follows the
  // new point.
  const std::string first = shown_("Label6");
  temperature_at("650,5");
  EXPECT_EQ(error_text(), "");
  EXPECT_EQ(state().current, 650.5);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_("Label6"), first);
}

TEST_F(Tb207Entry, AlphaIsTakenInSinglePrecision) {
  set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
  current_at(80.0);
  EXPECT_EQ(model::tb207().TB207_input.alpha20, static_cast<double>(4.03F) / 1000.0);
  EXPECT_NE(model::tb207().TB207_input.alpha20, 0.00403);
  EXPECT_EQ(model::tb207().TB207_input.inner_diameter, 22.4 - 2 * 3.74);
  EXPECT_EQ(model::tb207().TB207_input.arrangement, 1);
  EXPECT_EQ(model::tb207().TB207_input.gravity, 9.80665);
}

TEST_F(Tb207Entry, UndefinedDirectionEndsTheProgramInEveryMode) {
  struct Case {
    int16_t current_from_temperature, temperature_from_current, mode;
  };
  // Both flags set, and both clear as after the inputs are reset.
  const std::vector<Case> cases = {{-1, -1, 1}, {-1, -1, 2}, {-1, -1, 0},
                                   {0, 0, 1},   {0, 0, 2},   {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current_from_temperature << "/"
                                    << c.temperature_from_current << " mode " << c.mode);
    SetUp();
    model::session().Calc_caller_mode = c.mode;
    host->events.clear();
    host->messages.clear();
    set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
    model::input().Mode_current_from_temperature = c.current_from_temperature;
    model::input().Mode_temperature_from_current = c.temperature_from_current;
    EXPECT_THROW(ST_00_CigreTB207_temp_strom_steady_state(), EndProgram);
    EXPECT_EQ(host->events, (std::vector<std::string>{"message"}));
    EXPECT_EQ(host->messages[0].title, "Function: ST_00_CigreTB207_temp_strom_steady_state");
    EXPECT_EQ(
        host->messages[0].text.rfind("Berechnungsabbruch 01 -  Berechnungsart undefiniert.\r\n", 0),
        0u);
    EXPECT_NE(host->messages[0].text.find("The application must be cancelled for\r\n"),
              std::string::npos);
    EXPECT_EQ(error_text(), "ST_00_CigreTB207_temp_strom_steady_state: err01 ");
  }
}

TEST_F(Tb207Entry, JouleTermTakesItsResistanceFromTheRecord) {
  // Resistance per metre: R20 = DC resistance / 1000 for TB 207; for the tube
  // R' = 4 rho / (pi (Da² - Di²)) / 1000 with rho in nOhm m and the diameters
  // in mm. alpha is the single-precision cell value / 1000.
  struct Case {
    const char* name;
    void (*conductor)(model::InputData&);
    bool busbar;
    double current, temperature, want;
  };
  const std::vector<Case> cases = {
      // AAC with 0.1 Ohm/km: 500² * 1.0123 * 1e-4 * (1 + 0.0040300002 * 60) = 31.4268538 W/m
      {"homogeneous conductor",
       [](model::InputData& in) {
         in.Conductor_type = 1;
         in.Conductor_diameter = 20.0;
         in.Layer_wire_diameter = 3.0;
         in.Layer_count = 3;
         in.DC_resistance_20C = 0.1;
         in.Layer_resistivity_alpha = 4.03;
       },
       false, 500.0, 80.0, 31.4268538},
      // Tube 100 x 5: R' = 4 * 33.3 / (pi * (100² - 90²)) / 1000 = 2.23151983e-5 Ohm/m;
      // 1000² * 1.006 * 2.23151983e-5 * (1 + 0.0035999999 * 50) = 26.4899255 W/m
      {"tube", tube_100_5, true, 1000.0, 70.0, 26.4899255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    set_case(c.conductor, {20.0, 1.0, 90.0, 0.0}, c.busbar);
    current_at(c.temperature);  // fills the input record
    ASSERT_EQ(error_text(), "");
    model::TB207StateRecord point;
    point.current = c.current;
    point.temperature = c.temperature;
    Compute_TB207_heat_balance(point, model::tb207().TB207_input);
    EXPECT_NEAR(point.p_joule, c.want, 1e-6);
  }
}

TEST_F(Tb207Entry, CurrentAcceptedAfterTheIterationLimitIsEvaluatedOnceMore) {
  // A steel core with one layer of 100 mm²: at J = 2.486 A/mm² (248.6 A) the
  // magnetic factor changes from 1 + 0.02 P7 (P7(2.486) = 2.890) to
  // 1 + 0.02 P6 (P6(2.486) = 3.163), so the Joule heating jumps by about
  // 0.5 %. At 59.2 °C the balance falls inside that jump: no current meets
  // 0.001 W/m, the three points close in on 248.6 A within 1 A after 50
  // rounds, and the middle one is taken.
  set_case(
      [](model::InputData& in) {
        in.Conductor_type = 2;
        in.Conductor_diameter = 14.0;
        in.Layer_wire_diameter = 2.5;
        in.Layer_count = 1;
        in.Layer_cross_section = 100.0;
        in.DC_resistance_20C = 0.6;
        in.Layer_resistivity_alpha = 4.03;
      },
      {20.0, 0.6, 90.0, 0.0});
  model::input().Altitude = 0.0;
  current_at(59.2);
  ASSERT_EQ(error_text(), "");
  EXPECT_NEAR(state().current, 248.6, 1e-6);
  EXPECT_GT(std::abs(residual()), 0.001);
  EXPECT_LT(std::abs(residual()), 0.5);
  // The state holds the accepted point with its own four terms.
  model::TB207StateRecord again;
  again.current = state().current;
  again.temperature = 59.2;
  Compute_TB207_heat_balance(again, model::tb207().TB207_input);
  EXPECT_EQ(again.p_joule, state().p_joule);
  EXPECT_EQ(again.p_solar, state().p_solar);
  EXPECT_EQ(again.p_convection, state().p_convection);
  EXPECT_EQ(again.p_radiation, state().p_radiation);
  EXPECT_TRUE(host->messages.empty());
}

TEST_F(Tb207Entry, SunAloneHotterThanTheGivenTemperature) {
  set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
  current_at(35.5);
  EXPECT_EQ(error_text(), "ST_00_CigreTB207_temp_strom_steady_state: err02 ");
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Tb207Entry, ATermThatFailsStopsTheCallAtOnce) {
  model::session().Show_heat_balance = -1;
  set_case(tube_100_5, {35.0, 1.0, 60.0, 600.0}, true);
  model::input().Frequency = 30.0;
  current_at(65.0);
  EXPECT_EQ(error_text(), "ST_F01_TBB_PJ_steady");
  EXPECT_EQ(host->messages.size(), 1u);  // the first evaluation, nothing after it
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Tb207Entry, AFailedTermIsReportedBeforeItsFieldIsWritten) {
  set_case(tube_100_5, {35.0, 1.0, 60.0, 600.0}, true);
  model::input().Frequency = 30.0;
  Fill_TB207_input();
  model::TB207StateRecord point;
  point.current = 1000.0;
  point.temperature = 65.0;
  point.p_joule = 1.5;
  point.p_solar = 2.5;

  // Ending the program leaves the record as it was.
  model::session().Calc_caller_mode = 0;
  EXPECT_THROW(Compute_TB207_heat_balance(point, model::tb207().TB207_input), EndProgram);
  EXPECT_EQ(point.p_joule, 1.5);

  // A recorded failure stores the term's 0 and stops before the next term.
  model::session().Calc_caller_mode = 2;
  Compute_TB207_heat_balance(point, model::tb207().TB207_input);
  EXPECT_EQ(error_text(), "ST_F01_TBB_PJ_steady");
  EXPECT_EQ(point.p_joule, 0.0);
  EXPECT_EQ(point.p_solar, 2.5);
  EXPECT_EQ(host->messages.size(), 2u);  // the frequency box, in both modes
}

TEST_F(Tb207Entry, SmoothConductorInStrongWindIsOutOfRange) {
  // Rf = 1 / (2 * 21.4) < 0.05; Re about 60000 at 50 m/s. Forced cooling
  // used to vanish here without a word.
  set_case(acsr_265_35, {20.0, 50.0, 90.0, 0.0});
  model::input().Layer_wire_diameter = 1.0;
  current_at(80.0);
  EXPECT_EQ(error_text(), "ST_F03_CigreTB207_PC_steady");
}

TEST_F(Tb207Entry, ErrorsOfTheEntryReachTheCaller) {
  set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
  try {
    temperature_at("abc");
    FAIL() << "a current text that is no number must raise an error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }

  SetUp();
  set_case(tube_100_5, {35.0, 1.0, 60.0, 600.0}, true);
  model::input().Layer_wire_diameter = 0.0;  // a tube without wall has no resistance
  try {
    current_at(65.0);
    FAIL() << "a tube without wall must raise an error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kDivisionByZero);
  }
}

TEST_F(Tb207Entry, BalanceOnAnyRecordLeavesTheOthersAlone) {
  set_case(acsr_265_35, {35.0, 0.6, 90.0, 900.0});
  current_at(80.0);
  const model::TB207StateRecord solved = state();

  // As a transient step uses it: its own state, the record the entry left.
  model::TB207StateRecord step;
  step.current = solved.current;
  step.temperature = 80.0;
  Compute_TB207_heat_balance(step, model::tb207().TB207_input);
  EXPECT_EQ(step.p_joule, solved.p_joule);
  EXPECT_EQ(step.p_convection, solved.p_convection);
  EXPECT_EQ(state().current, solved.current);

  // With neither method chosen nothing is computed.
  model::input().Method_TB207 = 0;
  model::TB207StateRecord untouched;
  untouched.p_joule = 1.5;
  Compute_TB207_heat_balance(untouched, model::tb207().TB207_input);
  EXPECT_EQ(untouched.p_joule, 1.5);
  EXPECT_EQ(untouched.p_convection, 0.0);
}

}  // namespace
}  // namespace kelo
