#include "workbook_templates.h"

#include <xlsxwriter.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace kelo::tools {
namespace {

// The same creation time in every template, so the files never change
// unless their content does (2024-01-01 00:00 UTC).
constexpr time_t kCreated = 1704067200;

using Value = std::optional<double>;
constexpr Value kNone = std::nullopt;

// Two languages of one text.
struct Text {
  const char* de;
  const char* en;
  const char* in(bool german) const { return german ? de : en; }
};

// A row of a fixed_input sheet: a section heading when unit and value are
// both absent and heading is set.
struct Line {
  int row;
  Text label;
  const char* unit;
  Value value;
  Text note;
  bool heading = false;
};

Line heading(int row, Text label) {
  return {row, label, "", kNone, {"", ""}, true};
}

struct Formats {
  lxw_format* title;
  lxw_format* heading;
  lxw_format* section;
  lxw_format* unit;
  lxw_format* input;
  lxw_format* result;
  lxw_format* compare;
  lxw_format* note;
  lxw_format* identifier;
};

Formats make_formats(lxw_workbook* wb) {
  Formats f{};
  f.title = workbook_add_format(wb);
  format_set_bold(f.title);
  format_set_font_size(f.title, 14);
  f.heading = workbook_add_format(wb);
  format_set_bold(f.heading);
  format_set_text_wrap(f.heading);
  format_set_align(f.heading, LXW_ALIGN_VERTICAL_TOP);
  format_set_bg_color(f.heading, 0xD9D9D9);
  format_set_border(f.heading, LXW_BORDER_THIN);
  f.section = workbook_add_format(wb);
  format_set_bold(f.section);
  format_set_font_color(f.section, 0x1F4E79);
  f.unit = workbook_add_format(wb);
  format_set_italic(f.unit);
  format_set_align(f.unit, LXW_ALIGN_CENTER);
  format_set_bg_color(f.unit, 0xF2F2F2);
  format_set_border(f.unit, LXW_BORDER_THIN);
  f.input = workbook_add_format(wb);
  format_set_bg_color(f.input, 0xFFF2CC);
  format_set_border(f.input, LXW_BORDER_THIN);
  f.result = workbook_add_format(wb);
  format_set_bg_color(f.result, 0xE2EFDA);
  format_set_border(f.result, LXW_BORDER_THIN);
  format_set_align(f.result, LXW_ALIGN_RIGHT);
  f.compare = workbook_add_format(wb);
  format_set_bg_color(f.compare, 0xDDEBF7);
  format_set_border(f.compare, LXW_BORDER_THIN);
  f.note = workbook_add_format(wb);
  format_set_font_color(f.note, 0x595959);
  f.identifier = workbook_add_format(wb);
  format_set_bold(f.identifier);
  format_set_bg_color(f.identifier, 0xFFF2CC);
  format_set_border(f.identifier, LXW_BORDER_THIN);
  return f;
}

void check(lxw_error e, const char* what) {
  if (e != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(e));
}

// Rows and columns as the sheet counts them (from 1).
void text(lxw_worksheet* ws, int row, int col, const char* s, lxw_format* f = nullptr) {
  if (*s == '\0') return;
  check(worksheet_write_string(ws, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                               s, f),
        "text");
}

void number(lxw_worksheet* ws, int row, int col, double v, lxw_format* f = nullptr) {
  check(worksheet_write_number(ws, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                               v, f),
        "number");
}

void width(lxw_worksheet* ws, int first, int last, double w, lxw_format* f = nullptr) {
  check(worksheet_set_column(ws, static_cast<lxw_col_t>(first - 1),
                             static_cast<lxw_col_t>(last - 1), w, f),
        "column");
}

// ------------------------------------------------------------ fixed_input

// What a worked case leaves to the rows.
struct SteadyChoice {
  bool weather_per_row;    // wind, wind angle, ambient, radiation from the rows
  bool conductor_per_row;  // every conductor cell from the rows
};

std::vector<Line> steady_fixed_lines(SteadyChoice c) {
  const auto weather = [&](double v) { return c.weather_per_row ? kNone : Value(v); };
  const auto cond = [&](double v) { return c.conductor_per_row ? kNone : Value(v); };
  const Text yes_no{"1 = ja, 0 = nein", "1 = yes, 0 = no"};
  return {
      heading(4, {"Berechnungsverfahren", "Calculation methods"}),
      {5, {"Cigre TB 601", "Cigre TB 601"}, "", 1.0, yes_no},
      {6, {"Cigre TB 207", "Cigre TB 207"}, "", 1.0, yes_no},
      {7,
       {"Kreisring-Stromschienen", "Tubular busbars"},
       "",
       0.0,
       {"1 = ja (nur ohne die Verfahren der Zeilen 5, 6, 8, 9), 0 = nein",
        "1 = yes (only without the methods of rows 5, 6, 8, 9), 0 = no"}},
      {8, {"Kirn", "Kirn"}, "", 1.0, yes_no},
      {9, {"Webs", "Webs"}, "", 1.0, yes_no},
      heading(10, {"Einstellungen des Verfahrens Webs", "Settings of the Webs method"}),
      {11,
       {"Wechselstromwiderstand: Formel", "AC resistance: formula"},
       "",
       1.0,
       {"1 = Formel 1 (Norden), 2 = Formel 2 (Brasch)",
        "1 = formula 1 (Norden), 2 = formula 2 (Brasch)"}},
      {12,
       {"Sommerzeit beim Sonnenstand", "Summer time in the sun position"},
       "",
       2.0,
       {"1 = ja, 2 = nein", "1 = yes, 2 = no"}},
      heading(17, {"Standort, Wetter, Datum und Betrieb", "Site, weather, date and operation"}),
      heading(18, {"(eine leere Zelle: der Wert steht in jeder Zeile von variable_input_result)",
                   "(an empty cell: the value stands in each row of variable_input_result)"}),
      {19,
       {"Höhe über N.N.", "Altitude above sea level"},
       "m",
       300.0,
       {"0 bis 4500; Spalte D", "0 to 4500; column D"}},
      {20,
       {"Winkel Leiter / Nord", "Angle conductor to north"},
       "°",
       90.0,
       {"0 bis 360; Spalte E", "0 to 360; column E"}},
      {21,
       {"Geographische Breite", "Latitude"},
       "°",
       50.8,
       {"-90 bis 90; Webs, Kirn; Spalte F", "-90 to 90; Webs, Kirn; column F"}},
      {22,
       {"Geographische Länge", "Longitude"},
       "°",
       6.1,
       {"-180 bis 180; Webs, Kirn; Spalte G", "-180 to 180; Webs, Kirn; column G"}},
      {23,
       {"Geographische Länge der Ortszeit-Zone", "Longitude of the local time zone"},
       "°",
       15.0,
       {"-180 bis 180; Webs, Kirn; Spalte H", "-180 to 180; Webs, Kirn; column H"}},
      {25,
       {"Windgeschwindigkeit in Leiterhöhe", "Wind speed at conductor height"},
       "m/s",
       weather(0.6),
       {"Spalte J", "column J"}},
      {26,
       {"Winkel Wind / Nord", "Angle wind to north"},
       "°",
       weather(0.0),
       {"0 bis 360; Spalte K", "0 to 360; column K"}},
      {27,
       {"Umgebungstemperatur", "Ambient temperature"},
       "°C",
       weather(35.0),
       {"Spalte L", "column L"}},
      {28,
       {"Bodentemperatur", "Ground temperature"},
       "°C",
       30.0,
       {"Kirn; Spalte M", "Kirn; column M"}},
      {29,
       {"Bodenreflexion (Albedo)", "Ground reflectivity (albedo)"},
       "",
       0.2,
       {"0,01 bis 1; Kirn; Spalte N", "0.01 to 1; Kirn; column N"}},
      {30,
       {"Globalstrahlung", "Global radiation"},
       "W/m²",
       weather(900.0),
       {"0 bis 1370; Spalte O", "0 to 1370; column O"}},
      {31,
       {"Bewölkungsgrad", "Clearness ratio"},
       "",
       0.8,
       {"0,001 bis 1,001; Kirn; Spalte P", "0.001 to 1.001; Kirn; column P"}},
      {33,
       {"Tag", "Day"},
       "",
       21.0,
       {"1 bis 31; Webs, Kirn; Spalte R", "1 to 31; Webs, Kirn; column R"}},
      {34,
       {"Monat", "Month"},
       "",
       6.0,
       {"1 bis 12; Webs, Kirn; Spalte S", "1 to 12; Webs, Kirn; column S"}},
      {35,
       {"Stunde", "Hour"},
       "h",
       12.0,
       {"0 bis 24; Webs, Kirn; Spalte T", "0 to 24; Webs, Kirn; column T"}},
      {36,
       {"Minute", "Minute"},
       "min",
       0.0,
       {"0 bis 59; Webs, Kirn; Spalte U", "0 to 59; Webs, Kirn; column U"}},
      {38,
       {"Spannfeldlänge", "Span length"},
       "m",
       300.0,
       {"1 bis 9999; Kirn; Spalte W", "1 to 9999; Kirn; column W"}},
      {39,
       {"Höhendifferenz der Aufhängepunkte", "Difference in height of the suspension points"},
       "m",
       0.0,
       {"-1000 bis 1000; Kirn; Spalte X", "-1000 to 1000; Kirn; column X"}},
      {40, {"Netzfrequenz", "Network frequency"}, "Hz", 50.0, {"Spalte Y", "column Y"}},
      {41,
       {"Emissionsverhältnis", "Emissivity"},
       "",
       0.5,
       {"0,3 bis 0,9; Spalte Z", "0.3 to 0.9; column Z"}},
      {42,
       {"Absorptionsverhältnis", "Absorptivity"},
       "",
       0.5,
       {"0,3 bis 0,9; Spalte AA", "0.3 to 0.9; column AA"}},
      {43,
       {"Anzahl Teilleiter", "Number of sub-conductors"},
       "",
       1.0,
       {"1 bis 8; Spalte AB", "1 to 8; column AB"}},
      {44,
       {"Stromstärke je Teilleiter", "Current per sub-conductor"},
       "A",
       kNone,
       c.conductor_per_row ? Text{"nur eine der Zeilen 44 und 45; Spalte AC",
                                  "only one of rows 44 and 45; column AC"}
                           : Text{"nur eine der Zeilen 44 und 45; Spalte AD",
                                  "only one of rows 44 and 45; column AD"}},
      {45,
       {"Stromstärke des Bündels", "Current of the whole bundle"},
       "A",
       kNone,
       c.conductor_per_row ? Text{"Spalte AD", "column AD"} : Text{"Spalte AC", "column AC"}},
      {46,
       {"Leitertemperatur", "Conductor temperature"},
       "°C",
       80.0,
       {"-50 bis 500; Spalte AE", "-50 to 500; column AE"}},
      {47,
       {"Berechnungsart", "Calculation type"},
       "",
       1.0,
       {"1 = Strom bei gegebener Leitertemperatur, 2 = Leitertemperatur bei gegebenem Strom; "
        "Spalte AF",
        "1 = current at a given conductor temperature, 2 = conductor temperature at a given "
        "current; column AF"}},
      heading(52, {"Leiterdaten", "Conductor data"}),
      heading(53, c.conductor_per_row
                      ? Text{"(eine leere Zelle: der Wert steht in jeder Zeile, ab Spalte AL)",
                             "(an empty cell: the value stands in each row, from column AL on)"}
                      : Text{"(jede Zelle, die das Verfahren braucht, muss gefüllt sein)",
                             "(every cell the methods need must be filled)"}),
      {54,
       {"Leiterart", "Conductor type"},
       "",
       cond(2.0),
       {"1 homogen, 2 mit Stahlseele, 3 Rohr, 4 mit Verbundkern",
        "1 homogeneous, 2 steel core, 3 tube, 4 composite core"}},
      {55,
       {"Oberfläche", "Surface"},
       "",
       cond(1.0),
       {"1 runde Drähte außen, 2 glatt", "1 round outer wires, 2 smooth"}},
      {57, {"Außendurchmesser", "Outer diameter"}, "mm", cond(21.8), {"", ""}},
      {58,
       {"Mittlerer geometrischer Radius angegeben", "Geometric mean radius given"},
       "",
       cond(0.0),
       {"1 = ja, 0 = nein; TB 601", "1 = yes, 0 = no; TB 601"}},
      {59,
       {"Mittlerer geometrischer Radius", "Geometric mean radius"},
       "mm",
       kNone,
       {"nur bei 1 in Zeile 58", "only with 1 in row 58"}},
      heading(60, {"Widerstand", "Resistance"}),
      {61,
       {"Widerstandsmodell", "Resistance model"},
       "",
       cond(1.0),
       {"TB 601: 1 Gleichstromwiderstand mit Temperaturkoeffizienten, 2 Wertepaare "
        "Wechselstromwiderstand / Temperatur",
        "TB 601: 1 DC resistance with temperature coefficients, 2 pairs of AC resistance and "
        "temperature"}},
      {62,
       {"Gleichstromwiderstand bei 20 °C", "DC resistance at 20 °C"},
       "Ω/km",
       cond(0.1188),
       {"", ""}},
      {63,
       {"Frequenz der Wechselstromwiderstände", "Frequency of the AC resistances"},
       "Hz",
       kNone,
       {"0 bis 100; nur Modell 2", "0 to 100; model 2 only"}},
      {64,
       {"Wechselstromwiderstand R1", "AC resistance R1"},
       "Ω/km",
       kNone,
       {"nur Modell 2", "model 2 only"}},
      {65, {"Temperatur T1", "Temperature T1"}, "°C", kNone, {"", ""}},
      {66, {"Wechselstromwiderstand R2", "AC resistance R2"}, "Ω/km", kNone, {"", ""}},
      {67, {"Temperatur T2", "Temperature T2"}, "°C", kNone, {"", ""}},
      {68, {"Wechselstromwiderstand R3", "AC resistance R3"}, "Ω/km", kNone, {"", ""}},
      {69, {"Temperatur T3", "Temperature T3"}, "°C", kNone, {"", ""}},
      {70, {"Wechselstromwiderstand R4", "AC resistance R4"}, "Ω/km", kNone, {"", ""}},
      {71, {"Temperatur T4", "Temperature T4"}, "°C", kNone, {"", ""}},
      {72, {"Wechselstromwiderstand R5", "AC resistance R5"}, "Ω/km", kNone, {"", ""}},
      {73, {"Temperatur T5", "Temperature T5"}, "°C", kNone, {"", ""}},
      {74, {"Wechselstromwiderstand R6", "AC resistance R6"}, "Ω/km", kNone, {"", ""}},
      {75, {"Temperatur T6", "Temperature T6"}, "°C", kNone, {"", ""}},
      heading(77, {"Leitermaterial", "Conductor material"}),
      {78,
       {"Drahtdurchmesser der Außenlage (Rohr: Wanddicke)",
        "Wire diameter of the outer layer (tube: wall thickness)"},
       "mm",
       cond(3.45),
       {"", ""}},
      {79,
       {"Anzahl der Lagen des Leitermaterials", "Number of layers of the conductor material"},
       "",
       cond(2.0),
       {"Leiterart 2", "conductor type 2"}},
      {80,
       {"Querschnitt des Leitermaterials", "Cross-section of the conductor material"},
       "mm²",
       cond(243.05),
       {"", ""}},
      {84,
       {"Spezifischer Gleichstromwiderstand bei 20 °C", "DC resistivity at 20 °C"},
       "nΩ·m",
       cond(28.264),
       {"", ""}},
      {85,
       {"Linearer Temperaturkoeffizient des Widerstands",
        "Linear temperature coefficient of the resistivity"},
       "10⁻³/K",
       cond(4.03),
       {"", ""}},
      {86,
       {"Quadratischer Temperaturkoeffizient des Widerstands",
        "Quadratic temperature coefficient of the resistivity"},
       "10⁻⁷/K²",
       cond(8.0),
       {"TB 601", "TB 601"}},
      {87,
       {"Kerndurchmesser", "Core diameter"},
       "mm",
       cond(8.04),
       {"TB 601; Leiterart 2 oder 4", "TB 601; conductor type 2 or 4"}},
      heading(96, {"Kerntemperatur (Cigre TB 601)", "Core temperature (Cigre TB 601)"}),
      {97,
       {"Radiale Wärmeleitfähigkeit unter dem Knickpunkt",
        "Radial thermal conductivity below the knee point"},
       "W/(m·K)",
       cond(0.7),
       {"", ""}},
      {98,
       {"Knickpunkt-Temperatur", "Knee-point temperature"},
       "°C",
       cond(40.0),
       {"Leiterart 2 oder 4", "conductor type 2 or 4"}},
      {99,
       {"Radiale Wärmeleitfähigkeit über dem Knickpunkt",
        "Radial thermal conductivity above the knee point"},
       "W/(m·K)",
       cond(1.5),
       {"Leiterart 2 oder 4", "conductor type 2 or 4"}},
  };
}

std::vector<Line> transient_fixed_lines() {
  std::vector<Line> lines = {
      heading(10, {"Standort und Netz", "Site and network"}),
      {11, {"Höhe über N.N.", "Altitude above sea level"}, "m", 300.0, {"0 bis 4500", "0 to 4500"}},
      {13,
       {"Netzfrequenz", "Network frequency"},
       "Hz",
       50.0,
       {"0 (Gleichstrom) bis 60", "0 (DC) to 60"}},
      {14, {"Anzahl Teilleiter", "Number of sub-conductors"}, "", 1.0, {"1 bis 8", "1 to 8"}},
      heading(20, {"Leiter", "Conductor"}),
      {21,
       {"Leiterart", "Conductor type"},
       "",
       2.0,
       {"1 homogen, 2 mit Stahlseele, 4 mit Verbundkern",
        "1 homogeneous, 2 steel core, 4 composite core"}},
      {22,
       {"Oberfläche", "Surface"},
       "",
       1.0,
       {"1 runde Drähte außen, 2 glatt", "1 round outer wires, 2 smooth"}},
      {23, {"Außendurchmesser", "Outer diameter"}, "mm", 21.8, {"", ""}},
      {24,
       {"Mittlerer geometrischer Radius angegeben", "Geometric mean radius given"},
       "",
       0.0,
       {"1 = ja, 0 = nein", "1 = yes, 0 = no"}},
      {25,
       {"Mittlerer geometrischer Radius", "Geometric mean radius"},
       "mm",
       kNone,
       {"nur bei 1 in Zeile 24", "only with 1 in row 24"}},
      heading(26, {"Widerstand", "Resistance"}),
      {27,
       {"Widerstandsmodell", "Resistance model"},
       "",
       1.0,
       {"1 Gleichstromwiderstand mit Temperaturkoeffizienten, 2 Wertepaare Wechselstromwiderstand "
        "/ Temperatur",
        "1 DC resistance with temperature coefficients, 2 pairs of AC resistance and temperature"}},
      {28,
       {"Gleichstromwiderstand bei 20 °C", "DC resistance at 20 °C"},
       "Ω/km",
       0.1188,
       {"nur Modell 1", "model 1 only"}},
      {29,
       {"Frequenz der Wechselstromwiderstände", "Frequency of the AC resistances"},
       "Hz",
       kNone,
       {"0 bis 100; nur Modell 2", "0 to 100; model 2 only"}},
  };
  const char* r_de[] = {"Wechselstromwiderstand R1", "Wechselstromwiderstand R2",
                        "Wechselstromwiderstand R3", "Wechselstromwiderstand R4",
                        "Wechselstromwiderstand R5", "Wechselstromwiderstand R6"};
  const char* r_en[] = {"AC resistance R1", "AC resistance R2", "AC resistance R3",
                        "AC resistance R4", "AC resistance R5", "AC resistance R6"};
  const char* t_de[] = {"Temperatur T1", "Temperatur T2", "Temperatur T3",
                        "Temperatur T4", "Temperatur T5", "Temperatur T6"};
  const char* t_en[] = {"Temperature T1", "Temperature T2", "Temperature T3",
                        "Temperature T4", "Temperature T5", "Temperature T6"};
  for (int k = 0; k < 6; ++k) {
    lines.push_back({30 + 2 * k,
                     {r_de[k], r_en[k]},
                     "Ω/km",
                     kNone,
                     k == 0 ? Text{"nur Modell 2", "model 2 only"} : Text{"", ""}});
    lines.push_back({31 + 2 * k, {t_de[k], t_en[k]}, "°C", kNone, {"", ""}});
  }
  const std::vector<Line> rest = {
      heading(42, {"Leitermaterial und Kern", "Conductor material and core"}),
      {43,
       {"Anzahl Drähte des Leitermaterials", "Number of wires of the conductor material"},
       "",
       26.0,
       {"1 bis 500", "1 to 500"}},
      {44,
       {"Drahtdurchmesser des Leitermaterials", "Wire diameter of the conductor material"},
       "mm",
       3.45,
       {"", ""}},
      {45,
       {"Anzahl der Lagen des Leitermaterials", "Number of layers of the conductor material"},
       "",
       2.0,
       {"Leiterart 2, Modell 1: mindestens 2", "conductor type 2, model 1: at least 2"}},
      {46,
       {"Querschnitt des Leitermaterials", "Cross-section of the conductor material"},
       "mm²",
       243.05,
       {"nur Modell 1", "model 1 only"}},
      {47,
       {"Dichte des Leitermaterials", "Density of the conductor material"},
       "kg/m³",
       2703.0,
       {"", ""}},
      {48,
       {"Spezifische Wärmekapazität des Leitermaterials bei 20 °C",
        "Specific heat capacity of the conductor material at 20 °C"},
       "J/(kg·K)",
       897.0,
       {"", ""}},
      {49,
       {"Temperaturkoeffizient der Wärmekapazität", "Temperature coefficient of the heat capacity"},
       "10⁻⁴/K",
       3.8,
       {"", ""}},
      {50,
       {"Spezifischer Gleichstromwiderstand bei 20 °C", "DC resistivity at 20 °C"},
       "nΩ·m",
       28.264,
       {"nur Modell 1", "model 1 only"}},
      {51,
       {"Linearer Temperaturkoeffizient des Widerstands",
        "Linear temperature coefficient of the resistivity"},
       "10⁻³/K",
       4.03,
       {"nur Modell 1", "model 1 only"}},
      {52,
       {"Quadratischer Temperaturkoeffizient des Widerstands",
        "Quadratic temperature coefficient of the resistivity"},
       "10⁻⁷/K²",
       8.0,
       {"nur Modell 1", "model 1 only"}},
      {53,
       {"Kerndurchmesser", "Core diameter"},
       "mm",
       8.04,
       {"Leiterart 2 oder 4", "conductor type 2 or 4"}},
      {54, {"Anzahl Kerndrähte", "Number of core wires"}, "", 7.0, {"1 bis 100", "1 to 100"}},
      {55, {"Durchmesser der Kerndrähte", "Core wire diameter"}, "mm", 2.68, {"", ""}},
      {56, {"Dichte des Kernmaterials", "Density of the core material"}, "kg/m³", 7780.0, {"", ""}},
      {57,
       {"Spezifische Wärmekapazität des Kernmaterials bei 20 °C",
        "Specific heat capacity of the core material at 20 °C"},
       "J/(kg·K)",
       481.0,
       {"", ""}},
      {58,
       {"Temperaturkoeffizient der Wärmekapazität", "Temperature coefficient of the heat capacity"},
       "10⁻⁴/K",
       1.0,
       {"", ""}},
      heading(59, {"Kerntemperatur", "Core temperature"}),
      {60,
       {"Radiale Wärmeleitfähigkeit unter dem Knickpunkt",
        "Radial thermal conductivity below the knee point"},
       "W/(m·K)",
       0.7,
       {"", ""}},
      {61,
       {"Knickpunkt-Temperatur", "Knee-point temperature"},
       "°C",
       40.0,
       {"Leiterart 2 oder 4", "conductor type 2 or 4"}},
      {62,
       {"Radiale Wärmeleitfähigkeit über dem Knickpunkt",
        "Radial thermal conductivity above the knee point"},
       "W/(m·K)",
       1.5,
       {"Leiterart 2 oder 4", "conductor type 2 or 4"}},
      heading(63,
              {"Vorlast in Prozent der PATL (1 bis 99; die erste leere Zelle beendet die Liste)",
               "Preload in percent of PATL (1 to 99; the first empty cell ends the list)"}),
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  static const char* preload_de[20] = {"Vorlast 1",  "Vorlast 2",  "Vorlast 3",  "Vorlast 4",
                                       "Vorlast 5",  "Vorlast 6",  "Vorlast 7",  "Vorlast 8",
                                       "Vorlast 9",  "Vorlast 10", "Vorlast 11", "Vorlast 12",
                                       "Vorlast 13", "Vorlast 14", "Vorlast 15", "Vorlast 16",
                                       "Vorlast 17", "Vorlast 18", "Vorlast 19", "Vorlast 20"};
  static const char* preload_en[20] = {"Preload 1",  "Preload 2",  "Preload 3",  "Preload 4",
                                       "Preload 5",  "Preload 6",  "Preload 7",  "Preload 8",
                                       "Preload 9",  "Preload 10", "Preload 11", "Preload 12",
                                       "Preload 13", "Preload 14", "Preload 15", "Preload 16",
                                       "Preload 17", "Preload 18", "Preload 19", "Preload 20"};
  const double preloads[] = {50.0, 70.0, 90.0};
  for (int k = 0; k < 20; ++k)
    lines.push_back({64 + k,
                     {preload_de[k], preload_en[k]},
                     "%",
                     k < 3 ? Value(preloads[k]) : kNone,
                     {"", ""}});
  return lines;
}

void write_fixed_input(lxw_workbook* wb, const Formats& f, bool german, const char* title,
                       const char* identifier, const std::vector<Line>& lines) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, "fixed_input");
  if (ws == nullptr) throw std::runtime_error("no worksheet fixed_input");
  width(ws, 1, 1, 20);
  width(ws, 2, 2, 60);
  width(ws, 3, 3, 14);
  width(ws, 4, 4, 10);
  width(ws, 5, 5, 70);
  text(ws, 1, 1, title, f.title);
  text(ws, 2, 1, german ? "Datenblattkennung" : "Data sheet identifier", f.section);
  text(ws, 2, 2, identifier, f.identifier);
  text(ws, 3, 2, german ? "Parameter" : "Parameter", f.heading);
  text(ws, 3, 3, german ? "Wert" : "Value", f.heading);
  text(ws, 3, 4, german ? "Einheit" : "Unit", f.heading);
  text(ws, 3, 5, german ? "Zulässige Werte, Hinweise" : "Permissible values, notes", f.heading);
  for (const Line& l : lines) {
    if (l.heading) {
      text(ws, l.row, 1, l.label.in(german), f.section);
      continue;
    }
    text(ws, l.row, 2, l.label.in(german));
    if (l.value)
      number(ws, l.row, 3, *l.value, f.input);
    else
      check(worksheet_write_blank(ws, static_cast<lxw_row_t>(l.row - 1), 2, f.input), "blank");
    text(ws, l.row, 4, l.unit, f.unit);
    text(ws, l.row, 5, l.note.in(german), f.note);
  }
  worksheet_freeze_panes(ws, 3, 0);
}

// ---------------------------------------------------- variable_input_result

struct Column {
  int col;
  Text heading;
  const char* unit;
};

void write_headings(lxw_worksheet* ws, const Formats& f, bool german, int heading_row, int unit_row,
                    const std::vector<Column>& cols) {
  for (const Column& c : cols) {
    text(ws, heading_row, c.col, c.heading.in(german), f.heading);
    if (*c.unit != '\0')
      text(ws, unit_row, c.col, c.unit, f.unit);
    else
      check(worksheet_write_blank(ws, static_cast<lxw_row_t>(unit_row - 1),
                                  static_cast<lxw_col_t>(c.col - 1), f.unit),
            "blank");
  }
}

std::vector<Column> steady_input_columns(bool per_row_conductor) {
  std::vector<Column> cols = {
      {2,
       {"aktiv (1 = berechnen, 2 = überspringen, leer = Ende)",
        "active (1 = calculate, 2 = skip, empty = end)"},
       ""},
      {4, {"Höhe über N.N.", "Altitude"}, "m"},
      {5, {"Winkel Leiter / Nord", "Angle conductor / north"}, "°"},
      {6, {"Geogr. Breite", "Latitude"}, "°"},
      {7, {"Geogr. Länge", "Longitude"}, "°"},
      {8, {"Länge der Ortszeit-Zone", "Longitude of the time zone"}, "°"},
      {10, {"Windgeschwindigkeit", "Wind speed"}, "m/s"},
      {11, {"Winkel Wind / Nord", "Angle wind / north"}, "°"},
      {12, {"Umgebungstemperatur", "Ambient temperature"}, "°C"},
      {13, {"Bodentemperatur", "Ground temperature"}, "°C"},
      {14, {"Albedo", "Albedo"}, ""},
      {15, {"Globalstrahlung", "Global radiation"}, "W/m²"},
      {16, {"Bewölkungsgrad", "Clearness ratio"}, ""},
      {18, {"Tag", "Day"}, ""},
      {19, {"Monat", "Month"}, ""},
      {20, {"Stunde", "Hour"}, "h"},
      {21, {"Minute", "Minute"}, "min"},
      {23, {"Spannfeldlänge", "Span length"}, "m"},
      {24, {"Höhendifferenz", "Height difference"}, "m"},
      {25, {"Netzfrequenz", "Frequency"}, "Hz"},
      {26, {"Emissionsverhältnis", "Emissivity"}, ""},
      {27, {"Absorptionsverhältnis", "Absorptivity"}, ""},
      {28, {"Anzahl Teilleiter", "Sub-conductors"}, ""},
      {29,
       per_row_conductor ? Text{"Strom je Teilleiter", "Current per sub-conductor"}
                         : Text{"Strom des Bündels", "Current of the bundle"},
       "A"},
      {30,
       per_row_conductor ? Text{"Strom des Bündels", "Current of the bundle"}
                         : Text{"Strom je Teilleiter", "Current per sub-conductor"},
       "A"},
      {31, {"Leitertemperatur", "Conductor temperature"}, "°C"},
      {32,
       {"Berechnungsart (1 Strom, 2 Temperatur)", "Calculation type (1 current, 2 temperature)"},
       ""},
  };
  return cols;
}

std::vector<Column> steady_result_columns(int first) {
  const Text names[] = {{"Cigre TB 601", "Cigre TB 601"},
                        {"Cigre TB 207", "Cigre TB 207"},
                        {"Kirn", "Kirn"},
                        {"Webs", "Webs"},
                        {"Kreisring-Stromschiene", "Tubular busbar"}};
  std::vector<Column> cols;
  for (int k = 0; k < 5; ++k) {
    cols.push_back({first + 2 * k, {names[k].de, names[k].en}, "A"});
    cols.push_back({first + 2 * k + 1, {names[k].de, names[k].en}, "°C"});
  }
  return cols;
}

std::vector<Column> conductor_columns() {
  return {
      {38, {"Leiterart", "Conductor type"}, ""},
      {39, {"Oberfläche", "Surface"}, ""},
      {40, {"Außendurchmesser", "Outer diameter"}, "mm"},
      {41, {"GMR angegeben", "GMR given"}, ""},
      {42, {"GMR", "GMR"}, "mm"},
      {44, {"Widerstandsmodell", "Resistance model"}, ""},
      {45, {"Gleichstromwiderstand 20 °C", "DC resistance 20 °C"}, "Ω/km"},
      {46, {"Frequenz der AC-Widerstände", "Frequency of the AC resistances"}, "Hz"},
      {47, {"R1", "R1"}, "Ω/km"},
      {48, {"T1", "T1"}, "°C"},
      {49, {"R2", "R2"}, "Ω/km"},
      {50, {"T2", "T2"}, "°C"},
      {51, {"R3", "R3"}, "Ω/km"},
      {52, {"T3", "T3"}, "°C"},
      {53, {"R4", "R4"}, "Ω/km"},
      {54, {"T4", "T4"}, "°C"},
      {55, {"R5", "R5"}, "Ω/km"},
      {56, {"T5", "T5"}, "°C"},
      {57, {"R6", "R6"}, "Ω/km"},
      {58, {"T6", "T6"}, "°C"},
      {60, {"Drahtdurchmesser außen", "Outer wire diameter"}, "mm"},
      {61, {"Lagen", "Layers"}, ""},
      {62, {"Querschnitt Leitermaterial", "Cross-section"}, "mm²"},
      {63, {"Spez. Widerstand 20 °C", "Resistivity 20 °C"}, "nΩ·m"},
      {64, {"Temperaturkoeffizient linear", "Linear coefficient"}, "10⁻³/K"},
      {65, {"Temperaturkoeffizient quadratisch", "Quadratic coefficient"}, "10⁻⁷/K²"},
      {66, {"Kerndurchmesser", "Core diameter"}, "mm"},
      {68, {"Radiale Wärmeleitfähigkeit unten", "Radial conductivity below"}, "W/(m·K)"},
      {69, {"Knickpunkt-Temperatur", "Knee-point temperature"}, "°C"},
      {70, {"Radiale Wärmeleitfähigkeit oben", "Radial conductivity above"}, "W/(m·K)"},
  };
}

void write_steady_rows(lxw_workbook* wb, const Formats& f, bool german, bool per_row_conductor) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, "variable_input_result");
  if (ws == nullptr) throw std::runtime_error("no worksheet variable_input_result");
  const int result_first = per_row_conductor ? 72 : 34;
  width(ws, 1, 1, 4);
  width(ws, 2, 2, 12);
  width(ws, 3, 3, 3);
  width(ws, 4, 32, 12, f.input);
  width(ws, 33, 33, 3);
  if (per_row_conductor) {
    width(ws, 34, 37, 3);
    width(ws, 38, 70, 12, f.input);
    width(ws, 71, 71, 3);
  }
  width(ws, result_first, result_first + 9, 12, f.result);
  text(ws, 1, 2,
       german ? (per_row_conductor
                     ? "Statische Berechnung: Eingaben und Ergebnisse je Zeile, mit Leiterdaten"
                     : "Statische Berechnung: Eingaben und Ergebnisse je Zeile")
              : "Steady-state calculation: inputs and results per row",
       f.title);
  text(ws, 2, 4,
       german ? "Eingaben je Zeile (gelesen, wenn die Zelle in fixed_input leer ist)"
              : "Inputs per row (read where the cell in fixed_input is empty)",
       f.section);
  if (per_row_conductor)
    text(ws, 2, 38,
         german ? "Leiterdaten je Zeile (gelesen, wenn die Zelle in fixed_input leer ist)"
                : "Conductor data per row (read where the cell in fixed_input is empty)",
         f.section);
  text(ws, 2, result_first,
       german ? "Ergebnisse (Strom des Bündels, Leitertemperatur)"
              : "Results (current of the bundle, conductor temperature)",
       f.section);
  write_headings(ws, f, german, 3, 4, steady_input_columns(per_row_conductor));
  if (per_row_conductor) write_headings(ws, f, german, 3, 4, conductor_columns());
  write_headings(ws, f, german, 3, 4, steady_result_columns(result_first));
  check(worksheet_set_row(ws, 2, 45, nullptr), "row");

  // Three rows of the worked case.
  if (!per_row_conductor) {
    const double wind[] = {0.6, 1.0, 2.0};
    const double wind_angle[] = {0.0, 45.0, 180.0};
    const double ambient[] = {35.0, 30.0, 20.0};
    const double radiation[] = {900.0, 600.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      const int r = 5 + k;
      number(ws, r, 2, 1.0, f.input);
      number(ws, r, 10, wind[k], f.input);
      number(ws, r, 11, wind_angle[k], f.input);
      number(ws, r, 12, ambient[k], f.input);
      number(ws, r, 15, radiation[k], f.input);
    }
    // The methods compared by the deviation evaluation: the currents of
    // Cigre TB 601, Webs and Kirn of the same row.
    width(ws, 65, 67, 12, f.compare);
    text(ws, 2, 65, german ? "Vergleich der Ströme" : "Comparison of the currents", f.section);
    write_headings(ws, f, german, 3, 4,
                   {{65, {"Cigre TB 601 (= AH)", "Cigre TB 601 (= AH)"}, "A"},
                    {66, {"Webs (= AN)", "Webs (= AN)"}, "A"},
                    {67, {"Kirn (= AL)", "Kirn (= AL)"}, "A"},
                    {68, {"TB 601 - Webs", "TB 601 - Webs"}, "A"},
                    {69, {"TB 601 - Kirn", "TB 601 - Kirn"}, "A"},
                    {70, {"Webs - Kirn", "Webs - Kirn"}, "A"},
                    {73, {"Winkel Wind / Leiter", "Angle wind / conductor"}, "°"},
                    {74, {"Windgeschwindigkeit quer", "Wind speed across"}, "m/s"},
                    {75, {"Windgeschwindigkeit bis 0,4", "Wind speed up to 0.4"}, "m/s"}});
    for (int r = kFirstComparedRow; r <= kLastComparedRow; ++r) {
      const std::string row = std::to_string(r);
      const lxw_row_t rr = static_cast<lxw_row_t>(r - 1);
      // An empty stored result: a spreadsheet program recomputes it on
      // load instead of showing a stale 0 beside the batch's results.
      for (const auto& [column, source] :
           {std::pair<lxw_col_t, const char*>{64, "=AH"}, {65, "=AN"}, {66, "=AL"}})
        check(worksheet_write_formula_str(ws, rr, column, (source + row).c_str(), nullptr, ""),
              "formula");
    }
  } else {
    struct ConductorRow {
      double type, shape, diameter, gmr_given;
      double mode, dc;
      double wire, layers, area, resistivity, alpha, beta;
      Value core;
      double low;
      Value knee, high;
    };
    const ConductorRow rows[] = {
        // 243-AL1/39-ST1A, 490-AL1/64-ST1A, 243-AL3
        {2, 1, 21.8, 0, 1, 0.1188, 3.45, 2, 243.05, 28.264, 4.03, 8.0, 8.04, 0.7, 40.0, 1.5},
        {2, 1, 30.6, 0, 1, 0.0590, 3.40, 3, 490.28, 28.264, 4.03, 8.0, 10.2, 0.7, 40.0, 1.5},
        {1, 1, 20.3, 0, 1, 0.1386, 2.25, 4, 242.54, 32.84, 3.60, 8.0, kNone, 0.7, kNone, kNone},
    };
    for (int k = 0; k < 3; ++k) {
      const int r = 5 + k;
      const ConductorRow& c = rows[k];
      number(ws, r, 2, 1.0, f.input);
      number(ws, r, 38, c.type, f.input);
      number(ws, r, 39, c.shape, f.input);
      number(ws, r, 40, c.diameter, f.input);
      number(ws, r, 41, c.gmr_given, f.input);
      number(ws, r, 44, c.mode, f.input);
      number(ws, r, 45, c.dc, f.input);
      number(ws, r, 60, c.wire, f.input);
      number(ws, r, 61, c.layers, f.input);
      number(ws, r, 62, c.area, f.input);
      number(ws, r, 63, c.resistivity, f.input);
      number(ws, r, 64, c.alpha, f.input);
      number(ws, r, 65, c.beta, f.input);
      if (c.core) number(ws, r, 66, *c.core, f.input);
      number(ws, r, 68, c.low, f.input);
      if (c.knee) number(ws, r, 69, *c.knee, f.input);
      if (c.high) number(ws, r, 70, *c.high, f.input);
    }
  }
  worksheet_freeze_panes(ws, 4, 3);
}

void write_transient_rows(lxw_workbook* wb, const Formats& f, bool german) {
  lxw_worksheet* ws = workbook_add_worksheet(wb, "variable_input_result");
  if (ws == nullptr) throw std::runtime_error("no worksheet variable_input_result");
  width(ws, 1, 1, 4);
  width(ws, 2, 2, 12);
  width(ws, 3, 3, 3);
  width(ws, 4, 11, 13, f.input);
  width(ws, 12, 12, 3);
  width(ws, 13, 33, 13, f.result);
  text(ws, 1, 2,
       german ? "Transiente Berechnung (PATL, TATL): Eingaben und Ergebnisse je Zeile"
              : "Transient calculation (PATL, TATL): inputs and results per row",
       f.title);
  write_headings(
      ws, f, german, 2, 3,
      {{2, {"aktiv (1 = berechnen, leer = Ende)", "active (1 = calculate, empty = end)"}, ""},
       {4, {"Windgeschwindigkeit", "Wind speed"}, "m/s"},
       {5, {"Winkel Wind / Leiter (0 bis 360)", "Angle wind / conductor (0 to 360)"}, "°"},
       {6, {"Emissionsverhältnis (0,1 bis 0,99)", "Emissivity (0.1 to 0.99)"}, ""},
       {7, {"Absorptionsverhältnis (0,3 bis 0,9)", "Absorptivity (0.3 to 0.9)"}, ""},
       {8, {"Umgebungstemperatur", "Ambient temperature"}, "°C"},
       {9, {"Globalstrahlung (0 bis 1370)", "Global radiation (0 to 1370)"}, "W/m²"},
       {10, {"Maximale Leitertemperatur", "Maximum conductor temperature"}, "°C"},
       {11, {"TATL-Zeitdauer (1 bis 3600)", "TATL time span (1 to 3600)"}, "s"},
       {13, {"PATL", "PATL"}, "A"}});
  // The TATL headings of N2 onwards name the preloads; the batch writes them.
  for (int c = 14; c <= 33; ++c)
    check(worksheet_write_blank(ws, 1, static_cast<lxw_col_t>(c - 1), f.heading), "blank");
  for (int c = 14; c <= 33; ++c) text(ws, 3, c, "A", f.unit);
  check(worksheet_set_row(ws, 1, 45, nullptr), "row");
  const double angle[] = {90.0, 45.0, 30.0};
  const double ambient[] = {35.0, 30.0, 20.0};
  const double radiation[] = {900.0, 600.0, 0.0};
  const double span[] = {900.0, 600.0, 1800.0};
  for (int k = 0; k < 3; ++k) {
    const int r = 4 + k;
    number(ws, r, 2, 1.0, f.input);
    number(ws, r, 4, 0.6, f.input);
    number(ws, r, 5, angle[k], f.input);
    number(ws, r, 6, 0.5, f.input);
    number(ws, r, 7, 0.5, f.input);
    number(ws, r, 8, ambient[k], f.input);
    number(ws, r, 9, radiation[k], f.input);
    number(ws, r, 10, 80.0, f.input);
    number(ws, r, 11, span[k], f.input);
  }
  worksheet_freeze_panes(ws, 3, 3);
}

}  // namespace

const std::vector<WorkbookTemplate>& workbook_templates() {
  static const std::vector<WorkbookTemplate> list = {
      {"Template_calc_h_german_80.xlsx", TemplateKind::kSteadyFixed, true},
      {"Template_calc_h_english_80.xlsx", TemplateKind::kSteadyFixed, false},
      {"Template_calc_v_german_80.xlsx", TemplateKind::kSteadyPerRow, true},
      {"Template_calc_german_81a_cfix_transient.xlsx", TemplateKind::kTransient, true},
      {"Template_calc_english_81a_cfix_transient.xlsx", TemplateKind::kTransient, false},
  };
  return list;
}

void write_workbook_template(const WorkbookTemplate& t, const std::string& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) throw std::runtime_error("cannot create " + path);
  const bool de = t.german;
  const char* title = nullptr;
  const char* identifier = nullptr;
  switch (t.kind) {
    case TemplateKind::kSteadyFixed:
      title = de ? "Statische Berechnung, Leiterdaten in fixed_input"
                 : "Steady-state calculation, conductor data in fixed_input";
      identifier = de ? "DS80b_G_Conductor_fix" : "DS80b_E_Conductor_fix";
      break;
    case TemplateKind::kSteadyPerRow:
      title = de ? "Statische Berechnung, Leiterdaten je Zeile in variable_input_result"
                 : "Steady-state calculation, conductor data per row in variable_input_result";
      identifier = de ? "DS80b_G_Conductor_var" : "DS80b_E_Conductor_var";
      break;
    case TemplateKind::kTransient:
      title = de ? "Transiente Berechnung (PATL, TATL) nach Cigre TB 601"
                 : "Transient calculation (PATL, TATL) by Cigre TB 601";
      identifier = de ? "DS81a_G_Conductor_fix_transient" : "DS81a_E_Conductor_fix_transient";
      break;
  }
  lxw_doc_properties props{};
  props.title = const_cast<char*>(title);
  props.comments = const_cast<char*>(de ? "Vorlage: bitte kopieren und die Kopie bearbeiten."
                                        : "Template: please copy it and work on the copy.");
  props.created = kCreated;
  lxw_error e = workbook_set_properties(wb, &props);
  if (e == LXW_NO_ERROR) {
    try {
      const Formats f = make_formats(wb);
      switch (t.kind) {
        case TemplateKind::kSteadyFixed:
          write_fixed_input(wb, f, de, title, identifier, steady_fixed_lines({true, false}));
          write_steady_rows(wb, f, de, false);
          break;
        case TemplateKind::kSteadyPerRow:
          write_fixed_input(wb, f, de, title, identifier, steady_fixed_lines({false, true}));
          write_steady_rows(wb, f, de, true);
          break;
        case TemplateKind::kTransient:
          write_fixed_input(wb, f, de, title, identifier, transient_fixed_lines());
          write_transient_rows(wb, f, de);
          break;
      }
    } catch (...) {
      workbook_close(wb);
      throw;
    }
  }
  const lxw_error closed = workbook_close(wb);
  check(e, "properties");
  check(closed, path.c_str());
}

}  // namespace kelo::tools
