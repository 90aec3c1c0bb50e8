#pragma once
// Cells of the transient methods: the heat-capacity input records of the two
// variants and the working cells of the admissible-current search.

#include <array>
#include <cstdint>

namespace model {

// What the heat capacity per metre of a conductor is computed from. The
// transient run fills it from the conductor data once at its start and sets
// the temperature before every call.
struct HeatCapacityInput {
  double outer_diameter = 0.0;          // mm, conductor or tube
  double layer_wire_count = 0.0;
  double layer_density = 0.0;           // kg/m³
  double layer_wire_diameter = 0.0;     // mm; wall thickness of a tube
  double layer_heat_capacity = 0.0;     // J/(kg K) at 20 °C
  double layer_heat_capacity_tc = 0.0;  // 10^-4 per K
  double core_wire_count = 0.0;         // 0 = no core
  double core_density = 0.0;
  double core_wire_diameter = 0.0;
  double core_heat_capacity = 0.0;
  double core_heat_capacity_tc = 0.0;
  // 1 homogeneous, 2 steel core, 4 non-magnetic core; 3 tube
  int16_t conductor_kind = 0;
  double temperature = 0.0;  // °C
};

struct TransientCells {
  HeatCapacityInput TB207_heat_capacity_input;
  HeatCapacityInput TB601_heat_capacity_input;
  // Trial currents (A per sub-conductor) and their end temperatures (°C) of
  // the admissible-current search; index 0 is trial 1.
  std::array<double, 3> I_it{};
  std::array<double, 3> Temp_it{};
  // Steady current per sub-conductor the cooling and equal cases start from.
  double Reference_current = 0.0;
};

TransientCells& transient();

}  // namespace model
