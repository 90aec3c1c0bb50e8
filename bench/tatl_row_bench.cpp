// One row of a transient workbook as the batch computes it: the PATL at the
// row's limit temperature, then for each of 20 preloads the steady
// temperature at the preload current and the TATL from there, by TB 601.
// Counter: the heat-balance evaluations of the TATL searches per row.

#include <benchmark/benchmark.h>

#include <array>

#include "common/convert.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/tatl_row.h"

namespace {

// ACSR 264/34 in a light wind, as a workbook row and its fixed inputs leave it.
void row_inputs() {
  model::context() = {};
  auto& s = model::session();
  s.Gravity = 9.80665;
  s.Calc_caller_mode = 2;
  s.Decimal_separator_mode = 2;
  auto& in = model::input();
  in.Method_TB601 = 1;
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
}

// The batch's row: returns the TATL searches' heat-balance evaluations.
int64_t tatl_row(float limit, float duration, benchmark::State& state) {
  auto& in = model::input();
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Conductor_temperature = limit;
  const auto patl = kelo::steady::run_tb601();
  if (!patl.ok) state.SkipWithError("no PATL");
  const auto patl_current = static_cast<float>(patl.current);
  int64_t evaluations = 0;
  for (int k = 1; k <= 20; ++k) {
    const double percent = k < 20 ? 5.0 * k : 99.0;
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = kelo::number_text(patl_current * percent / 100.0);
    const auto preload = kelo::steady::run_tb601();
    if (!preload.ok) state.SkipWithError("no preload temperature");
    int64_t n = 0;
    const auto r = kelo::transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
        preload.temperature, limit, duration, patl_current, &n);
    if (r.status != kelo::transient::TatlStatus::kFound) state.SkipWithError("no TATL");
    evaluations += n;
  }
  return evaluations;
}

// Arguments: the TATL time span in seconds.
void BM_TatlRow(benchmark::State& state) {
  row_inputs();
  const auto duration = static_cast<float>(state.range(0));
  int64_t evaluations = 0;
  for (auto _ : state) evaluations = tatl_row(80.0F, duration, state);
  state.counters["evaluations"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_TatlRow)->Arg(60)->Arg(900)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
