#pragma once
// The steady case of the diagram and printing benchmarks (the standard case
// of the golden corpus) and the case of the transient benchmarks.

#include "model/context.h"
#include "rating_corpus/standard_case.h"

namespace kelo::bench {

// ACSR 264/34 at 35 °C ambient and 900 W/m², wind across the line: the
// standard case of the golden corpus.
inline void steady_diagram_case(bool temperature_kind) {
  corpus::standard_diagram_case(temperature_kind);
}

// ACSR 264/34 with its material data in a light wind across the line, as a
// batch row or the transient runs use it; caller mode 2, no method ticked.
inline void acsr_in_light_wind() {
  model::context() = {};
  auto& s = model::session();
  s.Gravity = 9.80665;
  s.Calc_caller_mode = 2;
  auto& in = model::input();
  in.Altitude = 300.0;
  in.Ambient_temperature = 35.0;
  in.Wind_speed = 0.6;
  in.Wind_conductor_angle = 90.0;
  in.Global_radiation = 900.0;
  in.Frequency = 50.0;
  in.Emissivity = 0.5;
  in.Absorptivity = 0.5;
  in.Bundle_count = 1;
  corpus::acsr_264_34(in);
  corpus::acsr_264_34_heat_capacity(in);
  in.Knee_point_temperature = 40.0F;
}

}  // namespace kelo::bench
