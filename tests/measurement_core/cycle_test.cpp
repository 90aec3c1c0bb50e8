#include "measurement/core/cycle.h"

#include <gtest/gtest.h>

#include <deque>

namespace kelo::test {
namespace {

using measurement::MeasurementCycle;
using measurement::Readings;

// Readings from a script; zeros once it is used up.
class ScriptedInstruments final : public measurement::WeatherSource {
 public:
  Readings read() override {
    ++reads;
    if (script.empty()) return {};
    Readings r = script.front();
    script.pop_front();
    return r;
  }
  std::deque<Readings> script;
  int reads = 0;
};

class CycleTest : public ::testing::Test {
 protected:
  void samples(int n) {
    for (int i = 0; i < n; ++i) cycle_.sample_tick("01.06.2024", "12:00:" + std::to_string(i));
  }
  ScriptedInstruments instruments_;
  MeasurementCycle cycle_{instruments_};
};

TEST_F(CycleTest, SamplesUntilTheMinuteTickThenEvaluatesAndSignals) {
  instruments_.script = {{30, 1, 20, 400}, {60, 1, 22, 402}};
  cycle_.start();
  EXPECT_TRUE(cycle_.running());
  EXPECT_EQ(cycle_.remaining_minutes(), 1);
  samples(2);
  EXPECT_EQ(cycle_.current().radiation, 402);
  EXPECT_EQ(cycle_.sample_count(), 2);
  EXPECT_FALSE(cycle_.evaluation());

  EXPECT_TRUE(cycle_.minute_tick());  // a cycle lasts one minute
  EXPECT_FALSE(cycle_.running());
  EXPECT_TRUE(cycle_.signalling());
  const auto& e = cycle_.evaluation();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->count, 2);
  ASSERT_TRUE(e->wind_direction);
  EXPECT_NEAR(*e->wind_direction, 45.0, 1e-9);
  EXPECT_EQ(e->air_temperature, 21.0f);
  EXPECT_EQ(e->radiation, 401);

  // Ticks after the end change nothing.
  samples(3);
  EXPECT_FALSE(cycle_.minute_tick());
  EXPECT_EQ(cycle_.samples().size(), 2u);
  EXPECT_EQ(instruments_.reads, 2);
}

TEST_F(CycleTest, CancelEvaluatesWhatWasTakenAlsoWhenNothingWas) {
  cycle_.start();
  samples(5);
  EXPECT_TRUE(cycle_.cancel());
  EXPECT_FALSE(cycle_.running());
  EXPECT_TRUE(cycle_.signalling());
  ASSERT_TRUE(cycle_.evaluation());
  EXPECT_EQ(cycle_.evaluation()->count, 5);

  // Cancelled before the first sampling tick: no samples, no means, no fault.
  cycle_.acknowledge();
  cycle_.start();
  EXPECT_TRUE(cycle_.samples().empty());
  EXPECT_TRUE(cycle_.cancel());
  EXPECT_FALSE(cycle_.evaluation());
  EXPECT_TRUE(cycle_.signalling());

  // A cancel without a running cycle does nothing.
  cycle_.acknowledge();
  EXPECT_FALSE(cycle_.cancel());
  EXPECT_FALSE(cycle_.signalling());
}

TEST_F(CycleTest, ClosingDuringACycleEndsItWithoutEvaluation) {
  cycle_.start();
  samples(3);
  cycle_.minute_tick();  // ends the first cycle
  ASSERT_TRUE(cycle_.evaluation());
  cycle_.start();
  samples(4);
  cycle_.close();
  EXPECT_FALSE(cycle_.running());
  EXPECT_FALSE(cycle_.signalling());
  EXPECT_EQ(cycle_.evaluation()->count, 3);  // the last ended cycle's
  // The timers' late ticks find nothing to do.
  samples(2);
  EXPECT_FALSE(cycle_.minute_tick());
  EXPECT_FALSE(cycle_.cancel());
  EXPECT_EQ(cycle_.samples().size(), 4u);
}

TEST_F(CycleTest, SamplesGrowBeyondTwelveHundred) {
  cycle_.start();
  samples(1500);
  EXPECT_EQ(cycle_.samples().size(), 1500u);
  EXPECT_EQ(cycle_.sample_count(), 1500);
  EXPECT_TRUE(cycle_.minute_tick());
  EXPECT_EQ(cycle_.evaluation()->count, 1500);
}

TEST_F(CycleTest, EndSignalAlternatesUntilAcknowledgedAndSurvivesANewStart) {
  EXPECT_FALSE(cycle_.signal_tick());  // no signal before a cycle ended
  cycle_.start();
  cycle_.minute_tick();
  EXPECT_FALSE(cycle_.inverted());
  EXPECT_TRUE(cycle_.signal_tick());   // red
  EXPECT_FALSE(cycle_.signal_tick());  // black
  EXPECT_TRUE(cycle_.signal_tick());

  // A new cycle may start while the signal still runs; the start clears
  // the previous samples and counters.
  cycle_.start();
  EXPECT_TRUE(cycle_.running());
  EXPECT_TRUE(cycle_.signalling());
  EXPECT_EQ(cycle_.sample_count(), 0);
  EXPECT_EQ(cycle_.minutes(), 0);

  cycle_.acknowledge();
  EXPECT_FALSE(cycle_.signalling());
  EXPECT_FALSE(cycle_.inverted());
  EXPECT_FALSE(cycle_.signal_tick());
  EXPECT_TRUE(cycle_.running());
}

TEST_F(CycleTest, StartWhileRunningKeepsTheSamples) {
  cycle_.start();
  samples(3);
  cycle_.start();
  EXPECT_EQ(cycle_.samples().size(), 3u);
}

}  // namespace
}  // namespace kelo::test
