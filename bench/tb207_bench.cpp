// Speed of the TB 207 and tubular-busbar methods: single heat-balance
// evaluations and whole solves in both directions.

#include <benchmark/benchmark.h>

#include <string>

#include "common/convert.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/tb207.h"
#include "rating/steady/tb207/tb207.h"

namespace {

enum class Kind { kAcsr, kBusbar };

void set_case(Kind kind) {
  model::input() = {};
  auto& in = model::input();
  model::session().Calc_caller_mode = 2;
  model::session().Gravity = 9.80665;
  model::session().Show_heat_balance = 0;
  if (kind == Kind::kAcsr) {  // ACSR 265/35, steel-core iteration in every Joule term
    in.Method_TB207 = 1;
    in.Conductor_type = 2;
    in.Conductor_diameter = 22.4;
    in.Layer_wire_diameter = 3.74;
    in.Layer_count = 2;
    in.Layer_cross_section = 263.7;
    in.DC_resistance_20C = 0.1095;
    in.Layer_resistivity_alpha = 4.03;
  } else {  // tube 100 x 5 mm
    in.Method_Puffer = 1;
    in.Conductor_type = 3;
    in.Conductor_diameter = 100.0;
    in.Layer_wire_diameter = 5.0;
    in.Layer_dc_resistivity_20C = 33.3;
    in.Layer_resistivity_alpha = 3.6;
    in.Frequency = 50.0;
  }
  in.Ambient_temperature = 35.0;
  in.Wind_speed = 0.6;
  in.Wind_conductor_angle = 90.0;
  in.Global_radiation = 900.0;
  in.Emissivity = 0.5;
  in.Absorptivity = 0.5;
}

void current_direction(double temperature) {
  auto& in = model::input();
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Conductor_temperature = temperature;
}

void temperature_direction(const std::string& current) {
  auto& in = model::input();
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Current_per_subconductor_text = current;
}

void BM_TB207_HeatBalance(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  set_case(kind);
  current_direction(80.0);
  kelo::ST_00_CigreTB207_temp_strom_steady_state();  // fills the input record
  model::TB207StateRecord point;
  point.temperature = 80.0;
  double current = 600.0;
  for (auto _ : state) {
    point.current = current;
    kelo::Compute_TB207_heat_balance(point, model::tb207().TB207_input);
    benchmark::DoNotOptimize(point.p_joule);
    current = current < 900.0 ? current + 0.5 : 600.0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TB207_HeatBalance)->Arg(0)->Arg(1)->ArgName("busbar");

void BM_TB207_CurrentAtTemperature(benchmark::State& state) {
  set_case(static_cast<Kind>(state.range(0)));
  current_direction(80.0);
  for (auto _ : state) {
    kelo::ST_00_CigreTB207_temp_strom_steady_state();
    benchmark::DoNotOptimize(model::tb207().TB207_state.current);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TB207_CurrentAtTemperature)->Arg(0)->Arg(1)->ArgName("busbar");

void BM_TB207_TemperatureAtCurrent(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  set_case(kind);
  temperature_direction(kind == Kind::kAcsr ? "650" : "1800");
  for (auto _ : state) {
    kelo::ST_00_CigreTB207_temp_strom_steady_state();
    benchmark::DoNotOptimize(model::tb207().TB207_state.temperature);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TB207_TemperatureAtCurrent)->Arg(0)->Arg(1)->ArgName("busbar");

}  // namespace
