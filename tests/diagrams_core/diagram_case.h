#pragma once
// A steady case with table inputs for the diagram tests: the TB 601 test
// conductor at 35 °C ambient, 900 W/m² and wind along the line.

#include <initializer_list>
#include <string>

#include "common/convert.h"
#include "model/context.h"
#include "model/diagrams.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/varied_inputs.h"
#include "support/standard_case.h"

namespace kelo::test {

inline void start_diagram_case(Method method) {
  model::context() = {};
  model::diagrams() = {};
  model::session().Gravity = 9.80665;
  model::session().Calc_caller_mode = 1;
  model::language().UI_language = 2;
  model::language().Print_language = 2;
  model::input() = valid_case(method);
}

inline void set_entry(model::TableEntry& e, double v) {
  e.text = number_text(v);
  e.value = v;
}

// Current over conductor temperature from `from` to `to` °C.
inline void temperature_axis(double from, double to) {
  auto& r = model::input().Table_temperature_range;
  set_entry(r.start, from);
  set_entry(r.end, to);
  set_entry(r.step, 5);
}

// Conductor temperature over bundle current from `from` to `to` A.
inline void current_axis(double from, double to, const char* current_text = "600") {
  auto& in = model::input();
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Current_per_subconductor_text = current_text;
  set_entry(in.Table_current_range.start, from);
  set_entry(in.Table_current_range.end, to);
  set_entry(in.Table_current_range.step, 50);
}

inline void winds(std::initializer_list<const char*> texts) {
  auto& w = model::input().Table_wind_speeds;
  w = {};
  std::size_t i = 0;
  for (const char* t : texts) {
    w[i].text = t;
    if (is_numeric(t)) w[i].value = to_double(t);
    ++i;
  }
}

// A gale across a thick steel-cored conductor whose radial conductivity is
// very low below its knee point (150 °C): there the heat balance jumps by
// more than 1000 W/m, which the TB 601 temperature search takes for a fault
// rather than a jump, so it finds nothing for a band of currents inside the
// current axis, while both corners of the diagram have their results.
inline void gale_over_a_knee_point() {
  auto& d = model::input();
  d.Conductor_diameter = 28.1;
  d.Core_diameter = 10.4;
  d.Layer_wire_diameter = 4.44;
  d.Layer_count = 2;
  d.Layer_cross_section = 402.8;
  d.DC_resistance_20C = 0.0718;
  d.Radial_conductivity_low = 0.3F;
  d.Radial_conductivity_high = 3.0F;
  d.Knee_point_temperature = 150.0F;
  d.Ambient_temperature = 20.0;
  d.Wind_conductor_angle = 90.0;  // the wind across the line, as the azimuths say
  current_axis(2000, 4500);
  winds({"20", "18", "22"});
}

// What a method gives at one point, computed on its own; the inputs come
// back afterwards.
inline steady::MethodOutcome method_at(steady::Method m, double x, double wind) {
  VariedInputsGuard guard;
  auto& in = model::input();
  in.Wind_speed = wind;
  if (in.Mode_current_from_temperature == -1) {
    if (in.Ambient_temperature_flag == 1)
      in.Ambient_temperature = in.Ground_temperature = x;
    else
      in.Conductor_temperature = x;
  } else {
    in.Current_per_subconductor_text = number_text(x);
  }
  const int16_t mode = model::session().Calc_caller_mode;
  model::session().Calc_caller_mode = 2;
  steady::MethodOutcome out = steady::run_method(m);
  model::session().Calc_caller_mode = mode;
  return out;
}

}  // namespace kelo::test
