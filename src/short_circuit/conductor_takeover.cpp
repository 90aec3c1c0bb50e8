#include "short_circuit/conductor_takeover.h"

#include <string_view>

#include "common/convert.h"
#include "short_circuit/form_rules.h"

namespace kelo::short_circuit {
namespace {

// Trimmed and followed by one blank, as the display labels show texts.
std::string shown(const std::string& text) {
  return trim(text) + " ";
}

struct Constant {
  std::string_view field;
  double value;
  std::string_view german;  // name and unit
  std::string_view english;
  std::string_view german_range;
  std::string_view english_range;
};

std::string refusal_text(std::string_view reason, bool german) {
  std::string s = german ? "Der Leiter aus der Seildatenbank kann nicht übernommen werden:"
                         : "The conductor from the conductor database cannot be taken over:";
  s += "\r\n";
  s += reason;
  s += "\r\n";
  s += german ? "Bitte wählen Sie in der Seildatenbank einen anderen Leiter aus\r\n"
                "oder geben Sie die Leiterdaten selbst ein."
              : "Please choose another conductor in the conductor database\r\n"
                "or enter the conductor data yourself.";
  return s;
}

}  // namespace

TakeoverResult take_over_conductor(const conductor::Conductor_transfer_record& record,
                                   int16_t ui_language) {
  const bool german = ui_language == 1;
  TakeoverResult result;
  const double resistivity = static_cast<double>(record.Layer_dc_resistivity_20C);
  if (!(resistivity > 0.0)) {
    result.refusal = refusal_text(german ? "Die DC-Resistivität bei 20 °C ist nicht größer als 0."
                                         : "The DC resistivity at 20 °C is not above 0.",
                                  german);
    return result;
  }

  TakenConductor c;
  c.Text8_value = record.Layer_heat_capacity;
  c.Text9_value = 1.0 / resistivity * 1000.0;
  c.Text10_value = record.Layer_resistivity_alpha / 1000.0;
  c.Text12_value = record.Layer_density;

  const Constant constants[] = {
      {"Text8", c.Text8_value, "Die spez. Wärmekapazität", "The specific heat capacity",
       "0 bis 4183 J / (Kg * K)", "0 to 4183 J / (kg * K)"},
      {"Text9", c.Text9_value, "Die spez. Leitfähigkeit bei 20 °C", "The conductivity at 20 °C",
       "1 bis 100 m / (Ohm * mm^2)", "1 to 100 m / (Ohm * mm^2)"},
      {"Text10", c.Text10_value, "Der Temperaturkoeffizient für 20 °C",
       "The temperature coefficient at 20 °C", "0 bis 0,1 1 / K", "0 to 0.1 1 / K"},
      {"Text12", c.Text12_value, "Die Dichte", "The density", "100 bis 22600 kg / m^3",
       "100 to 22600 kg / m^3"},
  };
  for (const Constant& k : constants) {
    if (!field_range_message(k.field, k.value)) continue;
    const std::string value = number_text(k.value);
    const std::string reason = german
                                   ? std::string(k.german) + " " + value + " liegt außerhalb von " +
                                         std::string(k.german_range) + "."
                                   : std::string(k.english) + " " + value + " lies outside " +
                                         std::string(k.english_range) + ".";
    result.refusal = refusal_text(reason, german);
    return result;
  }

  c.Label12_text = record.Cond_designation_1;
  c.Label13_text = record.Cond_designation_2;
  c.Bezeichnung54_text = record.Cond_standard;
  c.Label15_value = record.Cond_standard_year;
  c.Bezeichnung4_value = record.Cond_standard_month;
  c.Bezeichnung5_value = static_cast<double>(record.Cond_cross_section);
  c.Bezeichnung14_value = static_cast<double>(record.Layer_cross_section);
  c.Text8_text = number_text(c.Text8_value);
  c.Text9_text = number_text(c.Text9_value);
  c.Text10_text = number_text(c.Text10_value);
  c.Text12_text = number_text(c.Text12_value);

  c.Label12 = shown(c.Label12_text);
  c.Label13 = shown(c.Label13_text);
  c.Bezeichnung54 = shown(c.Bezeichnung54_text);
  c.Label15 = format_number(c.Label15_value, "0000") + " ";
  c.Bezeichnung4 = format_number(c.Bezeichnung4_value, "00") + " ";
  c.Bezeichnung5 = format_number(c.Bezeichnung5_value, "####0.0###") + " ";
  c.Bezeichnung14 = c.Bezeichnung14_value != 0.0
                        ? format_number(c.Bezeichnung14_value, "####0.0###") + " "
                        : " - ";
  c.Text5 = format_number(c.Bezeichnung14_value, "####0.0###");
  c.Text8 = format_number(c.Text8_value, "####0");
  c.Text9 = format_number(c.Text9_value, "####0.0#");
  c.Text10 = format_number(c.Text10_value, "#0.0###");
  c.Text12 = format_number(c.Text12_value, "#####0");
  result.conductor = std::move(c);
  return result;
}

}  // namespace kelo::short_circuit
