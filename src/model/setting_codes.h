#pragma once
// The codes of the three calculation settings that the settings file, the
// settings dialog and every stored case carry: gravity, the AC-resistance
// formula of the Webs method and summer time in the sun position. One table
// for the whole program; a code outside it means nothing and is never taken.

#include <cstdint>

namespace model {

// The codes of one setting run from first to last; standard is the one a
// missing or unreadable setting falls back to.
struct SettingCodes {
  int16_t first;
  int16_t last;
  int16_t standard;
  constexpr bool contains(int16_t code) const { return code >= first && code <= last; }
};

// Gravi_merker: 1 = 9.80665, 2 = 9.78, 3 = 9.83 m/s².
inline constexpr SettingCodes kGravityCodes{1, 3, 1};
// Formel_merker: 1 formula 1 (Norden), 2 formula 2 (Brasch).
inline constexpr SettingCodes kFormulaCodes{1, 2, 2};
// wzsz_merker: 1 summer time considered, 2 not.
inline constexpr SettingCodes kSummerTimeCodes{1, 2, 2};

// The gravitational acceleration of a gravity code in m/s²; 0 for a code
// outside the table.
double gravity_of(int16_t gravi_merker);

}  // namespace model
