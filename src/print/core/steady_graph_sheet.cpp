/*
 * Produces every text of the printed steady-state graph sheet from the model input, the print
 * language and a diagram set-up. steady_sheet_texts reads the direction from the set-up and fills
 * the axis labels, help-line captions and axis titles through one of two helpers. It always adds
 * the title and the input line. pass_look gives each method's fixed drawing style, offsets and
 * heading.
 */
#include "print/core/steady_graph_sheet.h"

#include <algorithm>

#include "common/convert.h"
#include "diagrams/core/case_lines.h"
#include "model/input_data.h"
#include "model/model.h"
#include "print/core/sheet_texts.h"

namespace kelo::print {
namespace {

using diagrams::SteadyKind;
using steady::Method;

// Three blanks separate the items of the input line.
constexpr const char* kBlanks = "   ";

std::string method_list() {
  const model::InputData& in = model::input();
  std::string list;
  const auto add = [&](const char* name) {
    if (!list.empty()) list += " / ";
    list += name;
  };
  if (in.Method_TB601 == 1) add("Cigre TB 601");
  // TB 207 and Puffer share one slot, so a ticked TB 207 hides Puffer.
  if (in.Method_TB207 == 1)
    add("Cigre TB 207");
  else if (in.Method_Puffer == 1)
    add("Puffer");
  if (in.Method_Webs == 1) add("Webs");
  if (in.Method_Kirn == 1) add("Kirn");
  return list;
}

std::string note(bool x_axis, int16_t language) {
  if (x_axis)
    return by_language(language, "1 Hilfslinieneinheit x-Achse = ", "1 line unit x - axis = ");
  return by_language(language, "1 Hilfslinieneinheit y-Achse = ", "1 line unit y - axis = ");
}

// The temperature in the current-from-temperature direction that stays
// fixed along the x axis.
std::string fixed_temperature(int16_t language) {
  const model::InputData& in = model::input();
  // With flag 1 the x axis is the ambient temperature (see current_texts), so the conductor
  // temperature is the one that stays fixed; otherwise the ambient one is fixed.
  if (in.Ambient_temperature_flag == 1)
    return by_language(language, "Leitertemperatur = ", "conductor temperature = ") +
           format_number(in.Conductor_temperature, "###0.0") + " \u00b0C";
  return by_language(language, "Umgebungstemperatur = ", "ambient temperature = ") +
         format_number(in.Ambient_temperature, "###0.0") + " \u00b0C";
}

std::string input_line(int16_t language, const std::string& fixed) {
  const model::InputData& in = model::input();
  // The bundle name stays German in both print languages.
  return trim(in.Cond_designation_1) + kBlanks + trim(in.Cond_designation_2) + kBlanks +
         diagrams::bundle_text(in.Bundle_count, 1) + kBlanks +
         by_language(language, "Winkel Wind / Seil = ", "angle wind / conductor = ") +
         format_number(in.Wind_conductor_angle, "##0") + " \u00b0" + kBlanks +
         by_language(language, "Globalstrahlung = ", "sun/sky radiation = ") +
         format_number(in.Global_radiation, "###0") + " W/qm" + kBlanks + fixed;
}

int16_t bundle() {
  // Counts below 1 become 1, so the current labels are never scaled by zero or a negative count.
  return std::max<int16_t>(model::input().Bundle_count, 1);
}

// Temperature over bundle current.
void temperature_texts(const diagrams::SteadySetup& s, int16_t language, SteadySheetTexts& t) {
  const model::SteadyAxes& a = s.axes;
  const double span = a.Current_range;
  // Ten scale steps give eleven labels. For example, x_start 0 and Current_range 500 give 0, 50,
  // ... 500, with the integer pattern because the span is at least 100.
  const double step = span / 10.0;
  t.x_labels[0] = format_number(s.x_start, "#####0");
  for (int k = 1; k <= 9; ++k)
    t.x_labels[static_cast<std::size_t>(k)] =
        format_number(s.x_start + k * step, span >= 100.0 ? "####0" : "##0.0#");
  t.x_labels[10] = format_number(s.x_start + span, "#####0");
  // The help-line caption is a fifth of a scale step, for example 10 A for a step of 50.
  t.x_note = note(true, language) + format_number(step / 5.0, "####0.0#") + " A";

  const double t_span = a.Temperature_range;
  // The y axis has eight steps: labels 0 to 7 count up from Temperature_min, and the top label is
  // Temperature_max itself.
  const double t_step = t_span / 8.0;
  for (int k = 0; k <= 7; ++k)
    t.y_labels[static_cast<std::size_t>(k)] =
        format_number(a.Temperature_min + k * t_step, t_span >= 10.0 ? "##0.0" : "##0.0#");
  t.y_labels[8] = format_number(a.Temperature_max, "##0.0");
  t.y_note = note(false, language) + format_number(t_step / 5.0, "##0.0#") + " \u00b0C";
  t.y_title = "T / \u00b0C";
  t.x_title = "I / A";
}

// Bundle current over the conductor or the ambient temperature.
void current_texts(const diagrams::SteadySetup& s, int16_t language, SteadySheetTexts& t) {
  const model::SteadyAxes& a = s.axes;
  const double span = a.Temperature_range;
  const double step = span / 10.0;
  t.x_labels[0] = format_number(s.x_start, "###0.0");
  for (int k = 1; k <= 9; ++k)
    t.x_labels[static_cast<std::size_t>(k)] =
        format_number(s.x_start + k * step, span >= 10.0 ? "##0.0" : "##0.0#");
  t.x_labels[10] = format_number(s.x_start + span, "###0.0");
  t.x_note = note(true, language) + format_number(step / 5.0, "##0.0#") + " \u00b0C";

  const int16_t n = bundle();
  const double c_span = a.Current_range;
  const double c_step = c_span / 8.0;
  // One pattern serves all current labels: whole amperes for a span of 100 or more, decimals below
  // that.
  const char* pattern = c_span >= 100.0 ? "###0" : "##0.0#";
  for (int k = 0; k <= 7; ++k)
    t.y_labels[static_cast<std::size_t>(k)] =
        format_number(a.Current_min * n + k * c_step, pattern);
  t.y_labels[8] = format_number(a.Current_max * n, pattern);
  t.y_note = note(false, language) + format_number(c_step / 5.0, "####0.0#") + " A";
  t.y_title = "I / A";
  // The x title follows the same flag as fixed_temperature and names the ambient temperature when
  // the flag is 1.
  if (model::input().Ambient_temperature_flag == 1)
    t.x_title = by_language(language, "T / \u00b0C (Umgebungstemperatur)",
                            "T / \u00b0C (ambient temperature)");
  else
    t.x_title = by_language(language, "T / \u00b0C (Seiltemperatur)",
                            "T / \u00b0C (conductor temperature)");
}

}  // namespace

std::string steady_sheet_title() {
  const int16_t language = model::language().Print_language;
  std::string prefix;
  switch (diagrams::steady_kind()) {
    case SteadyKind::kTemperature:
      prefix = by_language(language, "Graphik zur statischen Temperaturberechnung nach ",
                           "graphic of steady-state temperature calculation by ");
      break;
    case SteadyKind::kCurrent:
      prefix = by_language(language, "Graphik zur statischen Stromst\u00e4rkeberechnung nach ",
                           "graphic of steady-state current load calculation by ");
      break;
    case SteadyKind::kNone:
      break;
  }
  return prefix + method_list();
}

SteadySheetTexts steady_sheet_texts(const diagrams::SteadySetup& setup) {
  const int16_t language = model::language().Print_language;
  SteadySheetTexts t;
  t.title = steady_sheet_title();
  std::string fixed;
  if (setup.kind == SteadyKind::kTemperature) {
    temperature_texts(setup, language, t);
  } else if (setup.kind == SteadyKind::kCurrent) {
    // Only the current direction prints a fixed temperature; in the other cases the input line
    // ends with the separator blanks.
    fixed = fixed_temperature(language);
    current_texts(setup, language, t);
  }
  t.input_line = input_line(language, fixed);
  return t;
}

PassLook pass_look(Method method) {
  const model::InputData& in = model::input();
  switch (method) {
    case Method::kTB207:
      // The TB 207 slot draws either TB 207 or Puffer, so its heading follows the same choice as
      // method_list.
      return {1, 1, 1200, 1450, 1500, 1150, in.Method_TB207 == 1 ? "TB 207" : "Puffer"};
    case Method::kTB601:
      return {0, 2, 250, 500, 550, 250, "TB 601"};
    case Method::kWebs:
      return {2, 1, 2100, 2400, 2450, 2100, "Webs"};
    case Method::kKirn:
      return {2, 1, 3200, 3450, 3500, 3200, "Kirn"};
  }
  // Reached for a value outside the four listed methods; it gives the default look with an empty
  // heading.
  return {};
}

}  // namespace kelo::print
