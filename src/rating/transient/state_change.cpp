#include "rating/transient/state_change.h"

#include <cmath>
#include <cstdlib>

namespace kelo::transient {

VariantConstants constants_of(Variant variant) {
  if (variant == Variant::kTB207) return {0.01, 0.02, 0.02, 0.1, false};
  return {0.1, 0.01, 0.01, 0.2, true};
}

StepRun temperature_step_run(Balance& balance, double current, double theta0, double duration,
                             double step, double threshold, int32_t step_limit) {
  return temperature_step_run_until_past(balance, current, theta0, duration, step, threshold,
                                         step_limit, HUGE_VAL, -HUGE_VAL);
}

StepRun temperature_step_run_until_past(Balance& balance, double current, double theta0,
                                        double duration, double step, double threshold,
                                        int32_t step_limit, double past_above, double past_below) {
  StepRun r;
  r.temperature = theta0;
  double p = 0.0;
  if (!balance.net_heat(current, theta0, p)) {
    r.end = RunEnd::kBalanceFailed;
    return r;
  }
  double direction;
  if (p > threshold) {
    direction = 1.0;
    r.heating_or_cooling = 1;
  } else if (p < -threshold) {
    direction = -1.0;
    r.heating_or_cooling = 2;
  } else {
    r.time = duration;  // in equilibrium from the start
    return r;
  }
  const double dtheta = direction * step;
  while (r.time < duration && (step_limit == 0 || r.steps < step_limit)) {
    const double next = r.temperature + dtheta;
    double mc = 0.0;
    double pn = 0.0;
    if (!balance.heat_capacity(next, mc) || !balance.net_heat(current, next, pn)) {
      r.end = RunEnd::kBalanceFailed;
      return r;
    }
    ++r.steps;
    // A step that reaches the equilibrium of this current (the net heat
    // within the threshold or of the other sign) is not taken: stepping on
    // would pass it, and the time of such a step is meaningless. The
    // temperature holds from here to the end of the duration.
    if (direction > 0.0 ? pn <= threshold : pn >= -threshold) {
      r.time = duration;
      break;
    }
    r.temperature = next;
    r.time += std::fabs(mc * dtheta / pn);
    if (direction > 0.0 ? r.temperature > past_above : r.temperature < past_below) break;
  }
  if (step_limit != 0 && r.steps >= step_limit) r.end = RunEnd::kStepLimit;
  return r;
}

StepRun time_step_run(Balance& balance, double current, double theta0, double theta_end) {
  StepRun r;
  r.temperature = theta0;
  double p = 0.0;
  if (!balance.net_heat(current, theta0, p)) {
    r.end = RunEnd::kBalanceFailed;
    return r;
  }
  if (p > 0.0) r.heating_or_cooling = 1;
  if (p < 0.0) r.heating_or_cooling = 2;
  if (theta_end == theta0) return r;  // already there: no time
  const bool heating = p > 0.0;
  if (p == 0.0 || (heating && theta_end < theta0) || (!heating && theta_end > theta0)) {
    r.end = RunEnd::kUnreachable;
    return r;
  }
  const auto short_of_target = [&] {
    return heating ? r.temperature < theta_end : r.temperature > theta_end;
  };
  bool first = true;
  while (short_of_target()) {
    if (r.steps >= kTimeStepLimit) break;
    double mc = 0.0;
    if (!balance.heat_capacity(r.temperature, mc)) {
      r.end = RunEnd::kBalanceFailed;
      return r;
    }
    // The net heat at the start of the first step is the one just taken.
    if (!first && !balance.net_heat(current, r.temperature, p)) {
      r.end = RunEnd::kBalanceFailed;
      return r;
    }
    first = false;
    // The heat flow has turned before the target: it is never reached.
    if (heating ? p <= 0.0 : p >= 0.0) {
      r.end = RunEnd::kUnreachable;
      return r;
    }
    r.temperature += p * kTimeStep / mc;
    r.time += kTimeStep;
    ++r.steps;
  }
  if (r.steps >= kTimeStepLimit) r.end = RunEnd::kStepLimit;
  return r;
}

void split_duration(double seconds, int32_t& minutes, int32_t& secs) {
  const auto total = static_cast<int64_t>(std::nearbyint(seconds));  // halves to even
  minutes = static_cast<int32_t>(total / 60);
  secs = static_cast<int32_t>(total % 60);
}

void Choose_trial_current_bracket(double duration, double area, double& i2, double& i3) {
  struct Cell {
    double i2, i3;
  };
  constexpr Cell kTable[12][4] = {
      {{10000, 25000}, {30000, 60000}, {54000, 108000}, {120000, 240000}},
      {{8000, 16000}, {20000, 40000}, {36000, 72000}, {75000, 150000}},
      {{6000, 14000}, {15000, 30000}, {27000, 54000}, {45000, 75000}},
      {{5000, 12000}, {10000, 21000}, {18000, 36000}, {36000, 60000}},
      {{4000, 9000}, {7500, 15000}, {13500, 26000}, {24000, 48000}},
      {{2500, 6000}, {5000, 10000}, {9000, 18000}, {18000, 32000}},
      {{1500, 4000}, {4000, 8000}, {7200, 14400}, {16000, 24000}},
      {{1200, 3000}, {2500, 5000}, {3600, 7200}, {9000, 20000}},
      {{1000, 2000}, {2000, 4000}, {3600, 7200}, {4500, 9000}},
      {{800, 1600}, {2000, 4000}, {3600, 7200}, {4000, 8000}},
      {{600, 1200}, {1500, 3000}, {3600, 7200}, {3000, 6000}},
      {{500, 1000}, {1500, 3000}, {1800, 3600}, {2500, 5000}},
  };
  const int column = area <= 125.0 ? 0 : area <= 250.0 ? 1 : area <= 500.0 ? 2 : 3;
  constexpr double kBandEnds[] = {2, 5, 10, 20, 50, 100, 200, 500, 1000, 1400};
  int row = 0;
  while (row < 10 && duration >= kBandEnds[row]) ++row;
  // 1400 s up to 1800 s inclusive, then above.
  if (row == 10 && duration > 1800.0) row = 11;
  i2 = kTable[row][column].i2;
  i3 = kTable[row][column].i3;
}

std::array<double, 3> initial_trial_currents(double theta0, double theta_end, double duration,
                                             double reference_current, double layer_cross_section) {
  if (theta0 < theta_end) {
    std::array<double, 3> I{};
    Choose_trial_current_bracket(duration, layer_cross_section, I[1], I[2]);
    return I;
  }
  if (theta0 > theta_end) return {0.0, reference_current / 2.0, reference_current};
  return {reference_current - 1.0, reference_current, reference_current + 1.0};
}

Search admissible_current_search(Balance& balance, Variant variant, double theta0, double theta_end,
                                 double duration, double reference_current,
                                 double layer_cross_section) {
  const VariantConstants c = constants_of(variant);
  Search s;
  auto& I = s.I_it;
  auto& T = s.Temp_it;
  I = initial_trial_currents(theta0, theta_end, duration, reference_current, layer_cross_section);

  enum class Move { kLower, kUpper, kStay };
  // Narrowing keeps two of the three currents, and a run depends on nothing
  // but its current: a current simulated in the pass before is not run
  // again.
  struct Trial {
    double current = 0.0;
    StepRun run;
    bool valid = false;
  };
  std::array<Trial, 3> previous{};
  for (;;) {
    std::array<Trial, 3> trials{};
    for (std::size_t k = 0; k < 3; ++k) {
      Trial* known = nullptr;
      for (Trial& p : previous)
        if (p.valid && p.current == I[k]) known = &p;
      StepRun run;
      if (known != nullptr) {
        run = known->run;
      } else {
        run = temperature_step_run_until_past(
            balance, I[k], theta0, duration, kTrialStep, c.trial_threshold, kTrialStepLimit,
            theta_end + c.accept_deviation, theta_end - c.accept_deviation);
      }
      trials[k] = {I[k], run, true};
      s.last_trial_steps = run.steps;
      if (run.heating_or_cooling != 0) s.heating_or_cooling = run.heating_or_cooling;
      if (run.end == RunEnd::kBalanceFailed) {
        s.end = SearchEnd::kBalanceFailed;
        return s;
      }
      T[k] = run.temperature;
      // A trial that runs away may reach the step limit long before its
      // duration is over. Once it is past the target by more than the
      // acceptance band, its end temperature can only lie further beyond:
      // it still bounds the bracket (and is never accepted). Only a trial
      // stopped short of the target leaves the search without answer.
      if (run.end == RunEnd::kStepLimit) {
        const bool past =
            run.heating_or_cooling == 1
                ? run.temperature > theta_end + c.accept_deviation
                : run.heating_or_cooling == 2 && run.temperature < theta_end - c.accept_deviation;
        if (!past) {
          s.end = SearchEnd::kTrialStepLimit;
          return s;
        }
      }
    }
    previous = trials;

    // A near hit names the trial whose run gave it; a narrowed middle
    // current has not been simulated yet and is never accepted.
    int hit = -1;
    Move move = Move::kStay;
    const double e = theta_end;
    if (c.any_trial_accepted) {
      for (int k = 0; k < 3 && hit < 0; ++k)
        if (std::fabs(e - T[static_cast<std::size_t>(k)]) < c.accept_deviation) hit = k;
      if (hit < 0) {
        if (T[0] <= e && e <= T[1]) {
          move = Move::kLower;
        } else if (T[1] <= e && e <= T[2]) {
          move = Move::kUpper;
        } else if (e < T[0] - 0.1 || e > T[2] + 0.1) {
          s.end = SearchEnd::kOutside;
          return s;
        }
      }
    } else {
      if (T[0] <= e && e <= T[1]) {
        move = Move::kLower;
      } else if (T[1] <= e && e <= T[2]) {
        move = Move::kUpper;
      } else if (!(T[0] <= e && e <= T[2])) {
        s.end = SearchEnd::kOutside;
        return s;
      }
      // Out-of-order trials bracket nothing: no acceptance from them.
      if (move != Move::kStay && std::fabs(e - T[1]) <= c.accept_deviation) hit = 1;
    }

    ++s.passes;
    if (hit >= 0) {
      if (s.passes >= kPassLimit) {
        s.end = SearchEnd::kPassLimit;
        return s;
      }
      I[1] = I[static_cast<std::size_t>(hit)];
      s.current = I[1];
      s.end = SearchEnd::kFound;
      return s;
    }
    if (s.passes >= kPassLimit) {
      s.end = SearchEnd::kPassLimit;
      return s;
    }
    if (move == Move::kLower) {
      I[2] = I[1];
      I[1] = (I[0] + I[1]) / 2.0;
    } else if (move == Move::kUpper) {
      I[0] = I[1];
      I[1] = (I[1] + I[2]) / 2.0;
    }
  }
}

Chain run_chain(Balance& balance, Variant variant, std::array<model::StepRecord, 6>& steps,
                double start_temperature, double reference_current, double layer_cross_section) {
  const VariantConstants c = constants_of(variant);
  Chain chain;
  double theta = start_temperature;
  for (int n = 1; n <= 6; ++n) {
    model::StepRecord& rec = steps[static_cast<std::size_t>(n - 1)];
    if (rec.Kind < 1 || rec.Kind > 3) continue;
    const double duration =
        static_cast<double>(static_cast<int32_t>(rec.Minutes) * 60 + rec.Seconds);
    const auto fail = [&](ChainEnd end) {
      rec.No_convergence = 1;
      chain.end = end;
      chain.failed_state = n;
      chain.failed_kind = rec.Kind;
      return chain;
    };
    switch (rec.Kind) {
      case 1: {
        chain.search = admissible_current_search(balance, variant, theta, rec.Temperature, duration,
                                                 reference_current, layer_cross_section);
        if (chain.search.heating_or_cooling != 0)
          rec.Heating_or_cooling = chain.search.heating_or_cooling;
        if (chain.search.end == SearchEnd::kBalanceFailed) return fail(ChainEnd::kBalanceFailed);
        if (chain.search.end != SearchEnd::kFound) return fail(ChainEnd::kStateFailed);
        rec.Current = chain.search.current;
        theta = rec.Temperature;
        break;
      }
      case 2: {
        chain.run = temperature_step_run(balance, rec.Current, theta, duration, c.kind2_step,
                                         c.kind2_threshold, 0);
        if (chain.run.heating_or_cooling != 0)
          rec.Heating_or_cooling = chain.run.heating_or_cooling;
        if (chain.run.end == RunEnd::kBalanceFailed) return fail(ChainEnd::kBalanceFailed);
        rec.Temperature = chain.run.temperature;
        theta = rec.Temperature;
        break;
      }
      case 3: {
        chain.run = time_step_run(balance, rec.Current, theta, rec.Temperature);
        if (chain.run.heating_or_cooling != 0)
          rec.Heating_or_cooling = chain.run.heating_or_cooling;
        if (chain.run.end == RunEnd::kBalanceFailed) return fail(ChainEnd::kBalanceFailed);
        if (chain.run.end != RunEnd::kDone) return fail(ChainEnd::kStateFailed);
        int32_t minutes = 0, secs = 0;
        split_duration(chain.run.time, minutes, secs);
        rec.Minutes = static_cast<int16_t>(minutes);
        rec.Seconds = static_cast<int16_t>(secs);
        theta = rec.Temperature;  // the given end temperature, not the last step's
        break;
      }
      default:
        break;
    }
  }
  return chain;
}

}  // namespace kelo::transient
