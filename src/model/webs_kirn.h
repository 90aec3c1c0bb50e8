#pragma once
// Results of the Webs and Kirn methods and the wind display. The caller sets
// Conductor_temperature or Current_per_subconductor_text, runs a current
// routine or a temperature solver and reads these cells.

#include <cstdint>

namespace model {

struct WebsKirnCells {
  double Webs_current = 0.0;  // A per sub-conductor; negative: no positive solution
  double Kirn_current = 0.0;  // A per sub-conductor
  double Webs_result = 0.0;   // °C found by the Webs solver, 9999 = none
  double Kirn_result = 0.0;   // °C found by the Kirn solver, 9999 = none
  // Iterations of the last Webs or Kirn temperature solve (0 to 400).
  int16_t Webs_Kirn_iteration_count = 0;
  // Answer to the low-wind question of this run: 0 not asked, 1 No, 2 Yes.
  // Every caller sets it to 0 before a run.
  int16_t Webs_min_wind_answer = 0;
  double Sun_altitude_deg = 0.0;          // shown on the result page
  double Wind_speed_perpendicular = 0.0;  // m/s

  // -1 when the last current evaluation or temperature solve of the method
  // stopped on a run-time error; its current and temperature are then no
  // result and the callers show their error text instead.
  int16_t Webs_failed = 0;
  int16_t Kirn_failed = 0;
};

WebsKirnCells& webs_kirn();

}  // namespace model
