#include "ampacity_form/core/input_boxes.h"

#include <array>
#include <string>

#include "ampacity_form/core/box_messages.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

using model::InputData;

// ---------------------------------------------------------------------------
// Boxes, keys and the Enter chain

constexpr std::array<InputBox, 32> kBoxes{{
    // page 0: a closed loop through Combo3 and Option1
    {"Text4", 0, KeyFilter::kNone, 40, "Text20", false},
    {"Text20", 0, KeyFilter::kNone, 30, "Text21", false},
    {"Text21", 0, KeyFilter::kDate, 12, "Text22", false},
    {"Text22", 0, KeyFilter::kNone, 30, "Text3", false},
    {"Text3", 0, KeyFilter::kDecimal, 0, "Text27", false},
    {"Text27", 0, KeyFilter::kDecimal, 0, "Text25", false},
    {"Text25", 0, KeyFilter::kDecimal, 0, "Text24", false},
    {"Text24", 0, KeyFilter::kDecimal, 0, "Text26", false},
    {"Text26", 0, KeyFilter::kDecimal, 0, "Text30", false},
    {"Text30", 0, KeyFilter::kDigits, 2, "Text29", false},
    {"Text29", 0, KeyFilter::kDigits, 2, "Text28", false},
    {"Text28", 0, KeyFilter::kDigits, 2, "Text15", false},
    {"Text15", 0, KeyFilter::kDigits, 2, "Text11", false},
    {"Text11", 0, KeyFilter::kDecimal, 0, "Text1", false},
    {"Text1", 0, KeyFilter::kDecimal, 0, "Text19", false},
    {"Text19", 0, KeyFilter::kDecimal, 0, "Text36", false},
    {"Text36", 0, KeyFilter::kDecimal, 0, "Text37", false},
    {"Text37", 0, KeyFilter::kDecimal, 0, "Text14", false},
    {"Text14", 0, KeyFilter::kDecimal, 0, "Text43", false},
    {"Text43", 0, KeyFilter::kDecimal, 0, "Text44", false},
    {"Text44", 0, KeyFilter::kDecimal, 0, "Text45", false},
    {"Text45", 0, KeyFilter::kDecimal, 0, "Text17", false},
    {"Text17", 0, KeyFilter::kDecimal, 5, "Text2", false},
    {"Text2", 0, KeyFilter::kDecimal, 5, "Text31", false},
    {"Text31", 0, KeyFilter::kDecimal, 5, "Combo3", false},
    {"Text16", 0, KeyFilter::kDecimal, 0, "Text4", false},
    {"Text18", 0, KeyFilter::kDecimal, 0, "", false},
    {"Text39", 0, KeyFilter::kDecimal, 0, "", false},
    // page 1: a closed loop that moves only to an enabled box
    {"Text41", 1, KeyFilter::kDecimal, 0, "Text23", true},
    {"Text23", 1, KeyFilter::kDecimal, 0, "Text7", true},
    {"Text7", 1, KeyFilter::kDecimal, 0, "Text40", true},
    {"Text40", 1, KeyFilter::kDecimal, 0, "Text41", true},
}};

// ---------------------------------------------------------------------------
// Messages

constexpr Message kAltitudeTooHigh{
    "Maximalwert f\u00fcr die H\u00f6he betr\u00e4gt 4500 m \u00fcber N.N. !\r\n"
    "Geben Sie bitte einen geringeren Wert ein\r\n",
    " Fehlerhafte Eingabe",
    "Maximum value for altitude is 4500 m above sea level !\r\nPlease correct your input.\r\n",
    "Incorrect input"};

constexpr Message kConductorAngleRange{
    "Maximalwert f\u00fcr Winkel betr\u00e4gt 360\u00b0 !\r\n"
    "Minimalwert f\u00fcr Winkel betr\u00e4gt 0\u00b0 !\r\n"
    "Geben Sie bitte einen geeigneten Wert ein\r\n",
    "Fehlerhafte Eingabe",
    "Maximum value for angle is 360\u00b0 !\r\nMinimum value for angle is 0\u00b0 !\r\n"
    "Please use a value within this range !\r\n",
    "Incorrect input"};

constexpr Message kWindAngleRange{
    "Maximalwert f\u00fcr Winkel betr\u00e4gt 359.9\u00b0 !\r\n"
    "Minimalwert f\u00fcr Winkel betr\u00e4gt 0\u00b0 !\r\n"
    "Geben Sie bitte einen geeigneten Wert ein\r\n",
    "Fehlerhafte Eingabe",
    "Maximum value for angle is 359.9\u00b0 !\r\nMinimum value for angle is 0\u00b0 !\r\n"
    "Please use a value within this range !\r\n",
    "Incorrect input"};

constexpr Message kRadiationRange{
    "Maximalwert f\u00fcr die Globalstrahlung betr\u00e4gt 1370 W /qm !\r\n"
    "=Solarkonstante bei senkrechtem Strahleneinfall\r\n"
    "ohne Schw\u00e4chung durch Erdatmosph\u00e4re!\r\n"
    "Geben Sie bitte einen geringeren Wert ein",
    " Fehlerhafte Eingabe",
    "Maximum value for solar heating is 1370 W /qm !\r\n"
    "Please use a value beneath the maximum value !",
    "Incorrect input"};

constexpr Message kAbsorptivityRange{
    "Maximalwert f\u00fcr das Absorptionsverh\u00e4ltnis betr\u00e4gt 1 (=schwarzer K\u00f6rper) "
    "!\r\nGeben Sie bitte einen geringeren Wert ein",
    " Fehlerhafte Eingabe",
    "The input for the absorptivity isn't between the range of 0 to 1 !\r\n"
    "Please correct your input !",
    "Input incorrect !"};

constexpr Message kTemperatureTooHigh{
    "Eingegebener Wert > 500 \u00b0C. Korrigieren Sie bitte die Eingabe !", "Fehlerhafte Eingabe",
    "Input value higher than 500 \u00b0C. Please correct your input !", "Incorrect Input"};

constexpr Message kTemperatureTooLow{
    "Eingegebener Wert < -50 \u00b0C. Korrigieren Sie bitte die Eingabe !", " Fehlerhafte Eingabe",
    "Input value lower than -50 \u00b0C. Please correct your input !", "Incorrect Input"};

// ---------------------------------------------------------------------------
// Behaviour of the numeric boxes

enum class LoneMinus {
  kFailure,  // the common "not a number" failure
  kStay,     // no message; the focus stays (on_minus, when set, runs first)
  kNothing,  // no message, nothing at all
};

enum class Emptying {
  kKeep,     // the box keeps its text after a failure
  kAlways,   // the box is emptied after every failure
  kOnRange,  // emptied after a range failure, kept when the text is no number
};

struct Rule {
  std::string_view box;
  std::string InputData::*text;
  void (*store)(InputData&, std::string_view);  // converts; RuntimeError on overflow
  const Message* (*range)(const InputData&);    // the refusal, or nullptr when accepted
  void (*on_empty)(InputData&);                 // nullptr: nothing changes
  LoneMinus minus;
  void (*on_minus)(InputData&);
  void (*on_failure)(InputData&);
  Emptying emptying;
  void (*on_accept)(InputData&);  // derived values, nullptr: none
};

template <double InputData::*cell>
void store_double(InputData& d, std::string_view t) {
  d.*cell = to_double(t);
}
// A single-precision input kept in a double cell holds the rounded value.
template <double InputData::*cell>
void store_single_in_double(InputData& d, std::string_view t) {
  d.*cell = static_cast<double>(to_single(t));
}
template <float InputData::*cell>
void store_single(InputData& d, std::string_view t) {
  d.*cell = to_single(t);
}
template <int16_t InputData::*cell>
void store_int16(InputData& d, std::string_view t) {
  d.*cell = to_int16(t);
}

template <double InputData::*cell>
void zero_double(InputData& d) {
  d.*cell = 0.0;
}
template <float InputData::*cell>
void zero_single(InputData& d) {
  d.*cell = 0.0F;
}
template <int16_t InputData::*cell>
void zero_int16(InputData& d) {
  d.*cell = 0;
}

void nothing(InputData&) {}

const std::array<Rule, 28> kRules{{
    {"Text3", &InputData::Altitude_text, store_single_in_double<&InputData::Altitude>,
     [](const InputData& d) { return d.Altitude > 4500.0 ? &kAltitudeTooHigh : nullptr; },
     zero_double<&InputData::Altitude>, LoneMinus::kFailure, nullptr,
     zero_double<&InputData::Altitude>, Emptying::kKeep, nullptr},
    {"Text27", &InputData::Conductor_azimuth_text,
     store_single_in_double<&InputData::Conductor_azimuth>,
     [](const InputData& d) {
       return d.Conductor_azimuth > 360.0 || d.Conductor_azimuth < 0.0 ? &kConductorAngleRange
                                                                       : nullptr;
     },
     zero_double<&InputData::Conductor_azimuth>, LoneMinus::kFailure, nullptr,
     [](InputData& d) {
       d.Conductor_azimuth = 0.0;
       d.Conductor_angle_south = 0.0;
       d.Conductor_angle_south_text.clear();
     },
     Emptying::kAlways,
     [](InputData& d) {
       d.Conductor_angle_south = d.Conductor_azimuth - 180.0;
       d.Conductor_angle_south_text = number_text(d.Conductor_angle_south);
     }},
    {"Text25", &InputData::Latitude_text, store_single_in_double<&InputData::Latitude>, nullptr,
     zero_double<&InputData::Latitude>, LoneMinus::kStay, zero_double<&InputData::Latitude>,
     zero_double<&InputData::Latitude>, Emptying::kKeep, nullptr},
    {"Text24", &InputData::Longitude_text, store_double<&InputData::Longitude>, nullptr,
     zero_double<&InputData::Longitude>, LoneMinus::kStay, nullptr, nothing, Emptying::kKeep,
     nullptr},
    {"Text26", &InputData::Time_zone_longitude_text, store_double<&InputData::Time_zone_longitude>,
     nullptr, zero_double<&InputData::Time_zone_longitude>, LoneMinus::kStay, nullptr, nothing,
     Emptying::kKeep, nullptr},
    // The day sits in a 32-bit cell but is read as a 16-bit whole number.
    {"Text30", &InputData::Calc_day_text,
     [](InputData& d, std::string_view t) { d.Calc_day = to_int16(t); }, nullptr,
     [](InputData& d) { d.Calc_day = 0; }, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    // The month is read as a 32-bit whole number, then narrowed.
    {"Text29", &InputData::Calc_month_text,
     [](InputData& d, std::string_view t) {
       d.Calc_month = to_int16(static_cast<double>(to_int32(t)));
     },
     nullptr, zero_int16<&InputData::Calc_month>, LoneMinus::kFailure, nullptr, nothing,
     Emptying::kKeep, nullptr},
    {"Text28", &InputData::Calc_hour_text, store_int16<&InputData::Calc_hour>, nullptr,
     zero_int16<&InputData::Calc_hour>, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    {"Text15", &InputData::Calc_minute_text, store_int16<&InputData::Calc_minute>, nullptr,
     zero_int16<&InputData::Calc_minute>, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    {"Text11", &InputData::Wind_speed_text, store_single_in_double<&InputData::Wind_speed>,
     [](const InputData& d) {
       // on the single-precision value, which the cell holds exactly
       return d.Wind_speed > 80.0 || d.Wind_speed < 0.0 ? &kWindSpeedRange : nullptr;
     },
     nullptr, LoneMinus::kFailure, nullptr, zero_double<&InputData::Wind_speed>, Emptying::kAlways,
     nullptr},
    {"Text1", &InputData::Wind_azimuth_text, store_double<&InputData::Wind_azimuth>,
     [](const InputData& d) {
       return d.Wind_azimuth > 359.9 || d.Wind_azimuth < 0.0 ? &kWindAngleRange : nullptr;
     },
     nullptr, LoneMinus::kFailure, nullptr,
     [](InputData& d) {
       d.Wind_azimuth = 0.0;
       d.Wind_angle_south = 0.0;
       d.Wind_angle_south_text.clear();
     },
     Emptying::kOnRange,
     [](InputData& d) {
       d.Wind_angle_south = d.Wind_azimuth - 180.0;
       d.Wind_angle_south_text = number_text(d.Wind_angle_south);
     }},
    {"Text19", &InputData::Ambient_temperature_text, store_double<&InputData::Ambient_temperature>,
     nullptr, nullptr, LoneMinus::kStay, zero_double<&InputData::Ambient_temperature>,
     zero_double<&InputData::Ambient_temperature>, Emptying::kKeep, nullptr},
    {"Text36", &InputData::Ground_temperature_text, store_double<&InputData::Ground_temperature>,
     nullptr, zero_double<&InputData::Ground_temperature>, LoneMinus::kNothing, nullptr, nothing,
     Emptying::kKeep, nullptr},
    {"Text37", &InputData::Albedo_text, store_double<&InputData::Albedo>, nullptr,
     zero_double<&InputData::Albedo>, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    // No global radiation below 0; refused with the box's range message.
    {"Text14", &InputData::Global_radiation_text, store_double<&InputData::Global_radiation>,
     [](const InputData& d) {
       return d.Global_radiation > 1370.0 || d.Global_radiation < 0.0 ? &kRadiationRange : nullptr;
     },
     zero_double<&InputData::Global_radiation>, LoneMinus::kFailure, nullptr,
     zero_double<&InputData::Global_radiation>, Emptying::kOnRange, nullptr},
    {"Text43", &InputData::Clearness_ratio_text, store_double<&InputData::Clearness_ratio>, nullptr,
     zero_double<&InputData::Clearness_ratio>, LoneMinus::kFailure, nullptr, nothing,
     Emptying::kKeep, nullptr},
    {"Text44", &InputData::Span_length_text, store_double<&InputData::Span_length>, nullptr,
     zero_double<&InputData::Span_length>, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    {"Text45", &InputData::Height_difference_text, store_double<&InputData::Height_difference>,
     nullptr, zero_double<&InputData::Height_difference>, LoneMinus::kStay, nullptr, nothing,
     Emptying::kKeep, nullptr},
    {"Text17", &InputData::Frequency_text, store_double<&InputData::Frequency>, nullptr,
     zero_double<&InputData::Frequency>, LoneMinus::kFailure, nullptr,
     zero_double<&InputData::Frequency>, Emptying::kKeep, nullptr},
    {"Text2", &InputData::Emissivity_text, store_single_in_double<&InputData::Emissivity>, nullptr,
     zero_double<&InputData::Emissivity>, LoneMinus::kFailure, nullptr, nothing, Emptying::kKeep,
     nullptr},
    // No absorptivity below 0, refused as the steady-state check refuses
    // one above 1; the upper bound stays with that check.
    {"Text31", &InputData::Absorptivity_text, store_single_in_double<&InputData::Absorptivity>,
     [](const InputData& d) { return d.Absorptivity < 0.0 ? &kAbsorptivityRange : nullptr; },
     zero_double<&InputData::Absorptivity>, LoneMinus::kFailure, nullptr,
     [](InputData& d) {
       // a refused range leaves no value behind; a text that is no number
       // keeps the last one (as before)
       if (d.Absorptivity < 0.0) d.Absorptivity = 0.0;
     },
     Emptying::kOnRange, nullptr},
    {"Text16", &InputData::Conductor_temperature_text,
     store_double<&InputData::Conductor_temperature>,
     [](const InputData& d) {
       if (d.Conductor_temperature > 500.0) return &kTemperatureTooHigh;
       if (d.Conductor_temperature < -50.0) return &kTemperatureTooLow;
       return static_cast<const Message*>(nullptr);
     },
     // an emptied box leaves no temperature behind for the methods
     zero_double<&InputData::Conductor_temperature>, LoneMinus::kStay, nullptr,
     zero_double<&InputData::Conductor_temperature>, Emptying::kOnRange, nullptr},
    // The current boxes keep their value as a number text.
    {"Text18", &InputData::Current_text,
     [](InputData& d, std::string_view t) {
       d.Current_per_subconductor_text = number_text(to_double(t));
     },
     nullptr, [](InputData& d) { d.Current_per_subconductor_text = "0"; }, LoneMinus::kFailure,
     nullptr, [](InputData& d) { d.Current_per_subconductor_text = "0"; }, Emptying::kKeep,
     nullptr},
    {"Text39", &InputData::Bundle_current_input_text,
     [](InputData& d, std::string_view t) { d.Bundle_current_text = number_text(to_double(t)); },
     nullptr, [](InputData& d) { d.Bundle_current_text = "0"; }, LoneMinus::kFailure, nullptr,
     [](InputData& d) { d.Bundle_current_text = "0"; }, Emptying::kKeep, nullptr},
    {"Text41", &InputData::GMR_text, store_single<&InputData::GMR>, nullptr,
     zero_single<&InputData::GMR>, LoneMinus::kFailure, nullptr, zero_single<&InputData::GMR>,
     Emptying::kKeep, nullptr},
    {"Text23", &InputData::Radial_conductivity_low_text,
     store_single<&InputData::Radial_conductivity_low>, nullptr,
     zero_single<&InputData::Radial_conductivity_low>, LoneMinus::kFailure, nullptr,
     zero_single<&InputData::Radial_conductivity_low>, Emptying::kKeep, nullptr},
    {"Text7", &InputData::Knee_point_temperature_text,
     store_single<&InputData::Knee_point_temperature>, nullptr,
     zero_single<&InputData::Knee_point_temperature>, LoneMinus::kFailure, nullptr,
     zero_single<&InputData::Knee_point_temperature>, Emptying::kKeep, nullptr},
    {"Text40", &InputData::Radial_conductivity_high_text,
     store_single<&InputData::Radial_conductivity_high>, nullptr,
     zero_single<&InputData::Radial_conductivity_high>, LoneMinus::kFailure, nullptr,
     zero_single<&InputData::Radial_conductivity_high>, Emptying::kKeep, nullptr},
}};

const Rule* find_rule(std::string_view box) {
  for (const Rule& r : kRules) {
    if (r.box == box) return &r;
  }
  return nullptr;
}

// The project boxes only copy their text and mark the case as changed.
std::string* project_cell(InputData& d, std::string_view box) {
  if (box == "Text4") return &d.Project_text;
  if (box == "Text20") return &d.Editor_text;
  if (box == "Text21") return &d.Date_text;
  if (box == "Text22") return &d.Department_text;
  return nullptr;
}

BoxChange numeric_change(const Rule& rule, std::string_view text) {
  InputData& d = model::input();
  BoxChange out;
  out.show_notice = true;
  d.*rule.text = std::string(text);

  if (text.empty()) {
    if (rule.on_empty != nullptr) rule.on_empty(d);
    return out;
  }

  const Message* refusal = &kNotANumber;
  bool range_refused = false;
  if (is_numeric(text)) {
    try {
      rule.store(d, text);
      refusal = rule.range != nullptr ? rule.range(d) : nullptr;
      range_refused = refusal != nullptr;
    } catch (const RuntimeError&) {
      // A number beyond the cell's range is refused exactly like a text that
      // is no number: the box keeps what was typed unless its rule empties it.
    }
    if (refusal == nullptr) {
      if (rule.on_accept != nullptr) rule.on_accept(d);
      return out;
    }
  } else if (text == "-" && rule.minus != LoneMinus::kFailure) {
    // The start of a negative number, not a failure in these boxes.
    if (rule.minus == LoneMinus::kStay) {
      if (rule.on_minus != nullptr) rule.on_minus(d);
      out.focus_box = true;
    }
    return out;
  }

  show(*refusal);
  (d.*rule.text).clear();
  rule.on_failure(d);
  out.empty_box =
      rule.emptying == Emptying::kAlways || (rule.emptying == Emptying::kOnRange && range_refused);
  out.focus_box = true;
  return out;
}

}  // namespace

std::span<const InputBox> input_boxes() {
  return kBoxes;
}

const InputBox* find_input_box(std::string_view name) {
  for (const InputBox& b : kBoxes) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

std::string_view enter_target(std::string_view control) {
  if (control == "Combo3") return "Option1";
  if (control == "Option1") return "Text16";
  const InputBox* box = find_input_box(control);
  return box != nullptr ? box->next : std::string_view{};
}

BoxChange on_input_box_changed(std::string_view box, std::string_view text) {
  if (std::string* cell = project_cell(model::input(), box)) {
    model::input_switches().Input_changed = -1;
    *cell = std::string(text);
    return {};
  }
  const Rule* rule = find_rule(box);
  if (rule == nullptr) return {};
  return numeric_change(*rule, text);
}

}  // namespace kelo::form
