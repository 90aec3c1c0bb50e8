// The entry for both directions: input records, bisection, acceptance,
// failures, labels and round trips.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "rating/steady/tb601/tb601.h"
#include "tb601_fixture.h"

namespace kelo::test {
namespace {

constexpr const char* kEntry = "ST_00_CigreTB601_temp_strom_steady_state";

double residual(const model::TB601StateRecord& s) {
  return (s.p_solar + s.p_joule) - (s.p_radiation + s.p_convection);
}

class Tb601Solver : public Tb601Test {
 protected:
  void SetUp() override {
    Tb601Test::SetUp();
    set_acsr_case();
  }
  // Current at a temperature; fails the test when the solve reports an error.
  double current_at(double temperature) {
    set_current_direction(temperature);
    ST_00_CigreTB601_temp_strom_steady_state();
    EXPECT_EQ(cells().TB601_error_text, "");
    return cells().TB601_state.current;
  }
  double temperature_at(double current) {
    set_temperature_direction(number_text(current));
    ST_00_CigreTB601_temp_strom_steady_state();
    EXPECT_EQ(cells().TB601_error_text, "");
    return cells().TB601_state.temperature;
  }
};

TEST_F(Tb601Solver, RoundTripsGiveTheTemperatureBack) {
  struct Case {
    const char* name;
    std::function<void(model::InputData&)> change;
    double temperature;
  };
  const Case cases[] = {
      {"steel core, 60 Hz, below the knee point", [](model::InputData&) {}, 80.0},
      {"steel core, 60 Hz, above the knee point", [](model::InputData&) {}, 150.0},
      {"steel core, direct current", [](model::InputData& d) { d.Frequency = 0.0; }, 100.0},
      {"three layers with magnetic heating", [](model::InputData& d) { d.Layer_count = 3; }, 120.0},
      {"AC resistance pairs",
       [](model::InputData& d) {
         d.Resistance_mode = 2;
         d.Frequency = 50.0;
         d.AC_RT_pairs[1].value = 0.0735F;
         d.AC_RT_pairs[2].value = 20.0F;
         d.AC_RT_pairs[3].value = 0.0906F;
         d.AC_RT_pairs[4].value = 80.0F;
       },
       130.0},
      {"still air", [](model::InputData& d) { d.Wind_speed = 0.0; }, 150.0},
      {"homogeneous, smooth, with GMR",
       [](model::InputData& d) {
         d.Conductor_type = 1;
         d.Conductor_shape = 2;
         d.Core_diameter = 0.0;
         d.GMR_entered = 1;
         d.GMR = 11.0F;
       },
       90.0},
      {"tubular busbar",
       [](model::InputData& d) {
         d.Conductor_type = 3;
         d.Conductor_shape = 2;
         d.Conductor_diameter = 100.0;
         d.Core_diameter = 84.0;
         d.Layer_wire_diameter = 8.0;
         d.DC_resistance_20C = 0.0124;
         d.Wind_speed = 2.0;
         d.Wind_conductor_angle = 30.0;
       },
       70.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_acsr_case();
    c.change(data());
    const double current = current_at(c.temperature);
    EXPECT_GT(current, 100.0);
    EXPECT_LE(std::fabs(residual(cells().TB601_state)), 0.01);
    EXPECT_EQ(cells().TB601_state.temperature, c.temperature);
    EXPECT_NEAR(temperature_at(current), c.temperature, 0.02);
    EXPECT_NEAR(cells().TB601_state.current, current, 1e-9 * current);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Solver, InputRecordTakesSiUnitsAndSinglePrecision) {
  auto& d = data();
  d.GMR = 11.0F;
  d.GMR_entered = 1;
  d.Altitude = 350.0;
  set_current_direction(100.0);
  ST_00_CigreTB601_temp_strom_steady_state();
  const auto& in = cells().TB601_input;
  EXPECT_EQ(in.gravity, 9.80665);
  EXPECT_EQ(in.altitude, 350.0);
  EXPECT_EQ(in.wind_angle, 90.0);
  EXPECT_DOUBLE_EQ(in.diameter, 0.0281);
  EXPECT_DOUBLE_EQ(in.core_diameter, 0.0104);
  EXPECT_DOUBLE_EQ(in.layer_wire_diameter, 0.00444);
  EXPECT_EQ(in.layer_cross_section, 402.8);
  EXPECT_EQ(in.gmr, 11.0F / 1000.0F);
  EXPECT_DOUBLE_EQ(in.r20, 0.0718e-3);
  EXPECT_DOUBLE_EQ(in.rho20, 28.264e-9);
  // 4.03 in single precision is 4.0300002...
  EXPECT_EQ(in.alpha20, static_cast<double>(4.03F) / 1000.0);
  EXPECT_NE(in.alpha20, 0.00403);
  EXPECT_DOUBLE_EQ(in.beta20, 8e-7);
  EXPECT_EQ(in.knee_point_temperature, 100.0);
  EXPECT_EQ(in.lambda_low, static_cast<double>(0.7F));
}

TEST_F(Tb601Solver, EachResistanceModelKeepsTheOtherModelsData) {
  data().Resistance_mode = 2;
  data().Frequency = 50.0;
  data().AC_RT_pairs[1].value = 0.0735F;
  data().AC_RT_pairs[2].value = 20.0F;
  data().AC_RT_pairs[3].value = 0.0906F;
  data().AC_RT_pairs[4].value = 80.0F;
  cells().TB601_input.r20 = 1.0;  // left from an earlier call
  current_at(100.0);
  EXPECT_EQ(cells().TB601_input.r20, 1.0);
  EXPECT_EQ(cells().TB601_AC_pairs[1].resistance, 0.0906F / 1000.0F);
  EXPECT_EQ(cells().TB601_AC_pairs[1].temperature, 80.0F);

  data().Resistance_mode = 1;
  current_at(100.0);
  EXPECT_DOUBLE_EQ(cells().TB601_input.r20, 0.0718e-3);
  EXPECT_EQ(cells().TB601_AC_pairs[1].resistance, 0.0906F / 1000.0F);
}

TEST_F(Tb601Solver, CurrentTextFollowsTheDecimalSeparator) {
  ScopedSeparator comma(kComma);
  set_temperature_direction("600,5");
  ST_00_CigreTB601_temp_strom_steady_state();
  EXPECT_EQ(cells().TB601_error_text, "");
  EXPECT_EQ(cells().TB601_state.current, 600.5);
}

TEST_F(Tb601Solver, ResultLabels) {
  current_at(100.0);
  const auto& s = cells().TB601_state;
  auto term = [](const char* name, double v) {
    return std::string(name) + format_number(v, "#####0.0#") + " W/m";
  };
  EXPECT_EQ(shown_("Label8"), "TB 601:  " + term("P Joule ", s.p_joule) + "  +  " +
                                  term("P Solar ", s.p_solar) + "   =   " +
                                  term("P Radiation ", s.p_radiation) + "  +  " +
                                  term("P Convection ", s.p_convection));
  EXPECT_EQ(shown_("Label20"), " skin effect factor Brasch:  0.0");
  EXPECT_GT(cells().TB601_skin_factor, 1.0);
  EXPECT_EQ(shown_("Label26"),
            " skin effect factor:  " + format_number(cells().TB601_skin_factor, "##0.0####"));
  EXPECT_EQ(shown_("Label21"), " magentic heating factor:  1.0");
}

TEST_F(Tb601Solver, HeatBalanceLineOnlyWhenAsked) {
  model::session().Show_heat_balance = 0;
  current_at(100.0);
  EXPECT_EQ(shown_("Label8"), "");
  EXPECT_NE(shown_("Label26"), "");
}

TEST_F(Tb601Solver, FactorsOnTheLabelsBelongToTheAcceptedPoint) {
  data().Layer_count = 3;
  const double current = current_at(120.0);
  // Magnetic factor by the current density of the answer.
  const double j = current / 402.8;
  const double expected = j < 1.5 ? 1.0 : j <= 4.0 ? 1.0 + 0.05 * (j - 1.5) / 2.5 : 1.05;
  EXPECT_DOUBLE_EQ(cells().TB601_magnetic_factor, expected);
  EXPECT_EQ(shown_("Label21"), " magentic heating factor:  " + format_number(expected, "##0.0###"));
}

TEST_F(Tb601Solver, ExactBalanceAtTheLowerBoundIsAccepted) {
  // A tube without sun at the ambient temperature balances at 0 A exactly.
  auto& d = data();
  d.Conductor_type = 3;
  d.Conductor_shape = 2;
  d.Global_radiation = 0.0;
  EXPECT_EQ(current_at(40.0), 0.0);
  EXPECT_EQ(residual(cells().TB601_state), 0.0);
  // No skin effect at 0 A; the magnetic factor stays as the last evaluation
  // with current (at 99999 A) left it.
  EXPECT_EQ(shown_("Label26"), " skin effect factor:  0.0");
  EXPECT_EQ(shown_("Label21"), " magentic heating factor:  1.0");
  EXPECT_TRUE(host_->messages.empty());
}

struct FailureCase {
  const char* name;
  std::function<void(model::InputData&)> setup;
  const char* title;
  const char* text_mode1;
  const char* text_mode2;
};

TEST_F(Tb601Solver, NoBracketFailuresByCallerMode) {
  const FailureCase cases[] = {
      {"sun alone keeps the conductor warmer",
       [](model::InputData& d) {
         d.Mode_current_from_temperature = -1;
         d.Mode_temperature_from_current = 0;
         d.Conductor_temperature = 40.0;
       },
       "ST_00_CigreTB601_temp_strom_steady_state - 001",
       "ST_00_CigreTB601_temp_strom_steady_state: err02 ",
       "ST_00_CigreTB601_temp_strom_steady_state: err02 "},
      {"answer above 99999 A",
       [](model::InputData& d) {
         d.Mode_current_from_temperature = -1;
         d.Mode_temperature_from_current = 0;
         d.Conductor_temperature = 100.0;
         d.Frequency = 0.0;
         d.DC_resistance_20C = 1e-9;
       },
       "ST_00_CigreTB601_temp_strom_steady_state - 002",
       "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 01",
       "ST_00_CigreTB601_temp_strom_steady_state:: Iteration does not converge 01\""},
      {"temperature above 500 °C",
       [](model::InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_per_subconductor_text = "5000";
       },
       "ST_00_CigreTB601_temp_strom_steady_state - 004", kEntry, kEntry},
      {"conductor loses heat even at the ambient temperature",
       [](model::InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_per_subconductor_text = "0";
         d.Global_radiation = -500.0;
       },
       "ST_00_CigreTB601_temp_strom_steady_state - 005",
       "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 02", kEntry},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int16_t mode : {1, 2}) {
      set_acsr_case();
      c.setup(data());
      host_->messages.clear();
      model::session().Calc_caller_mode = mode;
      ST_00_CigreTB601_temp_strom_steady_state();
      if (mode == 1) {
        EXPECT_EQ(cells().TB601_error_text, c.text_mode1);
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].title, c.title);
        EXPECT_EQ(host_->messages[0].style, 16);
        EXPECT_EQ(host_->messages[0].text,
                  "The calculation by Cigre TB601\r\ndid not lead to a usable result!\r\n"
                  "Please check your input values for plausibility !\r\n");
      } else {
        EXPECT_EQ(cells().TB601_error_text, c.text_mode2);
        EXPECT_TRUE(host_->messages.empty());
      }
    }
    set_acsr_case();
    c.setup(data());
    model::session().Calc_caller_mode = 0;
    EXPECT_THROW(ST_00_CigreTB601_temp_strom_steady_state(), EndProgram);
  }
  EXPECT_EQ(shown_("Label26"), "");
}

TEST_F(Tb601Solver, NoResultMessageInGerman) {
  model::language().UI_language = 1;
  data().Mode_current_from_temperature = -1;
  data().Conductor_temperature = 40.0;
  ST_00_CigreTB601_temp_strom_steady_state();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(
      host_->messages[0].text,
      "Die Berechnungsiteration nach Cigre TB601\r\nergab kein brauchbares Ergebnis!\r\n"
      "Bitte überprüfen Sie ihre Eingabedaten auf Plausibilität !\r\nund Realitätsnähe !\r\n");
}

TEST_F(Tb601Solver, UndefinedDirectionEndsTheProgramInEveryMode) {
  struct Flags {
    int16_t current_from_temperature, temperature_from_current;
  };
  for (const Flags f : {Flags{0, 0}, Flags{-1, -1}, Flags{1, 0}}) {
    for (const int16_t mode : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << f.current_from_temperature << "/"
                                      << f.temperature_from_current << " mode " << mode);
      host_->events.clear();
      host_->messages.clear();
      model::session().Calc_caller_mode = mode;
      data().Mode_current_from_temperature = f.current_from_temperature;
      data().Mode_temperature_from_current = f.temperature_from_current;
      EXPECT_THROW(ST_00_CigreTB601_temp_strom_steady_state(), EndProgram);
      EXPECT_EQ(cells().TB601_error_text, "ST_00_CigreTB601_temp_strom_steady_state: err01 ");
      EXPECT_EQ(host_->events, (std::vector<std::string>{"message"}));
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].title, "Function: ST_00_CigreTB601_temp_strom_steady_state");
      const std::string& text = host_->messages[0].text;
      EXPECT_EQ(text.rfind("Berechnungsabbruch 01 -  Berechnungsart undefiniert.\r\n", 0), 0u);
      EXPECT_NE(text.find("\r\n\r\nThe application must be cancelled for\r\nhaving a defined "
                          "state!\r\n"),
                std::string::npos);
    }
  }
}

TEST_F(Tb601Solver, FailingTermStopsTheSolveAtOnce) {
  data().Layer_count = 1;  // steel core with one layer at AC with the DC model
  set_current_direction(100.0);
  cells().TB601_state.p_solar = 123.0;
  ST_00_CigreTB601_temp_strom_steady_state();
  EXPECT_EQ(cells().TB601_error_text,
            "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1");
  // Only the term's own message; the entry shows none and writes no label.
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Function ST_F01_CigreTB601_PJ_steady");
  EXPECT_EQ(cells().TB601_state.p_joule, 0.0);
  EXPECT_EQ(cells().TB601_state.current, 2000.0);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Tb601Solver, RangeCheckAnsweredNoStopsTheSolveWithoutAMessageOfItsOwn) {
  // Still air round a conductor of 20 m: Gr * Pr far above 10^12.
  data().Wind_speed = 0.0;
  data().Conductor_diameter = 20000.0;
  host_->answer(7);
  set_current_direction(100.0);
  ST_00_CigreTB601_temp_strom_steady_state();
  EXPECT_EQ(cells().TB601_error_text, "ST_F03_CigreTB601_PC_steady ");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Funktion: ST_F03_CigreTB601_PC_steady");
  EXPECT_EQ(cells().TB601_state.current, 0.0);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(host_->workbook_closes, 0);
}

TEST_F(Tb601Solver, FrequencyAboveTheBandStopsTheSolve) {
  data().Frequency = 62.0;
  set_current_direction(100.0);
  ST_00_CigreTB601_temp_strom_steady_state();
  EXPECT_EQ(cells().TB601_error_text,
            "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range");
  EXPECT_TRUE(shown_.empty());
}

// Heat balance on records other than the shared ones, as the transient
// methods use it: the same terms as the solver left.
TEST_F(Tb601Solver, HeatBalanceOnAnyRecords) {
  current_at(100.0);
  const model::TB601StateRecord solved = cells().TB601_state;
  model::TB601StateRecord state = solved;
  state.p_joule = state.p_solar = state.p_convection = state.p_radiation = 0.0;
  model::TB601InputRecord input = cells().TB601_input;
  Compute_TB601_heat_balance(state, input);
  EXPECT_EQ(cells().TB601_error_text, "");
  EXPECT_DOUBLE_EQ(state.p_joule, solved.p_joule);
  EXPECT_DOUBLE_EQ(state.p_solar, solved.p_solar);
  EXPECT_DOUBLE_EQ(state.p_convection, solved.p_convection);
  EXPECT_DOUBLE_EQ(state.p_radiation, solved.p_radiation);
}

// The solver takes an accepted point's terms from its own evaluation rather
// than evaluating it again: the records must be what a fresh evaluation there
// leaves.
TEST_F(Tb601Solver, AcceptedPointLeavesTheRecordsOfItsOwnEvaluation) {
  data().Layer_count = 3;
  for (const double temperature : {60.0, 120.0}) {
    SCOPED_TRACE(temperature);
    current_at(temperature);
    const model::TB601Cells after_solve = cells();
    Compute_TB601_heat_balance(cells().TB601_state, cells().TB601_input);
    const model::TB601Cells& fresh = cells();
    EXPECT_EQ(after_solve.TB601_state.p_joule, fresh.TB601_state.p_joule);
    EXPECT_EQ(after_solve.TB601_state.p_convection, fresh.TB601_state.p_convection);
    EXPECT_EQ(after_solve.TB601_state.p_radiation, fresh.TB601_state.p_radiation);
    EXPECT_EQ(after_solve.TB601_radial_temperatures, fresh.TB601_radial_temperatures);
    EXPECT_EQ(after_solve.TB601_skin_factor, fresh.TB601_skin_factor);
    EXPECT_EQ(after_solve.TB601_magnetic_factor, fresh.TB601_magnetic_factor);
  }
}

TEST_F(Tb601Solver, CurrentTextThatIsNoNumberReachesTheCaller) {
  set_temperature_direction("12a");
  try {
    ST_00_CigreTB601_temp_strom_steady_state();
    ADD_FAILURE() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
  EXPECT_TRUE(host_->messages.empty());
}

// A knee point where the radial conductivity jumps makes the residual jump
// across zero: no point meets 0.01 W/m and the solve ends after 50 passes.
// A current between the answers just below and at the knee puts the jump
// at the root.
class Tb601KneePoint : public Tb601Solver {
 protected:
  double current_in_the_jump(float lambda_low, float lambda_high) {
    data().Radial_conductivity_low = lambda_low;
    data().Radial_conductivity_high = lambda_high;
    const double below = current_at(100.0 - 1e-9);
    const double at = current_at(100.0);
    EXPECT_LT(below, at);
    return (below + at) / 2.0;
  }
  // Gains minus losses at a point, the records left as that evaluation
  // leaves them.
  static double residual_at(double current, double temperature) {
    Fill_TB601_input();
    cells().TB601_state.current = current;
    cells().TB601_state.temperature = temperature;
    Compute_TB601_heat_balance(cells().TB601_state, cells().TB601_input);
    return residual(cells().TB601_state);
  }
  static std::string heat_balance_line(const model::TB601StateRecord& s) {
    auto term = [](const char* name, double v) {
      return std::string(name) + format_number(v, "#####0.0#") + " W/m";
    };
    return "TB 601:  " + term("P Joule ", s.p_joule) + "  +  " + term("P Solar ", s.p_solar) +
           "   =   " + term("P Radiation ", s.p_radiation) + "  +  " +
           term("P Convection ", s.p_convection);
  }
};

TEST_F(Tb601KneePoint, SmallResidualAfterFiftyPassesIsAccepted) {
  const double current = current_in_the_jump(1.5F, 1.55F);
  const double t = temperature_at(current);
  EXPECT_NEAR(t, 100.0, 1e-6);
  const double r = std::fabs(residual(cells().TB601_state));
  EXPECT_GT(r, 0.01);
  EXPECT_LT(r, 0.1);
  EXPECT_TRUE(host_->messages.empty());
}

// With a low conductivity below the knee the balance drops by several W/m
// there, from gaining to losing: no temperature meets the tolerance and the
// bracket closes on the knee from both sides. Its upper end is the answer.
TEST_F(Tb601KneePoint, AJumpAcrossZeroGivesTheKneeTemperature) {
  const double current = current_in_the_jump(0.3F, 1.5F);
  const double below = residual_at(current, 100.0 - 0.005);
  const double at = residual_at(current, 100.0);
  EXPECT_GT(below, 3.0);
  EXPECT_LT(at, -3.0);

  for (const int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    model::session().Calc_caller_mode = mode;
    cells() = {};
    set_temperature_direction(number_text(current));
    ST_00_CigreTB601_temp_strom_steady_state();
    EXPECT_EQ(cells().TB601_error_text, "");
    const model::TB601Cells solved = cells();
    const model::TB601StateRecord& s = solved.TB601_state;
    EXPECT_EQ(s.current, current);
    EXPECT_GE(s.temperature, 100.0);
    EXPECT_LT(s.temperature - 100.0, 0.01);
    // The terms belong to that temperature, above the knee: they do not
    // add up, which is the truth at a jump.
    EXPECT_LT(residual(s), -3.0);
    Compute_TB601_heat_balance(cells().TB601_state, cells().TB601_input);
    EXPECT_EQ(s.p_joule, cells().TB601_state.p_joule);
    EXPECT_EQ(s.p_solar, cells().TB601_state.p_solar);
    EXPECT_EQ(s.p_convection, cells().TB601_state.p_convection);
    EXPECT_EQ(s.p_radiation, cells().TB601_state.p_radiation);
    EXPECT_EQ(solved.TB601_radial_temperatures, cells().TB601_radial_temperatures);
    EXPECT_EQ(solved.TB601_skin_factor, cells().TB601_skin_factor);
    EXPECT_EQ(solved.TB601_magnetic_factor, cells().TB601_magnetic_factor);
    // The display of any solution, and no message.
    EXPECT_EQ(shown_("Label8"), heat_balance_line(s));
    EXPECT_EQ(shown_("Label20"), " skin effect factor Brasch:  0.0");
    EXPECT_EQ(shown_("Label26"),
              " skin effect factor:  " + format_number(solved.TB601_skin_factor, "##0.0####"));
    EXPECT_EQ(shown_("Label21"), " magentic heating factor:  " +
                                     format_number(solved.TB601_magnetic_factor, "##0.0###"));
  }
  EXPECT_TRUE(host_->messages.empty());
}

// In a gale over a very low conductivity below the knee the balance would
// jump by more than 1000 W/m: that is taken for a fault, not a jump, and the
// search fails as before.
TEST_F(Tb601KneePoint, AJumpBeyondAnyHeatBalanceStillFails) {
  data().Wind_speed = 20.0;
  data().Ambient_temperature = 20.0;
  data().Knee_point_temperature = 150.0F;
  data().Radial_conductivity_low = 0.3F;
  data().Radial_conductivity_high = 3.0F;
  const double low = current_at(150.0 - 1e-9);
  const double high = current_at(150.0);
  const double current = (low + high) / 2.0;
  EXPECT_GT(residual_at(current, 150.0 - 0.005) - residual_at(current, 150.0), 1000.0);

  set_temperature_direction(number_text(current));
  for (const int16_t mode : {1, 2}) {
    model::session().Calc_caller_mode = mode;
    ST_00_CigreTB601_temp_strom_steady_state();
    EXPECT_EQ(cells().TB601_error_text,
              mode == 1 ? "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 03"
                        : kEntry);
  }
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "ST_00_CigreTB601_temp_strom_steady_state - 006");

  // A failed solve leaves the records of the last pass's upper point: above
  // the knee, cooling more than it is heated, its terms its own.
  const model::TB601Cells after_solve = cells();
  EXPECT_GE(after_solve.TB601_state.temperature, 150.0);
  EXPECT_LT(residual(after_solve.TB601_state), -0.1);
  Compute_TB601_heat_balance(cells().TB601_state, cells().TB601_input);
  EXPECT_EQ(after_solve.TB601_state.p_joule, cells().TB601_state.p_joule);
  EXPECT_EQ(after_solve.TB601_state.p_convection, cells().TB601_state.p_convection);
  EXPECT_EQ(after_solve.TB601_radial_temperatures, cells().TB601_radial_temperatures);
  EXPECT_EQ(after_solve.TB601_skin_factor, cells().TB601_skin_factor);
}

}  // namespace
}  // namespace kelo::test
