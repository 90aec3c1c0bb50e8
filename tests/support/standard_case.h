/*
 * Builds complete input data sets that tests can change one field at a time. valid_case fills
 * every shared field, both value and text, from a single table of literals. It then branches: the
 * busbar gets a tube geometry and returns early, and the overhead methods get the corpus conductor
 * plus a per-method resistance mode. take_over_standard_conductor reuses valid_case to copy only
 * the conductor fields into an existing set and leaves the weather, place and time untouched.
 */
#pragma once
// The standard case of the tests: complete cases that pass every
// steady-state input check, one per method, in point notation: a summer
// noon near Aachen (35 °C, 0.6 m/s, 900 W/m²) with a 264/34 mm²
// steel-cored aluminium conductor (ACSR) for the overhead methods and a
// 100 x 10 mm aluminium tube for the busbar.

#include <string>

#include "model/input_data.h"
#include "rating_corpus/standard_case.h"

namespace kelo::test {

// kTB601 and kTB601Ac both set Method_TB601. They differ only in Resistance_mode.
enum class Method { kTB601, kTB601Ac, kTB207, kWebs, kKirn, kBusbar };

// Gives the spelled-out name of each method, for use in test names and messages.
inline std::string method_name(Method m) {
  switch (m) {
    case Method::kTB601:
      return "TB601";
    case Method::kTB601Ac:
      return "TB601Ac";
    case Method::kTB207:
      return "TB207";
    case Method::kWebs:
      return "Webs";
    case Method::kKirn:
      return "Kirn";
    case Method::kBusbar:
      return "Busbar";
  }
  // This is reached only by a value outside the enumerators, for example one produced by a cast.
  return "?";
}

// Writes a number and its text in one step so that the two always agree. Callers pass the same
// quantity twice, as in 300 and "300".
inline void set(double& value, std::string& text, double v, const char* t) {
  value = v;
  text = t;
}

// A case that passes the input checks for the method: conductor temperature
// given (80 °C), one sub-conductor.
inline model::InputData valid_case(Method method) {
  // Fields that this function does not set keep the defaults of InputData.
  model::InputData d;
  switch (method) {
    case Method::kTB601:
    case Method::kTB601Ac:
      d.Method_TB601 = 1;
      break;
    case Method::kTB207:
      d.Method_TB207 = 1;
      break;
    case Method::kWebs:
      d.Method_Webs = 1;
      break;
    case Method::kKirn:
      d.Method_Kirn = 1;
      break;
    case Method::kBusbar:
      d.Method_Puffer = 1;
      break;
  }
  set(d.Altitude, d.Altitude_text, 300, "300");
  set(d.Conductor_azimuth, d.Conductor_azimuth_text, 90, "90");
  set(d.Latitude, d.Latitude_text, 50.8, "50.8");
  set(d.Longitude, d.Longitude_text, 6.1, "6.1");
  set(d.Time_zone_longitude, d.Time_zone_longitude_text, 15, "15");
  // These fields are also set as value and text together, to keep the same agreement that set
  // keeps.
  d.Calc_day = 21, d.Calc_day_text = "21";
  d.Calc_month = 6, d.Calc_month_text = "6";
  d.Calc_hour = 12, d.Calc_hour_text = "12";
  d.Calc_minute = 0, d.Calc_minute_text = "0";
  set(d.Wind_speed, d.Wind_speed_text, 0.6, "0.6");
  set(d.Wind_azimuth, d.Wind_azimuth_text, 0, "0");
  set(d.Ambient_temperature, d.Ambient_temperature_text, 35, "35");
  set(d.Ground_temperature, d.Ground_temperature_text, 35, "35");
  set(d.Albedo, d.Albedo_text, 0.2, "0.2");
  set(d.Global_radiation, d.Global_radiation_text, 900, "900");
  set(d.Clearness_ratio, d.Clearness_ratio_text, 1, "1");
  set(d.Span_length, d.Span_length_text, 350, "350");
  set(d.Height_difference, d.Height_difference_text, 0, "0");
  set(d.Frequency, d.Frequency_text, 50, "50");
  set(d.Emissivity, d.Emissivity_text, 0.5, "0.5");
  set(d.Absorptivity, d.Absorptivity_text, 0.5, "0.5");

  d.Bundle_count = 1;
  d.Mode_current_from_temperature = -1;
  set(d.Conductor_temperature, d.Conductor_temperature_text, 80, "80");
  // Only the texts of the current fields are set here; their numeric values keep their defaults.
  d.Current_per_subconductor_text = "0";
  d.Bundle_current_text = "0";

  // The busbar's early return skips the corpus conductor, Resistance_mode, the radial
  // conductivities and the AC pairs, so all of these keep their defaults for kBusbar.
  if (method == Method::kBusbar) {
    d.Conductor_type = 3;
    d.Conductor_shape = 2;
    d.Conductor_diameter = 100.0;
    d.Layer_wire_diameter = 10.0;  // wall thickness
    d.Layer_dc_resistivity_20C = 28.6;
    d.Layer_resistivity_alpha = 4.0;
    d.Layer_density = 2700.0;
    d.Layer_heat_capacity = 897.0;
    d.Layer_heat_capacity_tc = 3.8;
    return d;
  }
  // The heat capacity is filled by a separate call after the conductor itself.
  corpus::acsr_264_34(d);
  corpus::acsr_264_34_heat_capacity(d);
  // For example, valid_case(kTB601Ac) gives Resistance_mode 2, and every other overhead method
  // gives 1.
  d.Resistance_mode = method == Method::kTB601Ac ? 2 : 1;
  d.GMR_entered = 0;
  d.Radial_conductivity_low = 0.7F, d.Radial_conductivity_low_text = "0.7";
  d.Knee_point_temperature = 100.0F, d.Knee_point_temperature_text = "100";
  d.Radial_conductivity_high = 1.5F, d.Radial_conductivity_high_text = "1.5";
  d.AC_resistance_frequency = 50.0F;
  // Three value pairs followed by zeros. Slots 1 to 12 are written and slot 0 is left as it was,
  // so pairs[0] lands in AC_RT_pairs[1].
  const float pairs[12] = {0.1106F, 20.0F, 0.1349F, 80.0F, 0.1530F, 125.0F, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) d.AC_RT_pairs[static_cast<size_t>(i + 1)].value = pairs[i];
  return d;
}

// The conductor of the method's case written into the input data set, as
// the take-over from the conductor database leaves it.
inline void take_over_standard_conductor(Method m, model::InputData& d) {
  // The case is built for the same method, so kBusbar copies the tube and every other method
  // copies the corpus conductor. Fields outside this list, such as Resistance_mode, keep what d
  // held.
  const model::InputData c = valid_case(m);
  d.Conductor_type = c.Conductor_type;
  d.Conductor_shape = c.Conductor_shape;
  d.Conductor_diameter = c.Conductor_diameter;
  d.DC_resistance_20C = c.DC_resistance_20C;
  d.Layer_wire_count = c.Layer_wire_count;
  d.Layer_wire_diameter = c.Layer_wire_diameter;
  d.Layer_count = c.Layer_count;
  d.Layer_cross_section = c.Layer_cross_section;
  d.Layer_density = c.Layer_density;
  d.Layer_heat_capacity = c.Layer_heat_capacity;
  d.Layer_heat_capacity_tc = c.Layer_heat_capacity_tc;
  d.Layer_dc_resistivity_20C = c.Layer_dc_resistivity_20C;
  d.Layer_resistivity_alpha = c.Layer_resistivity_alpha;
  d.Layer_resistivity_beta = c.Layer_resistivity_beta;
  d.Core_wire_count = c.Core_wire_count;
  d.Core_wire_diameter = c.Core_wire_diameter;
  d.Core_diameter = c.Core_diameter;
  d.Core_density = c.Core_density;
  d.Core_heat_capacity = c.Core_heat_capacity;
  d.Core_heat_capacity_tc = c.Core_heat_capacity_tc;
  d.AC_resistance_frequency = c.AC_resistance_frequency;
  d.AC_RT_pairs = c.AC_RT_pairs;
}

}  // namespace kelo::test
