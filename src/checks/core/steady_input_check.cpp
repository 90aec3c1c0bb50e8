#include "checks/core/steady_input_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "checks/core/check_messages.h"
#include "common/convert.h"
#include "model/checks.h"
#include "model/input_data.h"

namespace kelo::checks {
namespace {

using model::InputData;

constexpr int kCaseDataPage = 0;
constexpr int kConductorPage = 1;

constexpr std::string_view kIncompleteDe = "Unvollst\u00e4ndige Eingabe";
constexpr std::string_view kIncompleteDeBlank = " Unvollst\u00e4ndige Eingabe";
constexpr std::string_view kIncompleteEn = "Input incomplete !";
constexpr std::string_view kIncorrectEn = "Input incorrect !";
constexpr std::string_view kCompleteDe = "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !";
constexpr std::string_view kCompleteEn = "Please complete your input !";

struct Refusal {
  int number = 0;
  int page = kCaseDataPage;
  std::string_view focus;
  CheckMessage message;
  // Empties a refused value; the box is emptied after it.
  void (*clean_up)(InputData&) = nullptr;
};

using Outcome = std::optional<Refusal>;

struct Methods {
  bool tb601, tb207, webs, kirn, puffer;
  bool tb601_dc;  // TB 601 with the DC resistance model
  bool any() const { return tb601 || tb207 || webs || kirn || puffer; }
  bool webs_or_kirn() const { return webs || kirn; }
  bool with_absorptivity() const { return tb601 || tb207 || puffer; }
};

Methods methods_of(const InputData& d) {
  Methods m{d.Method_TB601 == 1, d.Method_TB207 == 1,  d.Method_Webs == 1,
            d.Method_Kirn == 1,  d.Method_Puffer == 1, false};
  m.tb601_dc = m.tb601 && d.Resistance_mode == 1;
  return m;
}

bool is_overhead_type(int16_t type) {
  return type == 1 || type == 2 || type == 4;
}
bool has_core(int16_t type) {
  return type == 2 || type == 4;
}

// A message whose German and English texts end with "complete your input".
CheckMessage incomplete(std::string de, std::string en, std::string_view de_title = kIncompleteDe) {
  return {std::move(de), std::string(de_title), std::move(en), std::string(kIncompleteEn)};
}

// A text that is there must be a number: a lone "-" or a pasted word would
// otherwise reach the methods.
Outcome numeric(int number, std::string_view focus, const std::string& text,
                int page = kCaseDataPage) {
  if (!is_numeric(text)) return Refusal{number, page, focus, not_a_number_message()};
  return std::nullopt;
}

// A presence check: an empty text is missing, any other must be a number.
Outcome presence(int number, std::string_view focus, const std::string& text, CheckMessage missing,
                 int page = kCaseDataPage) {
  if (text.empty()) return Refusal{number, page, focus, std::move(missing)};
  return numeric(number, focus, text, page);
}

// ---------------------------------------------------------------------------
// Checks 1 to 3: method chosen, method and conductor kind match

Outcome method_checks(const InputData& d, const Methods& m) {
  if (!m.any()) {
    return Refusal{
        1, kCaseDataPage, "Check2",
        incomplete(
            join_lines({"Es wurde kein Verfahren zur Bestimmung des "
                        "station\u00e4ren Zustands des Leiters ausgew\u00e4hlt ",
                        kCompleteDe}),
            join_lines({"You havn't selected a steady-state calculation method ! ", kCompleteEn}))};
  }
  if (is_overhead_type(d.Conductor_type) && m.puffer) {
    return Refusal{
        2, kConductorPage, "Command3",
        incomplete(
            join_lines({"Es wurde das Berechnungsverfahren f\u00fcr Kreisringstrom-Schienen in "
                        "Kombination mit Daten f\u00fcr ein Leiterseil ausgew\u00e4hlt.",
                        "Bitte w\u00e4hlen Sie mit", "- Aus Seildatenbank ausw\u00e4hlen -",
                        "eine Kreisring-Stromschiene aus oder \u00e4ndern sie das "
                        "Berechnungsverfahren."}),
            join_lines({"You have choosen the calculation method for tubular busbars in "
                        "combination with datas for an overhead conductor.",
                        "Please change your selected conductor ",
                        "within the conductor database application Lumbase ",
                        "or change the calculation method."},
                       true))};
  }
  if (d.Conductor_type == 3 && (m.tb601 || m.tb207 || m.webs || m.kirn)) {
    return Refusal{
        3, kConductorPage, "Command3",
        incomplete(
            join_lines({"Es wurde ein Berechnungsverfahren f\u00fcr Leiterseile in Kombination "
                        "mit Leiterdaten f\u00fcr Kreisring-Stromschienen ausgew\u00e4hlt.",
                        "Bitte w\u00e4hlen Sie mit", "- Aus Seildatenbank ausw\u00e4hlen -",
                        "Daten f\u00fcr ein Leiterseil aus oder \u00e4ndern sie das "
                        "Berechnungsverfahren."}),
            join_lines({"You have choosen a calculation method for overhead conductors in "
                        "combination with datas for tubular busbars.",
                        "Please change your selected conductor ",
                        "within the conductor database application Lumbase ",
                        "or change the calculation method."},
                       true))};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Checks 4 to 16: site and weather

Outcome site_and_weather_checks(const InputData& d, const Methods& m) {
  if (auto r = presence(
          4, "Text3", d.Altitude_text,
          incomplete(join_lines({"Es wurde keine Angabe zur H\u00f6he der Freileitung / Anlage "
                                 "\u00fcber N.N. gemacht. ",
                                 kCompleteDe}),
                     join_lines({"You havn't made an input for altitude above sea level. ",
                                 kCompleteEn}))))
    return r;
  if (auto r = presence(
          5, "Text27", d.Conductor_azimuth_text,
          incomplete("Geben Sie den Winkel zwischen Seilrichtung und Nordrichtung in Grad an !",
                     join_lines({"You havn't made an input for the conductor angle relative to "
                                 "north. ",
                                 kCompleteEn}),
                     kIncompleteDeBlank)))
    return r;
  if (m.webs_or_kirn()) {
    if (auto r =
            presence(6, "Text25", d.Latitude_text,
                     incomplete(join_lines({"Es wurden keine Angaben zur", "geographischen Breite ",
                                            "des Spannfeldstandortes gemacht.",
                                            "Bitte korrigieren Sie ihre Eingabe !"}),
                                join_lines({"You havn't made an input for the latitude ",
                                            "of the overhead line !", kCompleteEn}))))
      return r;
    if (auto r = presence(
            7, "Text24", d.Longitude_text,
            incomplete(
                join_lines({"Geben Sie einen Wert f\u00fcr den Laengengrad an !",
                            "auf welchem sich die Leitung befindet",
                            "Fuer Leitungen mit groesserer Ausdehnung ", "genuegt ein Mittelwert ",
                            "Bitte korrigieren Sie ihre Eingabe !"}),
                join_lines({"You havn't made an input for the longitude ", "of the overhead line !",
                            kCompleteEn}))))
      return r;
    if (auto r =
            presence(8, "Text26", d.Time_zone_longitude_text,
                     incomplete(join_lines({"Geben Sie einen Wert f\u00fcr den Laengengrad  an !",
                                            "auf welchen sich die oertl. Standardzeit bezieht",
                                            "Bsp. MEZ => -15\u00b0 (= 15\u00b0Ost)",
                                            "Bitte korrigieren Sie ihre Eingabe !"}),
                                join_lines({"You havn't made an input for the longitude ",
                                            "of local time !", kCompleteEn}))))
      return r;
  }
  if (auto r = presence(
          9, "Text11", d.Wind_speed_text,
          incomplete(join_lines({"Es wurde keine Angabe zur  ",
                                 "Windgeschwindigkeit auf Seilh\u00f6he gemacht", kCompleteDe}),
                     join_lines({"You havn't made an input for the wind speed",
                                 "at conductor level !", kCompleteEn}))))
    return r;
  if (d.Wind_speed > 80.0 || (d.Wind_speed < 0.0 && is_numeric(d.Wind_speed_text))) {
    return Refusal{
        10,
        kCaseDataPage,
        "Text11",
        {join_lines({"Die Eingabe f\u00fcr die Windgeschwindigkeit liegt nicht innerhalb der "
                     "Berechnungsbandbreite von 0 bis 80 m/s !",
                     "Geben Sie bitte einen geringeren Wert ein"}),
         " Fehlerhafte Eingabe",
         join_lines({"The input for the windspeed isn't within the range of 0 to 80 m/s !",
                     "Please correct your input !"}),
         std::string(kIncorrectEn)},
        [](InputData& data) {
          data.Wind_speed = 0.0;
          data.Wind_speed_text.clear();
        }};
  }
  if (auto r = presence(
          11, "Text1", d.Wind_azimuth_text,
          incomplete("Geben Sie den Winkel zwischen Windrichtung und Nordrichtung in Grad an !",
                     join_lines({"You havn't made an input for the wind angle",
                                 "relative to north !", kCompleteEn}),
                     kIncompleteDeBlank)))
    return r;
  if (auto r = presence(
          12, "Text19", d.Ambient_temperature_text,
          incomplete(
              join_lines(
                  {"Es wurde keine Angabe zur ", "Umgebungstemperatur gemacht.", kCompleteDe}),
              join_lines({"You havn't made an input for the ambient temperature !", kCompleteEn}))))
    return r;
  if (m.kirn) {
    if (auto r = presence(
            13, "Text36", d.Ground_temperature_text,
            incomplete(
                "Geben Sie die Bodentemperatur in Grad Celsius an !",
                join_lines({"You havn't made an input for the ground temperature !", kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
    if (auto r = presence(
            14, "Text37", d.Albedo_text,
            incomplete(
                "Geben Sie einen Wert f\u00fcr die Bodenbeschaffenheit an !",
                join_lines({"You havn't made an input for the ground reflectivity / albedo !",
                            kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
  }
  if (auto r = presence(
          15, "Text14", d.Global_radiation_text,
          incomplete(
              join_lines({"Es wurde keine Angabe zur", "Globalstrahlung gemacht.", kCompleteDe}),
              join_lines({"You havn't made an input for the solar heating !", kCompleteEn}))))
    return r;
  if (m.kirn) {
    if (auto r = presence(
            16, "Text43", d.Clearness_ratio_text,
            incomplete(
                "Geben Sie bitte einen Wert f\u00fcr die Bew\u00f6lkung (= "
                "Bew\u00f6lkungsgrad) an !",
                join_lines({"You havn't made an input for the clearness ratio !", kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Checks 17 to 26: date, time and line (Webs and Kirn)

// A date or time value outside its range. The German box has the
// exclamation icon, the English one the critical icon.
Refusal out_of_range(int number, std::string_view focus, std::string de, std::string en) {
  CheckMessage msg{std::move(de) + "Bitte korrigieren Sie Ihre Eingabe !",
                   std::string(kIncompleteDe),
                   join_lines({en, "Please correct your input !"}),
                   std::string(kIncorrectEn),
                   mb::kExclamation,
                   mb::kCritical};
  return Refusal{number, kCaseDataPage, focus, std::move(msg)};
}

Outcome date_time_and_line_checks(const InputData& d, const Methods& m) {
  if (m.webs_or_kirn()) {
    if (auto r = presence(
            17, "Text30", d.Calc_day_text,
            incomplete(
                "Geben Sie bitte den Kalendertag an, f\u00fcr welchen die Berechnung "
                "durchgef\u00fchrt werden soll !",
                join_lines({"You havn't made an input for the calendary day !", kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
    if (d.Calc_day < 1 || d.Calc_day > 31) {
      return out_of_range(18, "Text30",
                          "Die Angabe zum Kalendertag muss zwischen 1 und 31 liegen ! ",
                          "The input for calendary day isn't between the range of 1 to 31 !");
    }
    if (auto r = presence(
            19, "Text29", d.Calc_month_text,
            incomplete(
                "Geben Sie bitte den Kalendermonat an, f\u00fcr welchen die Berechnung "
                "durchgef\u00fchrt werden soll !",
                join_lines({"You havn't made an input for the calendary month !", kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
    if (d.Calc_month < 1 || d.Calc_month > 12) {
      return out_of_range(20, "Text29",
                          "Die Angabe zum Kalendermonat muss zwischen 1 und 12 liegen ! ",
                          "The input for calendary month isn't between the range of 1 to 12 !");
    }
    if (d.Calc_hour_text.empty()) {
      CheckMessage msg = incomplete(
          " Geben Sie bitte die Stunden der Uhrzeit ( 00.00 -24.00 ) an, f\u00fcr welche die "
          "Berechnung durchgef\u00fchrt werden soll !",
          join_lines({"You havn't made an input for the daytime hour !", kCompleteEn}));
      msg.de_style = mb::kExclamation;
      return Refusal{21, kCaseDataPage, "Text28", std::move(msg)};
    }
    if (auto r = numeric(21, "Text28", d.Calc_hour_text)) return r;
    if (d.Calc_hour < 0 || d.Calc_hour > 23) {
      return out_of_range(22, "Text28", "Die Angabe zur Stunde muss im Bereich 0 bis 23 liegen ! ",
                          "The input for the daytime hour isn't between the range of 0 to 24 !");
    }
    if (auto r = presence(
            23, "Text15", d.Calc_minute_text,
            incomplete(
                "Geben Sie bitte die Minuten der Uhrzeit an, f\u00fcr welche die "
                "Berechnung durchgef\u00fchrt werden soll !",
                join_lines({"You havn't made an input for the minutes of daytime !", kCompleteEn}),
                kIncompleteDeBlank)))
      return r;
    if (d.Calc_minute < 0 || d.Calc_minute > 59) {
      return out_of_range(
          24, "Text15", "Die Angabe zur Minute muss zwischen 0 und 59 liegen ! ",
          "The input for the minutes of daytime isn't between the range of 0 to 59 !");
    }
  }
  if (m.kirn) {
    // A span of 0 m is refused as missing; a negative one passes.
    CheckMessage span_missing = incomplete(
        "Geben Sie bitte einen Wert f\u00fcr die Feldlaenge bzw. einen Wert groesser 0 m an !",
        join_lines({"You havn't made an input for the span length !", kCompleteEn}),
        " Fehlerhafte Eingabe");
    if (auto r = presence(25, "Text44", d.Span_length_text, span_missing)) return r;
    if (d.Span_length == 0.0) return Refusal{25, kCaseDataPage, "Text44", std::move(span_missing)};
    if (auto r = presence(
            26, "Text45", d.Height_difference_text,
            incomplete("Geben Sie bitte die H\u00f6hendifferenz der Aufh\u00e4ngepunkte in m an !",
                       join_lines({"You havn't made an input for the difference of altitude !",
                                   kCompleteEn}),
                       kIncompleteDeBlank)))
      return r;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Checks 27 to 34: network frequency, emissivity, absorptivity

Refusal frequency_refusal(int number, std::initializer_list<std::string_view> de,
                          std::initializer_list<std::string_view> en) {
  return Refusal{number,
                 kCaseDataPage,
                 "Text17",
                 {join_lines(de, true), "Unzul\u00e4ssige Eingabe", join_lines(en, true),
                  std::string(kIncorrectEn)}};
}

Outcome frequency_and_surface_checks(const InputData& d, const Methods& m) {
  if (auto r = presence(
          27, "Text17", d.Frequency_text,
          incomplete(
              join_lines({"Es wurde keine Angabe zur", "Netzfrequenz gemacht.", kCompleteDe}),
              join_lines({"You havn't made an input for the frequency !", kCompleteEn}))))
    return r;
  const double f = d.Frequency;
  if ((m.tb207 || m.kirn) && (f < 49.0 || f > 61.0)) {
    return frequency_refusal(
        28,
        {"Die Berechnungen nach Cigre TB 207 und/oder Kirn ",
         "k\u00f6nnen nur f\u00fcr Netzfrequenzen von 50 - 60 Hz durchgef\u00fchrt werden.",
         "Bitt \u00e4ndern sie den Wert der Netzfrequenz."},
        {"Calculations by Cigre TB 207 or Kirn can only be carried out",
         "for frequencies from 50Hz - 60 Hz. ", "Please correct your input for frequency "});
  }
  // Up to 1 Hz counts as direct current for the busbar.
  if (m.puffer && (f < 0.0 || f > 61.0 || (f > 1.0 && f < 49.0))) {
    return frequency_refusal(
        29,
        {"Die Berechnung f\u00fcr Kreisring-Stromschienen", "kann nur f\u00fcr Frequenzen von: ",
         "von 50 Hz bis 60 Hz oder Gleichstrom 0 Hz durchgef\u00fchrt werden.",
         "Bitte \u00e4ndern sie den Wert der Netzfrequenz."},
        {"Calculations by TBB 2018 can only be carried out",
         "for frequencies from 50Hz - 60 Hz and 0 Hz (DC). ",
         "Please correct your input for frequency "});
  }
  if ((m.tb601 || m.webs) && (f < 0.0 || f > 61.0)) {
    return frequency_refusal(
        30,
        {"Die Berechnungen nach Cigre TB 601 und/oder Webs ",
         "k\u00f6nnen nur f\u00fcr Frequenzen von: ",
         " 1 bis 60 Hz oder Gleichstrom (0 Hz) durchgef\u00fchrt werden.",
         "Bitte \u00e4ndern sie den Wert der Netzfrequenz."},
        {"Calculations by Cigre TB 601 or Webs can only be carried out",
         "for frequencies from 0 Hz (DC) to 60 Hz. ", "Please correct your input for frequency "});
  }
  if (auto r = presence(
          31, "Text2", d.Emissivity_text,
          incomplete(join_lines({"Es wurde keine Angabe zum", "Emissionsverh\u00e4ltnis gemacht.",
                                 kCompleteDe}),
                     join_lines({"You havn't made an input for the emissivity !", kCompleteEn}))))
    return r;
  if (is_numeric(d.Emissivity_text) && (d.Emissivity > 1.0 || d.Emissivity < 0.0)) {
    return Refusal{32,
                   kCaseDataPage,
                   "Text2",
                   {join_lines({"Maximalwert f\u00fcr das Emissionsverh\u00e4ltnis betr\u00e4gt 1 "
                                "(=schwarzer K\u00f6rper) !",
                                "Geben Sie bitte einen geringeren Wert ein"}),
                    " Fehlerhafte Eingabe",
                    join_lines({"The input for the emissivity isn't between the range of 0 to 1 !",
                                "Please correct your input !"}),
                    std::string(kIncorrectEn)},
                   [](InputData& data) {
                     data.Emissivity = 0.0;
                     data.Emissivity_text.clear();
                   }};
  }
  if (m.with_absorptivity()) {
    if (auto r = presence(
            33, "Text31", d.Absorptivity_text,
            incomplete(
                join_lines({"Es wurde keine Angabe zum", "Absorptionsverh\u00e4ltnis gemacht.",
                            kCompleteDe}),
                join_lines({"You havn't made an input for the absorptivity !", kCompleteEn}))))
      return r;
    // No lower limit here: the box itself refuses a negative absorptivity.
    if (is_numeric(d.Absorptivity_text) && d.Absorptivity > 1.0) {
      return Refusal{
          34,
          kCaseDataPage,
          "Text31",
          {join_lines({"Maximalwert f\u00fcr das Absorptionsverh\u00e4ltnis betr\u00e4gt 1 "
                       "(=schwarzer K\u00f6rper) !",
                       "Geben Sie bitte einen geringeren Wert ein"}),
           " Fehlerhafte Eingabe",
           join_lines({"The input for the absorptivity isn't between the range of 0 to 1 !",
                       "Please correct your input !"}),
           std::string(kIncorrectEn)},
          [](InputData& data) {
            data.Absorptivity = 0.0;
            data.Absorptivity_text.clear();
          }};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Checks 35 to 37 and the given value: operating point

Outcome operating_point_checks(const InputData& d) {
  if (d.Bundle_count < 1 || d.Bundle_count > 8) {
    return Refusal{35, kCaseDataPage, "Combo3",
                   incomplete(join_lines({"W\u00e4hlen Sie bitte die Anzahl der Teilleiter",
                                          "des zu berechnenden Leiterseiles"
                                          "innerhalb der Grenzen 1 - 8 aus!"}),
                              join_lines({"You havn't made a selection for the number of "
                                          "conductors !",
                                          kCompleteEn}))};
  }
  if (d.Mode_current_from_temperature == 0 && d.Mode_temperature_from_current == 0) {
    return Refusal{36, kCaseDataPage, "Option1",
                   incomplete(join_lines({"Es wurde keine Auswahl getroffen",
                                          "ob Seiltemperatur oder "
                                          "Stromst\u00e4rke",
                                          "berechnet werden soll.", kCompleteDe}),
                              join_lines({"You havn't made a selection of calculating current",
                                          "or conductor temperature !"}))};
  }
  const CheckMessage no_current =
      incomplete(join_lines({"Es wurde keine Angabe zur", "Stromstaerke gemacht.", kCompleteDe}),
                 join_lines({"You havn't made an input for the current!", kCompleteEn}));
  if (d.Current_is_bundle_total == -1) {
    if (auto r = presence(37, "Text39", d.Bundle_current_input_text, no_current)) return r;
  }
  // A given value left empty would otherwise be computed with whatever the
  // cell held before.
  if (d.Mode_current_from_temperature == -1) {
    if (auto r = presence(
            kCheckGivenTemperature, "Text16", d.Conductor_temperature_text,
            incomplete(
                join_lines({"Es wurde keine Angabe zur", "Leitertemperatur gemacht.", kCompleteDe}),
                join_lines(
                    {"You havn't made an input for the conductor temperature !", kCompleteEn}))))
      return r;
  } else if (d.Mode_temperature_from_current == -1 && d.Current_is_bundle_total != -1) {
    CheckMessage msg = no_current;
    msg.en = join_lines({"You havn't made an input for the current !", kCompleteEn});
    if (auto r = presence(kCheckGivenCurrent, "Text18", d.Current_text, std::move(msg))) return r;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Checks 38 to 55: conductor data

constexpr std::string_view kNoConductorDe =
    "Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt ";
constexpr std::string_view kCheckConductorDe = "Bitte \u00fcberpr\u00fcfen Sie mit ";
constexpr std::string_view kChooseDe = "- Aus Seildatenbank ausw\u00e4hlen - ";
constexpr std::string_view kYourConductorDe = "ihr gew\u00e4hltes Seil ! ";

// English message of a value missing from the taken-over conductor.
std::string missing_value_en(std::initializer_list<std::string_view> fields) {
  std::string text = join_lines({"You havn't selected a conductor from the conductor database "
                                 "(Lumbase)",
                                 "or the selected conductor hasn't a value for: "},
                                true);
  for (std::string_view f : fields) {
    text += f;
    text += "\r\n";
  }
  text += join_lines({"Please check and complete your selected conductor ",
                      "within the conductor database application Lumbase "},
                     true);
  return text;
}

Refusal conductor_refusal(int number, std::string de, std::string en) {
  return Refusal{number, kConductorPage, "Command3", incomplete(std::move(de), std::move(en))};
}

// German message of a missing layer value, as for the number of layers.
std::string missing_layer_value_de(std::string_view article, std::string_view item) {
  return join_lines({kNoConductorDe, "oder beim ausgew\u00e4hlten Seil ", article, item,
                     "des Leiterwerkstoffes.", kCheckConductorDe, kChooseDe, kYourConductorDe},
                    true);
}

std::string missing_identity_de(std::string_view item) {
  return join_lines({"Es wurde kein Leiter aus der Leiter-Datenbank ausgew\u00e4hlt",
                     "oder beim ausgew\u00e4hlten Leiter ", "erfolgte keine Angabe zu:", item,
                     "Bitte \u00fcberpr\u00fcfen Sie mit", "- Aus Seildatenbank ausw\u00e4hlen -",
                     "ihr gew\u00e4hltes Seil !"},
                    true);
}

std::string missing_main_value_de(std::string_view line) {
  return join_lines({kNoConductorDe, "oder beim ausgew\u00e4hlten Seil ", line, kCheckConductorDe,
                     kChooseDe, kYourConductorDe},
                    true);
}

std::string missing_coefficient_de(std::string_view item) {
  return join_lines({"Es wurde kein Seil aus der Seildatenbank ausgew\u00e4hlt",
                     "oder beim ausgew\u00e4hlten Seil", "erfolgte keine Angabe zum", item,
                     "des Leiterwerkstoffes.", "Bitte \u00fcberpr\u00fcfen Sie mit",
                     "- Aus Seildatenbank ausw\u00e4hlen -", "ihr gew\u00e4hltes Seil !"},
                    true);
}

Outcome conductor_checks(const InputData& d, const Methods& m) {
  const int16_t type = d.Conductor_type;
  if (type < 1 || type > 4) {
    return conductor_refusal(38, missing_identity_de("Leiterart"),
                             missing_value_en({"conductor type"}));
  }
  if (d.Conductor_shape != 1 && d.Conductor_shape != 2) {
    return conductor_refusal(39, missing_identity_de("Leiteroberfl\u00e4che"),
                             missing_value_en({"conductor shape"}));
  }
  if (d.Conductor_diameter == 0.0) {
    return conductor_refusal(40,
                             missing_main_value_de("erfolgte keine Angabe zum Seildurchmesser!"),
                             missing_value_en({"Conductor diameter "}));
  }
  if (d.Resistance_mode != 1 && (m.tb207 || m.webs || m.kirn)) {
    return Refusal{
        41,
        kConductorPage,
        "Command3",
        {join_lines({"Bei Auswahl der Berechnungsmethode nach Cigre TB 207, Webs oder Kirn kann "
                     "die Berechnung nur mit",
                     "DC-Widerstand und Temperaturkoeffizient durchgf\u00fchrt werden. ",
                     "Bitte \u00e4ndern sie die Berechnungsmethode oder die Auswahl der "
                     "Widerst\u00e4nde!"},
                    true),
         "Eingabe unzul\u00e4ssig ",
         join_lines({"If calculation method by Cigre TB 207, Webs or Kirn is selected, the "
                     "calculation ",
                     "can only be done with DC - resistance and temperature coefficient ",
                     "DC-resistance at 20\u00b0C ", "Please change your input."},
                    true),
         "Input incorect !"}};
  }
  if (d.Resistance_mode != 1 && d.Resistance_mode != 2 && m.tb601) {
    return Refusal{
        42, kConductorPage, "Command3",
        incomplete(
            join_lines({"Bei Auswahl der Berechnungsmethode nach Cigre TB 601 mu\u00df eine "
                        "Auswahl getroffen werden,",
                        "ob mit DC-Widerstand und Temperaturkoeffizient",
                        "oder mit Wertepaaren: AC-Widerst\u00e4nde / Temperaturen",
                        "gerechnet werden soll.", "Bitte treffen sie eine Auswahl"},
                       true),
            join_lines(
                {"If calculation method by Cigre TB 601 is selected, you have to choose",
                 "whether the calculation is done with DC - resistance and temperature "
                 "coefficient",
                 "or with value pairs: AC-resistances / temperatures.", "Please make your choice."},
                true),
            "Eingabe unvollst\u00e4ndig ")};
  }
  if (d.DC_resistance_20C == 0.0 && (m.tb601_dc || m.tb207 || m.webs || m.kirn)) {
    return conductor_refusal(43,
                             missing_main_value_de("erfolgte keine Angabe zum Widerstandsbelag!"),
                             missing_value_en({"DC-resistance at 20\u00b0C "}));
  }
  if (d.Layer_wire_diameter == 0.0 && (m.tb601 || m.tb207 || m.puffer)) {
    if (m.tb601 || m.tb207) {
      return conductor_refusal(
          44, missing_layer_value_de("erfolgte keine Angabe zum", "Drahtdurchmesser"),
          missing_value_en({"Conductor layer data: Diameter of wires "}));
    }
    return conductor_refusal(
        44,
        join_lines({kNoConductorDe, "oder beim ausgew\u00e4hlten Seil ",
                    "erfolgte keine Angabe zur", "Wandst\u00e4rke", "der Kreisring-Stromschiene.",
                    kCheckConductorDe, kChooseDe, "ihre gew\u00e4hlte Stromschiene ! "},
                   true),
        missing_value_en({"Conductor layer data: Wall thickness", "of the tubular busbar !"}));
  }
  if (d.Layer_count == 0 && type == 2 && (m.tb601_dc || m.tb207)) {
    return conductor_refusal(
        45, missing_layer_value_de("erfolgte keine Angabe zur", "Drahtlagenanzahl"),
        missing_value_en({"Conductor layer data: Number of layers "}));
  }
  if (d.Layer_count == 1 && type == 2 && m.tb601_dc) {
    return Refusal{
        46,
        kConductorPage,
        "Command3",
        {join_lines({"Das ausgew\u00e4hlte Seil ist ein Verbundleiter mit einer Lage "
                     "Leitermaterial",
                     "und einem magnetischen Kern. ",
                     "Dies Seile sind im vorliegenden Programm von der Berechnung nach Cigre TB "
                     "601",
                     "aufgrund ihrer gro\u00dfen magnetischen Verlust ausgeschlossen",
                     "und auch nicht f\u00fcr hochbelastete Leitungen geeignet.",
                     "Weitere Erl\u00e4uterungen siehe Benutzerhandbuch Tumi V.8.1",
                     "Bitte w\u00e4hlen sie ein anderes Seil oder ein anderes "
                     "Berechnungsverfahren."},
                    true),
         "Seilauswahl nicht passend zur Berechnungsmethode",
         join_lines({"The chosen conductor ist a single layer conductor with a magentic core.",
                     "Within this application the calculation by Cigre TB 601",
                     "is excluded because of their big magnetic losses / transformer effects",
                     "at high currents.This conductor are absolutely not suitable ",
                     "for overhead lines with high ampacitiy / current densities.",
                     "For further information see userbook Tumi V.8.1.",
                     "Please choose another conductor", "or another calculation method."},
                    true),
         "Input not suitable for calculation method !"}};
  }
  if (d.Layer_cross_section == 0.0 && (m.tb601_dc || m.tb207)) {
    return conductor_refusal(
        47,
        missing_layer_value_de("erfolgte keine Angabe zur",
                               "Gesamtfl\u00e4che (Mantelquerschnitt)"),
        missing_value_en({"Conductor layer data: Conductor cross section area "}));
  }
  if (d.Layer_dc_resistivity_20C == 0.0 && (m.tb601_dc || m.puffer || m.webs)) {
    return conductor_refusal(
        48, missing_layer_value_de("erfolgte keine Angabe zur", "DC-Resistivit\u00e4t"),
        missing_value_en({"Conductor layer data: DC-Resistivity at 20\u00b0C "}));
  }
  if (d.Layer_resistivity_alpha == 0.0 && (m.tb601_dc || m.tb207 || m.puffer || m.webs || m.kirn)) {
    return conductor_refusal(
        49, missing_coefficient_de("linearen Temperaturkoeffizienten der DC-Resistivit\u00e4t"),
        missing_value_en({"Conductor layer data: linear temperature coefficient DC-Resistivity"}));
  }
  if (d.Layer_resistivity_beta == 0.0 && m.tb601_dc) {
    return conductor_refusal(
        50,
        missing_coefficient_de("quadratischen Temperaturkoeffizienten der DC-Resistivit\u00e4t"),
        missing_value_en(
            {"Conductor layer data: quadratic temperature coefficient DC-Resistivity"}));
  }
  if (d.Core_diameter == 0.0 && m.tb601 && has_core(type)) {
    return conductor_refusal(51,
                             join_lines({kNoConductorDe, "oder beim ausgew\u00e4hlten Seil ",
                                         "erfolgte keine Angabe zum", "Kerndurchmesser",
                                         kCheckConductorDe, kChooseDe, kYourConductorDe},
                                        true),
                             missing_value_en({"Core data: core diameter"}));
  }

  if (!m.tb601) return std::nullopt;
  // Radial heat conduction: a value is missing when its number is 0 or its
  // text is empty.
  const bool low_missing =
      d.Radial_conductivity_low == 0.0F || d.Radial_conductivity_low_text.empty();
  const std::string_view give_value_de = "Bitte geben sie einen Wert ein.";
  if (type == 1 && low_missing) {
    return Refusal{
        52, kConductorPage, "Text23",
        incomplete(join_lines({"Es erfolgte keine Angabe zur radialen thermischen "
                               "Leitf\u00e4higkeit des Leiters",
                               give_value_de},
                              true),
                   join_lines({"You havn't made an input for the radial thermal conductivity of "
                               "the conductor.",
                               kCompleteEn}))};
  }
  if (!has_core(type)) return std::nullopt;
  if (low_missing) {
    return Refusal{
        53, kConductorPage, "Text23",
        incomplete(join_lines({"Es erfolgte keine Angabe zur radialen thermischen "
                               "Leitf\u00e4higkeit des Leiters",
                               "unterhalb der Kniepunkt-Temperatur.", give_value_de},
                              true),
                   join_lines({"You havn't made an input for the radial thermal conductivity of "
                               "the conductor",
                               "below knee-point-temperature.", kCompleteEn}))};
  }
  if (d.Knee_point_temperature == 0.0F || d.Knee_point_temperature_text.empty()) {
    return Refusal{
        54, kConductorPage, "Text7",
        incomplete(join_lines({"Es erfolgte keine Angabe zur Kniepunkt-Temperatur des "
                               "Verbundleiters.",
                               give_value_de},
                              true),
                   join_lines({"You havn't made an input for the knee-point-temperature of the "
                               "composite conductor.",
                               kCompleteEn}))};
  }
  if (d.Radial_conductivity_high == 0.0F || d.Radial_conductivity_high_text.empty()) {
    return Refusal{
        55, kConductorPage, "Text40",
        incomplete(join_lines({"Es erfolgte keine Angabe zur radialen thermischen "
                               "Leitf\u00e4higkeit des Verbundleiters",
                               "oberhalb der Kniepunkt-Temperatur.", give_value_de},
                              true),
                   join_lines({"You havn't made an input for the radial thermal conductivity of "
                               "the composite conductor",
                               "above knee-point-temperature.", kCompleteEn}))};
  }
  return std::nullopt;
}

Outcome first_refusal(const InputData& d) {
  const Methods m = methods_of(d);
  if (auto r = method_checks(d, m)) return r;
  if (auto r = site_and_weather_checks(d, m)) return r;
  if (auto r = date_time_and_line_checks(d, m)) return r;
  if (auto r = frequency_and_surface_checks(d, m)) return r;
  if (auto r = operating_point_checks(d)) return r;
  return conductor_checks(d, m);
}

// Page, message, clean-up, flag, focus: in this order, so the user sees the
// page of the refused input behind the message.
void refuse(CheckForm& form, const Refusal& r) {
  form.select_page(r.page);
  show(r.message);
  if (r.clean_up != nullptr) {
    r.clean_up(model::input());
    form.set_text(r.focus, "");
  }
  model::checks().Input_ok = 0;
  if (form.can_focus(r.focus)) form.focus(r.focus);
}

}  // namespace

int Check_steady_state_input(CheckForm& form) {
  model::checks().Input_ok = -1;
  if (Outcome r = first_refusal(model::input())) {
    refuse(form, *r);
    return r->number;
  }
  Check_conductor_electrical_data(form);
  return 0;
}

}  // namespace kelo::checks
