// A result table of 100 rows and 6 wind speeds with all four overhead
// methods, as a current table (rows of conductor temperatures) and as a
// temperature table (rows of bundle currents). Items are table cells.

#include <benchmark/benchmark.h>

#include <array>

#include "model/context.h"
#include "rating_corpus/standard_case.h"
#include "results/core/result_table.h"

namespace {

using kelo::results::TableKind;

void BM_ResultTable(benchmark::State& state) {
  const auto kind = static_cast<TableKind>(state.range(0));
  // The standard case of the golden corpus: 100 rows, 40 to 139 °C or 200
  // to 1190 A.
  kelo::corpus::standard_table_case();
  const model::TableRange range = kelo::corpus::standard_table_range(kind);
  const auto winds = kelo::corpus::standard_table_winds();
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
