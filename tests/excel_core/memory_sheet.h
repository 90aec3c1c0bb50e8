#pragma once
// A transient workbook in memory for the batch tests: its two sheets as cell
// maps, what the batch told the user, and hooks into its display.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "excel/core/transient_sheet.h"

namespace kelo::test {

using excel::Cell;
using excel::CellKind;

inline Cell num(double v) {
  return {CellKind::kNumber, v, {}};
}
inline Cell txt(std::string t) {
  return {CellKind::kText, 0.0, std::move(t)};
}
inline Cell refused(std::string shown) {
  return {CellKind::kRefused, 0.0, std::move(shown)};
}
// A formula whose value the workbook does not store.
inline Cell formula(std::string text) {
  Cell c{CellKind::kRefused, 0.0, std::move(text)};
  c.formula_without_value = true;
  return c;
}
inline Cell truth(bool v) {
  return Cell::of_truth(v);
}
inline Cell error_value(std::string code) {
  return Cell::of_error(std::move(code));
}
// Days since 30 December 1899, as a date cell holds them.
inline Cell date(double days) {
  return Cell::of_date(days);
}
inline Cell empty() {
  return {};
}

struct CellRefusal {
  int32_t row;
  int32_t column;
  std::string shown;
  std::string explanation;
};

class MemorySheet final : public excel::TransientSheet {
 public:
  void set(int32_t row, int32_t column, Cell c) { cells[{row, column}] = std::move(c); }
  Cell get(int32_t row, int32_t column) const {
    auto it = cells.find({row, column});
    return it == cells.end() ? Cell{} : it->second;
  }
  std::string shown(int32_t row, int32_t column) const {
    return excel::cell_shown_text(get(row, column));
  }

  Cell read(int32_t row, int32_t column) override {
    reads.emplace_back(row, column);
    return get(row, column);
  }
  void write_text(int32_t row, int32_t column, std::string_view text) override {
    set(row, column, text.empty() ? Cell{} : txt(std::string(text)));
    if (on_write) on_write(row, column);
  }
  void write_number(int32_t row, int32_t column, double value) override {
    set(row, column, num(value));
    if (on_write) on_write(row, column);
  }
  void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) override {
    for (int32_t r = row; r < row + rows; ++r)
      for (int32_t c = column; c < column + columns; ++c) cells.erase({r, c});
  }
  void refuse(int32_t row, int32_t column, const std::string& s,
              const std::string& explanation) override {
    refusals.push_back({row, column, s, explanation});
  }
  void show_progress() override { ++progress_shows; }
  void show_elapsed(const std::string&, const std::string&) override {
    ++elapsed_shows;
    if (on_elapsed) on_elapsed(elapsed_shows);
  }
  void let_events_run() override {
    if (on_events) on_events();
  }

  bool was_read(int32_t row, int32_t column) const {
    for (const auto& rc : reads)
      if (rc == std::pair{row, column}) return true;
    return false;
  }

  std::map<std::pair<int32_t, int32_t>, Cell> cells;
  std::vector<std::pair<int32_t, int32_t>> reads;
  std::vector<CellRefusal> refusals;
  int progress_shows = 0;
  int elapsed_shows = 0;
  std::function<void(int32_t, int32_t)> on_write;
  std::function<void(int)> on_elapsed;
  std::function<void()> on_events;
};

// The fixed inputs of the shipped transient template: a 243/39 mm²
// steel-cored aluminium conductor, one sub-conductor, DC resistance model,
// preloads 50, 70 and 90 % of the PATL.
inline void fill_fixed_input(MemorySheet& s) {
  s.set(2, 2, txt("DS81a_G_Conductor_fix_transient"));
  const std::pair<int32_t, double> values[] = {
      {11, 300.0}, {13, 50.0},   {14, 1.0},    {21, 2.0},  {22, 1.0}, {23, 21.8},   {24, 0.0},
      {27, 1.0},   {28, 0.1188}, {43, 26.0},   {44, 3.45}, {45, 2.0}, {46, 243.05}, {47, 2703.0},
      {48, 897.0}, {49, 3.8},    {50, 28.264}, {51, 4.03}, {52, 8.0}, {53, 8.04},   {54, 7.0},
      {55, 2.68},  {56, 7780.0}, {57, 481.0},  {58, 1.0},  {60, 0.7}, {61, 40.0},   {62, 1.5},
      {64, 50.0},  {65, 70.0},   {66, 90.0}};
  for (const auto& [row, v] : values) s.set(row, 3, num(v));
}

// A row's inputs, columns D to K.
struct RowValues {
  double wind, angle, emissivity, absorptivity, ambient, radiation, limit, span;
};

inline void fill_row(MemorySheet& s, int32_t row, const RowValues& v) {
  s.set(row, 2, num(1.0));
  const double values[] = {v.wind,    v.angle,     v.emissivity, v.absorptivity,
                           v.ambient, v.radiation, v.limit,      v.span};
  for (int32_t k = 0; k < 8; ++k) s.set(row, 4 + k, num(values[k]));
}

// Rows of varied weather: wind, angle (some beyond 90°), ambient and
// radiation change from row to row.
inline RowValues varied_row(int k) {
  return {0.4 + 0.3 * (k % 5),  15.0 * (k % 24),  0.5,  0.5 + 0.05 * (k % 3),
          10.0 + 3.0 * (k % 8), 100.0 * (k % 10), 80.0, 600.0 + 300.0 * (k % 4)};
}

}  // namespace kelo::test
