#pragma once
// Advice after a steady run on the result page: a Webs result at an
// unfavourable wind angle, and a Kirn temperature from measured values
// (remeasurement of spans) outside the conditions it holds for. Informs
// only: message boxes through kelo::host(), nothing else changes but
// Msg_text.

namespace kelo::form {

// Shows, in this order and each when its condition holds, the Webs angle
// advice and the remeasurement advice 1, 2 and 3. Reads the run's cells
// (Wind_conductor_angle, Wind_speed_perpendicular, Kirn_result ...), so it
// runs after Show_perpendicular_wind_speed.
void Show_steady_run_advice();

}  // namespace kelo::form
