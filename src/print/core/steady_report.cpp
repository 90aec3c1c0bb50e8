/*
 * Derives the shared texts and table paging of the two printed steady-state reports from the model
 * input and the method outcomes. The direction predicates temperature_sought and current_sought
 * decide the method line, the table title and the form of the result sentence. method_list,
 * bundle_text and sheet_label supply the pieces those texts are built from. Every bilingual text
 * goes through by_language, so an unknown print language leaves it empty.
 */
#include "print/core/steady_report.h"

#include <algorithm>

#include "common/convert.h"
#include "print/core/sheet_texts.h"

namespace kelo::print {

int32_t ReportPaging::rows_on(int32_t k) const {
  // Sheet numbers out of range hold no rows.
  if (k < 1 || k > table_sheets) return 0;
  // Full sheets hold 31 rows and the last sheet takes the rest; for example, 70 rows make 3 table
  // sheets, and rows_on(3) is 70 - 62 = 8.
  return std::min(kRowsPerTableSheet, rows - first_row(k));
}

ReportPaging report_paging(int32_t rows) {
  ReportPaging p;
  // A negative row count is treated as no table.
  p.rows = std::max(rows, 0);
  // Rounds up: 62 rows give 2 sheets and 63 give 3, while 0 rows give 0 table sheets and a
  // sheet_count of 1.
  p.table_sheets = (p.rows + kRowsPerTableSheet - 1) / kRowsPerTableSheet;
  p.sheet_count = p.table_sheets + 1;
  return p;
}

std::string method_list(const model::InputData& in) {
  std::string list;
  auto add = [&list](std::string_view name) {
    if (!list.empty()) list += " / ";
    list += name;
  };
  if (in.Method_TB601 == 1) add("Cigre TB 601");
  // TB 207 and Puffer fill one slot, and TB 207 wins when both are ticked.
  if (in.Method_TB207 == 1)
    add("Cigre TB 207");
  else if (in.Method_Puffer == 1)
    add("Puffer");
  if (in.Method_Webs == 1) add("Webs");
  if (in.Method_Kirn == 1) add("Kirn");
  return list;
}

namespace {

bool temperature_sought(const model::InputData& in) {
  // Only this exact pair of mode values counts; any other pair is neither direction, and then the
  // phrases below stay empty.
  return in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1;
}
bool current_sought(const model::InputData& in) {
  // This is the mirror pair of temperature_sought.
  return in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0;
}

}  // namespace

std::string report_method_line(const model::InputData& in, int16_t language) {
  std::string phrase;
  // Without a sought direction the line is the method list alone.
  if (temperature_sought(in))
    phrase = by_language(language, " Temperaturberechnung nach ", "temperature calculation: ");
  else if (current_sought(in))
    phrase = by_language(language, "Stromstärkeberechnung nach ", "current load calculation: ");
  return phrase + method_list(in);
}

std::string table_title(const model::InputData& in, int16_t language) {
  std::string phrase;
  if (temperature_sought(in))
    phrase = by_language(language, "Tabelle Temperaturberechnung nach ",
                         "table of temperature calculation: ");
  else if (current_sought(in))
    phrase = by_language(language, "Tabelle Stromstärkeberechnung nach ",
                         "table of current load calculation: ");
  return phrase + method_list(in);
}

std::string sheet_label(int16_t language, int32_t sheet, int32_t count,
                        std::string_view german_word) {
  std::string text = by_language(language, std::string(german_word) + " ", "page ");
  // An unknown language gives empty text, and no sheet number is added to it.
  if (text.empty()) return text;
  text += std::to_string(sheet);
  // A count of 0 or less leaves the label without its total.
  if (count > 0) text += "/" + std::to_string(count);
  return text;
}

std::string bundle_text(int16_t language, int16_t bundle_count, bool english_is) {
  static constexpr const char* kGerman[9] = {"",           "Einzel-Leiter", "Doppel-Leiter",
                                             "3er-Leiter", "4er-Leiter",    "5er-Leiter",
                                             "6er-Leiter", "7er-Leiter",    "8er-Leiter"};
  static constexpr const char* kEnglish[9] = {"",
                                              "single conductor",
                                              "2-conductor-bundle",
                                              "3-conductor-bundle",
                                              "4-conductor-bundle",
                                              "5-conductor-bundle",
                                              "6-conductor-bundle",
                                              "7-conductor-bundle",
                                              "8-conductor-bundle"};
  // Counts outside 1 to 8 give empty text, so the empty first entry of each table is never read.
  if (bundle_count < 1 || bundle_count > 8) return {};
  const auto k = static_cast<std::size_t>(bundle_count);
  // english_is appends " is" to the English word only; for example, 2 gives "2-conductor-bundle
  // is", which the current sentence needs.
  return by_language(language, kGerman[k], std::string(kEnglish[k]) + (english_is ? " is" : ""));
}

std::string conductor_type_text(int16_t language, int16_t type) {
  switch (type) {
    case 0:
      return by_language(language, "Leiterart ist nicht definiert", "conductor type not defined");
    case 1:
      return by_language(
          language,
          "Homogener, mono-metallischer Leiter aus nichtmagnetischem Werkstoff ( Bsp. AL1 - AL7 "
          "- Seile )",
          "homogenous, monometallic, non ferrous conductor ( e.g. AL1 - AL7)");
    case 2:
      return by_language(
          language, "Verbundleiter mit Kern aus magnetischen Material /Stahl  ( Bsp. Al/St , ACSR)",
          "composite core conductor withe ferrous core (e.g. ACSR)");
    case 3:
      return by_language(language, "Kreisring-Stromschiene", "tubular busbar");
    case 4:
      return by_language(language,
                         "Verbundleiter mit Kern aus nicht magnetischen Material (Bsp. HTLS)",
                         "composite core conductor with non ferrous core (e.g. HTLS)");
    default:
      return "-";
  }
}

std::string conductor_shape_text(int16_t language, int16_t shape, bool busbar_report) {
  switch (shape) {
    case 0:
      return by_language(language, "Art der Leiteroberfläche nicht definiert",
                         "conductor shape is not defined");
    case 1:
      return by_language(language, "Leiterseil mit  Runddrähten in der äußeren Lage",
                         "conductor with round wires in outer strand");
    case 2:
      // Only the busbar report drops the trapezoid-wire example from shape 2.
      if (busbar_report)
        return by_language(
            language, "Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage",
            "busbar or conductor with smooth shape in outer strand");
      return by_language(language,
                         "Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage "
                         "(Bsp. Trapezoid-Drähte)",
                         "busbar or conductor with smooth shape in outer strand (e.g. trapezoid "
                         "wires)");
    default:
      return "-";
  }
}

ResultSentence result_sentence(const model::InputData& in, int16_t language,
                               const std::array<std::optional<steady::MethodOutcome>, 4>& outcomes,
                               const std::array<double, 2>& radial_temperatures) {
  ResultSentence s;
  int which = 0;
  // which picks the sentence form. Cases 1 and 2 cover the temperature sought with
  // Current_is_bundle_total 0 or -1, and case 3 covers the current sought with it at 0. Any other
  // case writes neither line1 nor line2.
  if (temperature_sought(in) && in.Current_is_bundle_total == 0) which = 1;
  if (temperature_sought(in) && in.Current_is_bundle_total == -1) which = 2;
  if (current_sought(in) && in.Current_is_bundle_total == 0) which = 3;
  if (which != 0) {
    const std::string preposition = by_language(language, "nach", "by");
    const bool tb207 = in.Method_TB207 == 1;
    const std::array<std::string, 4> labels = {
        which == 1 ? " Cigre TB 601" : " Cigre TB601",
        tb207 ? (which == 1 ? " Cigre TB 207" : " Cigre TB207") : " Puffer", " Webs", " Kirn"};
    const std::array<std::string, 4> errors = {which == 2 ? "TB601: Error!" : "Cigre: Error!",
                                               which == 2 ? "TB207/TBB: Error!" : "Cigre: Error!",
                                               "Webs: Error!", "Kirn: Error!"};
    // Each case has its own separator spacing, placed before every present piece except the first.
    const char* separator = which == 1 ? "/" : which == 2 ? " /  " : "/  ";
    std::array<std::string, 4> pieces;
    bool earlier = false;
    for (std::size_t k = 0; k < 4; ++k) {
      // Empty slots add no piece and do not count as earlier, so a separator never leads the line.
      if (!outcomes[k]) continue;
      const steady::MethodOutcome& o = *outcomes[k];
      std::string piece;
      if (!o.ok) {
        piece = errors[k];
      } else if (which == 3) {
        // The outcome is multiplied by Bundle_count; for example, a value of 600 with 2 conductors
        // prints "1200 A".
        piece = format_number(o.value * in.Bundle_count, "####0") + " A " + preposition + labels[k];
      } else {
        piece = format_number(o.value, "###0.0") + " °C " + preposition + labels[k];
      }
      if (earlier) piece = separator + piece;
      earlier = true;
      pieces[k] = std::move(piece);
    }
    if (which == 1) {
      s.line2 = pieces[0] + pieces[1] + pieces[2] + pieces[3];
    } else {
      // Outside case 1 the four slots are always joined by two blanks, empty ones included.
      s.line2 = pieces[0] + "  " + pieces[1] + "  " + pieces[2] + "  " + pieces[3];
    }
    const std::string bundle = bundle_text(language, in.Bundle_count, which == 3);
    if (which == 3) {
      const std::string t = number_text(in.Conductor_temperature);
      s.line1 = by_language(
          language,
          "Bei " + t + " °C mittlere Leitertemperatur beträgt die Stromstärke des " + bundle,
          "At " + t + " °C averaged conductor temperature the current load of the " + bundle);
    } else {
      const std::string i =
          format_number(to_double(in.Current_per_subconductor_text) * in.Bundle_count, "#####0");
      // Only case 1's German sentence pads the bundle word with two blanks on each side.
      const std::string german_bundle = which == 1 ? "  " + bundle + "  " : bundle;
      s.line1 = by_language(
          language,
          "Bei " + i + " A Stromstärke des " + german_bundle + " beträgt die Seiltemperatur ",
          "At " + i + " A current load of the " + bundle + " the conductor temperature is ");
    }
  }
  // The surface and core line depends only on TB 601 having run without error, not on which.
  if (outcomes[0] && outcomes[0]->ok) {
    s.line3 =
        by_language(language, "Temperatur Seil-Oberfläche (TB 601):  ",
                    "temperature conductor surface (TB 601):  ") +
        format_number(radial_temperatures[0], "###0.0") + " °C / " +
        by_language(language,
                    "Temperatur Seilkern (TB 601):  ", "temperature conductor core (TB 601):  ") +
        format_number(radial_temperatures[1], "###0.0") + " °C";
  }
  return s;
}

}  // namespace kelo::print
