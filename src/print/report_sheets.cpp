// Sheet one of the overhead-conductor report: title, project, site and
// weather, operating point, conductor and material data, the result of
// every ticked method and the footer; then the result-table sheets.

#include "print/report_sheets.h"

#include "common/convert.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "model/tb601.h"
#include "print/core/sheet_texts.h"
#include "print/report_frame.h"
#include "print/sheets.h"
#include "rating/steady/varied_inputs.h"

namespace kelo::print {
namespace {

using platform::Canvas;

// One text of a data row: regular labels and units, bold values.
struct Rows {
  // Rows holds a reference to the canvas, so it must not outlive the sheet it draws on.
  Canvas& c;
  // Added to every x and y that the helpers receive, so a block can be moved as a whole.
  Origin o;
  void label(std::string_view text, double x, double y) const {
    set_font(c, 8);
    row_text(c, o, text, x, y);
  }
  void value(std::string_view text, double x, double y) const {
    set_font(c, 8, true);
    row_text(c, o, text, x, y);
  }
  // A value the user typed, ending before the line at `right`.
  void user_value(std::string_view text, double x, double y, double right) const {
    set_font(c, 8, true);
    // The origin moves both the start point and the right limit, so clipping follows the block.
    place_user_text(c, text, o.x + x, o.y + y, o.x + right);
  }
  // Label, value and unit of a row of a column (label x, value x, unit x).
  void row(std::string_view l, std::string_view v, std::string_view u, double y, double lx,
           double vx, double ux) const {
    label(l, lx, y);
    value(v, vx, y);
    // An empty unit draws nothing, which leaves the unit column of that row blank.
    if (!u.empty()) label(u, ux, y);
  }
};

// Zero and negative values print as "-"; for example, a span length of 0 shows "-" instead of "0".
std::string positive_or_dash(double v, std::string_view pattern) {
  return v > 0.0 ? format_number(v, pattern) : "-";
}
// Float inputs go through format_single instead of being passed to format_number.
std::string positive_or_dash(float v, std::string_view pattern) {
  return v > 0.0F ? format_single(v, pattern) : "-";
}

// Either kind flag at -1 asks for a table; report_table starts from the same test.
bool table_requested() {
  const model::ResultTableCells& t = model::result_table();
  return t.Table_kind_temperature_rows == -1 || t.Table_kind_current_rows == -1;
}

void upper_part(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  // When a table is to follow, the label is left empty here and written by S01 once the sheet
  // count is known. Otherwise sheet one gets its label now, with a count of 0.
  report_title_box(c, report_method_line(in, lang), 680,
                   table_requested() ? "" : sheet_label(lang, 1, 0));
  report_project_box(c, {0, 0});

  // The whole data block is drawn 500 higher than its nominal positions.
  const Origin o{0, -500};
  c.DrawWidth = 3;
  c.Box(900, o.y + 2400, 10800, o.y + 6000, c.ForeColor);
  c.Line(900, o.y + 2700, 10800, o.y + 2700);
  c.Line(900, o.y + 4500, 6000, o.y + 4500);
  c.Line(6000, o.y + 4800, 10800, o.y + 4800);
  c.DrawWidth = 1;
  // Ten thin rules, from 3000 to 5700, separate the eleven 300-high data rows below the heading
  // row.
  for (double y = 3000; y <= 5700; y += 300) c.Line(900, o.y + y, 10800, o.y + y);
  c.Line(4200, o.y + 2700, 4200, o.y + 6000);
  c.DrawWidth = 3;
  c.Line(6000, o.y + 2700, 6000, o.y + 6000);
  c.DrawWidth = 1;
  c.Line(9100, o.y + 2700, 9100, o.y + 6000);

  const Rows r{c, o};
  set_font(c, 8, true);
  row_text(c, o,
           by_language(lang, "Angaben zu: Geographie / Umgebung / Spannfeld / Leitung",
                       "geographical data / ambient data / overhead line data"),
           1100, 2550);
  // The left column puts labels at 1100, values at 4400 and units at 5050.
  auto left = [&](std::string_view german, std::string_view english, std::string_view v,
                  std::string_view unit, double y) {
    r.row(by_language(lang, german, english), v, unit, y, 1100, 4400, 5050);
  };
  // The right column puts labels at 6200, values at 9300 and units at 9950.
  auto right = [&](std::string_view german, std::string_view english, std::string_view v,
                   std::string_view unit, double y) {
    r.row(by_language(lang, german, english), v, unit, y, 6200, 9300, 9950);
  };
  left("Höhe der Freileitung / Anlage über N.N.:", "altitude above sea level:",
       format_number(in.Altitude, "####0"), "m", 2850);
  left("Winkel zw. Leiter- u. Nordrichtung:", "conductor angle relative to north:",
       format_number(in.Conductor_angle_south + 180.0, "##0"), "°", 3150);
  left("geographischer Breitengrad:", "latitude:", format_number(in.Latitude, "###0.0#"), "°",
       3450);
  // A longitude that was never given shows "-"; 0° is a longitude.
  left("geographischer Längengrad:", "longitude:",
       trim(in.Longitude_text).empty() ? "-" : format_number(in.Longitude, "###0.0#"), "°", 3750);
  left("Längengrad der örtlichen Standardzeit:", "longitude of local standard time:",
       format_number(in.Time_zone_longitude, "###0.0#"), "°", 4050);
  // Day, month, hour and minute are each padded to two digits, so 5, 7, 9 and 3 give "05.07
  // 09:03".
  left("Datum u. Uhrzeit (TT.MM SS:mm)", "date and time (DD.MM hh:mm)",
       format_number(in.Calc_day, "00") + "." + format_number(in.Calc_month, "00") + "  " +
           format_number(in.Calc_hour, "00") + ":" + format_number(in.Calc_minute, "00"),
       "", 4350);

  // The span length and height difference are printed only for the Kirn method; otherwise their
  // rows stay empty.
  if (in.Method_Kirn == 1) {
    left("Spannfeldlänge:", "span length:", positive_or_dash(in.Span_length, "####0"), "m", 4650);
    left("Höhendifferenz:", "difference of altitude:", format_number(in.Height_difference, "###0"),
         "m", 4950);
  }
  // The frequency row is printed only when the Webs method is ticked.
  if (in.Method_Webs == 1)
    left("Netzfrequenz:", "frequency:", format_number(in.Frequency, "##0"), "Hz", 5250);
  left("Emissionsverhältnis:", "emissivity:", format_number(in.Emissivity, "0.0#"), "", 5550);
  // Absorptivity is printed when either of the two TB methods is ticked.
  if (in.Method_TB601 == 1 || in.Method_TB207 == 1)
    left("Absorptionsverhältnis:", "absorptivity:", positive_or_dash(in.Absorptivity, "0.0#"), "",
         5850);

  right("Windgeschwindigkeit:", "wind speed:", format_number(in.Wind_speed, "##0.0#"), "m / s",
        2850);
  right("Winkel zw. Wind- u. Nordrichtung:", "wind angle relative to north:",
        format_number(in.Wind_angle_south + 180.0, "##0"), "°", 3150);
  r.label(by_language(lang, "Umgebungstemperatur:", "ambient temperature:"), 6200, 3450);
  // This value sits at 3430, 20 above its label's line, unlike the other rows.
  r.value(format_number(in.Ambient_temperature, "###0.0"), 9300, 3430);
  r.label("°C", 9950, 3450);
  if (in.Method_Kirn == 1) {
    right("Bodentemperatur:", "ground temperature:", format_number(in.Ground_temperature, "###0.0"),
          "°C", 3750);
    right("Bodenbeschaffenheit / Albedo:", "ground reflectivity / albedo / albedo:",
          positive_or_dash(in.Albedo, "0.00"), "", 4050);
  }
  right("Globalstrahlung:", "solar heating:", format_number(in.Global_radiation, "####0"),
        "W / m^2", 4350);
  if (in.Method_Kirn == 1)
    right("Bewölkungsgrad:", "clearness ratio:", format_number(in.Clearness_ratio, "0.00"), "",
          4650);

  right("Anzahl Teilleiter:", "Number of conductors:", format_number(in.Bundle_count, "#0"), "",
        4950);
  r.label(by_language(lang, "Stromstärke (Teilleiter):", "amperage (single conductor):"), 6200,
          5250);
  r.label(by_language(lang, "Stromstärke:", "amperage:"), 6200, 5550);
  r.label(by_language(lang, "Leitertemperatur:", "conductor temperature:"), 6200, 5850);
  // Each flag needs one mode at -1 and the other at 0. When neither holds, none of the three
  // operating values is printed, only their labels.
  const bool temperature_sought =
      in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1;
  const bool current_sought =
      in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0;
  // A single conductor shows its current only on the amperage row; for example, bundle 1 with
  // "800" prints 800 A at 5550 and leaves the per-conductor row empty.
  if (temperature_sought && in.Bundle_count == 1) {
    r.value(format_number(to_double(in.Current_per_subconductor_text), "#####"), 9300, 5550);
    r.label("A", 9950, 5550);
  } else if (temperature_sought && in.Bundle_count >= 2 && in.Bundle_count <= 8) {
    const double per = to_double(in.Current_per_subconductor_text);
    r.value(format_number(per, "#####0"), 9300, 5250);
    r.label("A", 9950, 5250);
    r.value(format_number(per * in.Bundle_count, "#####0"), 9300, 5550);
    r.label("A", 9950, 5550);
  } else if (current_sought) {
    r.value(format_number(in.Conductor_temperature, "##0.0#"), 9300, 5850);
    r.label("°C", 9950, 5850);
  }
}

void conductor_box(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  // material_box uses the same origin 700 up and draws no rules of its own, so its rows rely on
  // the grid drawn here.
  const Origin o{0, -700};
  c.DrawWidth = 3;
  c.Box(900, o.y + 6200, 10800, o.y + 10700, c.ForeColor);
  c.Line(900, o.y + 7100, 10800, o.y + 7100);
  c.Line(900, o.y + 8000, 10800, o.y + 8000);
  // The second box, from 10700 to 14900, is the frame that material_box fills with the layer and
  // core data.
  c.Box(900, o.y + 10700, 10800, o.y + 14900, c.ForeColor);
  c.Line(900, o.y + 11000, 10800, o.y + 11000);
  c.Line(900, o.y + 14000, 10800, o.y + 14000);
  c.Line(900, o.y + 6500, 10800, o.y + 6500);
  c.DrawWidth = 1;
  // Thin rules every 300, from 6800 to 14600, form the row grid for both boxes.
  for (double y = 6800; y <= 14600; y += 300) c.Line(900, o.y + y, 10800, o.y + y);
  struct V {
    double x, y1, y2;
  };
  // Each entry is a vertical rule at x, running from y1 to y2, which splits the rows into the
  // label, value and unit cells used below.
  for (const V& v :
       {V{2800, 6500, 7700}, V{4200, 7700, 10700}, V{4200, 11000, 14000}, V{6000, 6500, 7100},
        V{6000, 7700, 8600}, V{6000, 10700, 14000}, V{9100, 7700, 8300}, V{9100, 8600, 10700},
        V{9100, 11000, 14900}, V{6900, 6500, 6800}, V{7700, 6800, 7100}, V{8800, 6800, 7100},
        V{9800, 6800, 7100}})
    c.Line(v.x, o.y + v.y1, v.x, o.y + v.y2);

  const Rows r{c, o};
  auto l = [&](std::string_view german, std::string_view english, double x, double y) {
    r.label(by_language(lang, german, english), x, y);
  };
  set_font(c, 8, true);
  row_text(c, o, by_language(lang, "Leiterdaten", "conductor data"), 1100, 6350);
  l("Bezeichnung 1:", "identificator 1:", 1100, 6650);
  // The designations are trimmed and clipped at the rule at 6000; the standard is clipped at the
  // frame edge at 10800.
  r.user_value(trim(in.Cond_designation_1), 3100, 6650, 6000);
  l("Norm:", "standard:", 6200, 6650);
  r.user_value(in.Cond_standard, 7000, 6650, 10800);
  l("Bezeichnung 2:", "identificator 2:", 1100, 6950);
  r.user_value(trim(in.Cond_designation_2), 3100, 6950, 6000);
  l("gültig ab (Jahr):", "valid since (year):", 6200, 6950);
  r.value(format_number(in.Cond_standard_year, "0000"), 8100, 6950);
  l("Monat:", "month:", 9000, 6950);
  r.value(format_number(in.Cond_standard_month, "00"), 10200, 6950);
  l("Leiterart:", "conductor type:", 1100, 7250);
  r.value(conductor_type_text(lang, in.Conductor_type), 3100, 7250);
  l("Leiteroberfläche:", "conductor shape:", 1100, 7550);
  r.value(conductor_shape_text(lang, in.Conductor_shape, false), 3100, 7550);
  l("Querschnittsfläche:", "total cross section area:", 1100, 7850);
  r.value(format_number(in.Cond_cross_section, "####0.0#"), 4400, 7850);
  r.label("mm^2", 5050, 7850);
  l("Seildurchmesser:", "conductor diameter:", 6200, 7850);
  r.value(format_number(in.Conductor_diameter, "###0.0###"), 9300, 7850);
  r.label("mm", 9950, 7850);
  l("DC -Widerstand bei 20°C:", "DC-resistance at 20°C:", 1100, 8150);
  r.value(positive_or_dash(in.DC_resistance_20C, "##0.0####"), 4400, 8150);
  r.label("Ohm / km", 5050, 8150);
  l("GMR-Geometrischer Ersatzradius:", "GMR-Geometric Mean Radius:", 6200, 8150);
  r.value(positive_or_dash(in.GMR, "##0.0####"), 9300, 8150);
  r.label("mm", 9950, 8150);
  l("Frequenz AC-Widerstände:", "frequency AC-resistances:", 1100, 8450);
  r.value(format_single(in.AC_resistance_frequency, "###0.0"), 4400, 8450);
  r.label("Hz", 5050, 8450);
  std::string model_text;
  // With TB601 ticked, resistance mode 2 prints the AC line, mode 1 the DC line, and any other
  // mode a fixed error text. Without TB601, the DC line is printed whatever the mode is.
  if (in.Method_TB601 == 1 && in.Resistance_mode == 2)
    model_text =
        by_language(lang, "Berechnung mit AC-Widerständen", "calculation done with AC resistances");
  else if (in.Method_TB601 == 1 && in.Resistance_mode != 1)
    model_text = "Error ACDC_R_Option_Merker";
  else
    model_text = by_language(lang, "Berechnung mit DC-Widerstand u. T-Koeffizienten",
                             "calculation done with DC resistance & temp.-coeff.");
  r.value(model_text, 6200, 8450);

  // AC resistances with their temperatures, and the continuous current.
  for (int k = 1; k <= 6; ++k) {
    // Pair k sits at 8750 + 300·(k−1), so pair 1 is at 8750 and pair 6 at 10250.
    const double y = 8750 + 300.0 * (k - 1);
    const std::string n = std::to_string(k);
    if (k == 1)
      l("AC-Widerstand 1 (niedrigster Wert):", "AC-resistance 1 (lowest value):", 1100, y);
    else
      l("AC-Widerstand " + n + " (aufsteigender  Wert):",
        "AC-resistance " + n + " (ascending  value):", 1100, y);
    // Resistance k is read from index 2k−1 and its temperature from 2k, so pair 3 reads indices 5
    // and 6; index 0 is not read here.
    const float rk = in.AC_RT_pairs[static_cast<std::size_t>(2 * k - 1)].value;
    const float tk = in.AC_RT_pairs[static_cast<std::size_t>(2 * k)].value;
    r.value(positive_or_dash(rk, "#0.00###"), 4400, y);
    r.label("Ohm / km", 5050, y);
    l("bei Leitertemperatur:", "at conductor temperature:", 6200, y);
    r.value(positive_or_dash(tk, "###0"), 9300, y);
    r.label("°C", 9950, y);
  }
  l("Dauerstrombelastbarkeit:", "cont. current carrying capacity:", 1100, 10550);
  r.value(positive_or_dash(in.Cond_rated_current, "#####0"), 4400, 10550);
  r.label(" A", 5050, 10550);
  l("bei max. Leitertemperatur:", "at max. conductor temperature:", 6200, 10550);
  // Only exactly 0 prints "-" here; a negative maximum temperature is still printed, unlike with
  // positive_or_dash.
  r.value(in.Cond_max_temperature != 0.0 ? format_number(in.Cond_max_temperature, "##0.0") : "-",
          9300, 10550);
  r.label("°C", 9950, 10550);
}

void material_box(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  const Origin o{0, -700};
  const Rows r{c, o};
  // Counts below 1 print "-".
  auto count = [](int16_t n) { return n >= 1 ? format_number(n, "##0") : std::string("-"); };
  struct Row {
    const char* german;
    const char* english;
    std::string value;
    const char* unit;
    double y;
  };
  // A half: label, value and unit columns.
  auto half = [&](const char* german, const char* english, std::array<double, 3> x,
                  std::initializer_list<Row> rows) {
    // Each half prints its bold heading at y 10850 and its rows below it; x holds the label, value
    // and unit columns of that half.
    set_font(c, 8, true);
    row_text(c, o, by_language(lang, german, english), x[0], 10850);
    for (const Row& row : rows)
      r.row(by_language(lang, row.german, row.english), row.value, row.unit, row.y, x[0], x[1],
            x[2]);
  };
  half("Leitermaterial-Daten", "conductor layer data", {1100, 4400, 5050},
       {{"Drahtanzahl:", "number of wires:", count(in.Layer_wire_count), "", 11150},
        {"Drahtdurchmesser:", "diameter of wire:",
         positive_or_dash(in.Layer_wire_diameter, "######0.0###"), "mm", 11450},
        {"Drahtlagenanzahl:", "number of layers:", count(in.Layer_count), "", 11750},
        {"Leiterquerschnittsfläche:", "conductor cross section area:",
         positive_or_dash(in.Layer_cross_section, "#####0.0###"), "mm^2", 12050},
        {"Materialdichte:", "density of material:", positive_or_dash(in.Layer_density, "#####0"),
         "kg / m^3", 12350},
        {"spez. Wärmekapazität:", "heat capacity:", format_number(in.Layer_heat_capacity, "###0"),
         "J / kg * K", 12650},
        {"T.-Koeffizient Wärmekapazität:", "temp.-coeff. heat capacity:",
         positive_or_dash(in.Layer_heat_capacity_tc, "####0.0#"), "10^-4 / K", 12950},
        {"DC-Resistivität:", "DC-resistivity at 20°C :",
         positive_or_dash(in.Layer_dc_resistivity_20C, "###0.00#"), "nOhm * m", 13250},
        {"linear T-Koeff. DC-Resistivität:", "linear temp. coeff. DC-resistivity:",
         positive_or_dash(in.Layer_resistivity_alpha, "###0.00#"), "10^-3 / K", 13550},
        {"quadrat. T-Koeff. DC-Resistivität:", "quadrat. temp. coeff. DC-resistivity:",
         positive_or_dash(in.Layer_resistivity_beta, "###0.00#"), "10^-7 / K^2", 13850}});
  // Only conductor types 2 and 4 get the core half and the two knee-point rows; for other types,
  // the right half and those rows stay blank.
  const bool composite = in.Conductor_type == 2 || in.Conductor_type == 4;
  if (composite)
    half("Trägermaterial-Daten", "core data", {6200, 9300, 9950},
         {{"Drahtanzahl:", "number of wires:", count(in.Core_wire_count), "", 11150},
          {"Drahtdurchmesser:", "wire diameter:",
           positive_or_dash(in.Core_wire_diameter, "####0.0###"), "mm", 11450},
          {"Kerndurchmesser:", "core diameter:", positive_or_dash(in.Core_diameter, "####0.0###"),
           "mm", 11750},
          {"Materialdichte:", "density of material:", positive_or_dash(in.Core_density, "#####0"),
           "kg / m^3", 12350},
          {"spez. Wärmekapazität:", "heat capacity:",
           positive_or_dash(in.Core_heat_capacity, "####0"), "J / kg * K", 12650},
          {"T.-Koeffizient Wärmekapazität:", "temp.-coeff. heat capacity:",
           positive_or_dash(in.Core_heat_capacity_tc, "####0.0#"), "10^-4 / K", 12950},
          {"DC-Resistivität:", "DC-Resistivity at 20°C :",
           positive_or_dash(in.Core_dc_resistivity_20C, "###0.00#"), "nOhm * m", 13250},
          {"T-Koeff. DC-Resistivität:", "temp. coeff. DC-resistivity:",
           positive_or_dash(in.Core_resistivity_alpha, "###0.00#"), "10^-3 / K", 13550},
          {"quadrat. T-Koeff. DC-Resistivität:", "quadrat. temp. coeff. DC-resistivity:",
           positive_or_dash(in.Core_resistivity_beta, "###0.00#"), "10^-7 / K^2", 13850}});
  // This row spans the full width, with its label at 1100 and its value in the right column at
  // 9300.
  r.row(by_language(lang,
                    "Radiale therm. Leitfähigkeit bei monometallischen Leitern oder Verbundleitern "
                    "unterhalb Kniepunkttemperatur:",
                    "radial thermal conductivity of monometallic conductors / or composite cond. "
                    "below knee point temperature:"),
        positive_or_dash(in.Radial_conductivity_low, "##0.0#"), "W / m*K", 14150, 1100, 9300, 9950);
  if (composite) {
    r.row(by_language(lang, "Knie-Punkt-Temperatur KPT bei Verbundleitern:",
                      "knee-point-temperature KPT of steel reinforced or composite conductors:"),
          positive_or_dash(in.Knee_point_temperature, "###0"), "°C", 14450, 1100, 9300, 9950);
    r.row(by_language(lang, "Radiale thermische Leitfähigkeit bei Verbundleitern oberhalb KPT:",
                      "radial thermal conductivity of composite conductors above KPT:"),
          positive_or_dash(in.Radial_conductivity_high, "##0.0#"), "W / m*K", 14750, 1100, 9300,
          9950);
  }
}

void result_box(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  c.DrawWidth = 3;
  c.Box(900, 14200, 10800, 15400, c.ForeColor);
  c.Line(900, 14500, 10800, 14500);
  c.DrawWidth = 1;
  set_font(c, 8, true);
  place_text(c, by_language(lang, "Berechnungsergebnis", "calculation result "), 1100, 14350,
             Across::kLeft, Down::kMiddle);

  // There is one slot per method, in the fixed order TB601, TB207, Webs, Kirn. A method that is
  // not ticked, or a case without a definite direction, leaves its slot empty for result_sentence.
  std::array<std::optional<steady::MethodOutcome>, 4> outcomes;
  // The radial temperatures stay zero unless TB601 runs.
  std::array<double, 2> radial{};
  {
    // The methods run on the case as it stands; what they leave behind is
    // put back, so the table sheets start from the same case.
    VariedInputsGuard restore;
    // This is the same mode test as in upper_part; without a definite direction, no method runs.
    const bool direction =
        (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1) ||
        (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0);
    if (direction) {
      if (in.Method_TB601 == 1) {
        outcomes[0] = report_method(steady::Method::kTB601);
        // The radial temperatures are read straight after the TB601 run, before any other method
        // runs.
        radial = model::tb601().TB601_radial_temperatures;
      }
      // The Puffer flag also runs the TB207 method, into its slot.
      if (in.Method_TB207 == 1 || in.Method_Puffer == 1)
        outcomes[1] = report_method(steady::Method::kTB207);
      if (in.Method_Webs == 1) outcomes[2] = report_method(steady::Method::kWebs);
      if (in.Method_Kirn == 1) outcomes[3] = report_method(steady::Method::kKirn);
    }
  }
  const ResultSentence s = result_sentence(in, lang, outcomes, radial);
  set_font(c, 9, true);
  // TB601 results take three lines, at 14650, 14950 and 15250; otherwise two lines are centred at
  // 14800 and 15100 in the result box.
  if (in.Method_TB601 == 1) {
    place_text(c, s.line1, 5850, 14650, Across::kCentre, Down::kMiddle);
    place_text(c, s.line2, 5850, 14950, Across::kCentre, Down::kMiddle);
    place_text(c, s.line3, 5850, 15250, Across::kCentre, Down::kMiddle);
  } else {
    place_text(c, s.line1, 5850, 14800, Across::kCentre, Down::kMiddle);
    place_text(c, s.line2, 5850, 15100, Across::kCentre, Down::kMiddle);
  }
}

}  // namespace

void S01_print_tab_stat_cigrewebskirn_1(platform::Document& doc) {
  // The retry counter is reset to 0 each time sheet one starts.
  model::error_context().Print_retry_counter = 0;
  const int16_t lang = model::language().Print_language;
  // Sheet one is created before it is known whether a table follows; its label is written only
  // once the count is known.
  Canvas& c = doc.new_sheet(platform::Orientation::kPortrait);
  upper_part(c, lang);
  conductor_box(c, lang);
  material_box(c, lang);
  // result_box runs the methods and puts the varied inputs back before report_table recomputes the
  // table, so both start from the same case.
  result_box(c, lang);
  report_footer(c, {0, 0});
  // Return when no table was asked for, or when report_table gives nothing because the calculation
  // direction is not definite.
  if (!table_requested()) return;
  const std::optional<ReportTable> table = report_table();
  if (!table) return;
  // Sheet one's label is written now, because the total sheet count is only known after paging.
  report_sheet_label(c, sheet_label(lang, 1, table->paging.sheet_count));
  draw_table_sheets(doc, *table);
}

}  // namespace kelo::print
