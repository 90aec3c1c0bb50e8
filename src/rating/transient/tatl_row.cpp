#include "rating/transient/tatl_row.h"

#include <cmath>

#include "common/runtime_error.h"
#include "model/context.h"
#include "rating/transient/heat_capacity.h"
#include "rating/transient/method_balance.h"

namespace kelo::transient {
namespace {

constexpr const char* kName = "TS_S01_CigreTB601_temp_strom_transient_state_Excel";

float single(double x) {
  return static_cast<float>(x);
}

}  // namespace

void Choose_TATL_trial_currents(double duration, double patl, double area, double& i2, double& i3) {
  struct Factors {
    double f1, f2;
  };
  // Rows: duration bands; columns: cross-section classes A to E.
  constexpr Factors kTable[14][5] = {
      {{15, 30}, {30, 60}, {30, 60}, {40, 60}, {40, 80}},                    // below 2 s
      {{10, 20}, {20, 40}, {25, 50}, {25, 40}, {30, 60}},                    // 2 to 5
      {{7, 15}, {15, 30}, {15, 25}, {15, 25}, {20, 40}},                     // 5 to 10
      {{6, 12}, {10, 20}, {10, 20}, {12, 24}, {15, 30}},                     // 10 to 20
      {{8, 16}, {7, 14}, {5, 10}, {8, 16}, {10, 20}},                        // 20 to 35
      {{6, 12}, {6, 12}, {5, 10}, {8, 16}, {10, 20}},                        // 35 to 50
      {{4, 8}, {5, 10}, {4, 8}, {6, 12}, {6, 12}},                           // 50 to 100
      {{2.5, 5}, {4, 8}, {3, 6}, {4, 8}, {5, 10}},                           // 100 to 200
      {{1.5, 3}, {2, 4}, {2.2, 4}, {3, 5}, {3, 6}},                          // 200 to 500
      {{1.25, 1.5}, {1.5, 3}, {1.5, 2.5}, {1.5, 3}, {2, 4}},                 // 500 to 1000
      {{1.1, 1.2}, {1.25, 1.5}, {1.25, 2}, {1.5, 2.5}, {1.5, 2.5}},          // 1000 to 1400
      {{1.05, 1.1}, {1.1, 1.2}, {1.2, 1.4}, {1.3, 1.6}, {1.4, 1.8}},         // 1400 to 1800
      {{1.025, 1.05}, {1.075, 1.15}, {1.15, 1.3}, {1.2, 1.4}, {1.3, 1.6}},   // to 2800
      {{1.0125, 1.025}, {1.05, 1.1}, {1.1, 1.2}, {1.15, 1.3}, {1.15, 1.3}},  // above
  };
  const int column = area <= 125.0    ? 0
                     : area <= 250.0  ? 1
                     : area <= 500.0  ? 2
                     : area <= 1000.0 ? 3
                                      : 4;
  // Each band includes its lower edge; from 1400 s on the upper one.
  constexpr double kLowerEdges[] = {2, 5, 10, 20, 35, 50, 100, 200, 500, 1000, 1400};
  int row = 0;
  while (row < 11 && duration >= kLowerEdges[row]) ++row;
  if (row == 11 && duration > 1800.0) row = duration > 2800.0 ? 13 : 12;
  const Factors& f = kTable[row][column];
  i2 = f.f1 * patl;
  i3 = f.f2 * patl;
}

TatlResult tatl_search(Balance& balance, double theta0, float limit, float duration, float patl,
                       double layer_cross_section) {
  TatlResult r;
  auto& I = r.I_it;
  auto& R = r.end_temperature;  // 0 until a trial has ended
  const double T = duration;
  const double L = limit;
  I[0] = patl;
  Choose_TATL_trial_currents(T, patl, layer_cross_section, I[1], I[2]);

  // Narrowing keeps two of the three currents and a trial depends on nothing
  // but its current: a current run in the iteration before is not run again.
  struct Trial {
    double current = 0.0;
    StepRun run;
    bool valid = false;
  };
  std::array<Trial, 3> previous{};
  TatlStatus status = TatlStatus::kFound;
  bool hit = false;
  do {
    std::array<Trial, 3> trials{};
    for (std::size_t j = 0; j < 3; ++j) {
      const Trial* known = nullptr;
      for (const Trial& p : previous)
        if (p.valid && p.current == I[j]) known = &p;
      // A trial past the limit by more than the tolerance can only end
      // further beyond: it is stopped there, which changes no comparison.
      const StepRun run = known != nullptr ? known->run
                                           : temperature_step_run_until_past(
                                                 balance, I[j], theta0, T, kTatlStep,
                                                 kTatlThreshold, kTatlStepLimit, L + 0.5, L - 0.5);
      if (run.end == RunEnd::kBalanceFailed) {
        r.status = TatlStatus::kFailed;
        return r;
      }
      trials[j] = {I[j], run, true};
      // A trial at the step limit keeps the end temperature it had before.
      if (run.end == RunEnd::kStepLimit)
        status = TatlStatus::kStepLimit;
      else
        R[j] = run.temperature;
    }
    previous = trials;

    const auto near = [&](double end) { return single(std::fabs(L - end)) < kTatlTolerance; };
    if (near(R[0])) {
      I[1] = I[0];
      hit = true;
    } else if (near(R[1])) {
      hit = true;
    } else if (near(R[2])) {
      I[1] = I[2];
      hit = true;
    } else if (single(R[0]) <= limit && limit <= single(R[1])) {
      I[2] = I[1];
      I[1] = (I[0] + I[1]) / 2.0;
    } else if (single(R[1]) <= limit && limit <= single(R[2])) {
      I[0] = I[1];
      I[1] = (I[2] + I[1]) / 2.0;
    } else {
      // Beyond the reach of the trials, also when the limit lies within the
      // tolerance beyond the outer ones or the end temperatures do not rise
      // with the current: no bracket to narrow, never an untested current.
      status = TatlStatus::kOutOfReach;
    }
    ++r.iterations;
    // Only a trial that met the tolerance ends the search with a current: a
    // deviation of exactly the tolerance narrows on.
  } while (!hit && r.iterations < kTatlIterationLimit && status == TatlStatus::kFound);

  if (r.iterations >= kTatlIterationLimit) status = TatlStatus::kNoConvergence;
  r.status = status;
  if (status == TatlStatus::kFound) r.current = single(I[1]);
  return r;
}

TatlResult TS_S01_CigreTB601_temp_strom_transient_state_Excel(double theta0, float limit,
                                                              float duration, float patl,
                                                              int64_t* evaluations) {
  TatlResult r;
  model::HeatCapacityInput& capacity = model::transient().TB601_heat_capacity_input;
  Fill_heat_capacity_input(capacity);
  capacity.temperature = theta0;
  if (!heat_capacity(capacity, HeatCapacityFormula::kByKind,
                     model::session().cigre_TKW_merker != 2)) {
    r.status = TatlStatus::kKindRefused;
    if (evaluations != nullptr) *evaluations = 0;
    return r;
  }
  MethodBalance balance(Variant::kTB601, HeatCapacityFormula::kByKind);
  try {
    r = tatl_search(balance, theta0, limit, duration, patl, model::input().Layer_cross_section);
  } catch (const RuntimeError& e) {
    r = {};
    r.status = TatlStatus::kFailed;
    r.error_number = e.number();
    model::tb601().TB601_error_text = kName;
  }
  if (evaluations != nullptr) *evaluations = balance.evaluations;
  return r;
}

std::optional<std::string> tatl_kind_refusal() {
  model::HeatCapacityInput probe;
  Fill_heat_capacity_input(probe);
  probe.temperature = 20.0;
  if (heat_capacity(probe, HeatCapacityFormula::kByKind, true)) return std::nullopt;
  return heat_capacity_refusal_text();
}

}  // namespace kelo::transient
