#pragma once
// Outcomes of the input checks and the records they hand to the transient
// methods.

#include <array>
#include <cstdint>

namespace model {

// One change of state as the transient methods work it off.
// Kind: 0 no change of state, 1 new current sought, 2 new temperature sought,
// 3 duration sought. The duration is Minutes * 60 + Seconds seconds.
struct StepRecord {
  int16_t Kind = 0;
  double Current = 0.0;      // A per sub-conductor; for kind 1 the method's result
  double Temperature = 0.0;  // °C at the end; for kind 2 the method's result
  int16_t Minutes = 0;       // for kind 3 the method's result
  int16_t Seconds = 0;
  int16_t No_convergence = 0;      // 1 when the method gave up at this change
  int16_t Heating_or_cooling = 0;  // 1 heats up, 2 cools down, 0 neither
};

struct CheckCells {
  // -1 while the steady-state inputs passed every check so far, 0 after a
  // refusal; callers read it right after the check.
  int16_t Input_ok = 0;
  // The same for the material data of a transient calculation; the caller
  // sets it to -1 right before the check.
  int16_t Transient_input_ok = 0;
  // Changes of state 1 to 6 (index 0 = change 1), rebuilt by every step check.
  std::array<StepRecord, 6> Step_records{};
  // Current per sub-conductor (A) and conductor temperature (°C) of the last
  // successful TB 601 or TB 207 / busbar result: where transient runs start.
  std::array<double, 2> Last_result_point{};
};

CheckCells& checks();

}  // namespace model
