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

namespace {

using kelo::transient::Variant;

// ACSR 264/34 at 80 °C in a light wind, as the result page leaves it.
void steady_start(Variant variant) {
  model::context() = {};
  auto& s = model::session();
  s.Gravity = 9.80665;
  s.Calc_caller_mode = 2;
  auto& in = model::input();
  in.Method_TB601 = variant == Variant::kTB601 ? 1 : 0;
  in.Method_TB207 = variant == Variant::kTB207 ? 1 : 0;
  in.Mode_current_from_temperature = -1;
  in.Conductor_temperature = 80.0;
  in.Altitude = 300.0;
  in.Ambient_temperature = 35.0;
  in.Wind_speed = 0.6;
  in.Wind_conductor_angle = 90.0;
  in.Global_radiation = 900.0;
  in.Frequency = 50.0;
  in.Emissivity = 0.5;
  in.Absorptivity = 0.5;
  in.Bundle_count = 1;
  in.Conductor_type = 2;
  in.Conductor_shape = 1;
  in.Conductor_diameter = 22.4;
  in.Resistance_mode = 1;
  in.DC_resistance_20C = 0.1094;
  in.Layer_wire_count = 24;
  in.Layer_wire_diameter = 3.74;
  in.Layer_count = 2;
  in.Layer_cross_section = 264.0;
  in.Layer_density = 2703.0;
  in.Layer_heat_capacity = 897.0;
  in.Layer_heat_capacity_tc = 3.8;
  in.Layer_dc_resistivity_20C = 28.264;
  in.Layer_resistivity_alpha = 4.03;
  in.Layer_resistivity_beta = 8.0;
  in.Core_wire_count = 7;
  in.Core_wire_diameter = 2.49;
  in.Core_diameter = 7.47;
  in.Core_density = 7780.0;
  in.Core_heat_capacity = 481.0;
  in.Core_heat_capacity_tc = 1.0;
  in.Radial_conductivity_low = 0.7F;
  in.Radial_conductivity_high = 1.5F;
  in.Knee_point_temperature = 40.0F;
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
