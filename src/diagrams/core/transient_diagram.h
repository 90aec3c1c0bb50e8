#pragma once
// The transient diagram without widgets: the time, current and temperature
// scales of the last transient run with their texts, the course curves and
// the current step curve, mapped to twips for the window or for paper.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagrams/core/steady_diagram.h"
#include "model/diagrams.h"
#include "rating/transient/curves.h"

namespace kelo::diagrams {

// The method whose diagram it is: TB 207 when Method_TB207 or
// Method_Puffer is 1, else TB 601 when Method_TB601 is 1, else none.
std::optional<transient::Variant> transient_variant();

struct TransientFrame {
  std::array<int32_t, 3> duration{};  // minutes sum, seconds sum, total seconds
  double axis_seconds = 0.0;          // length of the time axis in s
  double time_axis_step = 0.0;        // per division: s, or min beyond 300 s
  model::TransientAxis current_axis;  // A per sub-conductor
  model::TransientAxis temperature_axis;
  std::array<std::string, 11> time_labels;        // Label3
  std::array<std::string, 9> temperature_labels;  // Label2, from the bottom
  std::array<std::string, 9> current_labels;      // Label6, bundle currents
  // Label1, Label14, Label7, Label8 and Label4 0 to 4; empty for a print
  // language other than 1 and 2.
  std::optional<std::string> time_title;
  std::optional<std::string> time_note;
  std::optional<std::string> current_note;
  std::optional<std::string> temperature_note;
  std::optional<std::array<std::string, 5>> case_lines;
};

// The frame of the last run's step records from its start point. A run of
// 0 s gets a time axis of 10 s; scales without a span get a default one.
TransientFrame transient_frame(transient::Variant variant);

// Where a transient curve goes: the window's plot picture, or paper (the
// preview picture and the printer are mapped alike).
enum class TargetKind : int16_t { kWindow = 1, kPreview = 2, kPrinter = 3 };

inline constexpr uint32_t kWindowTextColour = 0x80000008;

// One segment from (t1, v1) to (t2, v2), t in seconds from the start and v
// offset from the scale's minimum, at xs twips per second and ys twips per
// unit, clipped to the target's plot.
Segment map_transient_segment(TargetKind kind, double t1, double t2, double v1, double v2,
                              double xs, double ys);

// Curve colours &HBBGGRR of the two methods' diagrams.
uint32_t temperature_curve_colour(transient::Variant variant, int16_t colours_inverted);
uint32_t current_curve_colour(transient::Variant variant);

struct TransientCurve {
  std::vector<Segment> segments;
  uint32_t colour = 0;
};

// The temperature curve of computed courses: per state, the course thinned
// to one point per draw interval and its end point; times past the end of
// the state are drawn at its end.
TransientCurve temperature_curve(const transient::TemperatureCourses& courses,
                                 const TransientFrame& frame, TargetKind kind,
                                 transient::Variant variant, int16_t colours_inverted);

// The current step curve of the step records.
TransientCurve current_curve(const TransientFrame& frame, TargetKind kind,
                             transient::Variant variant);

// The draw interval of the temperature curve: a thousandth of the time axis.
double draw_interval(const TransientFrame& frame);

}  // namespace kelo::diagrams
