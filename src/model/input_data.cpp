/*
 * Gives each thread its own case and input switches through the calculation context installed on
 * it, and resets a case. The reset builds a default InputData, moves the members kept from case to
 * case over from the old one, sets the two current texts to "0", and then replaces the whole case
 * with it.
 */
#include "model/input_data.h"

#include <utility>

#include "model/context.h"

namespace model {

InputData& input() {
  return context().input;
}

InputSwitches& input_switches() {
  return context().input_switches;
}

void reset_case_inputs(InputData& data) {
  // Starting from a default-constructed case gives every member not carried over below its reset
  // value, for example Bundle_count 0 and Conductor_type 0.
  InputData fresh;

  fresh.Ambient_temperature_flag = data.Ambient_temperature_flag;
  fresh.Resistance_mode = data.Resistance_mode;
  fresh.Measured_temperature = data.Measured_temperature;
  fresh.Measured_current = data.Measured_current;
  // The texts are moved rather than copied, which leaves data's strings moved-from; that does no
  // harm because data is overwritten at the end.
  fresh.Measured_temperature_text = std::move(data.Measured_temperature_text);
  fresh.Measured_current_text = std::move(data.Measured_current_text);
  fresh.Wind_conductor_angle = data.Wind_conductor_angle;
  fresh.Wind_conductor_angle_text = std::move(data.Wind_conductor_angle_text);

  // Only the text of each AC pair is kept, so every pair's float value goes back to 0. Both arrays
  // have 13 elements, so each index, including the unused element 0, is valid in both.
  for (std::size_t i = 0; i < fresh.AC_RT_pairs.size(); ++i) {
    fresh.AC_RT_pairs[i].text = std::move(data.AC_RT_pairs[i].text);
  }

  fresh.Bundle_count_text = std::move(data.Bundle_count_text);
  fresh.Conductor_diameter_text = std::move(data.Conductor_diameter_text);
  fresh.Conductor_type_text = std::move(data.Conductor_type_text);
  fresh.Conductor_shape_text = std::move(data.Conductor_shape_text);
  fresh.DC_resistance_20C_text = std::move(data.DC_resistance_20C_text);
  fresh.Layer_wire_count_text = std::move(data.Layer_wire_count_text);
  fresh.Layer_wire_diameter_text = std::move(data.Layer_wire_diameter_text);
  fresh.Layer_count_text = std::move(data.Layer_count_text);
  fresh.Layer_cross_section_text = std::move(data.Layer_cross_section_text);
  fresh.Layer_density_text = std::move(data.Layer_density_text);
  fresh.Layer_heat_capacity_text = std::move(data.Layer_heat_capacity_text);
  fresh.Layer_dc_resistivity_20C_text = std::move(data.Layer_dc_resistivity_20C_text);
  fresh.Layer_resistivity_alpha_text = std::move(data.Layer_resistivity_alpha_text);
  fresh.Core_wire_count_text = std::move(data.Core_wire_count_text);
  fresh.Core_wire_diameter_text = std::move(data.Core_wire_diameter_text);
  fresh.Core_diameter_text = std::move(data.Core_diameter_text);
  fresh.Core_density_text = std::move(data.Core_density_text);
  fresh.Core_heat_capacity_text = std::move(data.Core_heat_capacity_text);
  fresh.GMR_value_text = std::move(data.GMR_value_text);
  fresh.GMR_entered_text = std::move(data.GMR_entered_text);
  fresh.Resistance_mode_text = std::move(data.Resistance_mode_text);
  fresh.AC_resistance_frequency_text = std::move(data.AC_resistance_frequency_text);

  // The methods receive the current per sub-conductor as text: "0", not empty.
  fresh.Current_per_subconductor_text = "0";
  fresh.Bundle_current_text = "0";

  // This single move assignment comes last, so data is only read before this point.
  data = std::move(fresh);
}

}  // namespace model
