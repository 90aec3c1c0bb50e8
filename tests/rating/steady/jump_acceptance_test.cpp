// The acceptance of a temperature search's final bracket where the heat
// balance jumps, on frozen brackets.

#include "rating/steady/jump_acceptance.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace kelo::steady {
namespace {

// NaN and infinity give residuals that are not finite; an end like that must refuse the bracket.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(JumpAcceptance, OnlyANarrowBracketClosedOnASignChangeGivesItsUpperEnd) {
  struct Case {
    const char* name;
    FinalBracket bracket;
    std::optional<double> want;
  };
  // The widths 0.006 K, 0.011 K and exactly 0.01 K show that only a bracket strictly narrower than
  // 0.01 K is taken. The jump between ends of opposite sign counts as 600 + 400 = 1000 W/m and is
  // accepted, while 1000.5 W/m is refused.
  const Case cases[] = {
      {"gaining below, losing above", {true, 99.995, 100.001, 6.5, -5.9}, 100.001},
      {"losing below, gaining above", {true, 99.995, 100.001, -6.5, 5.9}, 100.001},
      {"largest jump taken", {true, 99.995, 100.001, 600.0, -400.0}, 100.001},
      {"NaN below", {true, 99.995, 100.001, kNaN, -5.9}, std::nullopt},
      {"NaN above", {true, 99.995, 100.001, 6.5, kNaN}, std::nullopt},
      {"infinite residual", {true, 99.995, 100.001, kInf, -5.9}, std::nullopt},
      {"last pass applied no bracketing rule", {false, 99.995, 100.001, 6.5, -5.9}, std::nullopt},
      {"bracket wider than 0.01 K", {true, 99.99, 100.001, 6.5, -5.9}, std::nullopt},
      {"bracket of exactly 0.01 K", {true, 0.0, 0.01, 6.5, -5.9}, std::nullopt},
      {"same sign at both ends", {true, 99.995, 100.001, 6.5, 5.9}, std::nullopt},
      {"a zero end", {true, 99.995, 100.001, 0.0, -5.9}, std::nullopt},
      {"beyond 1000 W/m", {true, 99.995, 100.001, 600.0, -400.5}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing optionals checks presence as well as value, so an accepted case must return
    // exactly the upper end.
    EXPECT_EQ(temperature_at_jump(c.bracket), c.want);
  }
}

}  // namespace
}  // namespace kelo::steady
