#pragma once
// Where the heat balance jumps (the radial conductivity switching at the
// knee point, a convection table switching its coefficients), no temperature
// meets the tolerance of a temperature search: its bracket closes on the jump
// and the search runs out of passes. Such a bracket still gives the answer,
// as a bracket narrower than 1 A does in the current direction.

#include <cmath>
#include <optional>

namespace kelo::steady {

// The bracket a temperature search ended with, after its last pass.
struct FinalBracket {
  bool bracketing_rule = false;  // the last pass narrowed the bracket onto a sign change
  double low = 0.0;              // °C
  double high = 0.0;             // °C
  double r_low = 0.0;            // gains minus losses at low, W/m
  double r_high = 0.0;           // ... and at high
};

inline constexpr double kJumpBracketWidth = 0.01;  // K
// Far above the largest jump a valid case shows (about 190 W/m): a bracket
// beyond it is a fault of the balance, not a jump.
inline constexpr double kJumpLimit = 1000.0;  // W/m

// The temperature to accept for a search that ran out of passes: the upper
// end of a bracket narrower than 0.01 K across which the balance changes
// sign, both residuals finite and together at most 1000 W/m. Nothing when
// the bracket shows no such jump: the search's failure stands.
inline std::optional<double> temperature_at_jump(const FinalBracket& b) {
  if (!b.bracketing_rule) return std::nullopt;
  if (!(b.high - b.low < kJumpBracketWidth)) return std::nullopt;
  if (!std::isfinite(b.r_low) || !std::isfinite(b.r_high)) return std::nullopt;
  const bool opposite = (b.r_low < 0.0 && b.r_high > 0.0) || (b.r_low > 0.0 && b.r_high < 0.0);
  if (!opposite) return std::nullopt;
  if (!(std::fabs(b.r_low) + std::fabs(b.r_high) <= kJumpLimit)) return std::nullopt;
  return b.high;
}

}  // namespace kelo::steady
