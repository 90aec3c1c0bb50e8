// The change-of-state integrations on a heat balance with a known answer:
// P_net = I²R − k(θ − θa) with a constant heat capacity C, so that
//   θeq(I) = θa + I²R/k, τ = C/k,
//   kind 2: θ(D) = θeq − (θeq − θ0)·e^(−D/τ),
//   kind 3: t = τ·ln((θeq − θ0)/(θeq − θe)),
//   kind 1: the current whose θeq is (θe − θ0·e^(−D/τ)) / (1 − e^(−D/τ)).

#include "rating/transient/state_change.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo::transient {
namespace {

constexpr double kR = 1e-4;     // Ω/m
constexpr double kK = 1.0;      // W/(m K)
constexpr double kAir = 35.0;   // °C
constexpr double kC = 1000.0;   // J/(m K)
constexpr double kTau = kC / kK;

class LinearBalance final : public Balance {
 public:
  bool net_heat(double current, double temperature, double& p) override {
    ++evaluations;
    if (fail_at > 0 && evaluations >= fail_at) return false;
    p = current * current * kR - kK * (temperature - kAir) + offset;
    return true;
  }
  bool heat_capacity(double, double& mc) override {
    mc = kC;
    return true;
  }
  long evaluations = 0;
  long fail_at = 0;     // the evaluation that fails, 0 none
  double offset = 0.0;  // W/m added to the net heat
};

double equilibrium(double current) {
  return kAir + current * current * kR / kK;
}

double kind2_answer(double current, double theta0, double duration) {
  const double eq = equilibrium(current);
  return eq - (eq - theta0) * std::exp(-duration / kTau);
}

TEST(TemperatureStepRun, FollowsTheExponentialWithinOneStepAndNeverPassesEquilibrium) {
  struct Case {
    Variant variant;
    double current, theta0, duration;
  };
  const Case cases[] = {
      {Variant::kTB601, 700.0, 35.0, 600.0},    // heating: 57.1 °C
      {Variant::kTB207, 700.0, 35.0, 600.0},
      {Variant::kTB601, 400.0, 90.0, 900.0},    // cooling towards 51 °C
      {Variant::kTB207, 400.0, 90.0, 900.0},
      {Variant::kTB601, 700.0, 35.0, 3600.0},   // long: close to 84 °C
      {Variant::kTB601, 700.0, 35.0, 60000.0},  // far beyond: holds below equilibrium
      {Variant::kTB207, 700.0, 35.0, 60000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " A from " << c.theta0 << " for "
                                    << c.duration << " s");
    const VariantConstants k = constants_of(c.variant);
    LinearBalance balance;
    const StepRun run = temperature_step_run(balance, c.current, c.theta0, c.duration,
                                             k.kind2_step, k.kind2_threshold, 0);
    EXPECT_EQ(run.end, RunEnd::kDone);
    const double expected = kind2_answer(c.current, c.theta0, c.duration);
    const double eq = equilibrium(c.current);
    // One step, and the threshold's share near the equilibrium.
    EXPECT_NEAR(run.temperature, expected, k.kind2_step + k.kind2_threshold / kK + 1e-9);
    if (c.theta0 < eq) {
      EXPECT_LT(run.temperature, eq);
      EXPECT_EQ(run.heating_or_cooling, 1);
    } else {
      EXPECT_GT(run.temperature, eq);
      EXPECT_EQ(run.heating_or_cooling, 2);
    }
  }
}

TEST(TemperatureStepRun, StartInEquilibriumStaysAndWritesNoDirection) {
  LinearBalance balance;
  const double eq = equilibrium(700.0);
  const StepRun run = temperature_step_run(balance, 700.0, eq, 600.0, 0.1, 0.01, 0);
  EXPECT_EQ(run.temperature, eq);
  EXPECT_EQ(run.heating_or_cooling, 0);
  EXPECT_EQ(run.steps, 0);
}

TEST(TemperatureStepRun, StepLimitAndFailedBalance) {
  LinearBalance balance;
  StepRun run = temperature_step_run(balance, 700.0, 35.0, 600.0, 0.2, 0.01, 10);
  EXPECT_EQ(run.end, RunEnd::kStepLimit);
  EXPECT_EQ(run.steps, 10);
  LinearBalance failing;
  failing.fail_at = 5;
  run = temperature_step_run(failing, 700.0, 35.0, 600.0, 0.2, 0.01, 0);
  EXPECT_EQ(run.end, RunEnd::kBalanceFailed);
  EXPECT_EQ(failing.evaluations, 5);  // nothing evaluated after the failure
}

TEST(TimeStepRun, ReachesTheTemperatureInTheAnalyticTime) {
  struct Case {
    double current, theta0, theta_end;
  };
  const Case cases[] = {{700.0, 57.11, 70.0}, {700.0, 35.0, 80.0}, {400.0, 90.0, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theta0 << " -> " << c.theta_end);
    LinearBalance balance;
    const StepRun run = time_step_run(balance, c.current, c.theta0, c.theta_end);
    ASSERT_EQ(run.end, RunEnd::kDone);
    const double eq = equilibrium(c.current);
    const double expected = kTau * std::log((eq - c.theta0) / (eq - c.theta_end));
    EXPECT_NEAR(run.time, expected, 1.0);
  }
}

TEST(TimeStepRun, UnreachableTargetsAndTheEqualCase) {
  LinearBalance balance;
  const double eq = equilibrium(700.0);
  // Heating towards a lower temperature, cooling towards a higher one, and
  // a target beyond the equilibrium, which the heat flow only approaches.
  EXPECT_EQ(time_step_run(balance, 700.0, 50.0, 45.0).end, RunEnd::kUnreachable);
  EXPECT_EQ(time_step_run(balance, 400.0, 90.0, 95.0).end, RunEnd::kUnreachable);
  EXPECT_EQ(time_step_run(balance, 700.0, 50.0, eq + 1.0).end, RunEnd::kStepLimit);
  // No net heat at all: only the start temperature itself is reached, at once.
  EXPECT_EQ(time_step_run(balance, 700.0, eq, eq + 5.0).end, RunEnd::kUnreachable);
  StepRun run = time_step_run(balance, 700.0, eq, eq);
  EXPECT_EQ(run.end, RunEnd::kDone);
  EXPECT_EQ(run.time, 0.0);
  // A cooling start whose end is its start takes no time.
  run = time_step_run(balance, 400.0, 90.0, 90.0);
  EXPECT_EQ(run.end, RunEnd::kDone);
  EXPECT_EQ(run.time, 0.0);
  EXPECT_EQ(run.heating_or_cooling, 2);
}

TEST(TimeStepRun, MoreThanTheStepLimitFails) {
  // τ of 10^6 s: 35 → 80 °C at 900 A (θeq 116 °C) takes far beyond 7300 s.
  class Slow final : public Balance {
   public:
    bool net_heat(double i, double t, double& p) override {
      p = i * i * kR - kK * (t - kAir);
      return true;
    }
    bool heat_capacity(double, double& mc) override {
      mc = 1e6;
      return true;
    }
  } slow;
  const StepRun run = time_step_run(slow, 900.0, 35.0, 80.0);
  EXPECT_EQ(run.end, RunEnd::kStepLimit);
  EXPECT_EQ(run.steps, kTimeStepLimit);
}

TEST(SplitDuration, RoundsTheTotalFirst) {
  struct Case {
    double seconds;
    int32_t minutes, secs;
  };
  const Case cases[] = {{179.6, 3, 0},  {179.4, 2, 59}, {2759.6, 46, 0},
                        {0.0, 0, 0},    {0.5, 0, 0},    {1.5, 0, 2},
                        {59.5, 1, 0},   {7299.8, 121, 40}};
  for (const Case& c : cases) {
    int32_t m = -1, s = -1;
    split_duration(c.seconds, m, s);
    EXPECT_EQ(m, c.minutes) << c.seconds;
    EXPECT_EQ(s, c.secs) << c.seconds;
  }
}

TEST(TrialCurrentBracket, ClassesAndBands) {
  struct Case {
    double duration, area, i2, i3;
  };
  const Case cases[] = {
      {60.0, 1000.0, 18000, 32000}, {2.0, 125.0, 8000, 16000},  {1800.0, 300.0, 3600, 7200},
      {1801.0, 300.0, 1800, 3600},  {0.0, 125.0, 10000, 25000}, {1.99, 125.01, 30000, 60000},
      {1400.0, 600.0, 3000, 6000},  {1399.0, 600.0, 4000, 8000},
  };
  for (const Case& c : cases) {
    double i2 = 0, i3 = 0;
    Choose_trial_current_bracket(c.duration, c.area, i2, i3);
    EXPECT_EQ(i2, c.i2) << c.duration << " s, " << c.area << " mm²";
    EXPECT_EQ(i3, c.i3) << c.duration << " s, " << c.area << " mm²";
  }
}

TEST(AdmissibleCurrentSearch, FindsTheCurrentThatReachesTheTemperatureInTime) {
  struct Case {
    Variant variant;
    double theta0, theta_end, duration, reference;
  };
  const Case cases[] = {
      {Variant::kTB601, 70.0, 80.0, 300.0, 700.0},   // heating
      {Variant::kTB207, 70.0, 80.0, 300.0, 700.0},
      {Variant::kTB601, 80.0, 60.0, 1200.0, 900.0},  // cooling
      {Variant::kTB207, 80.0, 60.0, 1200.0, 900.0},
      {Variant::kTB601, 70.0, 70.0, 600.0, 591.6},   // holding: the steady current
      {Variant::kTB601, 50.0, 90.0, 20.0, 500.0},    // a short, hot overload
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.variant == Variant::kTB601 ? "TB601 " : "TB207 ")
                                    << c.theta0 << " -> " << c.theta_end << " in " << c.duration);
    LinearBalance balance;
    const Search s = admissible_current_search(balance, c.variant, c.theta0, c.theta_end,
                                               c.duration, c.reference, 264.0);
    ASSERT_EQ(s.end, SearchEnd::kFound);
    const double e = std::exp(-c.duration / kTau);
    const double eq = (c.theta_end - c.theta0 * e) / (1.0 - e);
    const double expected = std::sqrt(kK * (eq - kAir) / kR);
    // The accepted current was simulated: its own run ends near the target.
    const StepRun check =
        temperature_step_run(balance, s.current, c.theta0, c.duration, kTrialStep, 0.01, 0);
    EXPECT_NEAR(check.temperature, c.theta_end, 0.2 + kTrialStep);
    EXPECT_NEAR(s.current, expected, expected * 0.02);
  }
}

TEST(AdmissibleCurrentSearch, TargetBelowTheCoolestTrialFails) {
  // Cooling for 60 s at no current reaches about 78 °C; 40 °C is out of reach.
  LinearBalance balance;
  const Search s =
      admissible_current_search(balance, Variant::kTB601, 80.0, 40.0, 60.0, 900.0, 264.0);
  EXPECT_EQ(s.end, SearchEnd::kOutside);
  EXPECT_EQ(s.passes, 0);
}

TEST(Chain, StatesFollowEachOtherAndAFailureStopsTheChain) {
  std::array<model::StepRecord, 6> steps{};
  steps[0] = {2, 700.0, 0.0, 10, 0, 0, 0};   // 10 min at 700 A
  steps[1] = {3, 700.0, 70.0, 0, 0, 0, 0};   // until 70 °C
  steps[2] = {1, 0.0, 80.0, 5, 0, 0, 0};     // admissible current for 5 min to 80 °C
  steps[3] = {3, 400.0, 200.0, 0, 0, 0, 0};  // 200 °C at 400 A: never
  steps[4] = {2, 500.0, 0.0, 1, 0, 0, 0};
  LinearBalance balance;
  const Chain chain = run_chain(balance, Variant::kTB601, steps, 35.0, 700.0, 264.0);
  EXPECT_EQ(chain.end, ChainEnd::kStateFailed);
  EXPECT_EQ(chain.failed_state, 4);
  EXPECT_EQ(chain.failed_kind, 3);

  const double t1 = kind2_answer(700.0, 35.0, 600.0);
  EXPECT_NEAR(steps[0].Temperature, t1, 0.11);
  const double t2 = kTau * std::log((84.0 - steps[0].Temperature) / (84.0 - 70.0));
  EXPECT_NEAR(steps[1].Minutes * 60 + steps[1].Seconds, t2, 1.0);
  EXPECT_NEAR(steps[2].Current, 857.8, 857.8 * 0.02);
  EXPECT_EQ(steps[3].No_convergence, 1);
  // Nothing after the failure is touched.
  EXPECT_EQ(steps[4].Temperature, 0.0);
  EXPECT_EQ(steps[4].No_convergence, 0);
  EXPECT_EQ(steps[4].Heating_or_cooling, 0);
}

TEST(Chain, AFailingHeatBalanceEndsTheStateAtOnce) {
  std::array<model::StepRecord, 6> steps{};
  steps[0] = {2, 700.0, 0.0, 10, 0, 0, 0};
  steps[1] = {2, 700.0, 0.0, 10, 0, 0, 0};
  LinearBalance balance;
  balance.fail_at = 100;  // inside state 1
  const Chain chain = run_chain(balance, Variant::kTB207, steps, 35.0, 700.0, 264.0);
  EXPECT_EQ(chain.end, ChainEnd::kBalanceFailed);
  EXPECT_EQ(chain.failed_state, 1);
  EXPECT_EQ(steps[0].No_convergence, 1);
  EXPECT_EQ(balance.evaluations, 100);
  EXPECT_EQ(steps[1].Temperature, 0.0);
}

}  // namespace
}  // namespace kelo::transient

namespace kelo::transient {
namespace {

// The search as plainly written: all three trials simulated in full in
// every pass. The search itself skips currents it has simulated already
// and stops a trial once it is past the target; neither may change what it
// finds.
Search plain_search(Balance& balance, Variant variant, double theta0, double theta_end,
                    double duration, double reference, double area) {
  const VariantConstants c = constants_of(variant);
  Search s;
  auto& I = s.I_it;
  auto& T = s.Temp_it;
  I = initial_trial_currents(theta0, theta_end, duration, reference, area);
  for (;;) {
    for (std::size_t k = 0; k < 3; ++k) {
      const StepRun run = temperature_step_run(balance, I[k], theta0, duration, kTrialStep,
                                               c.trial_threshold, kTrialStepLimit);
      T[k] = run.temperature;
      const bool past = run.heating_or_cooling == 1
                            ? run.temperature > theta_end + c.accept_deviation
                            : run.temperature < theta_end - c.accept_deviation;
      if (run.end == RunEnd::kStepLimit && !past) {
        s.end = SearchEnd::kTrialStepLimit;
        return s;
      }
    }
    const double e = theta_end;
    int hit = -1;
    int move = 0;  // -1 lower, 1 upper
    if (c.any_trial_accepted) {
      for (int k = 0; k < 3 && hit < 0; ++k)
        if (std::fabs(e - T[static_cast<std::size_t>(k)]) < c.accept_deviation) hit = k;
      if (hit < 0) {
        if (T[0] <= e && e <= T[1]) move = -1;
        else if (T[1] <= e && e <= T[2]) move = 1;
        else if (e < T[0] - 0.1 || e > T[2] + 0.1) return s.end = SearchEnd::kOutside, s;
      }
    } else {
      if (T[0] <= e && e <= T[1]) move = -1;
      else if (T[1] <= e && e <= T[2]) move = 1;
      else if (!(T[0] <= e && e <= T[2])) return s.end = SearchEnd::kOutside, s;
      if (move != 0 && std::fabs(e - T[1]) <= c.accept_deviation) hit = 1;
    }
    ++s.passes;
    if (s.passes >= kPassLimit) return s.end = SearchEnd::kPassLimit, s;
    if (hit >= 0) {
      s.current = I[static_cast<std::size_t>(hit)];
      return s;
    }
    if (move < 0) {
      I[2] = I[1];
      I[1] = (I[0] + I[1]) / 2.0;
    } else if (move > 0) {
      I[0] = I[1];
      I[1] = (I[1] + I[2]) / 2.0;
    }
  }
}

// Resistance rising with the temperature, so the run-away trials of the
// bracket table really run away.
class HeatingUpBalance final : public Balance {
 public:
  bool net_heat(double i, double t, double& p) override {
    p = i * i * 1.2e-4 * (1.0 + 0.004 * (t - 20.0)) - 0.9 * (t - 30.0);
    return true;
  }
  bool heat_capacity(double t, double& mc) override {
    mc = 950.0 * (1.0 + 0.0004 * (t - 20.0));
    return true;
  }
};

TEST(AdmissibleCurrentSearch, SkippingKnownTrialsAndStoppingPastTheTargetChangeNothing) {
  struct Case {
    double theta0, theta_end, duration, area;
  };
  const Case cases[] = {{80, 100, 1200, 264}, {80, 100, 60, 264},   {50, 90, 600, 120},
                        {60, 150, 5, 600},    {90, 60, 900, 264},   {80, 80, 600, 264},
                        {40, 45, 1800, 300},  {40, 45, 1801, 300},  {100, 60, 30, 264}};
  int found = 0;
  for (Variant v : {Variant::kTB601, Variant::kTB207}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (v == Variant::kTB601 ? "TB601 " : "TB207 ")
                                      << c.theta0 << " -> " << c.theta_end << " in "
                                      << c.duration << " s");
      HeatingUpBalance a, b;
      const double reference = std::sqrt(0.9 * (c.theta0 - 30.0) /
                                         (1.2e-4 * (1.0 + 0.004 * (c.theta0 - 20.0))));
      const Search fast =
          admissible_current_search(a, v, c.theta0, c.theta_end, c.duration, reference, c.area);
      const Search plain = plain_search(b, v, c.theta0, c.theta_end, c.duration, reference, c.area);
      EXPECT_EQ(fast.end, plain.end);
      EXPECT_EQ(fast.passes, plain.passes);
      EXPECT_EQ(fast.current, plain.current);
      if (fast.end == SearchEnd::kFound) ++found;
    }
  }
  EXPECT_GE(found, 14);
}

}  // namespace
}  // namespace kelo::transient
