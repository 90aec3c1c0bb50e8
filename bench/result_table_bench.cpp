// A result table of 100 rows and 6 wind speeds with all four overhead
// methods, as a current table (rows of conductor temperatures) and as a
// temperature table (rows of bundle currents). Items are table cells.

#include <benchmark/benchmark.h>

#include <array>

#include "common/convert.h"
#include "model/context.h"
#include "results/core/result_table.h"

namespace {

using kelo::results::TableKind;

// ACSR 264/34 at a summer noon, wind across the line.
void load_case() {
  model::context() = {};
  auto& s = model::session();
  s.Gravity = 9.80665;
  s.Calc_caller_mode = 1;
  s.wi_v_wi_merker = 0;  // raise low winds without asking
  auto& in = model::input();
  in.Method_TB601 = 1;
  in.Method_TB207 = 1;
  in.Method_Webs = 1;
  in.Method_Kirn = 1;
  in.Altitude = 300.0;
  in.Conductor_angle_south = -90.0;
  in.Latitude = 50.8;
  in.Longitude = 6.1;
  in.Time_zone_longitude = 15.0;
  in.Calc_day = 21;
  in.Calc_month = 6;
  in.Calc_hour = 12;
  in.Ambient_temperature = 35.0;
  in.Ground_temperature = 35.0;
  in.Wind_conductor_angle = 90.0;
  in.Global_radiation = 900.0;
  in.Albedo = 0.2;
  in.Clearness_ratio = 1.0;
  in.Span_length = 350.0;
  in.Frequency = 50.0;
  in.Emissivity = 0.5;
  in.Absorptivity = 0.5;
  in.Bundle_count = 1;
  in.Conductor_temperature = 80.0;
  in.Current_per_subconductor_text = "0";
  in.Conductor_type = 2;
  in.Conductor_shape = 1;
  in.Conductor_diameter = 22.4;
  in.Resistance_mode = 1;
  in.DC_resistance_20C = 0.1094;
  in.Layer_wire_count = 24;
  in.Layer_wire_diameter = 3.74;
  in.Layer_count = 2;
  in.Layer_cross_section = 264.0;
  in.Layer_dc_resistivity_20C = 28.264;
  in.Layer_resistivity_alpha = 4.03;
  in.Layer_resistivity_beta = 8.0;
  in.Core_wire_count = 7;
  in.Core_wire_diameter = 2.49;
  in.Core_diameter = 7.47;
  in.Radial_conductivity_low = 0.7F;
  in.Radial_conductivity_high = 1.5F;
  in.Knee_point_temperature = 100.0F;
}

model::TableEntry entry(double v) {
  return {kelo::number_text(v), v};
}

void BM_ResultTable(benchmark::State& state) {
  const auto kind = static_cast<TableKind>(state.range(0));
  load_case();
  // 100 rows: 40 to 139 °C, or 200 to 1190 A.
  const model::TableRange range = kind == TableKind::kCurrent
                                      ? model::TableRange{entry(40), entry(139), entry(1)}
                                      : model::TableRange{entry(200), entry(1190), entry(10)};
  std::array<model::TableEntry, 6> winds;
  const float speeds[] = {0.5F, 1.0F, 2.0F, 3.0F, 5.0F, 8.0F};
  for (std::size_t k = 0; k < 6; ++k)
    winds[k] = {kelo::number_text(speeds[k]), static_cast<double>(speeds[k])};
  int64_t cells = 0;
  int64_t failed = 0;
  for (auto _ : state) {
    const auto table = kelo::results::compute_result_table(kind, range, winds);
    benchmark::DoNotOptimize(table.rows.data());
    cells += static_cast<int64_t>(table.rows.size()) * 6;
    failed = table.failed_cells;
  }
  state.SetItemsProcessed(cells);
  state.counters["failed_cells"] = static_cast<double>(failed);
  state.SetLabel(kind == TableKind::kCurrent ? "current table" : "temperature table");
}
BENCHMARK(BM_ResultTable)
    ->Arg(static_cast<int>(TableKind::kCurrent))
    ->Arg(static_cast<int>(TableKind::kTemperature))
    ->Unit(benchmark::kMillisecond);

}  // namespace
