#pragma once
// The questions and messages of the Webs current routine, with the values of
// the case they name.

namespace kelo::webs {

// Asks whether to go on although Gr > 10^7; a No ends the program.
void ask_grashof_question(double wind_speed_m_s, double ambient_temperature_c,
                          double conductor_temperature_c);
// Asks once per run whether a perpendicular wind below 0.2 m/s may be
// raised; the answer goes into Webs_min_wind_answer.
void ask_low_wind_question(double wind_speed_m_s, double wind_conductor_angle_deg,
                           double v_perpendicular);
// A Reynolds number below 0.1: the message, then the program ends.
[[noreturn]] void reynolds_too_small();
// Appends the division-by-zero note to Msg_text (German in both languages)
// and shows it.
void show_division_by_zero_note();

}  // namespace kelo::webs
