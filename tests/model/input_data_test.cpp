#include "model/input_data.h"

#include <gtest/gtest.h>

namespace {

// Fills every kind of member with a non-default value.
model::InputData filled_case() {
  model::InputData d;
  d.Method_TB601 = 1;
  d.Method_Puffer = 1;
  d.Mode_temperature_from_current = -1;
  d.Current_is_bundle_total = -1;
  d.Project_text = "Line 7";
  d.Ambient_temperature = 35.0;
  d.Ambient_temperature_text = "35";
  d.Calc_day = 21;
  d.Current_text = "600";
  d.Current_per_subconductor_text = "300";
  d.Bundle_current_text = "600";
  d.Bundle_count = 2;
  d.Conductor_type = 2;
  d.GMR_entered = 1;
  d.GMR = 8.5F;
  d.AC_RT_pairs[1] = {0.12F, "0,12"};
  d.AC_RT_pairs[12] = {80.0F, "80"};
  d.Knee_point_temperature = 70.0F;
  d.Table_temperature_range.step = {"5", 5.0};
  d.Table_wind_speeds[5] = {"2,5", 2.5};
  d.State_change_table[2].Kind = 3;
  d.State_change_table[2].New_current_text = "900";
  d.Ambient_temperature_flag = 1;
  d.Resistance_mode = 2;
  d.Measured_temperature = 61.0;
  d.Measured_current = 480.0;
  d.Wind_conductor_angle = 45.0;
  d.Bundle_count_text = "2";
  d.GMR_value_text = "8,5";
  d.Resistance_mode_text = "2";
  return d;
}

TEST(InputData, StartsWithZeroValuesAndNoMeasuredValues) {
  const model::InputData d;
  EXPECT_EQ(d.Method_TB207, 0);
  EXPECT_EQ(d.Bundle_count, 0);
  EXPECT_TRUE(d.Current_per_subconductor_text.empty());
  EXPECT_EQ(d.Measured_temperature, 9999.0);
  EXPECT_EQ(d.Measured_current, 9999.0);
}

TEST(InputData, ResetClearsTheCaseButKeepsWhatCarriesOver) {
  model::InputData d = filled_case();
  model::reset_case_inputs(d);

  EXPECT_EQ(d.Method_TB601, 0);
  EXPECT_EQ(d.Method_Puffer, 0);
  EXPECT_EQ(d.Mode_temperature_from_current, 0);
  EXPECT_EQ(d.Current_is_bundle_total, 0);
  EXPECT_TRUE(d.Project_text.empty());
  EXPECT_EQ(d.Ambient_temperature, 0.0);
  EXPECT_TRUE(d.Ambient_temperature_text.empty());
  EXPECT_EQ(d.Calc_day, 0);
  EXPECT_TRUE(d.Current_text.empty());
  EXPECT_EQ(d.Current_per_subconductor_text, "0");
  EXPECT_EQ(d.Bundle_current_text, "0");
  EXPECT_EQ(d.Bundle_count, 0);
  EXPECT_EQ(d.Conductor_type, 0);
  EXPECT_EQ(d.GMR_entered, 0);
  EXPECT_EQ(d.GMR, 0.0F);
  EXPECT_EQ(d.Knee_point_temperature, 0.0F);
  EXPECT_TRUE(d.Table_temperature_range.step.text.empty());
  EXPECT_EQ(d.Table_temperature_range.step.value, 0.0);
  EXPECT_TRUE(d.Table_wind_speeds[5].text.empty());
  EXPECT_EQ(d.Table_wind_speeds[5].value, 0.0);
  EXPECT_EQ(d.State_change_table[2].Kind, 0);
  EXPECT_TRUE(d.State_change_table[2].New_current_text.empty());

  // AC pairs: values cleared, texts kept.
  EXPECT_EQ(d.AC_RT_pairs[1].value, 0.0F);
  EXPECT_EQ(d.AC_RT_pairs[1].text, "0,12");
  EXPECT_EQ(d.AC_RT_pairs[12].value, 0.0F);
  EXPECT_EQ(d.AC_RT_pairs[12].text, "80");

  EXPECT_EQ(d.Ambient_temperature_flag, 1);
  EXPECT_EQ(d.Resistance_mode, 2);
  EXPECT_EQ(d.Measured_temperature, 61.0);
  EXPECT_EQ(d.Measured_current, 480.0);
  EXPECT_EQ(d.Wind_conductor_angle, 45.0);
  EXPECT_EQ(d.Bundle_count_text, "2");
  EXPECT_EQ(d.GMR_value_text, "8,5");
  EXPECT_EQ(d.Resistance_mode_text, "2");
}

}  // namespace
