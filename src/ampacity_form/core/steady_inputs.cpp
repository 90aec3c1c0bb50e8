#include "ampacity_form/core/steady_inputs.h"

namespace kelo::form {
namespace {

model::InputData without_other_inputs(model::InputData d) {
  d.State_change_table = {};
  d.Table_temperature_range = {};
  d.Table_current_range = {};
  d.Table_wind_speeds = {};
  d.Measured_temperature = 0.0;
  d.Measured_current = 0.0;
  d.Measured_temperature_text.clear();
  d.Measured_current_text.clear();
  return d;
}

}  // namespace

bool same_steady_inputs(const model::InputData& a, const model::InputData& b) {
  return without_other_inputs(a) == without_other_inputs(b);
}

}  // namespace kelo::form
