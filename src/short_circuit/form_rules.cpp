#include "short_circuit/form_rules.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::short_circuit {
namespace {

using M = KsFormMembers;

constexpr std::array<NumericField, 18> kNumericFields{{
    {"Text3", &M::Text3_text, &M::Text3_value, 0, false},
    {"Text15", &M::Text15_text, &M::Text15_value, 0, false},
    {"Text16", &M::Text16_text, &M::Text16_value, 0, false},
    {"Text26", &M::Text26_text, &M::Text26_value, 0, false},
    {"Text25", &M::Text25_text, &M::Text25_value, 0, false},
    {"Text24", &M::Text24_text, &M::Text24_value, 0, false},
    {"Text27", &M::Text27_text, &M::Text27_value, 0, false},
    {"Text1", &M::Text1_text, &M::Text1_value, 0, false},
    {"Text2", &M::Text2_text, &M::Text2_value, 0, false},
    {"Text6", &M::Text6_text, &M::Text6_value, 0, false},
    {"Text7", &M::Text7_text, &M::Text7_value, 0, false},
    {"Text11", &M::Text11_text, &M::Text11_value, 0, false},
    {"Text14", &M::Text14_text, &M::Text14_value, 0, false},
    {"Text5", &M::Text5_text, &M::Text5_value, 1, false},
    {"Text8", &M::Text8_text, &M::Text8_value, 1, true},
    {"Text9", &M::Text9_text, &M::Text9_value, 1, true},
    {"Text10", &M::Text10_text, &M::Text10_value, 1, true},
    {"Text12", &M::Text12_text, &M::Text12_value, 1, true},
}};

constexpr std::array<FreeTextField, 4> kFreeTextFields{{
    {"Text4", &M::Text4_text, 40, false},
    {"Text21", &M::Text21_text, 12, true},
    {"Text20", &M::Text20_text, 30, false},
    {"Text22", &M::Text22_text, 30, false},
}};

constexpr std::array<Material, 8> kMaterials{{
    {" Benutzerdefinierte Werteeingabe oder aus Seildatenbank eingelesen", 0.0, 0.0, 0.0, 0.0},
    {" Kupfer", 390.0, 0.0039, 56.0, 8900.0},
    {" Aluminium, Aluminiumlegierung (AlMgSi),Al/St, AlMgSi/St", 910.0, 0.004, 34.8, 2700.0},
    {" Stahl", 480.0, 0.0045, 7.25, 7850.0},
    {" Aluminium ummantelter Stahl 20 SA", 518.0, 0.0036, 11.79, 6590.0},
    {" Aluminium ummantelter Stahl 27 SA", 551.0, 0.0036, 15.66, 5910.0},
    {" Aluminium ummantelter Stahl 30 SA", 566.0, 0.0038, 17.4, 5610.0},
    {" Aluminium ummantelter Stahl 40 SA", 630.0, 0.004, 23.2, 4640.0},
}};

std::string lines(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) {
    if (!s.empty()) s += "\r\n";
    s += p;
  }
  return s;
}

constexpr std::string_view kSmaller = "Geben Sie bitte einen geringeren Wert ein";
constexpr std::string_view kGreater = "Geben Sie bitte einen größeren Wert ein";
constexpr std::string_view kCorrect = "Geben Sie bitte einen korrekten Wert ein.";

// A bound as the single-precision value of its text, so that a typed bound
// passes where single precision cannot hold it exactly.
double bound(double b) {
  return static_cast<double>(static_cast<float>(b));
}

// The ranges of the material constants.
struct Range {
  std::string_view field;
  double low, high;
};
constexpr Range kMaterialRanges[] = {
    {"Text8", 0, 4183}, {"Text9", 1, 100}, {"Text10", 0, 0.1}, {"Text12", 100, 22600}};

const Range* material_range(std::string_view field) {
  for (const Range& r : kMaterialRanges) {
    if (r.field == field) return &r;
  }
  return nullptr;
}

// The range message of a field for a value, or nothing when it is accepted.
std::optional<std::string> range_message(std::string_view f, double v) {
  auto above = [v](double high) { return v > bound(high); };
  auto outside = [v](double low, double high) { return v < bound(low) || v > bound(high); };
  if (f == "Text3") {
    if (above(99))
      return lines({"Maximalwert für die Frequenz des Stromkreises beträgt 99 Hz !", kSmaller});
  } else if (f == "Text15" || f == "Text25" || f == "Text24" || f == "Text7") {
    if (above(1000)) return lines({"Maximalwert beträgt 1000 kA !", kSmaller});
  } else if (f == "Text16" || f == "Text27" || f == "Text1" || f == "Text2" || f == "Text6") {
    if (above(1000)) return lines({"Maximalwert beträgt 1000 s !", kSmaller});
  } else if (f == "Text26") {
    if (above(2)) return lines({"Maximalwert beträgt 2 !", kSmaller});
  } else if (f == "Text11" || f == "Text14") {
    if (above(500)) return lines({"Maximalwert beträgt 500 °C !", kSmaller});
    if (v < bound(-60)) return lines({"Minimalwert beträgt -60°C !", kGreater});
  } else if (const Range* r = material_range(f); r != nullptr && outside(r->low, r->high)) {
    if (f == "Text8")
      return lines({"Minimalwert der spez. Wärmekapazität beträgt 0 J/kg*k !",
                    "Maximalwert der spez. Wärmekapazität beträgt 4183 J/kg*k !", kCorrect});
    if (f == "Text9")
      return lines({"Minimalwert des spezifischen Leitfähigkeit beträgt 1 m / (Ohm *qmm) !",
                    "Maximalwert des spezifischen Leitfähigkeit beträgt 100 m / (Ohm *qmm) !",
                    kCorrect});
    if (f == "Text10")
      return lines({"Minimalwert des Temperaturkoeffizienten der Leitfähigkeit beträgt 0 / k !",
                    "Maximalwert des Temperaturkoeffizienten der Leitfähigkeit beträgt 0,1 / k !",
                    kCorrect});
    return lines({"Minimalwert der Dichte des Leiterwerkstoffes beträgt 100 kg *m^3 !", kCorrect});
  }
  return std::nullopt;
}

// Empty or not a number in the user's notation.
bool missing(const std::string& text) {
  return text.empty() || !is_numeric(text);
}

constexpr std::string_view kComplete = "Bitte vervollständigen Sie ihre Eingabe !";
constexpr std::string_view kIncomplete = "Unvollständige Eingabe";

CalcCheckFailure incomplete(std::initializer_list<std::string_view> parts, std::string_view focus,
                            int page = 0) {
  return CalcCheckFailure{lines(parts), std::string(kIncomplete), page, focus, false};
}

CalcCheckFailure below_minimum(std::string_view line, std::string_view focus) {
  return CalcCheckFailure{lines({line, kGreater}), kRangeTitle, 0, focus, true};
}

bool below(double value, double limit) {
  return value < bound(limit);
}

std::optional<CalcCheckFailure> completeness(const KsFormMembers& m) {
  if (missing(m.Text3_text)) {
    return CalcCheckFailure{"Geben Sie die Frequenz des Stromkreises in Hz an !",
                            " Unvollständige Eingabe", 0, "Text3", false};
  }
  if (m.Combo1_index == 0) {
    return incomplete({"Es wurden keine Auswahl getroffen", "ob strombegrenzende Schaltgeräte",
                       "vorhanden sind !", "Bitte korrigieren Sie ihre Eingabe !"},
                      "Combo1");
  }
  const bool given = m.Combo1_index == 2;
  const bool computed = m.Combo1_index == 1;
  if (given && missing(m.Text15_text)) {
    return incomplete({"Es wurde keine Angabe zum", "thermisch gleichwertigen Kurzschlußstrom I_th",
                       "gemacht !", kComplete},
                      "Text15");
  }
  if (given && missing(m.Text16_text)) {
    return incomplete(
        {"Es wurde keine Angabe zur", "Dauer des Kurzschlußstromes T_k", "gemacht !", kComplete},
        "Text16");
  }
  if (computed && m.Combo2_index == 0) {
    return incomplete({"Es wurden keine Auswahl getroffen, ob ein",
                       "generatornaher oder generatorferner Kurzschluß", "vorliegt !", kComplete},
                      "Combo2");
  }
  if (computed && missing(m.Text25_text)) {
    return incomplete(
        {"Es wurde keine Angabe zum", "Anfangskurzschlußwechselstrom Ik''", "gemacht !", kComplete},
        "Text25");
  }
  if (computed && m.Combo2_index == 1 && missing(m.Text24_text)) {
    return incomplete(
        {"Es wurde keine Angabe zum", "Dauerkurzschlußwechselstrom Ik", "gemacht !", kComplete},
        "Text24");
  }
  if (computed && missing(m.Text26_text)) {
    return incomplete({"Es wurde keine Angabe zum", "Faktor kappa", "gemacht !", kComplete},
                      "Text26");
  }
  if (computed && m.Combo3_index == 0) {
    return incomplete(
        {"Es wurde keine Angabe zur", "Anzahl der Kurzschlußstromflüsse", "gemacht !", kComplete},
        "Combo3");
  }
  const int flows = m.Combo3_index;
  if (computed && flows >= 1 && flows <= 3 && missing(m.Text27_text)) {
    return incomplete(
        {"Es wurde keine Angabe zur", "Dauer des 1.Stromflusses", "gemacht !", kComplete},
        "Text27");
  }
  if (computed && (flows == 2 || flows == 3) && missing(m.Text1_text)) {
    return incomplete(
        {"Es wurde keine Angabe zur", "Dauer des 2.Stromflusses", "gemacht !", kComplete}, "Text1");
  }
  if (computed && flows == 3 && missing(m.Text2_text)) {
    return incomplete(
        {"Es wurde keine Angabe zur", "Dauer des 3.Stromflusses", "gemacht !", kComplete}, "Text2");
  }
  if (m.Combo5_index == 0) {
    return incomplete(
        {"Es wurde keine Auswahl getroffen", "ob ein elektrisches Betriebsmittel oder",
         "ein blanker Leiter berechnet werden soll !", kComplete},
        "Combo5");
  }
  if (missing(m.Text6_text)) {
    return incomplete(
        {"Es wurde keine Angabe zur ", "Bemessungs-Kurzzeit Tkr", "gemacht !", kComplete}, "Text6");
  }
  if (m.Combo5_index == 2 && missing(m.Text7_text)) {
    return incomplete({"Es wurde keine Angabe zum", "Bemessungs-Kurzzeitstrom Ithr",
                       "des elektrischen Betriebsmittels gemacht !", kComplete},
                      "Text7");
  }
  if (m.Combo5_index != 1) return std::nullopt;
  if (missing(m.Text11_text)) {
    return incomplete({"Es wurde keine Angabe zur", "Leitertemperatur bei Kurzschlußbeginn",
                       "gemacht !", kComplete},
                      "Text11");
  }
  if (missing(m.Text14_text)) {
    return incomplete({"Es wurde keine Angabe zur", "Leitertemperatur bei Kurzschlußende",
                       "gemacht !", kComplete},
                      "Text14");
  }
  if (missing(m.Text5_text)) {
    return incomplete(
        {"Es wurde keine Angabe zum", "Leitermaterialquerschnitt", "gemacht !", kComplete}, "Text5",
        1);
  }
  if (missing(m.Text8_text)) {
    return incomplete({"Es wurden keine Angabe zur", "Wärmekapazität gemacht!", kComplete}, "Text8",
                      1);
  }
  if (missing(m.Text9_text)) {
    return incomplete(
        {"Es wurden keine Angabe zur", "spezifischen Leitfähigkeit  gemacht!", kComplete}, "Text9",
        1);
  }
  if (missing(m.Text10_text)) {
    return incomplete(
        {"Es wurden keine Angabe zum",
         "Temperaturkoeffizienten der spezifischen Leitfähigkeit gemacht!", kComplete},
        "Text10", 1);
  }
  if (missing(m.Text12_text)) {
    return incomplete(
        {"Es wurden keine Angabe zur", "Dichte des Leiterwerkstoffes gemacht!", kComplete},
        "Text12", 1);
  }
  return std::nullopt;
}

std::optional<CalcCheckFailure> minimums(const KsFormMembers& m) {
  const bool given = m.Combo1_index == 2;
  const bool computed = m.Combo1_index == 1;
  const int flows = m.Combo3_index;
  if (given && below(m.Text15_value, 0.01))
    return below_minimum("Minimalwert beträgt 0,01 kA !", "Text15");
  if (given && below(m.Text16_value, 0.001))
    return below_minimum("Minimalwert beträgt 0,001 s !", "Text16");
  if (computed && below(m.Text25_value, 0.01))
    return below_minimum("Minimalwert beträgt 0,01 kA !", "Text25");
  if (computed && below(m.Text26_value, 1.02))
    return below_minimum("Minimalwert beträgt 1,02 !", "Text26");
  if (m.Combo2_index == 1 && below(m.Text24_value, 0.01))
    return below_minimum("Minimalwert beträgt 0,01 kA !", "Text24");
  if (computed && flows >= 1 && flows <= 3 && below(m.Text27_value, 0.001))
    return below_minimum("Minimalwert beträgt 0,001 s !", "Text27");
  if (computed && (flows == 2 || flows == 3) && below(m.Text1_value, 0.001))
    return below_minimum("Minimalwert beträgt 0,001 s !", "Text1");
  if (computed && flows == 3 && below(m.Text2_value, 0.001))
    return below_minimum("Minimalwert beträgt 0,001 s !", "Text2");
  return std::nullopt;
}

}  // namespace

std::span<const NumericField> numeric_fields() {
  return kNumericFields;
}

const NumericField* find_numeric_field(std::string_view name) {
  for (const NumericField& f : kNumericFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::span<const FreeTextField> free_text_fields() {
  return kFreeTextFields;
}

const FreeTextField* find_free_text_field(std::string_view name) {
  for (const FreeTextField& f : kFreeTextFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

FieldCheck check_numeric_field(std::string_view field, std::string_view text) {
  FieldCheck c;
  if (text.empty()) return c;
  if (!is_numeric(text)) {
    c.verdict = FieldVerdict::kNotNumber;
    return c;
  }
  float single = 0.0F;
  try {
    single = to_single(text);
  } catch (const RuntimeError&) {
    // Beyond single precision: as little a value of this field as a word.
    c.verdict = FieldVerdict::kNotNumber;
    return c;
  }
  c.value = static_cast<double>(single);
  if (std::optional<std::string> msg = range_message(field, c.value)) {
    c.verdict = FieldVerdict::kOutOfRange;
    c.message = std::move(*msg);
    return c;
  }
  c.verdict = FieldVerdict::kAccepted;
  return c;
}

Message not_a_number_message(int16_t ui_language) {
  if (ui_language == 1) {
    return {
        "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte "
        "die Eingabe !",
        "Fehlerhafte Eingabe"};
  }
  if (ui_language == 2) {
    return {"Input value can not be identified as a number. Please correct your input data !",
            "Incorrect input data"};
  }
  return {};
}

std::optional<std::string> field_range_message(std::string_view field, double value) {
  return range_message(field, value);
}

bool typed_on_the_way_into_range(std::string_view field, std::string_view text) {
  const Range* range = material_range(field);
  if (range == nullptr || text.empty() || !is_numeric(text)) return false;
  // Plain digits with at most one separator: a sign, blanks or an exponent
  // are not extended by typing more digits.
  const char separator = decimal_separator();
  int separators = 0;
  for (const char c : text) {
    if (c == separator) {
      ++separators;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (separators > 1) return false;
  const double low = bound(range->low);
  const double high = bound(range->high);
  auto value = [](const std::string& t) {
    try {
      return static_cast<double>(to_single(t));
    } catch (const RuntimeError&) {
      return HUGE_VAL;  // beyond single precision: above every range
    }
  };
  if (value(std::string(text)) >= low) return false;
  // With j more digits before the separator the text reaches from its
  // smallest extension (zeros) to its largest (nines, then a fraction of
  // nines); after the separator only the fraction can grow. The field takes
  // the text in single precision, so the largest is judged as it would be.
  const std::string fraction = std::string(separators == 0 ? 1 : 0, separator) + "999999999";
  for (std::size_t j = 0; j <= (separators == 0 ? 15u : 0u); ++j) {
    const std::string smallest = std::string(text) + std::string(j, '0');
    const std::string largest = std::string(text) + std::string(j, '9') + fraction;
    if (value(smallest) > high) return false;
    if (value(largest) >= low) return true;
  }
  return false;
}

std::span<const Material> materials() {
  return kMaterials;
}

void take_material(KsFormMembers& m, int16_t index) {
  m.Combo4_index = index;
  const Material& material = materials()[static_cast<std::size_t>(index)];
  const double constants[] = {material.heat_capacity, material.alpha20, material.conductivity,
                              material.density};
  for (std::size_t i = 0; i < std::size(kMaterialBoxes); ++i) {
    const NumericField* field = find_numeric_field(kMaterialBoxes[i]);
    m.*field->value = constants[i];
    m.*field->text = number_text(constants[i]);
  }
}

std::optional<CalcCheckFailure> check_calculation_inputs(const KsFormMembers& m) {
  if (auto f = completeness(m)) return f;
  return minimums(m);
}

model::ShortCircuitInputs cells_from_members(const KsFormMembers& m) {
  model::ShortCircuitInputs c;
  c.Ks_header_texts = {m.Text4_text, m.Text20_text, m.Text21_text, m.Text22_text};
  c.Ks_frequency = m.Text3_value;
  c.Ks_ith_mode = m.Combo1_index;
  c.Ks_ith_tk_given = {m.Text15_value, m.Text16_value};
  c.Ks_generator_far = m.Combo2_index;
  c.Ks_ik = {m.Text25_value, m.Text24_value};
  c.Ks_kappa = m.Text26_value;
  c.Ks_flow_count = m.Combo3_index;
  c.Ks_tk = {m.Text27_value, m.Text1_value, m.Text2_value};
  c.Ks_object_kind = m.Combo5_index;
  c.Ks_tkr_ithr = {m.Text6_value, m.Text7_value};
  c.Ks_theta = {m.Text11_value, m.Text14_value};
  c.Ks_conductor_ident = {m.Label12_text, m.Label13_text, m.Bezeichnung54_text};
  c.Ks_valid_since = {m.Label15_value, m.Bezeichnung4_value};
  c.Ks_cross_sections = {m.Bezeichnung5_value, m.Bezeichnung14_value, m.Text5_value};
  c.Ks_material_kind = m.Combo4_index;
  c.Ks_alpha20 = m.Text10_value;
  c.Ks_density = m.Text12_value;
  c.Ks_heat_capacity = m.Text8_value;
  c.Ks_conductivity20 = m.Text9_value * 1.0e6;  // m/(Ohm mm²) to S/m
  return c;
}

ControlPlace place_of(ProofInput input) {
  switch (input) {
    case ProofInput::kNone:
      return {"", 0};
    case ProofInput::kFrequency:
      return {"Text3", 0};
    case ProofInput::kKappa:
      return {"Text26", 0};
    case ProofInput::kIk2:
      return {"Text25", 0};
    case ProofInput::kIk:
      return {"Text24", 0};
    case ProofInput::kFlowCount:
      return {"Combo3", 0};
    case ProofInput::kTk1:
      return {"Text27", 0};
    case ProofInput::kTk2:
      return {"Text1", 0};
    case ProofInput::kTk3:
      return {"Text2", 0};
    case ProofInput::kIthGiven:
      return {"Text15", 0};
    case ProofInput::kTkGiven:
      return {"Text16", 0};
    case ProofInput::kTkr:
      return {"Text6", 0};
    case ProofInput::kThetaB:
      return {"Text11", 0};
    case ProofInput::kThetaE:
      return {"Text14", 0};
    case ProofInput::kCrossSection:
      return {"Text5", 1};
    case ProofInput::kHeatCapacity:
      return {"Text8", 1};
    case ProofInput::kConductivity:
      return {"Text9", 1};
    case ProofInput::kAlpha20:
      return {"Text10", 1};
    case ProofInput::kDensity:
      return {"Text12", 1};
  }
  return {"", 0};
}

}  // namespace kelo::short_circuit
