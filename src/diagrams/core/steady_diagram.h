#pragma once
// The steady diagram without widgets: the kind the direction flags give, the
// sorted wind speeds, the axes from the corner runs of the selected methods
// with their texts, and the curve families (one curve of 101 points per wind
// speed) with their mapping to twips.
//
// Every run here varies the shared inputs under VariedInputsGuard, so they
// are back on every exit, and runs the methods in caller mode 2: a method
// that fails records its error text and shows nothing; the callers show one
// message per drawing.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/diagrams.h"
#include "model/input_data.h"
#include "rating/steady/outcome.h"

namespace kelo::diagrams {

enum class SteadyKind {
  kNone,
  kCurrent,      // current over the conductor (or ambient) temperature
  kTemperature,  // conductor temperature over the bundle current
};

// By the direction flags.
SteadyKind steady_kind();

// The numeric texts of the six table wind speeds, at single precision,
// sorted ascending (equal values keep their order).
model::WindSpeedList collect_wind_speeds(const std::array<model::TableEntry, 6>& winds);

// The selected methods in drawing order: TB 207 (or the tubular busbar),
// TB 601, Webs, Kirn.
std::vector<steady::Method> selected_methods();

struct SteadyTexts {
  std::array<std::string, 11> x_labels;  // Label3
  std::array<std::string, 9> y_labels;   // Label2, from the bottom
  std::string x_title;                   // Label1
  std::string y_title;                   // Label10
  bool x_is_current = false;             // the x axis shows the current
  // Label7 (current) and Label8 (temperature); which one belongs to the x
  // axis follows the kind.
  std::string current_note;
  std::string temperature_note;
};

struct SteadySetup {
  bool ok = false;
  // Why the set-up stopped: one message for the caller to show.
  std::string message;
  std::string title;
  SteadyKind kind = SteadyKind::kNone;
  double x_start = 0.0;  // where the x axis starts (°C or bundle A)
  model::WindSpeedList winds;
  model::SteadyAxes axes;
  SteadyTexts texts;
  // Label4 0 to 3; empty for an interface language other than 1 and 2.
  std::optional<std::array<std::string, 4>> case_lines;
};

// The set-up of the diagram from the table inputs and the case: every
// selected method runs at the two corners of the diagram. Axis cells of the
// other kind keep their values from `kept`. A set-up with no numeric wind
// speed raises error 9.
SteadySetup steady_setup(const model::SteadyAxes& kept);

// The y axis of a current diagram from the lowest and highest corner
// currents per sub-conductor, and of a temperature diagram from the lowest
// and highest corner temperatures: axis cells, labels and note.
void current_diagram_y_axis(SteadySetup& s, double lo, double hi, int16_t bundle, int16_t language);
void temperature_diagram_y_axis(SteadySetup& s, double lo, double hi, int16_t language);

struct CurvePoint {
  double x = 0.0;  // offset from the start of the x range (K or bundle A)
  double y = 0.0;  // offset from the y minimum (K or bundle A)
  bool ok = false;
};

struct SteadyCurve {
  double wind_speed = 0.0;
  std::array<CurvePoint, 101> points{};
};

struct SteadyFamily {
  steady::Method method = steady::Method::kTB601;
  std::vector<SteadyCurve> curves;
  int failed_points = 0;
  std::string first_error;  // the error text of the first failed point
};

// The curves of one method over the axes of a set-up.
SteadyFamily steady_family(steady::Method method, const SteadySetup& setup);

// Curve colours &HBBGGRR.
uint32_t curve_colour(steady::Method method);

// Where a plot lies in its picture or on its page (twips, y down): the
// origin and the lengths of the x and y axes.
struct PlotFrame {
  double origin_x = 600.0;
  double origin_y = 8200.0;
  double width = 10000.0;
  double height = 8000.0;
};

struct Segment {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct MappedCurve {
  std::vector<Segment> segments;
  bool has_end = false;  // false when no point of the curve has a value
  double end_x = 0.0;    // twips of the last point with a value
  double end_y = 0.0;
};

// The segments between neighbouring points that both have a value; a point
// below the x axis is drawn on it, one above the plot where it falls.
MappedCurve map_steady_curve(const SteadyCurve& curve, const SteadySetup& setup,
                             const PlotFrame& frame);

// The one message of a drawing whose points failed, or empty when none did.
std::string failed_points_message(const std::vector<SteadyFamily>& families);

// Curve label text: the wind speed and " m/s".
std::string curve_label(double wind_speed);

}  // namespace kelo::diagrams
