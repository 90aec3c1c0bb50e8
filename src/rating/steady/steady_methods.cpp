/*
 * Runs one steady rating method and turns what it left in the model cells into a MethodOutcome.
 * Each run clears the upper vector state, and a DisplayCollector spans the run so that its display
 * values go into the outcome. TB 601 and TB 207 read their state and error text through
 * tb_outcome; Webs and Kirn go through run_webs_or_kirn, driven by a table of entry functions, a
 * member pointer to the current cell and the names used in error texts. The direction comes from
 * two input flags.
 */
#include "rating/steady/steady_methods.h"

#include <string>

#include "common/vector_state.h"
#include "model/input_data.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/steady/webs_kirn/kirn.h"
#include "rating/steady/webs_kirn/temperature_solver.h"
#include "rating/steady/webs_kirn/webs.h"

namespace kelo::steady {
namespace {

// ok only when the error text is empty; the display is taken either way, but on failure the
// numbers stay zero, so no leftover state reaches the caller.
template <class State>
MethodOutcome tb_outcome(const State& state, const std::string& error_text, Direction direction,
                         DisplayCollector& shown) {
  MethodOutcome out;
  out.display = shown.take();
  out.ok = error_text.empty();
  out.error_text = error_text;
  if (!out.ok) return out;
  out.current = state.current;
  out.temperature = state.temperature;
  // value is whichever of the two is not given: the current in the current direction, otherwise
  // the temperature.
  out.value = direction == Direction::kCurrent ? state.current : state.temperature;
  out.terms = {state.p_joule, state.p_solar, state.p_convection, state.p_radiation};
  return out;
}

// Direction of a TB entry as it reads the flags; the entry itself ends the
// program on flags it cannot read, so the fallback is never used.
Direction tb_direction() {
  Direction d = Direction::kCurrent;
  direction_of_flags(d);
  return d;
}

// One method's two entries, the cell holding its resulting current and the names that prefix its
// error texts.
struct WebsKirn {
  bool (*current)();
  bool (*temperature)();
  double model::WebsKirnCells::*current_cell;
  const char* current_name;
  const char* temperature_name;
};

constexpr WebsKirn kWebs{&S1_Rechnung_strom_webs, &Solve_temperature_webs,
                         &model::WebsKirnCells::Webs_current, "S1_Rechnung_strom_webs",
                         "Solve_temperature_webs"};
constexpr WebsKirn kKirn{&S1_Rechnung_strom_kirn, &Solve_temperature_kirn,
                         &model::WebsKirnCells::Kirn_current, "S1_Rechnung_strom_kirn",
                         "Solve_temperature_kirn"};

// An unreadable direction fails before the method runs. In the current direction, the temperature
// reported is the given input temperature.
MethodOutcome run_webs_or_kirn(const WebsKirn& m) {
  Direction direction;
  MethodOutcome out;
  if (!direction_of_flags(direction)) {
    out.error_text = std::string(m.current_name) + ": no calculation direction";
    return out;
  }
  DisplayCollector shown;
  const model::InputData& in = model::input();
  const model::WebsKirnCells& cells = model::webs_kirn();
  if (direction == Direction::kCurrent) {
    out.ok = m.current();
    out.display = shown.take();
    if (!out.ok) {
      out.error_text = std::string(m.current_name) + ": run-time error";
      return out;
    }
    out.current = cells.*m.current_cell;
    out.temperature = in.Conductor_temperature;
    out.value = out.current;
    return out;
  }
  const bool evaluated = m.temperature();
  out.display = shown.take();
  // The iteration count is recorded even when the search fails.
  out.iterations = cells.Webs_Kirn_iteration_count;
  if (!evaluated) {
    out.error_text = std::string(m.current_name) + ": run-time error";
    return out;
  }
  // The search gives up with 9999 °C when no temperature between -50 and
  // 500 °C gives the current: that is no result.
  if (in.Conductor_temperature == steady_solver::kGiveUpTemperature) {
    out.error_text = std::string(m.temperature_name) + ": Iteration does not converge";
    return out;
  }
  out.ok = true;
  out.temperature = in.Conductor_temperature;
  out.current = cells.*m.current_cell;
  out.value = out.temperature;
  return out;
}

}  // namespace

// Exactly one flag must be -1 and the other 0; any other pair returns false and leaves direction
// as it was.
bool direction_of_flags(Direction& direction) {
  const model::InputData& in = model::input();
  if (in.Mode_current_from_temperature == -1 && in.Mode_temperature_from_current == 0) {
    direction = Direction::kCurrent;
    return true;
  }
  if (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1) {
    direction = Direction::kTemperature;
    return true;
  }
  return false;
}

MethodOutcome run_tb601() {
  clear_upper_vector_state();
  DisplayCollector shown;
  ST_00_CigreTB601_temp_strom_steady_state();
  const auto& cells = model::tb601();
  return tb_outcome(cells.TB601_state, cells.TB601_error_text, tb_direction(), shown);
}

MethodOutcome run_tb207() {
  clear_upper_vector_state();
  DisplayCollector shown;
  ST_00_CigreTB207_temp_strom_steady_state();
  const auto& cells = model::tb207();
  return tb_outcome(cells.TB207_state, cells.TB207_error_text, tb_direction(), shown);
}

MethodOutcome run_webs() {
  clear_upper_vector_state();
  return run_webs_or_kirn(kWebs);
}

MethodOutcome run_kirn() {
  clear_upper_vector_state();
  return run_webs_or_kirn(kKirn);
}

MethodOutcome run_method(Method method) {
  switch (method) {
    case Method::kTB601:
      return run_tb601();
    case Method::kTB207:
      return run_tb207();
    case Method::kWebs:
      return run_webs();
    case Method::kKirn:
      return run_kirn();
  }
  // Reached only for a value outside the enum: ok is false and the error text empty.
  return {};
}

}  // namespace kelo::steady
