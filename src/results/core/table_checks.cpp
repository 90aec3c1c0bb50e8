// The checks of the result table's inputs and the messages after a run.

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/convert.h"
#include "results/core/result_table.h"

namespace kelo::results {
namespace {

// Parts are joined with CR LF between them and none after the last; an empty list gives an empty
// string. An empty first part adds no separator, because the check looks at the text built so far.
std::string lines(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) {
    if (!text.empty()) text += "\r\n";
    text += p;
  }
  return text;
}

// Titles for a missing entry (incomplete) or a contradicting one (incorrect), chosen by failure()
// by language and kind.
constexpr std::string_view kIncompleteDe = "Unvollst\u00e4ndige Eingabe";
constexpr std::string_view kIncompleteEn = "Input incomplete !";
constexpr std::string_view kIncorrectDe = "fehlerhafte Eingabe ";
constexpr std::string_view kIncorrectEn = "Input incorrect !";

// focus names the control that should get the focus, for example "Text5" for the start value.
CheckFailure failure(bool german, std::string text, bool incomplete, const char* focus) {
  std::string_view title = german ? (incomplete ? kIncompleteDe : kIncorrectDe)
                                  : (incomplete ? kIncompleteEn : kIncorrectEn);
  return {std::move(text), std::string(title), focus};
}

// The step numbers follow the order of check_table_inputs: 1 start missing, 2 end missing, 3 start
// above end, 4 equal bounds; any other number gives the step message. ambient changes the wording:
// in German it picks the second line, in English the first.
CheckFailure current_table_failure(int step, bool german, bool ambient) {
  const std::string_view where_de = ambient ? "der Umgebung gemacht." : "des Seiles gemacht.";
  switch (step) {
    case 1:
      return failure(
          german,
          german ? lines({"Es wurde keine Angabe zur Minimaltemperatur", where_de,
                          "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"})
                 : lines({ambient ? "You havn't made an input for minium ambient temperature. "
                                  : "You havn't made an input for minium conductor temperature. ",
                          "Please complete your input."}),
          true, "Text5");
    case 2:
      return failure(
          german,
          german ? lines({"Es wurde keine Angabe zur Maximaltemperatur", where_de,
                          "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"})
                 : lines({ambient ? "You havn't made an input for maximum ambient temperature. "
                                  : "You havn't made an input for maximum conductor temperature. ",
                          "Please complete your input."}),
          true, "Text6");
    case 3:
      return failure(german,
                     german ? lines({"Minimaltemperatur ist groesser als Maximaltemperatur !",
                                     "Bitte korrigieren Sie ihre Eingabe !"})
                            : lines({"Minimum temperature is higher than maximum temperature. ",
                                     "Please correct your input !"}),
                     false, "Text5");
    case 4:
      return failure(german,
                     german ? lines({"Minimaltemperatur gleich als Maximaltemperatur !",
                                     "Maximaltemperatur muss groesser Minimaltemperatur sein !",
                                     "Bitte korrigieren Sie ihre Eingabe !"})
                            : lines({"Minimum temperature is equal to maximum temperature. ",
                                     "Please correct your input !"}),
                     false, "Text5");
    default:
      return failure(german,
                     german ? lines({"Es wurde keine Angabe zur Schrittweite",
                                     "des Temperaturbereiches gemacht.",
                                     "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"})
                            : lines({"You havn't made an input for step range of temperature. ",
                                     "Please complete your input !"}),
                     true, "Combo1");
  }
}

// There is no case 4, because check_table_inputs refuses equal bounds only for a current table;
// any number above 3 gives the step message.
CheckFailure temperature_table_failure(int step, bool german) {
  switch (step) {
    case 1:
      return failure(german,
                     german
                         ? lines({"Es wurde keine Angabe zum Minimalstrom", "des Seiles gemacht.",
                                  "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"})
                         : lines({"You havn't made an input for minium current. ",
                                  "Please complete your input."}),
                     true, "Text5");
    case 2:
      return failure(german,
                     german
                         ? lines({"Es wurde keine Angabe zum Maximalstrom", "des Seiles gemacht.",
                                  "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !"})
                         : lines({"You havn't made an input for maxium current. ",
                                  "Please complete your input !"}),
                     true, "Text6");
    case 3:
      return failure(german,
                     german ? lines({"Unterer Stromwert ist groesser als oberer Stromwert !",
                                     "Bitte korrigieren Sie ihre Eingabe !"})
                            : lines({"Minimum current is higher than maximum current. ",
                                     "Please correct your input !"}),
                     false, "Text5");
    default:
      return failure(
          german,
          german ? lines({"Es wurde keine Angabe zur Schrittweite", "des Strombereiches gemacht.",
                          "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"})
                 : lines({"You havn't made an input for step range of current. ",
                          "Please complete your input !"}),
          true, "Combo1");
  }
}

// Focus goes to "Text8", the first wind-speed box.
CheckFailure no_wind_speed(bool german) {
  return failure(german,
                 german ? lines({"Es muss mindestens in einem Feld eine Angabe zur",
                                 "Windgeschwindigkeit gemacht werden.",
                                 "Bitte vervollst\u00e4ndigen Sie ihre Eingabe !"})
                        : lines({"You have to give at least in one input data field",
                                 "a value for wind speed. ", "Please complete your input !"}),
                 true, "Text8");
}

// The limit text comes from kMaxGridRows, so the message follows the constant; the count is
// formatted with the pattern "0".
CheckFailure too_many_rows(bool german, double rows) {
  const std::string n = format_number(rows, "0");
  const std::string limit = std::to_string(kMaxGridRows);
  return failure(
      german,
      german
          ? lines({"Die Tabelle h\u00e4tte " + n + " Zeilen; m\u00f6glich sind h\u00f6chstens " +
                       limit + " Zeilen.",
                   "Bitte verkleinern Sie den Bereich oder w\u00e4hlen Sie eine "
                   "gr\u00f6\u00dfere Schrittweite !"})
          : lines({"The table would have " + n + " rows; at most " + limit + " rows are possible.",
                   "Please narrow the range or choose a larger step !"}),
      false, "Combo1");
}

}  // namespace

// Example: start 20, end 80, step 5 gives 60 / 5 + 2 = 14. For start 0, end 1, step 0.4 it gives
// 2.5 + 2 = 4.5, which nearbyint in the default rounding mode makes 4. A zero step gives infinity,
// or NaN when the bounds are also equal, and these are returned unchanged.
double grid_row_count(const model::TableRange& range) {
  const double rows = std::fabs(range.end.value - range.start.value) / range.step.value + 2.0;
  if (!std::isfinite(rows) || rows > 1e9) return rows;
  return std::nearbyint(rows);
}

// The first failing check decides the result. A current table reads the temperature range and a
// temperature table the current range.
std::optional<CheckFailure> check_table_inputs(TableKind kind, const model::InputData& in,
                                               int16_t language) {
  const bool german = language == 1;
  const bool current_table = kind == TableKind::kCurrent;
  const model::TableRange& r = current_table ? in.Table_temperature_range : in.Table_current_range;
  // The ambient flag only changes the wording of the current-table messages.
  auto refuse = [&](int step) {
    return current_table ? current_table_failure(step, german, in.Ambient_temperature_flag == 1)
                         : temperature_table_failure(step, german);
  };
  // An empty text counts as missing, whatever value the entry holds.
  if (r.start.text.empty()) return refuse(1);
  if (r.end.text.empty()) return refuse(2);
  // The order of the bounds is compared by value, not by text.
  if (r.start.value > r.end.value) return refuse(3);
  // A temperature table of equal bounds is a table of one row.
  if (current_table && r.start.value == r.end.value) return refuse(4);
  // Only the step list sets a step, always a positive one; a step that is no
  // longer one (a damaged case) counts as none.
  if (r.step.text.empty() || !(r.step.value > 0.0)) return refuse(5);
  // Any non-empty wind text is enough here; build_wind_speed_list later skips entries that are not
  // numeric.
  bool any_wind = false;
  for (const model::TableEntry& w : in.Table_wind_speeds) any_wind = any_wind || !w.text.empty();
  if (!any_wind) return no_wind_speed(german);
  const double rows = grid_row_count(r);
  // Written as !(rows <= limit), so a NaN count is refused too. Example: 0 to 1000 in steps of
  // 0.01 gives 100002 rows, which is refused.
  if (!(rows <= kMaxGridRows)) return too_many_rows(german, rows);
  return std::nullopt;
}

// Failed methods are named in bit order and joined with " / ". For example, failed_methods 0b0101
// gives "Cigre TB601 / Webs".
Message failed_cells_message(const ResultTable& table, int16_t language) {
  const bool german = language == 1;
  static constexpr const char* kNames[] = {"Cigre TB601", "Cigre TB207", "Webs", "Kirn"};
  std::string methods;
  // Only bits 0 to 3 are read; higher bits are ignored.
  for (unsigned i = 0; i < 4; ++i) {
    if ((table.failed_methods & (1U << i)) == 0) continue;
    if (!methods.empty()) methods += " / ";
    methods += kNames[i];
  }
  const std::string n = std::to_string(table.failed_cells);
  // Exactly one failed cell uses the singular "Zelle" or "cell"; any other count uses the plural.
  const bool one = table.failed_cells == 1;
  if (german) {
    return {lines({"Die Berechnung nach " + methods + " ergab in " + n +
                       (one ? " Zelle" : " Zellen") + " der Tabelle",
                   "kein brauchbares Ergebnis (angezeigt als \"Error\").",
                   "Bitte \u00fcberpr\u00fcfen Sie ihre Eingabedaten auf Plausibilit\u00e4t !"}),
            "Ergebnistabelle"};
  }
  return {lines({"The calculation by " + methods + " did not lead to a usable result",
                 "in " + n + (one ? " cell" : " cells") + " of the table (shown as \"Error\").",
                 "Please check your input values for plausibility !"}),
          "Result table"};
}

}  // namespace kelo::results
