// Webs and Kirn: current evaluations and temperature solves per second.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/webs_kirn.h"
#include "rating/steady/webs_kirn/kirn.h"
#include "rating/steady/webs_kirn/webs.h"

namespace {

// Answers every question with Yes.
struct QuietHost final : kelo::Host {
  int message_box(std::string_view, int, std::string_view) override { return kelo::mb::kAnswerYes; }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { std::abort(); }
};

QuietHost quiet_host;

void set_up_case() {
  kelo::set_host(&quiet_host);
  model::settings() = model::Settings{};
  model::session().Gravity = 9.80665;
  model::webs_kirn() = model::WebsKirnCells{};
  auto& in = model::input();
  in = model::InputData{};
  in.Conductor_diameter = 21.7;
  in.DC_resistance_20C = 0.1188;
  in.Layer_dc_resistivity_20C = 28.264;
  in.Layer_resistivity_alpha = 4.03;
  in.Frequency = 50.0;
  in.Emissivity = 0.6;
  in.Ambient_temperature = 35.0;
  in.Ground_temperature = 35.0;
  in.Wind_speed = 0.6;
  in.Wind_conductor_angle = 90.0;
  in.Global_radiation = 900.0;
  in.Albedo = 0.2;
  in.Clearness_ratio = 1.0;
  in.Altitude = 100.0;
  in.Latitude = 50.0;
  in.Longitude = 10.0;
  in.Time_zone_longitude = 15.0;
  in.Span_length = 300.0;
  in.Calc_day = 21;
  in.Calc_month = 6;
  in.Calc_hour = 12;
  in.Conductor_temperature = 80.0;
}

void BM_WebsCurrent(benchmark::State& state) {
  set_up_case();
  for (auto _ : state) {
    kelo::S1_Rechnung_strom_webs();
    benchmark::DoNotOptimize(model::webs_kirn().Webs_current);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WebsCurrent);

void BM_KirnCurrent(benchmark::State& state) {
  set_up_case();
  for (auto _ : state) {
    kelo::S1_Rechnung_strom_kirn();
    benchmark::DoNotOptimize(model::webs_kirn().Kirn_current);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KirnCurrent);

// One solve for a current inside the bracket (about 700 A).
template <bool (*Solve)()>
void BM_TemperatureSolve(benchmark::State& state) {
  set_up_case();
  model::input().Current_per_subconductor_text = kelo::number_text(700.0);
  for (auto _ : state) {
    Solve();
    benchmark::DoNotOptimize(model::input().Conductor_temperature);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemperatureSolve<kelo::Solve_temperature_webs>)->Name("BM_WebsTemperatureSolve");
BENCHMARK(BM_TemperatureSolve<kelo::Solve_temperature_kirn>)->Name("BM_KirnTemperatureSolve");

// The worst case: a current no temperature up to 500 °C reaches (1,200 evaluations).
void BM_WebsSolveGivesUp(benchmark::State& state) {
  set_up_case();
  model::input().Current_per_subconductor_text = kelo::number_text(5000.0);
  for (auto _ : state) {
    kelo::Solve_temperature_webs();
    benchmark::DoNotOptimize(model::input().Conductor_temperature);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WebsSolveGivesUp);

}  // namespace
