// The shared three-point bisection on injected balances: a linear one, a
// step (a jump of the balance, as at the TB 601 knee point), one without a
// sign change and one whose evaluation fails, each under the rules of
// TB 207/TB 601 (bracket ends reused, both slopes) and of Webs/Kirn (all
// three points every pass, a falling residual only).

#include "rating/steady/bisection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rating/steady/jump_acceptance.h"

namespace kelo::steady {
namespace {

struct Nothing {};

constexpr BisectionRules kTbRules{0.001, 50, true, false};
constexpr BisectionRules kWebsKirnRules{0.1, 100, false, true};

struct Case {
  const char* name;
  BisectionRules rules;
  double lo, mid, hi;
  std::function<double(double)> balance;
  int fail_at_evaluation;  // 0: never fails
  BisectionEnd end;
  int passes;  // -1: any
  // Where the search must have settled (NaN: nowhere in particular).
  double near;
  double within;
  bool jump;  // the final bracket closed on a jump: accepted at its upper end
};

const double kNaN = std::nan("");

TEST(SharedBisection, InjectedBalancesUnderTheRulesOfEachMethod) {
  const auto falling = [](double x) { return 80.0 - x; };
  const auto rising = [](double x) { return x - 80.0; };
  const auto step = [](double x) { return x < 80.3 ? 5.0 : -5.0; };
  const auto positive = [](double) { return 1.0; };
  const Case cases[] = {
      {"TB, falling line", kTbRules, -100, 200, 500, falling, 0, BisectionEnd::kSettled, -1, 80.0,
       0.001, false},
      {"TB, rising line", kTbRules, 0, 2000, 99999, rising, 0, BisectionEnd::kSettled, -1, 80.0,
       0.001, false},
      {"TB, step", kTbRules, -100, 200, 500, step, 0, BisectionEnd::kSettled, 50, 80.3, 0.01, true},
      {"TB, no sign change", kTbRules, -100, 200, 500, positive, 0,
       BisectionEnd::kNoBracketPositive, 0, kNaN, 0, false},
      {"TB, fails in the second pass", kTbRules, -100, 200, 500, falling, 4, BisectionEnd::kStopped,
       1, kNaN, 0, false},
      {"Webs/Kirn, falling line", kWebsKirnRules, -50, 225, 500, falling, 0, BisectionEnd::kSettled,
       -1, 80.0, 0.1, false},
      // A rising residual never narrows: every pass repeats the bracket.
      {"Webs/Kirn, rising line", kWebsKirnRules, -50, 225, 500, rising, 0, BisectionEnd::kSettled,
       100, 225.0, 0.0, false},
      {"Webs/Kirn, step", kWebsKirnRules, -50, 225, 500, step, 0, BisectionEnd::kSettled, 100, 80.3,
       0.01, true},
      {"Webs/Kirn, no sign change", kWebsKirnRules, -50, 225, 500, positive, 0,
       BisectionEnd::kSettled, 100, 225.0, 0.0, false},
      {"Webs/Kirn, fails in the second pass", kWebsKirnRules, -50, 225, 500, falling, 4,
       BisectionEnd::kStopped, 1, kNaN, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> points;
    auto b = bisection_from<Nothing>(c.lo, c.mid, c.hi);
    bisect(b, c.rules, [&](double x, double& r, Nothing&) {
      points.push_back(x);
      if (static_cast<int>(points.size()) == c.fail_at_evaluation) return false;
      r = c.balance(x);
      return true;
    });
    EXPECT_EQ(b.end, c.end);
    if (c.passes >= 0) {
      EXPECT_EQ(b.passes, c.passes);
    }

    // The points of the first pass, in the method's order; later passes
    // evaluate only the new middle point, or all three again.
    ASSERT_GE(points.size(), 3U);
    const std::vector<double> first(points.begin(), points.begin() + 3);
    const std::vector<double> order = c.rules.reuse_ends ? std::vector<double>{c.lo, c.mid, c.hi}
                                                         : std::vector<double>{c.lo, c.hi, c.mid};
    EXPECT_EQ(first, order);
    if (b.end == BisectionEnd::kSettled) {
      const std::size_t per_pass = c.rules.reuse_ends ? 1 : 3;
      const std::size_t first_pass = 3;
      EXPECT_EQ(points.size(), first_pass + per_pass * static_cast<std::size_t>(b.passes - 1));
    }

    if (std::isnan(c.near)) continue;
    if (c.jump) {
      // The bracket has closed on the jump and the residual never met the
      // tolerance: the upper end is the answer.
      EXPECT_GT(std::fabs(b.r), c.rules.tolerance);
      EXPECT_TRUE(b.bracketed);
      EXPECT_LT(b.lo.x, 80.3);
      EXPECT_GE(b.hi.x, 80.3);
      const auto at_jump =
          temperature_at_jump({b.bracketed, b.lo.x, b.hi.x, b.lo.residual, b.hi.residual});
      ASSERT_TRUE(at_jump.has_value());
      EXPECT_EQ(*at_jump, b.hi.x);
      continue;
    }
    EXPECT_NEAR(b.best, c.near, c.within);
    EXPECT_EQ(b.r, c.balance(b.best));
  }
}

// Webs and Kirn go on by the middle point after a narrowing, TB 207 and
// TB 601 by the residual the narrowing rule names; a bracket with its sign
// change in the upper half narrows by the same midpoint either way.
TEST(SharedBisection, ResidualAfterANarrowingFollowsTheRules) {
  const auto balance = [](double x) { return 10.0 - x; };
  for (const BisectionRules& rules : {kTbRules, kWebsKirnRules}) {
    BisectionRules one_pass = rules;
    one_pass.pass_limit = 1;
    auto b = bisection_from<Nothing>(0.0, 4.0, 16.0);
    bisect(b, one_pass, [&](double x, double& r, Nothing&) {
      r = balance(x);
      return true;
    });
    EXPECT_TRUE(b.bracketed);
    EXPECT_EQ(b.lo.x, 4.0);
    EXPECT_EQ(b.mid.x, 10.0);
    EXPECT_EQ(b.hi.x, 16.0);
    EXPECT_EQ(b.r, rules.falling_only ? 6.0 : -6.0);
  }
}

}  // namespace
}  // namespace kelo::steady
