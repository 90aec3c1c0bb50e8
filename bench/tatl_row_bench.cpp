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
#include "steady_case.h"

namespace {

// ACSR 264/34 in a light wind, as a workbook row and its fixed inputs leave it.
void row_inputs() {
  kelo::bench::acsr_in_light_wind();
  model::input().Method_TB601 = 1;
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
