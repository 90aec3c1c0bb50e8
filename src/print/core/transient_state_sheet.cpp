/*
 * Builds the texts and layout of the transient state table sheet from the model. The sheet has a
 * title naming the calculation method and an initial state taken from the last result point. It
 * also has up to six boxes, one for each entered change of state, showing the new current, new
 * temperature and duration. transient_state_sheet fills the boxes from the step records and the
 * state change table, marks the calculated value and adds up the time from t0. time_label_place
 * and arrow_into give fixed twip positions for whatever draws the sheet. Once a step reports no
 * convergence, that box and every later entered box are unsolved and get no time.
 */
#include "print/core/transient_state_sheet.h"

#include <cmath>

#include "common/convert.h"
#include "diagrams/core/case_lines.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "print/core/sheet_texts.h"

namespace kelo::print {
namespace {

// These blanks separate the four weather items, which all share one printed line.
constexpr const char* kBlanks = "   ";

// The method is chosen as on the graph sheet. In language 2 one trailing space follows the method
// name.
std::string title(int16_t language) {
  const model::InputData& in = model::input();
  const char* method = nullptr;
  if (in.Method_TB207 == 1)
    method = "Cigre TB 207";
  else if (in.Method_TB601 == 1)
    method = "Cigre TB 601";
  else if (in.Method_Puffer == 1)
    method = "Puffer";
  if (method == nullptr) return {};
  return by_language(language,
                     "Tabelle zur transienten Berechnung von Stromst\u00e4rke / Leitertemperatur / "
                     "Zeitdauer nach ",
                     "table of calculation: current load / conductor temperature / time  in the "
                     "unsteady state by ") +
         method + (language == 2 ? " " : "");
}

// Only TB 207 and TB 601 get the sentence about starting from the steady state. Puffer, or no
// method, gives an empty explanation.
std::string explanation(int16_t language) {
  const model::InputData& in = model::input();
  const char* method = in.Method_TB207 == 1   ? "Cigre TB 207"
                       : in.Method_TB601 == 1 ? "Cigre TB 601"
                                              : nullptr;
  if (method == nullptr) return {};
  const std::string m(method);
  return by_language(language,
                     "Als Ausgangszustand wird der aktuell berechnete statische Zustand nach " + m +
                         " angenommen, das Seil befindet sich zum Zeitpunkt t0 = 0 sec im "
                         "thermischen Gleichgewicht.",
                     "The calculated steady-state by " + m +
                         " will be assumed as the initial state , the line is at the starting "
                         "point t0 = 0 sec in thermal equillibrium.");
}

std::string weather_line(int16_t language) {
  const model::InputData& in = model::input();
  return by_language(language, "Windgeschwindigkeit = ", "Wind speed = ") +
         format_number(in.Wind_speed, "##0.0#") + " m/s" + kBlanks +
         by_language(language, "Winkel Wind / Seil = ", "angle wind / conductor = ") +
         format_number(in.Wind_conductor_angle, "##0") + " \u00b0" + kBlanks +
         by_language(language, "Umgebungstemperatur = ", "ambient temperature = ") +
         format_number(in.Ambient_temperature, "###0.0") + " \u00b0C" + kBlanks +
         by_language(language, "Globalstrahlung = ", "sun/sky radiation = ") +
         format_number(in.Global_radiation, "####0") + " W/qm";
}

// These are the top-left corners of the six boxes in twips, in box order. There are three columns
// 5000 apart and two rows 3200 apart.
constexpr std::array<std::array<double, 2>, 6> kCorners{
    {{1200, 4500}, {6200, 4500}, {11200, 4500}, {1200, 7700}, {6200, 7700}, {11200, 7700}}};

// k indexes the English headings directly, so it must be 0 to 5.
std::string heading(int k, int16_t language) {
  static constexpr const char* kEnglish[6] = {"1st change-of-state", "2nd change-of-state",
                                              "3th change-of-state", "4th change-of-state",
                                              "5th change-of-state", "6th change-of-state"};
  return by_language(language, "Zustands\u00e4nderung " + std::to_string(k + 1), kEnglish[k]);
}

// There is one label for each box, indexed by k like kCorners.
constexpr const char* kTimeLabels[6] = {
    "t 0-1 = ", "t0-2 = ", "t0-3 = ", "t 0-4 = ", "t0-5 = ", "t0-6 = "};

}  // namespace

// k indexes the table directly, so it must be 0 to 5. Boxes 1, 2, 4 and 5 get three lines, box 0
// one left-aligned line, and box 3 one line centred at the top.
TimeLabelPlace time_label_place(int k) {
  using F = TimeLabelPlace::Form;
  static constexpr TimeLabelPlace kPlaces[6] = {
      {F::kLeftCentred, 3200, 3900}, {F::kThreeLines, 5100, 5600}, {F::kThreeLines, 10100, 5600},
      {F::kCentredTop, 8000, 6850},  {F::kThreeLines, 5100, 8800}, {F::kThreeLines, 10100, 8800}};
  return kPlaces[k];
}

// Segments are x1, y1, x2, y2 in twips: a shaft and two head strokes meeting at the tip. Each tip
// is 100 twips above or left of the target box's frame, e.g. box 0 at 1200, 4500 gets its tip at
// 3000, 4400.
std::vector<diagrams::Segment> arrow_into(int k) {
  switch (k) {
    case 0:
      return {{3000, 3400, 3000, 4400}, {2800, 4200, 3000, 4400}, {3200, 4200, 3000, 4400}};
    case 1:
      return {{4900, 5500, 6100, 5500}, {5900, 5300, 6100, 5500}, {5900, 5700, 6100, 5500}};
    case 2:
      return {{9900, 5500, 11100, 5500}, {10900, 5300, 11100, 5500}, {10900, 5700, 11100, 5500}};
    case 3:
      // Box 3 starts the second row. Its arrow drops from the first row at x 13000, runs left
      // along y 7100, then drops into box 3.
      return {{13000, 6600, 13000, 7100},
              {3000, 7100, 13000, 7100},
              {3000, 7100, 3000, 7600},
              {2800, 7400, 3000, 7600},
              {3200, 7400, 3000, 7600}};
    case 4:
      return {{4900, 8700, 6100, 8700}, {5900, 8500, 6100, 8700}, {5900, 8900, 6100, 8700}};
    case 5:
      return {{9900, 8700, 11100, 8700}, {10900, 8500, 11100, 8700}, {10900, 8900, 11100, 8700}};
    default:
      return {};
  }
}

StateSheet transient_state_sheet() {
  const int16_t language = model::language().Print_language;
  const model::InputData& in = model::input();
  const auto& steps = model::checks().Step_records;
  const auto& start = model::checks().Last_result_point;
  // Model currents are multiplied by this count as stored for display; the count is not clamped
  // here.
  const int16_t n = in.Bundle_count;

  StateSheet s;
  s.title = title(language);
  s.conductor_line = diagrams::conductor_line(language);
  s.initial_heading = by_language(language, "Ausgangszustand", "Initial state");
  s.explanation = explanation(language);
  s.weather_line = weather_line(language);
  s.initial_current_label =
      by_language(language, "Stromst\u00e4rke Ausgangszustand:  ", "initial state current load: ");
  // Element 0 of the last result point is the current and element 1 is the temperature.
  s.initial_current = format_number(n * start[0], "#####0") + " A";
  s.initial_temperature_label = by_language(
      language, "Leitertemperatur Ausgangszustand:  ", "line-temperature at initial state:  ");
  s.initial_temperature = format_number(start[1], "####0.0") + " \u00b0C";
  s.note = by_language(language, "*  kennzeichnet den berechneten Wert",
                       "*  marks the calculated value");

  const std::string no_solution = by_language(language, "keine L\u00f6sung", "no solution");
  // Seconds from t0, summed in 32 bits: a calculated duration has no upper
  // bound, and a 16-bit sum would stop at 546 minutes.
  int64_t total = 0;
  // Once cleared, this flag never turns true again, so every later entered box is marked unsolved.
  bool solved = true;
  for (int k = 0; k < 6; ++k) {
    const model::StepRecord& r = steps[static_cast<std::size_t>(k)];
    StateBox& b = s.boxes[static_cast<std::size_t>(k)];
    // Kind 0 means the change was not entered. The box stays undrawn and adds no time.
    if (r.Kind == 0) continue;
    b.drawn = true;
    b.left = kCorners[static_cast<std::size_t>(k)][0];
    b.top = kCorners[static_cast<std::size_t>(k)][1];
    b.heading = heading(k, language);
    b.labels = {by_language(language, "Stromst\u00e4rke neu:", "new current load:"),
                by_language(language, "Temperatur neu:", "new temperature:"),
                by_language(language, "Zeitdauer:", "duration:")};
    const model::StateChangeRow& row = in.State_change_table[static_cast<std::size_t>(k)];
    b.values = {format_number(n * row.New_current, "####0") + " A",
                format_number(row.New_temperature, "####0.0") + " \u00b0C",
                format_number(row.Duration_minutes, "#####0") + " min " +
                    format_number(row.Duration_seconds, "#####0") + " sec"};
    // Kinds 1 to 3 pick the row holding the calculated value: current, temperature or duration.
    // Any other kind leaves mark_row at -1 and marks nothing.
    if (r.Kind >= 1 && r.Kind <= 3) b.mark_row = r.Kind - 1;
    // The run writes nothing back from the first change it did not solve:
    // what the row holds there is not a result.
    if (r.No_convergence == 1) solved = false;
    b.solved = solved;
    if (!solved) {
      // Only the calculated row is replaced, and the entered values stay. An unsolved box gets no
      // time lines and adds nothing to the total.
      if (b.mark_row >= 0) b.values[static_cast<std::size_t>(b.mark_row)] = no_solution;
      continue;
    }
    // The running total is in seconds, taken from the step record rather than the table row, and
    // is then split into whole minutes and seconds. Example: steps of 1 min 30 s and 45 min 50 s
    // show 1 min 30 sec, then 47 min 20 sec.
    total += static_cast<int64_t>(r.Minutes) * 60 + r.Seconds;
    const int64_t minutes = static_cast<int64_t>(std::floor(static_cast<double>(total) / 60.0));
    const int64_t seconds = total - 60 * minutes;
    const std::string m = format_number(static_cast<double>(minutes), "#####0");
    const std::string sec = format_number(static_cast<double>(seconds), "#####0");
    // The place's form decides the split: three-line places get the label, minutes and seconds as
    // separate lines, and the others get one joined line.
    if (time_label_place(k).form == TimeLabelPlace::Form::kThreeLines)
      b.time_lines = {kTimeLabels[k], m + " min", sec + " sec"};
    else
      b.time_lines = {kTimeLabels[k] + m + " min " + sec + " sec"};
  }
  return s;
}

}  // namespace kelo::print
