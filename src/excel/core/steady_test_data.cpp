/*
 * Fills a steady workbook's test rows with random weather drawn within seasonal limits, and later
 * compares the three computed currents of each row. draw_random_data_set draws every value of a
 * row from one generator, and fill_random_test_data writes them as numbers row by row. Every 500
 * rows it updates model::excel()'s progress record and may stop there. evaluate_deviations takes
 * the fixed_input values read earlier by fixed_deviation_inputs, while fixed_input was the current
 * sheet. It then writes, on the result sheet, the differences and the wind angle for rows whose
 * currents differ.
 */
#include "excel/core/steady_test_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "excel/core/cell_numbers.h"
#include "excel/core/steady_inputs.h"
#include "model/model.h"

namespace kelo::excel_core {
namespace {

// Both bounds are included. A fresh distribution per call keeps no state between draws beyond the
// generator's own.
int draw(std::mt19937_64& g, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(g);
}

// A value as its display pattern shows it, so a cell holds the decimal
// number the pattern names (0.3, not 0.30000000000000004).
double as_shown(double value, const char* pattern) {
  return to_double(format_number(value, pattern));
}

// A compared or input cell of the evaluation: empty reads as 0; nothing
// when it holds no number.
std::optional<double> evaluated(const SheetCell& cell) {
  // An empty result counts as 0, so a row with one empty result is still compared rather than
  // passed over.
  if (cell.kind == CellKind::kEmpty) return 0.0;
  return cell_number(cell);
}

}  // namespace

bool allows_test_commands(const std::string& identifier) {
  return identifier == kFixIdentifierG || identifier == kFixIdentifierE;
}

int16_t Umgebungstemperatur_Obergrenze(int16_t month) {
  static const int16_t limits[12] = {20, 20, 20, 28, 35, 40, 40, 40, 35, 28, 20, 20};
  // A month outside 1 to 12 gives 0, which narrows a later draw of the ambient to 0 to 0.
  if (month < 1 || month > 12) return 0;
  return limits[month - 1];
}

int16_t Globalstrahlung_Obergrenze(int16_t month, int16_t hour) {
  static const int16_t winter[13] = {50, 100, 200, 300, 500, 600, 500, 400, 300, 200, 100, 50, 50};
  static const int16_t early[13] = {50, 100, 300, 450, 600, 700, 600, 450, 300, 200, 100, 50, 50};
  static const int16_t april[13] = {50, 100, 300, 500, 700, 800, 700, 500, 300, 200, 100, 50, 50};
  static const int16_t summer[13] = {400,  700, 800, 900, 1000, 1100, 1000,
                                     1000, 900, 800, 700, 600,  400};
  static const int16_t late[13] = {400, 600, 700, 800, 900, 1000, 900,
                                   900, 800, 700, 600, 400, 300};
  static const int16_t october[13] = {100, 300, 500, 600, 700, 800, 700,
                                      700, 600, 600, 500, 300, 100};
  // Hours 7 to 19 index the thirteen entries of a row: hour 7 is entry 0 and hour 19 is entry 12.
  // For example, month 6 at hour 12 returns summer[5], 1100.
  if (hour < 7 || hour > 19) return 0;
  const int16_t* row = nullptr;
  switch (month) {
    case 1:
    case 11:
    case 12:
      row = winter;
      break;
    case 2:
    case 3:
      row = early;
      break;
    case 4:
      row = april;
      break;
    case 5:
    case 6:
    case 7:
      row = summer;
      break;
    case 8:
    case 9:
      row = late;
      break;
    case 10:
      row = october;
      break;
    default:
      return 0;
  }
  return row[hour - 7];
}

RandomDataSet draw_random_data_set(std::mt19937_64& g) {
  RandomDataSet s{};
  // In the order of the columns: the month and hour come before the limits
  // that depend on them, the ambient before the ground, ε before α.
  s.conductor_azimuth = draw(g, 0, 359);
  s.wind_speed = (2 + draw(g, 0, 98)) / 10.0;  // 0.2 to 10.0
  s.wind_azimuth = draw(g, 0, 359);
  s.albedo = (8 + draw(g, 0, 74)) / 100.0;           // 0.08 to 0.82
  s.clearness_ratio = (1 + draw(g, 0, 99)) / 100.0;  // 0.01 to 1.00
  s.day = draw(g, 1, 29);
  const int month = draw(g, 1, 12);
  const int hour = draw(g, 7, 19);
  s.month = month;
  s.hour = hour;
  // The limit itself can be drawn: July gives 0 to 40.
  const int ambient = draw(g, 0, Umgebungstemperatur_Obergrenze(static_cast<int16_t>(month)));
  s.ambient = ambient;
  // The ground lies within 2 °C of the ambient, so an ambient of 0 can give a ground of −2.
  s.ground = ambient - 2 + draw(g, 0, 4);
  s.radiation = draw(
      g, 0, Globalstrahlung_Obergrenze(static_cast<int16_t>(month), static_cast<int16_t>(hour)));
  s.minute = draw(g, 0, 59);
  const int emissivity = 4 + draw(g, 0, 5);  // tenths: 0.4 to 0.9
  s.emissivity = emissivity / 10.0;
  // α starts from ε in hundredths, shifted by −5 to +5, and is then clamped to 40..90. For
  // example, ε 0.4 gives 35 to 45, clamped to 0.40 to 0.45.
  s.absorptivity = std::clamp(emissivity * 10 - 5 + draw(g, 0, 10), 40, 90) / 100.0;
  s.bundle_current = 0.0;
  return s;
}

int32_t fill_random_test_data(BatchSheet& sheet, BatchUi& ui, std::mt19937_64& generator,
                              const std::function<bool()>& abort) {
  auto& x = model::excel();
  // Progress rises by 5 per 500 rows. The 10001 rows give 20 steps and reach 100 at row 10004.
  x.Excel_progress_percent = 0.0F;
  int counter = 0;
  for (int32_t row = kFirstTestRow; row <= kLastTestRow; ++row) {
    const RandomDataSet s = draw_random_data_set(generator);
    // Columns are 1-based: 5 is E, 10 is J and 29 is AC, as in RandomDataSet's header.
    const std::pair<int32_t, double> cells[] = {
        {5, s.conductor_azimuth}, {10, s.wind_speed},   {11, s.wind_azimuth},  {14, s.albedo},
        {16, s.clearness_ratio},  {18, s.day},          {19, s.month},         {20, s.hour},
        {12, s.ambient},          {13, s.ground},       {15, s.radiation},     {21, s.minute},
        {26, s.emissivity},       {27, s.absorptivity}, {29, s.bundle_current}};
    for (const auto& [column, value] : cells) sheet.write_number(row, column, value);
    if (++counter == 500) {
      counter = 0;
      x.Excel_progress_percent += 5.0F;
      x.Excel_progress_text1.clear();
      x.Excel_progress_text2.clear();
      ui.show_progress();
      ui.let_events_run();
      // The count includes this row, so stopping at row 504 returns 500.
      if (abort && abort()) return row - kFirstTestRow + 1;
    }
  }
  return kLastTestRow - kFirstTestRow + 1;
}

DeviationInputs fixed_deviation_inputs(BatchSheet& sheet) {
  DeviationInputs in;
  in.conductor_azimuth = cell_number(sheet.read(20, 3));
  in.wind_azimuth = cell_number(sheet.read(26, 3));
  // The speed is read in single precision, like the speed compared against 0.4 below.
  in.wind_speed = cell_single(sheet.read(25, 3));
  return in;
}

int32_t evaluate_deviations(BatchSheet& sheet, const DeviationInputs& fixed) {
  constexpr double kThreshold = 5.0;
  // Differences of exactly 5 count, whatever the binary error of the operands.
  constexpr double kSlack = 1e-9;
  int32_t marked = 0;
  for (int32_t row = kFirstTestRow; row <= kLastTestRow; ++row) {
    const std::optional<double> a = evaluated(sheet.read(row, 65));
    const std::optional<double> b = evaluated(sheet.read(row, 66));
    const std::optional<double> c = evaluated(sheet.read(row, 67));
    if (!a || !b || !c) continue;  // a failed or missing result
    bool mark = false;
    // BM to BO hold the currents. BP to BR get a−b, a−c and b−c with their signs.
    const std::pair<int32_t, double> differences[] = {{68, *a - *b}, {69, *a - *c}, {70, *b - *c}};
    for (const auto& [column, d] : differences) {
      // |d| ≥ 5 − 1e-9 marks the row, so −5.0 and 5.0 both count and 4.9 does not.
      if (std::fabs(d) < kThreshold - kSlack) continue;
      sheet.write_number(row, column, as_shown(d, "##0.0"));
      mark = true;
    }
    if (!mark) continue;
    ++marked;
    // What the batch took: fixed_input's value where it gives one.
    const std::optional<double> ac =
        fixed.conductor_azimuth ? fixed.conductor_azimuth : evaluated(sheet.read(row, 5));
    const std::optional<double> aw =
        fixed.wind_azimuth ? fixed.wind_azimuth : evaluated(sheet.read(row, 11));
    std::optional<float> v = fixed.wind_speed;
    if (!v) {
      const SheetCell j = sheet.read(row, 10);
      // An empty speed cell counts as 0 m/s, as evaluated does for the azimuths.
      v = j.kind == CellKind::kEmpty ? std::optional<float>(0.0F) : cell_single(j);
    }
    // An azimuth that whole_within does not accept leaves the row without an angle.
    const std::optional<int32_t> conductor =
        ac ? whole_within(*ac, -2147483647, 2147483647) : std::nullopt;
    const std::optional<int32_t> wind =
        aw ? whole_within(*aw, -2147483647, 2147483647) : std::nullopt;
    if (!conductor || !wind || !v) continue;  // no angle without the azimuths and the wind
    const double angle = checks::fold_wind_conductor_angle(*wind, *conductor);
    sheet.write_number(row, 73, as_shown(angle, "##0"));
    // The wind across the conductor is |v·sin(angle)|: 2 m/s at 30° gives 1.0.
    const double across =
        std::fabs(static_cast<double>(*v) * std::sin(angle * 3.141592654 / 180.0));
    sheet.write_number(row, 74, as_shown(across, "##0.0#"));
    // The single-precision speed goes through its own shown text, so the cell holds the decimal it
    // shows rather than the float widened to double.
    if (*v <= 0.4F) sheet.write_number(row, 75, to_double(format_single(*v, "##0.0#")));
  }
  return marked;
}

}  // namespace kelo::excel_core
