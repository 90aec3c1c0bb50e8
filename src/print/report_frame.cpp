/*
 * Draws the parts that the two steady-state reports share, at fixed positions on a canvas, and
 * recomputes the result table for the report's extra sheets. The box helpers read the project data
 * from model::input and the print language from model::language, so both must hold the case being
 * printed. report_table picks the table kind from the result table's kind flags and the
 * calculation mode, recomputes every row through report_method, and works out the paging.
 * draw_table_sheets then draws one portrait sheet per table sheet, labelled from 2 upward, because
 * sheet one is the report's own first page.
 */
#include "print/report_frame.h"

#include "common/convert.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "print/core/sheet_texts.h"
#include "print/sheets.h"
#include "rating/steady/steady_methods.h"

namespace kelo::print {

using platform::Canvas;

// Only the x and y offsets are moved by the origin; the text is always left-aligned and centred
// vertically on that point.
void row_text(Canvas& c, Origin o, std::string_view text, double x, double y) {
  place_text(c, text, o.x + x, o.y + y, Across::kLeft, Down::kMiddle);
}

void report_sheet_label(Canvas& c, std::string_view label) {
  set_font(c, 10, true);
  place_text(c, label, 9700, 550);
}

// The frame is fixed at 900 to 10800 across and 450 to 900 down, so title_y must fall inside it.
// An empty label leaves the corner free for report_sheet_label to fill later.
void report_title_box(Canvas& c, std::string_view title, double title_y, std::string_view label) {
  c.DrawWidth = 3;
  c.Box(900, 450, 10800, 900, c.ForeColor);
  c.DrawWidth = 1;
  set_font(c, 8);
  place_text(c, program_line(), 1200, 500);
  set_font(c, 8, true);
  place_text(c, title, 1200, title_y);
  if (!label.empty()) report_sheet_label(c, label);
}

void report_project_box(Canvas& c, Origin o) {
  const int16_t lang = model::language().Print_language;
  const model::InputData& in = model::input();
  c.DrawWidth = 3;
  // The box spans 1100 to 1900 below the origin's y. The rule at 1500 splits it into a project and
  // date row above and an operator and department row below.
  c.Box(900, o.y + 1100, 10800, o.y + 1900, c.ForeColor);
  c.DrawWidth = 1;
  c.Line(900, o.y + 1500, 10800, o.y + 1500);
  c.Line(2100, o.y + 1100, 2100, o.y + 1900);
  c.Line(8600, o.y + 1100, 8600, o.y + 1500);
  c.Line(9500, o.y + 1100, 9500, o.y + 1500);
  c.Line(7000, o.y + 1500, 7000, o.y + 1900);
  c.Line(5250, o.y + 1500, 5250, o.y + 1900);
  struct Pair {
    std::string label;
    double label_x;
    // The value refers to a string in the input data and is not copied, so pairs must not outlive
    // this call.
    const std::string& value;
    double value_x;
    double y;
    double right;  // the line that ends the value's cell
  };
  const Pair pairs[] = {
      {by_language(lang, "Projekt:", "project:"), 1100, in.Project_text, 2300, 1300, 8600},
      {by_language(lang, "Datum:", "date:"), 8700, in.Date_text, 9700, 1300, 10800},
      {by_language(lang, "Bearbeiter:", "operator:"), 1100, in.Editor_text, 2300, 1700, 5250},
      {by_language(lang, "Firma/Abteilung:", "company/depart.:"), 5450, in.Department_text, 7200,
       1700, 10800},
  };
  for (const Pair& p : pairs) {
    set_font(c, 10);
    row_text(c, o, p.label, p.label_x, p.y);
    set_font(c, 10, true);
    // Each value is trimmed and must end before the line of its own cell. For example, the project
    // value starts at x 2300 and stops before 8600, where the date label begins.
    place_user_text(c, trim(p.value), o.x + p.value_x, o.y + p.y, o.x + p.right);
  }
}

void report_footer(Canvas& c, Origin o) {
  c.DrawWidth = 3;
  c.Box(900, o.y + 15600, 10800, o.y + 16000, c.ForeColor);
  c.DrawWidth = 1;
  // The three rules split the footer into date label, date, operator label and operator name
  // cells, which start at 1100, 2400, 4100 and 5500.
  for (double x : {2300.0, 4000.0, 5400.0}) c.Line(x, o.y + 15600, x, o.y + 16000);
  set_font(c, 8);
  // The date and operator texts are taken when the sheet is drawn, not from the input data.
  const FooterTexts f = footer_now(false);
  row_text(c, o, f.date_label, 1100, 15800);
  row_text(c, o, f.date, 2400, 15800);
  row_text(c, o, f.operator_label, 4100, 15800);
  place_user_text(c, f.operator_name, o.x + 5500, o.y + 15800, o.x + 10800);
}

// Only EndProgram is turned into a failed outcome; a RuntimeError or any other exception still
// passes on to the caller. The failed outcome's text is the message the model last stored.
steady::MethodOutcome report_method(steady::Method method) {
  try {
    return steady::run_method(method);
  } catch (const EndProgram&) {
    // The method's message went to the printout's host; the printout prints
    // the failure and goes on.
    steady::MethodOutcome failed;
    failed.error_text = model::messages().Msg_text;
    return failed;
  }
}

std::optional<ReportTable> report_table() {
  const model::ResultTableCells& cells = model::result_table();
  const model::InputData& in = model::input();
  // A table needs at least one kind flag at -1; with neither at -1, nothing was asked for and no
  // table is returned.
  if (cells.Table_kind_temperature_rows != -1 && cells.Table_kind_current_rows != -1) return {};
  ReportTable t;
  const model::TableRange* range = nullptr;
  // The mode flags use -1 for the chosen direction and 0 for the other, and any other pair, such
  // as both 0, gives no table. A current table runs over the temperature range, and a temperature
  // table over the current range.
  if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0) {
    t.kind = results::TableKind::kCurrent;
    range = &in.Table_temperature_range;
  } else if (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1) {
    t.kind = results::TableKind::kTemperature;
    range = &in.Table_current_range;
  } else {
    return {};
  }
  // When both kind flags are -1, the heading still shows temperature rows.
  t.temperature_rows = cells.Table_kind_temperature_rows == -1;
  // The columns are the table's wind speeds in ascending order, as the grid
  // of the result page shows them.
  std::array<model::TableEntry, 6> winds{};
  // The count is clamped to 0..6 so the loop never reads past the six slots. For example, a count
  // of 9 gives 6 columns, and a negative count gives none.
  t.columns = static_cast<int16_t>(std::clamp<int>(cells.Wind_speed_count, 0, 6));
  for (int16_t i = 0; i < t.columns; ++i) {
    const double v = cells.Wind_speed_list[static_cast<std::size_t>(i)];
    // Each entry pairs the speed as text with its numeric value, and the table computation uses
    // both.
    winds[static_cast<std::size_t>(i)] = {number_text(v), v};
  }
  results::TableStyle style;
  style.tenths_below_100_a = true;
  style.keep_low_wind_answer = true;
  t.table = results::compute_result_table(t.kind, *range, winds, &report_method, style);
  // An error found while computing the table is thrown again, so it stops the sheets instead of
  // printing a partial table.
  if (t.table.error) throw *t.table.error;
  // The paging depends only on the number of rows.
  t.paging = report_paging(static_cast<int32_t>(t.table.rows.size()));
  return t;
}

namespace {

// The sub-title of a table sheet: the table's kind and the bundle, then the
// conductor's designations.
struct TableSubtitle {
  // The table's kind heading followed by the bundle text; it is never clipped.
  std::string fixed;
  // The designations, each preceded by two spaces; this is the part that gives way when space is
  // short.
  std::string designations;
};

TableSubtitle table_subtitle(const ReportTable& t, int16_t lang) {
  const model::InputData& in = model::input();
  const bool ambient = in.Ambient_temperature_flag == 1;
  std::string s;
  if (t.temperature_rows) {
    s = ambient ? by_language(lang, "Umgebungstemperatur- / Windgeschwindigkeits- / Stromtabelle  ",
                              "ambient temperature / wind velocity / current table  ")
                : by_language(lang, "Leitertemperatur- / Windgeschwindigkeits- / Stromtabelle  ",
                              "conductor temperature / wind velocity / current table  ");
  } else {
    s = by_language(lang, "Strom- / Windgeschwindigkeits- / Temperaturtabelle  ",
                    "current / wind velocity / temperature table  ");
  }
  s += bundle_text(lang, in.Bundle_count, false);
  const std::string d1 = trim(in.Cond_designation_1);
  const std::string d2 = trim(in.Cond_designation_2);
  std::string d = "  " + d1;
  // A second designation of "-" is left out, so designations "A" and "-" give "  A".
  if (d2 != "-") d += "  " + d2;
  return {s, d};
}

void table_sheet(Canvas& c, const ReportTable& t, int32_t k, const TableSheetStyle& style) {
  const int16_t lang = model::language().Print_language;
  const model::InputData& in = model::input();
  // Table sheet k is labelled k + 1 of sheet_count, because sheet one is the report's first page.
  report_title_box(c, table_title(in, lang), 700, sheet_label(lang, k + 1, t.paging.sheet_count));
  c.DrawWidth = 3;
  c.Box(900, 1100, 10800, 14500, c.ForeColor);
  // Only these rules take the style's width; the overhead report uses 1 and the busbar report uses
  // 3.
  c.DrawWidth = style.heading_rule_width;
  c.Line(900, 1500, 10800, 1500);
  c.Line(900, 2100, 10800, 2100);
  c.Line(2400, 1500, 2400, 2100);
  c.DrawWidth = 1;
  c.Line(2400, 1800, 10800, 1800);
  for (double x : {3800.0, 5200.0, 6600.0, 8000.0, 9400.0}) c.Line(x, 1800, x, 2100);

  set_font(c, 8, true);
  const TableSubtitle subtitle = table_subtitle(t, lang);
  const std::string whole = subtitle.fixed + subtitle.designations;
  // The whole sub-title is used only if it ends at least kUserTextGap before the frame's right
  // edge at 10800.
  if (1100 + c.TextWidth(whole) <= 10800 - kUserTextGap) {
    place_text(c, whole, 1100, 1320, Across::kLeft, Down::kMiddle);
  } else {
    // Only the designations give way; the table's kind stays as it is.
    place_text(c, subtitle.fixed, 1100, 1320, Across::kLeft, Down::kMiddle);
    // c.CurrentX is where the fixed part ended, so the designations continue right after it and
    // are clipped at 10800.
    place_user_text(c, subtitle.designations, c.CurrentX, 1320, 10800);
  }
  set_font(c, 7);
  place_text(c, method_list(in), 2600, 1600);
  if (t.temperature_rows) {
    set_font(c, 9);
    place_text(c,
               in.Ambient_temperature_flag == 1
                   ? by_language(lang, "Umgebungs-", "ambient")
                   : by_language(lang, style.german_conductor_heading, "conductor"),
               1650, 1680, Across::kCentre, Down::kMiddle);
    place_text(c, by_language(lang, "temperatur (°C)", "temperature (°C)"), 1650, 1920,
               Across::kCentre, Down::kMiddle);
  } else {
    set_font(c, 9);
    place_text(c, by_language(lang, "Stromstärke (A)", "current load (A)"), 1650, 1800,
               Across::kCentre, Down::kMiddle);
  }
  set_font(c, 9);
  place_text(c, by_language(lang, "Windgeschwindigkeit (m/s)", "wind velocity (m/s)"), 6600, 1660,
             Across::kCentre, Down::kMiddle);
  const model::ResultTableCells& cells = model::result_table();
  // Column i is centred at 3020 + 1400·i. For example, i = 2 gives 5820, inside the cell from 5200
  // to 6600.
  for (int16_t i = 0; i < t.columns; ++i)
    place_text(c, format_number(cells.Wind_speed_list[static_cast<std::size_t>(i)], "##0.0#"),
               3020 + 1400 * i, 1960, Across::kCentre, Down::kMiddle);

  // Each comparison adds 0 or 1, so methods is the number of ticked methods, from 0 to 4.
  const int methods = (in.Method_TB207 == 1) + (in.Method_TB601 == 1) + (in.Method_Webs == 1) +
                      (in.Method_Kirn == 1);
  const bool current_cells = t.kind == results::TableKind::kCurrent;
  // A style's own size always wins. Otherwise, the more methods a cell holds, the smaller the
  // text: four methods give 7 in current cells and 6 in temperature cells, three give 8, and fewer
  // give 9.
  const double cell_size = style.cell_font_size > 0.0 ? style.cell_font_size
                           : methods == 4             ? (current_cells ? 7 : 6)
                           : methods == 3             ? 8
                                                      : 9;
  const int32_t first = t.paging.first_row(k);
  // Rows are 400 high and start under the heading at 2100. For example, row j = 2 lies between
  // 2900 and 3300, with its text centred at 3050.
  for (int32_t j = 0; j < t.paging.rows_on(k); ++j) {
    const results::TableRow& row = t.table.rows[static_cast<std::size_t>(first + j)];
    const double y = 400.0 * j;
    c.DrawWidth = 1;
    c.Line(900, y + 2500, 10800, y + 2500);
    c.DrawWidth = 2;
    c.Line(2400, y + 2100, 2400, y + 2500);
    c.DrawWidth = 1;
    for (double x : {3800.0, 5200.0, 6600.0, 8000.0, 9400.0}) c.Line(x, y + 2100, x, y + 2500);
    set_font(c, 9);
    place_text(c, format_number(row.value, current_cells ? "###0.0" : "#####0"), 1650, y + 2350,
               Across::kCentre, Down::kMiddle);
    set_font(c, cell_size);
    // Cells are centred 100 to the right of their wind-speed heading, at 3120 + 1400·i.
    for (int16_t i = 0; i < t.columns; ++i)
      place_text(c, row.cells[static_cast<std::size_t>(i)], 3120 + 1400 * i, y + 2350,
                 Across::kCentre, Down::kMiddle);
  }
  // With the default origin of -800, the footer box spans 14800 to 15200, just below the table
  // frame that ends at 14500. The busbar style, at 0, keeps it at 15600 to 16000.
  report_footer(c, {0, style.footer_origin_y});
}

}  // namespace

void draw_table_sheets(platform::Document& doc, const ReportTable& t,
                       const TableSheetStyle& style) {
  // k runs from 1 to table_sheets, and each pass adds a new portrait sheet to doc and draws on it.
  for (int32_t k = 1; k <= t.paging.table_sheets; ++k)
    table_sheet(doc.new_sheet(platform::Orientation::kPortrait), t, k, style);
}

}  // namespace kelo::print
