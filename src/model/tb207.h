#pragma once
// Records of the TB 207 method (with its tubular-busbar variant): the input
// copy the entry refills at every call, the operating point with its four
// heat terms, and the error text of the last call ("" = success).

#include <cstdint>
#include <string>

namespace model {

// Copies of the input data set, so the balance and the heat terms read
// nothing else. Units as noted; diameters in mm.
struct TB207InputRecord {
  int16_t arrangement = 0;           // always 1; read by the busbar convection only
  double ambient_temperature = 0.0;  // °C
  double wind_speed = 0.0;           // m/s
  double wind_angle = 0.0;           // degree between wind and conductor
  double altitude = 0.0;             // m
  double global_radiation = 0.0;     // W/m²
  double gravity = 0.0;              // m/s²
  double frequency = 0.0;            // Hz, 0 = direct current
  double emissivity = 0.0;
  double absorptivity = 0.0;
  int16_t layer_count = 0;
  double layer_cross_section = 0.0;  // mm²
  double diameter = 0.0;             // mm
  double outer_diameter = 0.0;       // mm
  double inner_diameter = 0.0;       // mm
  double layer_wire_diameter = 0.0;  // mm (wall thickness of a tube)
  double dc_resistance_20c = 0.0;    // Ω/km
  int16_t conductor_type = 0;        // 1 homogeneous, 2 steel core, 3 tube, 4 non-ferrous core
  double resistivity_20c = 0.0;      // nΩ·m
  double alpha20 = 0.0;              // 1/K
};

// One operating point and its heat terms per metre.
struct TB207StateRecord {
  double current = 0.0;       // A per sub-conductor
  double temperature = 0.0;   // °C
  double p_joule = 0.0;       // W/m
  double p_solar = 0.0;       // W/m
  double p_convection = 0.0;  // W/m
  double p_radiation = 0.0;   // W/m
};

struct TB207Cells {
  TB207InputRecord TB207_input;
  TB207StateRecord TB207_state;
  std::string TB207_error_text;
};

TB207Cells& tb207();

}  // namespace model
