#pragma once
// The standard case of the golden corpus and the benchmarks: ACSR 264/34 at
// a summer noon, 35 °C ambient and 900 W/m², wind across the line, every
// overhead method selected. Installed on the calling thread's context.

#include <array>
#include <cstddef>

#include "common/convert.h"
#include "model/context.h"
#include "results/core/result_table.h"

namespace kelo::corpus {

inline void table_entry(model::TableEntry& e, double v, const char* text) {
  e.value = v;
  e.text = text;
}

// ACSR 264/34: the conductor of the standard case and of the benchmarks.
inline void acsr_264_34(model::InputData& in) {
  in.Conductor_type = 2;
  in.Conductor_shape = 1;
  in.Conductor_diameter = 22.4;
  in.Resistance_mode = 1;
  in.DC_resistance_20C = 0.1094;
  in.Layer_wire_count = 24;
  in.Layer_wire_diameter = 3.74;
  in.Layer_count = 2;
  in.Layer_cross_section = 264.0;
  in.Layer_dc_resistivity_20C = 28.264;
  in.Layer_resistivity_alpha = 4.03;
  in.Layer_resistivity_beta = 8.0;
  in.Core_wire_count = 7;
  in.Core_wire_diameter = 2.49;
  in.Core_diameter = 7.47;
  in.Radial_conductivity_low = 0.7F;
  in.Radial_conductivity_high = 1.5F;
}

// Its materials' density and heat capacity, for the transient runs.
inline void acsr_264_34_heat_capacity(model::InputData& in) {
  in.Layer_density = 2703.0;
  in.Layer_heat_capacity = 897.0;
  in.Layer_heat_capacity_tc = 3.8;
  in.Core_density = 7780.0;
  in.Core_heat_capacity = 481.0;
  in.Core_heat_capacity_tc = 1.0;
}

// A summer noon at 50.8° N, 300 m: 35 °C air and ground, 900 W/m², the
// conductor at 80 °C in a 350 m span, every overhead method selected.
inline void summer_noon(model::InputData& in) {
  in.Method_TB601 = in.Method_TB207 = in.Method_Webs = in.Method_Kirn = 1;
  in.Altitude = 300.0;
  in.Latitude = 50.8;
  in.Longitude = 6.1;
  in.Time_zone_longitude = 15.0;
  in.Calc_day = 21;
  in.Calc_month = 6;
  in.Calc_hour = 12;
  in.Ambient_temperature = in.Ground_temperature = 35.0;
  in.Albedo = 0.2;
  in.Global_radiation = 900.0;
  in.Clearness_ratio = 1.0;
  in.Span_length = 350.0;
  in.Frequency = 50.0;
  in.Emissivity = in.Absorptivity = 0.5;
  in.Bundle_count = 1;
  in.Conductor_temperature = 80.0;
  in.Wind_conductor_angle = 90.0;
}

// The case of the steady diagram, with its table ranges and six table wind
// speeds: a temperature diagram over 400 to 1000 A, or a current diagram
// over 60 to 100 °C.
inline void standard_diagram_case(bool temperature_kind) {
  model::context() = {};
  model::session().Gravity = 9.80665;
  model::session().Calc_caller_mode = 1;
  model::language().UI_language = 2;
  auto& in = model::input();
  summer_noon(in);
  acsr_264_34(in);
  acsr_264_34_heat_capacity(in);
  in.Conductor_azimuth = 90;
  in.Wind_speed = 0.6;
  in.Wind_azimuth = 0;
  in.Current_per_subconductor_text = "600";
  in.Knee_point_temperature = 100.0F;
  if (temperature_kind) {
    in.Mode_temperature_from_current = -1;
    table_entry(in.Table_current_range.start, 400, "400");
    table_entry(in.Table_current_range.end, 1000, "1000");
  } else {
    in.Mode_current_from_temperature = -1;
    table_entry(in.Table_temperature_range.start, 60, "60");
    table_entry(in.Table_temperature_range.end, 100, "100");
  }
  const char* winds[6] = {"0.6", "1", "2", "3", "5", "8"};
  for (std::size_t i = 0; i < 6; ++i) in.Table_wind_speeds[i].text = winds[i];
}

// The case of the result table: the same conductor and weather, given by
// the conductor's angle to south; low winds are raised without asking.
inline void standard_table_case() {
  model::context() = {};
  auto& s = model::session();
  s.Gravity = 9.80665;
  s.Calc_caller_mode = 1;
  s.wi_v_wi_merker = 0;
  auto& in = model::input();
  summer_noon(in);
  acsr_264_34(in);
  in.Conductor_angle_south = -90.0;
  in.Current_per_subconductor_text = "0";
  in.Knee_point_temperature = 100.0F;
}

inline model::TableEntry number_entry(double v) {
  return {number_text(v), v};
}

// 100 rows: 40 to 139 °C for a current table, 200 to 1190 A for a
// temperature table.
inline model::TableRange standard_table_range(results::TableKind kind) {
  return kind == results::TableKind::kCurrent
             ? model::TableRange{number_entry(40), number_entry(139), number_entry(1)}
             : model::TableRange{number_entry(200), number_entry(1190), number_entry(10)};
}

inline std::array<model::TableEntry, 6> standard_table_winds() {
  std::array<model::TableEntry, 6> winds;
  const float speeds[] = {0.5F, 1.0F, 2.0F, 3.0F, 5.0F, 8.0F};
  for (std::size_t k = 0; k < 6; ++k)
    winds[k] = {number_text(speeds[k]), static_cast<double>(speeds[k])};
  return winds;
}

}  // namespace kelo::corpus
