// The TATL of a transient workbook row: trial currents by cross-section and
// duration, the search on heat balances with a known answer, its status
// codes, and the row on the real TB 601 method.

#include "rating/transient/tatl_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/method_balance.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::transient {
namespace {

TEST(TatlTrialCurrents, FactorsByCrossSectionAndDuration) {
  struct Case {
    double area, duration, f1, f2;
  };
  const Case cases[] = {
      {100.0, 25.0, 8.0, 16.0},  // class A, 20 to 35 s: larger than its neighbours
      {125.0, 20.0, 8.0, 16.0},  // 125 mm² still class A; 20 s opens the band
      {125.0, 19.9, 6.0, 12.0},   {125.0, 35.0, 6.0, 12.0},
      {1000.0, 1800.0, 1.3, 1.6},                               // class D; 1800 s closes its band
      {1000.0, 1800.5, 1.2, 1.4}, {1000.1, 3600.0, 1.15, 1.3},  // class E, above 2800 s
      {1500.0, 2800.0, 1.3, 1.6},  // 2800 s still in the band above 1800
      {250.0, 1.0, 30.0, 60.0},    // class B, below 2 s
      {250.1, 2.0, 25.0, 50.0},    // class C, 2 s opens its band
      {500.0, 1000.0, 1.25, 2.0}, {600.0, 1399.0, 1.5, 2.5},
      {600.0, 1400.0, 1.3, 1.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area << " mm², " << c.duration << " s");
    double i2 = 0, i3 = 0;
    Choose_TATL_trial_currents(c.duration, 400.0, c.area, i2, i3);
    EXPECT_DOUBLE_EQ(i2, c.f1 * 400.0);
    EXPECT_DOUBLE_EQ(i3, c.f2 * 400.0);
  }
}

// P_net = I²R − k(θ − θa) with a constant heat capacity C:
//   θeq(I) = θa + I²R/k, θ(T) = θeq − (θeq − θ0)·e^(−T/τ), τ = C/k,
// so the TATL is the current whose θeq is (L − θ0·e^(−T/τ)) / (1 − e^(−T/τ)).
constexpr double kR = 1e-4;  // Ω/m
constexpr double kK = 1.0;   // W/(m K)
constexpr double kAir = 35.0;
constexpr double kC = 1000.0;

class LinearBalance final : public Balance {
 public:
  bool net_heat(double current, double temperature, double& p) override {
    ++evaluations;
    if (fail_at > 0 && evaluations >= fail_at) return false;
    p = current * current * kR - kK * (temperature - kAir);
    return true;
  }
  bool heat_capacity(double, double& mc) override {
    mc = kC;
    return true;
  }
  long evaluations = 0;
  long fail_at = 0;
};

double steady_current(double temperature) {
  return std::sqrt((temperature - kAir) * kK / kR);
}

double end_temperature(double current, double theta0, double duration) {
  const double eq = kAir + current * current * kR / kK;
  return eq - (eq - theta0) * std::exp(-duration * kK / kC);
}

double tatl_answer(double theta0, double limit, double duration) {
  const double e = std::exp(-duration * kK / kC);
  return steady_current((limit - theta0 * e) / (1.0 - e));
}

TEST(TatlSearch, FindsTheCurrentThatReachesTheLimitAtTheEndOfTheDuration) {
  struct Case {
    double area, duration, preload;  // preload in percent of the PATL
  };
  const Case cases[] = {
      {243.0, 900.0, 50.0}, {243.0, 900.0, 90.0},   {100.0, 25.0, 50.0},
      {100.0, 600.0, 10.0}, {1200.0, 3600.0, 80.0}, {490.0, 60.0, 70.0},
  };
  const float limit = 80.0F;
  const auto patl = static_cast<float>(steady_current(limit));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.area << " mm², " << c.duration << " s, preload " << c.preload << " %");
    const double preload = patl * c.preload / 100.0;
    const double theta0 = kAir + preload * preload * kR / kK;
    LinearBalance balance;
    const TatlResult r =
        tatl_search(balance, theta0, limit, static_cast<float>(c.duration), patl, c.area);
    ASSERT_EQ(r.status, TatlStatus::kFound);
    EXPECT_GT(r.current, patl);
    // Its own run met the limit within the tolerance, less one step it may
    // have overshot by.
    EXPECT_NEAR(end_temperature(r.current, theta0, c.duration), limit, 0.2 + kTatlStep);
    const double exact = tatl_answer(theta0, limit, c.duration);
    const double slope = 2.0 * exact * kR / kK * (1.0 - std::exp(-c.duration * kK / kC));
    EXPECT_NEAR(r.current, exact, (0.2 + kTatlStep) / slope + 0.01);
  }
}

// The limit lies beyond every trial: above what the largest current reaches,
// or below where the PATL run already ends.
TEST(TatlSearch, LimitOutsideTheTrialsIsOutOfReach) {
  const float limit = 80.0F;
  struct Case {
    const char* what;
    float patl;
  };
  const Case cases[] = {
      {"third trial 30 K short", 100.0F},  // trials 100, 200, 400 A: θeq at most 51 °C
      {"PATL run far beyond", 1500.0F},    // θeq 260 °C
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinearBalance balance;
    const TatlResult r = tatl_search(balance, 40.0, limit, 900.0F, c.patl, 243.0);
    EXPECT_EQ(r.status, TatlStatus::kOutOfReach);
    EXPECT_EQ(r.current, 0.0);
    EXPECT_EQ(r.iterations, 1);
  }
}

// A balance whose runs heat at a fixed rate until a temperature "wall" of
// each current, where the net heat vanishes and the run holds: the end
// temperature of a current is whatever the test wants.
class WallBalance final : public Balance {
 public:
  explicit WallBalance(std::function<double(double)> wall) : wall_(std::move(wall)) {}
  bool net_heat(double current, double temperature, double& p) override {
    ++evaluations;
    p = temperature < wall_(current) ? 1e3 : 0.0;
    return true;
  }
  bool heat_capacity(double, double& mc) override {
    mc = 1.0;
    return true;
  }
  long evaluations = 0;

 private:
  std::function<double(double)> wall_;
};

TEST(TatlSearch, ATrialExactlyTheToleranceBelowTheLimitGivesNoUntestedCurrent) {
  // Every trial holds below 79.85 °C: the largest ends at 79.8 °C, exactly
  // the tolerance short of the limit. There is no bracket and no near hit;
  // the search must not hand back the middle current as if found.
  WallBalance balance([](double current) { return current > 1400.0 ? 79.85 : 60.0; });
  const TatlResult r = tatl_search(balance, 40.0, 80.0F, 900.0F, 500.0F, 243.0);
  EXPECT_NEAR(r.end_temperature[2], 79.8, 1e-9);
  EXPECT_EQ(r.status, TatlStatus::kOutOfReach);
  EXPECT_EQ(r.current, 0.0);
}

TEST(TatlSearch, NoTrialWithinTheToleranceInAHundredIterations) {
  // The end temperature jumps from 1 K below the limit to 1 K above it.
  WallBalance balance([](double current) { return current < 1234.5 ? 79.05 : 81.05; });
  const TatlResult r = tatl_search(balance, 40.0, 80.0F, 900.0F, 500.0F, 243.0);
  EXPECT_EQ(r.status, TatlStatus::kNoConvergence);
  EXPECT_EQ(r.iterations, kTatlIterationLimit);
  EXPECT_EQ(r.current, 0.0);
  // It narrowed onto the jump.
  EXPECT_LT(r.I_it[0], 1234.5);
  EXPECT_GE(r.I_it[2], 1234.5);
}

TEST(TatlSearch, ARunawayPatlTrialIsOutOfReachWithoutRunningToTheStepLimit) {
  // The PATL trial heats without end at 1000 K/s for an hour. Once it is
  // past the limit by more than the tolerance it can only end further
  // beyond: the limit lies below the PATL run.
  WallBalance balance([](double) { return 1e12; });
  const TatlResult r = tatl_search(balance, 40.0, 80.0F, 3600.0F, 500.0F, 243.0);
  EXPECT_EQ(r.status, TatlStatus::kOutOfReach);
  EXPECT_GT(r.end_temperature[0], 80.2);
  EXPECT_LT(balance.evaluations, 3 * 500);
}

TEST(TatlSearch, AFailingBalanceEndsTheSearch) {
  LinearBalance balance;
  balance.fail_at = 50;
  const auto patl = static_cast<float>(steady_current(80.0));
  const TatlResult r = tatl_search(balance, 46.0, 80.0F, 900.0F, patl, 243.0);
  EXPECT_EQ(r.status, TatlStatus::kFailed);
  EXPECT_EQ(r.current, 0.0);
  EXPECT_EQ(balance.evaluations, 50);
}

// ------------------------------------------------------ the real method

class TatlRow : public ::testing::Test {
 protected:
  void SetUp() override {
    model::context() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 2;
    model::language().UI_language = 2;
    model::input() = test::valid_case(test::Method::kTB601);
  }
  void TearDown() override { model::context() = {}; }

  // The steady TB 601 current at a conductor temperature, per sub-conductor.
  static float patl(double temperature) {
    auto& in = model::input();
    in.Mode_current_from_temperature = -1;
    in.Mode_temperature_from_current = 0;
    in.Conductor_temperature = temperature;
    const steady::MethodOutcome out = steady::run_tb601();
    EXPECT_TRUE(out.ok) << out.error_text;
    return static_cast<float>(out.current);
  }

  // The steady temperature at a current, which leaves TB601_input as the
  // row evaluation finds it.
  static double preload_temperature(double current) {
    auto& in = model::input();
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = number_text(current);
    const steady::MethodOutcome out = steady::run_tb601();
    EXPECT_TRUE(out.ok) << out.error_text;
    return out.temperature;
  }

  test::ScopedRecordingHost host_;
};

TEST_F(TatlRow, TatlFallsAsThePreloadRisesAndItsRunMeetsTheLimit) {
  const float limit = 80.0F;
  const float duration = 900.0F;
  const float p = patl(limit);
  double previous = 1e9;
  for (double percent : {10.0, 50.0, 90.0}) {
    SCOPED_TRACE(testing::Message() << "preload " << percent << " %");
    const double theta0 = preload_temperature(p * percent / 100.0);
    ASSERT_LT(theta0, limit);
    int64_t evaluations = 0;
    const TatlResult r = TS_S01_CigreTB601_temp_strom_transient_state_Excel(theta0, limit, duration,
                                                                            p, &evaluations);
    ASSERT_EQ(r.status, TatlStatus::kFound);
    EXPECT_GT(r.current, p);
    EXPECT_LT(r.current, previous);
    previous = r.current;
    EXPECT_GT(evaluations, 0);
    // The found current, run once more on the same records, ends at the limit.
    MethodBalance balance(Variant::kTB601, HeatCapacityFormula::kByKind);
    const StepRun run = temperature_step_run(balance, r.current, theta0, duration, kTatlStep,
                                             kTatlThreshold, kTatlStepLimit);
    EXPECT_LT(std::fabs(run.temperature - limit), 0.2);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(TatlRow, ARefusedConductorKindRunsNothingAndShowsNothing) {
  const float p = patl(80.0F);
  const double theta0 = preload_temperature(p * 0.5);
  model::input().Conductor_type = 3;
  ASSERT_TRUE(tatl_kind_refusal().has_value());
  EXPECT_NE(tatl_kind_refusal()->find("conductor database"), std::string::npos);
  int64_t evaluations = -1;
  const TatlResult r =
      TS_S01_CigreTB601_temp_strom_transient_state_Excel(theta0, 80.0F, 900.0F, p, &evaluations);
  EXPECT_EQ(r.status, TatlStatus::kKindRefused);
  EXPECT_EQ(evaluations, 0);
  EXPECT_TRUE(host_->messages.empty());
  model::input().Conductor_type = 2;
  EXPECT_FALSE(tatl_kind_refusal().has_value());
}

TEST_F(TatlRow, ARunTimeErrorIsThePreloadsFailureWithTheWorkbookLeftOpen) {
  const float p = patl(80.0F);
  const double theta0 = preload_temperature(p * 0.5);
  // No mass: a heat capacity of 0 would let no time pass.
  model::input().Layer_density = 0.0;
  model::input().Core_density = 0.0;
  const TatlResult r = TS_S01_CigreTB601_temp_strom_transient_state_Excel(theta0, 80.0F, 900.0F, p);
  EXPECT_EQ(r.status, TatlStatus::kFailed);
  EXPECT_EQ(r.error_number, err::kInvalidCall);
  EXPECT_EQ(model::tb601().TB601_error_text, "TS_S01_CigreTB601_temp_strom_transient_state_Excel");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(host_->workbook_closes, 0);
}

}  // namespace
}  // namespace kelo::transient
