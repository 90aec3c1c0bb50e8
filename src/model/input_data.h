#pragma once
// The one ampacity case the program holds at a time: what the input form
// shows, the input handlers, the conductor take-over, the case loader and the
// Excel batch fill, and what the checks, rating methods, tables and reports
// read. Typed inputs come in pairs: the text as typed (`..._text`) and the
// converted number. Field names are the program's own cell names.
//
// Flags: method flags hold 1/0, direction and other flags -1 (true) / 0.

#include <array>
#include <cstdint>
#include <string>

namespace model {

// One input of the result table: the text as typed (empty = not given) and
// its value.
struct TableEntry {
  std::string text;
  double value = 0.0;
  bool operator==(const TableEntry&) const = default;
};

// Start, end and step of the result table's rows.
struct TableRange {
  TableEntry start;
  TableEntry end;
  TableEntry step;
  bool operator==(const TableRange&) const = default;
};

// One transient change of state (a row of the transient-steps page).
// Kind: 0 row inactive, 1 new current sought, 2 new temperature sought,
// 3 duration sought.
struct StateChangeRow {
  int16_t Kind = 0;
  double New_current = 0.0;      // A per sub-conductor (typed bundle current / Bundle_count)
  double New_temperature = 0.0;  // °C
  double Duration_minutes = 0.0;
  double Duration_seconds = 0.0;
  std::string New_current_text;
  std::string New_temperature_text;
  std::string Duration_minutes_text;
  std::string Duration_seconds_text;
  bool operator==(const StateChangeRow&) const = default;
};

// One element of the AC resistance table: a value with its text.
struct RtPairEntry {
  float value = 0.0F;
  std::string text;
  bool operator==(const RtPairEntry&) const = default;
};

struct InputData {
  // --- methods (1 ticked, 0 not) ---
  int16_t Method_TB601 = 0;
  int16_t Method_TB207 = 0;
  int16_t Method_Webs = 0;
  int16_t Method_Kirn = 0;
  int16_t Method_Puffer = 0;  // tubular busbar

  // --- calculation direction (-1 / 0) ---
  // temperature given: -1, 0, 0; current per sub-conductor given: 0, -1, 0;
  // bundle total given: 0, -1, -1; no direction: both mode flags 0.
  int16_t Mode_current_from_temperature = 0;
  int16_t Mode_temperature_from_current = 0;
  int16_t Current_is_bundle_total = 0;

  // --- project ---
  std::string Project_text;
  std::string Date_text;
  std::string Editor_text;
  std::string Department_text;

  // --- site, date and time, weather, line ---
  double Altitude = 0.0;  // m
  std::string Altitude_text;
  double Conductor_azimuth = 0.0;  // degree, conductor to north
  std::string Conductor_azimuth_text;
  double Conductor_angle_south = 0.0;  // conductor azimuth - 180
  std::string Conductor_angle_south_text;
  double Latitude = 0.0;  // degree
  std::string Latitude_text;
  double Longitude = 0.0;  // degree
  std::string Longitude_text;
  double Time_zone_longitude = 0.0;  // meridian of local standard time, degree
  std::string Time_zone_longitude_text;
  int32_t Calc_day = 0;
  std::string Calc_day_text;
  int16_t Calc_month = 0;
  std::string Calc_month_text;
  int16_t Calc_hour = 0;
  std::string Calc_hour_text;
  int16_t Calc_minute = 0;
  std::string Calc_minute_text;
  double Wind_speed = 0.0;  // m/s at conductor height
  std::string Wind_speed_text;
  double Wind_azimuth = 0.0;  // degree, wind to north
  std::string Wind_azimuth_text;
  double Wind_angle_south = 0.0;  // wind azimuth - 180
  std::string Wind_angle_south_text;
  double Ambient_temperature = 0.0;  // °C
  std::string Ambient_temperature_text;
  double Ground_temperature = 0.0;  // °C
  std::string Ground_temperature_text;
  double Albedo = 0.0;
  std::string Albedo_text;
  double Global_radiation = 0.0;  // W/m²
  std::string Global_radiation_text;
  double Clearness_ratio = 0.0;
  std::string Clearness_ratio_text;
  double Span_length = 0.0;  // m
  std::string Span_length_text;
  double Height_difference = 0.0;  // m, between the suspension points
  std::string Height_difference_text;
  double Frequency = 0.0;  // Hz, 0 = DC
  std::string Frequency_text;
  double Emissivity = 0.0;
  std::string Emissivity_text;
  double Absorptivity = 0.0;
  std::string Absorptivity_text;

  // Angle between wind and conductor, 0 to 90 degree; derived before every
  // steady run, kept by the reset.
  double Wind_conductor_angle = 0.0;
  std::string Wind_conductor_angle_text;

  // --- operating point and bundle ---
  double Conductor_temperature = 0.0;  // °C; also the Webs/Kirn solvers' result
  std::string Conductor_temperature_text;
  std::string Current_text;                   // A, as typed
  std::string Current_per_subconductor_text;  // A per sub-conductor
  std::string Bundle_current_input_text;      // bundle total as typed
  std::string Bundle_current_text;
  int16_t Bundle_count = 0;  // 1 to 8 in use, 0 after a reset

  // --- conductor identity and main data ---
  std::string Cond_designation_1;
  std::string Cond_designation_2;
  std::string Cond_standard;
  int16_t Cond_standard_year = 0;
  int16_t Cond_standard_month = 0;
  double Cond_cross_section = 0.0;  // mm², total
  double Conductor_diameter = 0.0;  // mm, conductor or tube
  // 1 homogeneous non-ferrous, 2 steel-cored composite, 3 tubular busbar,
  // 4 composite with non-magnetic core, 0 none taken over yet
  int16_t Conductor_type = 0;
  // 1 round wires in the outer layer, 2 smooth surface
  int16_t Conductor_shape = 0;
  double Cond_rated_current = 0.0;    // A
  double Cond_max_temperature = 0.0;  // °C
  std::string Cond_remark;
  int16_t GMR_entered = 0;  // 1 = the entered geometric mean radius applies
  float GMR = 0.0F;         // mm
  std::string GMR_text;

  // --- resistance data ---
  // 0 no model chosen, 1 DC resistance with coefficients, 2 AC pairs
  int16_t Resistance_mode = 0;
  double DC_resistance_20C = 0.0;        // Ohm/km
  float AC_resistance_frequency = 0.0F;  // Hz
  // Elements 1 to 12 (element 0 unused): odd elements R1..R6 (Ohm/km,
  // ascending), even elements T1..T6 (°C); pair k is 2k-1, 2k.
  std::array<RtPairEntry, 13> AC_RT_pairs{};

  // --- layers ---
  int16_t Layer_wire_count = 0;
  double Layer_wire_diameter = 0.0;  // mm; wall thickness for tubes
  int16_t Layer_count = 0;
  double Layer_cross_section = 0.0;       // mm²
  double Layer_density = 0.0;             // kg/m³
  double Layer_heat_capacity = 0.0;       // J/(kg K)
  double Layer_heat_capacity_tc = 0.0;    // 10^-4/K
  double Layer_dc_resistivity_20C = 0.0;  // nOhm m
  double Layer_resistivity_alpha = 0.0;   // 10^-3/K
  double Layer_resistivity_beta = 0.0;    // 10^-7/K²
  std::string Layer_resistivity_beta_text;

  // --- core ---
  int16_t Core_wire_count = 0;      // 0 = no core
  double Core_wire_diameter = 0.0;  // mm
  double Core_diameter = 0.0;       // mm
  double Core_cross_section = 0.0;  // mm²
  double Core_density = 0.0;
  double Core_heat_capacity = 0.0;
  double Core_heat_capacity_tc = 0.0;
  double Core_dc_resistivity_20C = 0.0;
  double Core_resistivity_alpha = 0.0;
  double Core_resistivity_beta = 0.0;
  std::string Core_resistivity_text;

  // --- radial heat conduction ---
  float Radial_conductivity_low = 0.0F;  // W/(m K), below the knee point
  std::string Radial_conductivity_low_text;
  float Knee_point_temperature = 0.0F;  // °C
  std::string Knee_point_temperature_text;
  float Radial_conductivity_high = 0.0F;  // W/(m K), above the knee point
  std::string Radial_conductivity_high_text;

  // --- result table inputs ---
  TableRange Table_temperature_range;  // °C
  TableRange Table_current_range;      // A
  // Wind speeds 1 to 6 (index 0 = wind speed 1), m/s.
  std::array<TableEntry, 6> Table_wind_speeds{};

  // --- transient changes of state 1 to 6 (index 0 = change 1) ---
  std::array<StateChangeRow, 6> State_change_table{};

  // --- kept from one case to the next ---
  int16_t Ambient_temperature_flag = 0;  // 1 when the ambient temperature is marked
  double Measured_temperature = 9999.0;  // °C, 9999 = none
  double Measured_current = 9999.0;      // A, 9999 = none
  // The measured values as typed on the result page.
  std::string Measured_temperature_text;
  std::string Measured_current_text;
  // Text twins filled by the Excel batch and the case loader.
  std::string Bundle_count_text;
  std::string Conductor_diameter_text;
  std::string Conductor_type_text;
  std::string Conductor_shape_text;
  std::string DC_resistance_20C_text;
  std::string Layer_wire_count_text;
  std::string Layer_wire_diameter_text;
  std::string Layer_count_text;
  std::string Layer_cross_section_text;
  std::string Layer_density_text;
  std::string Layer_heat_capacity_text;
  std::string Layer_dc_resistivity_20C_text;
  std::string Layer_resistivity_alpha_text;
  std::string Core_wire_count_text;
  std::string Core_wire_diameter_text;
  std::string Core_diameter_text;
  std::string Core_density_text;
  std::string Core_heat_capacity_text;
  std::string GMR_value_text;
  std::string GMR_entered_text;
  std::string Resistance_mode_text;
  std::string AC_resistance_frequency_text;

  // Member by member; the form compares the inputs of two steady runs.
  bool operator==(const InputData&) const = default;
};

// Switches around the input form (-1 / 0).
struct InputSwitches {
  // While 0 a reset of the inputs does nothing (start-up loads the form with
  // it still 0; an Excel batch clears it while it fills the inputs).
  int16_t Reset_inputs_enabled = 0;
  // While 0 the form's preparation only sets its caption.
  int16_t Form1_init_enabled = 0;
  // Set by the input handlers when an input changed since the last save.
  int16_t Input_changed = 0;
};

InputData& input();
InputSwitches& input_switches();

// The data side of a reset of all inputs: every member of the case takes its
// reset value; the members kept from case to case (ambient-temperature mark,
// resistance model, measured values, the text twins, the texts of the AC
// pairs and the wind-conductor angle) keep theirs. The current texts become
// "0". Does not look at Reset_inputs_enabled; the form's reset does.
void reset_case_inputs(InputData& data);

}  // namespace model
