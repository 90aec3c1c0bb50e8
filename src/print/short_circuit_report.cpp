// The one-page German report of the thermal short-circuit proof (print
// kind 5): title, project and calculation data; conductor data, verdict and
// footer; the intermediate results of the proof. Every value comes from the
// short-circuit cells; nothing is calculated again.
//
// A failure in the upper block goes to the central error handler; one in the
// lower blocks gets the lower block's own message. Either way the page is
// dropped after the first failure, with that one message.

#include <limits>

#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "model/short_circuit.h"
#include "print/core/sheet_texts.h"
#include "print/core/short_circuit_texts.h"
#include "print/printout.h"
#include "print/sheets.h"

namespace kelo::print {
namespace {

using platform::Canvas;

// Draws at an origin; every position is origin plus a constant in the
// 16-bit range the layout is measured in.
struct Page {
  Canvas& c;
  int ox = 0;
  int oy = 0;

  // Sums are checked against the int16_t range, so origin -3900 with constant 10600 gives 6700,
  // while any sum past 32767 throws kOverflow.
  static double at(int origin, int constant) {
    const int sum = origin + constant;
    if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max())
      throw RuntimeError(err::kOverflow);
    return sum;
  }
  void origin(int x, int y) {
    ox = x;
    oy = y;
  }
  void pen(int16_t width) { c.DrawWidth = width; }
  // Arguments come y first, then x, unlike Canvas::Box, which takes x1, y1, x2, y2.
  void box(int y1, int y2, int x1, int x2) {
    c.Box(at(ox, x1), at(oy, y1), at(ox, x2), at(oy, y2), c.ForeColor);
  }
  void hline(int y, int x1, int x2) { c.Line(at(ox, x1), at(oy, y), at(ox, x2), at(oy, y)); }
  void vline(int y1, int y2, int x) { c.Line(at(ox, x), at(oy, y1), at(ox, x), at(oy, y2)); }
  // Text with its top edge at y.
  void top(std::string_view text, int y, int x, double size, bool bold = false,
           bool underline = false) {
    set_font(c, size, bold, false, underline);
    place_text(c, text, at(ox, x), at(oy, y));
  }
  // Text centred on the row line y.
  void mid(std::string_view text, int y, int x, double size, bool bold = false) {
    set_font(c, size, bold);
    place_text(c, text, at(ox, x), at(oy, y), Across::kLeft, Down::kMiddle);
  }
  // A text the user typed, centred on the row line y, ending before x_next,
  // the next line or text of its row.
  void user(std::string_view text, int y, int x, int x_next, double size, bool bold = false) {
    set_font(c, size, bold);
    place_user_text(c, text, at(ox, x), at(oy, y), at(ox, x_next));
  }
  // A label (8), its value (10 bold) and its unit (8) on one row.
  void row(int y, int x_label, std::string_view label, int x_value, std::string_view value,
           int x_unit = 0, std::string_view unit = {}, double label_size = 8) {
    mid(label, y, x_label, label_size);
    mid(value, y, x_value, 10, true);
    // The unit is drawn only when it is given, so the default x_unit of 0 is never used for
    // placement.
    if (!unit.empty()) mid(unit, y, x_unit, 8);
  }
};

std::string general(double v) {
  return number_text(v);
}

// ---- title, project and calculation data ----

void title_box(Page& p) {
  p.pen(3);
  p.box(450, 900, 900, 10800);
  p.pen(1);
  p.top(model::titles().Title_strings_current[2], 500, 1200, 8);
  p.top("Thermische Kurzschlu\u00dffestigkeit nach IEC 865", 700, 1200, 8, true, true);
  p.top("Blatt 1/1", 600, 9700, 10, true);
}

void project_box(Page& p, const model::ShortCircuitInputs& in) {
  p.pen(3);
  p.box(1100, 2300, 900, 10800);
  p.hline(1500, 900, 10800);
  p.pen(1);
  p.hline(1900, 900, 10800);
  p.vline(1500, 2300, 2100);
  p.vline(1500, 1900, 8600);
  p.vline(1500, 1900, 9500);
  p.vline(1900, 2300, 7200);
  p.vline(1900, 2300, 5850);
  p.mid("Angaben zum Projekt", 1350, 1100, 8, true);
  p.mid("Projekt:", 1750, 1100, 8);
  p.mid("Datum:", 1750, 8700, 8);
  p.mid("Bearbeiter:", 2150, 1100, 8);
  p.mid("Firma/Abteilung:", 2150, 6000, 8);
  const auto& h = in.Ks_header_texts;
  // Header texts pair with the labels by position: index 0 beside Projekt, 2 beside Datum, 1
  // beside Bearbeiter, 3 beside Firma/Abteilung. Each ends before the next rule or the frame edge.
  p.user(trim(h[0]), 1750, 2300, 8600, 10, true);
  p.user(trim(h[2]), 1750, 9700, 10800, 10, true);
  p.user(trim(h[1]), 2150, 2300, 5850, 10, true);
  p.user(trim(h[3]), 2150, 7400, 10800, 10, true);
}

void calculation_box(Page& p, const model::ShortCircuitInputs& in) {
  p.pen(3);
  p.box(2500, 6500, 900, 10800);
  p.hline(2900, 900, 10800);
  p.pen(1);
  // Draws the eight rules 3300, 3700, …, 6100, so the rows centred at 3100, 3500, … 6300 each sit
  // between two rules.
  for (int y = 3300; y <= 6100; y += 400) p.hline(y, 900, 10800);
  p.vline(2900, 5300, 6250);
  p.vline(5700, 6500, 6250);
  p.vline(2900, 6500, 5000);
  p.vline(2900, 5300, 9400);
  p.vline(5700, 6500, 9400);

  // The left half uses L for labels, LV for values and LU for units; R, RV and RU are the same
  // three columns in the right half.
  constexpr int L = 1100, LV = 5200, LU = 5800, R = 6450, RV = 9600, RU = 10200;
  p.mid("Angaben zur Berechnung", 2700, L, 8, true);
  p.row(3100, L, "Frequenz des Stromkreises:", LV, general(in.Ks_frequency), LU, "Hz");
  p.row(3100, R, "Strombegrenzende Schaltger\u00e4te:", RV, ks_limiting_text(in.Ks_ith_mode));
  // Mode 2 prints the given I_th and T_k, and mode 1 the current and flow rows; any other mode
  // leaves rows 3500 to 5100 empty.
  if (in.Ks_ith_mode == 2) {
    p.row(3500, L, "therm. gleichwertiger Kurzschlu\u00dfstrom I_th:", LV,
          general(in.Ks_ith_tk_given[0]), LU, "kA");
    p.row(3500, R, "Dauer des Kurzschlu\u00dfstromes T_k:", RV, general(in.Ks_ith_tk_given[1]), RU,
          "s");
  }
  if (in.Ks_ith_mode == 1) {
    p.row(3900, L, "Kurzschlu\u00df generatornah / generatorfern:", LV,
          ks_generator_text(in.Ks_generator_far));
    p.row(3900, R, "Faktor kappa:", RV, format_number(in.Ks_kappa, "######0.00"));
    p.row(4300, L, "Anfangskurzschlu\u00dfwechselstrom Ik'':", LV,
          format_number(in.Ks_ik[0], "######0.00"), LU, "kA");
    // The continuous short-circuit current Ik appears only when Ks_generator_far is 1.
    if (in.Ks_generator_far == 1)
      p.row(4300, R, "Dauerkurzschlu\u00dfwechselstrom Ik:", RV,
            format_number(in.Ks_ik[1], "######0.00"), RU, "kA");
    p.row(4700, L, "Anzahl der Kurzschlu\u00dfstromfl\u00fcsse:", LV,
          number_text(static_cast<int>(in.Ks_flow_count)));
    p.row(4700, R, "Dauer des 1. Stromflusses T_k1:", RV, format_number(in.Ks_tk[0], "##0.00#"), RU,
          "s");
    // The durations of flows 2 and 3 appear only when at least that many flows are counted.
    if (in.Ks_flow_count > 1)
      p.row(5100, L, "Dauer des 2. Stromflusses T_k2:", LV, general(in.Ks_tk[1]), LU, "s");
    if (in.Ks_flow_count > 2)
      p.row(5100, R, "Dauer des 3. Stromflusses T_k3:", RV, general(in.Ks_tk[2]), RU, "s");
  }
  p.row(5500, L, "blanker Leiter / elektrisches Betriebsmittel:", LV,
        ks_object_text(in.Ks_object_kind));
  p.row(5900, L, "Bemessungs-Kurzzeit T_kr:", LV, general(in.Ks_tkr_ithr[0]), LU, "s");
  // In 8 points like every label: at 10 it runs into the value's cell.
  if (in.Ks_object_kind == 2)
    p.row(5900, R, "Bemessungs-Kurzzeitstrom I_thr:", RV, general(in.Ks_tkr_ithr[1]), RU, "kA");
  // Object kind 1 adds the start and end temperatures on the last row; kind 2 instead adds I_thr
  // on row 5900.
  if (in.Ks_object_kind == 1) {
    p.row(6300, L, "Temperatur bei Kurzschlu\u00dfbeginn theta_b:", LV, general(in.Ks_theta[0]), LU,
          "\u00b0C");
    p.row(6300, R, "-bei Kurzschlu\u00dfende theta_e:", RV, general(in.Ks_theta[1]), RU, "\u00b0C");
  }
}

// ---- conductor data, result, footer ----

void conductor_block(Page& p, const model::ShortCircuitInputs& in) {
  p.pen(3);
  p.box(10600, 13800, 900, 10800);
  p.hline(11000, 900, 10800);
  p.hline(12200, 900, 10800);
  p.pen(1);
  for (int y : {11400, 11800, 12600, 13000, 13400}) p.hline(y, 900, 10800);
  p.vline(11000, 13800, 3300);
  p.vline(11000, 12200, 5500);
  p.vline(13000, 13800, 6250);
  p.vline(11000, 11400, 6800);
  p.vline(11800, 12200, 8400);
  p.vline(13000, 13800, 8400);
  p.vline(11400, 11800, 7900);
  p.vline(11400, 11800, 8900);
  p.vline(11400, 11800, 9800);

  p.mid("Leiterdaten", 10850, 1100, 8, true);
  const std::string material = trim(in.Ks_conductor_ident[0]);
  const std::string nominal = trim(in.Ks_conductor_ident[1]);
  const std::string standard = trim(in.Ks_conductor_ident[2]);
  // Each identification field and its label are drawn only when the trimmed text is non-empty.
  if (!material.empty()) {
    p.mid("Werkstoff:", 11250, 1100, 8);
    p.user(material, 11250, 3600, 5500, 10, true);
  }
  if (!standard.empty()) {
    p.mid("Norm:", 11250, 5600, 8);
    p.user(standard, 11250, 7000, 10800, 10, true);
  }
  if (!nominal.empty()) {
    p.mid("Nennquerschnitt:", 11650, 1100, 8);
    p.user(nominal, 11650, 3600, 4500, 10, true);
    p.mid("qmm", 11650, 4500, 8);
  }
  // Year and month appear only when positive, zero-padded by their formats to four and two digits.
  if (in.Ks_valid_since[0] > 0)
    p.row(11650, 5600, "g\u00fcltig ab (Jahr):", 8100, format_number(in.Ks_valid_since[0], "0000"));
  if (in.Ks_valid_since[1] > 0)
    p.row(11650, 9000, "Monat:", 10200, format_number(in.Ks_valid_since[1], "00"));
  const auto& a = in.Ks_cross_sections;
  if (a[0] > 0)
    p.row(12050, 1100, "Querschnittsfl\u00e4che:", 3600, format_number(a[0], "####0.0###"), 4500,
          "qmm");
  if (a[1] > 0)
    p.row(12050, 5600, "Mantelquerschnitt:", 8600, format_number(a[1], "####0.0###"), 9500, "qmm");
  p.row(12450, 1100, "Leitermaterialquerschnitt:", 3600, format_number(a[2], "####0.0###"), 4500,
        "qmm");
  p.row(12850, 1100, "Leitermaterial:", 3600, ks_material_text(in.Ks_material_kind));
  p.row(13250, 1100, "spez. W\u00e4rmekapazit\u00e4t:", 3600,
        format_number(in.Ks_heat_capacity, "####"), 4500, "J/(kg*K)");
  p.row(13650, 1100, "spez. Leitf\u00e4higkeit (20\u00b0C):", 3600,
        format_number(in.Ks_conductivity20 / 1.0e6, "#0.0#"), 4500, "10^6/(Ohm*m)");
  p.mid("Temperaturkoeffizient", 13120, 6450, 8);
  p.mid("(Leiter):", 13300, 6450, 8);
  p.mid(format_number(in.Ks_alpha20, "0.0####"), 13250, 8600, 10, true);
  p.mid("1/K", 13250, 9500, 8);
  p.row(13650, 6450, "Dichte:", 8600, format_number(in.Ks_density, "#####"), 9500, "kg/m^3");
}

void result_block(Page& p, const model::ShortCircuitCells& cells) {
  p.pen(3);
  p.box(9900, 10800, 900, 10800);
  p.hline(10300, 900, 10800);
  p.pen(1);
  p.mid("Berechnungsergebnis", 10150, 1100, 8, true);
  // Centred on x 5850, the middle of the 900 to 10800 frame; Page has no centred helper, so
  // place_text is called with Page::at directly.
  const std::string sentence = ks_result_sentence(cells.results.Ks_result_flags);
  set_font(p.c, 10, true);
  place_text(p.c, sentence, Page::at(p.ox, 5850), Page::at(p.oy, 10570), Across::kCentre,
             Down::kMiddle);
}

void footer(Page& p) {
  p.pen(3);
  p.box(14600, 15000, 900, 10800);
  p.pen(1);
  // No rule at 3800: the date and time run past it.
  for (int x : {2500, 5200, 6800}) p.vline(14600, 15000, x);
  p.mid("Druck-Datum:", 14850, 1100, 8);
  // Only the date of the portrait footer texts is printed in this row.
  const FooterTexts f = footer_now(false);
  p.mid(f.date, 14850, 2600, 8);
}

// ---- intermediate results ----

void flows_table(Page& p, const model::ShortCircuitCells& cells) {
  const model::ShortCircuitResults& r = cells.results;
  p.pen(3);
  p.box(10600, 12600, 900, 10800);
  p.hline(11000, 900, 10800);
  p.pen(1);
  for (int y : {11400, 11800, 12200}) p.hline(y, 900, 10800);
  p.vline(11000, 12200, 3800);
  p.vline(11000, 12600, 5200);
  p.vline(11000, 12600, 6600);
  p.vline(11000, 12200, 8000);
  p.vline(11000, 12600, 9400);
  p.mid("Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.2", 10850, 1100, 8, true);
  // At most three flow rows are drawn even if the count is larger, and fewer when it is smaller.
  const int count = cells.inputs.Ks_flow_count;
  // Label sizes of the flows' rows (m, n, I_th, kA), as the report has
  // always had them.
  constexpr double kSizes[3][4] = {{8, 8, 8, 9}, {9, 9, 9, 9}, {9, 9, 8, 8}};
  // Flow k sits on row 11250 + 400k and reads its factors m and n at 2k and 2k + 1, so flow 2 (k =
  // 1) uses indices 2 and 3 on row 11650.
  for (int k = 0; k < 3 && k < count; ++k) {
    const int y = 11250 + 400 * k;
    const double* size = kSizes[k];
    const std::string n = std::to_string(k + 1);
    p.mid(n + ". Stromfluss, Faktor m:", y, 1100, size[0]);
    p.mid(format_number(r.Ks_m_n_factors[2 * k], "####0.0##"), y, 4000, 10, true);
    p.mid("Faktor n:", y, 5400, size[1]);
    p.mid(format_number(r.Ks_m_n_factors[2 * k + 1], "####0.0##"), y, 6800, 10, true);
    p.mid("I_th" + n + ":", y, 8200, size[2]);
    p.mid(format_number(r.Ks_ith_per_flow[k], "#####0.0#"), y, 9600, 10, true);
    p.mid("kA", y, 10300, size[3]);
  }
  p.row(12450, 1100, "thermisch gleichwertiger Kurzzeitstrom I_th:", 5400,
        format_number(r.Ks_ith_tk[0], "####0.0#"), 6000, "kA");
  p.row(12450, 6800, "Kurzschlu\u00dfstromdauer T_k:", 9600,
        format_number(r.Ks_ith_tk[1], "####0.0#"), 10300, "s");
}

void density_table(Page& p, const model::ShortCircuitCells& cells) {
  const auto& s = cells.results.Ks_sthr;
  p.pen(3);
  p.box(10600, 11800, 900, 10800);
  p.hline(11000, 900, 10800);
  p.pen(1);
  p.hline(11400, 900, 10800);
  for (int x : {2300, 4700, 6400, 7700}) p.vline(11000, 11400, x);
  p.vline(11000, 11800, 3600);
  p.vline(11400, 11800, 5650);
  p.vline(11400, 11800, 9100);
  p.mid("Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.4.2", 10850, 1100, 8, true);
  p.row(11250, 1100, "Faktor k:", 2500, format_number(s[0], "###0.0#"));
  p.row(11250, 3800, "S_thr:", 4900, format_number(s[1], "###0.0#"), 5600, "A/qmm");
  p.row(11250, 6600, "S_th:", 7900, format_number(s[2], "###0.0#"), 8600, "A/qmm");
  p.row(11650, 1100, "S_thr * SQR(T_kr/ T_k):", 3800, format_number(s[3], "###0.0#"), 4500,
        "A/qmm");
  p.row(11650, 5900, "S_th <= S_thr *SQR(T_kr/ T_k):", 9300, ja_nein(ks_answers(cells).density_ok));
}

void equipment_table(Page& p, const model::ShortCircuitCells& cells) {
  p.pen(3);
  p.box(10600, 11800, 900, 10800);
  p.hline(11000, 900, 10800);
  p.pen(1);
  p.hline(11400, 900, 10800);
  for (int x : {3600, 5650, 9100}) p.vline(11000, 11800, x);
  p.mid("Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.4.1", 10850, 1100, 8, true);
  const KsAnswers a = ks_answers(cells);
  p.row(11250, 1100, "T_k <= T_kr:", 3800, ja_nein(a.within_tkr));
  // Inside the rated time, I_th is compared with I_thr directly on the upper row; otherwise the
  // scaled I_thr and its comparison fill the lower row.
  if (a.within_tkr) {
    p.row(11250, 5900, "I_th <= I_thr:", 9300, ja_nein(a.current_ok));
  } else {
    p.row(11650, 1100, "I_thr * SQR(T_kr / T_k):", 3800, format_number(a.scaled_ithr, "###0.0#"),
          4800, "kA");
    p.row(11650, 5900, "I_th <= I_thr * SQR(T_kr / T_k):", 9300, ja_nein(a.scaled_ok));
  }
}

void Print_intermediate_results(Page& p, const model::ShortCircuitCells& cells) {
  const int16_t kind = cells.inputs.Ks_object_kind;
  const int16_t mode = cells.inputs.Ks_ith_mode;
  // origin() replaces the offset rather than adding to it. For kind 1, mode 1, the flows table
  // (10600 to 12600) lands at 11200 to 13200, and the density table at 13400 to 14600.
  if (kind == 1) p.origin(0, 600);
  if (kind == 2) p.origin(0, -2800);
  if (mode == 1) flows_table(p, cells);
  if (kind == 1) {
    // Without the flows table (mode 2), the density table moves up to 11300 to 12500.
    p.origin(0, mode == 2 ? 700 : 2800);
    density_table(p, cells);
  }
  if (kind == 2) {
    // Both lines below replace this offset, so 2800 stands only when the mode is neither 1 nor 2.
    // For mode 1, the equipment table lands at 10000 to 11200, below the flows table at 7800 to
    // 9800.
    p.origin(0, 2800);
    if (mode == 1) p.origin(0, -600);
    if (mode == 2) p.origin(0, -2800);
    equipment_table(p, cells);
  }
}

std::string lower_block_message(const RuntimeError& e) {
  std::string text = " Fehler in Sub KS10_tab_print_Kurzschluss_2\r\n";
  // Error 55 gets a file-in-use text; every other number is reported generically.
  if (e.number() == 55)
    return text +
           " Datei bereits von anderer Anwendung geoeffnet. "
           "Schliessen Sie diese Anwendung und versuchen Sie es erneut.";
  return text + "Fehler " + std::to_string(e.number()) + " bei Zeile 0 aufgetreten.";
}

void KS10_tab_print_Kurzschluss_2(Page& p, const model::ShortCircuitCells& cells) {
  try {
    const int16_t kind = cells.inputs.Ks_object_kind;
    // For kind 1, the conductor block (10600 to 13800) is raised to 6700 to 9900, and the result
    // block, at origin 200, follows at 10100 to 11000.
    if (kind == 1) {
      p.origin(0, -3900);
      conductor_block(p, cells.inputs);
    }
    if (kind == 1) p.origin(0, 200);
    // Kind 2 has no conductor block, so the result block moves up to 6700 to 7600.
    if (kind == 2) p.origin(0, -3200);
    result_block(p, cells);
    Print_intermediate_results(p, cells);
    // The footer lands at 14800 to 15200 for every kind.
    p.origin(0, 200);
    footer(p);
    // The origin is reset so later drawing on this Page starts unshifted.
    p.origin(0, 0);
  } catch (const RuntimeError& e) {
    // One message, then the page is dropped: a printer that has gone away
    // must not answer every further line with a box of its own.
    const bool in_use = e.number() == 55;
    // Error 55 gets a plain OK box under the application title; any other error gets a critical
    // box titled " Fehlerhafte Eingabe".
    host().message_box(lower_block_message(e), in_use ? mb::kOk : mb::kOk + mb::kCritical,
                       in_use ? std::string(kAppTitle) : std::string(" Fehlerhafte Eingabe"));
    throw AbandonPrintout{};
  }
}

}  // namespace

void draw_short_circuit_report(Canvas& c) {
  const model::ShortCircuitCells& cells = model::short_circuit();
  // The retry counter is zeroed at the start of each report.
  model::error_context().Print_retry_counter = 0;
  Page p{c};
  // The title, project and calculation boxes are drawn outside the try in
  // KS10_tab_print_Kurzschluss_2, so their RuntimeErrors leave this function unchanged.
  title_box(p);
  p.origin(0, 0);
  project_box(p, cells.inputs);
  p.origin(0, 0);
  calculation_box(p, cells.inputs);
  KS10_tab_print_Kurzschluss_2(p, cells);
}

void KS10_tab_print_Kurzschluss_1(platform::Document& doc) {
  // The report is drawn straight onto a new portrait sheet of the printout's document.
  draw_short_circuit_report(doc.new_sheet(platform::Orientation::kPortrait));
}

}  // namespace kelo::print
