// The TB 601 entry: fills the method's input record from the input data set,
// evaluates the heat balance by the terms of terms.cpp (reporting their
// failures and writing the records), finds the current at a temperature or
// the temperature at a current with the shared bisection over it, and hands
// back the heat-balance line and the factors for display.

#include "rating/steady/tb601/tb601.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "common/convert.h"
#include "common/display_values.h"
#include "model/input_data.h"
#include "model/model.h"
#include "rating/steady/bisection.h"
#include "rating/steady/jump_acceptance.h"
#include "rating/steady/tb601/messages.h"

namespace kelo {
namespace {

using model::TB601InputRecord;
using model::TB601StateRecord;
using namespace tb601;

// A term's value, its failure reported first (a report that ends the program
// leaves the records as they were).
double reported(const Term& term) {
  if (term.failure) report(*term.failure);
  return term.value;
}

}  // namespace

void Compute_TB601_heat_balance(TB601StateRecord& state, TB601InputRecord& input,
                                TB601Search* search) {
  auto& c = cells();
  c.TB601_error_text.clear();

  c.TB601_skin_factor = 0.0;
  const JouleHeat joule =
      ST_F01_CigreTB601_PJ_steady(input, c.TB601_AC_pairs, state.current, state.temperature,
                                  search != nullptr ? &search->skin : nullptr);
  std::size_t reported_failures = 0;
  auto report_until = [&](std::size_t count) {
    for (; reported_failures < count; ++reported_failures)
      report(joule.failures[reported_failures]);
  };
  if (joule.skin_factor) {
    report_until(joule.skin_factor->after_failures);
    c.TB601_skin_factor = joule.skin_factor->value;
  }
  if (joule.magnetic_factor) {
    report_until(joule.magnetic_factor->after_failures);
    c.TB601_magnetic_factor = joule.magnetic_factor->value;
    if (search != nullptr) search->magnetic_factor_written = true;
  }
  report_until(joule.failures.size());
  state.p_joule = joule.p_joule_w_m;
  if (!c.TB601_error_text.empty()) return;

  state.p_solar = reported(
      ST_F02_CigreTB601_PS_steady(input.absorptivity, input.global_radiation, input.diameter));
  if (!c.TB601_error_text.empty()) return;

  const RadialTemperatures radial = ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(
      input, state.temperature, state.p_joule);
  if (radial.failure)
    report(*radial.failure);
  else
    c.TB601_radial_temperatures = radial.surface_core_c;
  // A failed distribution keeps the temperatures before it, and the
  // convection is still evaluated at them.
  state.p_convection = reported(ST_F03_CigreTB601_PC_steady(
      input.wind_speed, input.wind_angle, c.TB601_radial_temperatures[0], input.ambient_temperature,
      input.altitude, input.diameter, input.layer_wire_diameter, input.gravity,
      input.conductor_type, input.conductor_shape));
  if (!c.TB601_error_text.empty()) return;
  state.p_radiation = reported(ST_F04_CigreTB601_PR_steady(
      input.diameter, input.emissivity, c.TB601_radial_temperatures[0], input.ambient_temperature));
}

namespace {

// --- the solver ----------------------------------------------------------

// What one evaluation leaves behind, so that an accepted point needs no
// second evaluation.
struct PointRecords {
  TB601StateRecord state;
  std::array<double, 2> radial{};
  double skin_factor = 0.0;
  bool magnetic_written = false;
  double magnetic_factor = 0.0;
};
using Point = steady::Sample<PointRecords>;

Point point_at(double x) {
  Point p;
  p.x = x;
  return p;
}

// Evaluates the balance at x; false when a term failed (its error text
// stands).
bool evaluate_at(double x, double& residual, PointRecords& p, bool current_direction,
                 TB601Search& search) {
  auto& c = cells();
  (current_direction ? c.TB601_state.current : c.TB601_state.temperature) = x;
  search.magnetic_factor_written = false;
  Compute_TB601_heat_balance(c.TB601_state, c.TB601_input, &search);
  if (!c.TB601_error_text.empty()) return false;
  const TB601StateRecord& s = c.TB601_state;
  residual = (s.p_solar + s.p_joule) - (s.p_radiation + s.p_convection);
  p.state = s;
  p.radial = c.TB601_radial_temperatures;
  p.skin_factor = c.TB601_skin_factor;
  p.magnetic_written = search.magnetic_factor_written;
  p.magnetic_factor = c.TB601_magnetic_factor;
  return true;
}

// Leaves the records as an evaluation at p would leave them now.
bool settle_at(Point& p, bool current_direction, TB601Search& search) {
  if (!p.known) {
    if (!evaluate_at(p.x, p.residual, p.payload, current_direction, search)) return false;
    p.known = true;
    return true;
  }
  auto& c = cells();
  c.TB601_state = p.payload.state;
  c.TB601_radial_temperatures = p.payload.radial;
  c.TB601_skin_factor = p.payload.skin_factor;
  if (p.payload.magnetic_written) c.TB601_magnetic_factor = p.payload.magnetic_factor;
  c.TB601_error_text.clear();
  return true;
}

void show_results() {
  const auto& c = cells();
  const TB601StateRecord& s = c.TB601_state;
  if (model::session().Show_heat_balance == -1) {
    auto term = [](std::string_view name, double value) {
      return std::string(name) + format_number(value, "#####0.0#") + " W/m";
    };
    DisplayCollector::show("Label8", "TB 601:  " + term("P Joule ", s.p_joule) + "  +  " +
                                         term("P Solar ", s.p_solar) + "   =   " +
                                         term("P Radiation ", s.p_radiation) + "  +  " +
                                         term("P Convection ", s.p_convection));
  }
  // This method has no factor by the other formula; it shows zero there.
  DisplayCollector::show("Label20",
                         " skin effect factor Brasch:  " + format_number(0.0, "##0.0####"));
  DisplayCollector::show(
      "Label26", " skin effect factor:  " + format_number(c.TB601_skin_factor, "##0.0####"));
  DisplayCollector::show("Label21", " magentic heating factor:  " +
                                        format_number(c.TB601_magnetic_factor, "##0.0###"));
}

void solve(bool current_direction) {
  constexpr double kTolerance = 0.01;  // W/m
  const auto& in = cells().TB601_input;
  auto b = current_direction
               ? steady::bisection_from<PointRecords>(0.0, 2000.0, 99999.0)
               : steady::bisection_from<PointRecords>(in.ambient_temperature, 200.0, 500.0);
  TB601Search search;
  steady::bisect(b, {kTolerance, 50}, [&](double x, double& r, PointRecords& p) {
    return evaluate_at(x, r, p, current_direction, search);
  });
  switch (b.end) {
    case steady::BisectionEnd::kStopped:
      return;
    case steady::BisectionEnd::kNoBracketPositive:
      if (current_direction)
        solver_failure("001", "ST_00_CigreTB601_temp_strom_steady_state: err02 ",
                       "ST_00_CigreTB601_temp_strom_steady_state: err02 ");
      else
        solver_failure("004", kEntryName, kEntryName);
      return;
    case steady::BisectionEnd::kNoBracketNegative:
      if (current_direction)
        solver_failure(
            "002", "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 01",
            "ST_00_CigreTB601_temp_strom_steady_state:: Iteration does not converge 01\"");
      else
        solver_failure("005",
                       "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 02",
                       kEntryName);
      return;
    case steady::BisectionEnd::kSettled:
      break;
  }

  // Leave the records as a pass that evaluates all three points would, so a
  // failed solve and the factors kept for later display do not depend on
  // which points were taken over from the pass before.
  settle_at(b.last_hi, current_direction, search);

  if (std::fabs(b.r) <= kTolerance) {
    if (!settle_at(b.balanced, current_direction, search)) return;
  } else if (current_direction) {
    const bool narrow = std::fabs(b.lo.x - b.mid.x) < 1.0 && std::fabs(b.lo.x - b.hi.x) < 1.0 &&
                        std::fabs(b.mid.x - b.hi.x) < 1.0;
    if (!narrow) {
      solver_failure("003", kEntryName, "ST_00_CigreTB601_temp_strom_steady_state ");
      return;
    }
    auto between = [](double x, double p, double q) {
      return (x >= p && x <= q) || (x >= q && x <= p);
    };
    Point& median = between(b.lo.x, b.mid.x, b.hi.x)   ? b.lo
                    : between(b.mid.x, b.lo.x, b.hi.x) ? b.mid
                                                       : b.hi;
    if (!settle_at(median, current_direction, search)) return;
  } else {
    if (std::fabs(b.r) < 0.1) {
      Point accepted = b.best == b.mid.x ? b.mid : point_at(b.best);
      if (!settle_at(accepted, current_direction, search)) return;
    } else if (steady::temperature_at_jump(
                   {b.bracketed, b.lo.x, b.hi.x, b.lo.residual, b.hi.residual})) {
      // The balance jumps inside the final bracket: its upper end.
      if (!settle_at(b.hi, current_direction, search)) return;
    } else {
      solver_failure("006",
                     "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 03",
                     kEntryName);
      return;
    }
  }
  show_results();
}

}  // namespace

void Fill_TB601_input() {
  const model::InputData& d = model::input();
  auto& c = cells();
  auto& in = c.TB601_input;
  in.ambient_temperature = d.Ambient_temperature;
  in.wind_speed = d.Wind_speed;
  in.wind_angle = d.Wind_conductor_angle;
  in.altitude = d.Altitude;
  in.global_radiation = d.Global_radiation;
  in.gravity = model::session().Gravity;
  in.emissivity = d.Emissivity;
  in.absorptivity = d.Absorptivity;
  in.frequency = d.Frequency;
  in.conductor_type = d.Conductor_type;
  in.conductor_shape = d.Conductor_shape;
  in.gmr = d.GMR / 1000.0F;
  in.gmr_entered = d.GMR_entered;
  in.layer_count = d.Layer_count;
  in.layer_cross_section = d.Layer_cross_section;
  in.diameter = d.Conductor_diameter / 1000.0;
  in.core_diameter = d.Core_diameter / 1000.0;
  in.layer_wire_diameter = d.Layer_wire_diameter / 1000.0;
  in.resistance_mode = d.Resistance_mode;
  if (in.resistance_mode == 1) {
    in.r20 = d.DC_resistance_20C / 1000.0;
    in.rho20 = d.Layer_dc_resistivity_20C * 1e-9;
    // The coefficient is kept in single precision, as it is entered.
    in.alpha20 = static_cast<double>(static_cast<float>(d.Layer_resistivity_alpha)) / 1000.0;
    in.beta20 = d.Layer_resistivity_beta * 1e-7;
  }
  in.knee_point_temperature = d.Knee_point_temperature;
  in.lambda_low = d.Radial_conductivity_low;
  in.lambda_high = d.Radial_conductivity_high;
  if (in.resistance_mode == 2) {
    for (std::size_t k = 1; k <= 6; ++k) {
      c.TB601_AC_pairs[k - 1].resistance = d.AC_RT_pairs[2 * k - 1].value / 1000.0F;
      c.TB601_AC_pairs[k - 1].temperature = d.AC_RT_pairs[2 * k].value;
    }
  }
}

void ST_00_CigreTB601_temp_strom_steady_state() {
  const model::InputData& d = model::input();
  auto& state = cells().TB601_state;
  bool current_direction;
  if (d.Mode_current_from_temperature == -1 && d.Mode_temperature_from_current == 0) {
    current_direction = true;
    state.temperature = d.Conductor_temperature;
    state.current = 0.0;
  } else if (d.Mode_current_from_temperature == 0 && d.Mode_temperature_from_current == -1) {
    current_direction = false;
    state.current = to_double(d.Current_per_subconductor_text);
    state.temperature = 0.0;
  } else {
    undefined_direction();
  }
  Fill_TB601_input();
  solve(current_direction);
}

}  // namespace kelo
