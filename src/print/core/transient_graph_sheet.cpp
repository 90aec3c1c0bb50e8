/*
 * Builds the printed texts of the transient graph sheet: the title, the information column, and
 * the captions, notes and tick labels of the time, temperature and current axes.
 * window_transient_frame chooses the axis frame. It prefers the scales the diagram window stored
 * and otherwise asks diagrams::transient_frame for a fresh one. transient_sheet_texts then formats
 * every label from that frame, in the print language and from the model's input data. Current
 * labels are multiplied by the bundle count (at least 1), so they are bundle currents.
 */
#include "print/core/transient_graph_sheet.h"

#include <algorithm>
#include <cmath>

#include "common/convert.h"
#include "diagrams/core/case_lines.h"
#include "model/diagrams.h"
#include "model/input_data.h"
#include "model/model.h"
#include "print/core/sheet_texts.h"

namespace kelo::print {
namespace {

// The method is the first flag equal to 1, in the order TB 207, TB 601, Puffer. With no flag set
// the title is empty.
std::string title(int16_t language) {
  const model::InputData& in = model::input();
  const char* method = in.Method_TB207 == 1    ? "Cigre TB 207"
                       : in.Method_TB601 == 1  ? "Cigre TB 601"
                       : in.Method_Puffer == 1 ? "Puffer"
                                               : nullptr;
  if (method == nullptr) return {};
  return by_language(language,
                     "Graphik zur transienten Berechnung von Stromst\u00e4rke / Leitertemperatur / "
                     "Zeitdauer nach ",
                     "Graphic of calculation: current load / conductor temperature / time  in the "
                     "unsteady state by ") +
         method;
}

}  // namespace

diagrams::TransientFrame window_transient_frame(transient::Variant variant) {
  // The negated comparisons send a NaN range to the fallback as well as a zero or negative one.
  // Stored scales are reused only when both axes have a positive span.
  const model::DiagramCells& d = model::diagrams();
  // A window that opened stored scales with a span.
  if (!(d.Transient_temperature_axis.range > 0.0) || !(d.Transient_current_axis.range > 0.0))
    return diagrams::transient_frame(variant);
  diagrams::TransientFrame f;
  f.duration = d.Transient_duration;
  // Element 2 of the stored duration becomes the time axis span in seconds. A value of zero or
  // less gives 10 s instead.
  f.axis_seconds = d.Transient_duration[2] > 0 ? d.Transient_duration[2] : 10.0;
  f.time_axis_step = d.Time_axis_step;
  f.current_axis = d.Transient_current_axis;
  f.temperature_axis = d.Transient_temperature_axis;
  return f;
}

TransientSheetTexts transient_sheet_texts(const diagrams::TransientFrame& frame) {
  const int16_t language = model::language().Print_language;
  const model::InputData& in = model::input();
  // The count is clamped to at least 1, so a zero or negative count cannot zero every current
  // label.
  const int16_t n = std::max<int16_t>(in.Bundle_count, 1);
  TransientSheetTexts t;
  t.title = title(language);
  t.info = {trim(in.Cond_designation_1),
            trim(in.Cond_designation_2),
            trim(in.Cond_standard),
            diagrams::bundle_text(in.Bundle_count, language),
            by_language(language, "Windgeschwindigkeit = ", "Wind speed = ") +
                format_number(in.Wind_speed, "##0.0#") + " m/s",
            by_language(language, "Winkel Wind / Leiter = ", "angle wind / conductor = ") +
                format_number(in.Wind_conductor_angle, "##0") + " \u00b0",
            by_language(language, "Umgebungstemperatur = ", "ambient temperature = ") +
                format_number(in.Ambient_temperature, "###0.0") + " \u00b0C",
            by_language(language, "Globalstrahlung = ", "sun/sky radiation = ") +
                format_number(in.Global_radiation, "####0") + " W/qm"};

  // The time axis has ten labelled steps after the "0" at its origin.
  const double total = frame.axis_seconds;
  t.time_labels[0] = "0";
  // Spans of up to 300 s are labelled in seconds and longer spans in minutes.
  if (total <= 300.0) {
    const double step = total / 10.0;
    t.time_caption = by_language(language, "Zeit / sec", "time / s");
    // A grid line unit is a fifth of a labelled step. For example, 150 s gives a step of 15 and a
    // note of 3.0 sec.
    t.time_note = by_language(language, "1 Hilfslinieneinheit Zeit = ", "1 line unit time = ") +
                  format_number(step / 5.0, "##0.0") + " sec";
    // From 100 s on, labels are whole seconds rounded down; below that they keep one decimal.
    // Example: 150 s gives 15, 30, … 135, while 50 s gives 5.0, 10.0, … 45.0.
    for (int k = 1; k <= 9; ++k)
      t.time_labels[static_cast<std::size_t>(k)] =
          total >= 100.0 ? number_text(std::floor(k * step)) : format_number(k * step, "##0.0");
    // The last label comes from the total itself rather than from 10 steps, so rounding of the
    // step cannot shift it.
    t.time_labels[10] =
        total >= 100.0 ? number_text(std::floor(total)) : format_number(total, "##0.0");
  } else {
    t.minutes = true;
    // total / 600 is a tenth of the span, in minutes. Example: 1200 s gives a step of 2, labels 2,
    // 4, … 18, a final label of 20 and a note of 0.4min.
    const double step = total / 600.0;
    t.time_caption = by_language(language, "Zeit / min", "time / min");
    t.time_note =
        by_language(language, "1 Hilfslinieneinheit x-Achse = ", "1 line unit x-axis = ") +
        format_number(step / 5.0, "##0.0#") + "min";
    for (int k = 1; k <= 9; ++k)
      t.time_labels[static_cast<std::size_t>(k)] = format_number(k * step, "##0.0#");
    t.time_labels[10] = format_number(total / 60.0, "##0.0#");
  }

  const model::TransientAxis& ta = frame.temperature_axis;
  t.temperature_caption = by_language(language, "Temperatur / \u00b0C", "temperature / \u00b0C");
  t.temperature_note =
      by_language(language, "1 Hilfslinieneinheit Temperatur = ", "1 line unit temperature = ") +
      format_number(ta.step / 5.0, "###0.0") + " \u00b0C";
  // There are nine labels from the bottom: the minimum, seven steps above it, and the stored
  // maximum on top. The top label is not recomputed from the step.
  t.temperature_labels[0] = format_number(ta.minimum, "####0.0");
  for (int k = 1; k <= 7; ++k)
    t.temperature_labels[static_cast<std::size_t>(k)] =
        format_number(ta.minimum + k * ta.step, "####0.0");
  t.temperature_labels[8] = format_number(ta.maximum, "####0.0");

  const model::TransientAxis& ca = frame.current_axis;
  t.current_caption = by_language(language, "Strom / A", "current / A");
  // The note and labels are multiplied by n. Example: a step of 100 with n = 2 gives a note of
  // 40.0 A, and a minimum of 150 gives a bottom label of 300.
  t.current_note =
      by_language(language, "1 Hilfslinieneinheit Strom = ", "1 line unit current = ") +
      format_number(ca.step / 5.0 * n, "###0.0") + " A";
  t.current_labels[0] = format_number(ca.minimum * n, "#####0");
  for (int k = 1; k <= 7; ++k)
    t.current_labels[static_cast<std::size_t>(k)] =
        format_number((ca.minimum + k * ca.step) * n, "#####0");
  t.current_labels[8] = format_number(ca.maximum * n, "#####0");
  return t;
}

}  // namespace kelo::print
