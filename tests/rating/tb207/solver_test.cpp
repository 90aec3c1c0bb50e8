// The TB 207 bisection on made-up residuals: rule order, acceptance, the
// failures and what each caller mode does with them.

#include "rating/steady/tb207/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/tb207.h"
#include "support/recording_host.h"

namespace kelo::tb207 {
namespace {

using kelo::EndProgram;
using test::ScopedRecordingHost;

using Residual = std::function<double(double)>;

// A quiet NaN fails every comparison, so neither the balance test nor any sign rule can fire on
// it, and a search fed only NaN runs to its round limit without moving.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts evaluations and remembers the points.
struct Probe {
  Residual f;
  std::vector<double> points;
  // Has the evaluation signature the solver calls: it records x, writes the residual through r and
  // always returns true, so a search driven by a Probe never stops early.
  bool operator()(double x, double& r) {
    points.push_back(x);
    r = f(x);
    return true;
  }
};

// The search as written out longhand: all three points evaluated anew in
// every round. The solver must end where this ends.
Bisection reference_bisection(StartPoints s, const Residual& f) {
  // Each round re-evaluates lo, mid and hi. The first matching rule decides: a balanced point in
  // the order lo, mid, hi; then the lower-half and upper-half rising brackets; then the lower-half
  // and upper-half falling brackets; then the two no-bracket exits.
  Bisection b;
  b.lo = s.lo;
  b.mid = s.mid;
  b.hi = s.hi;
  for (;;) {
    const double fl = f(b.lo), fm = f(b.mid), fh = f(b.hi);
    // A balanced point leaves the bracket as it is; the round counter still rises to 1 before the
    // return below, which the first-balanced-point test expects.
    if (std::abs(fl) <= kTolerance) {
      b.best = b.lo, b.r = fl;
    } else if (std::abs(fm) <= kTolerance) {
      b.best = b.mid, b.r = fm;
    } else if (std::abs(fh) <= kTolerance) {
      b.best = b.hi, b.r = fh;
    } else if (fl < 0 && fm > 0) {
      // In every bracket rule r is the residual at the end that is negative. Example: lo 0 and mid
      // 2000 give hi 2000 and mid 1000.
      b.hi = b.mid, b.r = fl, b.mid = (b.mid + b.lo) / 2, b.best = b.mid;
    } else if (fm < 0 && fh > 0) {
      b.lo = b.mid, b.r = fm, b.mid = (b.hi + b.mid) / 2, b.best = b.mid;
    } else if (fl > 0 && fm < 0) {
      b.hi = b.mid, b.r = fm, b.mid = (b.mid + b.lo) / 2, b.best = b.mid;
    } else if (fm > 0 && fh < 0) {
      b.lo = b.mid, b.r = fh, b.mid = (b.hi + b.mid) / 2, b.best = b.mid;
    } else if (fl > 0 && fm > 0 && fh > 0) {
      // The no-bracket exits return before the counter rises, so those searches report the rounds
      // completed before the exit.
      b.end = BisectionEnd::kNoBracketPositive;
      return b;
    } else if (fl < 0 && fm < 0 && fh < 0) {
      b.end = BisectionEnd::kNoBracketNegative;
      return b;
    }
    // If no rule fired (for example on NaN), nothing moved and the round still counts, so the loop
    // stops only when the 50-round limit is reached.
    ++b.iterations;
    if (std::abs(b.r) <= kTolerance || b.iterations >= 50) return b;
  }
}

TEST(Tb207Bisection, EndsWhereTheLonghandSearchEndsWithOneEvaluationPerRound) {
  struct Case {
    const char* name;
    Direction direction;
    Residual f;
  };
  // The smooth cases have a single root (about 632.46 A for 40 - 1e-4 i², and 71.3 for the
  // temperature case). The step cases never come within tolerance, so they run the full 50 rounds.
  const std::vector<Case> cases = {
      {"falling current balance", Direction::kCurrent,
       [](double i) { return 40.0 - 1e-4 * i * i; }},
      {"rising temperature balance", Direction::kTemperature,
       [](double t) { return 0.8 * (t - 71.3) + 1e-3 * (t - 71.3) * (t - 71.3); }},
      {"root in the upper half, current", Direction::kCurrent,
       [](double i) { return 0.002 * (i - 31234.5); }},
      {"step with no balance", Direction::kCurrent,
       [](double i) { return i < 1234.567 ? 5.0 : -5.0; }},
      {"step in temperature", Direction::kTemperature,
       [](double t) { return t < 80.0 ? 0.4 : -0.4; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe probe{c.f, {}};
    const Bisection got = three_point_bisection(start_points(c.direction), probe);
    const Bisection want = reference_bisection(start_points(c.direction), c.f);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.best, want.best);
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.lo, want.lo);
    EXPECT_EQ(got.mid, want.mid);
    EXPECT_EQ(got.hi, want.hi);
    EXPECT_EQ(got.iterations, want.iterations);
    // Three points in the first round, then only the new midpoint.
    EXPECT_EQ(probe.points.size(), static_cast<size_t>(got.iterations) + 2);
    EXPECT_EQ(std::set<double>(probe.points.begin(), probe.points.end()).size(),
              probe.points.size());
  }
}

TEST(Tb207Bisection, TheFirstBalancedPointWins) {
  // lo and mid both balance: lo is taken, after one round of three evaluations.
  Probe both{[](double i) { return i == 0.0 || i == 2000.0 ? 0.0 : 5.0; }, {}};
  // The residual is 0 at lo and mid and 5 at hi. Rule order makes lo win, and the search returns
  // after one round that made three evaluations.
  Bisection b = three_point_bisection(start_points(Direction::kCurrent), both);
  EXPECT_EQ(b.best, 0.0);
  EXPECT_EQ(b.iterations, 1);
  EXPECT_EQ(both.points.size(), 3u);

  // A start point within 0.001 W/m is accepted as it is.
  Probe mid{[](double i) { return i == 2000.0 ? -0.001 : (i < 2000.0 ? 3.0 : -3.0); }, {}};
  b = three_point_bisection(start_points(Direction::kCurrent), mid);
  EXPECT_EQ(b.best, 2000.0);
  EXPECT_EQ(b.r, -0.001);
  EXPECT_EQ(accepted_current(b), 2000.0);
}

TEST(Tb207Bisection, RuleOrderPrefersTheUpperHalfWhenBothHalvesBracket) {
  // f_lo > 0, f_mid < 0, f_hi > 0: the upper-half rule comes first.
  Probe probe{[](double t) { return t == -100.0 || t == 500.0 ? 1.0 : -1.0; }, {}};
  // The residual is positive at -100 and 500 and negative at 200. The rising upper-half rule fires
  // first, so the fourth evaluation is the new midpoint at 350.
  three_point_bisection(start_points(Direction::kTemperature), probe);
  ASSERT_GE(probe.points.size(), 4u);
  EXPECT_EQ(probe.points[3], 350.0);  // (500 + 200) / 2
}

TEST(Tb207Bisection, AcceptanceAfterTheIterationLimit) {
  // Current: a step never balances, but the points close in within 1 A; the
  // middle one is taken.
  Probe step{[](double i) { return i < 1234.567 ? 5.0 : -5.0; }, {}};
  // The residual keeps the same sign on each side of 1234.567, so every round halves the bracket.
  // After 50 rounds the three points lie within 1 A of the step.
  Bisection b = three_point_bisection(start_points(Direction::kCurrent), step);
  EXPECT_EQ(b.iterations, 50);
  ASSERT_TRUE(accepted_current(b).has_value());
  EXPECT_NEAR(*accepted_current(b), 1234.567, 1e-6);
  EXPECT_EQ(*accepted_current(b), b.mid);

  // The middle point is picked by position, whatever the order.
  Bisection order;
  // With r at 3.0 the residual is nowhere near balanced, so acceptance rests only on the spread of
  // the points. The accepted value is the median by value, not the point named mid.
  order.r = 3.0;
  order.lo = 10.2, order.mid = 10.9, order.hi = 10.5;
  EXPECT_EQ(accepted_current(order), 10.5);
  order.lo = 10.5, order.mid = 10.9, order.hi = 10.2;
  EXPECT_EQ(accepted_current(order), 10.5);
  // A spread of exactly 1.0 A is refused, so acceptance needs the points to span strictly less
  // than 1 A.
  order.lo = 10.2, order.mid = 11.2, order.hi = 10.5;  // 1 A apart: refused
  EXPECT_FALSE(accepted_current(order).has_value());

  // Temperature: a recorded residual of 0.4 W/m passes at the last midpoint;
  // with 0.5 W/m the step itself is the answer: the upper end of the final
  // bracket, which closed on it from both sides.
  for (const double r : {0.4, -0.4, 0.5, -0.5}) {
    SCOPED_TRACE(r);
    Probe t{[r](double x) { return x < 80.0 ? r : -r; }, {}};
    b = three_point_bisection(start_points(Direction::kTemperature), t);
    EXPECT_EQ(b.iterations, 50);
    EXPECT_TRUE(b.bracketed);
    EXPECT_EQ(b.f_lo, r);
    EXPECT_EQ(b.f_hi, -r);
    const auto accepted = accepted_temperature(b);
    ASSERT_TRUE(accepted.has_value());
    if (std::abs(r) < 0.5) {
      EXPECT_EQ(*accepted, b.best);
    } else {
      EXPECT_EQ(*accepted, b.hi);
      EXPECT_GE(b.hi, 80.0);
      EXPECT_LT(b.lo, 80.0);
    }
  }
}

TEST(Tb207Bisection, AJumpIsTakenOnlyFromANarrowBracketThatAStepClosed) {
  // Frozen final brackets with a recorded residual of 3 W/m.
  const auto bracket = [](bool bracketed, double lo, double hi, double f_lo, double f_hi) {
    Bisection b;
    b.iterations = kMaxIterations;
    b.r = 3.0;
    b.lo = lo, b.mid = (lo + hi) / 2, b.hi = hi, b.best = b.mid;
    b.bracketed = bracketed, b.f_lo = f_lo, b.f_hi = f_hi;
    return b;
  };
  // A 0.002-wide bracket with opposite end signs yields hi whichever side is positive. A search
  // without a bracket, a bracket 0.011 wide, a NaN end or two ends of the same sign each yield
  // nothing.
  EXPECT_EQ(accepted_temperature(bracket(true, 79.999, 80.001, 3.0, -2.0)), 80.001);
  EXPECT_EQ(accepted_temperature(bracket(true, 79.999, 80.001, -3.0, 2.0)), 80.001);
  EXPECT_FALSE(accepted_temperature(bracket(false, 79.999, 80.001, 3.0, -2.0)));
  EXPECT_FALSE(accepted_temperature(bracket(true, 79.99, 80.001, 3.0, -2.0)));
  EXPECT_FALSE(accepted_temperature(bracket(true, 79.999, 80.001, kNaN, -2.0)));
  EXPECT_FALSE(accepted_temperature(bracket(true, 79.999, 80.001, 3.0, 2.0)));

  // A step of 600 W/m each way is no jump of a heat balance: the search fails.
  Probe huge{[](double x) { return x < 80.0 ? 600.0 : -600.0; }, {}};
  // The bracket closes on the step, yet residuals of 600 at each end are too large to pass, so the
  // result is refused.
  const Bisection b = three_point_bisection(start_points(Direction::kTemperature), huge);
  EXPECT_TRUE(b.bracketed);
  EXPECT_FALSE(accepted_temperature(b));
}

TEST(Tb207Bisection, NoBracketAndStoppedEvaluations) {
  Probe positive{[](double) { return 1.0; }, {}};
  EXPECT_EQ(three_point_bisection(start_points(Direction::kCurrent), positive).end,
            BisectionEnd::kNoBracketPositive);
  Probe negative{[](double) { return -1.0; }, {}};
  EXPECT_EQ(three_point_bisection(start_points(Direction::kTemperature), negative).end,
            BisectionEnd::kNoBracketNegative);

  // A failing evaluation stops the search at once: mid and hi are not tried.
  int calls = 0;
  // The comma operator counts the call, then returns false, which stops the search.
  const auto failing = [&](double, double&) { return ++calls, false; };
  EXPECT_EQ(three_point_bisection(start_points(Direction::kCurrent), failing).end,
            BisectionEnd::kStopped);
  EXPECT_EQ(calls, 1);
}

// --- the failures through the caller modes ---

class Tb207SolverFailure : public ::testing::Test {
 protected:
  // Clears the TB 207 and message records so that error text from one test cannot leak into the
  // next. Language 2 selects the English message.
  void SetUp() override {
    model::tb207() = {};
    model::messages() = {};
    model::language().UI_language = 2;
  }
  void TearDown() override { model::session() = {}; }

  static std::optional<double> solve(Direction d, Residual f) {
    // Turns a plain residual function into an evaluator that always succeeds, so every failure
    // these tests see comes from the search itself.
    return solve_balance(d, [&](double x, double& r) { return r = f(x), true; });
  }
  static std::string error_text() { return model::tb207().TB207_error_text; }

  ScopedRecordingHost host;
};

// In mode 1 a failure records its text and shows exactly one message box. In mode 2 it records
// text and shows nothing. The recorded text differs between failure kinds and, for a current
// search with no convergence, between the two modes.
TEST_F(Tb207SolverFailure, ErrorTextsByFailureAndMode) {
  const std::string entry = "ST_00_CigreTB207_temp_strom_steady_state";
  struct Case {
    const char* name;
    Direction direction;
    Residual f;
    std::string mode1_text;
    std::string mode2_text;
  };
  const std::vector<Case> cases = {
      {"current, all gaining", Direction::kCurrent, [](double) { return 2.0; }, entry + ": err02 ",
       entry + ": err02 "},
      {"current, all losing", Direction::kCurrent, [](double) { return -2.0; }, entry, entry},
      {"temperature, all gaining", Direction::kTemperature, [](double) { return 2.0; }, entry,
       entry},
      {"temperature, all losing", Direction::kTemperature, [](double) { return -2.0; }, entry,
       entry},
      // No rule ever fires, so the points never close in.
      {"current, no convergence", Direction::kCurrent, [](double) { return kNaN; }, entry,
       entry + " "},
      {"temperature, no convergence", Direction::kTemperature, [](double) { return kNaN; }, entry,
       entry},
      {"temperature, a step beyond any jump of a balance", Direction::kTemperature,
       [](double t) { return t < 80.0 ? 600.0 : -600.0; }, entry, entry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::session().Calc_caller_mode = 1;
    host->messages.clear();
    EXPECT_FALSE(solve(c.direction, c.f).has_value());
    EXPECT_EQ(error_text(), c.mode1_text);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].title, entry);
    EXPECT_EQ(host->messages[0].style, 16);
    EXPECT_EQ(host->messages[0].text,
              "The calculation by Cigre TB207\r\ndid not lead to a usable result!\r\n"
              "Please check your input values for plausibility !\r\n");

    model::session().Calc_caller_mode = 2;
    host->messages.clear();
    EXPECT_FALSE(solve(c.direction, c.f).has_value());
    EXPECT_EQ(error_text(), c.mode2_text);
    EXPECT_TRUE(host->messages.empty());
  }
  // Neither mode 1 nor mode 2 ends the program for any of these failures.
  EXPECT_EQ(host->program_ends, 0);
}

TEST_F(Tb207SolverFailure, OtherModesCloseTheWorkbookThenEnd) {
  for (const int16_t mode : {0, 3, -1}) {
    model::session().Calc_caller_mode = mode;
    host->events.clear();
    // In modes 0, 3 and -1 the failure throws EndProgram instead of returning. The checks below
    // show that no host event is recorded and no error text is stored.
    EXPECT_THROW(solve(Direction::kCurrent, [](double) { return 2.0; }), EndProgram);
    EXPECT_EQ(host->events, (std::vector<std::string>{}));
    EXPECT_TRUE(error_text().empty());
  }
}

TEST_F(Tb207SolverFailure, GermanNoResultMessage) {
  // Language 1 switches the message to German. The shown text is also stored in the messages
  // record.
  model::language().UI_language = 1;
  model::session().Calc_caller_mode = 1;
  solve(Direction::kTemperature, [](double) { return -2.0; });
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(
      host->messages[0].text,
      "Die Berechnungsiteration nach Cigre TB207\r\nergab kein brauchbares Ergebnis!\r\n"
      "Bitte überprüfen Sie ihre Eingabedaten auf Plausibilität !\r\nund Realitätsnähe !\r\n");
  EXPECT_EQ(model::messages().Msg_text, host->messages[0].text);
}

TEST_F(Tb207SolverFailure, AStoppedSearchReportsNothingMore) {
  model::session().Calc_caller_mode = 1;
  // The evaluator itself refused, so solve_balance adds no message and no error text of its own on
  // top of that failure.
  EXPECT_FALSE(
      solve_balance(Direction::kCurrent, [](double, double&) { return false; }).has_value());
  EXPECT_TRUE(host->messages.empty());
  EXPECT_TRUE(error_text().empty());
}

}  // namespace
}  // namespace kelo::tb207
