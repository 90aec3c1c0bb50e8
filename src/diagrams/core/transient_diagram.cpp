/*
 * Builds the transient diagram from the last run's step records and start point. transient_frame
 * sums the active steps into a time axis, scales current and temperature over the start point and
 * every active step, and writes labels and notes in the print language. The curve functions take
 * that frame: temperature_curve thins the computed courses per state, and current_curve steps from
 * the start current through each active record. Both go through map_transient_segment, which turns
 * seconds and offsets from a scale minimum into clipped twips for the window or for paper.
 */
#include "diagrams/core/transient_diagram.h"

#include <algorithm>
#include <cmath>

#include "common/convert.h"
#include "diagrams/core/case_lines.h"
#include "diagrams/core/scales.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::diagrams {
namespace {

using transient::Variant;

// A run of no time still gets a time axis.
constexpr double kDefaultAxisSeconds = 10.0;

// Only records of kind 1 to 3 count as states; all others are skipped for the duration, both
// scales and the step curve alike.
bool active(const model::StepRecord& r) {
  return r.Kind >= 1 && r.Kind <= 3;
}

// The lower of a new value becomes the minimum; otherwise a higher one the
// maximum.
void widen(double v, double& lo, double& hi) {
  // Both bounds start at the same value and only move apart, so a value below lo can never also be
  // above hi, and one else is enough.
  if (v < lo)
    lo = v;
  else if (v > hi)
    hi = v;
}

model::TransientAxis axis_of(const Scale& s) {
  return {s.minimum, s.maximum, s.range, s.step};
}

// Up to 300 s the axis is in seconds with ten divisions of T/10. Beyond that it is in minutes with
// T/600 minutes per division, e.g. T = 1200 s gives 2 min per division, labels 2 to 18 and "20" at
// the end. Each note gives a fifth of a division.
void time_scale(TransientFrame& f, int16_t language) {
  const double T = f.axis_seconds;
  f.time_labels[0] = "0";
  const bool german = language == 1;
  const bool texts = language == 1 || language == 2;
  if (T <= 300.0) {
    f.time_axis_step = T / 10.0;
    for (int k = 1; k <= 9; ++k) {
      const double v = k * f.time_axis_step;
      // From 100 s on the labels are whole seconds rounded down, e.g. T = 250 gives 25, 50 … 225.
      // Below that they have one decimal, e.g. T = 45 gives 4.5, 9.0 and so on.
      f.time_labels[static_cast<std::size_t>(k)] =
          T >= 100.0 ? number_text(std::floor(v)) : format_number(v, "##0.0");
    }
    f.time_labels[10] = T >= 100.0 ? number_text(T) : format_number(T, "##0.0");
    if (texts) {
      f.time_title = german ? "Zeit / sec" : "Time / sec";
      f.time_note = std::string(german ? "1 Hilfslinieneinheit Zeit  = " : "1 line unit time = ") +
                    format_number(f.time_axis_step / 5.0, "##0.0") + " sec";
    }
  } else {
    f.time_axis_step = T / 600.0;
    for (int k = 1; k <= 9; ++k)
      f.time_labels[static_cast<std::size_t>(k)] = format_number(k * f.time_axis_step, "##0.0#");
    f.time_labels[10] = format_number(T / 60.0, "##0.0#");
    if (texts) {
      f.time_title = german ? "Zeit / min" : "Time / min";
      f.time_note = std::string(german ? "1 Hilfslinieneinheit Zeit  = " : "1 line unit time = ") +
                    format_number(f.time_axis_step / 5.0, "##0.0") + " min";
    }
  }
}

// German texts for language 1 and English otherwise; transient_frame only asks for these lines in
// languages 1 and 2.
std::array<std::string, 5> case_lines(Variant v, int16_t language) {
  const model::InputData& in = model::input();
  const bool german = language == 1;
  std::array<std::string, 5> l;
  l[0] = conductor_line(language);
  l[1] = (german ? "Windgeschwindigkeit : " : "Windspeed : ") +
         format_number(in.Wind_speed, "##0.0#") + " m/s";
  const char* angle = german                 ? "Winkel Wind/Seil : "
                      : v == Variant::kTB207 ? "Angle Wind / Conductor : "
                                             : "Angle wind / conductor : ";
  l[2] = angle + format_number(in.Wind_conductor_angle, "##0") + " \u00b0";
  l[3] = (german ? "Umgebungstemperatur : " : "Ambient temperature : ") +
         format_number(in.Ambient_temperature, "###0.0") + " \u00b0C";
  l[4] = (german ? "Globalstrahlung : " : "Solar heating : ") +
         format_number(in.Global_radiation, "####0") + " W/qm";
  return l;
}

}  // namespace

std::optional<Variant> transient_variant() {
  const model::InputData& in = model::input();
  // TB 207 takes precedence when it (or Method_Puffer) and TB 601 are both set.
  if (in.Method_TB207 == 1 || in.Method_Puffer == 1) return Variant::kTB207;
  if (in.Method_TB601 == 1) return Variant::kTB601;
  return std::nullopt;
}

TransientFrame transient_frame(Variant variant) {
  TransientFrame f;
  const auto& steps = model::checks().Step_records;
  const auto& start = model::checks().Last_result_point;
  const int16_t language = model::language().Print_language;
  const int16_t n = std::max<int16_t>(model::input().Bundle_count, 1);
  const bool texts = language == 1 || language == 2;
  const bool german = language == 1;

  // Minutes and seconds are summed separately and only then combined, e.g. steps of 1 min 30 s and
  // 2 min 45 s give 3, 75 and 255 s.
  for (const model::StepRecord& r : steps) {
    if (!active(r)) continue;
    f.duration[0] += r.Minutes;
    f.duration[1] += r.Seconds;
  }
  f.duration[2] = f.duration[0] * 60 + f.duration[1];
  f.axis_seconds = f.duration[2] > 0 ? f.duration[2] : kDefaultAxisSeconds;
  time_scale(f, language);

  // Each scale takes the start point (index 0 current, index 1 temperature) together with every
  // active step, so the jump from the start value stays on the plot.
  double lo = start[0], hi = start[0];
  for (const model::StepRecord& r : steps)
    if (active(r)) widen(r.Current, lo, hi);
  // The axis keeps per-sub-conductor values, and only the labels and the note are multiplied by n.
  // For example, minimum 100 A, step 50 A and n = 2 give labels 200, 300 and so on.
  const Scale current = value_scale(lo, hi, 8);
  f.current_axis = axis_of(current);
  if (texts)
    f.current_note =
        std::string(german ? "1 Hilfslinieneinheit Strom  = " : "1 line unit current  = ") +
        format_number(current.step / 5.0 * n, "###0.0") + " A";
  f.current_labels[0] = format_number(n * current.minimum, "#####0");
  for (int k = 1; k <= 7; ++k)
    f.current_labels[static_cast<std::size_t>(k)] =
        format_number((k * current.step + current.minimum) * n, "#####0");
  f.current_labels[8] = format_number(n * current.maximum, "#####0");

  lo = hi = start[1];
  for (const model::StepRecord& r : steps)
    if (active(r)) widen(r.Temperature, lo, hi);
  const Scale temperature = value_scale(lo, hi, 8);
  f.temperature_axis = axis_of(temperature);
  if (texts)
    f.temperature_note = std::string(german ? "1 Hilfslinieneinheit Temperatur  = "
                                            : "1 line unit temperature  = ") +
                         format_number(temperature.step / 5.0, "###0.0") + " \u00b0C";
  f.temperature_labels[0] = format_number(temperature.minimum, "####0.0");
  for (int k = 1; k <= 7; ++k)
    f.temperature_labels[static_cast<std::size_t>(k)] =
        format_number(k * temperature.step + temperature.minimum, "####0.0");
  f.temperature_labels[8] = format_number(temperature.maximum, "####0.0");

  if (texts) f.case_lines = case_lines(variant, language);
  return f;
}

Segment map_transient_segment(TargetKind kind, double t1, double t2, double v1, double v2,
                              double xs, double ys) {
  // Window and paper differ only in their offsets: paper lies 550 twips further right and 1400
  // lower.
  const bool window = kind == TargetKind::kWindow;
  const double x0 = window ? 650.0 : 1200.0;
  const double x_limit = window ? 10600.0 : 11200.0;
  const double y0 = window ? 8200.0 : 9600.0;
  const double y_low = window ? 8160.0 : 9560.0;  // the bottom of the plot
  const double y_high = window ? 220.0 : 1620.0;  // its top
  // x is only capped on the right, while y is held inside the plot. For example, a value 10 below
  // the minimum at ys = 10 would fall at 8300 and is drawn at 8160 in the window.
  const auto X = [&](double t) { return std::min(x0 + t * xs, x_limit); };
  const auto Y = [&](double v) { return std::clamp(y0 - v * ys, y_high, y_low); };
  return {X(t1), Y(v1), X(t2), Y(v2)};
}

uint32_t temperature_curve_colour(Variant variant, int16_t colours_inverted) {
  // Each method has two temperature colours, chosen by the background flag, where -1 is the
  // inverted background.
  if (variant == Variant::kTB207) return colours_inverted == -1 ? 0xC00000 : 0xFFFFC0;
  return colours_inverted == -1 ? 0x8000 : 0xC000;
}

uint32_t current_curve_colour(Variant variant) {
  return variant == Variant::kTB207 ? 255 : 0xFF00FF;
}

double draw_interval(const TransientFrame& frame) {
  return frame.axis_seconds / 1000.0;
}

TransientCurve temperature_curve(const transient::TemperatureCourses& courses,
                                 const TransientFrame& frame, TargetKind kind, Variant variant,
                                 int16_t colours_inverted) {
  TransientCurve c;
  // Paper targets always draw in kWindowTextColour, whatever the method.
  c.colour = kind == TargetKind::kWindow ? temperature_curve_colour(variant, colours_inverted)
                                         : kWindowTextColour;
  // The whole axis spans 10000 twips across and the scale range spans 8000 up. For example, a 600
  // s axis gives about 16.7 twips per second and a draw interval of 0.6 s.
  const double xs = 10000.0 / frame.axis_seconds;
  const double ys = 8000.0 / frame.temperature_axis.range;
  const double interval = draw_interval(frame);
  const double minimum = frame.temperature_axis.minimum;
  for (const transient::StateCourse& s : courses.states) {
    // Failed states and states with fewer than two points draw nothing. Point times count from the
    // state's start; at() shifts them by start_time and holds them at the state's end.
    if (!s.ok || s.points.size() < 2) continue;
    const double end = s.start_time + s.duration;
    const auto at = [&](double t) { return std::min(s.start_time + t, end); };
    const transient::CoursePoint* last = &s.points.front();
    for (std::size_t i = 1; i < s.points.size(); ++i) {
      const transient::CoursePoint& p = s.points[i];
      const bool final_point = i + 1 == s.points.size();
      // A point is drawn once it lies at least one interval after the last drawn point. The final
      // point is always drawn, so each state's last value is reached.
      if (p.time - last->time < interval && !final_point) continue;
      c.segments.push_back(map_transient_segment(kind, at(last->time), at(p.time),
                                                 last->temperature - minimum,
                                                 p.temperature - minimum, xs, ys));
      last = &p;
    }
  }
  return c;
}

TransientCurve current_curve(const TransientFrame& frame, TargetKind kind, Variant variant) {
  TransientCurve c;
  c.colour = kind == TargetKind::kWindow ? current_curve_colour(variant) : kWindowTextColour;
  const auto& steps = model::checks().Step_records;
  const double xs = 10000.0 / frame.axis_seconds;
  const double ys = 8000.0 / frame.current_axis.range;
  const double minimum = frame.current_axis.minimum;
  const double start_current = model::checks().Last_result_point[0];
  // time accumulates the durations of the active states, so each state's segments begin where the
  // previous state ended.
  double time = 0.0;
  const model::StepRecord* previous = nullptr;
  for (const model::StepRecord& r : steps) {
    if (!active(r)) continue;
    const double d = transient::state_duration(r.Minutes, r.Seconds);
    // The first state steps from the start point's current and each later state from the previous
    // active state's current; inactive records in between are skipped.
    const double from = previous != nullptr ? previous->Current : start_current;
    // The step up or down at the start of the state, then its current.
    c.segments.push_back(
        map_transient_segment(kind, time, time, from - minimum, r.Current - minimum, xs, ys));
    // After the vertical step comes a level line at the state's current for its whole duration.
    c.segments.push_back(map_transient_segment(kind, time, time + d, r.Current - minimum,
                                               r.Current - minimum, xs, ys));
    time += d;
    previous = &r;
  }
  return c;
}

}  // namespace kelo::diagrams
