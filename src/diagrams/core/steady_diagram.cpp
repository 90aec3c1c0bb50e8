#include "diagrams/core/steady_diagram.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "diagrams/core/case_lines.h"
#include "diagrams/core/scales.h"
#include "model/context.h"
#include "rating/steady/caller_mode.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/varied_inputs.h"
#include "results/core/result_table.h"

namespace kelo::diagrams {
namespace {

using steady::Method;

constexpr int kPoints = 101;

int16_t bundle() {
  // The steady checks allow 1 to 8; a reset form holds 0, which must not
  // divide anything.
  return std::max<int16_t>(model::input().Bundle_count, 1);
}

std::string lines(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view l : parts) {
    text += l;
    text += "\r\n";
  }
  return text;
}

std::string method_name(Method m) {
  switch (m) {
    case Method::kTB207:
      return model::input().Method_TB207 == 1 ? "Cigre TB 207" : "Puffer";
    case Method::kTB601:
      return "Cigre TB 601";
    case Method::kWebs:
      return "Webs";
    case Method::kKirn:
      return "Kirn";
  }
  return {};
}

enum class Corner { kLower, kUpper };

// The message of a corner run that gave no result.
std::string corner_message(Method m, SteadyKind kind, Corner corner, int16_t language) {
  std::string first;
  switch (m) {
    case Method::kTB207:
      first = kind == SteadyKind::kCurrent ? "Cigre TB 207 / TBB" : "Cigre TB 207";
      break;
    case Method::kTB601:
      first = "Cigre TB 601";
      // The English text of this corner has always read so.
      if (language == 2 && kind == SteadyKind::kCurrent && corner == Corner::kUpper)
        first = "Cigre 601";
      break;
    case Method::kWebs:
      first = "Webs";
      break;
    case Method::kKirn:
      first = "Kirn";
      break;
  }
  if (language == 1)
    return lines({"Die Berechnungsiteration nach " + first, "ergab kein brauchbares Ergebnis!",
                  "Bitte \u00fcberpr\u00fcfen Sie ihre Eingabedaten auf Plausibilit\u00e4t",
                  "und Realit\u00e4tsn\u00e4he !"});
  if (language == 2)
    return lines({"The calculation by " + first, "did not lead to a result!",
                  "Please check your input data ", "if they are in range of reality !"});
  return {};
}

bool usable(const steady::MethodOutcome& out) {
  return out.ok && std::isfinite(out.value);
}

// The value of every selected method at one corner: false at the first
// method without a result.
bool run_corner(SteadyKind kind, Corner corner, const std::vector<Method>& methods, double& lowest,
                double& highest, SteadySetup& setup) {
  lowest = HUGE_VAL;
  highest = -HUGE_VAL;
  for (Method m : methods) {
    const steady::MethodOutcome out = steady::run_method(m);
    if (!usable(out)) {
      setup.ok = false;
      setup.message = corner_message(m, kind, corner, model::language().UI_language);
      setup.title = "S11_frm_graph_steady_load";
      return false;
    }
    lowest = std::min(lowest, out.value);
    highest = std::max(highest, out.value);
  }
  return true;
}

std::string note_prefix(bool x_axis, int16_t language) {
  if (language == 1)
    return x_axis ? "1 Hilfslinieneinheit x-Achse = " : "1 Hilfslinieneinheit y-Achse = ";
  return x_axis ? "1 auxiliary line unit x axis = " : "1 auxiliary line unit y axis = ";
}

std::string whole_number_text(double v) {
  return number_text(std::floor(v));
}

// x = temperature, y = current.
bool setup_current_diagram(SteadySetup& s, const std::vector<Method>& methods) {
  model::InputData& in = model::input();
  const int16_t language = model::language().UI_language;
  const int16_t n = bundle();
  const Scale x =
      value_scale(in.Table_temperature_range.start.value, in.Table_temperature_range.end.value, 10);
  s.x_start = x.minimum;
  s.axes.Temperature_range = x.range;
  s.axes.Temperature_unit = x.step;
  SteadyTexts& t = s.texts;
  t.x_title = "T /\u00b0C";
  t.y_title = "I / A";
  t.x_is_current = false;
  const bool wide = x.range >= 10.0;
  t.x_labels[0] = number_text(x.minimum);
  for (int k = 1; k <= 9; ++k)
    t.x_labels[static_cast<std::size_t>(k)] =
        format_number(x.minimum + k * x.step, wide ? "##0.0" : "##0.0#");
  t.x_labels[10] = number_text(x.maximum);
  t.temperature_note.clear();
  if (language == 1 || language == 2)
    t.temperature_note = note_prefix(true, language) +
                         format_number(x.step / 5.0, wide || language == 2 ? "##0.0#" : "##0.0##") +
                         " \u00b0C";

  const bool ambient_varies = in.Ambient_temperature_flag == 1;
  const auto set_temperature = [&](double v) {
    if (ambient_varies) {
      in.Ambient_temperature = v;
      in.Ground_temperature = v;
    } else {
      in.Conductor_temperature = v;
    }
  };
  double lo = 0.0, hi = 0.0, unused = 0.0;
  // Lowest current: the hot end of an ambient range, the cold end of a
  // conductor range, at the lowest wind speed.
  set_temperature(ambient_varies ? x.maximum : x.minimum);
  in.Wind_speed = s.winds.Wind_speed_min;
  if (!run_corner(s.kind, Corner::kLower, methods, lo, unused, s)) return false;
  set_temperature(ambient_varies ? x.minimum : x.maximum);
  in.Wind_speed = s.winds.Wind_speed_max;
  if (!run_corner(s.kind, Corner::kUpper, methods, unused, hi, s)) return false;
  if (methods.empty()) lo = hi = 0.0;

  current_diagram_y_axis(s, lo, hi, n, language);
  return true;
}

// x = bundle current, y = conductor temperature.
bool setup_temperature_diagram(SteadySetup& s, const std::vector<Method>& methods) {
  model::InputData& in = model::input();
  const int16_t language = model::language().UI_language;
  const int16_t n = bundle();
  const Scale x =
      value_scale(in.Table_current_range.start.value, in.Table_current_range.end.value, 10);
  s.x_start = x.minimum;
  s.axes.Current_range = x.range;
  s.axes.Current_unit = x.step;
  SteadyTexts& t = s.texts;
  t.x_title = "I / A";
  t.y_title = "T /\u00b0C";
  t.x_is_current = true;
  const bool wide = x.range >= 100.0;
  t.x_labels[0] = number_text(x.minimum);
  for (int k = 1; k <= 9; ++k) {
    const double v = x.minimum + k * x.step;
    t.x_labels[static_cast<std::size_t>(k)] =
        wide ? whole_number_text(v) : format_number(v, "#####0.0");
  }
  t.x_labels[10] = number_text(x.maximum);
  t.current_note.clear();
  if (language == 1 || language == 2)
    t.current_note = note_prefix(true, language) +
                     format_number(x.step / 5.0, wide ? "#####0.0" : "#####0.0#") + " A";

  double lo = 0.0, hi = 0.0, unused = 0.0;
  // Lowest temperature: the lowest current at the highest wind speed.
  in.Current_per_subconductor_text = number_text(x.minimum / n);
  in.Wind_speed = s.winds.Wind_speed_max;
  if (!run_corner(s.kind, Corner::kLower, methods, lo, unused, s)) return false;
  in.Current_per_subconductor_text = number_text(x.maximum / n);
  in.Wind_speed = s.winds.Wind_speed_min;
  if (!run_corner(s.kind, Corner::kUpper, methods, unused, hi, s)) return false;
  if (methods.empty()) lo = hi = 0.0;

  temperature_diagram_y_axis(s, lo, hi, language);
  return true;
}

std::optional<std::array<std::string, 4>> steady_case_lines(SteadyKind kind) {
  const model::InputData& in = model::input();
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return std::nullopt;
  const bool german = language == 1;
  std::array<std::string, 4> l;
  l[0] = conductor_line(language);
  l[1] = (german ? "Winkel Wind /Leiter : " : "Angle wind / conductor : ") +
         number_text(in.Wind_conductor_angle) + " \u00b0";
  l[2] = (german ? "Globalstrahlung : " : "Solar heating : ") +
         format_number(in.Global_radiation, "####0") + " W/qm";
  // Along an ambient-temperature axis the conductor temperature is what
  // stays fixed.
  if (kind == SteadyKind::kCurrent && in.Ambient_temperature_flag == 1)
    l[3] = (german ? "Leitertemperatur : " : "Conductor temperature : ") +
           format_number(in.Conductor_temperature, "###0.0") + " \u00b0C";
  else
    l[3] = (german ? "Umgebungstemperatur : " : "Ambient temperature : ") +
           format_number(in.Ambient_temperature, "###0.0") + " \u00b0C";
  return l;
}

}  // namespace

void current_diagram_y_axis(SteadySetup& s, double lo, double hi, int16_t n, int16_t language) {
  SteadyTexts& t = s.texts;
  const Scale y = value_scale(lo, hi, 8);
  s.axes.Current_min = y.minimum;
  s.axes.Current_max = y.maximum;
  s.axes.Current_range = y.range * n;
  s.axes.Current_unit = s.axes.Current_range / 8.0;
  const double unit = s.axes.Current_unit;
  const double bottom = n * y.minimum;
  if (s.axes.Current_range >= 100.0) {
    for (int k = 0; k <= 7; ++k)
      t.y_labels[static_cast<std::size_t>(k)] = whole_number_text(k * unit + bottom);
    t.y_labels[8] = format_number(n * y.maximum, "####0");
  } else {
    for (int k = 0; k <= 7; ++k)
      t.y_labels[static_cast<std::size_t>(k)] = format_number(k * unit + bottom, "####0.0");
    t.y_labels[8] = format_number(n * y.maximum, "##0.0");
  }
  t.current_note.clear();
  if (language == 1 || language == 2)
    t.current_note = note_prefix(false, language) + format_number(unit / 5.0, "####0.0#") + " A";
}

void temperature_diagram_y_axis(SteadySetup& s, double lo, double hi, int16_t language) {
  SteadyTexts& t = s.texts;
  const Scale y = value_scale(lo, hi, 8);
  s.axes.Temperature_min = y.minimum;
  s.axes.Temperature_max = y.maximum;
  s.axes.Temperature_range = y.range;
  s.axes.Temperature_unit = y.step;
  const bool wide = y.range >= 10.0;
  for (int k = 0; k <= 7; ++k)
    t.y_labels[static_cast<std::size_t>(k)] =
        format_number(y.minimum + k * y.step, wide ? "##0.0" : "##0.0#");
  t.y_labels[8] = format_number(y.maximum, wide ? "##0.0" : "##0.0#");
  t.temperature_note.clear();
  if (language == 1 || language == 2)
    t.temperature_note = note_prefix(false, language) +
                         format_number(y.step / 5.0, wide ? "##0.0#" : "##0.0##") + " \u00b0C";
}

SteadyKind steady_kind() {
  const model::InputData& in = model::input();
  if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0)
    return SteadyKind::kCurrent;
  if (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1)
    return SteadyKind::kTemperature;
  return SteadyKind::kNone;
}

model::WindSpeedList collect_wind_speeds(const std::array<model::TableEntry, 6>& winds) {
  // The result table sorts its wind speeds the same way.
  const results::WindSpeedList built = results::build_wind_speed_list(winds);
  model::WindSpeedList list;
  list.Wind_speed_list = built.values;
  list.Wind_speed_count = built.count;
  list.Wind_speed_last_index = built.last_index;
  list.Wind_speed_min = built.min;
  list.Wind_speed_max = built.max;
  return list;
}

std::vector<Method> selected_methods() {
  const model::InputData& in = model::input();
  std::vector<Method> m;
  if (in.Method_TB207 == 1 || in.Method_Puffer == 1) m.push_back(Method::kTB207);
  if (in.Method_TB601 == 1) m.push_back(Method::kTB601);
  if (in.Method_Webs == 1) m.push_back(Method::kWebs);
  if (in.Method_Kirn == 1) m.push_back(Method::kKirn);
  return m;
}

SteadySetup steady_setup(const model::SteadyAxes& kept) {
  SteadySetup s;
  s.axes = kept;
  s.kind = steady_kind();
  s.winds = collect_wind_speeds(model::input().Table_wind_speeds);
  s.ok = true;
  if (s.kind != SteadyKind::kNone) {
    // Without a wind speed there is no curve to draw.
    if (s.winds.Wind_speed_count == 0) throw RuntimeError(err::kSubscript);
    const std::vector<Method> methods = selected_methods();
    VariedInputsGuard guard;
    steady::CallerModeGuard mode(2);
    model::session().Table_run_active = -1;
    if (s.kind == SteadyKind::kCurrent)
      setup_current_diagram(s, methods);
    else
      setup_temperature_diagram(s, methods);
  }
  if (s.ok) s.case_lines = steady_case_lines(s.kind);
  return s;
}

SteadyFamily steady_family(Method method, const SteadySetup& setup) {
  SteadyFamily family;
  family.method = method;
  if (setup.kind == SteadyKind::kNone) return family;
  model::InputData& in = model::input();
  const int16_t n = bundle();
  const model::SteadyAxes& a = setup.axes;
  VariedInputsGuard guard;
  steady::CallerModeGuard mode(2);
  model::session().Table_run_active = -1;
  const auto point = [&](const steady::MethodOutcome& out, double x, double y) {
    CurvePoint p;
    if (!usable(out)) {
      if (family.failed_points++ == 0) family.first_error = out.error_text;
      return p;
    }
    p = {x, y, true};
    return p;
  };
  const std::size_t count =
      static_cast<std::size_t>(std::max<int16_t>(setup.winds.Wind_speed_count, 0));
  for (std::size_t c = 0; c < count; ++c) {
    SteadyCurve curve;
    curve.wind_speed = setup.winds.Wind_speed_list[c];
    in.Wind_speed = curve.wind_speed;
    for (int k = 0; k < kPoints; ++k) {
      if (setup.kind == SteadyKind::kTemperature) {
        const double step = a.Current_range / 100.0;
        in.Current_per_subconductor_text = number_text((k * step + setup.x_start) / n);
        const steady::MethodOutcome out = steady::run_method(method);
        const double x = to_double(in.Current_per_subconductor_text) * n - setup.x_start;
        curve.points[static_cast<std::size_t>(k)] =
            point(out, x, out.temperature - a.Temperature_min);
      } else {
        const double step = a.Temperature_range / 100.0;
        const double v = k * step + setup.x_start;
        const bool ambient = in.Ambient_temperature_flag == 1;
        if (ambient) {
          in.Ambient_temperature = v;
          in.Ground_temperature = v;
        } else {
          in.Conductor_temperature = v;
        }
        const steady::MethodOutcome out = steady::run_method(method);
        const double x =
            (ambient ? in.Ambient_temperature : in.Conductor_temperature) - setup.x_start;
        curve.points[static_cast<std::size_t>(k)] =
            point(out, x, (out.current - a.Current_min) * n);
      }
    }
    family.curves.push_back(curve);
  }
  return family;
}

uint32_t curve_colour(Method method) {
  switch (method) {
    case Method::kTB207:
      return 0xC0C0C0;
    case Method::kTB601:
      return 0xFF8080;
    case Method::kWebs:
      return 0xC000;
    case Method::kKirn:
      return 0x40C0;
  }
  return 0;
}

MappedCurve map_steady_curve(const SteadyCurve& curve, const SteadySetup& setup,
                             const PlotFrame& frame) {
  MappedCurve m;
  const model::SteadyAxes& a = setup.axes;
  const bool temperature_kind = setup.kind == SteadyKind::kTemperature;
  const double x_range = temperature_kind ? a.Current_range : a.Temperature_range;
  const double y_range = temperature_kind ? a.Temperature_range : a.Current_range;
  if (setup.kind == SteadyKind::kNone || !(x_range > 0.0) || !(y_range > 0.0)) return m;
  const double xs = frame.width / x_range;
  const double ys = frame.height / y_range;
  const auto X = [&](const CurvePoint& p) { return p.x * xs + frame.origin_x; };
  // Below the x axis is drawn on it; above the plot is drawn where it falls.
  const auto Y = [&](const CurvePoint& p) {
    return std::min(frame.origin_y - p.y * ys, frame.origin_y);
  };
  const CurvePoint* previous = nullptr;
  for (const CurvePoint& p : curve.points) {
    if (!p.ok) {
      previous = nullptr;
      continue;
    }
    if (previous != nullptr) m.segments.push_back({X(*previous), Y(*previous), X(p), Y(p)});
    previous = &p;
    m.has_end = true;
    m.end_x = X(p);
    m.end_y = Y(p);
  }
  return m;
}

std::string failed_points_message(const std::vector<SteadyFamily>& families) {
  int failed = 0;
  std::string names;
  std::string first_error;
  for (const SteadyFamily& f : families) {
    if (f.failed_points == 0) continue;
    if (failed == 0) first_error = f.first_error;
    failed += f.failed_points;
    if (!names.empty()) names += ", ";
    names += method_name(f.method);
  }
  if (failed == 0) return {};
  const std::string count = std::to_string(failed);
  switch (model::language().UI_language) {
    case 1:
      return lines({"F\u00fcr " + count +
                        " Kurvenpunkte ergab die Berechnung kein brauchbares "
                        "Ergebnis (" +
                        names + ").",
                    "Diese Punkte fehlen in den Kurven.", "Erster Fehler: " + first_error});
    case 2:
      return lines({"The calculation did not lead to a result for " + count + " curve points (" +
                        names + ").",
                    "These points are left out of the curves.", "First error: " + first_error});
    default:
      return {};
  }
}

std::string curve_label(double wind_speed) {
  return format_number(wind_speed, "##0.0#") + " m/s";
}

}  // namespace kelo::diagrams
