#include "ampacity_form/core/state_change_rows.h"

#include <array>

#include "ampacity_form/core/box_messages.h"
#include "ampacity_form/core/box_numbers.h"
#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

constexpr std::array<std::string_view, 6> kBoxArrays{"Text32", "Text33", "Text34",
                                                     "Text35", "Text48", "Text49"};

// A refusal of a row's box: three lines, the second naming the row
// ("der Zustandsänderung k" / "... change-of-state k").
struct RowMessage {
  std::string_view de1, de2_tail, de3;
  std::string_view en1, en2_head, en2_tail, en3;
};

constexpr RowMessage kCurrentAbove{
    "Der Maximalwert f\u00fcr die Stromst\u00e4rke ",
    " betr\u00e4gt 999999 Ampere !",
    "Geben Sie bitte einen geringeren Wert f\u00fcr die Stromst\u00e4rke ein",
    "Maximum value for current ",
    "for the change-of-state ",
    " is 999999 Ampere !",
    "Please correct your input. "};

constexpr RowMessage kTemperatureAbove{
    "Der maximale Eingabewert f\u00fcr die Temperatur",
    " betr\u00e4gt 350 \u00b0C!",
    "Geben Sie bitte einen geringeren Wert f\u00fcr die Temperatur ein",
    "Maximum value of conductor temperature",
    "for the change-of-state ",
    " is 350 \u00b0C !",
    "Please correct your input."};

constexpr RowMessage kTemperatureBelow{
    "Der minimale Eingabewert f\u00fcr die Temperatur",
    " betr\u00e4gt -50 \u00b0C!",
    "Geben Sie bitte einen gr\u00f6\u00dferen Wert f\u00fcr die Temperatur ein",
    "Minimum value of conductor temperature",
    "for the change-of-state ",
    " is -50 \u00b0C !",
    "Please correct your input."};

constexpr RowMessage kMinutesAbove{
    "Der Maximalwert f\u00fcr die Zeitdauer ",
    " betr\u00e4gt 60 min !",
    "Geben Sie bitte einen geringeren Wert f\u00fcr die Zeitdauer ein",
    "Maximum value for time",
    "of the change-of-state ",
    " is 60 min !",
    "Please correct your input."};

constexpr RowMessage kSecondsAbove{"Der Maximalwert f\u00fcr die Sekundenangabe der Zeitdauer",
                                   " betr\u00e4gt 59 Sekunden !",
                                   "Geben Sie bitte einen geringeren Sekundenwert",
                                   "Maximum input value for seconds",
                                   "of the change-of-state ",
                                   " is 59 seconds !",
                                   "Please correct your input."};

// The current per sub-conductor needs the bundle size, which a reset of the
// inputs leaves unchosen.
constexpr RowMessage kNoBundleSize{
    "F\u00fcr die Stromst\u00e4rke ",
    " ist noch keine B\u00fcndelgr\u00f6\u00dfe (Anzahl der Teilleiter) gew\u00e4hlt !",
    "W\u00e4hlen Sie bitte zuerst die B\u00fcndelgr\u00f6\u00dfe aus",
    "No bundle size (number of sub-conductors) has been chosen",
    "for the current of the change-of-state ",
    " !",
    "Please choose the bundle size first."};

// Shown from Msg_text, each line closed by CR LF. The German current
// messages of rows 2 to 6 carry their title without the leading blank.
void show_row_message(const RowMessage& m, int row, bool current_box) {
  const int16_t language = model::language().UI_language;
  const std::string k = std::to_string(row);
  std::string& msg = model::messages().Msg_text;
  if (language == 1) {
    msg = std::string(m.de1) + "\r\n";
    msg += "der Zustands\u00e4nderung " + k + std::string(m.de2_tail) + "\r\n";
    msg += std::string(m.de3) + "\r\n";
    const std::string_view title =
        current_box && row > 1 ? "Fehlerhafte Eingabe" : " Fehlerhafte Eingabe";
    host().message_box(msg, mb::kOk + mb::kCritical, title);
  } else if (language == 2) {
    msg = std::string(m.en1) + "\r\n";
    msg += std::string(m.en2_head) + k + std::string(m.en2_tail) + "\r\n";
    msg += std::string(m.en3) + "\r\n";
    host().message_box(msg, mb::kOk + mb::kCritical, "Incorrect input");
  }
}

// The refusal of a numeric text in a box, or nullptr when its value is
// within the box's limits. A value beyond single precision is beyond every
// limit: the temperature's sign picks its message.
const RowMessage* range_refusal(int box, std::string_view text, const std::optional<float>& v) {
  switch (box) {
    case kStateBoxCurrent:
      return !v || *v > 999999.0F ? &kCurrentAbove : nullptr;
    case kStateBoxTemperature:
      if (!v) return to_double(text) < 0.0 ? &kTemperatureBelow : &kTemperatureAbove;
      if (*v > 350.0F) return &kTemperatureAbove;
      if (*v < -50.0F) return &kTemperatureBelow;
      return nullptr;
    case kStateBoxMinutes:
      return !v || *v > 60.0F ? &kMinutesAbove : nullptr;
    default:
      return !v || *v > 59.0F ? &kSecondsAbove : nullptr;
  }
}

}  // namespace

std::string_view state_box_array(int row) {
  if (row < 1 || row > 6) return {};
  return kBoxArrays[static_cast<size_t>(row - 1)];
}

BoxChange on_state_box_changed(int row, int box, std::string_view text) {
  if (row < 1 || row > 6 || box < kStateBoxCurrent || box > kStateBoxSeconds) return {};
  model::InputData& d = model::input();
  model::StateChangeRow& r = d.State_change_table[static_cast<size_t>(row - 1)];
  std::string* const texts[] = {&r.New_current_text, &r.New_temperature_text,
                                &r.Duration_minutes_text, &r.Duration_seconds_text};
  double* const values[] = {&r.New_current, &r.New_temperature, &r.Duration_minutes,
                            &r.Duration_seconds};
  std::string& cell_text = *texts[box];
  double& cell_value = *values[box];

  BoxChange out;
  out.show_notice = true;
  cell_text = std::string(text);
  if (text.empty()) {
    cell_value = 0.0;
    return out;
  }
  auto refuse = [&](bool empty_box) {
    cell_text.clear();
    cell_value = 0.0;
    out.empty_box = empty_box;
    out.focus_box = true;
    return out;
  };
  // The box keeps a text that is no number, so it can be corrected.
  if (!is_numeric(text)) {
    show(kNotANumber);
    return refuse(false);
  }
  const std::optional<float> v = single_value(text);
  if (const RowMessage* refusal = range_refusal(box, text, v)) {
    show_row_message(*refusal, row, box == kStateBoxCurrent);
    return refuse(true);
  }
  if (box == kStateBoxCurrent) {
    if (d.Bundle_count < 1) {
      show_row_message(kNoBundleSize, row, true);
      return refuse(true);
    }
    // in double precision from the single value: 1000 / 3 stays 333.333...
    cell_value = static_cast<double>(*v) / d.Bundle_count;
  } else {
    cell_value = static_cast<double>(*v);
  }
  return out;
}

KeyFilter state_box_keys(int box) {
  return box == kStateBoxCurrent || box == kStateBoxTemperature ? KeyFilter::kDecimal
                                                                : KeyFilter::kDigits;
}

std::optional<StartStateLines> start_state_lines(int16_t language, int16_t bundle_count,
                                                 double current_per_subconductor,
                                                 double temperature) {
  if (language != 1 && language != 2) return std::nullopt;
  constexpr std::array<std::string_view, 8> kGerman{
      "des Einzel-Leiters", "des Doppel-Leiter", "des 3er-Leiter", "des 4er-Leiter",
      "des 5er-Leiter",     "des 6er-Leiter",    "des 7er-Leiter", "des 8er-Leiter"};
  constexpr std::array<std::string_view, 8> kEnglish{
      "single conductor",   "2-conductor-bundle", "3-conductor-bundle", "4-conductor-bundle",
      "5-conductor-bundle", "6-conductor-bundle", "7-conductor-bundle", "8-conductor-bundle"};
  const bool german = language == 1;
  std::string word;
  if (bundle_count >= 1 && bundle_count <= 8) {
    word = std::string((german ? kGerman : kEnglish)[static_cast<size_t>(bundle_count - 1)]);
  }
  const std::string current = format_number(bundle_count * current_per_subconductor, "#####0");
  const std::string celsius = format_number(temperature, "####0.0");
  StartStateLines lines;
  if (german) {
    lines.current = "Stromst\u00e4rke " + word + " im Ausgangszustand :   " + current + " A";
    lines.temperature = "Leitertemperatur im Ausgangszustand :   " + celsius + " \u00b0C";
  } else {
    lines.current = "Current " + word + " at initial state :   " + current + " A";
    lines.temperature = "Conductor temperature at initial state :   " + celsius + " \u00b0C";
  }
  return lines;
}

}  // namespace kelo::form
