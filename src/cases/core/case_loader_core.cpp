/*
 * Turns one stored ampacity case record into an ordered list of load steps, then plays those steps
 * onto the input form and the model's cells. Planner reads each field through one of several
 * converters and records missing and unconvertible fields in the CaseLoad instead of stopping. It
 * appends steps for control texts, ticks, visibility and colours, plus closures that write
 * InputData. Its member flags carry what earlier steps decided (ticked methods, bundle size, mode,
 * conductor type) to later steps, so the order in run must be kept. refusal_text words the
 * faulty-field list, and run_case_load applies the steps in sequence, raising the notice and
 * setting questions at their place in the list.
 */
#include "cases/core/case_loader_core.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "cases/core/case_fields.h"
#include "cases/core/record_preview.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/setting_codes.h"
#include "model/settings.h"

namespace kelo::cases {

namespace {

using model::InputData;

// Line end of the loader's messages.
constexpr const char* kLfCr = "\n\r";

// Builds the name of an indexed control: element("Label2", 11) gives "Label2_11". Steps name the
// members of control groups this way.
std::string element(std::string_view array, int index) {
  return std::string(array) + "_" + std::to_string(index);
}

// A conductor text as its caption shows it. The case keeps the text as
// stored; the transfer file pads it with blanks, which on a caption would
// only widen the page.
std::string caption_of(std::string_view text) {
  // Keeps the text up to its last non-blank, so "Al 240   " becomes "Al 240". An empty or
  // all-blank text has no such position (npos) and yields an empty caption. Only trailing blanks
  // are removed; leading blanks and tabs stay.
  const auto end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string lower(std::string_view text) {
  std::string out(text);
  // Lowers ASCII letters only; characters outside A-Z are left as they are. That is enough for
  // matching the words true and false in truth.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Builds the steps of one record. Every conversion happens here; a field that
// cannot be converted is noted (once) and read as 0, so that all faulty
// fields of the record are found in one pass.
class Planner {
 public:
  // The record is held by reference and the settings are copied, so the record must outlive run.
  // plan_case_load keeps it alive for the whole call.
  Planner(const CaseRecord& record, const LoadSettings& settings)
      : record_(record), settings_(settings) {}

  // The order carries state between steps. method_flags sets the method members that most later
  // steps test. operating_point sets bundle_ and the mode members, which table_inputs and
  // change_of_state_rows read. conductor_identity sets type_ for core_temperature. busbar_rows
  // must follow conductor_material, because it re-shows labels that conductor_material hides when
  // only the busbar method is ticked.
  CaseLoad run() {
    method_flags();
    site_and_weather();
    operating_point();
    conductor_identity();
    conductor_material();
    quadratic_coefficients();
    core_temperature();
    resistance_model();
    busbar_rows();
    table_inputs();
    settings_comparison();
    change_of_state_rows();
    return std::move(out_);
  }

 private:
  // ---- reading the record ----

  bool has(std::string_view name) const { return record_.find(name) >= 0; }

  // The field's text as the field reader gives it; "" for Null and for a
  // field the table lacks.
  std::string field(std::string_view name) {
    const int i = record_.find(name);
    // A column the table lacks is listed once in missing_fields and is read as an empty text.
    // Seiltemperatur_max_db is exempt from that list, so a table without that column is not
    // reported as missing it.
    if (i < 0) {
      if (name != field::Seiltemperatur_max_db) note_missing(name);
      return {};
    }
    const auto at = static_cast<std::size_t>(i);
    return field_text(record_.values[at], record_.types[at]);
  }

  void note_missing(std::string_view name) {
    auto& m = out_.missing_fields;
    // The same field is often read twice in one plan, for example as text and then as a number, so
    // this check keeps each missing name once.
    if (std::find(m.begin(), m.end(), name) == m.end()) m.emplace_back(name);
  }

  void fault(std::string_view name, FaultyField::Reason reason, const std::string& text) {
    auto& f = out_.faulty_fields;
    // Only the first fault per field is kept. A field read twice yields one entry, carrying the
    // reason found first.
    const bool known =
        std::any_of(f.begin(), f.end(), [&](const FaultyField& x) { return x.name == name; });
    if (!known) f.push_back({std::string(name), reason, text});
  }

  void not_a_number(std::string_view name, const std::string& text) {
    // An absent column gives kMissing, and an empty text gives kEmpty. Any other text gives
    // kNotANumber, and that text is kept for the refusal message.
    if (!has(name)) {
      fault(name, FaultyField::Reason::kMissing, text);
    } else {
      fault(name, text.empty() ? FaultyField::Reason::kEmpty : FaultyField::Reason::kNotANumber,
            text);
    }
  }

  // Runs the conversion of a number text; a value beyond the target type is
  // noted as out of range.
  template <class T, class F>
  T convert(std::string_view name, const std::string& text, F&& conversion) {
    // Only a RuntimeError from the conversion is caught, and the value then becomes T{}, that is
    // 0. The tested readers return this 0 inside their optional, so an out-of-range field is
    // handled as present with value 0 while its fault is recorded.
    try {
      return conversion(text);
    } catch (const RuntimeError&) {
      fault(name, FaultyField::Reason::kOutOfRange, text);
      return T{};
    }
  }

  // Untested conversions: the field must hold a number.
  double untested_double(std::string_view name) {
    const std::string t = field(name);
    // Untested readers always produce a value. A text that is_numeric rejects is reported through
    // not_a_number and read as 0, so the step continues and later faults in the same record are
    // still found.
    if (!is_numeric(t)) {
      not_a_number(name, t);
      return 0.0;
    }
    return convert<double>(name, t, [](const std::string& s) { return to_double(s); });
  }
  int16_t untested_int16(std::string_view name) {
    const std::string t = field(name);
    if (!is_numeric(t)) {
      not_a_number(name, t);
      return 0;
    }
    return convert<int16_t>(name, t, [](const std::string& s) { return to_int16(s); });
  }
  // A switch: a number (not 0 is on) or the words true and false.
  bool truth(std::string_view name) {
    const std::string t = field(name);
    // A numeric text decides by value, so "0" is off and "1" or "-1" is on. Otherwise the trimmed,
    // lower-cased word must be exactly true or false, so " TRUE " is on. Anything else, including
    // an empty field, is reported and counts as off.
    if (is_numeric(t)) return to_double(t) != 0.0;
    const std::string word = lower(trim(t));
    if (word == "true") return true;
    if (word == "false") return false;
    not_a_number(name, t);
    return false;
  }

  // Tested conversions: nothing when the field holds no number.
  std::optional<double> tested_double(std::string_view name) {
    const std::string t = field(name);
    // Unlike the untested readers, a non-numeric or absent field is not a fault here. The caller
    // gets nullopt and applies its own empty case.
    if (!is_numeric(t)) return std::nullopt;
    return convert<double>(name, t, [](const std::string& s) { return to_double(s); });
  }
  std::optional<float> tested_single(std::string_view name) {
    const std::string t = field(name);
    if (!is_numeric(t)) return std::nullopt;
    return convert<float>(name, t, [](const std::string& s) { return to_single(s); });
  }
  std::optional<int16_t> tested_int16(std::string_view name) {
    const std::string t = field(name);
    if (!is_numeric(t)) return std::nullopt;
    return convert<int16_t>(name, t, [](const std::string& s) { return to_int16(s); });
  }
  // Read at single precision, then rounded to a whole number.
  std::optional<int16_t> tested_single_int16(std::string_view name) {
    const std::string t = field(name);
    if (!is_numeric(t)) return std::nullopt;
    return convert<int16_t>(
        name, t, [](const std::string& s) { return to_int16(static_cast<double>(to_single(s))); });
  }

  // One of the fields read as a typed value rather than through the field
  // reader. Nothing when the table lacks it (the caller's default applies).
  std::optional<double> direct(std::string_view name) {
    // A missing column gives nullopt without being listed as missing, so older tables fall back to
    // the caller's default. A stored number is used as it is, with no text round trip.
    const int i = record_.find(name);
    if (i < 0) return std::nullopt;
    const FieldValue& v = record_.values[static_cast<std::size_t>(i)];
    if (v.is_number()) return v.as_number();
    const std::string t = v.is_text() ? v.as_text() : std::string();
    // A present value that is neither a number nor a numeric text is a fault. It still returns a
    // present 0, not nullopt.
    if (!is_numeric(t)) {
      not_a_number(name, t);
      return 0.0;
    }
    return convert<double>(name, t, [](const std::string& s) { return to_double(s); });
  }
  std::optional<int16_t> direct_int16(std::string_view name) {
    const std::optional<double> v = direct(name);
    if (!v) return std::nullopt;
    // The double is already known, so the conversion ignores its text argument. The text passed
    // along is number_text of the value, which is what a range fault would report if the value
    // does not fit in int16.
    return convert<int16_t>(name, number_text(*v),
                            [&](const std::string&) { return to_int16(*v); });
  }

  // ---- writing the steps ----

  void add(LoadStep s) { out_.steps.push_back(std::move(s)); }
  void text(std::string_view control, std::string t) {
    add(step::Text{std::string(control), std::move(t)});
  }
  void checked(std::string_view control, bool on) { add(step::Checked{std::string(control), on}); }
  void option(std::string_view control, bool on) { add(step::Option{std::string(control), on}); }
  void visible(std::string_view control, bool on) { add(step::Visible{std::string(control), on}); }
  void enabled(std::string_view control, bool on) { add(step::Enabled{std::string(control), on}); }
  void back(std::string_view control, LoadColour c) {
    add(step::BackColour{std::string(control), c});
  }
  void fore(std::string_view control, LoadColour c) {
    add(step::ForeColour{std::string(control), c});
  }
  // A Cells step holds a closure that writes the model's cells only when run_case_load reaches it.
  // Planning itself writes nothing into InputData.
  void cells(std::function<void(CaseCells&)> write) { add(step::Cells{std::move(write)}); }
  template <class T, class V>
  void set(T InputData::*member, V value) {
    // The member pointer and value are copied into the closure, and the cast to the member's type
    // happens when the closure runs.
    cells([member, value](CaseCells& c) { c.data.*member = static_cast<T>(value); });
  }

  // ---- the steps of the load, in their order ----

  void method_flags() {
    // Each row gives the method's record field, its tick box, the InputData flag it writes, and
    // the planner member that later steps test.
    struct Method {
      std::string_view field;
      const char* box;
      int16_t InputData::*flag;
      int16_t* found;
    };
    const Method methods[] = {
        {field::rechnung_cigre601_merker_db, "Check5", &InputData::Method_TB601, &tb601_},
        {field::rechnung_cigre207_merker_db, "Check2", &InputData::Method_TB207, &tb207_},
        {field::rechnung_webs_merker_db, "Check3", &InputData::Method_Webs, &webs_},
        {field::rechnung_kirn_merker_db, "Check4", &InputData::Method_Kirn, &kirn_},
        {field::rechnung_TBB_merker_db, "Check6", &InputData::Method_Puffer, &puffer_}};
    for (const Method& m : methods) {
      // A value of 1 ticks the box and 0 unticks it; a faulty field reads as 0 and so also
      // unticks. Any other number, such as 2, queues no step, which leaves the box and flag as
      // they were, while the planner member stays 0.
      const int16_t v = untested_int16(m.field);
      const bool tb601 = m.flag == &InputData::Method_TB601;
      if (v == 1) {
        checked(m.box, true);
        set(m.flag, 1);
        *m.found = 1;
        case_method_found_ = 1;
        if (tb601) tb601_result_labels(true);
      } else if (v == 0) {
        checked(m.box, false);
        set(m.flag, 0);
        *m.found = 0;
        if (tb601) tb601_result_labels(false);
      }
    }
    // Ticking the tubular busbar unticks the overhead-conductor methods.
    if (puffer_ == 1) tb601_ = tb207_ = webs_ = kirn_ = 0;
    // case_method_found_ stays 0 when no method field held 1. The notice is queued here, so it
    // appears after the method ticks are applied. Clearing the members for the busbar method above
    // changes only the planner's members, not the steps already queued.
    if (case_method_found_ == 0) add(step::FormerVersionNotice{});
  }

  // The six result labels follow the TB601 tick.
  void tb601_result_labels(bool on) {
    for (const char* c : {"Label36_1", "Label9", "Label62_24", "Label36_2", "Label16", "Label62_2"})
      visible(c, on);
  }

  // Numeric field load of a double with its text cell.
  void numeric_double(std::string_view name, std::string InputData::*text_cell,
                      double InputData::*number, const char* box) {
    // The raw text goes to the text cell first and is cleared again only when it is not a number.
    // A numeric field thus keeps its stored spelling in the cell, while the box shows number_text
    // of the parsed value.
    const std::string t = field(name);
    set(text_cell, t);
    if (const std::optional<double> v = tested_double(name)) {
      set(number, *v);
      text(box, number_text(*v));
    } else {
      set(number, 0.0);
      set(text_cell, std::string());
      text(box, "");
    }
  }

  // A direction stored as its azimuth minus 180.
  void direction(std::string_view name, std::string InputData::*south_text,
                 double InputData::*south, double InputData::*azimuth,
                 std::string InputData::*azimuth_text, const char* box, bool clear_number) {
    set(south_text, field(name));
    if (const std::optional<double> v = tested_double(name)) {
      // The azimuth is the stored south angle plus 180. A stored -90 gives an azimuth of 90 in the
      // box and cells, while the south angle keeps -90.
      const double az = *v + 180.0;
      set(south, *v);
      set(azimuth, az);
      set(azimuth_text, number_text(az));
      text(box, number_text(az));
    } else {
      // The conductor direction passes true here and its south angle becomes 0. The wind direction
      // passes false, so its south angle keeps the cell's previous value and only its text is
      // emptied.
      if (clear_number) set(south, 0.0);
      set(south_text, std::string());
      text(box, "");
    }
  }

  void site_and_weather() {
    // The header texts are trimmed before they go into both the cell and the box.
    const std::string project = trim(field(field::Projekt_db));
    set(&InputData::Project_text, project);
    text("Text4", trim(project));
    const std::string date = trim(field(field::Datum_db));
    set(&InputData::Date_text, date);
    text("Text21", trim(date));
    const std::string editor = trim(field(field::Bearbeiter_db));
    set(&InputData::Editor_text, editor);
    text("Text20", editor);
    const std::string department = trim(field(field::Abteilung_db));
    set(&InputData::Department_text, department);
    text("Text22", department);

    numeric_double(field::Hoehe_ueber_NN_db, &InputData::Altitude_text, &InputData::Altitude,
                   "Text3");
    direction(field::Winkel_S_S_db, &InputData::Conductor_angle_south_text,
              &InputData::Conductor_angle_south, &InputData::Conductor_azimuth,
              &InputData::Conductor_azimuth_text, "Text27", true);

    // Geographic position, day and time: only the sun's position needs them.
    if (webs_ != 1 && kirn_ != 1 && case_method_found_ != 0) {
      // Reached when neither Webs nor Kirn is ticked and some method was found. A former-version
      // record has no method found, so it takes the else branch and loads these fields. The
      // ground, span and frequency blocks below make the same exception.
      clear_box("Text25", &InputData::Latitude_text, [](InputData& d) { d.Latitude = 0; });
      clear_box("Text24", &InputData::Longitude_text, [](InputData& d) { d.Longitude = 0; });
      clear_box("Text26", &InputData::Time_zone_longitude_text,
                [](InputData& d) { d.Time_zone_longitude = 0; });
      clear_box("Text30", &InputData::Calc_day_text, [](InputData& d) { d.Calc_day = 0; });
      clear_box("Text29", &InputData::Calc_month_text, [](InputData& d) { d.Calc_month = 0; });
      clear_box("Text28", &InputData::Calc_hour_text, [](InputData& d) { d.Calc_hour = 0; });
      clear_box("Text15", &InputData::Calc_minute_text, [](InputData& d) { d.Calc_minute = 0; });
    } else {
      // Only latitude keeps its raw text in the text cell. For the two longitudes, a number sets
      // just the value and the box.
      position(field::geogr_Breite_db, "Text25", &InputData::Latitude_text, &InputData::Latitude,
               true);
      position(field::geo_laeng_db, "Text24", &InputData::Longitude_text, &InputData::Longitude,
               false);
      position(field::geo_laeng_zeit_db, "Text26", &InputData::Time_zone_longitude_text,
               &InputData::Time_zone_longitude, false);
      // The day goes through a 32-bit conversion and the other parts through int16, so a value of
      // 40000 is out of range for the hour but not for the day.
      date_part(
          field::Tag_db, "Text30", &InputData::Calc_day_text,
          [](InputData& d, int32_t n) { d.Calc_day = n; }, true, false);
      date_part(
          field::Monat_db, "Text29", &InputData::Calc_month_text,
          [](InputData& d, int32_t n) { d.Calc_month = static_cast<int16_t>(n); }, false, false);
      date_part(
          field::Stunden_db, "Text28", &InputData::Calc_hour_text,
          [](InputData& d, int32_t n) { d.Calc_hour = static_cast<int16_t>(n); }, false, false);
      date_part(
          field::Minuten_db, "Text15", &InputData::Calc_minute_text,
          [](InputData& d, int32_t n) { d.Calc_minute = static_cast<int16_t>(n); }, false, true);
    }

    // Wind, ambient temperature, radiation.
    if (const std::optional<double> v = tested_double(field::Windgeschwindigkeit_db)) {
      set(&InputData::Wind_speed_text, field(field::Windgeschwindigkeit_db));
      set(&InputData::Wind_speed, *v);
      text("Text11", format_number(*v, "##0.0#"));
    } else {
      set(&InputData::Wind_speed_text, std::string());
      set(&InputData::Wind_speed, 0.0);
      text("Text11", "");
    }
    direction(field::Winkel_W_S_db, &InputData::Wind_angle_south_text, &InputData::Wind_angle_south,
              &InputData::Wind_azimuth, &InputData::Wind_azimuth_text, "Text1", false);
    formatted_double(field::Umgebungstemperatur_db, &InputData::Ambient_temperature_text,
                     &InputData::Ambient_temperature, "Text19", "###0.0");
    formatted_double(field::Globalstrahlung_db, &InputData::Global_radiation_text,
                     &InputData::Global_radiation, "Text14", "####0");
    const int16_t ambient_mark = untested_int16(field::Umgebungstemperaturmerker_db);
    // The box takes 0 and 1; any other value leaves it as it is.
    if (ambient_mark == 0 || ambient_mark == 1) checked("Check1", ambient_mark == 1);

    // Ground temperature, albedo, clearness ratio: Kirn's inputs.
    if (kirn_ != 1 && case_method_found_ != 0) {
      // These three are emptied in box and cells. Their enabled state and colour stay as they
      // were, unlike in the else branch, which enables them.
      for (auto [box, text_cell, number] :
           {std::tuple{"Text36", &InputData::Ground_temperature_text,
                       &InputData::Ground_temperature},
            std::tuple{"Text37", &InputData::Albedo_text, &InputData::Albedo},
            std::tuple{"Text43", &InputData::Clearness_ratio_text, &InputData::Clearness_ratio}}) {
        text(box, "");
        set(text_cell, std::string());
        set(number, 0.0);
      }
    } else {
      enabled("Text36", true);
      back("Text36", LoadColour::kWhite);
      // These are untested reads, so empty or non-numeric fields here make the record faulty, but
      // only when Kirn is ticked or no method was found.
      const double ground = untested_double(field::Bodentemp_db);
      set(&InputData::Ground_temperature, ground);
      text("Text36", number_text(ground));
      const double albedo = untested_double(field::Bodenart_db);
      set(&InputData::Albedo, albedo);
      text("Text37", number_text(albedo));
      enabled("Text37", true);
      const double clearness = untested_double(field::Bewoelkungsgrad_db);
      set(&InputData::Clearness_ratio, clearness);
      text("Text43", number_text(clearness));
      enabled("Text43", true);
    }

    // Span length and height difference: only the boxes are cleared.
    if (kirn_ != 1 && case_method_found_ != 0) {
      text("Text44", "");
      text("Text45", "");
    } else {
      // Span length and height difference are likewise untested reads, so they are required only
      // in this branch.
      const double span = untested_double(field::Feldlaenge_db);
      set(&InputData::Span_length, span);
      text("Text44", number_text(span));
      const double height = untested_double(field::Hoehendifferenz_db);
      set(&InputData::Height_difference, height);
      text("Text45", number_text(height));
    }

    // Grid frequency: not with Kirn alone.
    if (tb601_ != 1 && tb207_ != 1 && webs_ != 1 && puffer_ != 1 && case_method_found_ != 0) {
      set(&InputData::Frequency, 0.0);
      set(&InputData::Frequency_text, std::string());
      // The frequency is cleared unless TB601, TB207, Webs or the busbar method is ticked, or no
      // method was found.
      text("Text17", "");
    } else if (const std::optional<float> f = tested_single(field::Netzfrequenz_db)) {
      set(&InputData::Frequency, static_cast<double>(*f));
      // The stored single's own digits: 16.7, not its binary error.
      text("Text17", number_text(*f));
    } else {
      set(&InputData::Frequency, 0.0);
      set(&InputData::Frequency_text, std::string());
      text("Text17", "");
    }

    const double emissivity = untested_double(field::Emissionsverhaeltnis_db);
    set(&InputData::Emissivity, emissivity);
    text("Text2", number_text(emissivity));

    // This test has no exception for a former-version record. With no method found every member is
    // 0, so the absorptivity is cleared.
    if (tb601_ == 1 || tb207_ == 1 || puffer_ == 1) {
      const double absorptivity = untested_double(field::Absorptionsverhaeltnis_db);
      set(&InputData::Absorptivity, absorptivity);
      text("Text31", number_text(absorptivity));
    } else {
      set(&InputData::Absorptivity_text, std::string());
      set(&InputData::Absorptivity, 0.0);
      text("Text31", "");
    }
  }

  // zero is a plain function pointer, to which the captureless lambdas at the call sites convert,
  // so the closure copies only the pointer.
  void clear_box(const char* box, std::string InputData::*text_cell, void (*zero)(InputData&)) {
    text(box, "");
    set(text_cell, std::string());
    cells([zero](CaseCells& c) { zero(c.data); });
  }

  // Test-first load of a position; its box is enabled when the field holds a number.
  void position(std::string_view name, const char* box, std::string InputData::*text_cell,
                double InputData::*number, bool keeps_text) {
    // Only a number enables the box. A non-number empties the text cell, the value and the box,
    // but leaves the box's enabled state alone.
    if (const std::optional<double> v = tested_double(name)) {
      enabled(box, true);
      if (keeps_text) set(text_cell, field(name));
      set(number, *v);
      text(box, number_text(*v));
    } else {
      set(text_cell, std::string());
      set(number, 0.0);
      text(box, "");
    }
  }

  // Test-first load of a part of the date or time; day is a 32-bit cell.
  void date_part(std::string_view name, const char* box, std::string InputData::*text_cell,
                 void (*store)(InputData&, int32_t), bool day, bool two_digits) {
    // The day is read with to_int32 and the other parts with to_int16, and an out-of-range value
    // is recorded as a fault and read as 0.
    std::optional<int32_t> v;
    if (const std::string t = field(name); is_numeric(t)) {
      v = day ? convert<int32_t>(name, t, [](const std::string& s) { return to_int32(s); })
              : convert<int16_t>(name, t, [](const std::string& s) { return to_int16(s); });
    }
    const int32_t n = v.value_or(0);
    if (v) {
      enabled(box, true);
    } else {
      set(text_cell, std::string());
    }
    // The cell is written in both cases, so a non-numeric part stores 0 through the same store
    // function a number uses.
    cells([store, n](CaseCells& c) { store(c.data, n); });
    if (!v) {
      text(box, "");
    } else {
      text(box, two_digits ? format_number(n, "00") : number_text(static_cast<int>(n)));
    }
  }

  // Numeric field load shown through a pattern.
  void formatted_double(std::string_view name, std::string InputData::*text_cell,
                        double InputData::*number, const char* box, const char* pattern) {
    set(text_cell, field(name));
    if (const std::optional<double> v = tested_double(name)) {
      set(number, *v);
      text(box, format_number(*v, pattern));
    } else {
      set(number, 0.0);
      set(text_cell, std::string());
      text(box, "");
    }
  }

  // ---- operating point and direction ----

  static std::string current_text(double value) {
    // Currents below 100 keep a decimal and larger ones are shown whole. The threshold is tested
    // on the unrounded value.
    return format_number(value, value < 100.0 ? "##0.0" : "####00");
  }

  void operating_point() {
    int16_t count = untested_int16(field::Anzahl_Teilleiter_db);
    // An unconvertible count reads as 0 and, like any count outside 1 to 8, falls back to 1. The
    // list index is one less, so 4 sub-conductors select entry 3.
    if (count < 1 || count > 8) count = 1;
    set(&InputData::Bundle_count, count);
    add(step::ListIndex{"Combo3", count - 1});
    add(step::Refresh{});
    // bundle_ scales the per-sub-conductor current into a bundle total, here and in the
    // change-of-state rows.
    bundle_ = count;

    const bool t1 = truth(field::Leitertemp_Merker_db);
    const bool t2 = truth(field::Stromstaerke_Merker_db);
    const bool t3 = truth(field::Stromstaerkebuendel_Merker_db);
    option("Option1", t1);
    option("Option2", t2);
    option("Option9", t3);
    // One group: the last option switched on is the one left on.
    const bool on9 = t3;
    // With t1 and t2 on and t3 off, only on2 holds, so the current is the given input, not the
    // temperature. With none on, no mode is set and table_inputs loads no range.
    const bool on2 = t2 && !t3;
    const bool on1 = t1 && !t2 && !t3;

    // The measured-value boxes are switched only when Mess_merker is -1; otherwise their
    // visibility is left unchanged.
    const bool measured = settings_.Mess_merker == -1;
    // Temperature given: the current boxes are emptied and greyed as results, and the measured
    // pair shows the current side.
    if (on1) {
      mode_cft_ = -1;
      set(&InputData::Mode_current_from_temperature, -1);
      set(&InputData::Mode_temperature_from_current, 0);
      set(&InputData::Current_is_bundle_total, 0);
      const double t = untested_double(field::Leitertemp_db);
      set(&InputData::Conductor_temperature, t);
      text("Text16", number_text(t));
      back("Text16", LoadColour::kWindowBackground);
      enabled("Text16", true);
      close("Text18");
      close("Text39");
      if (measured) measured_pair(true);
    }
    // Current per sub-conductor given: the bundle box becomes a greyed, disabled result holding
    // the sub-conductor current times bundle_.
    if (on2 && !on9) {
      mode_tfc_ = -1;
      set(&InputData::Mode_current_from_temperature, 0);
      set(&InputData::Mode_temperature_from_current, -1);
      set(&InputData::Current_is_bundle_total, 0);
      // The total uses the current as the box shows it, already rounded by current_text, not the
      // stored value. With bundle_ 2 the total is twice the rounded figure.
      const double rounded = current_box(false);
      close("Text16");
      const double total = rounded * bundle_;
      set(&InputData::Bundle_current_text, number_text(total));
      text("Text39", current_text(total));
      back("Text39", LoadColour::kLightGrey);
      enabled("Text39", false);
      if (measured) measured_pair(false);
    }
    // Bundle total given: the bundle box is the editable input and the sub-conductor box is
    // greyed. The total shown is still recomputed from the stored sub-conductor current.
    if (on9) {
      mode_tfc_ = -1;
      set(&InputData::Mode_current_from_temperature, 0);
      set(&InputData::Mode_temperature_from_current, -1);
      set(&InputData::Current_is_bundle_total, -1);
      const double rounded = current_box(true);
      close("Text16");
      back("Text39", LoadColour::kWindowBackground);
      enabled("Text39", true);
      const double total = rounded * bundle_;
      set(&InputData::Bundle_current_text, number_text(total));
      text("Text39", current_text(total));
      if (measured) measured_pair(false);
    }
  }

  // The current per sub-conductor into Text18; returns it as the box shows it.
  double current_box(bool bundle_total_given) {
    set(&InputData::Current_per_subconductor_text, field(field::Stromstaerke_db));
    // The text cell gets the raw field text, while the box gets current_text of the parsed value.
    const double stored = untested_double(field::Stromstaerke_db);
    const std::string shown = current_text(stored);
    text("Text18", shown);
    if (bundle_total_given) {
      back("Text18", LoadColour::kLightGrey);
      enabled("Text18", false);
    } else {
      back("Text18", LoadColour::kWindowBackground);
      enabled("Text18", true);
    }
    // Parsing the box text back means callers compute with the rounded current, not the stored
    // one.
    return to_double(shown);
  }

  // Empties, greys and disables a box that is not an input in the chosen mode.
  void close(const char* box) {
    text(box, "");
    back(box, LoadColour::kLightGrey);
    enabled(box, false);
  }

  // True shows the measured current label and box and hides the temperature pair; false does the
  // reverse. table_inputs fills both boxes later.
  void measured_pair(bool current) {
    visible("Label92", current);
    visible("Label93", !current);
    visible("Text46", current);
    visible("Text47", !current);
  }

  // ---- conductor identity ----

  void conductor_identity() {
    const int16_t mark1 = untested_int16(field::Umgebtemp_merker1_db);
    const int16_t mark2 = untested_int16(field::Umgebtemp_merker2_db);
    // These two markers go into the start cells, not InputData. They are written even when faulty,
    // as 0.
    cells([mark1, mark2](CaseCells& c) {
      c.start.Umgebtemp_merker1 = mark1;
      c.start.Umgebtemp_merker2 = mark2;
    });
    for (auto [name, cell, label] :
         {std::tuple{field::Bezeichnung1_db, &InputData::Cond_designation_1, "Label12"},
          std::tuple{field::Bezeichnung2_db, &InputData::Cond_designation_2, "Label13"},
          std::tuple{field::Norm_db, &InputData::Cond_standard, "Bezeichnung54"}}) {
      // The cell keeps the stored text with its padding; only the label drops the trailing blanks.
      const std::string t = field(name);
      set(cell, t);
      text(label, caption_of(t));
    }
    const int16_t year = untested_int16(field::Normjahr_db);
    set(&InputData::Cond_standard_year, year);
    text("Label15", number_text(static_cast<int>(year)));
    const int16_t month = untested_int16(field::Normmonat_db);
    set(&InputData::Cond_standard_month, month);
    text("Bezeichnung4", number_text(static_cast<int>(month)));

    type_ = untested_int16(field::conductor_type_db);
    set(&InputData::Conductor_type, type_);
    // When conductor_type_text gives nothing for a type, Label3 keeps its previous caption, while
    // the cell still takes the number.
    if (auto t = conductor_type_text(type_, settings_.Print_language)) text("Label3", *t);
    const int16_t shape = untested_int16(field::conductor_shape_db);
    set(&InputData::Conductor_shape, shape);
    if (auto t = conductor_shape_text(shape, settings_.Print_language)) text("Label45", *t);

    const double cross = untested_double(field::Seilquerschnitt_db);
    set(&InputData::Cond_cross_section, cross);
    text("Bezeichnung5", number_text(cross));
    const double diameter = untested_double(field::Seildurchmesser_db);
    set(&InputData::Conductor_diameter, diameter);
    text("Bezeichnung6", number_text(diameter));

    static constexpr const char* kGmrControls[] = {"Check7", "Text41", "Label2_61", "Command1"};
    // The GMR controls appear only for TB601 with conductor type 1, 2 or 4. In every other case
    // the tick is cleared and the GMR cells are zeroed.
    if (tb601_ == 1 && (type_ == 1 || type_ == 2 || type_ == 4)) {
      for (const char* c : kGmrControls) visible(c, true);
      if (untested_double(field::GMR_Merker_db) == 1.0) {
        checked("Check7", true);
        set(&InputData::GMR_entered, 1);
        enabled("Text41", true);
        back("Text41", LoadColour::kWindowBackground);
      } else {
        checked("Check7", false);
        set(&InputData::GMR_entered, 0);
        set(&InputData::GMR_text, std::string());
        set(&InputData::GMR, 0.0F);
        enabled("Text41", false);
        text("Text41", "");
        back("Text41", LoadColour::kButtonFace);
      }
      const std::string t = field(field::GMR_db);
      // The value is loaded after the tick is settled and does not depend on it. A positive number
      // fills cell and box even with the tick off. A number of 0 or less leaves what the tick
      // branch wrote, and a non-number clears both.
      if (const std::optional<float> gmr = tested_single(field::GMR_db)) {
        if (*gmr > 0.0F) {
          set(&InputData::GMR_text, t);
          set(&InputData::GMR, *gmr);
          text("Text41", format_single(*gmr, "#0.00##"));
        }
      } else {
        set(&InputData::GMR_text, std::string());
        set(&InputData::GMR, 0.0F);
        text("Text41", "");
      }
    } else {
      checked("Check7", false);
      set(&InputData::GMR_entered, 0);
      set(&InputData::GMR_text, std::string());
      set(&InputData::GMR, 0.0F);
      for (const char* c : kGmrControls) visible(c, false);
    }
  }

  // ---- conductor material ----

  enum class Read { kDouble, kSingle, kInteger };

  // read picks the converter, and store writes into the row's InputData member.
  // dash_unless_positive makes a value of 0 or less, or a missing value, display as a dash while 0
  // is stored.
  struct MaterialRow {
    std::string_view field;
    Read read;
    void (*store)(InputData&, double);
    const char* label;
    const char* pattern;
    bool dash_unless_positive;  // core diameter and cross-section
  };

  void conductor_material() {
    // There is no else branch here: a non-number leaves this cell and Label68_7 untouched, while
    // the linear coefficient below is cleared.
    if (const std::optional<double> v = tested_double(field::DC_Resist_Leiter_db)) {
      set(&InputData::Layer_dc_resistivity_20C, *v);
      text("Label68_7", format_number(*v, "###0.00#"));
    }
    if (const std::optional<double> v = tested_double(field::T_Koeff_DC_Resist_Leiter_linear_db)) {
      set(&InputData::Layer_resistivity_alpha_text,
          field(field::T_Koeff_DC_Resist_Leiter_linear_db));
      set(&InputData::Layer_resistivity_alpha, *v);
      text("Label68_8", format_number(*v, "###0.00#"));
    } else {
      set(&InputData::Layer_resistivity_alpha_text, std::string());
      set(&InputData::Layer_resistivity_alpha, 0.0);
      text("Label68_8", "");
    }

    static const MaterialRow kRows[] = {
        {field::DrahtzahlLeiter_db, Read::kInteger,
         [](InputData& d, double v) { d.Layer_wire_count = static_cast<int16_t>(v); }, "Label10",
         "###0", false},
        {field::DrahtdurchmesserLeiter_db, Read::kSingle,
         [](InputData& d, double v) { d.Layer_wire_diameter = v; }, "Label11", "######0.0##",
         false},
        {field::DrahtlagenzahlLeiter_db, Read::kInteger,
         [](InputData& d, double v) { d.Layer_count = static_cast<int16_t>(v); }, "Label25", "##0",
         false},
        {field::Mantelquerschnitt_db, Read::kSingle,
         [](InputData& d, double v) { d.Layer_cross_section = v; }, "Label27", "####0.0###", false},
        {field::Dichte_Leiterwerkstoff1_db, Read::kSingle,
         [](InputData& d, double v) { d.Layer_density = v; }, "Label68_0", "####0.0##", false},
        {field::c_leiter20_db, Read::kSingle,
         [](InputData& d, double v) { d.Layer_heat_capacity = v; }, "Label68_1", "##0.00#", false},
        {field::beta_leiter20_db, Read::kSingle,
         [](InputData& d, double v) { d.Layer_heat_capacity_tc = v; }, "Label68_2", "####0.0#",
         false},
        {field::DrahtzahlTraeger_db, Read::kInteger,
         [](InputData& d, double v) { d.Core_wire_count = static_cast<int16_t>(v); }, "Label14",
         "##0", false},
        {field::DrahtdurchmesserTraeger_db, Read::kSingle,
         [](InputData& d, double v) { d.Core_wire_diameter = v; }, "Label19", "####0.0##", false},
        {field::KerndurchmesserTraeger_db, Read::kSingle,
         [](InputData& d, double v) { d.Core_diameter = v; }, "Label28", "####0.0##", true},
        {field::KernquerschnittTraeger_db, Read::kSingle,
         [](InputData& d, double v) { d.Core_cross_section = v; }, "Label32", "###0.0###", true},
        {field::Dichte_traegerwerkstoff1_db, Read::kDouble,
         [](InputData& d, double v) { d.Core_density = v; }, "Label68_3", "####0.0##", false},
        {field::c_traeger20_db, Read::kDouble,
         [](InputData& d, double v) { d.Core_heat_capacity = v; }, "Label68_4", "##0.00#", false},
        {field::beta_traeger20_db, Read::kDouble,
         [](InputData& d, double v) { d.Core_heat_capacity_tc = v; }, "Label68_5", "####0.0#",
         false},
        {field::DC_Resist_traeger_db, Read::kDouble,
         [](InputData& d, double v) { d.Core_dc_resistivity_20C = v; }, "Label68_9", "###0.00#",
         false},
        {field::T_Koeff_DC_Resist_traeger_linear_db, Read::kDouble,
         [](InputData& d, double v) { d.Core_resistivity_alpha = v; }, "Label68_10", "###0.00#",
         false},
    };

    // Only TB601 and TB207 load the material table. With the busbar method ticked both members are
    // 0 here, so every row is hidden and busbar_rows later shows four of them again.
    if (tb601_ == 1 || tb207_ == 1) {
      for (const MaterialRow& r : kRows) {
        std::optional<double> v;
        // Double rows keep full precision. Single rows pass through float before widening, so
        // their cells hold the float's value. Integer rows go through tested_single_int16.
        if (r.read == Read::kDouble) {
          v = tested_double(r.field);
        } else if (r.read == Read::kSingle) {
          if (const std::optional<float> s = tested_single(r.field)) v = static_cast<double>(*s);
        } else if (const std::optional<int16_t> n = tested_single_int16(r.field)) {
          v = static_cast<double>(*n);
        }
        // Rows flagged dash_unless_positive show " - " for a missing, zero or negative value; the
        // other rows show an empty label. Both store 0.
        const char* empty = r.dash_unless_positive ? " - " : "";
        const auto store = r.store;
        if (v && (!r.dash_unless_positive || *v > 0.0)) {
          cells([store, value = *v](CaseCells& c) { store(c.data, value); });
          text(r.label, format_number(*v, r.pattern));
        } else {
          cells([store](CaseCells& c) { store(c.data, 0.0); });
          text(r.label, empty);
        }
        visible(r.label, true);
      }
      material_captions(true);
    } else {
      // Hidden rows keep their cell values. Only the labels are emptied and hidden, and no Cells
      // step is queued.
      for (const MaterialRow& r : kRows) {
        text(r.label, "");
        visible(r.label, false);
      }
      material_captions(false);
    }

    // When TB601 is off, the quadratic coefficient rows are cleared and hidden here. When it is
    // on, quadratic_coefficients fills and shows the same rows instead.
    if (tb601_ != 1) {
      set(&InputData::Core_resistivity_beta, 0.0);
      set(&InputData::Core_resistivity_text, std::string());
      text("Label68_11", "");
      for (const char* c : {"Label68_11", "Label2_76", "Label2_78"}) visible(c, false);
      set(&InputData::Layer_resistivity_beta, 0.0);
      set(&InputData::Layer_resistivity_beta_text, std::string());
      text("Label68_6", "");
      for (const char* c : {"Label68_6", "Label2_9", "Label2_77"}) visible(c, false);
    }
  }

  void material_captions(bool on) {
    // These are captions Label2_11 to Label2_23 and Label2_30 to Label2_49, 33 labels in all. Some
    // of them are shown again by busbar_rows.
    for (int i = 11; i <= 23; ++i) visible(element("Label2", i), on);
    for (int i = 30; i <= 49; ++i) visible(element("Label2", i), on);
    visible("Line4_8", on);
    visible("Line4_9", on);
  }

  // ---- quadratic coefficients and core temperature ----

  // A numeric row into a label: the value through its pattern, or 0 and empty.
  void label_row(std::string_view name, double InputData::*cell, const char* label,
                 const char* pattern) {
    if (const std::optional<double> v = tested_double(name)) {
      set(cell, *v);
      text(label, format_number(*v, pattern));
    } else {
      set(cell, 0.0);
      text(label, "");
    }
  }

  void quadratic_coefficients() {
    if (tb601_ != 1) return;
    label_row(field::T_Koeff_DC_Resist_traeger_quadrat_db, &InputData::Core_resistivity_beta,
              "Label68_11", "###0.00#");
    for (const char* c : {"Label68_11", "Label2_76", "Label2_78"}) visible(c, true);
    label_row(field::T_Koeff_DC_Resist_Leiter_quadrat_db, &InputData::Layer_resistivity_beta,
              "Label68_6", "###0.00#");
    for (const char* c : {"Label68_6", "Label2_9", "Label2_77"}) visible(c, true);
  }

  struct CoreRow {
    std::string_view field;
    float InputData::*cell;
    std::string InputData::*text_cell;
    const char* box;
    const char* caption;
    const char* unit;
    const char* pattern;
    bool via_double;  // read as a double, then held at single precision
  };
  static constexpr CoreRow kLow{field::radialthermalconductivity_unter_KPT_db,
                                &InputData::Radial_conductivity_low,
                                &InputData::Radial_conductivity_low_text,
                                "Text23",
                                "Label2_55",
                                "Label1_49",
                                "##0.0#",
                                false};
  // The knee point is read as a double and narrowed with to_single inside convert, so a value too
  // large for a float becomes a range fault. The two conductivities are read as singles directly.
  static constexpr CoreRow kKnee{field::KniepunktTemperatur_db,
                                 &InputData::Knee_point_temperature,
                                 &InputData::Knee_point_temperature_text,
                                 "Text7",
                                 "Label2_54",
                                 "Label1_40",
                                 "###0",
                                 true};
  static constexpr CoreRow kHigh{field::radialthermalconductivity_ueber_KPT_db,
                                 &InputData::Radial_conductivity_high,
                                 &InputData::Radial_conductivity_high_text,
                                 "Text40",
                                 "Label2_56",
                                 "Label1_50",
                                 "##0.0#",
                                 false};

  // Loading a row writes the value and the box but leaves the text cell as it was; only
  // core_row_cleared empties it.
  void core_row_loaded(const CoreRow& r) {
    std::optional<float> v;
    if (!r.via_double) {
      v = tested_single(r.field);
    } else if (const std::optional<double> d = tested_double(r.field)) {
      v = convert<float>(r.field, number_text(*d),
                         [&](const std::string&) { return to_single(*d); });
    }
    if (v) {
      set(r.cell, *v);
      text(r.box, format_single(*v, r.pattern));
    } else {
      set(r.cell, 0.0F);
      text(r.box, "");
    }
    for (const char* c : {r.box, r.caption, r.unit}) visible(c, true);
  }

  void core_row_cleared(const CoreRow& r) {
    set(r.cell, 0.0F);
    set(r.text_cell, std::string());
    text(r.box, "");
    for (const char* c : {r.box, r.caption, r.unit}) visible(c, false);
  }

  void core_temperature() {
    // With TB601, type 1 needs only the low conductivity, while types 2 and 4 also need the knee
    // point and the high conductivity. In every other case, including a former-version record,
    // Frame8 is hidden and all three rows are cleared.
    if (tb601_ == 1 && type_ == 1) {
      visible("Frame8", true);
      core_row_loaded(kLow);
      core_row_cleared(kKnee);
      core_row_cleared(kHigh);
    } else if (tb601_ == 1 && (type_ == 2 || type_ == 4)) {
      visible("Frame8", true);
      core_row_loaded(kLow);
      core_row_loaded(kKnee);
      core_row_loaded(kHigh);
    } else {
      visible("Frame8", false);
      core_row_cleared(kLow);
      core_row_cleared(kKnee);
      core_row_cleared(kHigh);
    }
  }

  // ---- resistance model ----

  static constexpr const char* kRowCaptions[] = {"Label2_57", "Label2_60", "Label2_66",
                                                 "Label2_67", "Label2_68", "Label2_59"};
  static constexpr const char* kRowResistances[] = {"Label29", "Label31", "Label34",
                                                    "Label35", "Label38", "Label30"};
  static constexpr const char* kRowUnits[] = {"Label2_10", "Label2_58", "Label2_62",
                                              "Label2_64", "Label2_65", "Label2_82"};
  static constexpr const char* kRowAts[] = {"Label2_69", "Label2_70", "Label2_71",
                                            "Label2_73", "Label2_72", "Label2_83"};
  static constexpr const char* kRowTemperatures[] = {"Label40", "Label41", "Label42",
                                                     "Label43", "Label44", "Label47"};
  static constexpr const char* kRowTemperatureUnits[] = {"Label1_57", "Label1_58", "Label1_66",
                                                         "Label1_67", "Label1_68", "Label1_51"};

  // Covers the two option buttons with their labels plus six rows of six controls each, 42
  // controls in all.
  void resistance_frame(bool on) {
    for (const char* c : {"Option11", "Label2_74", "Label2_75", "Option10", "Label46", "Label2_81"})
      visible(c, on);
    for (std::size_t k = 0; k < 6; ++k) {
      for (const char* c : {kRowCaptions[k], kRowResistances[k], kRowUnits[k], kRowAts[k],
                            kRowTemperatures[k], kRowTemperatureUnits[k]}) {
        visible(c, on);
      }
    }
  }

  void resistance_model() {
    // With the busbar method ticked, the frame is hidden. With no method ticked at all, including
    // a former-version record, the next test returns, so no step is queued and the frame and cells
    // keep their previous state.
    if (puffer_ == 1) {
      resistance_frame(false);
      return;
    }
    if (tb601_ != 1 && tb207_ != 1 && webs_ != 1 && kirn_ != 1) return;
    resistance_frame(true);

    int16_t mode = 0;
    if (const std::optional<int16_t> v = tested_int16(field::ACDC_R_Option_Merker_db)) mode = *v;
    // Anything but 1 or 2 becomes 0, including a non-number. Mode 1 selects Option11, mode 2
    // selects Option10, and mode 0 clears both options.
    if (mode != 1 && mode != 2) mode = 0;
    set(&InputData::Resistance_mode, mode);
    if (mode == 1) {
      option("Option11", true);
      option("Option10", false);
    } else if (mode == 2) {
      option("Option11", false);
      option("Option10", true);
    } else {
      option("Option11", false);
      option("Option10", false);
    }

    if (const std::optional<double> v = tested_double(field::DCR_20_db)) {
      set(&InputData::DC_resistance_20C_text, field(field::DCR_20_db));
      set(&InputData::DC_resistance_20C, *v);
      text("Bezeichnung14", format_number(*v, "#0.00###"));
      for (const char* c : {"Bezeichnung14", "Label2_9", "Label2_10"}) visible(c, true);
    } else {
      set(&InputData::DC_resistance_20C_text, std::string());
      set(&InputData::DC_resistance_20C, 0.0);
      text("Bezeichnung14", "");
      for (const char* c : {"Bezeichnung14", "Label2_9", "Label2_10"}) visible(c, false);
    }

    // A positive frequency is shown through its pattern, and exactly 0 is shown as "0". A negative
    // value queues no step, so the cell and label keep their previous values.
    if (const std::optional<float> f = tested_single(field::ACR_Frequenz_Lumbase_db)) {
      if (*f > 0.0F) {
        set(&InputData::AC_resistance_frequency, *f);
        text("Label46", format_single(*f, "###0.0"));
      } else if (*f == 0.0F) {
        set(&InputData::AC_resistance_frequency, 0.0F);
        text("Label46", "0");
      }
    } else {
      // No frequency: the AC model cannot run until one is given.
      set(&InputData::AC_resistance_frequency, 999.0F);
      text("Label46", "");
    }

    // The twelve fields alternate between resistance and temperature. For example, i = 5 is the
    // temperature of row k = 2, so it goes to Label42 and to AC_RT_pairs[6].
    for (std::size_t i = 0; i < 12; ++i) {
      const std::size_t k = i / 2;
      const bool resistance = i % 2 == 0;
      const char* label = resistance ? kRowResistances[k] : kRowTemperatures[k];
      const std::optional<float> v = tested_single(field::kAcResistancePairs[i]);
      const float value = v.value_or(0.0F);
      // The pairs cell is indexed from 1, so i + 1 runs from 1 to 12. A non-number stores 0 and
      // leaves the label empty.
      cells([i, value](CaseCells& c) { c.data.AC_RT_pairs[i + 1].value = value; });
      text(label, v ? format_single(value, resistance ? "#0.00###" : "###0") : std::string());
    }

    // Mode 1 darkens only the DC controls, and mode 2 darkens the AC option and four columns of
    // its rows. Mode 0 leaves both grey. The two unit columns are not recoloured.
    const LoadColour dc = mode == 1 ? LoadColour::kBlack : LoadColour::kGrey;
    const LoadColour ac = mode == 2 ? LoadColour::kBlack : LoadColour::kGrey;
    for (const char* c : {"Option11", "Bezeichnung14", "Label2_75"}) fore(c, dc);
    fore("Option10", ac);
    for (const auto* column : {kRowCaptions, kRowResistances, kRowAts, kRowTemperatures}) {
      for (std::size_t k = 0; k < 6; ++k) fore(column[k], ac);
    }
  }

  void busbar_rows() {
    // Only the busbar method gets here, after conductor_material has hidden every material row.
    // The wire diameter and density pass through single precision; the two heat rows go through
    // label_row as doubles.
    if (puffer_ != 1) return;
    if (const std::optional<float> v = tested_single(field::DrahtdurchmesserLeiter_db)) {
      set(&InputData::Layer_wire_diameter, static_cast<double>(*v));
      text("Label11", format_number(static_cast<double>(*v), "######0.0##"));
    } else {
      set(&InputData::Layer_wire_diameter, 0.0);
      text("Label11", "");
    }
    for (const char* c : {"Label11", "Label2_13", "Label2_14"}) visible(c, true);
    if (const std::optional<float> v = tested_single(field::Dichte_Leiterwerkstoff1_db)) {
      set(&InputData::Layer_density, static_cast<double>(*v));
      text("Label68_0", format_number(static_cast<double>(*v), "####0.0##"));
    } else {
      set(&InputData::Layer_density, 0.0);
      text("Label68_0", "");
    }
    for (const char* c : {"Label68_0", "Label2_18", "Label2_19"}) visible(c, true);
    label_row(field::c_leiter20_db, &InputData::Layer_heat_capacity, "Label68_1", "##0.00#");
    for (const char* c : {"Label68_1", "Label2_20", "Label2_21"}) visible(c, true);
    label_row(field::beta_leiter20_db, &InputData::Layer_heat_capacity_tc, "Label68_2", "####0.0#");
    // The coefficient with its unit, like every other row.
    for (const char* c : {"Label68_2", "Label2_22", "Label2_23"}) visible(c, true);
  }

  // ---- result table, wind speeds, measured values ----

  void table_inputs() {
    // This is an untested read, so every case must hold a number here.
    const double rated = untested_double(field::Dauerstrombelastbarkeit_db);
    set(&InputData::Cond_rated_current, rated);
    text("Bezeichnung15", number_text(rated));
    // field() does not list this column as missing, so a table without it loads with an empty
    // label and 0.
    if (const std::optional<double> v = tested_double(field::Seiltemperatur_max_db)) {
      set(&InputData::Cond_max_temperature, *v);
      text("Label17", format_number(*v, "##0"));
    } else {
      set(&InputData::Cond_max_temperature, 0.0);
      text("Label17", "");
    }
    const std::string remark = field(field::Anmerkung_db);
    set(&InputData::Cond_remark, remark);
    text("Bezeichnung17", caption_of(remark));

    // Only the range for the mode set in operating_point is loaded. Both ranges share Text5 and
    // Text6, and the step value goes only to the cells.
    if (mode_cft_ == -1) {
      range(&InputData::Table_temperature_range, field::Temp_min_db, field::Temp_max_db,
            field::Schrittweite_Temp_db);
    } else if (mode_tfc_ == -1) {
      range(&InputData::Table_current_range, field::Strom_min_db, field::Strom_max_db,
            field::Schrittweite_Strom_db);
    }

    static constexpr const char* kWindBoxes[] = {"Text8",  "Text9",  "Text10",
                                                 "Text12", "Text13", "Text38"};
    for (std::size_t k = 0; k < 6; ++k) {
      // A non-number empties the box and the text cell but leaves the speed value in the cell
      // unchanged.
      if (const std::optional<float> v = tested_single(field::kWindSpeeds[k])) {
        const double value = static_cast<double>(*v);
        cells([k, value](CaseCells& c) {
          c.data.Table_wind_speeds[k].value = value;
          c.data.Table_wind_speeds[k].text = number_text(value);
        });
        text(kWindBoxes[k], format_number(value, "##0.0#"));
      } else {
        text(kWindBoxes[k], "");
        cells([k](CaseCells& c) { c.data.Table_wind_speeds[k].text.clear(); });
      }
    }

    measured(field::Messwert_Strom_db, &InputData::Measured_current, "Text46", "###0.0");
    measured(field::Messwert_Temperatur_db, &InputData::Measured_temperature, "Text47", "###0.0#");
  }

  void range(model::TableRange InputData::*which, std::string_view start, std::string_view end,
             std::string_view step_field) {
    const double s = untested_double(start);
    cells([which, s](CaseCells& c) { (c.data.*which).start.value = s; });
    text("Text5", number_text(s));
    const double e = untested_double(end);
    cells([which, e](CaseCells& c) { (c.data.*which).end.value = e; });
    text("Text6", number_text(e));
    const double st = untested_double(step_field);
    cells([which, st](CaseCells& c) { (c.data.*which).step.value = st; });
  }

  void measured(std::string_view name, double InputData::*cell, const char* box,
                const char* pattern) {
    // A table of the older layout has no measured values.
    const double v = direct(name).value_or(9999.0);
    set(cell, v);
    // A value of 9999 marks absence: a missing column reads as 9999 and leaves the box empty, and
    // so does any stored value of 9999 or more.
    text(box, v < 9999.0 ? format_number(v, pattern) : std::string());
  }

  // ---- settings ----

  void settings_comparison() {
    struct Stored {
      std::string_view field;
      CaseSetting setting;
      model::SettingCodes codes;
    };
    for (const Stored& s :
         {Stored{field::Gravi_merker1_db, CaseSetting::kGravity, model::kGravityCodes},
          Stored{field::Formel_merker1_db, CaseSetting::kFormula, model::kFormulaCodes},
          Stored{field::wzsz_merker_db, CaseSetting::kSummerTime, model::kSummerTimeCodes}}) {
      // direct_int16 reads the stored number, so a missing column queues nothing. The question
      // itself is asked only when run_case_load reaches this step.
      const std::optional<int16_t> code = direct_int16(s.field);
      // Missing in tables of the older layout; a code outside the program's
      // table means nothing and is not offered.
      if (code && s.codes.contains(*code)) add(step::CompareSetting{s.setting, *code});
    }
  }

  // ---- changes of state ----

  void change_of_state_rows() {
    for (int row = 1; row <= 6; ++row) {
      const std::size_t r = static_cast<std::size_t>(row - 1);
      int16_t kind = 0;
      // A non-number reads as kind 0, a row not in use, and each row's kind is written before the
      // row is checked.
      if (const std::optional<int16_t> k = tested_int16(field::kStateRows[r][0])) kind = *k;
      cells([r, kind](CaseCells& c) { c.data.State_change_table[r].Kind = kind; });
      // A row not in use: the rows after it may be.
      if (kind == 0) continue;
      // An unknown kind ends the loop. Kinds 1, 0, 5, 2 load row 1, skip row 2, write 5 for row 3
      // and stop, so row 4's kind cell is never written.
      if (kind < 1 || kind > 3) return;
      state_row(row, kind);
    }
  }

  void state_row(int row, int16_t kind) {
    const std::size_t r = static_cast<std::size_t>(row - 1);
    const auto& z = field::kStateRows[r];
    // Row 1 uses the option group Option3, with elements Option3_1 to Option3_3, and row 6 uses
    // Option8. Only the element equal to kind is switched on.
    const std::string options = "Option" + std::to_string(row + 2);
    static constexpr const char* kBoxes[] = {"Text32", "Text33", "Text34",
                                             "Text35", "Text48", "Text49"};
    // box(i) names the row's four boxes, Text32_0 to Text32_3 for row 1: 0 is the new current, 1
    // the new temperature, 2 the minutes and 3 the seconds.
    auto box = [&](int i) { return element(kBoxes[r], i); };
    for (int e = 1; e <= 3; ++e) option(element(options, e), e == kind);

    // sought marks each kind's result boxes: kind 1 seeks the current (box 0), kind 2 the
    // temperature (box 1), kind 3 the duration (boxes 2 and 3). These boxes are disabled and
    // greyed; the others are enabled on the window colour.
    const std::array<bool, 4> sought = {kind == 1, kind == 2, kind == 3, kind == 3};
    double current = 0, temperature = 0, minutes = 0, seconds = 0;
    if (kind == 1) {
      temperature = untested_double(z[2]);
      minutes = untested_double(z[3]);
      seconds = untested_double(z[4]);
      // Each closure also zeroes the sought value and empties its text cell, so no result from
      // another kind stays in the row.
      cells([r, temperature, minutes, seconds](CaseCells& c) {
        auto& row_cells = c.data.State_change_table[r];
        row_cells.New_temperature = temperature;
        row_cells.Duration_minutes = minutes;
        row_cells.Duration_seconds = seconds;
        row_cells.New_current_text.clear();
        row_cells.New_current = 0;
      });
      text(box(0), "");
    } else if (kind == 2) {
      current = untested_double(z[1]);
      minutes = untested_double(z[3]);
      seconds = untested_double(z[4]);
      cells([r, current, minutes, seconds](CaseCells& c) {
        auto& row_cells = c.data.State_change_table[r];
        row_cells.New_current = current;
        row_cells.Duration_minutes = minutes;
        row_cells.Duration_seconds = seconds;
        row_cells.New_temperature_text.clear();
        row_cells.New_temperature = 0;
      });
      text(box(1), "");
    } else {
      current = untested_double(z[1]);
      temperature = untested_double(z[2]);
      cells([r, current, temperature](CaseCells& c) {
        auto& row_cells = c.data.State_change_table[r];
        row_cells.New_current = current;
        row_cells.New_temperature = temperature;
        row_cells.Duration_minutes_text.clear();
        row_cells.Duration_minutes = 0;
        row_cells.Duration_seconds_text.clear();
        row_cells.Duration_seconds = 0;
      });
      text(box(2), "");
      text(box(3), "");
      text(box(1), "");
    }
    for (int i = 0; i <= 3; ++i) enabled(box(i), !sought[static_cast<std::size_t>(i)]);
    for (int i = 0; i <= 3; ++i) {
      back(box(i), sought[static_cast<std::size_t>(i)] ? LoadColour::kLightGrey
                                                       : LoadColour::kWindowBackground);
    }

    // The new current is stored per sub-conductor but shown as the bundle total. A current of 600
    // with bundle_ 2 shows 1200 in box 0.
    const std::string total = format_number(current * bundle_, "####0");
    if (kind == 1) {
      if (row == 4) {
        text(box(1), number_text(temperature));
        text(box(2), number_text(minutes));
        text(box(3), number_text(seconds));
      }
      text(box(1), format_number(temperature, "####0.0"));
      text(box(2), format_number(minutes, "#####0"));
      text(box(3), format_number(seconds, "#####0"));
    } else if (kind == 2) {
      text(box(0), total);
      text(box(2), format_number(minutes, "#####0"));
      text(box(3), format_number(seconds, "#####0"));
    } else {
      text(box(0), total);
      text(box(1), format_number(temperature, "####0.0"));
    }
  }

  const CaseRecord& record_;
  LoadSettings settings_;
  CaseLoad out_;

  // What the form holds after the steps so far, as far as later steps ask.
  int16_t case_method_found_ = 0;
  // A method member is 1 only when its field held 1. For the four overhead methods it also
  // requires that the busbar method was not ticked.
  int16_t tb601_ = 0, tb207_ = 0, webs_ = 0, kirn_ = 0, puffer_ = 0;
  // bundle_ starts at 1, and operating_point sets it to the clamped count, 1 to 8, before any step
  // multiplies by it.
  int16_t bundle_ = 1;
  int16_t mode_cft_ = 0, mode_tfc_ = 0;
  int16_t type_ = 0;
};

// ---- messages ----

void former_version_notice() {
  // The notice is shown only for UI languages 1 and 2; any other language returns before the
  // message box. The text stays in the shared Msg_text afterwards.
  const int16_t language = model::language().UI_language;
  std::string& msg = model::messages().Msg_text;
  const std::string br = kLfCr;
  if (language == 2) {
    msg =
        "You have read in a data file of former Versions of the application Kelo / Tumi "
        "(Tumi 2.5 - 3.5)." +
        br;
    msg += "The method of calculation wasn't saved, you have to select it one more time" + br;
    msg += "Do this after the read-in of this data file." + br + br;
    msg += "Eventually you have to add more input values." + br;
    msg += "You will see this by detailed occurring error messages." + br + br;
  } else if (language == 1) {
    msg =
        "Sie haben einen Datensatz aus fr\u00fcheren Versionen von Kelo bzw. Tumi eingelesen "
        "(Tumi 2.5 - 3.5)." +
        br;
    msg += "Das Berechnungsverfahren wurde in diesen Versionen nicht mit abgespeichert" + br;
    msg += "und mu\u00df neu ausgew\u00e4hlt werden." + br + br;
    msg += "Treffen Sie Ihre Auswahl des Berechnungsverfahrens bitte nach dem Einlesen." + br + br;
    msg +=
        "Bitte beachten Sie, da\u00df evtl. nach Einlesen zus\u00e4tzliche Eingabedaten "
        "erg\u00e4nzt werden m\u00fcssen" +
        br;
    msg += "Sie werden bei Bedarf mit einer entsprechenden Fehlermeldung darauf hingewiesen." + br +
           br;
    msg +=
        "Bitte beachten Sie, da\u00df bei Auswahl des CIGRE-Verfahrens zus\u00e4tzliche "
        "Eingabedaten" +
        br;
    msg +=
        "f\u00fcr das Leiterseil ben\u00f6tigt werden. Diese m\u00fcssen Sie in der "
        "Seildatenbank eingeben" +
        br;
    msg += "und das Seil erneut ins Berechnungsprogramm \u00fcbernehmen." + br;
  } else {
    return;
  }
  host().message_box(msg, mb::kOk + mb::kInformation, "");
}

// Lines are joined with "\n\r" between them and nothing after the last, so {"a", "", "b"} gives
// "a\n\r\n\rb"; an empty entry makes a blank line.
std::string join(std::initializer_list<std::string> lines) {
  std::string out;
  std::size_t i = 0;
  for (const std::string& line : lines) {
    out += line;
    if (++i < lines.size()) out += kLfCr;
  }
  return out;
}

// Any language other than 2 gets the German text, but compare_setting asks only for languages 1
// and 2.
std::string gravity_question(int16_t language, double case_gravity, double gravity) {
  const std::string c = number_text(case_gravity);
  const std::string g = number_text(gravity);
  if (language == 2) {
    return join({"The setting : constant of gravity", "of the read-in data file",
                 "is " + c + " m/s^2 !", "", "The currently used setting ",
                 "for  constant of gravity", "is " + g + " m/s^2 !", "",
                 "Will you take over the setting", "of the read-in data file ?"});
  }
  return join({"Die Berechnungseinstellung <Erdbeschleunigung>", "des einzulesenden Datensatzes",
               "ist zu " + c + " m/s^2 angenommen !", "",
               "Die aktuell verwendete Berechnungseinstellung ", "f\u00fcr die <Erdbeschleunigung>",
               "ist zu " + g + " m/s^2 angenommen !", "",
               "Soll die Berechnungseinstellung des einzulesenden",
               "Datensatzes f\u00fcr <Erdbeschleunigung> \u00fcbernommen werden ?"});
}

// The current setting is worded as the formula opposite to the case's; the current code itself is
// not read here.
std::string formula_question(int16_t language, bool case_formula_1) {
  if (language == 2) {
    return join({"The setting : Calculation of AC-resistance", "of the read-in data file",
                 case_formula_1 ? "is < formula 1(Norden) >" : "is < formula 2(Brasch)>", "",
                 "The currently used setting ", "for the calculation of AC-resistance",
                 case_formula_1 ? "is < formula 2(Brasch) >" : "is < formula 1(Norden) >", "",
                 "Will you take over the setting", "of the read-in data file ?"});
  }
  return join({"Die Einstellung <Berechnung des Wechselstromwiderstandsbelages>",
               case_formula_1
                   ? "des einzulesenden Datensatzes ist auf < Formel 1(Norden)> gesetzt !"
                   : "des einzulesenden Datensatzes ist auf < Formel 2(Brasch)> gesetzt !",
               "", "Die aktuell verwendete Einstellung ",
               case_formula_1 ? "ist auf < Formel 2(Brasch)> gesetzt!"
                              : "ist auf < Formel 1(Norden)> gesetzt!",
               "", "Soll die Berechnungseinstellung des ",
               std::string("einzulesenden Datensatzes zur Berechnung des ") +
                   "Wechselstromwiderstandsbelages \u00fcbernommen werden ?"});
}

std::string summer_time_question(int16_t language, bool case_yes) {
  if (language == 2) {
    return join({"The setting : Consideration summertime / wintertime", "of the read-in data file",
                 case_yes ? "is set on: < yes >" : "is set on: < no >", "",
                 "The currently used setting for", "consideration of summertime / wintertime",
                 case_yes ? "is set on: < no >" : "is set on: < yes >", "",
                 "Will you take over the setting", "of the read-in data file ?"});
  }
  return join({"Die Einstellung <Ber\u00fccksichtigung der Sommer-/Winterzeit",
               "bei Bestimmung des Sonneneinstrahlwinkels >",
               case_yes ? "des einzulesenden Datensatzes ist auf < ja > gesetzt !"
                        : "des einzulesenden Datensatzes ist auf < nein > gesetzt !",
               "", "Die aktuell verwendete Einstellung ",
               case_yes ? "ist auf < nein > gesetzt!" : "ist auf < ja > gesetzt!", "",
               "Soll die Berechnungseinstellung des ",
               std::string("einzulesenden Datensatzes zur Berechnung des ") +
                   "Sonneneinstrahlwinkels \u00fcbernommen werden ?"});
}

// Offers the case's setting when it differs from the current one.
void compare_setting(const step::CompareSetting& s, const SettingWriter& write_setting) {
  // The current gravity code is kept in settings, while the formula and summer-time codes are kept
  // in the session; all three text forms are kept in settings. Each case of the switch picks the
  // code and text to compare and overwrite, and the key to persist.
  const int16_t language = model::language().UI_language;
  model::Settings& settings = model::settings();
  model::Session& session = model::session();
  model::Messages& m = model::messages();
  int16_t* current = nullptr;
  std::string* current_text = nullptr;
  const char* key = nullptr;
  switch (s.setting) {
    case CaseSetting::kGravity:
      current = &settings.Gravi_merker;
      current_text = &settings.Gravi_merker_text;
      key = "Gravi_merker";
      break;
    case CaseSetting::kFormula:
      current = &session.Formel_merker;
      current_text = &settings.Formel_merker_text;
      key = "Formel_merker";
      break;
    case CaseSetting::kSummerTime:
      current = &session.wzsz_merker;
      current_text = &settings.wzsz_merker_text;
      key = "wzsz_merker";
      break;
  }
  // Equal codes ask nothing and change nothing.
  if (s.stored == *current) return;
  // Nobody to ask in another language: the current setting stays.
  if (language != 1 && language != 2) return;
  const double case_gravity = model::gravity_of(s.stored);
  if (s.setting == CaseSetting::kGravity) {
    m.Msg_text = gravity_question(language, case_gravity, session.Gravity);
  } else if (s.setting == CaseSetting::kFormula) {
    m.Msg_text = formula_question(language, s.stored == 1);
  } else {
    m.Msg_text = summer_time_question(language, s.stored == 1);
  }
  // Any answer other than No takes over the case's code.
  m.Msg_answer = static_cast<int16_t>(host().message_box(m.Msg_text, mb::kYesNo + mb::kExclamation,
                                                         model::titles().Title_strings_current[2]));
  if (m.Msg_answer == mb::kAnswerNo) return;
  *current = s.stored;
  *current_text = std::to_string(s.stored);
  // The code and its text form are overwritten before the writer is called with the key, so a
  // stored gravity code of 2 gives "Gravi_merker" and "2". Without a writer the change stays in
  // memory.
  if (write_setting) write_setting(key, *current_text);
  // Only gravity also updates a derived value: the session gravity becomes gravity_of the stored
  // code, which was computed before asking.
  if (s.setting == CaseSetting::kGravity) session.Gravity = case_gravity;
}

}  // namespace

// Builds the whole plan in one call. The Planner and its reference to the record end with the
// call, and the returned CaseLoad owns its steps.
CaseLoad plan_case_load(const CaseRecord& record, const LoadSettings& settings) {
  return Planner(record, settings).run();
}

// Languages other than 1 and 2 get an empty text. Each faulty field gets one line: four blanks,
// its name, two blanks, then its reason. A field Tag_db holding abc gives     Tag_db  "abc". Lines
// end with "\r\n", not with the loader's "\n\r".
std::string refusal_text(const std::vector<FaultyField>& fields, int16_t language) {
  if (language != 1 && language != 2) return {};
  const bool german = language == 1;
  std::string msg = german ? "Dieser Datensatz kann nicht \u00fcbernommen werden: diese Felder "
                             "enthalten keine verwendbare Zahl:\r\n"
                           : "This case cannot be taken over: these fields hold no usable "
                             "number:\r\n";
  for (const FaultyField& f : fields) {
    msg += "    " + f.name + "  ";
    switch (f.reason) {
      case FaultyField::Reason::kEmpty:
        msg += german ? "(leer)" : "(empty)";
        break;
      case FaultyField::Reason::kMissing:
        msg += german ? "(fehlt in der Tabelle)" : "(missing in the table)";
        break;
      case FaultyField::Reason::kNotANumber:
        msg += "\"" + f.text + "\"";
        break;
      case FaultyField::Reason::kOutOfRange:
        msg += f.text + (german ? " (au\u00dferhalb des Wertebereichs)" : " (out of range)");
        break;
    }
    msg += "\r\n";
  }
  msg += german ? "\r\nDie Eingaben im Formular bleiben unver\u00e4ndert. W\u00e4hlen Sie einen "
                  "anderen Datensatz, oder berichtigen Sie diese Felder in der Datenbank."
                : "\r\nThe inputs on the form are unchanged. Choose another case, or correct "
                  "these fields in the database.";
  return msg;
}

void run_case_load(const CaseLoad& load, CaseLoadForm& form, const SettingWriter& write_setting) {
  // CaseCells is built from the model's input and start cells, and every Cells step writes through
  // it.
  CaseCells cells{model::input(), model::start_cells()};
  // Steps run strictly in list order, and a message step waits on its dialog at that point. The
  // former-version notice comes after the method ticks, and the setting questions come before the
  // change-of-state rows are filled.
  for (const LoadStep& s : load.steps) {
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // A step type with no branch below is skipped silently.
          if constexpr (std::is_same_v<T, step::Text>) {
            form.set_text(x.control, x.text);
          } else if constexpr (std::is_same_v<T, step::Checked>) {
            form.set_checked(x.control, x.ticked);
          } else if constexpr (std::is_same_v<T, step::Option>) {
            form.set_option(x.control, x.on);
          } else if constexpr (std::is_same_v<T, step::ListIndex>) {
            form.set_list_index(x.control, x.index);
          } else if constexpr (std::is_same_v<T, step::Visible>) {
            form.set_visible(x.control, x.visible);
          } else if constexpr (std::is_same_v<T, step::Enabled>) {
            form.set_enabled(x.control, x.enabled);
          } else if constexpr (std::is_same_v<T, step::BackColour>) {
            form.set_back_colour(x.control, x.colour);
          } else if constexpr (std::is_same_v<T, step::ForeColour>) {
            form.set_fore_colour(x.control, x.colour);
          } else if constexpr (std::is_same_v<T, step::Refresh>) {
            form.refresh();
          } else if constexpr (std::is_same_v<T, step::Cells>) {
            x.write(cells);
          } else if constexpr (std::is_same_v<T, step::FormerVersionNotice>) {
            former_version_notice();
          } else if constexpr (std::is_same_v<T, step::CompareSetting>) {
            compare_setting(x, write_setting);
          }
        },
        s);
  }
}

}  // namespace kelo::cases
