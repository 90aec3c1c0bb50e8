// The steady diagram as the window computes and draws it: the set-up's
// corner runs and the curve families of four methods at six wind speeds
// (24 curves of 101 points), drawn on the recording target. Arg 0: current
// over conductor temperature; arg 1: conductor temperature over current.

#ifdef KELO_BENCH_DIAGRAMS

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/host.h"
#include "diagrams/core/steady_diagram.h"
#include "diagrams/draw.h"
#include "model/context.h"
#include "platform/canvas.h"
#include "steady_case.h"

namespace {

struct QuietHost final : kelo::Host {
  int message_box(std::string_view, int, std::string_view) override { return kelo::mb::kAnswerYes; }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { std::abort(); }
};

void BM_SteadyDiagram(benchmark::State& state) {
  QuietHost host;
  kelo::set_host(&host);
  kelo::bench::steady_diagram_case(state.range(0) == 1);
  std::size_t segments = 0;
  for (auto _ : state) {
    const kelo::diagrams::SteadySetup setup = kelo::diagrams::steady_setup({});
    kelo::platform::RecordingCanvas canvas;
    const auto drawn =
        kelo::diagrams::draw_steady_curves(canvas, setup, kelo::diagrams::selected_methods());
    segments = canvas.ops.size();
    benchmark::DoNotOptimize(drawn.data());
  }
  kelo::set_host(nullptr);
  // Method runs per diagram: two corners and 101 points per curve each.
  state.SetItemsProcessed(state.iterations() * (4 * 2 + 4 * 6 * 101));
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_SteadyDiagram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
