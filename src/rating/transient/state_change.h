#pragma once
// The change-of-state integrations of the transient methods, on any heat
// balance: the temperature-step run (new temperature after a duration, and
// every trial of the admissible-current search), the time-step run (duration
// until a temperature) and the admissible-current search. Nothing here shows
// anything; failures come back as values.

#include <array>
#include <cstdint>

#include "model/checks.h"
#include "rating/transient/heat_capacity.h"

namespace kelo::transient {

// What the integrations need of a method: the net heat per metre (gains
// minus losses, W/m) at a current per sub-conductor and a conductor
// temperature, and the heat capacity per metre (J/(m K)) at a temperature.
// Each returns false when the method failed at that point (it has reported
// the failure itself).
class Balance {
 public:
  virtual ~Balance() = default;
  virtual bool net_heat(double current, double temperature, double& p_net) = 0;
  virtual bool heat_capacity(double temperature, double& mc) = 0;
};

// The constants by which the variants differ.
struct VariantConstants {
  double kind2_step;        // K
  double kind2_threshold;   // W/m
  double trial_threshold;   // W/m
  double accept_deviation;  // K: TB 207 the middle trial within it (<=), TB 601 any trial below it
  bool any_trial_accepted;  // TB 601: the first of the three trials near enough
};
VariantConstants constants_of(Variant variant);

inline constexpr double kTrialStep = 0.2;  // K
inline constexpr int32_t kTrialStepLimit = 30000;
inline constexpr double kTimeStep = 0.2;  // s
inline constexpr int32_t kTimeStepLimit = 36500;
inline constexpr int kPassLimit = 100;

enum class RunEnd {
  kDone,           // the duration is over, or the target reached
  kStepLimit,      // the step limit was reached first
  kBalanceFailed,  // the heat balance or the heat capacity failed
  kUnreachable,    // kind 3: the end temperature lies against the start's heat flow
};

struct StepRun {
  RunEnd end = RunEnd::kDone;
  double temperature = 0.0;  // °C reached
  double time = 0.0;         // s elapsed
  int32_t steps = 0;
  int16_t heating_or_cooling = 0;  // 1 heats, 2 cools, 0 within the threshold (not written)
};

// Steps the temperature by ±step from theta0, charging each step the time
// |m·c · step / P_net| at its end, until the duration is over. When the net
// heat at the start lies within the threshold the temperature stays. A step
// at which the net heat reaches the threshold or changes its sign is not
// taken: the temperature before it holds for the rest of the duration, so
// the run never passes the equilibrium of its current. step_limit 0 means
// none.
StepRun temperature_step_run(Balance& balance, double current, double theta0, double duration,
                             double step, double threshold, int32_t step_limit);

// The same run, stopped early once the temperature has gone beyond
// past_above (heating) or below past_below (cooling): from there on it can
// only move further away, which is all a search needs to know of it.
StepRun temperature_step_run_until_past(Balance& balance, double current, double theta0,
                                        double duration, double step, double threshold,
                                        int32_t step_limit, double past_above, double past_below);

// Advances the temperature in time steps of 0.2 s from theta0 until it
// reaches theta_end. Unreachable: heating towards a lower end temperature,
// cooling towards a higher one, or no net heat at all towards another one.
// An end temperature equal to the start takes no time.
StepRun time_step_run(Balance& balance, double current, double theta0, double theta_end);

// Whole minutes and seconds of a time: the total seconds are rounded first
// (halves to even), then split.
void split_duration(double seconds, int32_t& minutes, int32_t& secs);

// I_it(2) and I_it(3) of a heating search by cross-section (mm²) and
// duration (s).
void Choose_trial_current_bracket(double duration, double layer_cross_section, double& i2,
                                  double& i3);

// The three trial currents a search starts from: heating from the bracket
// table, cooling between 0 and the reference current, holding the
// reference current ± 1 A.
std::array<double, 3> initial_trial_currents(double theta0, double theta_end, double duration,
                                             double reference_current, double layer_cross_section);

enum class SearchEnd {
  kFound,
  kTrialStepLimit,  // a trial run reached 30 000 steps (message A)
  kOutside,         // the end temperature lies outside the trial temperatures (message B)
  kPassLimit,       // 100 passes without an accepted current (message C)
  kBalanceFailed,
};

struct Search {
  SearchEnd end = SearchEnd::kFound;
  double current = 0.0;  // the accepted current, A per sub-conductor
  int passes = 0;
  int32_t last_trial_steps = 0;  // steps of the last trial run
  int16_t heating_or_cooling = 0;
  std::array<double, 3> I_it{};
  std::array<double, 3> Temp_it{};
};

// The admissible current of a kind-1 state: the constant current that takes
// the conductor from theta0 to theta_end in exactly the duration. Only a
// current whose trial run was simulated is accepted; three trials whose end
// temperatures are out of order are never accepted.
Search admissible_current_search(Balance& balance, Variant variant, double theta0, double theta_end,
                                 double duration, double reference_current,
                                 double layer_cross_section);

enum class ChainEnd {
  kDone,
  kStateFailed,    // a state found no solution; the caller shows why
  kBalanceFailed,  // the method failed at a point and has reported itself
};

struct Chain {
  ChainEnd end = ChainEnd::kDone;
  int failed_state = 0;  // 1 to 6
  // Why the failing state failed: its search (kind 1) or its run (kind 3).
  int16_t failed_kind = 0;
  Search search;
  StepRun run;
};

// Works off the six step records from the start temperature: kind 1 writes
// the current, kind 2 the end temperature, kind 3 minutes and seconds, each
// the heating/cooling field; any other kind is skipped. A failing state gets
// its no-convergence flag and ends the chain; the states after it stay as
// they were.
Chain run_chain(Balance& balance, Variant variant, std::array<model::StepRecord, 6>& steps,
                double start_temperature, double reference_current, double layer_cross_section);

}  // namespace kelo::transient
