#pragma once
// The Excel dialog's two test commands on a steady workbook with the
// conductor data in fixed_input: random but plausible weather for rows 5 to
// 10005 of variable_input_result, and the evaluation of where the methods'
// currents of a computed workbook differ.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "excel/core/batch_io.h"

namespace kelo::excel_core {

inline constexpr int32_t kFirstTestRow = 5;
inline constexpr int32_t kLastTestRow = 10005;

// Whether a workbook's identifier (fixed_input!B2) allows the test commands:
// only the kind with the conductor data in fixed_input has its weather,
// results and comparison columns where they write.
bool allows_test_commands(const std::string& identifier);

// Seasonal upper limits: ambient temperature by month (°C) and global
// radiation by month and hour (W/m²); 0 outside the table.
int16_t Umgebungstemperatur_Obergrenze(int16_t month);
int16_t Globalstrahlung_Obergrenze(int16_t month, int16_t hour);

// One data set: the values of columns E, J, K, N, P, R, S, T, L, M, O, U, Z,
// AA and AC, in that order.
struct RandomDataSet {
  double conductor_azimuth, wind_speed, wind_azimuth, albedo, clearness_ratio;
  double day, month, hour, ambient, ground, radiation, minute, emissivity, absorptivity;
  double bundle_current;
};
RandomDataSet draw_random_data_set(std::mt19937_64& generator);

// Fills rows 5 to 10005 of the current sheet with data sets from the
// generator, written as numbers, the progress shown every 500 rows. Stops
// early when `abort` says so at a progress display. Returns the number of
// rows written.
int32_t fill_random_test_data(BatchSheet& sheet, BatchUi& ui, std::mt19937_64& generator,
                              const std::function<bool()>& abort);

// The inputs of the angle between wind and conductor that fixed_input gives
// every row (C20, C26, C25); empty where the rows give their own.
struct DeviationInputs {
  std::optional<double> conductor_azimuth;
  std::optional<double> wind_azimuth;
  std::optional<float> wind_speed;
};
// Reads them from fixed_input, the current sheet.
DeviationInputs fixed_deviation_inputs(BatchSheet& sheet);

// Compares the three currents of each row (BM, BN, BO), writes the
// differences of 5 A or more (BP, BQ, BR) and, for such a row, the angle
// between wind and conductor (BU), the wind across the conductor (BV) and a
// wind of at most 0.4 m/s (BW), all as numbers, from the azimuths and wind
// the batch computed the row with. A row whose compared cells hold no
// number (" - ", "Error") is passed over. Returns the number of rows with a
// difference.
int32_t evaluate_deviations(BatchSheet& sheet, const DeviationInputs& fixed = {});

}  // namespace kelo::excel_core
