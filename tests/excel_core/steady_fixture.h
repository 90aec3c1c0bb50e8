#pragma once
// Steady workbooks in memory for the batch tests: a sheet of cells, a
// dialog that records what it is told, and a complete fixed_input of a
// 264/34 mm² ACSR with every overhead method ticked.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "excel/core/batch_io.h"
#include "excel/core/steady_inputs.h"
#include "model/context.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::test {

using excel_core::CellKind;
using excel_core::SheetCell;

class FakeSheet : public excel_core::BatchSheet {
 public:
  using Cells = std::map<std::pair<int32_t, int32_t>, SheetCell>;

  SheetCell read(int32_t row, int32_t column) override {
    ++reads;
    const Cells& s = sheets[current];
    const auto it = s.find({row, column});
    return it == s.end() ? SheetCell{} : it->second;
  }
  void write_text(int32_t row, int32_t column, std::string_view text) override {
    if (row == failing_row) throw RuntimeError(1004, "Application-defined or object-defined error");
    sheets[current][{row, column}] = SheetCell::of_text(std::string(text));
  }
  void write_number(int32_t row, int32_t column, double value) override {
    sheets[current][{row, column}] = SheetCell::of_number(value);
  }
  void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) override {
    Cells& s = sheets[current];
    for (auto it = s.begin(); it != s.end();) {
      const auto [r, c] = it->first;
      if (r >= row && r < row + rows && c >= column && c < column + columns)
        it = s.erase(it);
      else
        ++it;
    }
  }
  bool select(const std::string& name) override {
    current = name;
    return true;
  }

  void set(int32_t row, int32_t column, double v) {
    sheets[current][{row, column}] = SheetCell::of_number(v);
  }
  void set(int32_t row, int32_t column, const char* text) {
    if (*text == '\0')
      sheets[current].erase({row, column});
    else
      sheets[current][{row, column}] = SheetCell::of_text(text);
  }
  void erase(int32_t row, int32_t column) { sheets[current].erase({row, column}); }
  std::string text(int32_t row, int32_t column) { return excel_core::cell_text(read(row, column)); }

  std::map<std::string, Cells> sheets;
  std::string current = "fixed_input";
  int32_t failing_row = 0;  // a write into this row fails
  long reads = 0;
};

struct Refusal {
  int32_t row;
  int32_t column;
  std::string text;
  std::string detail;
  std::size_t boxes_before;  // message boxes the host had shown by then
};

class RecordingUi : public excel_core::SilentUi {
 public:
  void refuse_cell(int32_t row, int32_t column, const std::string& text,
                   const std::string& detail) override {
    refusals.push_back({row, column, text, detail, host != nullptr ? host->messages.size() : 0});
  }
  void show_progress() override {
    ++shows;
    percents.push_back(model::excel().Excel_progress_percent);
  }
  void let_events_run() override {
    ++events;
    if (on_events) on_events();
  }
  std::string cells() const {
    std::string s;
    for (const Refusal& r : refusals)
      s += (s.empty() ? "" : " ") + std::to_string(r.column) + ":" + std::to_string(r.row);
    return s;
  }

  RecordingHost* host = nullptr;
  std::vector<Refusal> refusals;
  std::function<void()> on_events;
  int shows = 0;
  std::vector<float> percents;
  int events = 0;
};

// Single precision, as the batch keeps its inputs.
inline double s(double v) {
  return static_cast<double>(static_cast<float>(v));
}

// A valid fixed_input in column C, as numbers: TB 601, TB 207, Kirn, Webs;
// the conductor temperature 80 °C given; wind, wind angle, ambient and
// radiation left to the rows. `per_row` writes the other identifier.
inline void write_fixed_input(FakeSheet& sheet, bool per_row = false) {
  sheet.current = "fixed_input";
  sheet.sheets["fixed_input"].clear();
  sheet.set(2, 2, per_row ? excel_core::kVarIdentifierG : excel_core::kFixIdentifierG);
  const std::pair<int32_t, double> cells[] = {
      {5, 1},    {6, 1},       {7, 0},     {8, 1},    {9, 1},       {11, 1},    {12, 2},
      {19, 300}, {20, 90},     {21, 50.8}, {22, 6.1}, {23, 15},     {28, 35},   {29, 0.2},
      {31, 1},   {33, 21},     {34, 6},    {35, 12},  {36, 0},      {38, 350},  {39, 0},
      {40, 50},  {41, 0.5},    {42, 0.5},  {43, 1},   {46, 80},     {47, 1},    {54, 2},
      {55, 1},   {57, 22.4},   {58, 0},    {61, 1},   {62, 0.1094}, {78, 3.74}, {79, 2},
      {80, 264}, {84, 28.264}, {85, 4.03}, {86, 8},   {87, 7.47},   {97, 0.7},  {98, 100},
      {99, 1.5}};
  for (const auto& [row, v] : cells) sheet.set(row, 3, v);
}

// What that fixed_input and a row of wind, wind azimuth, ambient and
// radiation give a method: the inputs as the batch keeps them.
inline model::InputData fixed_case(double wind, double wind_azimuth, double ambient,
                                   double radiation) {
  model::InputData d;
  d.Method_TB601 = d.Method_TB207 = d.Method_Kirn = d.Method_Webs = 1;
  d.Mode_current_from_temperature = -1;
  d.Altitude = 300;
  d.Conductor_azimuth = 90;
  d.Conductor_angle_south = -90;
  d.Latitude = s(50.8);
  d.Longitude = s(6.1);
  d.Time_zone_longitude = 15;
  d.Ground_temperature = 35;
  d.Albedo = s(0.2);
  d.Clearness_ratio = 1;
  d.Calc_day = 21, d.Calc_month = 6, d.Calc_hour = 12, d.Calc_minute = 0;
  d.Span_length = 350;
  d.Frequency = 50;
  d.Emissivity = 0.5;
  d.Absorptivity = 0.5;
  d.Bundle_count = 1;
  d.Conductor_temperature = 80;
  d.Conductor_type = 2;
  d.Conductor_shape = 1;
  d.Conductor_diameter = s(22.4);
  d.Resistance_mode = 1;
  d.DC_resistance_20C = s(0.1094);
  d.Layer_wire_diameter = s(3.74);
  d.Layer_count = 2;
  d.Layer_cross_section = 264;
  d.Layer_dc_resistivity_20C = s(28.264);
  d.Layer_resistivity_alpha = s(4.03);
  d.Layer_resistivity_beta = 8;
  d.Core_diameter = s(7.47);
  d.Radial_conductivity_low = 0.7F;
  d.Knee_point_temperature = 100.0F;
  d.Radial_conductivity_high = 1.5F;
  d.Wind_speed = s(wind);
  d.Wind_azimuth = wind_azimuth;
  d.Wind_angle_south = wind_azimuth - 180;
  d.Ambient_temperature = s(ambient);
  d.Global_radiation = radiation;
  return d;
}

// The context a batch starts from in these tests: German, point notation,
// a low perpendicular wind raised only after asking.
inline model::CalcContext batch_start_context() {
  model::CalcContext ctx = model::interface_context();
  ctx.language.UI_language = 1;
  ctx.session.Decimal_separator_mode = 2;
  ctx.session.wi_v_wi_merker = -1;
  ctx.session.Gravity = 9.78;  // the user's own code; the batch takes the standard one
  ctx.session.Formel_merker = 2;
  ctx.session.wzsz_merker = 1;
  ctx.input = model::InputData{};
  return ctx;
}

}  // namespace kelo::test
