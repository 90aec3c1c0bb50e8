#pragma once
// What the two printed steady-state reports share on the drawing target:
// the portrait title box, the project box, the footer, the method runs
// of a printout, and the result-table sheets with their paging.

#include <optional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/print_document.h"
#include "print/core/steady_report.h"
#include "rating/steady/outcome.h"
#include "results/core/result_table.h"

namespace kelo::print {

// Positions of a block are offsets from its origin.
struct Origin {
  double x = 0.0;
  double y = 0.0;
};

// Prints text left-aligned at origin + x, centred vertically on origin + y.
void row_text(platform::Canvas& c, Origin o, std::string_view text, double x, double y);

// The title box of a portrait sheet: program line, the sheet's title line
// in bold at title_y, and the sheet label.
void report_title_box(platform::Canvas& c, std::string_view title, double title_y,
                      std::string_view label);

// The sheet label alone, written into the title box when the count is known.
void report_sheet_label(platform::Canvas& c, std::string_view label);

// The project box (project, date, operator, department), drawn at origin.
void report_project_box(platform::Canvas& c, Origin o);

// The footer row of a report sheet: print date and operator.
void report_footer(platform::Canvas& c, Origin o);

// One method of a printout: a calculation that would end the program, or
// that gives no result, is a failed outcome; the printout goes on.
steady::MethodOutcome report_method(steady::Method method);

// The result table the result page last calculated, recomputed for the
// report, or nothing when no table was calculated.
struct ReportTable {
  results::TableKind kind = results::TableKind::kCurrent;
  bool temperature_rows = true;  // the heading: rows of temperatures
  results::ResultTable table;
  ReportPaging paging;
  int16_t columns = 0;  // wind speeds
};
std::optional<ReportTable> report_table();

// Where the table sheets of the two reports differ; the defaults are the
// overhead report's.
struct TableSheetStyle {
  const char* german_conductor_heading = "Leiter-";  // first line over temperature rows
  int16_t heading_rule_width = 1;  // under the sub-title and the headings, right of the row heading
  double cell_font_size = 0.0;     // 0: by the number of methods in a cell
  double footer_origin_y = -800.0;
};
// The tubular-busbar report's table sheets: one method per cell.
inline constexpr TableSheetStyle kBusbarTableSheets{"Seil-", 3, 8.0, 0.0};

// Draws the table sheets after sheet one, each with its footer.
void draw_table_sheets(platform::Document& doc, const ReportTable& t,
                       const TableSheetStyle& style = {});

}  // namespace kelo::print
