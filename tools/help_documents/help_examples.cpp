/*
 * Holds the inputs of the help documents' worked examples and turns them into Markdown. Named
 * input groups (method ticks, sample conductors, site and weather, changes of state, the
 * short-circuit form) and examples that combine groups with runs are built once into static
 * vectors, and are looked up by name with a linear search that throws std::runtime_error when the
 * name is absent. with_input_tables replaces each {{inputs:NAME}} with a page/input/value table
 * and then hands the text to with_batch_tables, which fills {{cells:SHEET}} from the transient
 * batch cells. input_figures gathers the "in_KEY" values from keyed inputs, example runs and batch
 * cells.
 */
#include "help_examples.h"

#include <array>
#include <functional>
#include <regex>
#include <stdexcept>

#include "platform/workbook.h"

namespace kelo::help {
namespace {

// One typing entry; every typed value is written with a decimal point and only localised when
// shown.
Entry type(const char* box, const char* value) {
  return {Act::kType, box, value};
}

// A box that types one value; an empty key means no "in_KEY" figure, and the empty join and choice
// texts are never read because there is only one typed value.
Input box(int page, const char* german, const char* english, const char* unit, const char* name,
          const char* value, const char* key = "") {
  return {page, german, english, unit, {type(name, value)}, "", key, "", ""};
}

// The "1" value is not shown: shown_value prints "ticked" or "angekreuzt" for a lone tick entry.
// The page is always 0.
Input tick(const char* german, const char* english, const char* name) {
  return {0, german, english, "", {{Act::kTick, name, "1"}}, "", "", "", ""};
}

// Mirrors tick; a lone untick entry shows as "not ticked" or "nicht angekreuzt".
Input untick(const char* german, const char* english, const char* name) {
  return {0, german, english, "", {{Act::kUntick, name, "0"}}, "", "", "", ""};
}

// The site and weather of every overhead and busbar example: a clear summer
// noon, a light wind across an east-west line, one conductor.
InputGroup site() {
  // The date and time rows each type two boxes joined by the row's join text: the date shows as
  // "21.6", and the time as "12:00" because shown_value pads the one-digit minute "0" to "00".
  return {
      "site",
      {
          box(0, "Höhe der Freileitung / Anlage über N.N", "altitude above sea level", "m", "Text3",
              "300"),
          box(0, "Winkel Leiter-/ Nordrichtung", "conductor angle relative to North", "°", "Text27",
              "90"),
          box(0, "geographischer Breitengrad", "latitude", "°", "Text25", "50.8"),
          box(0, "geographischer Längengrad", "longitude", "°", "Text24", "6.1"),
          box(0, "Längengrad der örtlichen Standardzeit", "longitude of local standard time", "°",
              "Text26", "15"),
          {0,
           "Datum (Tag. Monat)",
           "date (day.month)",
           "",
           {type("Text30", "21"), type("Text29", "6")},
           ".",
           "",
           "",
           ""},
          {0,
           "Uhrzeit (Stunden:Minuten)",
           "time (hour:minute)",
           "",
           {type("Text28", "12"), type("Text15", "0")},
           ":",
           "",
           "",
           ""},
          box(0, "Windgeschwindigkeit in Leiterhöhe", "wind speed at conductor level", "m/s",
              "Text11", "0.6"),
          box(0, "Winkel Wind- / Nordrichtung", "wind angle relative to North", "°", "Text1", "0"),
          // The caption-less boxes in front of the two temperatures.
          untick("Kästchen vor Umgebungstemperatur", "tick box before ambient temperature",
                 "Check1"),
          box(0, "Umgebungstemperatur", "ambient temperature", "°C", "Text19", "35"),
          untick("Kästchen vor Bodentemperatur", "tick box before ground temperature", "Check8"),
          box(0, "Bodentemperatur", "ground temperature", "°C", "Text36", "35"),
          box(0, "Bodenbeschaffenheit (Albedo)", "ground reflectivity / albedo", "", "Text37",
              "0.2"),
          box(0, "Globalstrahlung", "solar heating", "W/m²", "Text14", "900"),
          box(0, "Bewölkungsgrad", "clearness ratio", "", "Text43", "1"),
          box(0, "Spannfeldlänge", "span length", "m", "Text44", "350"),
          box(0, "Höhendifferenz der Aufhängepunkte", "difference of altitude", "m", "Text45", "0"),
          box(0, "Netzfrequenz", "frequency", "Hz", "Text17", "50"),
          box(0, "Emissionsverhältnis", "emissivity", "", "Text2", "0.5"),
          box(0, "Absorptionsverhältnis", "absorptivity", "", "Text31", "0.5"),
          {0,
           "Anzahl Teilleiter",
           "number of conductors",
           "",
           {{Act::kPick, "Combo3", "0"}},
           "",
           "",
           "Einzel-Leiter",
           "single conductor"},
      }};
}

// The button reads the transfer file Einseil1.dat without a dialog; the
// example's sample conductor is copied over it first.
Input take_over(const char* sample_file) {
  // The press entry's value carries the sample file name, and the choice texts are built by
  // std::string concatenation so the file name appears in the table's value column.
  return {
      1,
      "Ausgewählten Leiter in Berechnungsprogramm übernehmen",
      "Read-in the selected conductor to the calculation program",
      "",
      {{Act::kPress, "Command4", sample_file}},
      "",
      "",
      std::string("gedrückt: liest Einseil1.dat (eine Kopie von ") + sample_file + ") ohne Dialog",
      std::string("pressed: reads Einseil1.dat (a copy of ") + sample_file + ") without a dialog"};
}

// The sample steel-cored aluminium conductor with the DC resistance model
// and the radial thermal conductivity TB 601 asks for.
InputGroup acsr() {
  // Every input of this group is on page 1, the conductor tab of the input form.
  return {"acsr",
          {
              take_over("243-AL1_39-ST1A.dat"),
              {1,
               "Berechnung mit DC-Widerstand bei 20°C",
               "calculation with DC-resistance at 20°C",
               "",
               {{Act::kChoose, "Option11", "1"}},
               "",
               "",
               "gewählt",
               "chosen"},
              box(1, "Radiale thermische Leitfähigkeit … unterhalb KPT",
                  "radial thermal conductivity … below KPT", "W/(m K)", "Text23", "1.5"),
              box(1, "Knie-Punkt-Temperatur KPT bei Verbundleitern",
                  "knee-point-temperature KPT of steel reinforced or composite conductors", "°C",
                  "Text7", "100"),
              box(1, "Radiale thermische Leitfähigkeit bei Verbundleitern oberhalb KPT",
                  "radial thermal conductivity of steel reinforced or composite conductors above "
                  "KPT",
                  "W/(m K)", "Text40", "1.5"),
          }};
}

// The same caption serves both languages and both groups that tick Check5, overhead_methods and
// tb601_only.
const char* kTB601de = "Cigre TB 601 - 2014";
const char* kTB601en = "Cigre TB 601 - 2014";

// Two entries, choose then type, so shown_value skips the option and shows only the typed value
// with its unit, e.g. "80 °C". input_figures takes the first typed value, so the key yields in_KEY
// = celsius; an empty key adds no figure.
Input temperature_given(const char* celsius, const char* key) {
  return {0,
          "Leitertemperatur",
          "conductor temperature",
          "°C",
          {{Act::kChoose, "Option1", "1"}, type("Text16", celsius)},
          "",
          key,
          "",
          ""};
}

// Like temperature_given, but chooses Option2 and types the current into Text18, e.g. "645 A".
Input current_given(const char* ampere, const char* key) {
  return {0,
          "Stromstärke (Teilleiter)",
          "current (single conductor)",
          "A",
          {{Act::kChoose, "Option2", "1"}, type("Text18", ampere)},
          "",
          key,
          "",
          ""};
}

// Group names must be unique: input_group returns the first match. The short-circuit group is
// appended after these by input_groups.
std::vector<InputGroup> make_groups() {
  return {
      {"overhead_methods",
       {tick(kTB601de, kTB601en, "Check5"),
        tick("Cigre TB 207 - 2002", "Cigre TB 207 - 2002", "Check2"),
        tick("WEBS - 1963", "WEBS - 1963", "Check3"),
        tick("KIRN - 1987", "KIRN - 1987", "Check4")}},
      {"tb601_only", {tick(kTB601de, kTB601en, "Check5")}},
      {"busbar_method",
       {tick("RWTH Aachen / Puffer 2018 (Kreisring-Stromschiene)",
             "RWTH Aachen / Puffer (Tubular bus bar)", "Check6")}},
      acsr(),
      {"tube", {take_over("Tube_100x8_AlMgSi.dat")}},
      site(),
      // Two changes of state from the steady state: the time until 80 °C at
      // 700 A, then the temperature after 10 minutes at 500 A.
      {"changes_of_state",
       {
           // A row's option names the quantity sought.
           {3,
            "Zustandsänderung 1: Option Zeitdauer",
            "change-of-state 1: option period",
            "",
            {{Act::kChoose, "Option3_3", "1"}},
            "",
            "",
            "gewählt: die Zeitdauer wird gesucht",
            "chosen: the period is sought"},
           box(3, "Zustandsänderung 1: Stromstärke neu", "change-of-state 1: current (new)", "A",
               "Text32_0", "700", "step1_current"),
           box(3, "Zustandsänderung 1: Temperatur neu", "change-of-state 1: temperature (new)",
               "°C", "Text32_1", "80", "step1_temperature"),
           {3,
            "Zustandsänderung 2: Option Temperatur neu",
            "change-of-state 2: option temperature (new)",
            "",
            {{Act::kChoose, "Option4_2", "1"}},
            "",
            "",
            "gewählt: die Temperatur wird gesucht",
            "chosen: the temperature is sought"},
           box(3, "Zustandsänderung 2: Stromstärke neu", "change-of-state 2: current (new)", "A",
               "Text33_0", "500", "step2_current"),
           box(3, "Zustandsänderung 2: Zeitdauer", "change-of-state 2: period", "min", "Text33_2",
               "10", "step2_minutes"),
       }},
  };
}

// Each example lists its groups, entered in that order, and then its runs in order;
// inputs_up_to(e, 0) gives the groups plus run 0. Building this calls input_group, so the first
// call of examples() also initialises input_groups. The changes_of_state example reuses that
// group's inputs as its transient second run, so the same rows appear both as a document table and
// as typed inputs.
std::vector<Example> make_examples() {
  return {
      {"overhead",
       {"overhead_methods", "acsr", "site"},
       {{{temperature_given("80", "overhead_temperature")}, false},
        // Kirn would warn that its temperature lies beyond its range: TB 601 alone.
        {{untick("Cigre TB 207 - 2002", "Cigre TB 207 - 2002", "Check2"),
          untick("WEBS - 1963", "WEBS - 1963", "Check3"),
          untick("KIRN - 1987", "KIRN - 1987", "Check4"), current_given("645", "overhead_current")},
         false}}},
      {"busbar",
       {"busbar_method", "tube", "site"},
       {{{temperature_given("65", "busbar_temperature")}, false},
        {{current_given("2950", "busbar_current_given")}, false}}},
      {"changes_of_state",
       {"tb601_only", "acsr", "site"},
       {{{current_given("400", "steady_current")}, false},
        {input_group("changes_of_state").inputs, true}}},
      // The transient batch's row: its PATL at this temperature.
      {"tatl", {"tb601_only", "acsr", "site"}, {{{temperature_given("80", "")}, false}}},
  };
}

// Takes the string by value and edits the copy; for German every '.' becomes ',', so "50.8" is
// shown as "50,8".
std::string localised(std::string v, bool german) {
  if (german)
    for (char& c : v)
      if (c == '.') c = ',';
  return v;
}

// Expects at least one entry, because front() is read unconditionally.
std::string shown_value(const Input& in, bool german) {
  const Entry& first = in.entries.front();
  // A lone non-typing entry shows a fixed text: tick, untick, or otherwise the row's choice text
  // (choose, pick, press). Rows that mix an option with a typed box fall through to the typed
  // path.
  if (first.act != Act::kType && in.entries.size() == 1) switch (first.act) {
      case Act::kTick:
        return german ? "angekreuzt" : "ticked";
      case Act::kUntick:
        return german ? "nicht angekreuzt" : "not ticked";
      default:
        return german ? in.choice_german : in.choice_english;
    }
  std::string out;
  for (const Entry& e : in.entries) {
    if (e.act != Act::kType) continue;
    // The join goes only between typed values, so a date gives "21" + "." + "6" = "21.6". Because
    // the join is added outside localised, German keeps the dot.
    if (!out.empty()) out += in.join;
    // A time shows its minutes with two digits.
    out += (in.join == ":" && !out.empty() && e.value.size() == 1) ? "0" + e.value
                                                                   : localised(e.value, german);
  }
  // The unit follows after one space, e.g. "300 m"; a row without a unit adds nothing.
  if (!in.unit.empty()) out += " " + in.unit;
  return out;
}

// Declared ahead so that page_name can call it; it is defined after the short-circuit group.
const char* short_circuit_page_name(int page);

// On the input form only pages 0 and 1 have their own names, and every other page number (3 here)
// gets the changes-of-state tab's name. Short-circuit page names ignore the language.
const char* page_name(Form form, int page, bool german) {
  if (form == Form::kShortCircuit) return short_circuit_page_name(page);
  switch (page) {
    case 0:
      return german ? "Berechnungsverfahren u. Eingabedaten" : "calculation method & input data";
    case 1:
      return german ? "Leiterdaten" : "conductor data";
    default:
      return german ? "Eingabe Zustandsänderungen u. Ergebnisse transiente Zustände"
                    : "input data & result unsteady-state-calculation";
  }
}

// Each match of the placeholder replaced by what its first group names.
std::string replaced(const std::string& markdown, const std::regex& placeholder,
                     const std::function<std::string(const std::string&)>& by) {
  // Copies the text between matches and appends by(first group) for each match, with `from`
  // tracking the end of the last match. Text without matches comes back unchanged, and an
  // exception from by propagates.
  std::string out;
  auto from = markdown.cbegin();
  for (std::sregex_iterator it(markdown.begin(), markdown.end(), placeholder), end; it != end;
       ++it) {
    // position() is an offset from markdown's start because the iterator runs over the whole
    // string.
    out.append(from, markdown.cbegin() + it->position());
    out += by((*it)[1].str());
    from = markdown.cbegin() + it->position() + it->length();
  }
  out.append(from, markdown.cend());
  return out;
}

// ---- the short-circuit form's worked example ----
// The form is German only: its captions and entries serve both languages.

Input ks_box(int page, const char* caption, const char* unit, const char* name, const char* value,
             const char* key) {
  // The form is German only, so one caption fills both the German and English columns.
  return {page, caption, caption, unit, {type(name, value)}, "", key, "", ""};
}

// Starts from an empty box and replaces its entry with a pick of the index; with no key and one
// non-typing entry, the table shows the entry text.
Input ks_list(int page, const char* caption, const char* name, int index, const char* entry) {
  Input in = ks_box(page, caption, "", name, "", "");
  in.entries = {{Act::kPick, name, std::to_string(index)}};
  in.choice_german = in.choice_english = entry;
  return in;
}

// 20 kA far from the generator for 0.5 s on the aluminium of 243-AL1/39-ST1A
// (26 wires of 3.45 mm), a bare conductor: every input the form asks for, in
// the screen's order. The lists come before the boxes they close.
InputGroup short_circuit_group() {
  // Tagged kShortCircuit so page_name uses the form's own page names, "Eingabedaten" for 0 and
  // "Leiterdaten" for 1.
  return {
      "short_circuit",
      {
          ks_box(0, "Frequenz des Stromkreises", "Hz", "Text3", "50", "ks_frequency"),
          ks_list(0, "Strombegrenzende Schaltgeräte", "Combo1", 1, "nein"),
          ks_list(0, "Kurzschluß generatornah / generatorfern", "Combo2", 2, "generatorfern"),
          ks_box(0, "Faktor kappa", "", "Text26", "1.8", "ks_kappa"),
          ks_box(0, "Anfangskurzschlußwechselstrom Ik\"", "kA", "Text25", "20", "ks_ik"),
          ks_list(0, "Anzahl der Kurzschlußstromflüsse", "Combo3", 1, "1"),
          ks_box(0, "Dauer des 1. Stromflusses T_k1", "s", "Text27", "0.5", "ks_tk1"),
          ks_list(0, "blanker Leiter / elektrisches Betriebsmittel", "Combo5", 1, "blanker Leiter"),
          ks_box(0, "Bemessungs-Kurzzeit T_kr", "s", "Text6", "1", "ks_tkr"),
          ks_box(0, "Temperatur bei Kurzschlußbeginn theta_b", "°C", "Text11", "80", "ks_theta_b"),
          ks_box(0, "- bei Kurzschlußende theta_e", "°C", "Text14", "200", "ks_theta_e"),
          ks_box(1, "Leitermaterialquerschnitt", "mm²", "Text5", "243.05", "ks_area"),
          ks_list(1, "Auswahl Leitermaterialen mit vordefinierte Materialparametern", "Combo4", 2,
                  "Aluminium, Aluminiumlegierung (AlMgSi),Al/St, AlMgSi/St"),
      },
      Form::kShortCircuit};
}

// Any page other than 0 is named "Leiterdaten".
const char* short_circuit_page_name(int page) {
  return page == 0 ? "Eingabedaten" : "Leiterdaten";
}

}  // namespace

const std::vector<InputGroup>& input_groups() {
  // Built once on first call: the input-form groups, then the short-circuit group last.
  static const std::vector<InputGroup> groups = [] {
    std::vector<InputGroup> all = make_groups();
    all.push_back(short_circuit_group());
    return all;
  }();
  return groups;
}

// Linear search that returns the first group whose name matches; used by placeholders, examples
// and inputs_up_to.
const InputGroup& input_group(std::string_view name) {
  for (const InputGroup& g : input_groups())
    if (g.name == name) return g;
  throw std::runtime_error("no input group " + std::string(name));
}

const std::vector<Example>& examples() {
  // make_examples reads input_group, so this also builds the groups on first use.
  static const std::vector<Example> all = make_examples();
  return all;
}

const Example& example(std::string_view name) {
  for (const Example& e : examples())
    if (e.name == name) return e;
  throw std::runtime_error("no worked example " + std::string(name));
}

// Groups first in listed order, then runs 0..last_run. The r < size bound clamps a too-large
// last_run to all runs. An unknown group name throws from input_group.
std::vector<Input> inputs_up_to(const Example& e, size_t last_run) {
  std::vector<Input> out;
  for (const std::string& g : e.groups) {
    const auto& in = input_group(g).inputs;
    out.insert(out.end(), in.begin(), in.end());
  }
  for (size_t r = 0; r <= last_run && r < e.runs.size(); ++r)
    out.insert(out.end(), e.runs[r].inputs.begin(), e.runs[r].inputs.end());
  return out;
}

std::array<std::string, 3> input_table_headings(bool german) {
  if (german) return {"Seite", "Eingabe", "Wert"};
  return {"page", "input", "value"};
}

std::string input_table(const InputGroup& group, bool german) {
  const std::array<std::string, 3> h = input_table_headings(german);
  // The heading row followed by the Markdown separator row of three columns.
  std::string out = "| " + h[0] + " | " + h[1] + " | " + h[2] + " |\n|---|---|---|\n";
  for (const Input& in : group.inputs)
    out += std::string("| ") + page_name(group.form, in.page, german) + " | " +
           (german ? in.german : in.english) + " | " + shown_value(in, german) + " |\n";
  return out;
}

// Values keep the decimal point. Group inputs are added first, then example runs, then keyed batch
// cells, and a later write to the same key overwrites an earlier one. E.g. current_given("645",
// "overhead_current") gives in_overhead_current = "645".
std::map<std::string, std::string> input_figures() {
  std::map<std::string, std::string> f;
  auto add = [&f](const std::vector<Input>& inputs) {
    for (const Input& in : inputs) {
      // Only the first typed entry counts; a keyed row with no typed entry adds nothing.
      if (in.key.empty()) continue;
      for (const Entry& e : in.entries) {
        if (e.act != Act::kType) continue;
        f["in_" + in.key] = e.value;
        break;
      }
    }
  };
  for (const InputGroup& g : input_groups()) add(g.inputs);
  for (const Example& e : examples())
    for (const ExampleRun& r : e.runs) add(r.inputs);
  for (const BatchCell& c : tatl_batch_cells())
    if (!c.key.empty()) f["in_" + c.key] = c.value;
  return f;
}

std::string with_input_tables(const std::string& markdown, bool german) {
  // Only lowercase letters, digits and '_' are matched, so any other {{inputs:...}} text stays as
  // written. Group tables are filled before the batch tables.
  static const std::regex placeholder(R"(\{\{inputs:([a-z0-9_]+)\}\})");
  return with_batch_tables(replaced(markdown, placeholder,
                                    [german](const std::string& name) {
                                      return input_table(input_group(name), german);
                                    }),
                           german);
}

}  // namespace kelo::help

// The transient batch's example.
namespace kelo::help {
namespace {

// A cell on the fixed_input sheet, always column 3, whose row is given; e.g. row 11 is the
// altitude cell.
BatchCell fixed(int row, const char* german, const char* english, const char* unit,
                const char* value, const char* key = "") {
  return {"fixed_input", row, 3, german, english, unit, value, key};
}

// A cell of the example's row on variable_input_result: row 4 always, the column varying per
// quantity.
BatchCell per_row(int column, const char* german, const char* english, const char* unit,
                  const char* value, const char* key = "") {
  return {"variable_input_result", 4, column, german, english, unit, value, key};
}

// The conductor is the one the take-over brings in the other examples
// (243-AL1/39-ST1A), with the same radial conductivities and knee point;
// the site and weather are theirs, the wind's angle to the conductor
// folded as the form folds it. One preload only: the list ends at C65.
std::vector<BatchCell> make_batch_cells() {
  // Only the preload, the limit temperature and the time span carry keys; tatl_figures reads those
  // three through tatl_batch_cell, and input_figures publishes them as in_tatl_*.
  return {
      fixed(11, "Höhe über N.N.", "Altitude above sea level", "m", "300"),
      fixed(13, "Netzfrequenz", "Network frequency", "Hz", "50"),
      fixed(14, "Anzahl Teilleiter", "Number of sub-conductors", "", "1"),
      fixed(21, "Leiterart", "Conductor type", "", "2"),
      fixed(22, "Oberfläche", "Surface", "", "1"),
      fixed(23, "Außendurchmesser", "Outer diameter", "mm", "21.8"),
      fixed(24, "Mittlerer geometrischer Radius angegeben", "Geometric mean radius given", "", "0"),
      fixed(27, "Widerstandsmodell", "Resistance model", "", "1"),
      fixed(28, "Gleichstromwiderstand bei 20 °C", "DC resistance at 20 °C", "Ω/km", "0.1188"),
      fixed(43, "Anzahl Drähte des Leitermaterials", "Number of wires of the conductor material",
            "", "26"),
      fixed(44, "Drahtdurchmesser des Leitermaterials", "Wire diameter of the conductor material",
            "mm", "3.45"),
      fixed(45, "Anzahl der Lagen des Leitermaterials",
            "Number of layers of the conductor material", "", "2"),
      fixed(46, "Querschnitt des Leitermaterials", "Cross-section of the conductor material", "mm²",
            "243.05"),
      fixed(47, "Dichte des Leitermaterials", "Density of the conductor material", "kg/m³", "2703"),
      fixed(48, "Spezifische Wärmekapazität des Leitermaterials bei 20 °C",
            "Specific heat capacity of the conductor material at 20 °C", "J/(kg·K)", "897"),
      fixed(49, "Temperaturkoeffizient der Wärmekapazität",
            "Temperature coefficient of the heat capacity", "10⁻⁴/K", "3.8"),
      fixed(50, "Spezifischer Gleichstromwiderstand bei 20 °C", "DC resistivity at 20 °C", "nΩ·m",
            "28.264"),
      fixed(51, "Linearer Temperaturkoeffizient des Widerstands",
            "Linear temperature coefficient of the resistivity", "10⁻³/K", "4.03"),
      fixed(52, "Quadratischer Temperaturkoeffizient des Widerstands",
            "Quadratic temperature coefficient of the resistivity", "10⁻⁷/K²", "8"),
      fixed(53, "Kerndurchmesser", "Core diameter", "mm", "8.04"),
      fixed(54, "Anzahl Kerndrähte", "Number of core wires", "", "7"),
      fixed(55, "Durchmesser der Kerndrähte", "Core wire diameter", "mm", "2.68"),
      fixed(56, "Dichte des Kernmaterials", "Density of the core material", "kg/m³", "7780"),
      fixed(57, "Spezifische Wärmekapazität des Kernmaterials bei 20 °C",
            "Specific heat capacity of the core material at 20 °C", "J/(kg·K)", "481"),
      fixed(58, "Temperaturkoeffizient der Wärmekapazität",
            "Temperature coefficient of the heat capacity", "10⁻⁴/K", "1"),
      fixed(60, "Radiale Wärmeleitfähigkeit unter dem Knickpunkt",
            "Radial thermal conductivity below the knee point", "W/(m·K)", "1.5"),
      fixed(61, "Knickpunkt-Temperatur", "Knee-point temperature", "°C", "100"),
      fixed(62, "Radiale Wärmeleitfähigkeit über dem Knickpunkt",
            "Radial thermal conductivity above the knee point", "W/(m·K)", "1.5"),
      fixed(64, "Vorlast 1", "Preload 1", "%", "70", "tatl_preload_percent"),
      per_row(2, "aktiv (1 = berechnen, leer = Ende)", "active (1 = calculate, empty = end)", "",
              "1"),
      per_row(4, "Windgeschwindigkeit", "Wind speed", "m/s", "0.6"),
      per_row(5, "Winkel Wind / Leiter", "Angle wind / conductor", "°", "90"),
      per_row(6, "Emissionsverhältnis", "Emissivity", "", "0.5"),
      per_row(7, "Absorptionsverhältnis", "Absorptivity", "", "0.5"),
      per_row(8, "Umgebungstemperatur", "Ambient temperature", "°C", "35"),
      per_row(9, "Globalstrahlung", "Global radiation", "W/m²", "900"),
      per_row(10, "Maximale Leitertemperatur", "Maximum conductor temperature", "°C", "80",
              "tatl_limit_temperature"),
      per_row(11, "TATL-Zeitdauer", "TATL time span", "s", "900", "tatl_time_span"),
  };
}

}  // namespace

const std::vector<BatchCell>& tatl_batch_cells() {
  // Built once on first call and shared by lookups, tables and input_figures.
  static const std::vector<BatchCell> cells = make_batch_cells();
  return cells;
}

// Returns the first cell with this key, otherwise throws.
const BatchCell& tatl_batch_cell(std::string_view key) {
  for (const BatchCell& c : tatl_batch_cells())
    if (c.key == key) return c;
  throw std::runtime_error("no batch cell " + std::string(key));
}

// Lists in order the cells whose sheet matches, each with its cell name from platform::cell_name,
// caption, localised value and optional unit.
std::string batch_cell_table(std::string_view sheet, bool german) {
  std::string out = german ? "| Zelle | Eingabe | Wert |\n|---|---|---|\n"
                           : "| cell | input | value |\n|---|---|---|\n";
  // If no cell matched, the table would be headings only, so the call throws instead and an
  // unknown sheet name fails.
  bool any = false;
  for (const BatchCell& c : tatl_batch_cells()) {
    if (c.sheet != sheet) continue;
    any = true;
    out += "| " + platform::cell_name(c.row, c.column) + " | " + (german ? c.german : c.english) +
           " | " + localised(c.value, german) + (c.unit.empty() ? "" : " " + c.unit) + " |\n";
  }
  if (!any) throw std::runtime_error("no batch cells on sheet " + std::string(sheet));
  return out;
}

std::string with_batch_tables(const std::string& markdown, bool german) {
  // This pattern allows only lowercase letters and '_', which covers both sheet names
  // "fixed_input" and "variable_input_result".
  static const std::regex placeholder(R"(\{\{cells:([a-z_]+)\}\})");
  return replaced(markdown, placeholder,
                  [german](const std::string& sheet) { return batch_cell_table(sheet, german); });
}

}  // namespace kelo::help
