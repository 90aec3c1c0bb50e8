// The same 10 000 steady points (every method, both directions) on one
// thread and on several, each worker computing in its own copy of the
// interface thread's context, as an Excel batch does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/convert.h"
#include "common/host.h"
#include "common/worker_host.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating_corpus/standard_case.h"

namespace {

constexpr int kPoints = 10000;

enum class Conductor { kAcsr, kTube };

struct Point {
  Conductor conductor;
  kelo::steady::Method method;
  bool current_direction;
  double temperature;   // °C, current direction
  std::string current;  // A, temperature direction
  double wind;          // m/s
};

model::CalcContext base_context(Conductor conductor) {
  model::CalcContext ctx;
  ctx.session.Calc_caller_mode = 2;  // a batch: failures are recorded, never shown
  ctx.session.Gravity = 9.80665;
  ctx.session.Decimal_separator_mode = 2;
  ctx.session.wi_v_wi_merker = 0;  // raise low winds without asking
  model::InputData& in = ctx.input;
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
  in.Wind_conductor_angle = 60.0;
  in.Global_radiation = 900.0;
  in.Frequency = 50.0;
  in.Emissivity = 0.5;
  in.Absorptivity = 0.5;
  in.Bundle_count = 1;
  if (conductor == Conductor::kTube) {
    in.Method_Puffer = 1;
    in.Conductor_type = 3;
    in.Conductor_shape = 2;
    in.Conductor_diameter = 100.0;
    in.Layer_wire_diameter = 10.0;
    in.Layer_dc_resistivity_20C = 28.6;
    in.Layer_resistivity_alpha = 4.0;
    return ctx;
  }
  in.Method_TB207 = 1;
  kelo::corpus::acsr_264_34(in);
  in.Knee_point_temperature = 40.0F;
  return ctx;
}

std::vector<Point> make_points() {
  using kelo::steady::Method;
  struct Kind {
    Conductor conductor;
    Method method;
  };
  const Kind kinds[] = {{Conductor::kAcsr, Method::kTB601},
                        {Conductor::kAcsr, Method::kTB207},
                        {Conductor::kTube, Method::kTB207},
                        {Conductor::kAcsr, Method::kWebs},
                        {Conductor::kAcsr, Method::kKirn}};
  std::vector<Point> points;
  points.reserve(kPoints);
  for (int i = 0; points.size() < kPoints; ++i) {
    const Kind& k = kinds[static_cast<std::size_t>(i) % 5];
    const bool current = (i / 5) % 2 == 0;
    const double t = 50.0 + (i % 61);
    const double amps = 200.0 + 7.0 * (i % 97);
    const double wind = 0.2 + 0.3 * (i % 11);
    points.push_back({k.conductor, k.method, current, t, kelo::number_text(amps), wind});
  }
  return points;
}

// Each worker takes the next block of points until none is left, so a few
// slow points (a temperature search that gives up) do not hold one thread.
void compute(const std::vector<Point>& points, std::atomic<std::size_t>& next,
             const model::CalcContext& acsr, const model::CalcContext& tube,
             kelo::QuestionRelay& relay) {
  model::CalcContext acsr_ctx = acsr;
  model::CalcContext tube_ctx = tube;
  kelo::WorkerHost host(relay);
  kelo::HostGuard installed(host);
  constexpr std::size_t kBlock = 32;
  for (;;) {
    const std::size_t first = next.fetch_add(kBlock);
    if (first >= points.size()) break;
    const std::size_t last = std::min(points.size(), first + kBlock);
    for (std::size_t i = first; i < last; ++i) {
      const Point& p = points[i];
      model::CalcContext& ctx = p.conductor == Conductor::kTube ? tube_ctx : acsr_ctx;
      model::ContextGuard context(ctx);
      model::InputData& in = ctx.input;
      in.Wind_speed = p.wind;
      in.Mode_current_from_temperature = p.current_direction ? -1 : 0;
      in.Mode_temperature_from_current = p.current_direction ? 0 : -1;
      in.Conductor_temperature = p.temperature;
      in.Current_per_subconductor_text = p.current;
      benchmark::DoNotOptimize(kelo::steady::run_method(p.method));
    }
  }
}

void BM_ParallelSteadyPoints(benchmark::State& state) {
  const auto threads = static_cast<std::size_t>(state.range(0));
  const std::vector<Point> points = make_points();
  const model::CalcContext acsr = base_context(Conductor::kAcsr);
  const model::CalcContext tube = base_context(Conductor::kTube);
  kelo::QuestionRelay relay;
  for (auto _ : state) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < threads; ++w)
      workers.emplace_back([&] { compute(points, next, acsr, tube, relay); });
    for (auto& t : workers) t.join();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void thread_counts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  b->Arg(1);
  if (cores > 1) b->Arg(cores);
}

BENCHMARK(BM_ParallelSteadyPoints)
    ->Apply(thread_counts)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
