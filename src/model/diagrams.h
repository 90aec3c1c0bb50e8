#pragma once
// The cells of the two diagram windows: their colours, the axes their
// set-ups fixed and the wind speeds of the steady curves. The windows write
// them when they load and when their commands run; the printed graph sheets
// read them, so a sheet printed from a window shows what the window shows.
// Interface thread only.

#include <array>
#include <cstdint>
#include <string>

namespace model {

// The numeric table wind speeds in ascending order (m/s).
struct WindSpeedList {
  std::array<double, 11> Wind_speed_list{};
  int16_t Wind_speed_count = 0;
  int16_t Wind_speed_last_index = 0;  // Wind_speed_count - 1
  double Wind_speed_min = 0.0;
  double Wind_speed_max = 0.0;
};

// The axes of the steady diagram. Currents per sub-conductor except the
// ranges and the unit, which are bundle currents.
struct SteadyAxes {
  double Current_range = 0.0;      // A, bundle
  double Temperature_range = 0.0;  // K
  double Current_unit = 0.0;       // A per division, bundle
  double Temperature_unit = 0.0;   // K per division
  double Current_min = 0.0;        // A per sub-conductor
  double Current_max = 0.0;
  double Temperature_min = 0.0;  // °C
  double Temperature_max = 0.0;
};

// A value scale of the transient diagram: minimum, maximum, range and the
// value of one of its 8 divisions.
struct TransientAxis {
  double minimum = 0.0;
  double maximum = 0.0;
  double range = 0.0;
  double step = 0.0;
};

// What the diagram command saves before the steady diagram varies the
// inputs, and what the window puts back when it closes.
struct DiagramSavedCopies {
  double Kirn_result_saved = 0.0;
  double Webs_result_saved = 0.0;
  double Conductor_temperature_saved = 0.0;
  double Wind_speed_saved = 0.0;
  double Webs_current_saved = 0.0;
  double Kirn_current_saved = 0.0;
  double Current_saved = 0.0;
  bool current_text_was_number = true;
  std::string current_text;  // the text as it was when it held no number
};

struct DiagramCells {
  // Colours &HBBGGRR. Each opening starts with white drawing on black.
  uint32_t Graph_back_colour = 0x000000;
  uint32_t Graph_fore_colour = 0xFFFFFF;
  uint32_t Graph_grid_colour = 0x808080;
  int16_t Graph_colours_inverted = 0;  // -1: black drawing on white
  int16_t Graph_help_lines_shown = 0;  // -1 while the auxiliary lines show

  // Steady diagram.
  SteadyAxes Graph_axes_steady;
  WindSpeedList Steady_wind_speeds;
  int16_t Page_origin_x = 0;  // twips added to every position of a printed page
  int16_t Page_origin_y = 0;

  // Transient diagram: minutes sum, seconds sum and total seconds of the
  // active changes of state; the time of one division (s up to 300 s in
  // total, min beyond); the scales of the method the window opened with.
  std::array<int32_t, 3> Transient_duration{};
  double Time_axis_step = 0.0;
  TransientAxis Transient_current_axis;
  TransientAxis Transient_temperature_axis;
  // Set by the show commands of the transient window; they hold for the
  // rest of the program's run.
  int16_t Current_curves_shown = 0;
  int16_t Temperature_curves_shown = 0;

  DiagramSavedCopies saved;
};

DiagramCells& diagrams();

}  // namespace model
