/*
 * Tests heat capacity per metre of a stranded or tubular conductor: wire mass times specific heat,
 * raised linearly from 20 °C when the temperature coefficient is switched on. The conductor kind
 * selects layer only or layer plus core, and the tube formula uses an outer diameter and wall
 * instead. It also checks which formula each calculation method selects, and that the cell
 * routines refuse an unsupported kind with a message or by throwing.
 */
#include "rating/transient/heat_capacity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/context.h"
#include "support/recording_host.h"

namespace kelo::transient {
namespace {

constexpr double kPi = 3.141592654;

// Builds a layer-only aluminium conductor of 54 wires of 3 mm at the given temperature, so each
// test changes just the fields it needs.
model::HeatCapacityInput aluminium_54x3(double theta) {
  model::HeatCapacityInput in;
  in.layer_wire_count = 54;
  in.layer_wire_diameter = 3.0;
  in.layer_density = 2703.0;
  in.layer_heat_capacity = 897.0;
  in.layer_heat_capacity_tc = 3.8;  // 10^-4 per K, as the conductor data give it
  in.conductor_kind = 1;
  in.temperature = theta;
  return in;
}

TEST(HeatCapacity, WorkedExampleWithAndWithoutTheCoefficient) {
  // m = 0.003² · 54 · 2703 / 4 · π = 1.0317 kg/m; c(80) = 897 · (1 + 3.8e-4 · 60) = 917.45.
  const auto in = aluminium_54x3(80.0);
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kByKind, true), 946.6, 0.05);
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kByKind, false), 925.5, 0.05);
  // At 20 °C the coefficient changes nothing.
  const auto at20 = aluminium_54x3(20.0);
  EXPECT_DOUBLE_EQ(*heat_capacity(at20, HeatCapacityFormula::kByKind, true),
                   *heat_capacity(at20, HeatCapacityFormula::kByKind, false));
}

TEST(HeatCapacity, KindsCoreAndTube) {
  auto in = aluminium_54x3(80.0);
  in.core_wire_count = 7;
  in.core_wire_diameter = 3.0;
  in.core_density = 7780.0;
  in.core_heat_capacity = 481.0;
  // Scaled by 10^-4 like the layer's, so the core term below uses 10.0e-4 · 60 at 80 °C.
  in.core_heat_capacity_tc = 10.0;
  const double layer = *heat_capacity(in, HeatCapacityFormula::kByKind, true);
  in.conductor_kind = 2;
  const double core = 0.003 * 0.003 * 7 * 7780.0 / 4.0 * kPi * 481.0 * (1.0 + 10.0e-4 * 60.0);
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kByKind, true), layer + core, 1e-9);
  in.conductor_kind = 4;
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kByKind, true), layer + core, 1e-9);
  // A core without wires is a homogeneous conductor.
  in.core_wire_count = 0;
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kByKind, true), layer, 1e-9);
  // Kind 3 and undefined kinds are refused by kind; the tube formula takes any kind.
  in.conductor_kind = 3;
  EXPECT_FALSE(heat_capacity(in, HeatCapacityFormula::kByKind, true));
  in.conductor_kind = 0;
  EXPECT_FALSE(heat_capacity(in, HeatCapacityFormula::kByKind, true));
  // An outer diameter of 100 mm with a 10 mm wall leaves an 80 mm bore, giving a ring area of 0.01
  // − 0.0064 = 0.0036 m².
  in.outer_diameter = 100.0;
  in.layer_wire_diameter = 10.0;  // wall
  const double tube = (0.1 * 0.1 - 0.08 * 0.08) * 2703.0 / 4.0 * kPi * 897.0 * (1.0 + 3.8e-4 * 60.0);
  EXPECT_NEAR(*heat_capacity(in, HeatCapacityFormula::kTube, true), tube, 1e-9);
}

TEST(HeatCapacity, FormulaByMethod) {
  model::context() = {};
  auto& in = model::input();
  // With only the buffer method set, TB207 takes the tube formula; once its own method flag is set
  // it takes the by-kind formula, and with no method set there is none.
  in.Method_Puffer = 1;
  EXPECT_EQ(heat_capacity_formula(Variant::kTB207), HeatCapacityFormula::kTube);
  EXPECT_EQ(heat_capacity_formula(Variant::kTB601), HeatCapacityFormula::kByKind);
  in.Method_TB207 = 1;
  EXPECT_EQ(heat_capacity_formula(Variant::kTB207), HeatCapacityFormula::kByKind);
  in = {};
  EXPECT_EQ(heat_capacity_formula(Variant::kTB207), HeatCapacityFormula::kNone);
  model::context() = {};
}

TEST(HeatCapacity, CellRoutinesRefuseAKindWithTheirMessage) {
  model::context() = {};
  model::language().UI_language = 2;
  model::input().Method_TB601 = 1;
  test::ScopedRecordingHost host;
  auto in = aluminium_54x3(80.0);
  in.conductor_kind = 3;
  // The TB601 routine reports a refused kind by returning 0, showing one message titled with its
  // own name, and setting an error text.
  EXPECT_EQ(TS_F02_CigreTB601_MC_Theta(in), 0.0);
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].title, "TS_F02_CigreTB601_MC_Theta");
  EXPECT_EQ(host->messages[0].text.substr(0, 59),
            "There was no indication in the conductor database Lumbase\n\r");
  EXPECT_EQ(model::tb601().TB601_error_text, "TS_F02_cigre_MC_mit_abhaengigkeit_von_T: err01 ");
  model::input().Method_TB207 = 1;
  // The TB207 routine ends the program instead of returning.
  EXPECT_THROW(TS_F02_CigreTB207_MC_Theta(in), EndProgram);
  model::context() = {};
}

}  // namespace
}  // namespace kelo::transient
