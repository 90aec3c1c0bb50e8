#include "rating/steady/webs_kirn/temperature_solver.h"

#include <cmath>

#include "common/convert.h"
#include "model/input_data.h"
#include "model/webs_kirn.h"

namespace kelo::steady_solver {

namespace {

struct Stage {
  double tolerance;  // A
  int16_t limit;     // iterations counted from the start of the search
};
constexpr Stage kStages[] = {{0.1, 100}, {1.0, 200}, {10.0, 400}};

}  // namespace

bool solve_temperature(const Method& m) {
  auto& in = model::input();
  auto& count = model::webs_kirn().Webs_Kirn_iteration_count;
  *m.failed = 0;
  int16_t n = 0;
  double t_low = -50.0, t_mid = 225.0, t_high = 500.0;
  count = 0;

  // The text cannot change during the search; one conversion is enough. A
  // text that is no number leaves here with the count already at 0.
  const double wanted = to_double(in.Current_per_subconductor_text);

  // A current left by an earlier call must not end the search before it starts.
  if (std::fabs(wanted - *m.current) <= 0.1) *m.current = wanted + 5.0;

  auto evaluate_at = [&](double t) {
    in.Conductor_temperature = t;
    return m.evaluate();
  };
  auto fail = [&] {
    // A failed evaluation leaves no current to bisect on: stop rather than
    // narrow the bracket with a value from another temperature.
    *m.failed = -1;
    in.Conductor_temperature = kGiveUpTemperature;
    *m.result = kGiveUpTemperature;
    count = n;
    return false;
  };

  for (const Stage& stage : kStages) {
    const double tol = stage.tolerance;
    while (std::fabs(wanted - *m.current) > tol) {
      if (n >= stage.limit) break;
      if (!evaluate_at(t_low)) return fail();
      const double i_low = *m.current;
      if (!evaluate_at(t_high)) return fail();
      const double i_high = *m.current;
      if (!evaluate_at(t_mid)) return fail();
      const double i_mid = *m.current;

      if (std::fabs(wanted - i_low) <= tol) {
        in.Conductor_temperature = t_low;
        *m.current = i_low;
      } else if (std::fabs(wanted - i_high) <= tol) {
        in.Conductor_temperature = t_high;
        *m.current = i_high;
      } else if (std::fabs(wanted - i_mid) <= tol) {
        in.Conductor_temperature = t_mid;
        *m.current = i_mid;
      } else if (i_low < wanted && wanted < i_mid) {
        t_high = t_mid;
        t_mid = t_low + (t_mid - t_low) / 2.0;
        in.Conductor_temperature = t_mid;
      } else if (i_mid < wanted && wanted < i_high) {
        t_low = t_mid;
        t_mid = t_mid + (t_high - t_mid) / 2.0;
        in.Conductor_temperature = t_mid;
      }
      // Otherwise the bracket stays and the next iteration repeats it.
      ++n;
    }
    count = n;
    if (n < stage.limit) break;
  }
  if (n >= kStages[2].limit) in.Conductor_temperature = kGiveUpTemperature;

  *m.result = in.Conductor_temperature;
  count = n;
  return true;
}

}  // namespace kelo::steady_solver
