#include "ampacity_form/core/result_boxes.h"

#include <cmath>
#include <optional>
#include <string>

#include "ampacity_form/core/box_messages.h"
#include "ampacity_form/core/box_numbers.h"
#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

using model::InputData;
using model::TableEntry;

constexpr Message kTemperatureAbove500{
    "Eingegebener Wert gr\u00f6\u00dfer 500 \u00b0C. Korrigieren Sie bitte die Eingabe !",
    "Fehlerhafte Eingabe", "Input value higher than 500 \u00b0C. Please correct your input !",
    "Incorrect Input"};

constexpr Message kTemperatureBelow50{
    "Eingegebener Wert < -50 \u00b0C. Korrigieren Sie bitte die Eingabe !", " Fehlerhafte Eingabe",
    "Input value lower than -50 \u00b0C. Please correct your input !", "Incorrect Input"};

constexpr Message kCurrentAbove1000000{
    "Eingegebener Wert gr\u00f6\u00dfer als 1000000 A. Korrigieren Sie bitte die Eingabe !",
    " Fehlerhafte Eingabe", "Input value higher than 1000000 A. Please correct your input !",
    "Incorrect Input"};

// ---- wind speeds ----

struct WindBox {
  std::string_view name;
  int element;                // 0 = wind speed 1
  bool empties_not_a_number;  // also removes a text that is no number
  std::string_view enter_to;  // empty: Enter moves nothing
};

constexpr WindBox kWindBoxes[] = {
    {"Text8", 0, false, "Text9"},   {"Text9", 1, false, "Text10"},  {"Text10", 2, true, "Text12"},
    {"Text12", 3, false, "Text13"}, {"Text13", 4, false, "Text38"}, {"Text38", 5, true, ""},
};

const WindBox* find_wind_box(std::string_view name) {
  for (const WindBox& b : kWindBoxes) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

BoxChange reject(TableEntry& entry, const Message& m, bool empty_box) {
  show(m);
  entry.text.clear();
  entry.value = 0.0;
  BoxChange out;
  out.empty_box = empty_box;
  out.focus_box = true;
  return out;
}

BoxChange wind_change(const WindBox& box, std::string_view text) {
  TableEntry& entry = model::input().Table_wind_speeds[static_cast<size_t>(box.element)];
  entry.text = std::string(text);
  // An emptied box takes the wind speed out of the table; users go by the text.
  if (text.empty()) return {};
  if (!is_numeric(text)) return reject(entry, kNotANumber, box.empties_not_a_number);
  // beyond single precision: far outside 0 to 80 m/s
  const std::optional<float> v = single_value(text);
  if (!v || *v < 0.0F || *v > 80.0F) return reject(entry, kWindSpeedRange, true);
  entry.value = static_cast<double>(*v);
  return {};
}

// ---- range of the result table ----

int range_element(std::string_view name) {
  if (name == "Text5") return 1;  // start
  if (name == "Text6") return 2;  // end
  return 0;
}

TableEntry& element_of(model::TableRange& range, int element) {
  return element == 1 ? range.start : range.end;
}

BoxChange range_change(int element, std::string_view text) {
  InputData& d = model::input();
  const bool temperature = d.Mode_current_from_temperature == -1;
  if (!temperature && d.Mode_temperature_from_current != -1) return {};
  TableEntry& entry =
      element_of(temperature ? d.Table_temperature_range : d.Table_current_range, element);
  entry.text = std::string(text);
  // An empty box, or the start of a negative temperature, leaves no bound:
  // the old value would otherwise be saved with the case.
  if (text.empty() || (temperature && text == "-")) {
    entry.value = 0.0;
    return {};
  }
  if (!is_numeric(text)) return reject(entry, kNotANumber, true);
  // rounded to a whole number, halves to the even neighbour
  entry.value = std::nearbyint(to_double(text));
  if (temperature) {
    if (entry.value > 500.0) return reject(entry, kTemperatureAbove500, true);
    if (entry.value < -50.0) return reject(entry, kTemperatureBelow50, true);
  } else if (entry.value > 1000000.0) {
    return reject(entry, kCurrentAbove1000000, true);
  }
  return {};
}

// ---- measured values ----

// 9999 stands for "no measured value".
BoxChange measured_change(std::string& cell_text, double& cell_value, std::string_view text) {
  cell_text = std::string(text);
  cell_value = 9999.0;
  if (!text.empty() && is_numeric(text)) {
    if (const std::optional<float> v = single_value(text)) cell_value = static_cast<double>(*v);
  }
  return {};
}

}  // namespace

BoxChange on_result_box_changed(std::string_view box, std::string_view text) {
  if (const WindBox* wind = find_wind_box(box)) return wind_change(*wind, text);
  if (const int element = range_element(box); element != 0) return range_change(element, text);
  InputData& d = model::input();
  if (box == "Text46") return measured_change(d.Measured_current_text, d.Measured_current, text);
  if (box == "Text47") {
    return measured_change(d.Measured_temperature_text, d.Measured_temperature, text);
  }
  return {};
}

std::string_view result_enter_target(std::string_view box) {
  if (const WindBox* wind = find_wind_box(box)) return wind->enter_to;
  if (box == "Text5") return "Text6";
  if (box == "Text6") return "Combo1";
  return {};
}

int result_box_max_length(std::string_view box) {
  if (box == "Text5" || box == "Text6") return 4;
  if (box == "Text46" || box == "Text47") return 7;
  return 0;
}

}  // namespace kelo::form
