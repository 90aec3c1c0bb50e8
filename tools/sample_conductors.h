#pragma once
// The sample conductors shipped in data/conductors: published standard data
// and the transfer records derived from them.

#include <string>
#include <vector>

#include "conductor/transfer_record.h"

namespace kelo::tools {

struct Material {
  double density;            // kg/m³
  double heat_capacity;      // J/(kg K)
  double heat_capacity_tc;   // 10^-4/K
  double resistivity_20C;    // nOhm m
  double resistivity_alpha;  // 10^-3/K
  double resistivity_beta;   // 10^-7/K²
};

struct SampleConductor {
  std::string file_name;
  std::string designation_1, designation_2, standard;
  int year, month;
  int type;               // 1 homogeneous, 2 steel core, 3 tubular busbar
  int shape;              // 1 round wires, 2 smooth
  double diameter;        // mm, as published
  double wall_thickness;  // mm, tubes only
  int layer_wires;
  double layer_wire_diameter;  // mm
  int layers;
  int core_wires;             // 0: no core
  double core_wire_diameter;  // mm
  double dc_resistance_20C;   // Ohm/km, as published
  double rated_current;       // A
  double max_temperature;     // °C
  double gmr_factor;          // GMR / outer radius; 0: none given
  Material layer;
  Material core;
};

const std::vector<SampleConductor>& sample_conductors();

// The transfer record of a sample: cross-sections from the wire counts and
// diameters, AC resistances at 50 Hz from the DC resistance, the layer
// material's temperature coefficients and the skin effect.
conductor::Conductor_transfer_record sample_record(const SampleConductor& c);

}  // namespace kelo::tools
