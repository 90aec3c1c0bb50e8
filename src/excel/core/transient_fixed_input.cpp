/*
 * Reads and checks column C of a transient workbook's fixed_input sheet into the batch's own
 * context. read_transient_fixed_input resets Input_ok and the preloads, takes model::context() and
 * clears its inputs, and refuses any B2 identifier other than the two transient ones. It then sets
 * the batch's fixed method and session settings and hands one Reader to read_column_c and then
 * read_preloads. Reader works on the sheet's column 3. Each refusal is reported on the sheet and
 * clears both the reader's ok flag and model::checks().Input_ok, and later cells are still read.
 * The result is ok only when no cell was refused.
 */
#include "excel/core/transient_fixed_input.h"

#include <cmath>
#include <initializer_list>
#include <optional>

#include "common/convert.h"
#include "common/host.h"
#include "excel/core/transient_rows.h"
#include "model/checks.h"
#include "model/model.h"

namespace kelo::excel {
namespace {

constexpr const char* kBr = "\r\n";
constexpr int32_t kColumn = 3;

using model::german;
// A UI_language of 2 counts as English and german() decides German. With any other setting, lines,
// the explanations and own_box all produce nothing.
bool english() {
  return model::language().UI_language == 2;
}

// Each line followed by a line break; nothing in another language.
std::string lines(std::initializer_list<const char*> de, std::initializer_list<const char*> en) {
  std::string s;
  // An empty text passed on to Reader::refuse makes it fall back on no_number_explanation.
  if (!german() && !english()) return s;
  for (const char* l : german() ? de : en) {
    s += l;
    s += kBr;
  }
  return s;
}

// The identifier explanations: the first `single` lines end with one line
// break, every further line with an empty line after it; the last line of a
// text ending with `no_break` has none.
std::string spaced(std::initializer_list<const char*> l, std::size_t single, bool no_break) {
  std::string s;
  std::size_t i = 0;
  for (const char* line : l) {
    s += line;
    ++i;
    if (no_break && i == l.size()) break;
    s += i <= single ? "\r\n" : "\r\n\r\n";
  }
  return s;
}

// Shown at B2 when it names one of the four steady identifiers, so the refusal names both the
// workbook kind chosen and the one needed.
std::string steady_workbook_explanation() {
  if (german())
    return spaced(
        {"Es wurde die Vorauswahl: Transiente Berechnung mit Excel-Sheet gewählt",
         "von Leiterdaten in Arbeitsblatt < variable_input_result > getroffen,",
         "jedoch eine Excel-Arbeitsmappe für statische Berechnung mit der "
         "Datenblattkennung (Zelle B2):",
         "DS80b_G_Conductor_var oder DS80b_E_Conductor_var", "oder",
         "DS80b_G_Conductor_fix oder DS80b_E_Conductor_fix", "ausgewählt.",
         "Bitte wählen Sie eine Excel-Arbeitsmappe mit der Datenblattkennung (Zelle B2):",
         "DS81a_G_Conductor_fix_transient", "oder", "DS81a_E_Conductor_fix_transient", "aus."},
        2, true);
  if (english())
    return spaced({"The preselection was made: Transient calculation with Excel sheet",
                   "but an Excel workbook for static calculation with the data sheet identifier "
                   "(cell B2):",
                   "DS80b_G_Conductor_var or DS80b_E_Conductor_var", "or",
                   "DS80b_G_Conductor_fix or DS80b_E_Conductor_fix", "was selected.",
                   "Please select an Excel workbook with the data sheet ID (cell B2):",
                   "DS81a_G_Conductor_fix_transient", "or", "DS81a_E_Conductor_fix_transient"},
                  1, false);
  return {};
}

// Shown at B2 for every other identifier that is not transient.
std::string other_workbook_explanation() {
  if (german())
    return spaced({"Es wurde die Vorauswahl: Transiente Berechnung mit Excel-Sheet gewählt",
                   "jedoch keine Excel-Arbeitsmappe für transiente Berechnung mit der "
                   "Datenblattkennung (Zelle B2):",
                   "DS81a_G_Conductor_fix_transient oder DS81a_E_Conductor_fix_transient gewählt.",
                   "Bitte wählen Sie eine Excel-Arbeitsmappe mit der Datenblattkennung (Zelle B2):",
                   "DS81a_G_Conductor_fix_transient", "oder", "DS81a_E_Conductor_fix_transient"},
                  1, false);
  if (english())
    return spaced({"The preselection was made: Transient calculation with Excel sheet",
                   "but no Excel workbook for transient calculation with the data sheet "
                   "identifier (cell B2):",
                   "DS81a_G_Conductor_fix_transient or DS81a_E_Conductor_fix_transient was "
                   "selected.",
                   "Please select an Excel workbook with the data sheet identifier (cell B2):",
                   "DS81a_G_Conductor_fix_transient", "or", "DS81a_E_Conductor_fix_transient"},
                  1, false);
  return {};
}

// A message box of the reader's own (critical, OK), shown before the
// cell's message; lines separated by line breaks.
void own_box(std::initializer_list<const char*> de, const char* de_title,
             std::initializer_list<const char*> en, const char* en_title) {
  // With neither language no box appears and Msg_text is left as it was.
  if (!german() && !english()) return;
  std::string text;
  for (const char* l : german() ? de : en) {
    // Lines are joined with breaks between them and none after the last, unlike lines().
    if (!text.empty()) text += kBr;
    text += l;
  }
  // The text is kept in Msg_text as well as shown.
  model::messages().Msg_text = text;
  host().message_box(text, mb::kOk + mb::kCritical, german() ? de_title : en_title);
}

// Reads column C of the current sheet row by row. A refused cell goes to the sheet with its shown
// text and an explanation, and it clears ok_ and the global Input_ok. The value then comes back
// empty, so Reader::store leaves the input field at its cleared default.
class Reader {
 public:
  explicit Reader(TransientSheet& sheet) : sheet_(sheet) {}

  bool ok() const { return ok_; }

  Cell read(int32_t row) { return sheet_.read(row, kColumn); }

  // A cell that holds something other than a number is told so, unless
  // its check has an explanation of its own.
  void refuse(int32_t row, const Cell& c, const std::string& explanation = {}) {
    // A given explanation wins; without one, no_number_explanation describes the cell. Either is
    // passed to refusal_detail together with the cell and its row and column.
    refuse_showing(
        row, cell_shown_text(c),
        excel_core::refusal_detail(c, row, kColumn,
                                   explanation.empty() ? no_number_explanation(c) : explanation));
  }
  void refuse_showing(int32_t row, const std::string& shown, const std::string& explanation) {
    sheet_.refuse(row, kColumn, shown, explanation);
    ok_ = false;
    // Nothing in the reader sets Input_ok back, so one refusal marks the whole input failed.
    model::checks().Input_ok = 0;
  }

  // A number: refused when empty (with its own explanation, if any) or no
  // number in the user's notation.
  std::optional<float> number(int32_t row, const std::string& when_empty = {}) {
    const Cell c = read(row);
    std::optional<float> v = cell_single(c);
    // An empty cell gets the caller's when_empty text. Any other non-number gets an empty text, so
    // refuse uses the general explanation.
    if (!v) refuse(row, c, c.kind == CellKind::kEmpty ? when_empty : "");
    return v;
  }

  // A number within lo to hi, both included.
  std::optional<float> number_in(int32_t row, float lo, float hi, const std::string& outside,
                                 const std::string& when_empty = {}) {
    const Cell c = read(row);
    std::optional<float> v = cell_single(c);
    if (!v) {
      refuse(row, c, c.kind == CellKind::kEmpty ? when_empty : "");
    } else if (*v < lo || *v > hi) {
      // An out-of-range value is dropped so nothing is stored. With an empty `outside`, as for row
      // 29, the general explanation is shown.
      refuse(row, c, outside);
      v.reset();
    }
    return v;
  }

  // A code: a number whose whole value is one of the allowed codes.
  std::optional<int16_t> code(int32_t row, std::initializer_list<int16_t> allowed) {
    const Cell c = read(row);
    const std::optional<double> v = cell_number(c);
    std::optional<int16_t> w = v ? whole_value(*v) : std::nullopt;
    bool known = false;
    // A code passes only when whole_value gives one of the allowed values; 5 for codes {1, 2, 3,
    // 4} is refused.
    if (w)
      for (int16_t a : allowed) known = known || *w == a;
    if (!known) {
      refuse(row, c);
      w.reset();
    }
    return w;
  }

  // A count: a number of at least 1 whose whole value is at most max.
  std::optional<int16_t> count(int32_t row, int16_t max) {
    const Cell c = read(row);
    const std::optional<float> v = cell_single(c);
    // Values below 1 are refused before whole_value is asked. 501 in row 43 passes that test but
    // fails the max of 500.
    std::optional<int16_t> w = v && *v >= 1.0F ? whole_value(*v) : std::nullopt;
    if (!w || *w > max) {
      refuse(row, c);
      w.reset();
    }
    return w;
  }

  template <class T>
  static void store(T& cell, std::optional<float> v) {
    // Only a value is assigned; an empty one leaves the field as the cleared InputData had it.
    if (v) cell = static_cast<T>(*v);
  }

 private:
  TransientSheet& sheet_;
  bool ok_ = true;
};

// Which later rows are read depends on codes read earlier (conductor type, GMR flag, resistance
// model). An unread row keeps its cleared default and is never refused.
void read_column_c(Reader& r, model::InputData& in) {
  r.store(in.Altitude,
          r.number_in(
              11, 0.0F, 4500.0F,
              lines({"Maximalwert Höhe = 4500 m über N.N. , Minimalwert = 0 !"},
                    {"Maximum value: height above sea level = 4500 m , minimum value = 0 !"}),
              lines({"Es wurde keine Eingabe gemacht bei:", "Höhe der Freileitung über N.N.",
                     "Bitte ergänzen Sie die Eingabe."},
                    {"There is no input data for", "prox. altitude overhead line above sea level",
                     "Please correct your input"})));

  {
    const Cell c = r.read(13);
    const std::optional<float> v = cell_single(c);
    if (!v) {
      r.refuse(13, c,
               c.kind == CellKind::kEmpty
                   ? lines({"Es wurde keine Eingabe gemacht bei:", "Netzfrequenz",
                            "Bitte ergänzen Sie die Eingabe."},
                           {"There is no input data for:", "grid frequency",
                            "Please correct your input"})
                   : "");
    } else if (*v < 0.0F || *v > 61.0F) {
      // This case shows a box of its own first; the refusal that follows uses the general
      // explanation.
      own_box(
          {"Die Berechnungen nach Cigre TB 601", "können nur für Frequenzen von: ",
           " 0 bis 60 Hz oder Gleichstrom (0 Hz) durchgeführt werden.",
           "Bitte ändern sie den Wert der Netzfrequenz."},
          "Unzulässige Eingabe",
          {"Calculations by Cigre TB 601 can only be carried out",
           "for frequencies from 0 Hz (DC) to 60 Hz. ", "Please correct your input for frequency "},
          "Input incorrect !");
      r.refuse(13, c);
    } else {
      in.Frequency = *v;
    }
  }

  {
    const Cell c = r.read(14);
    const std::optional<float> v = cell_single(c);
    if (!v) {
      r.refuse(14, c,
               c.kind == CellKind::kEmpty
                   ? lines({"Es wurde keine Angabe für Anzahl Teilleiter gemacht",
                            "Bitte ergänzen Sie ihre Eingabe."},
                           {"There is no input data for:", "Number of conductors",
                            "Please correct your input data"})
                   : "");
    } else if (*v != std::nearbyint(*v)) {
      r.refuse(14, c,
               lines({"Anzahl Teilleiter muß eine ganze Zahl", "von 1 bis 8 sein."},
                     {"Number of conductors: Range is 1 to 8"}));
    } else if (*v < 1.0F || *v > 8.0F) {
      r.refuse(14, c,
               lines({"Minimalwert für Anzahl Teilleiter beträgt 1",
                      "Maximalwert für Anzahl Teilleiter beträgt 8."},
                     {"Minimum value for number of conductors is 1",
                      "maximum value for number of conductors is 8"}));
    } else {
      in.Bundle_count = static_cast<int16_t>(*v);
    }
  }

  // type and model_code are kept for the conditions below. A refused code is empty and compares
  // unequal to every number, so the rows that depend on it are not read.
  const std::optional<int16_t> type = r.code(21, {1, 2, 3, 4});
  if (type) in.Conductor_type = *type;
  if (auto shape = r.code(22, {1, 2})) in.Conductor_shape = *shape;
  const std::optional<float> diameter = r.number(23);
  r.store(in.Conductor_diameter, diameter);
  const std::optional<int16_t> gmr_entered = r.code(24, {0, 1});
  if (gmr_entered) in.GMR_entered = *gmr_entered;
  if (gmr_entered == 1) {
    const Cell c = r.read(25);
    const std::optional<float> v = cell_single(c);
    // The bounds from the diameter just read, in single precision.
    const float d = diameter.value_or(0.0F);
    // An empty diameter makes d and both bounds 0, so every GMR is refused. A diameter of 30
    // accepts 0.15 ≤ GMR < 16.5.
    const float lower = 0.01F * d / 2.0F;
    const float upper = 1.1F * d / 2.0F;
    if (!v || !(*v > 0.0F && *v >= lower && *v < upper))
      r.refuse(25, c);
    else
      in.GMR = *v;
  }

  const std::optional<int16_t> model_code = r.code(27, {1, 2});
  if (model_code) in.Resistance_mode = *model_code;
  if (model_code == 1) r.store(in.DC_resistance_20C, r.number(28));
  if (model_code == 2) {
    r.store(in.AC_resistance_frequency, r.number_in(29, 0.0F, 100.0F, ""));
    // Rows 30 to 41 fill AC_RT_pairs[1] to [12]; index 0 is not written here. Each entry keeps
    // both its number and number_text's text of it.
    for (int32_t k = 1; k <= 12; ++k) {
      const std::optional<float> v = r.number(29 + k);
      if (v) {
        in.AC_RT_pairs[static_cast<std::size_t>(k)].value = *v;
        in.AC_RT_pairs[static_cast<std::size_t>(k)].text = number_text(*v);
      }
    }
  }

  if (auto n = r.count(43, 500)) in.Layer_wire_count = *n;
  r.store(in.Layer_wire_diameter, r.number(44));
  // Row 45 is read only for resistance model 1 with conductor type 2. Its value 1 is refused after
  // a box of its own.
  if (model_code == 1 && type == 2) {
    const Cell c = r.read(45);
    const std::optional<float> v = cell_single(c);
    const std::optional<int16_t> w = v ? whole_value(*v) : std::nullopt;
    if (!w) {
      r.refuse(45, c);
    } else if (*w == 1) {
      own_box({"Das ausgewählte Seil ist ein Verbundleiter mit EINER Lage Leitermaterial",
               "und einem magnetischen Kern. ",
               "Dies Seile sind im vorliegenden Programm von der Berechnung nach Cigre TB 601",
               "aufgrund ihrer großen magnetischen Verlust ausgeschlossen",
               "und auch nicht für hochbelastete Leitungen geeignet.",
               "Weitere Erläuterungen siehe Benutzerhandbuch Tumi V.8.1",
               "Bitte wählen sie ein anderes Seil oder ein anderes Berechnungsverfahren."},
              "Seilauswahl nicht passend zur Berechnungsmethode",
              {"The chosen conductor is a SINGLE layer conductor with a magnetic core.",
               "Within this application the calculation by Cigre TB 601",
               "is excluded because of their big magnetic losses / transformer effects",
               "at high currents.This conductor are absolutely not suitable ",
               "for overhead lines with high ampacitiy / current densities.",
               "For further information see userbook Tumi V.8.1.",
               "Please choose another conductor", "or another calculation method."},
              "Input not suitable for calculation method !");
      r.refuse(45, c);
    } else {
      in.Layer_count = *w;
    }
  }
  // The cross-section also chooses the trial currents of the TATL search:
  // with AC resistances it is read when given, else it stays 0.
  if (model_code == 1 || r.read(46).kind != CellKind::kEmpty)
    r.store(in.Layer_cross_section, r.number(46));
  r.store(in.Layer_density, r.number(47));
  r.store(in.Layer_heat_capacity, r.number(48));
  r.store(in.Layer_heat_capacity_tc, r.number(49));
  // The resistivity rows 50 to 52 belong to model 1 alone.
  if (model_code == 1) {
    r.store(in.Layer_dc_resistivity_20C, r.number(50));
    r.store(in.Layer_resistivity_alpha, r.number(51));
    r.store(in.Layer_resistivity_beta, r.number(52));
  }
  // Only core diameter and the knee-point rows wait for types 2 or 4. Rows 54 to 58 are read for
  // every type, so they must hold numbers even without a core.
  const bool core = type == 2 || type == 4;
  if (core) r.store(in.Core_diameter, r.number(53));
  if (auto n = r.count(54, 100)) in.Core_wire_count = *n;
  r.store(in.Core_wire_diameter, r.number(55));
  r.store(in.Core_density, r.number(56));
  r.store(in.Core_heat_capacity, r.number(57));
  r.store(in.Core_heat_capacity_tc, r.number(58));
  r.store(in.Radial_conductivity_low, r.number(60));
  if (core) {
    r.store(in.Knee_point_temperature, r.number(61));
    r.store(in.Radial_conductivity_high, r.number(62));
  }
}

// Reads up to 20 percentages from rows 64 to 83 into Preload_percent[1..20]; index 0 stays 0. The
// first is required, and Preload_count becomes the position before the first empty cell.
void read_preloads(Reader& r, TransientBatch& batch) {
  batch.Preload_percent.fill(0.0F);
  batch.Preload_count = 0;
  {
    const Cell c = r.read(64);
    const std::optional<float> v = cell_single(c);
    const std::optional<int16_t> w = v ? whole_value(*v) : std::nullopt;
    // Acceptance tests the whole value against 1 to 99, but the unrounded value is stored.
    if (!w || *w < 1 || *w > 99)
      r.refuse(64, c,
               lines({"Es muss mindestens ein bzw der erste PATL 1 Prozentwert",
                      "im Wertebereich zwischen 1 und 99 %",
                      "als Eingabewert für TATL-Berechnungen angegeben werden."},
                     {"At least one / the first PATL 1 percentage value",
                      "in the  range between 1 and 99 % must be specified",
                      "as input value for TATL calculations."}));
    else
      batch.Preload_percent[1] = *v;  // unrounded: 0,6 passes as 0,6
  }
  // The explanation names the separator the user's notation does not use.
  const bool comma = decimal_separator() == ',';
  const std::string refused =
      lines({"Eingabewert liegt nicht im Bereich 1 - 99 ( Prozent)", "oder es wurde ein Wert",
             comma ? "mit Punkt- statt Kommazeichen eingegeben."
                   : "mit Komma- statt Punktzeichen eingegeben."},
            {"Input value is not in the range 1 - 99 (percent)",
             comma ? "or a value with a point instead of a comma"
                   : "or a value with a comma instead of a point",
             "was entered."});
  // For example, with values in rows 64 to 66 and row 67 empty, the loop reaches i = 4, sets the
  // count to 3 and returns.
  for (int16_t i = 2; i <= 20; ++i) {
    const int32_t row = 63 + i;
    const Cell c = r.read(row);
    // Only an empty cell ends the list: anything else that is no number
    // (a decimal point where a comma belongs, a date) is refused, never
    // taken as the end.
    if (c.kind == CellKind::kEmpty) {
      batch.Preload_count = static_cast<int16_t>(i - 1);
      return;
    }
    // A date, a truth value, an error value or a formula without its value
    // is told as such: the range and separator hint would mislead.
    if (c.kind == CellKind::kRefused) {
      r.refuse(row, c);
      continue;
    }
    const std::optional<float> v = cell_single(c);
    if (!v || *v < 1.0F || *v > 99.0F) {
      // A fixed label is shown instead of the cell's content.
      r.refuse_showing(row, "PATL EingabeProzent", refused);
      continue;
    }
    batch.Preload_percent[static_cast<std::size_t>(i)] = *v;
    // The count follows the last accepted entry, so all 20 filled leaves 20 when the loop ends.
    batch.Preload_count = i;
  }
}

}  // namespace

// Returns false at once for a wrong identifier, before column C is read; otherwise it returns
// whether no cell was refused. Input_ok starts at −1 here and only a refusal changes it, to 0.
bool read_transient_fixed_input(TransientSheet& sheet, TransientBatch& batch) {
  model::checks().Input_ok = -1;
  batch.context = model::context();
  batch.Preload_percent.fill(0.0F);
  batch.Preload_count = 0;
  model::CalcContext& ctx = batch.context;
  // Nothing of the case on the input form reaches the rows: the workbook
  // alone gives the same results wherever it runs.
  ctx.input = model::InputData{};

  const Cell id = sheet.read(2, 2);
  batch.Excel_sheet_identifier = cell_shown_text(id);
  const std::string& s = batch.Excel_sheet_identifier;
  // Only the two transient identifiers pass; the four steady ones get their own explanation.
  if (s != "DS81a_G_Conductor_fix_transient" && s != "DS81a_E_Conductor_fix_transient") {
    const bool steady = s == "DS80b_E_Conductor_var" || s == "DS80b_G_Conductor_var" ||
                        s == "DS80b_E_Conductor_fix" || s == "DS80b_G_Conductor_fix";
    sheet.refuse(2, 2, s, steady ? steady_workbook_explanation() : other_workbook_explanation());
    model::checks().Input_ok = 0;
    return false;
  }

  // The batch's own settings, in its context only.
  model::InputData& in = ctx.input;
  // Only the TB 601 method is ticked for every row.
  in.Method_TB601 = 1;
  in.Method_TB207 = 0;
  in.Method_Kirn = 0;
  in.Method_Webs = 0;
  in.Method_Puffer = 0;
  // Standard gravity in m/s².
  ctx.session.Gravity = 9.80665;
  ctx.session.Formel_merker = 1;
  ctx.session.wzsz_merker = 1;
  ctx.session.Calc_caller_mode = 2;
  ctx.session.Show_heat_balance = 0;
  ctx.session.Table_run_active = 0;

  Reader r(sheet);
  // Column C comes before the preloads. Both always run, so every refused cell of the sheet is
  // reported in one pass.
  read_column_c(r, in);
  read_preloads(r, batch);
  return r.ok();
}

}  // namespace kelo::excel
