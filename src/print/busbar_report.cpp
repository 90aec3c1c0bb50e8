// Sheet one of the tubular-busbar report: title, project, site, ambient and
// load boxes, the tube's data, the result of the last steady run and the
// footer; then the result-table sheets, drawn as the overhead report's
// with their own headings, rules, cell size and footer place.

#include "common/convert.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "print/core/sheet_texts.h"
#include "print/report_frame.h"
#include "print/report_sheets.h"
#include "print/sheets.h"
#include "rating/steady/caller_mode.h"
#include "rating/steady/varied_inputs.h"

namespace kelo::print {
namespace {

using platform::Canvas;

// Draws one label or value in 8-point type, regular or bold. x and y are given relative to the
// origin o, so moving a box's origin moves every text drawn through this helper with it.
void text(Canvas& c, Origin o, std::string_view t, double x, double y, bool bold) {
  set_font(c, 8, bold);
  row_text(c, o, t, x, y);
}

// A text the user typed, in 8 bold, ending before the line at `right`.
void user_text(Canvas& c, Origin o, std::string_view t, double x, double y, double right) {
  set_font(c, 8, true);
  place_user_text(c, t, o.x + x, o.y + y, o.x + right);
}

// Draws the title box, the project box, and three input boxes: geographic, ambient, and
// emissivity/absorptivity with the load. Every value is read from model::input() at the moment of
// drawing.
void boxes(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  const model::ResultTableCells& t = model::result_table();
  // A result table is selected when either row-kind flag is -1. In that case the title box's page
  // label stays empty, and S01_print_tab_stat_TBB_1 writes it with the table's sheet count if
  // report_table yields a table. Otherwise the label is drawn here.
  const bool table = t.Table_kind_temperature_rows == -1 || t.Table_kind_current_rows == -1;
  report_title_box(c, report_method_line(in, lang), 680,
                   table ? "" : sheet_label(lang, 1, 0, "Seite"));
  report_project_box(c, {0, 100});

  // Every y in the next two boxes is offset by -200. For example, the geographic box spans y 2300
  // to 3300 rather than 2500 to 3500.
  Origin o{0, -200};
  c.DrawWidth = 3;
  c.Box(900, o.y + 2500, 5750, o.y + 3500, c.ForeColor);
  c.Line(900, o.y + 2900, 5750, o.y + 2900);
  c.DrawWidth = 1;
  c.Line(900, o.y + 3200, 5750, o.y + 3200);
  c.Line(4200, o.y + 2900, 4200, o.y + 3500);
  text(c, o, by_language(lang, "Geographische Angaben", "geographical data"), 1100, 2750, true);
  text(c, o,
       by_language(lang, "Höhe der Freileitung / Anlage über N.N.:", "altitude above sea level:"),
       1100, 3080, false);
  text(c, o, format_number(in.Altitude, "####0"), 4400, 3060, true);
  text(c, o, "m", 5200, 3060, false);
  text(c, o,
       by_language(lang,
                   "Winkel zw. Leiter- u. Nordrichtung:", "conductor angle relative to north:"),
       1100, 3380, false);
  // The stored angle is shifted by 180 to match the label's north reference. A stored 90, for
  // example, prints as 270.
  text(c, o, format_number(in.Conductor_angle_south + 180.0, "##0"), 4400, 3360, true);
  text(c, o, "°", 5200, 3360, false);

  c.DrawWidth = 3;
  c.Box(5950, o.y + 2500, 10800, o.y + 4100, c.ForeColor);
  c.Line(5950, o.y + 2900, 10800, o.y + 2900);
  c.DrawWidth = 1;
  for (double y : {3200.0, 3500.0, 3800.0}) c.Line(5950, o.y + y, 10800, o.y + y);
  c.Line(9200, o.y + 2900, 9200, o.y + 4100);
  text(c, o, by_language(lang, "Angaben zur Umgebung", "ambient data"), 6150, 2750, true);
  // Each row pairs a German and an English label with a formatted value and a unit. Values and
  // units are drawn 20 above the label's y.
  struct Row {
    const char* german;
    const char* english;
    std::string value;
    const char* unit;
    double y;
  };
  for (const Row& r :
       {Row{"Windgeschwindigkeit:", "wind speed:", format_number(in.Wind_speed, "##0.0#"), "m / s",
            3080},
        Row{"Winkel zw. Wind- u. Nordrichtung:", "wind angle relative to north:",
            format_number(in.Wind_angle_south + 180.0, "##0"), "°", 3380},
        Row{"Umgebungstemperatur:", "ambient temperature:",
            format_number(in.Ambient_temperature, "###0.0"), "°C", 3680},
        Row{"Globalstrahlung:", "solar heating:", format_number(in.Global_radiation, "####0"),
            "W / m^2", 3980}}) {
    text(c, o, by_language(lang, r.german, r.english), 6150, r.y, false);
    text(c, o, r.value, 9400, r.y - 20, true);
    text(c, o, r.unit, 10000, r.y - 20, false);
  }

  // The load box gets its own origin. It therefore spans y 4200 to 5400, below the ambient box,
  // which ends at 3900.
  o = {0, -900};
  c.DrawWidth = 3;
  c.Box(900, o.y + 5100, 10800, o.y + 6300, c.ForeColor);
  c.DrawWidth = 1;
  for (double y : {5400.0, 5700.0, 6000.0}) c.Line(900, o.y + y, 10800, o.y + y);
  c.Line(4200, o.y + 5100, 4200, o.y + 6300);
  c.Line(5850, o.y + 5100, 5850, o.y + 6300);
  c.Line(8600, o.y + 5100, 8600, o.y + 5400);
  c.Line(9200, o.y + 5400, 9200, o.y + 6300);
  text(c, o, by_language(lang, "Emissionsverhältnis:", "emissivity:"), 1100, 5250, false);
  text(c, o, format_number(in.Emissivity, "0.0#"), 4400, 5250, true);
  text(c, o, by_language(lang, "Absorptionsverhältnis:", "absorptivity:"), 1100, 5550, false);
  text(c, o, format_number(in.Absorptivity, "0.0#"), 4400, 5550, true);
  text(c, o, by_language(lang, "Anzahl Teilleiter:", "number of conductors:"), 6150, 5250, false);
  // For language 1 the bundle is printed as bundle_text gives it. Any other language prints the
  // bare count.
  text(c, o,
       lang == 1 ? bundle_text(lang, in.Bundle_count, false) : format_number(in.Bundle_count, "#0"),
       8800, 5250, true);
  text(c, o, by_language(lang, "Stromstärke (Teilleiter):", "amperage (single conductor):"), 6150,
       5550, false);
  text(c, o, by_language(lang, "Stromstärke:", "amperage:"), 6150, 5850, false);
  text(c, o, by_language(lang, "Leitertemperatur:", "conductor temperature:"), 6150, 6150, false);
  // At most one of the three value cells on the right is filled. With 400 A per subconductor and 2
  // conductors, the per-subconductor cell shows 400 A when the flag for a bundle total is 0, and
  // the amperage row shows 800 A when that flag is -1. Flag combinations matching none of the
  // branches leave all three cells blank.
  const bool temperature_sought =
      in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1;
  if (temperature_sought && in.Current_is_bundle_total == 0) {
    text(c, o, format_number(to_double(in.Current_per_subconductor_text), "#####"), 9400, 5550,
         true);
    text(c, o, "A", 10000, 5550, false);
  } else if (temperature_sought && in.Current_is_bundle_total == -1) {
    text(c, o,
         format_number(to_double(in.Current_per_subconductor_text) * in.Bundle_count, "#####0"),
         9400, 5850, true);
    text(c, o, "A", 10000, 5850, false);
  } else if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0) {
    text(c, o, format_number(in.Conductor_temperature, "##0.0#"), 9400, 6150, true);
    text(c, o, "°C", 10000, 6150, false);
  }
}

// Draws the conductor data box and, in its lower part, the layer material data. The box spans y
// 5650 to 9950 after the -4950 offset.
void conductor_box(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  const Origin o{0, -4950};
  c.DrawWidth = 3;
  c.Box(900, o.y + 10600, 10800, o.y + 14900, c.ForeColor);
  c.Line(900, o.y + 11000, 10800, o.y + 11000);
  c.DrawWidth = 1;
  // Draws the twelve row rules from 11300 to 14600, one every 300.
  for (double y = 11300; y <= 14600; y += 300) c.Line(900, o.y + y, 10800, o.y + y);
  struct V {
    double x, y1, y2;
  };
  // Vertical dividers as x with a y range each. Each one splits only the rows its range covers, so
  // the grid differs between rows.
  for (const V& v :
       {V{3500, 11000, 12800}, V{3500, 13100, 14900}, V{5500, 11600, 12800}, V{7000, 11600, 12200},
        V{8900, 11900, 12200}, V{9800, 11900, 12200}, V{8500, 12200, 12800}})
    c.Line(v.x, o.y + v.y1, v.x, o.y + v.y2);
  auto label = [&](const char* german, const char* english, double x, double y) {
    text(c, o, by_language(lang, german, english), x, y, false);
  };
  text(c, o, by_language(lang, "Leiterdaten", "conductor data"), 1100, 10850, true);
  label("Leiterart:", "conductor type:", 1100, 11150);
  text(c, o, conductor_type_text(lang, in.Conductor_type), 3600, 11150, true);
  label("Leiteroberfläche:", "conductor shape:", 1100, 11450);
  text(c, o, conductor_shape_text(lang, in.Conductor_shape, true), 3600, 11450, true);
  label("Bezeichnung 1:", "identificator 1:", 1100, 11750);
  // Typed texts are trimmed and clipped before the divider given as right. This keeps a long
  // designation from running into the next column.
  user_text(c, o, trim(in.Cond_designation_1), 3600, 11750, 5500);
  label("Norm:", "standard:", 5600, 11750);
  user_text(c, o, trim(in.Cond_standard), 7200, 11750, 10800);
  label("Bezeichnung 2:", "identificator 2:", 1100, 12050);
  user_text(c, o, trim(in.Cond_designation_2), 3600, 12050, 5500);
  label("gültig ab (Jahr):", "valid since (year):", 5600, 12050);
  text(c, o, format_number(in.Cond_standard_year, "0000"), 7200, 12050, true);
  label("Monat:", "month:", 9000, 12050);
  text(c, o, format_number(in.Cond_standard_month, "00"), 10200, 12050, true);
  label("Querschnittsfläche:", "total cross section area:", 1100, 12350);
  text(c, o, format_number(in.Cond_cross_section, "####0"), 3600, 12350, true);
  text(c, o, "mm^2", 4500, 12350, false);
  label("Durchmesser:", "conductor diameter:", 1100, 12650);
  text(c, o, format_number(in.Conductor_diameter, "####0"), 3600, 12650, true);
  text(c, o, "mm", 4500, 12650, false);
  label("Dauerstrombelastbarkeit:", "cont. current carrying capacity:", 5600, 12350);
  const std::string rated = format_number(in.Cond_rated_current, "#####0");
  // The rated current is formatted first and then read back. A dash stands in when that text reads
  // as zero, so an unset 0 prints "-" rather than "0".
  text(c, o, to_double(rated) == 0.0 ? "-" : rated, 8600, 12350, true);
  text(c, o, " A", 9500, 12350, false);
  label("bei max. Leitertemperatur:", "at max. conductor temperature:", 5600, 12650);
  // The maximum temperature, by contrast, is compared unformatted. Only an exact 0.0 prints as a
  // dash.
  text(c, o, in.Cond_max_temperature == 0.0 ? "-" : format_number(in.Cond_max_temperature, "##0.0"),
       8600, 12650, true);
  text(c, o, "°C", 9500, 12650, false);
  text(c, o, by_language(lang, "Leitermaterial-Daten", "conductor layer data"), 1100, 12950, true);
  struct Row {
    const char* german;
    const char* english;
    std::string value;
    const char* unit;
    double y;
  };
  for (const Row& r :
       {Row{"Wandstärke:", "wall thickness:", format_number(in.Layer_wire_diameter, "######0.0#"),
            "mm", 13250},
        Row{"Materialdichte:", "density of material:", format_number(in.Layer_density, "#####0"),
            "kg / m^3", 13550},
        Row{"spez. Wärmekapazität:", "heat capacity:",
            format_number(in.Layer_heat_capacity, "###0"), "J / kg * K", 13850},
        Row{"T.-Koeffizient Wärmekapazität:", "temp.-coeff. heat capacity:",
            format_number(in.Layer_heat_capacity_tc, "####0.##"), "10^-4 / K", 14150},
        Row{"DC-Resistivität:", "DC-Resistivity at 20°C :",
            format_number(in.Layer_dc_resistivity_20C, "###0.00#"), "nOhm * m", 14450},
        Row{"T-Koeff. DC-Resistivität:", "temp. coeff. DC-resistivity:",
            format_number(in.Layer_resistivity_alpha, "###0.00#"), "10^-3 / K", 14750}}) {
    label(r.german, r.english, 1100, r.y);
    text(c, o, r.value, 3600, r.y, true);
    text(c, o, r.unit, 4500, r.y, false);
  }
}

// Writes the result of the last steady run as two centred lines in 9-point bold. The first line is
// a sentence naming the given value, and the second gives the computed one.
void result_box(Canvas& c, int16_t lang) {
  const model::InputData& in = model::input();
  const Origin o{0, 300};
  c.DrawWidth = 3;
  c.Box(900, o.y + 9900, 10800, o.y + 11100, c.ForeColor);
  c.Line(900, o.y + 10300, 10800, o.y + 10300);
  c.DrawWidth = 1;
  text(c, o, by_language(lang, "Berechnungsergebnis", "calculation result"), 1100, 10150, true);
  // Seeking the current also needs the flag for a bundle total to be 0. Seeking the temperature
  // accepts either setting of that flag. When neither case holds, both lines stay empty and the
  // box is drawn with its heading only.
  const bool temperature_sought =
      in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1;
  const bool current_sought = in.Mode_current_from_temperature == -1 &&
                              in.Mode_temperature_from_current == 0 &&
                              in.Current_is_bundle_total == 0;
  std::string line1, line2;
  const std::string preposition = by_language(lang, "nach", "by");
  const auto& point = model::checks().Last_result_point;
  if (temperature_sought) {
    const std::string i =
        format_number(to_double(in.Current_per_subconductor_text) * in.Bundle_count, "#####0");
    const std::string b = bundle_text(lang, in.Bundle_count, false);
    line1 =
        by_language(lang, "Bei " + i + " A Stromstärke des " + b + " beträgt die Seiltemperatur ",
                    "At " + i + " A current load of the " + b + " the conductor temperature is ");
    // point[1] holds the temperature printed here. point[0] below is the current per subconductor,
    // multiplied by the count: 600 A across 3 conductors prints 1800 A.
    line2 = format_number(point[1], "###0.0") + " °C " + preposition + " Puffer";
  } else if (current_sought) {
    const std::string t = number_text(in.Conductor_temperature);
    const std::string b = bundle_text(lang, in.Bundle_count, true);
    line1 = by_language(
        lang, "Bei " + t + " °C mittlere Leitertemperatur beträgt die Stromstärke des " + b,
        "At " + t + " °C averaged conductor temperature the current load of the " + b);
    line2 = format_number(point[0] * in.Bundle_count, "####0") + " A " + preposition + " Puffer";
  }
  if (temperature_sought || current_sought) {
    // With any Method_Puffer other than 1, only the sentence is printed. Otherwise the TB207 check
    // is run again, and on failure "Puffer: Error!" replaces the result line.
    if (in.Method_Puffer != 1) {
      line2.clear();
    } else {
      // The check runs quietly: its failure is the error mark, not a box. An
      // error that abandons the printout gives the caller mode back too.
      VariedInputsGuard restore;
      steady::CallerModeGuard quiet(2);
      const steady::MethodOutcome check = report_method(steady::Method::kTB207);
      if (!check.ok) line2 = "Puffer: Error!";
    }
  }
  set_font(c, 9, true);
  place_text(c, line1, 5850, o.y + 10570, Across::kCentre, Down::kMiddle);
  place_text(c, line2, 5850, o.y + 10870, Across::kCentre, Down::kMiddle);
}

}  // namespace

// Fills sheet one in a fixed order: input boxes, conductor box, result box, footer. Only then are
// the result-table sheets added, when there is a table to draw.
void S01_print_tab_stat_TBB_1(platform::Document& doc) {
  // The print retry counter starts at zero for every printout.
  model::error_context().Print_retry_counter = 0;
  const int16_t lang = model::language().Print_language;
  Canvas& c = doc.new_sheet(platform::Orientation::kPortrait);
  boxes(c, lang);
  conductor_box(c, lang);
  result_box(c, lang);
  report_footer(c, {0, 0});
  const std::optional<ReportTable> table = report_table();
  if (!table) return;
  // The page label on sheet one is written only here, because the table's sheet count is known
  // only now. This is the label left empty in the title box.
  report_sheet_label(c, sheet_label(lang, 1, table->paging.sheet_count));
  // The table sheets use the busbar layout constants, which give this report its own headings,
  // rules, cell size and footer placement.
  draw_table_sheets(doc, *table, kBusbarTableSheets);
}

}  // namespace kelo::print
