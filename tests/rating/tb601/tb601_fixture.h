/*
 * Gives each TB 601 test a known starting state. SetUp copies the session and language settings,
 * clears the TB 601 cells, input data and message state, then sets caller mode 1, gravity 9.80665,
 * Show_heat_balance −1 and UI language 2. TearDown puts the saved session and language back and
 * clears input and cells again. The recording host and the point separator are fixture members, so
 * they exist from before SetUp until after TearDown. Tests fill the input with set_acsr_case and
 * one of the two direction setters, and reach the shared model state through cells() and data().
 */
#pragma once
// Clean method records, a recording host and known session settings for
// each TB 601 test.

#include <gtest/gtest.h>

#include "model/input_data.h"
#include "model/model.h"
#include "model/tb601.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/shown_values.h"

namespace kelo::test {

class Tb601Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before any change so that TearDown can restore whatever the previous test left.
    saved_session_ = model::session();
    saved_language_ = model::language();
    model::tb601() = {};
    model::input() = {};
    model::messages() = {};
    model::session().Calc_caller_mode = 1;
    model::session().Gravity = 9.80665;
    model::session().Show_heat_balance = -1;
    model::language().UI_language = 2;
  }
  void TearDown() override {
    model::session() = saved_session_;
    model::language() = saved_language_;
    model::input() = {};
    model::tb601() = {};
  }

  static model::TB601Cells& cells() { return model::tb601(); }
  static model::InputData& data() { return model::input(); }

  // A steel-cored conductor of two aluminium layers with the DC model at
  // 60 Hz, in sun and a light cross wind.
  static void set_acsr_case() {
    model::InputData& d = data();
    d.Ambient_temperature = 40.0;
    d.Wind_speed = 0.61;
    d.Wind_conductor_angle = 90.0;
    d.Altitude = 0.0;
    d.Global_radiation = 980.0;
    d.Emissivity = 0.8;
    d.Absorptivity = 0.8;
    d.Frequency = 60.0;
    d.Conductor_type = 2;
    d.Conductor_shape = 1;
    d.Conductor_diameter = 28.1;
    d.Core_diameter = 10.4;
    d.Layer_wire_diameter = 4.44;
    d.Layer_count = 2;
    d.Layer_cross_section = 402.8;
    d.Resistance_mode = 1;
    d.DC_resistance_20C = 0.0718;
    d.Layer_dc_resistivity_20C = 28.264;
    d.Layer_resistivity_alpha = 4.03;
    d.Layer_resistivity_beta = 8.0;
    d.Knee_point_temperature = 100.0F;
    d.Radial_conductivity_low = 0.7F;
    d.Radial_conductivity_high = 1.5F;
  }

  static void set_current_direction(double temperature) {
    // The two mode flags are set as a pair, one −1 and the other 0, so that only one direction is
    // selected.
    data().Mode_current_from_temperature = -1;
    data().Mode_temperature_from_current = 0;
    data().Conductor_temperature = temperature;
  }
  static void set_temperature_direction(const std::string& current_text) {
    data().Mode_current_from_temperature = 0;
    data().Mode_temperature_from_current = -1;
    data().Current_per_subconductor_text = current_text;
  }

  ScopedRecordingHost host_;
  test::ShownValues shown_;
  ScopedSeparator separator_{kPoint};

 private:
  model::Session saved_session_;
  model::Language saved_language_;
};

}  // namespace kelo::test
