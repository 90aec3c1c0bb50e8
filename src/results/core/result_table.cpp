// The filling of a result table: every row value, every wind speed, every
// ticked method.

#include "results/core/result_table.h"

#include <algorithm>
#include <utility>

#include "common/convert.h"
#include "model/context.h"
#include "rating/steady/caller_mode.h"
#include "rating/steady/steady_methods.h"
#include "rating/steady/varied_inputs.h"

namespace kelo::results {
namespace {

using steady::Method;

struct RowFill {
  TableKind kind;
  const std::array<model::TableEntry, 6>& winds;
  const MethodRunner& run;
  const TableStyle& style;
  ResultTable& out;

  // One method's part of a cell; a failure is "Error", never a number.
  std::string part(Method method, unsigned bit, bool& failed) const {
    const steady::MethodOutcome o = run(method);
    if (!o.ok) {
      failed = true;
      out.failed_methods |= bit;
      if (out.first_error_text.empty()) out.first_error_text = o.error_text;
      // A failure pending in a record would count against the next cell.
      if (method == Method::kTB601) model::tb601().TB601_error_text.clear();
      if (method == Method::kTB207) model::tb207().TB207_error_text.clear();
      return "Error";
    }
    if (kind == TableKind::kCurrent) {
      const double bundle = model::input().Bundle_count * o.value;
      if (style.tenths_below_100_a && bundle < 100.0) return format_number(bundle, "##0.0");
      return format_number(bundle, "####0");
    }
    return format_number(o.value, "###0.0");
  }

  void row(double value, TableRow& row) const {
    model::InputData& in = model::input();
    if (kind == TableKind::kCurrent) {
      if (in.Ambient_temperature_flag == 1) {
        in.Ambient_temperature = value;
        in.Ground_temperature = value;
      } else {
        in.Conductor_temperature = value;
      }
    } else {
      // The methods take the share of one sub-conductor.
      in.Current_per_subconductor_text =
          number_text(checked_div(value, static_cast<double>(in.Bundle_count)));
    }
    for (std::size_t k = 0; k < winds.size(); ++k) {
      if (winds[k].text.empty()) continue;
      in.Wind_speed = winds[k].value;
      std::string cell;
      bool failed = false;
      auto add = [&](Method method, unsigned bit) {
        std::string p = part(method, bit, failed);
        if (!cell.empty()) cell += "/";
        cell += p;
      };
      if (in.Method_TB601 == 1) add(Method::kTB601, 1U);
      if (in.Method_TB207 == 1 || in.Method_Puffer == 1) add(Method::kTB207, 2U);
      if (in.Method_Webs == 1) add(Method::kWebs, 4U);
      if (in.Method_Kirn == 1) add(Method::kKirn, 8U);
      if (failed) ++out.failed_cells;
      row.cells[k] = std::move(cell);
    }
  }
};

}  // namespace

WindSpeedList build_wind_speed_list(const std::array<model::TableEntry, 6>& winds) {
  WindSpeedList list;
  for (const model::TableEntry& w : winds) {
    if (!is_numeric(w.text)) continue;
    float v = 0.0F;
    try {
      v = to_single(w.text);
    } catch (const RuntimeError&) {
      continue;  // beyond single precision: never accepted as a wind speed
    }
    list.values[static_cast<std::size_t>(list.count)] = static_cast<double>(v);
    ++list.count;
  }
  // Stable: equal wind speeds keep their order.
  std::stable_sort(list.values.begin(), list.values.begin() + list.count);
  list.last_index = static_cast<int16_t>(list.count - 1);
  if (list.count > 0) {
    list.min = list.values[0];
    list.max = list.values[static_cast<std::size_t>(list.last_index)];
  }
  return list;
}

ResultTable compute_result_table(TableKind kind, const model::TableRange& range,
                                 const std::array<model::TableEntry, 6>& winds,
                                 const MethodRunner& run, const TableStyle& style) {
  ResultTable out;
  VariedInputsGuard restore;
  // Failures are counted and reported once by the caller, not per cell.
  steady::CallerModeGuard quiet(2);

  model::InputData& in = model::input();
  const bool current_table = kind == TableKind::kCurrent;
  in.Mode_current_from_temperature = current_table ? -1 : 0;
  in.Mode_temperature_from_current = current_table ? 0 : -1;
  // The low-wind question is asked at most once per table.
  if (!style.keep_low_wind_answer) model::webs_kirn().Webs_min_wind_answer = 0;
  if (!current_table) model::session().Table_run_active = -1;

  const MethodRunner& runner = run ? run : MethodRunner(&steady::run_method);
  const RowFill fill{kind, winds, runner, style, out};
  try {
    const double step = range.step.value;
    const double rows = grid_row_count(range);
    // The checks refuse both; a caller that skipped them gets an error, not
    // an endless or giant table.
    if (!(step > 0.0)) throw RuntimeError(err::kInvalidCall);
    if (!(rows <= kMaxGridRows)) throw RuntimeError(err::kOverflow);
    out.grid_rows = to_int32(rows);
    out.rows.reserve(static_cast<std::size_t>(out.grid_rows));
    // The row value grows by the step once per row, as the rows show it.
    for (double value = range.start.value; value <= range.end.value; value += step) {
      // A row an error stops keeps what it had, as the grid would show it.
      TableRow& row = out.rows.emplace_back();
      row.value = value;
      row.value_text = number_text(value);
      fill.row(value, row);
    }
  } catch (const RuntimeError& e) {
    out.error = e;
  }
  return out;
}

}  // namespace kelo::results
