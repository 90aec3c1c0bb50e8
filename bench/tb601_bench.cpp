// TB 601: heat-balance evaluations and solves in both directions for a
// steel-cored conductor at 60 Hz with the DC resistance model.

#include <benchmark/benchmark.h>

#include "model/input_data.h"
#include "model/model.h"
#include "model/tb601.h"
#include "rating/steady/tb601/tb601.h"

namespace {

void set_case() {
  model::InputData& d = model::input();
  d = {};
  d.Ambient_temperature = 40.0;
  d.Wind_speed = 0.61;
  d.Wind_conductor_angle = 90.0;
  d.Global_radiation = 980.0;
  d.Emissivity = 0.8;
  d.Absorptivity = 0.8;
  d.Frequency = 60.0;
  d.Conductor_type = 2;
  d.Conductor_shape = 1;
  d.Conductor_diameter = 28.1;
  d.Core_diameter = 10.4;
  d.Layer_wire_diameter = 4.44;
  d.Layer_count = 2;
  d.Layer_cross_section = 402.8;
  d.Resistance_mode = 1;
  d.DC_resistance_20C = 0.0718;
  d.Layer_dc_resistivity_20C = 28.264;
  d.Layer_resistivity_alpha = 4.03;
  d.Knee_point_temperature = 100.0F;
  d.Radial_conductivity_low = 0.7F;
  d.Radial_conductivity_high = 1.5F;
  model::session().Calc_caller_mode = 2;  // a batch: record errors, show nothing
  model::session().Gravity = 9.80665;
  model::session().Show_heat_balance = 0;
}

void BM_TB601_HeatBalance(benchmark::State& bench) {
  set_case();
  kelo::Fill_TB601_input();
  auto& c = model::tb601();
  double t = 60.0;
  for (auto _ : bench) {
    // A new temperature each time, so no remembered factor is reused.
    t = t < 150.0 ? t + 0.37 : 60.0;
    c.TB601_state.current = 900.0;
    c.TB601_state.temperature = t;
    kelo::Compute_TB601_heat_balance(c.TB601_state, c.TB601_input);
    benchmark::DoNotOptimize(c.TB601_state.p_convection);
  }
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_TB601_HeatBalance);

void BM_TB601_CurrentAtTemperature(benchmark::State& bench) {
  set_case();
  auto& d = model::input();
  d.Mode_current_from_temperature = -1;
  d.Conductor_temperature = 80.0;
  for (auto _ : bench) {
    kelo::ST_00_CigreTB601_temp_strom_steady_state();
    benchmark::DoNotOptimize(model::tb601().TB601_state.current);
  }
  if (!model::tb601().TB601_error_text.empty()) bench.SkipWithError("solve failed");
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_TB601_CurrentAtTemperature);

void BM_TB601_TemperatureAtCurrent(benchmark::State& bench) {
  set_case();
  auto& d = model::input();
  d.Mode_temperature_from_current = -1;
  d.Current_per_subconductor_text = "900";
  for (auto _ : bench) {
    kelo::ST_00_CigreTB601_temp_strom_steady_state();
    benchmark::DoNotOptimize(model::tb601().TB601_state.temperature);
  }
  if (!model::tb601().TB601_error_text.empty()) bench.SkipWithError("solve failed");
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_TB601_TemperatureAtCurrent);

}  // namespace
