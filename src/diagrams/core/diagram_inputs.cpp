#include "diagrams/core/diagram_inputs.h"

#include <initializer_list>
#include <string_view>

#include "model/input_data.h"
#include "model/model.h"

namespace kelo::diagrams {
namespace {

// Lines joined by line breaks, none after the last.
std::string joined(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) {
    if (!text.empty()) text += "\r\n";
    text += l;
  }
  return text;
}

struct Texts {
  std::string_view start_missing[3];
  std::string_view end_missing[3];
  std::string_view start_above_end[2];
  std::string_view start_equals_end[3];
  std::string_view step_missing[3];
};

constexpr Texts kCurrentGerman{
    {"Es wurde keine Angabe zum minimalen Wert der Stromst\u00e4rke", "des Seiles gemacht.",
     "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"},
    {"Es wurde keine Angabe zum maximalen Wert der Stromst\u00e4rke", "des Seiles gemacht.",
     "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"},
    {"Unterer Stromwert ist groesser als oberer Stromwert !",
     "Bitte korrigieren Sie ihre Eingabe !"},
    {"Unterer Stromwert gleich oberer Stromwert !",
     "Unterer Stromwert muss kleiner oberer Stromwert sein !",
     "Bitte korrigieren Sie ihre Eingabe !"},
    {"Es wurde keine Angabe zur Schrittweite", "der Stromst\u00e4rke-Berechnung gemacht.",
     "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"}};

constexpr Texts kCurrentEnglish{
    {"There is no input for the minimum current", "of the conductor.",
     "Please complete your input data !"},
    {"There is no input for the maximum current", "of the conductor.",
     "Please complete your input data !"},
    {"Minimum currentis higher than maximum current!", "Please correct your input data !"},
    {"Minimum current is equal to maximum current!",
     "Minimum current has to be smaller than maximum current !",
     "Please correct your input data !"},
    {"There is no input for the step width ", "of the current range !",
     "Please complete your input data !"}};

constexpr Texts kTemperatureGerman{
    {"Es wurde keine Angabe zur Minimaltemperatur", "des Seiles gemacht.",
     "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"},
    {"Es wurde keine Angabe zur Maximaltemperatur", "des Seiles gemacht.",
     "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"},
    {"Mindesttemperatur ist groesser als Maximaltemperatur !",
     "Bitte korrigieren Sie ihre Eingabe !"},
    {"Mindesttemperatur gleich Maximaltemperatur !",
     "Mindesttemperatur muss kleiner Maximaltemperatur sein !",
     "Bitte korrigieren Sie ihre Eingabe !"},
    {"Es wurde keine Angabe zur Schrittweite", "des Temperaturbereiches gemacht.",
     "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"}};

constexpr Texts kTemperatureEnglish{
    {"There is no input for the minimum temperature", "of the conductor.",
     "Please complete your input data !"},
    {"There is no input for the maximum temperature", "of the conductor.",
     "Please complete your input data !"},
    {"Minimum temperature is higher than maximum temperature !",
     "Please correct your input data !"},
    {"Minimum temperature is equal to maximum temperature !",
     "Minimum temperature has to be smaller than maximum temperature !",
     "Please correct your input data !"},
    {"There is no input for the step width ", "of the temperature range !",
     "Please complete your input data !"}};

}  // namespace

DiagramInputCheck check_diagram_inputs() {
  DiagramInputCheck c;
  const model::InputData& in = model::input();
  const model::TableRange* range = nullptr;
  bool current = false;
  if (in.Mode_temperature_from_current == -1 && in.Mode_current_from_temperature == 0) {
    range = &in.Table_current_range;
    current = true;
  } else if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0) {
    range = &in.Table_temperature_range;
  }
  if (range == nullptr) return c;

  const int16_t language = model::language().UI_language;
  const bool german = language == 1;
  const Texts& t = current ? (german ? kCurrentGerman : kCurrentEnglish)
                           : (german ? kTemperatureGerman : kTemperatureEnglish);
  const char* incomplete = german ? "Unvollst\u00e4ndige Eingabe" : "Incomplete input data";
  const char* incorrect = german ? "fehlerhafte Eingabe " : "Incorrect input data";
  const auto fail = [&](std::string text, const char* title, const char* focus) {
    c.ok = false;
    if (language == 1 || language == 2) {
      c.text = std::move(text);
      c.title = title;
    }
    c.focus = focus;
    return c;
  };
  if (range->start.text.empty())
    return fail(joined({t.start_missing[0], t.start_missing[1], t.start_missing[2]}), incomplete,
                "Text5");
  if (range->end.text.empty())
    return fail(joined({t.end_missing[0], t.end_missing[1], t.end_missing[2]}), incomplete,
                "Text6");
  if (range->start.value > range->end.value)
    return fail(joined({t.start_above_end[0], t.start_above_end[1]}), incorrect, "Text5");
  if (range->start.value == range->end.value)
    return fail(joined({t.start_equals_end[0], t.start_equals_end[1], t.start_equals_end[2]}),
                incorrect, "Text5");
  if (range->step.text.empty())
    return fail(joined({t.step_missing[0], t.step_missing[1], t.step_missing[2]}), incomplete,
                "Combo1");
  bool any_wind = false;
  for (const model::TableEntry& w : in.Table_wind_speeds) any_wind = any_wind || !w.text.empty();
  if (!any_wind) {
    if (german)
      return fail(joined({"Es muss mindestens in einem Feld eine Angabe zur",
                          "Windgeschwindigkeit gemacht werden.",
                          "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"}),
                  incomplete, "Text8");
    return fail(joined({"There is to make at least in one input data field",
                        "an input for wind speed.", "Please complete your input data !"}),
                incomplete, "Text8");
  }
  return c;
}

}  // namespace kelo::diagrams
