#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/convert.h"
#include "model/model.h"

namespace {

// The separator mode is the benchmark's argument: 1 comma, 2 point.
void set_separator(const benchmark::State& state) {
  model::session().Decimal_separator_mode = static_cast<int16_t>(state.range(0));
}

const std::vector<std::string>& entered_texts() {
  static const std::vector<std::string> texts = {"1625", "12.5", "-0.25",   " 80 ", "1E-05",
                                                 "abc",  "",     "3.14159", "1,5",  "0.0001"};
  return texts;
}

void BM_IsNumeric(benchmark::State& state) {
  set_separator(state);
  const auto& texts = entered_texts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelo::is_numeric(texts[i++ % texts.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsNumeric)->Arg(1)->Arg(2);

void BM_ToDouble(benchmark::State& state) {
  set_separator(state);
  std::vector<std::string> texts;
  for (const char* t : {"1625", "12.5", "-0.25", " 80 ", "1E-05", "3.14159"}) {
    texts.push_back(kelo::from_point_text(t));  // numbers in the mode's notation
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelo::to_double(texts[i++ % texts.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToDouble)->Arg(1)->Arg(2);

void BM_FormatNumber(benchmark::State& state) {
  set_separator(state);
  const double values[] = {0.125, 1234.5678, -2.5, 0.0, 99.999, 1e-7};
  const char* patterns[] = {"##0.0#", "#####0.0#", "####0", "#####", "0.0####", "00"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelo::format_number(values[i % 6], patterns[i % 6]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber)->Arg(1)->Arg(2);

void BM_NumberText(benchmark::State& state) {
  set_separator(state);
  const double values[] = {0.1, 1.0 / 3.0, 1600.0, -12.5, 1.5e20, 1e-7};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelo::number_text(values[i++ % 6]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumberText)->Arg(1)->Arg(2);

}  // namespace
