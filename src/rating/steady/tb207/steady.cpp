#include <array>
#include <cstddef>
#include <string>

#include "common/convert.h"
#include "common/display_values.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "rating/steady/tb207/constants.h"
#include "rating/steady/tb207/heat_terms.h"
#include "rating/steady/tb207/messages.h"
#include "rating/steady/tb207/solver.h"
#include "rating/steady/tb207/tb207.h"

namespace kelo {

namespace {

void fill_input(model::TB207InputRecord& rec, const model::InputData& in) {
  rec.arrangement = 1;
  rec.ambient_temperature = in.Ambient_temperature;
  rec.wind_speed = in.Wind_speed;
  rec.wind_angle = in.Wind_conductor_angle;
  rec.altitude = in.Altitude;
  rec.global_radiation = in.Global_radiation;
  rec.gravity = model::session().Gravity;
  rec.frequency = in.Frequency;
  rec.emissivity = in.Emissivity;
  rec.absorptivity = in.Absorptivity;
  rec.layer_count = in.Layer_count;
  rec.layer_cross_section = in.Layer_cross_section;
  rec.diameter = in.Conductor_diameter;
  rec.outer_diameter = in.Conductor_diameter;
  rec.inner_diameter = in.Conductor_diameter - 2.0 * in.Layer_wire_diameter;
  rec.layer_wire_diameter = in.Layer_wire_diameter;
  rec.dc_resistance_20c = in.DC_resistance_20C;
  rec.conductor_type = in.Conductor_type;
  rec.resistivity_20c = in.Layer_dc_resistivity_20C;
  // Stored per 1000 and kept in single precision (4.03 -> 0.0040300002).
  rec.alpha20 = static_cast<double>(to_single(in.Layer_resistivity_alpha)) / 1000.0;
}

void show_heat_balance_line(const model::TB207StateRecord& s) {
  const auto f = [](double w) { return format_number(w, "#####0.0#"); };
  DisplayCollector::show("Label6", "TB 207 / TBB:  P Joule " + f(s.p_joule) + " W/m  +  P Solar " +
                                       f(s.p_solar) + " W/m   =   P Radiation " + f(s.p_radiation) +
                                       " W/m  +  P Convection " + f(s.p_convection) + " W/m");
}

}  // namespace

void Fill_TB207_input() {
  fill_input(model::tb207().TB207_input, model::input());
}

void Compute_TB207_heat_balance(model::TB207StateRecord& state,
                                const model::TB207InputRecord& input) {
  auto& error_text = model::tb207().TB207_error_text;
  const model::InputData& flags = model::input();
  const double d = input.diameter / 1000.0;
  error_text.clear();

  const bool tb207 = flags.Method_TB207 == 1;
  const bool busbar = !tb207 && flags.Method_Puffer == 1;
  if (!tb207 && !busbar) return;

  // A failure is reported before its 0 is stored: ending the program leaves
  // the field as it was. Any error text set stops the balance.
  const auto store = [&](double& field, const tb207::Term& term) {
    if (term.failure) tb207::report(*term.failure);
    field = term.value;
    return error_text.empty();
  };

  if (tb207) {
    const double r20 = input.dc_resistance_20c / 1000.0;
    if (!store(state.p_joule,
               ST_F01_CigreTB207_PJ_steady(state.current, r20, input.alpha20, state.temperature,
                                           input.conductor_type, input.layer_count,
                                           input.layer_cross_section)))
      return;
  } else {
    // Resistance of the tube's cross-section; a tube without wall has none
    // and raises error 11 to the caller.
    const double ring =
        input.outer_diameter * input.outer_diameter - input.inner_diameter * input.inner_diameter;
    const double r_prime = checked_div(4.0 * input.resistivity_20c, tb207::kPi * ring) / 1000.0;
    if (!store(state.p_joule, ST_F01_TBB_PJ_steady(state.current, input.frequency, r_prime,
                                                   input.alpha20, state.temperature)))
      return;
  }

  if (!store(state.p_solar,
             tb207 ? ST_F02_CigreTB207_PS_steady(input.absorptivity, input.global_radiation, d)
                   : ST_F02_CigreTBB_PS_steady(input.absorptivity, input.global_radiation, d)))
    return;

  if (!store(
          state.p_convection,
          tb207 ? ST_F03_CigreTB207_PC_steady(input.wind_speed, input.wind_angle, state.temperature,
                                              input.ambient_temperature, input.altitude, d,
                                              input.layer_wire_diameter / 1000.0, input.gravity)
                : ST_F03_TBB_PC_steady(input.arrangement, input.wind_speed, input.wind_angle,
                                       state.temperature, input.ambient_temperature, input.altitude,
                                       d, input.gravity)))
    return;

  store(state.p_radiation, tb207
                               ? ST_F04_CigreTB207_PR_steady(d, input.emissivity, state.temperature,
                                                             input.ambient_temperature)
                               : ST_F04_TBB_PR_steady(d, input.emissivity, state.temperature,
                                                      input.ambient_temperature));
}

void ST_00_CigreTB207_temp_strom_steady_state() {
  model::InputData& in = model::input();
  model::TB207Cells& cells = model::tb207();
  model::TB207StateRecord& state = cells.TB207_state;

  tb207::Direction direction;
  if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0) {
    direction = tb207::Direction::kCurrent;
    state.temperature = in.Conductor_temperature;
    state.current = 0.0;
  } else if (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1) {
    direction = tb207::Direction::kTemperature;
    state.temperature = 0.0;
    state.current = to_double(in.Current_per_subconductor_text);
  } else {
    tb207::report_undefined_direction();
  }
  fill_input(cells.TB207_input, in);
  const model::TB207InputRecord& input = cells.TB207_input;

  // Every evaluated point is kept, so the final evaluation of a point the
  // search has already evaluated is a copy.
  std::array<model::TB207StateRecord, 3 + tb207::kMaxIterations> seen;
  std::size_t seen_count = 0;
  model::TB207StateRecord work = state;
  double model::TB207StateRecord::*variable = direction == tb207::Direction::kCurrent
                                                  ? &model::TB207StateRecord::current
                                                  : &model::TB207StateRecord::temperature;

  const auto evaluate = [&](double x, double& residual) {
    work.*variable = x;
    Compute_TB207_heat_balance(work, input);
    if (!cells.TB207_error_text.empty()) return false;
    if (seen_count < seen.size()) seen[seen_count++] = work;
    residual = (work.p_solar + work.p_joule) - (work.p_radiation + work.p_convection);
    return true;
  };
  const auto point = tb207::solve_balance(direction, evaluate);
  if (!point) {
    state = work;
    return;
  }

  std::size_t i = seen_count;
  while (i > 0 && seen[i - 1].*variable != *point) --i;
  if (i > 0) {
    state = seen[i - 1];
    cells.TB207_error_text.clear();
  } else {
    work.*variable = *point;
    Compute_TB207_heat_balance(work, input);
    state = work;
    if (!cells.TB207_error_text.empty()) return;
  }

  if (model::session().Show_heat_balance == -1) show_heat_balance_line(state);
}

}  // namespace kelo
