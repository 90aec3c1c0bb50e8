#pragma once
// The temporary admissible current (TATL) of one row and preload of a
// transient workbook, by CIGRE TB 601: the constant current that heats the
// conductor from its steady preload temperature to the row's limit
// temperature in exactly the row's TATL duration. Three trial currents,
// multiples of the PATL, are integrated and narrowed until one ends within
// 0.2 K of the limit.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rating/transient/state_change.h"

namespace kelo::transient {

// How the search ended. The numbers 1 to 3 are the status codes the batch
// writes as "Error 1" to "Error 3"; the current is only ever a result with
// kFound.
enum class TatlStatus : int16_t {
  kFound = 0,
  kStepLimit = 1,      // a trial run reached 400 000 steps
  kOutOfReach = 2,     // the limit lies beyond what the trial currents reach
  kNoConvergence = 3,  // 100 iterations without a trial within 0.2 K
  kKindRefused = 4,    // no heat capacity for this conductor kind: nothing ran
  kFailed = 5,         // the heat balance failed, or a run-time error
};

struct TatlResult {
  TatlStatus status = TatlStatus::kFound;
  double current = 0.0;  // A per sub-conductor; 0 unless kFound
  int iterations = 0;
  // The trial currents (A) and their end temperatures (°C) when it ended.
  std::array<double, 3> I_it{};
  std::array<double, 3> end_temperature{};
  int error_number = 0;  // the run-time error of kFailed, 0 for a balance failure
};

inline constexpr int32_t kTatlStepLimit = 400000;
inline constexpr int kTatlIterationLimit = 100;
inline constexpr double kTatlStep = 0.1;        // K
inline constexpr double kTatlThreshold = 0.01;  // W/m
inline constexpr float kTatlTolerance = 0.2F;   // K

// The factors f1 and f2 of the PATL for trials 2 and 3, by the layer
// cross-section (mm²; classes up to 125, 250, 500, 1000 and above) and the
// TATL duration (s).
void Choose_TATL_trial_currents(double duration, double patl, double layer_cross_section,
                                double& i2, double& i3);

// The search on any heat balance. theta0 is the steady temperature at the
// preload current (°C), limit the row's maximum conductor temperature,
// duration the TATL time span (s), patl the PATL per sub-conductor (A).
TatlResult tatl_search(Balance& balance, double theta0, float limit, float duration, float patl,
                       double layer_cross_section);

// The search as the transient batch calls it, on the calculation context:
// the TB 601 input record as the steady calculation at the preload current
// just left it, the case's conductor data for the heat capacity. It shows
// nothing and closes nothing: a run-time error is the preload's kFailed with
// TB601_error_text set, and a refused conductor kind gives kKindRefused at
// once (check it once before the rows with tatl_kind_refusal).
// evaluations, when given, receives the heat-balance evaluations of the search.
TatlResult TS_S01_CigreTB601_temp_strom_transient_state_Excel(double theta0, float limit,
                                                              float duration, float patl,
                                                              int64_t* evaluations = nullptr);

// The message for a conductor kind without heat capacity (empty when the
// case's kind has one), for the batch to show once before its rows.
std::optional<std::string> tatl_kind_refusal();

}  // namespace kelo::transient
