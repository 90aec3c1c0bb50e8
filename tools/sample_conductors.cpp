#include "sample_conductors.h"

#include <cmath>
#include <numbers>

namespace kelo::tools {
namespace {

// Materials (conductor data standards and CIGRE heat data).
constexpr Material kAl1{2703.0, 897.0, 3.8, 28.264, 4.03, 8.0};
constexpr Material kAl3{2703.0, 897.0, 3.8, 32.84, 3.60, 8.0};
constexpr Material kSt1a{7780.0, 481.0, 1.0, 191.6, 4.40, 0.0};
constexpr Material kCuHard{8900.0, 385.0, 2.9, 17.77, 3.81, 6.0};
constexpr Material kAlMgSi{2700.0, 897.0, 3.8, 33.3, 3.60, 8.0};
constexpr Material kNone{0, 0, 0, 0, 0, 0};

constexpr double kFrequency = 50.0;
constexpr double kAcTemperatures[6] = {20.0, 40.0, 60.0, 80.0, 100.0, 120.0};

double wires_area(int n, double d) {
  return n * std::numbers::pi / 4.0 * d * d;
}

// Diameter over a concentric core of 1, 7, 19 or 37 wires.
double core_diameter(int n, double d) {
  switch (n) {
    case 1:
      return d;
    case 7:
      return 3 * d;
    case 19:
      return 5 * d;
    case 37:
      return 7 * d;
    default:
      return 0.0;
  }
}

double round_to(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

// Skin-effect factor 1 + ys with ys = xs^4 / (192 + 0.8 xs^4),
// xs^2 = 8 pi f / R' 1e-7 ks (R' in Ohm/m); ks for a tube from its diameters.
double skin_factor(double r_ohm_per_km, const SampleConductor& c) {
  double ks = 1.0;
  if (c.type == 3) {
    const double d_o = c.diameter;
    const double d_i = c.diameter - 2 * c.wall_thickness;
    ks = (d_o - d_i) / (d_o + 2 * d_i) * std::pow((d_o + 2 * d_i) / (d_o + d_i), 2);
  }
  const double xs2 = 8 * std::numbers::pi * kFrequency / (r_ohm_per_km * 1e-3) * 1e-7 * ks;
  const double xs4 = xs2 * xs2;
  return 1.0 + xs4 / (192.0 + 0.8 * xs4);
}

}  // namespace

const std::vector<SampleConductor>& sample_conductors() {
  static const std::vector<SampleConductor> table = {
      {"243-AL1_39-ST1A.dat",
       "243-AL1/39-ST1A",
       "Al/St 240/40",
       "EN 50182",
       2001,
       12,
       2,
       1,
       21.8,
       0.0,
       26,
       3.45,
       2,
       7,
       2.68,
       0.1188,
       645.0,
       80.0,
       0.809,
       kAl1,
       kSt1a},
      {"490-AL1_64-ST1A.dat",
       "490-AL1/64-ST1A",
       "Al/St 490/65",
       "EN 50182",
       2001,
       12,
       2,
       1,
       30.6,
       0.0,
       54,
       3.40,
       3,
       7,
       3.40,
       0.0590,
       960.0,
       80.0,
       0.810,
       kAl1,
       kSt1a},
      // Resistance as for 243-AL1 (0.1193) with AL3 wires; rated current
      // estimated: 625 A of 243-AL1 times the root of the resistance ratio.
      {"243-AL3.dat", "243-AL3", "AlMgSi 240", "EN 50182", 2001, 12, 1,   1,
       20.3,          0.0,       61,           2.25,       4,    0,  0.0, 0.1386,
       580.0,         80.0,      0.7722,       kAl3,       kNone},
      {"Cu_95.dat",
       "Cu 95",
       "19 x 2,50 Cu hartgezogen",
       "DIN 48201-1",
       1981,
       4,
       1,
       1,
       12.5,
       0.0,
       19,
       2.50,
       2,
       0,
       0.0,
       0.1937,  // computed as for 19-wire aluminium (the standard gives none)
       380.0,
       70.0,
       0.7577,
       kCuHard,
       kNone},
      {"Tube_100x8_AlMgSi.dat",
       "Rohr 100 x 8",
       "EN AW-6060 (AlMgSi0,5)",
       "DIN 43670",
       1975,
       12,
       3,
       2,
       100.0,
       8.0,
       0,
       0.0,
       0,
       0,
       0.0,
       0.01440,
       2950.0,
       65.0,
       0.0,
       kAlMgSi,
       kNone},
  };
  return table;
}

conductor::Conductor_transfer_record sample_record(const SampleConductor& c) {
  conductor::Conductor_transfer_record r;
  r.Cond_designation_1 = c.designation_1;
  r.Cond_designation_2 = c.designation_2;
  r.Cond_standard = c.standard;
  r.Cond_standard_year = static_cast<int16_t>(c.year);
  r.Cond_standard_month = static_cast<int16_t>(c.month);
  r.Conductor_type = static_cast<float>(c.type);
  r.Conductor_shape = static_cast<float>(c.shape);
  r.Conductor_diameter = static_cast<float>(c.diameter);
  r.Cond_remark =
      "Beispielleiter zum Ausprobieren: Norm- und Schätzwerte (siehe README), "
      "Wechselstromwiderstände bei 50 Hz berechnet. "
      "Sample conductor: standard data and estimates (see README), AC resistances at 50 Hz "
      "computed.";

  double layer_area = 0.0;
  if (c.type == 3) {
    const double d_i = c.diameter - 2 * c.wall_thickness;
    layer_area = std::numbers::pi / 4.0 * (c.diameter * c.diameter - d_i * d_i);
    r.Tube_wall_thickness = static_cast<float>(c.wall_thickness);
  } else {
    layer_area = wires_area(c.layer_wires, c.layer_wire_diameter);
  }
  const double core_area = wires_area(c.core_wires, c.core_wire_diameter);
  r.Cond_cross_section = static_cast<float>(round_to(layer_area + core_area, 2));

  r.DC_resistance_20C = static_cast<float>(c.dc_resistance_20C);
  r.GMR = static_cast<float>(round_to(c.gmr_factor * c.diameter / 2.0, 3));
  r.AC_resistance_frequency = static_cast<float>(kFrequency);
  for (int k = 0; k < 6; ++k) {
    const double dt = kAcTemperatures[k] - 20.0;
    const double r_dc = c.dc_resistance_20C * (1.0 + c.layer.resistivity_alpha * 1e-3 * dt +
                                               c.layer.resistivity_beta * 1e-7 * dt * dt);
    r.AC_RT_pairs[2 * k] = static_cast<float>(round_to(r_dc * skin_factor(r_dc, c), 5));
    r.AC_RT_pairs[2 * k + 1] = static_cast<float>(kAcTemperatures[k]);
  }
  r.Cond_rated_current = static_cast<float>(c.rated_current);
  r.Cond_max_temperature = static_cast<float>(c.max_temperature);

  r.Layer_wire_count = static_cast<int16_t>(c.layer_wires);
  r.Layer_wire_diameter = static_cast<float>(c.layer_wire_diameter);
  r.Layer_count = static_cast<int16_t>(c.layers);
  r.Layer_cross_section = static_cast<float>(round_to(layer_area, 2));
  r.Layer_density = c.layer.density;
  r.Layer_heat_capacity = c.layer.heat_capacity;
  r.Layer_heat_capacity_tc = c.layer.heat_capacity_tc;
  r.Layer_dc_resistivity_20C = static_cast<float>(c.layer.resistivity_20C);
  r.Layer_resistivity_alpha = c.layer.resistivity_alpha;
  r.Layer_resistivity_beta = static_cast<float>(c.layer.resistivity_beta);

  if (c.core_wires > 0) {
    r.Core_wire_count = static_cast<int16_t>(c.core_wires);
    r.Core_wire_diameter = static_cast<float>(c.core_wire_diameter);
    r.Core_diameter =
        static_cast<float>(round_to(core_diameter(c.core_wires, c.core_wire_diameter), 2));
    r.Core_cross_section = static_cast<float>(round_to(core_area, 2));
    r.Core_density = c.core.density;
    r.Core_heat_capacity = c.core.heat_capacity;
    r.Core_heat_capacity_tc = c.core.heat_capacity_tc;
    r.Core_dc_resistivity_20C = static_cast<float>(c.core.resistivity_20C);
    r.Core_resistivity_alpha = c.core.resistivity_alpha;
    r.Core_resistivity_beta = static_cast<float>(c.core.resistivity_beta);
  }
  return r;
}

}  // namespace kelo::tools
