// Webs and Kirn: the temperature search over a current routine, in three
// stages of widening tolerance (0.1, 1 and 10 A).

#include "rating/steady/webs_kirn/temperature_solver.h"

#include <cmath>

#include "common/convert.h"
#include "model/input_data.h"
#include "model/webs_kirn.h"
#include "rating/steady/bisection.h"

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
  count = 0;

  // The text cannot change during the search; one conversion is enough. A
  // text that is no number leaves here with the count already at 0.
  const double wanted = to_double(in.Current_per_subconductor_text);

  // A current left by an earlier call must not end the search before it starts.
  if (std::fabs(wanted - *m.current) <= 0.1) *m.current = wanted + 5.0;

  // The residual is the wanted current minus the current at a temperature;
  // each point keeps its current.
  SearchMemo memo;
  auto evaluate = [&](double t, double& residual, double& current) {
    in.Conductor_temperature = t;
    if (!m.evaluate(memo)) return false;
    current = *m.current;
    residual = wanted - current;
    return true;
  };
  auto b = steady::bisection_from<double>(-50.0, 225.0, 500.0, wanted - *m.current);
  for (const Stage& stage : kStages) {
    steady::bisect(b, {stage.tolerance, stage.limit, false, true}, evaluate);
    if (b.end == steady::BisectionEnd::kStopped) {
      // A failed evaluation leaves no current to bisect on: stop rather than
      // narrow the bracket with a value from another temperature.
      *m.failed = -1;
      in.Conductor_temperature = kGiveUpTemperature;
      *m.result = kGiveUpTemperature;
      count = b.passes;
      return false;
    }
    count = b.passes;
    if (b.passes < stage.limit) break;
  }
  // The temperature and current the last pass settled on.
  if (b.passes > 0) {
    in.Conductor_temperature = b.best;
    if (b.balanced_last_pass) *m.current = b.balanced.payload;
  }
  if (b.passes >= kStages[2].limit) in.Conductor_temperature = kGiveUpTemperature;

  *m.result = in.Conductor_temperature;
  count = b.passes;
  return true;
}

}  // namespace kelo::steady_solver
