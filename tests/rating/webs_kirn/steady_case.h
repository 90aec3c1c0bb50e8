#pragma once
// A single overhead conductor on a summer noon, for the Webs and Kirn tests:
// ACSR of 21.7 mm at 50 Hz, 35 °C air, 0.6 m/s across the line, 900 W/m².

#include <gtest/gtest.h>

#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/webs_kirn.h"
#include "support/recording_host.h"
#include "support/shown_values.h"

namespace kelo::test {

class SteadyCase : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = model::InputData{};
    model::webs_kirn() = model::WebsKirnCells{};
    model::settings() = model::Settings{};
    model::messages() = model::Messages{};
    model::error_context() = model::ErrorContext{};
    // A test may change a switch; the next one starts from the defaults.
    model::session() = model::Session{};
    model::language().UI_language = 2;
    model::session().Gravity = 9.80665;
    model::session().Decimal_separator_mode = 2;

    auto& in = model::input();
    in.Conductor_diameter = 21.7;
    in.DC_resistance_20C = 0.1188;
    in.Layer_dc_resistivity_20C = 28.264;
    in.Layer_resistivity_alpha = 4.03;
    in.Frequency = 50.0;
    in.Emissivity = 0.6;
    in.Absorptivity = 0.6;
    in.Ambient_temperature = 35.0;
    in.Ground_temperature = 35.0;
    in.Wind_speed = 0.6;
    in.Wind_conductor_angle = 90.0;
    in.Global_radiation = 900.0;
    in.Albedo = 0.2;
    in.Clearness_ratio = 1.0;
    in.Altitude = 100.0;
    in.Latitude = 50.0;
    in.Longitude = 10.0;
    in.Time_zone_longitude = 15.0;
    in.Conductor_angle_south = 0.0;
    in.Span_length = 300.0;
    in.Height_difference = 0.0;
    in.Calc_day = 21;
    in.Calc_month = 6;
    in.Calc_hour = 12;
    in.Calc_minute = 0;
    in.Conductor_temperature = 80.0;
  }

  static model::InputData& in() { return model::input(); }
  static model::WebsKirnCells& cells() { return model::webs_kirn(); }

  ScopedRecordingHost host_;
  test::ShownValues shown_;
};

}  // namespace kelo::test
