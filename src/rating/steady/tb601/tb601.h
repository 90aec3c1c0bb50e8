#pragma once
// Steady-state rating of one sub-conductor by CIGRE TB 601: Joule and solar
// heating against convective and radiative cooling per metre, solved for the
// current at a given conductor temperature or for the temperature at a given
// current. Works on the records of model/tb601.h; the user is reached only
// through the host.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/tb601.h"
#include "rating/steady/tb601/term_failure.h"

namespace kelo {

// The entry for both directions, chosen by the direction flags of the input
// data set. Refills TB601_input (and the AC pairs with the AC-pair model),
// then leaves the answer in TB601_state or an error text in TB601_error_text.
void ST_00_CigreTB601_temp_strom_steady_state();

// Copies the input data set into TB601_input and, with the AC-pair model,
// into TB601_AC_pairs (the entry's filling step on its own).
void Fill_TB601_input();

// The skin-effect factor last computed and what it was computed from: within
// a search for the current the temperature and so the factor stay the same,
// and the series needs six polar powers.
struct SkinFactorMemo {
  bool valid = false;
  double rho20 = 0, alpha20 = 0, beta20 = 0, temperature = 0, frequency = 0;
  double diameter = 0, core_diameter = 0;
  float gmr = 0;
  int16_t gmr_entered = 0, conductor_type = 0;
  double value = 0;

  bool matches(const model::TB601InputRecord& in, double t) const;
  void store(const model::TB601InputRecord& in, double t, double v);
};

// What a search keeps from one evaluation to the next: the skin-factor memo,
// and whether the last Joule evaluation wrote TB601_magnetic_factor (so the
// solver can tell which point the displayed factor belongs to).
struct TB601Search {
  SkinFactorMemo skin;
  bool magnetic_factor_written = false;
};

// One heat-balance evaluation at the state's current and temperature: sets
// the four terms, or stops at the first term that sets TB601_error_text.
// Reads the AC pairs from the context; writes TB601_skin_factor,
// TB601_magnetic_factor, TB601_radial_temperatures and the error text, and
// reports a failed term by the caller mode.
void Compute_TB601_heat_balance(model::TB601StateRecord& state, model::TB601InputRecord& input,
                                TB601Search* search = nullptr);

// The critical "no usable result" box, titled as given.
void Show_TB601_no_result_message(std::string_view title);

namespace tb601 {

// What the Joule routine gives back. A failed factor is 0 and the term goes
// on, so several failures can follow each other; each factor is written
// after the failures that arose before it, as the user always saw them.
struct JouleHeat {
  struct Factor {
    double value = 0.0;
    std::size_t after_failures = 0;  // failures reported before it is written
  };
  double p_joule_w_m = 0.0;
  std::optional<Factor> skin_factor;      // for TB601_skin_factor (0 until then)
  std::optional<Factor> magnetic_factor;  // for TB601_magnetic_factor; empty: kept
  std::vector<TermFailure> failures;      // in the order they arose
};

// Surface (index 0) and core (1) temperature, or the failure that left them
// as they were.
struct RadialTemperatures {
  std::array<double, 2> surface_core_c{};
  std::optional<TermFailure> failure;
};

}  // namespace tb601

// Joule heating, W/m, at a current and temperature with the resistance model
// of the input record (the AC pairs, or the DC resistance with the
// skin-effect factor, memoised when a memo is given, and the magnetic factor).
tb601::JouleHeat ST_F01_CigreTB601_PJ_steady(const model::TB601InputRecord& input,
                                             const std::array<model::TB601ACPair, 6>& ac_pairs,
                                             double current_a, double temperature_c,
                                             SkinFactorMemo* skin_memo = nullptr);
// AC resistance at a temperature from the pairs, Ω/m, in single precision.
tb601::Term ST_F01_CigreTB601_Resistance(const std::array<model::TB601ACPair, 6>& ac_pairs,
                                         double temperature_c);
tb601::Term ST_F06_CigreTB601_skin_effect_factor_601(const model::TB601InputRecord& input,
                                                     double temperature_c,
                                                     SkinFactorMemo* memo = nullptr);
tb601::Term ST_F08_CigreTB601_magnetic_heating_factor_einfach(double current_a,
                                                              double layer_cross_section_mm2);

// Solar heating, W/m.
tb601::Term ST_F02_CigreTB601_PS_steady(double absorptivity, double global_radiation_w_m2,
                                        double diameter_m);
// Radial temperatures of a conductor at a temperature carrying this Joule heat.
tb601::RadialTemperatures ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(
    const model::TB601InputRecord& input, double temperature_c, double p_joule_w_m);
// Convective cooling, W/m; fails where a correlation's range is left.
tb601::Term ST_F03_CigreTB601_PC_steady(double wind_speed_m_s, double wind_angle_deg,
                                        double surface_temperature_c, double ambient_temperature_c,
                                        double altitude_m, double diameter_m,
                                        double layer_wire_diameter_m, double gravity_m_s2,
                                        int16_t conductor_type, int16_t conductor_shape);
// Radiative cooling, W/m, at the surface temperature.
tb601::Term ST_F04_CigreTB601_PR_steady(double diameter_m, double emissivity,
                                        double surface_temperature_c, double ambient_temperature_c);

// The formulas of the terms; they raise the run-time error of a failed
// operation, which the routines above turn into their failure.
namespace tb601 {

// DC resistance, Ω/m, at a temperature from its value at 20 °C.
double dc_resistance_ohm_m(double r20_ohm_m, double alpha20_per_k, double beta20_per_k2,
                           double temperature_c);

// Skin-effect factor at a temperature and frequency from four terms of the
// Bessel series, over the diameter of the GMR (entered, or 0.7788 of the
// radius) for stranded conductors and the outer diameter for a tube; the
// core carries no current.
double skin_effect_factor(double temperature_c, double frequency_hz, double rho20_ohm_m,
                          double alpha20_per_k, double beta20_per_k2, int16_t conductor_type,
                          int16_t gmr_entered, float gmr_m, double diameter_m,
                          double core_diameter_m);

// Magnetic heating factor of a steel core with three aluminium layers by the
// current density: 1 below 1.5 A/mm², 1.05 above 4 A/mm², linear between.
double magnetic_factor(double current_a, double layer_cross_section_mm2);

// Surface (index 0) and core (1) temperature, °C, of a conductor at a
// temperature carrying Joule heat: homogeneous (type 1) or with a core
// (2, 4; the conductivity switches at the knee point); the temperature
// itself for any other type. A surface below 0 °C is the temperature.
std::array<double, 2> radial_temperatures_c(int16_t conductor_type, double temperature_c,
                                            double p_joule_w_m, double knee_point_c,
                                            double lambda_low_w_mk, double lambda_high_w_mk,
                                            double diameter_m, double core_diameter_m);

// AC resistance, Ω/m, between the measured pairs (linear, extrapolated at
// both ends), in single precision.
float ac_resistance_ohm_m(const std::array<model::TB601ACPair, 6>& pairs, double temperature_c);

// Radiative loss, W/m, from the surface to the air.
double radiation_w_m(double diameter_m, double emissivity, double surface_temperature_c,
                     double ambient_temperature_c);

}  // namespace tb601
}  // namespace kelo
