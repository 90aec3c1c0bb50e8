// Transient runs on the real methods: a six-state chain by TB 601 and the
// admissible-current search of a 20-minute state by TB 601 and TB 207, each
// with its heat-balance evaluations per run as a counter.

#include <benchmark/benchmark.h>

#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/transient/method_balance.h"
#include "rating/transient/state_change.h"
#include "rating/transient/transient.h"
#include "steady_case.h"

namespace {

using kelo::transient::Variant;

// ACSR 264/34 at 80 °C in a light wind, as the result page leaves it.
void steady_start(Variant variant) {
  kelo::bench::acsr_in_light_wind();
  auto& in = model::input();
  in.Method_TB601 = variant == Variant::kTB601 ? 1 : 0;
  in.Method_TB207 = variant == Variant::kTB207 ? 1 : 0;
  in.Mode_current_from_temperature = -1;
  in.Conductor_temperature = 80.0;
  const auto out = kelo::steady::run_method(
      variant == Variant::kTB601 ? kelo::steady::Method::kTB601 : kelo::steady::Method::kTB207);
  model::checks().Last_result_point = {out.current, 80.0};
}

void BM_TransientChain(benchmark::State& state) {
  steady_start(Variant::kTB601);
  const double i0 = model::checks().Last_result_point[0];
  const std::array<model::StepRecord, 6> chain{{{2, i0 * 1.2, 0.0, 20, 0, 0, 0},
                                                {3, i0 * 0.8, 85.0, 0, 0, 0, 0},
                                                {1, 0.0, 95.0, 10, 0, 0, 0},
                                                {2, i0, 0.0, 15, 0, 0, 0},
                                                {3, i0 * 1.5, 110.0, 0, 0, 0, 0},
                                                {1, 0.0, 70.0, 20, 0, 0, 0}}};
  int64_t evaluations = 0;
  for (auto _ : state) {
    model::checks().Step_records = chain;
    const auto out = kelo::transient::run_change_of_state(Variant::kTB601, &evaluations);
    if (!out.ok) state.SkipWithError("the chain did not converge");
  }
  state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_TransientChain)->Unit(benchmark::kMillisecond);

void BM_AdmissibleCurrentSearch(benchmark::State& state) {
  const Variant variant = state.range(0) == 601 ? Variant::kTB601 : Variant::kTB207;
  steady_start(variant);
  if (variant == Variant::kTB601)
    kelo::Fill_TB601_input();
  else
    kelo::Fill_TB207_input();
  auto& capacity = kelo::transient::capacity_input_of(variant);
  kelo::transient::Fill_heat_capacity_input(capacity);
  const double i0 = model::checks().Last_result_point[0];
  int64_t evaluations = 0;
  for (auto _ : state) {
    kelo::transient::MethodBalance balance(variant,
                                           kelo::transient::heat_capacity_formula(variant));
    const auto s = kelo::transient::admissible_current_search(balance, variant, 80.0, 100.0, 1200.0,
                                                              i0, 264.0);
    if (s.end != kelo::transient::SearchEnd::kFound) state.SkipWithError("no current found");
    evaluations = balance.evaluations;
  }
  state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_AdmissibleCurrentSearch)->Arg(601)->Arg(207)->Unit(benchmark::kMillisecond);

}  // namespace
