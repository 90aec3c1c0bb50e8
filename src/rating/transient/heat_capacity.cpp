#include "rating/transient/heat_capacity.h"

#include <cmath>
#include <string>

#include "common/host.h"
#include "model/context.h"

namespace kelo::transient {
namespace {

constexpr double kPi = 3.141592654;

// The coefficient is entered, taken over and stored in 10^-4 per K (the
// conductor data page, the transfer file, the case record and the
// workbooks all say so); weighting it by 10^-3 would make the heat capacity
// of aluminium grow ten times too fast with the temperature.
double specific_heat(double c20, double tc, double theta, bool with_tc) {
  if (!with_tc) return c20;
  return c20 * (1.0 + tc * 1e-4 * (theta - 20.0));
}

// Mass per metre of n round wires, kg/m.
double wires(double diameter_mm, double count, double density) {
  const double d = diameter_mm / 1000.0;
  return d * d * count * density / 4.0 * kPi;
}

std::string& error_text_of(Variant v) {
  return v == Variant::kTB207 ? model::tb207().TB207_error_text : model::tb601().TB601_error_text;
}

double cell_routine(Variant variant, const model::HeatCapacityInput& input) {
  const bool with_tc = model::session().cigre_TKW_merker != 2;
  const HeatCapacityFormula formula = heat_capacity_formula(variant);
  if (formula == HeatCapacityFormula::kNone) return 0.0;
  const std::optional<double> c = heat_capacity(input, formula, with_tc);
  if (!c) {
    show_heat_capacity_refusal(variant);
    if (variant == Variant::kTB207) throw EndProgram();
    return 0.0;
  }
  if (!std::isfinite(*c)) {
    auto& msg = model::messages().Msg_text;
    msg += "Error 6 at row 0 occured.";
    host().message_box(msg, mb::kOk + mb::kCritical,
                       std::string(" ") + std::string(heat_capacity_title(variant)));
    return 0.0;
  }
  return *c;
}

}  // namespace

std::string_view heat_capacity_title(Variant v) {
  return v == Variant::kTB207 ? "TS_F02_CigreTB207_MC_Theta" : "TS_F02_CigreTB601_MC_Theta";
}

void show_heat_capacity_refusal(Variant variant) {
  auto& msg = model::messages().Msg_text;
  msg = heat_capacity_refusal_text();
  host().message_box(msg, mb::kOk + mb::kCritical, heat_capacity_title(variant));
  error_text_of(variant) = "TS_F02_cigre_MC_mit_abhaengigkeit_von_T: err01 ";
}

HeatCapacityFormula heat_capacity_formula(Variant variant) {
  if (variant == Variant::kTB601) return HeatCapacityFormula::kByKind;
  const model::InputData& in = model::input();
  if (in.Method_TB207 == 1) return HeatCapacityFormula::kByKind;
  if (in.Method_Puffer == 1) return HeatCapacityFormula::kTube;
  return HeatCapacityFormula::kNone;
}

std::optional<double> heat_capacity(const model::HeatCapacityInput& in, HeatCapacityFormula formula,
                                    bool with_tc) {
  const double theta = in.temperature;
  const double c_layer =
      specific_heat(in.layer_heat_capacity, in.layer_heat_capacity_tc, theta, with_tc);
  switch (formula) {
    case HeatCapacityFormula::kNone:
      return 0.0;
    case HeatCapacityFormula::kTube: {
      const double outer = in.outer_diameter / 1000.0;
      const double inner = (in.outer_diameter - 2.0 * in.layer_wire_diameter) / 1000.0;
      const double mass = outer * outer * in.layer_density / 4.0 * kPi -
                          inner * inner * in.layer_density / 4.0 * kPi;
      return mass * c_layer;
    }
    case HeatCapacityFormula::kByKind:
      break;
  }
  const double layer =
      wires(in.layer_wire_diameter, in.layer_wire_count, in.layer_density) * c_layer;
  switch (in.conductor_kind) {
    case 1:
      return layer;
    case 2:
    case 4: {
      const double c_core =
          specific_heat(in.core_heat_capacity, in.core_heat_capacity_tc, theta, with_tc);
      return wires(in.core_wire_diameter, in.core_wire_count, in.core_density) * c_core + layer;
    }
    default:
      return std::nullopt;
  }
}

std::string heat_capacity_refusal_text() {
  // The lines of this message have always been separated by LF CR.
  const auto join = [](std::initializer_list<const char*> lines) {
    std::string text;
    std::size_t i = 0;
    for (const char* l : lines) {
      text += l;
      if (++i < lines.size()) text += "\n\r";
    }
    return text;
  };
  switch (model::language().UI_language) {
    case 1:
      return join({"Es wurde keine verwertbare Angabe", "gemacht ob das Seil eine Stahlseele hat.",
                   "( conductor_type <> 1 bzw. 2 )", "Bitte kontrollieren und korrigieren Sie ihre",
                   "Einträge zu diesem Leiterseil in der Seildatenbank",
                   "und starten die Berechnung mit korrigierten Werten neu !"});
    case 2:
      return join({"There was no indication in the conductor database Lumbase",
                   "if the conductor is ferrous or non-ferrous.", "( conductor_type <> 1 bzw. 2 )",
                   "Please check and correct this input value",
                   "für this distinct conductor in the conductor database",
                   "und start the calculation completely once more after this !"});
    default:
      return {};
  }
}

void Fill_heat_capacity_input(model::HeatCapacityInput& r) {
  const model::InputData& d = model::input();
  r.outer_diameter = d.Conductor_diameter;
  r.layer_wire_count = d.Layer_wire_count;
  r.layer_density = d.Layer_density;
  r.layer_wire_diameter = d.Layer_wire_diameter;
  r.layer_heat_capacity = d.Layer_heat_capacity;
  r.layer_heat_capacity_tc = d.Layer_heat_capacity_tc;
  r.core_wire_count = d.Core_wire_count;
  r.core_density = d.Core_density;
  r.core_wire_diameter = d.Core_wire_diameter;
  r.core_heat_capacity = d.Core_heat_capacity;
  r.core_heat_capacity_tc = d.Core_heat_capacity_tc;
  r.conductor_kind = d.Conductor_type;
}

double TS_F02_CigreTB207_MC_Theta(model::HeatCapacityInput& input) {
  return cell_routine(Variant::kTB207, input);
}

double TS_F02_CigreTB601_MC_Theta(model::HeatCapacityInput& input) {
  return cell_routine(Variant::kTB601, input);
}

}  // namespace kelo::transient
