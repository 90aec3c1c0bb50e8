#include <gtest/gtest.h>

#include <cmath>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "rating/steady/webs_kirn/kirn.h"
#include "rating/steady/webs_kirn/webs.h"
#include "rating/webs_kirn/steady_case.h"

namespace kelo {
namespace {

// The Webs and Kirn searches are one algorithm over two current routines.
struct MethodUnderTest {
  const char* name;
  bool (*current)();
  bool (*solve)();
  double model::WebsKirnCells::*current_cell;
  double model::WebsKirnCells::*result_cell;
  int16_t model::WebsKirnCells::*failed_cell;
};

// Test names and logs show the method's name rather than the struct's bytes.
[[maybe_unused]] void PrintTo(const MethodUnderTest& m, std::ostream* os) {
  *os << m.name;
}

const MethodUnderTest kWebs{"Webs",
                            &S1_Rechnung_strom_webs,
                            &Solve_temperature_webs,
                            &model::WebsKirnCells::Webs_current,
                            &model::WebsKirnCells::Webs_result,
                            &model::WebsKirnCells::Webs_failed};
const MethodUnderTest kKirn{"Kirn",
                            &S1_Rechnung_strom_kirn,
                            &Solve_temperature_kirn,
                            &model::WebsKirnCells::Kirn_current,
                            &model::WebsKirnCells::Kirn_result,
                            &model::WebsKirnCells::Kirn_failed};

class TemperatureSolver : public test::SteadyCase,
                          public ::testing::WithParamInterface<MethodUnderTest> {
 protected:
  const MethodUnderTest& m() const { return GetParam(); }
  double current_at(double temperature) {
    in().Conductor_temperature = temperature;
    EXPECT_TRUE(m().current());
    return cells().*m().current_cell;
  }
  void solve_for(double current) {
    in().Current_per_subconductor_text = number_text(current);
    EXPECT_TRUE(m().solve());
  }
  double result() { return cells().*m().result_cell; }
  int count() { return cells().Webs_Kirn_iteration_count; }
};

TEST_P(TemperatureSolver, RoundTripCurrentToTemperatureAndBack) {
  for (double temperature : {40.0, 80.0, 150.0, 310.0}) {
    SCOPED_TRACE(temperature);
    const double wanted = current_at(temperature);
    solve_for(wanted);
    EXPECT_EQ(in().Conductor_temperature, result());
    EXPECT_GE(count(), 1);
    EXPECT_LT(count(), 100);
    // Accepted within 0.1 A in the first stage, and the current left is the
    // one at the temperature found.
    const double found = result();
    EXPECT_NEAR(cells().*m().current_cell, wanted, 0.1);
    EXPECT_NEAR(current_at(found), wanted, 0.1);
    EXPECT_NEAR(found, temperature, 1.0);
  }
}

TEST_P(TemperatureSolver, CurrentAtTheMiddleTemperatureEndsAfterOneIteration) {
  const double at225 = current_at(225.0);
  // The cell already holds the wanted current: the search still runs.
  solve_for(at225);
  EXPECT_EQ(result(), 225.0);
  EXPECT_EQ(count(), 1);
}

TEST_P(TemperatureSolver, StagesWidenTheToleranceAndGiveUpAt400) {
  const double at500 = current_at(500.0);
  struct Case {
    double above;  // A above the current at 500 °C
    double temperature;
    int iterations;
  };
  const Case cases[] = {
      {0.5, 500.0, 101},    // no bracket; accepted within 1 A in stage 2
      {5.0, 500.0, 201},    // accepted within 10 A in stage 3
      {15.0, 9999.0, 400},  // never: gives up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.above);
    solve_for(at500 + c.above);
    EXPECT_EQ(result(), c.temperature);
    EXPECT_EQ(in().Conductor_temperature, c.temperature);
    EXPECT_EQ(count(), c.iterations);
  }
  // After giving up the current is that of the last middle point (225 °C).
  EXPECT_DOUBLE_EQ(cells().*m().current_cell, current_at(225.0));
}

TEST_P(TemperatureSolver, FailedEvaluationStopsTheSearchWithoutAResult) {
  const double wanted = current_at(80.0);
  in().Span_length = 0.0;               // Kirn fails
  in().Layer_dc_resistivity_20C = 0.0;  // Webs fails
  in().Current_per_subconductor_text = number_text(wanted);
  EXPECT_FALSE(m().solve());
  EXPECT_EQ(cells().*m().failed_cell, -1);
  EXPECT_EQ(result(), 9999.0);
  EXPECT_EQ(in().Conductor_temperature, 9999.0);
  EXPECT_EQ(count(), 0);
}

TEST_P(TemperatureSolver, CurrentTextThatIsNoNumberGoesToTheCaller) {
  // A count from an earlier solve must not survive into this one.
  cells().Webs_Kirn_iteration_count = 37;
  in().Current_per_subconductor_text = "abc";
  try {
    m().solve();
    FAIL() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
  EXPECT_EQ(count(), 0);
}

INSTANTIATE_TEST_SUITE_P(WebsAndKirn, TemperatureSolver, ::testing::Values(kWebs, kKirn),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelo
