#pragma once
// The measurement cycle as a state machine on its three timers. The window
// feeds it the ticks (sampling every 550 ms, a minute tick, the end signal
// every 2 s) and the commands; tests feed them directly, without time.
//
//   Idle --start--> Running --minute tick / cancel--> evaluated, end signal on
//   Running --close--> Idle (nothing evaluated)
// The end signal runs beside the states until it is acknowledged; a new
// cycle may start while it still runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measurement/core/evaluation.h"

namespace kelo::measurement {

// Where the readings of the instruments come from.
class WeatherSource {
 public:
  virtual ~WeatherSource() = default;
  virtual Readings read() = 0;
};

// No instrument protocol exists: every reading is 0.
class NoInstruments final : public WeatherSource {
 public:
  Readings read() override { return {}; }
};

class MeasurementCycle {
 public:
  // A cycle lasts one minute, whatever duration the window has stored.
  static constexpr int16_t kCycleMinutes = 1;
  static constexpr int kSampleIntervalMs = 550;
  static constexpr int kMinuteIntervalMs = 60000;
  static constexpr int kSignalIntervalMs = 2000;

  explicit MeasurementCycle(WeatherSource& source) : source_(&source) {}

  bool running() const { return running_; }
  bool signalling() const { return signalling_; }

  // Starts a cycle: counters, samples and the radiation reading back to 0.
  // Does nothing while one runs.
  void start();

  // Sampling tick: reads the instruments and stores one sample, stamped with
  // the given texts. Ignored unless running.
  void sample_tick(std::string date, std::string time);

  // Minute tick; true when it ended the cycle (evaluated, end signal on).
  bool minute_tick();

  // The user's cancel; true when it ended a running cycle (evaluated, end
  // signal on). Without a running cycle it does nothing.
  bool cancel();

  // The window closes: a running cycle ends without evaluation and the end
  // signal stops.
  void close();

  // One step of the end signal; returns the colour state: true red, false black.
  bool signal_tick();
  // The user acknowledged the end signal.
  void acknowledge();
  bool inverted() const { return screeninvers_; }

  int16_t sample_count() const { return T1_Ereignis_Counter; }
  int16_t minutes() const { return T2_Ereignis_Counter; }
  int16_t remaining_minutes() const { return static_cast<int16_t>(kCycleMinutes - minutes()); }
  const Readings& current() const { return current_; }
  const std::vector<Sample>& samples() const { return samples_; }
  // The means of the last ended cycle; none when it had no sample.
  const std::optional<Evaluation>& evaluation() const { return evaluation_; }

 private:
  void finish();

  WeatherSource* source_;
  bool running_ = false;
  bool signalling_ = false;
  bool screeninvers_ = false;
  int16_t T1_Ereignis_Counter = 0;
  int16_t T2_Ereignis_Counter = 0;
  Readings current_;
  std::vector<Sample> samples_;
  std::optional<Evaluation> evaluation_;
};

}  // namespace kelo::measurement
