#pragma once
// The six rows of the change-of-state page: what the texts of their value
// boxes store in State_change_table, which keys the boxes take, and the
// start-state lines above them. Widget-free; the form binds its boxes to
// these rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ampacity_form/core/input_boxes.h"

namespace kelo::form {

// The value boxes of a row, by their index in the row's array.
inline constexpr int kStateBoxCurrent = 0;      // A, the whole bundle
inline constexpr int kStateBoxTemperature = 1;  // °C
inline constexpr int kStateBoxMinutes = 2;
inline constexpr int kStateBoxSeconds = 3;

// Object name of row k's value-box array (k 1 to 6): "Text32", "Text33",
// "Text34", "Text35", "Text48", "Text49"; empty for any other k.
std::string_view state_box_array(int row);

// Handles a change of the text of an enabled value box (0 to 3) of row 1 to
// 6: stores the text and its value in the row of State_change_table (the
// current divided by Bundle_count) and refuses, with a message in the
// interface language, a text that is no number, a value beyond the box's
// limits or beyond single precision, and a current while no bundle size is
// chosen. A refused entry leaves the empty text and 0. Always asks for the
// stale-results notice. An unknown row or box changes nothing.
BoxChange on_state_box_changed(int row, int box, std::string_view text);

// The keys a value box takes: signed decimals for the current and the
// temperature, digits for the minutes and the seconds.
KeyFilter state_box_keys(int box);

// The start state of the page: the current of the bundle and the conductor
// temperature of the start point (current per sub-conductor times the bundle
// size). Nothing for a language other than German (1) and English (2).
struct StartStateLines {
  std::string current;      // Label1 element 53
  std::string temperature;  // Label1 element 54
};
std::optional<StartStateLines> start_state_lines(int16_t language, int16_t bundle_count,
                                                 double current_per_subconductor,
                                                 double temperature);

}  // namespace kelo::form
