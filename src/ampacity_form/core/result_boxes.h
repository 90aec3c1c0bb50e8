#pragma once
// The input boxes of the result page: the range of the result table (Text5,
// Text6), its six wind speeds (Text8, Text9, Text10, Text12, Text13, Text38)
// and the measured current and conductor temperature (Text46, Text47).
// Widget-free; the form binds its boxes to these rules.

#include <string_view>

#include "ampacity_form/core/input_boxes.h"

namespace kelo::form {

// Handles a change of a result-page box's text: writes its cells in
// model::input() and reports a refused entry through kelo::host() in the
// interface language. An empty range box, or a lone "-" in the temperature
// range, clears the element's value as well, so no stale bound is saved.
// Never throws; an unknown box name changes nothing.
BoxChange on_result_box_changed(std::string_view box, std::string_view text);

// Where Enter in a range or wind-speed box moves the focus; empty when it
// moves nothing (Text38, the measured-value boxes, unknown names).
std::string_view result_enter_target(std::string_view box);

// Longest text that can be typed into the box; 0 = no limit.
int result_box_max_length(std::string_view box);

}  // namespace kelo::form
