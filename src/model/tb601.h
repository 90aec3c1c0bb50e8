#pragma once
// Records of the TB 601 method: the input copy the entry refills at every
// call, the AC resistance pairs, the operating point with its four heat
// terms, the radial temperatures, the two factors shown on the result page
// and the error text of the last call ("" = success).

#include <array>
#include <cstdint>
#include <string>

namespace model {

// Copies of the input data set in SI units, so the balance and the heat terms
// read nothing else.
struct TB601InputRecord {
  double ambient_temperature = 0.0;  // °C
  double wind_speed = 0.0;           // m/s
  double wind_angle = 0.0;           // degree between wind and conductor
  double altitude = 0.0;             // m
  double global_radiation = 0.0;     // W/m²
  double gravity = 0.0;              // m/s²
  double emissivity = 0.0;
  double absorptivity = 0.0;
  double frequency = 0.0;  // Hz, 0 = direct current
  // 1 homogeneous non-ferrous, 2 steel core, 3 tubular busbar, 4 non-ferrous core
  int16_t conductor_type = 0;
  int16_t conductor_shape = 0;  // 1 round wires outside, 2 smooth surface
  float gmr = 0.0F;             // m
  int16_t gmr_entered = 0;      // 1 = the user's GMR applies
  int16_t layer_count = 0;
  double layer_cross_section = 0.0;  // mm² (current density in A/mm²)
  double diameter = 0.0;             // m
  double core_diameter = 0.0;        // m
  double layer_wire_diameter = 0.0;  // m
  int16_t resistance_mode = 0;       // 1 DC resistance and coefficients, 2 AC pairs
  // Filled only with resistance_mode 1; keep their values otherwise.
  double r20 = 0.0;                     // Ω/m
  double rho20 = 0.0;                   // Ω·m
  double alpha20 = 0.0;                 // 1/K
  double beta20 = 0.0;                  // 1/K²
  double knee_point_temperature = 0.0;  // °C
  double lambda_low = 0.0;              // W/(m·K), below the knee point
  double lambda_high = 0.0;             // W/(m·K), above the knee point
};

// One operating point and its heat terms per metre.
struct TB601StateRecord {
  double current = 0.0;       // A per sub-conductor
  double temperature = 0.0;   // °C, mean conductor temperature
  double p_joule = 0.0;       // W/m
  double p_solar = 0.0;       // W/m
  double p_convection = 0.0;  // W/m
  double p_radiation = 0.0;   // W/m
};

// One AC resistance at the temperature where it holds.
struct TB601ACPair {
  float resistance = 0.0F;   // Ω/m
  float temperature = 0.0F;  // °C
};

struct TB601Cells {
  TB601InputRecord TB601_input;
  // Pair k at index k - 1; filled only with resistance_mode 2, otherwise kept.
  std::array<TB601ACPair, 6> TB601_AC_pairs{};
  TB601StateRecord TB601_state;
  // 0 surface, 1 core temperature, °C.
  std::array<double, 2> TB601_radial_temperatures{};
  std::string TB601_error_text;
  double TB601_skin_factor = 0.0;
  double TB601_magnetic_factor = 0.0;
};

TB601Cells& tb601();

}  // namespace model
