#include <benchmark/benchmark.h>

#include "common/runtime_error.h"

static void BM_CheckedDiv(benchmark::State& state) {
  double x = 3.0;
  for (auto _ : state) {
    x = kelo::checked_div(x, 1.0000001);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_CheckedDiv);
