#pragma once
// The heat balance of a transient variant on the method records of the
// calculation context (TB207_state with TB207_input, or TB601_state with
// TB601_input), and the heat capacity of the case's conductor from the
// variant's heat-capacity input record.

#include <cstdint>

#include "model/transient.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/transient/state_change.h"

namespace kelo::transient {

model::HeatCapacityInput& capacity_input_of(Variant v);

class MethodBalance final : public Balance {
 public:
  MethodBalance(Variant v, HeatCapacityFormula formula);

  // False when a heat term failed (the balance step has reported it); a net heat that
  // is not finite raises error 6.
  bool net_heat(double current, double temperature, double& p_net) override;
  // A heat capacity that is not positive and finite raises error 5.
  bool heat_capacity(double temperature, double& mc) override;

  int64_t evaluations = 0;  // heat-balance evaluations so far

 private:
  template <class State>
  static double net(const State& s) {
    return (s.p_joule + s.p_solar) - (s.p_convection + s.p_radiation);
  }

  Variant variant_;
  TB601Search tb601_search_;  // the skin-factor memo of the run
  HeatCapacityFormula formula_;
  bool with_tc_;
  model::HeatCapacityInput& capacity_;
};

}  // namespace kelo::transient
