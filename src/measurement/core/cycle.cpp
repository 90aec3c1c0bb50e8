/*
 * Drives the cycle's transitions: start clears the counters and samples, each sample tick adds one
 * reading from the source, minute ticks count up to kCycleMinutes, and finish evaluates the
 * samples and turns the end signal on. close stops without evaluating and keeps the previous
 * evaluation.
 */
#include "measurement/core/cycle.h"

#include <limits>

namespace kelo::measurement {

void MeasurementCycle::start() {
  if (running_) return;
  running_ = true;
  current_ = {};
  samples_.clear();
  T1_Ereignis_Counter = 0;
  T2_Ereignis_Counter = 0;
}

void MeasurementCycle::sample_tick(std::string date, std::string time) {
  if (!running_) return;
  // A cycle of one minute takes about 110 samples; the counter stops at its
  // limit rather than wrap, the samples keep growing.
  if (T1_Ereignis_Counter < std::numeric_limits<int16_t>::max()) ++T1_Ereignis_Counter;
  current_ = source_->read();
  samples_.push_back({std::move(date), std::move(time), current_});
}

bool MeasurementCycle::minute_tick() {
  if (!running_) return false;
  ++T2_Ereignis_Counter;
  // With kCycleMinutes at 1, the first minute tick already ends the cycle.
  if (T2_Ereignis_Counter < kCycleMinutes) return false;
  finish();
  return true;
}

bool MeasurementCycle::cancel() {
  if (!running_) return false;
  finish();
  return true;
}

void MeasurementCycle::close() {
  running_ = false;
  signalling_ = false;
  screeninvers_ = false;
}

bool MeasurementCycle::signal_tick() {
  // Without a running signal the colour is not toggled; close and acknowledge both leave it false.
  if (!signalling_) return screeninvers_;
  screeninvers_ = !screeninvers_;
  return screeninvers_;
}

void MeasurementCycle::acknowledge() {
  signalling_ = false;
  screeninvers_ = false;
}

void MeasurementCycle::finish() {
  running_ = false;
  evaluation_ = evaluate(samples_);
  screeninvers_ = false;
  signalling_ = true;
}

}  // namespace kelo::measurement
