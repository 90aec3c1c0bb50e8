#include "checks/core/transient_checks.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "checks/core/check_messages.h"
#include "common/convert.h"
#include "model/checks.h"
#include "model/input_data.h"

namespace kelo::checks {
namespace {

constexpr std::string_view kTitleDe = "Unvollst\u00e4ndige Eingabe";
constexpr std::string_view kTitleEn = "Input incomplete !";

// ---------------------------------------------------------------------------
// Material data

struct MaterialItem {
  std::string_view en;
  std::string_view de_article;
  std::string_view de_item;
  std::string_view de_material;
};

CheckMessage material_message(const MaterialItem& item) {
  return {join_lines({"Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt ",
                      "oder beim ausgew\u00e4hlten Seil ", item.de_article, item.de_item,
                      item.de_material, "Bitte \u00fcberpr\u00fcfen Sie mit ",
                      "- Aus Seildatenbank ausw\u00e4hlen - ", "ihr gew\u00e4hltes Seil ! "},
                     true),
          std::string(kTitleDe),
          join_lines({"You havn't selected a conductor from the conductor database (Lumbase)",
                      "or the selected conductor hasn't a value for: ", item.en,
                      "Please check and complete your selected conductor ",
                      "within the conductor database application Lumbase "},
                     true),
          std::string(kTitleEn)};
}

constexpr std::string_view kLayerDe = "des Leiterwerkstoffes.";
constexpr std::string_view kCoreDe = "des Tr\u00e4gerwerkstoffes.";
constexpr std::string_view kZur = "erfolgte keine Angabe zur";
constexpr std::string_view kZum = "erfolgte keine Angabe zum";
constexpr std::string_view kCapacityTc =
    "Temperaturkoeffizienten der spezifischen W\u00e4rmekapazit\u00e4t";

// ---------------------------------------------------------------------------
// Change-of-state rows

constexpr std::array<std::string_view, 6> kValueBoxes{"Text32", "Text33", "Text34",
                                                      "Text35", "Text48", "Text49"};
constexpr int kCurrentBox = 0;
constexpr int kTemperatureBox = 1;
constexpr int kMinutesBox = 2;
constexpr int kSecondsBox = 3;

std::string element(std::string_view array, int index) {
  return std::string(array) + "_" + std::to_string(index);
}

enum class Missing { kTemperatureNewCurrent, kDuration, kCurrent, kTemperatureNewDuration };

struct MissingTexts {
  std::string_view en_item;
  std::string_view en_closing;  // closes the message of change of state 1
  std::string_view de_opening;
  std::string_view de_closing;  // closes the message of change of state 1
};

MissingTexts missing_texts(Missing what) {
  switch (what) {
    case Missing::kTemperatureNewCurrent:
      return {"Temperature (new)  ", "Please complete your input ",
              "Es wurden keine Angaben zur Temperatur neu",
              "Bitte vervollst\u00e4ndigen Sie ihre Eingabe!"};
    case Missing::kDuration:
      return {"Period ( min/ sec) ", "Please complete your input !",
              "Es wurden keine Angaben zur Zeitdauer",
              "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"};
    case Missing::kCurrent:
      return {"Current (new)  ", "Please complete your input !",
              "Es wurden keine Angaben zur Stromst\u00e4rke neu",
              "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"};
    case Missing::kTemperatureNewDuration:
      break;
  }
  return {"Temperature (new)  ", "Please complete your input !",
          "Es wurden keine Angaben zur Temperatur neu",
          "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"};
}

// A value missing in change of state k (1 to 6).
CheckMessage missing_value_message(int k, Missing what) {
  const MissingTexts t = missing_texts(what);
  const std::string ks = std::to_string(k);
  if (k == 1) {
    return {join_lines({t.de_opening, "der Zustands\u00e4nderung 1 gemacht.", t.de_closing}, true),
            std::string(kTitleDe),
            join_lines({"There is not input for:  ", t.en_item, "of the change-of-state 1. ",
                        t.en_closing}),
            std::string(kTitleEn)};
  }
  return {join_lines({t.de_opening, "der Zustands\u00e4nderung " + ks + " gemacht.",
                      "Bitte vervollst\u00e4ndigen Sie ihre Eingabe",
                      "oder setzen Sie die Zustands\u00e4nderung",
                      "mit der ' - ' Schaltfl\u00e4che inaktiv !"},
                     true),
          std::string(kTitleDe),
          join_lines({"There is not input for:  ", t.en_item, "of the change-of-state " + ks + ". ",
                      "Please complete your input", "or deactivate this change-of-state",
                      "with the ' - ' Button !"},
                     true),
          std::string(kTitleEn)};
}

CheckMessage no_first_change_message() {
  return {join_lines({"Es wurden keine Angaben zur Zustands\u00e4nderung 1 gemacht. ",
                      "Zur Berechnung des transienten Zustandes mu\u00df mindestens eine "
                      "Zustands\u00e4nderung eingegeben werden!",
                      "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"}),
          std::string(kTitleDe),
          join_lines({"There is not input for the change-of-state 1. ",
                      "For running the calculation at least one change-of-state must be added!",
                      "Please complete your input !"}),
          std::string(kTitleEn)};
}

// Change of state k (3 to 6) is given while one of 2 to k-1 is not.
CheckMessage gap_message(int k) {
  struct GapLines {
    std::string_view en2, de1, de2, de5, de6, de7;
  };
  constexpr std::array<GapLines, 4> kLines{{
      {"change-of-state 2 but for change-of-state 3. ",
       "Es wurden keine Angaben zur Zustands\u00e4nderung 2  ",
       "jedoch Angaben zur Zustands\u00e4nderung 3 gemacht. ",
       "Bitte vervollst\u00e4ndigen Sie ihre Eingabe", "in Zustands\u00e4nderung 2",
       "oder setzen Sie die Zustands\u00e4nderung 3"},
      {"change-of-state 2 or 3, but for change-of-state 4. ",
       "Es wurden keine Angaben zur Zustands\u00e4nderung 2 oder 3 ",
       "jedoch Angaben zur Zustands\u00e4nderung 4 gemacht. ",
       "Bitte vervollst\u00e4ndigen Sie ihre Eingaben", "in Zustands\u00e4nderung 2 oder 3",
       "oder setzen Sie die Zustands\u00e4nderung 4"},
      {"change-of-state 2,3 or 4 but for change-of-state 5. ",
       "Es wurden keine Angaben zur Zustands\u00e4nderung 2,3 oder 4 ",
       "jedoch Angaben zur Zustands\u00e4nderung 5 gemacht. ",
       "Bitte vervollst\u00e4ndigen Sie ihre Eingaben", "in Zustands\u00e4nderung 2,3 oder 4",
       "oder setzen Sie die Zustands\u00e4nderung 5"},
      {"change-of-state 2,3,4 or 5 but for change-of-state 6. ",
       "Es wurden keine Angaben zur Zustands\u00e4nderung 2,3,4 oder 5",
       "jedoch Angaben zur Zustands\u00e4nderung 6 gemacht. ",
       "Bitte vervollst\u00e4ndigen Sie ihre Eingaben", "in Zustands\u00e4nderung 2,3,4 oder 5",
       "oder setzen Sie die Zustands\u00e4nderung 6"},
  }};
  const GapLines& l = kLines[static_cast<size_t>(k - 3)];
  return {
      join_lines({l.de1, l.de2, "Zur Berechnung der transienten Zust\u00e4nde m\u00fcssen",
                  "die Zustands\u00e4nderungen l\u00fcckenlos hintereinander eingegeben werden!",
                  l.de5, l.de6, l.de7, "mit der ' - ' Schaltfl\u00e4che inaktiv !"},
                 true),
      std::string(kTitleDe),
      join_lines({"There is not input for:  ", l.en2, "Please correct your input",
                  "or deactivate the last change-of-state", "with the ' - ' Button !"},
                 true),
      std::string(kTitleEn)};
}

// Whole minutes or seconds of a row. The page allows at most 60 minutes and
// 59 seconds; a loaded value beyond 16 bits is held at the nearest limit
// rather than stopping the calculation.
int16_t whole_units(double value) {
  constexpr double kMax = std::numeric_limits<int16_t>::max();
  constexpr double kMin = std::numeric_limits<int16_t>::min();
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // halves to the even neighbour
  if (rounded > kMax) return std::numeric_limits<int16_t>::max();
  if (rounded < kMin) return std::numeric_limits<int16_t>::min();
  return to_int16(rounded);
}

struct StepCheck {
  CheckForm& form;
  bool ok = true;

  void fail(const CheckMessage& message, std::string_view focus) {
    show(message);
    ok = false;
    if (form.can_focus(focus)) form.focus(focus);
  }

  bool numeric(int row, int box) const {
    return is_numeric(form.text(element(kValueBoxes[static_cast<size_t>(row)], box)));
  }

  // Only the first missing value of a row is reported.
  void completeness(int row, int16_t kind) {
    const int k = row + 1;
    const std::string_view boxes = kValueBoxes[static_cast<size_t>(row)];
    const bool duration = numeric(row, kMinutesBox) || numeric(row, kSecondsBox);
    if (kind == 1) {
      if (!numeric(row, kTemperatureBox)) {
        fail(missing_value_message(k, Missing::kTemperatureNewCurrent),
             element(boxes, kTemperatureBox));
      } else if (!duration) {
        fail(missing_value_message(k, Missing::kDuration), element(boxes, kSecondsBox));
      }
    } else if (kind == 2) {
      if (!numeric(row, kCurrentBox)) {
        fail(missing_value_message(k, Missing::kCurrent), element(boxes, kCurrentBox));
      } else if (!duration) {
        fail(missing_value_message(k, Missing::kDuration), element(boxes, kSecondsBox));
      }
    } else if (kind == 3) {
      if (!numeric(row, kCurrentBox)) {
        fail(missing_value_message(k, Missing::kCurrent), element(boxes, kCurrentBox));
      } else if (!numeric(row, kTemperatureBox)) {
        fail(missing_value_message(k, Missing::kTemperatureNewDuration),
             element(boxes, kTemperatureBox));
      }
    }
  }
};

}  // namespace

void Check_transient_material_data(CheckForm& form) {
  const model::InputData& d = model::input();
  const bool tb = d.Method_TB207 == 1 || d.Method_TB601 == 1;
  const bool layer = tb || d.Method_Puffer == 1;
  const bool core = tb && (d.Conductor_type == 2 || d.Conductor_type == 4);

  struct Test {
    bool applies;
    double value;
    MaterialItem item;
  };
  const std::array<Test, 9> tests{{
      {tb,
       static_cast<double>(d.Layer_wire_count),
       {"Conductor layer data: Number of wires ", kZur, "Drahtanzahl", kLayerDe}},
      {layer,
       d.Layer_density,
       {"Conductor layer data: Density of Material ", kZur, "Materialdichte", kLayerDe}},
      {layer,
       d.Layer_heat_capacity,
       {"Conductor layer data: Heat capacity ", kZur, "spezifischen W\u00e4rmekapazit\u00e4t",
        kLayerDe}},
      {layer,
       d.Layer_heat_capacity_tc,
       {"Conductor layer data: Temperature coefficient heat capacity ", kZum, kCapacityTc,
        kLayerDe}},
      {core,
       static_cast<double>(d.Core_wire_count),
       {"Core data: Number of wires", kZur, "Drahtanzahl", kCoreDe}},
      {core,
       d.Core_wire_diameter,
       {"Core data: Diameter of wire", kZum, "Drahtdurchmesser", kCoreDe}},
      {core, d.Core_density, {"Core data: Density of material", kZur, "Materialdichte", kCoreDe}},
      {core,
       d.Core_heat_capacity,
       {"Core data: Heat capacity", kZur, "spezifischen W\u00e4rmekapazit\u00e4t", kCoreDe}},
      {core,
       d.Core_heat_capacity_tc,
       {"Core data: Temperature coefficient of heat capacity", kZum, kCapacityTc, kCoreDe}},
  }};
  for (const Test& t : tests) {
    if (!t.applies || t.value != 0.0) continue;
    form.select_page(1);
    show(material_message(t.item));
    model::checks().Transient_input_ok = 0;
    if (form.can_focus("Command3")) form.focus("Command3");
    return;
  }
}

int16_t Check_transient_steps(CheckForm& form) {
  auto& records = model::checks().Step_records;
  records.fill(model::StepRecord{});
  const auto& rows = model::input().State_change_table;

  StepCheck check{form};
  for (int row = 0; row < 6; ++row) {
    const int16_t kind = rows[static_cast<size_t>(row)].Kind;
    const int k = row + 1;
    if (k == 1) {
      if (kind >= 1 && kind <= 3) {
        check.completeness(row, kind);
      } else {
        check.fail(no_first_change_message(), "Option3_1");
      }
    } else if (k == 2) {
      check.completeness(row, kind);
    } else {
      bool gap = false;
      for (int earlier = 1; earlier < row; ++earlier) {
        if (rows[static_cast<size_t>(earlier)].Kind == 0) gap = true;
      }
      if (kind != 0 && gap) {
        check.fail(gap_message(k), k == 3 ? "Option4_1" : "Option5_1");
      } else {
        check.completeness(row, kind);
      }
    }
    if (check.ok) {
      const model::StateChangeRow& r = rows[static_cast<size_t>(row)];
      model::StepRecord& rec = records[static_cast<size_t>(row)];
      rec.Kind = r.Kind;
      rec.Current = r.New_current;
      rec.Temperature = r.New_temperature;
      rec.Minutes = whole_units(r.Duration_minutes);
      rec.Seconds = whole_units(r.Duration_seconds);
    }
  }
  return check.ok ? int16_t{-1} : int16_t{0};
}

}  // namespace kelo::checks
