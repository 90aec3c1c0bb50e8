#include "checks/core/steady_input_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_form.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::checks {
namespace {

using model::InputData;
using test::Method;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kNotANumberEn =
    "Input value can not be identified as a number. Please correct your input data !";

class SteadyInputCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    model::language().UI_language = 2;
    model::checks() = {};
  }
  void TearDown() override {
    model::input() = {};
    model::language() = {};
  }

  int run(const InputData& d) {
    model::input() = d;
    return Check_steady_state_input(form);
  }

  test::ScopedSeparator point{test::kPoint};
  test::ScopedRecordingHost host;
  test::FakeCheckForm form{&*host};
};

TEST_F(SteadyInputCheck, ValidCaseOfEveryMethodPasses) {
  for (Method m : {Method::kTB601, Method::kTB601Ac, Method::kTB207, Method::kWebs, Method::kKirn,
                   Method::kBusbar}) {
    SCOPED_TRACE(test::method_name(m));
    model::checks().Input_ok = 0;
    EXPECT_EQ(run(test::valid_case(m)), 0);
    EXPECT_EQ(model::checks().Input_ok, -1);
  }
  EXPECT_TRUE(host->messages.empty());
  EXPECT_TRUE(form.events.empty());
}

struct Broken {
  const char* name;
  Method method;
  std::function<void(InputData&)> breaks;
  int check;  // 0: still passes
  int page;
  const char* focus;
  const char* title;
  const char* text_start;  // English message
};

void no_methods(InputData& d) {
  d.Method_TB601 = d.Method_TB207 = d.Method_Webs = d.Method_Kirn = d.Method_Puffer = 0;
}

const char* const kIncomplete = "Input incomplete !";
const char* const kIncorrect = "Input incorrect !";
const char* const kNotNumberTitle = "Incorrect input data";
const char* const kNoConductor =
    "You havn't selected a conductor from the conductor database (Lumbase)\r\n"
    "or the selected conductor hasn't a value for: \r\n";

// One valid case per method, then one input broken at a time.
const std::vector<Broken>& broken_cases() {
  static const std::vector<Broken> cases{
      // methods and conductor kind
      {"no method", Method::kTB207, no_methods, 1, 0, "Check2", kIncomplete,
       "You havn't selected a steady-state calculation method ! \r\n"},
      {"busbar with ACSR", Method::kBusbar, [](InputData& d) { d.Conductor_type = 2; }, 2, 1,
       "Command3", kIncomplete, "You have choosen the calculation method for tubular busbars"},
      {"TB601 with tube", Method::kTB601, [](InputData& d) { d.Conductor_type = 3; }, 3, 1,
       "Command3", kIncomplete, "You have choosen a calculation method for overhead conductors"},
      {"busbar without conductor", Method::kBusbar, [](InputData& d) { d.Conductor_type = 0; }, 38,
       1, "Command3", kIncomplete, kNoConductor},
      // site
      {"altitude empty", Method::kTB207, [](InputData& d) { d.Altitude_text.clear(); }, 4, 0,
       "Text3", kIncomplete, "You havn't made an input for altitude above sea level. "},
      {"altitude lone minus", Method::kTB207, [](InputData& d) { d.Altitude_text = "-"; }, 4, 0,
       "Text3", kNotNumberTitle, kNotANumberEn},
      {"conductor azimuth no number", Method::kKirn,
       [](InputData& d) { d.Conductor_azimuth_text = "abc"; }, 5, 0, "Text27", kNotNumberTitle,
       kNotANumberEn},
      {"latitude empty, Webs", Method::kWebs, [](InputData& d) { d.Latitude_text.clear(); }, 6, 0,
       "Text25", kIncomplete, "You havn't made an input for the latitude "},
      {"latitude empty, TB601", Method::kTB601,
       [](InputData& d) {
         d.Latitude_text.clear();
         d.Calc_day_text.clear();
         d.Calc_hour = 30;
       },
       0, 0, "", "", ""},
      {"longitude empty, Kirn", Method::kKirn, [](InputData& d) { d.Longitude_text.clear(); }, 7, 0,
       "Text24", kIncomplete, "You havn't made an input for the longitude "},
      {"time meridian empty, Kirn", Method::kKirn,
       [](InputData& d) { d.Time_zone_longitude_text.clear(); }, 8, 0, "Text26", kIncomplete,
       "You havn't made an input for the longitude \r\nof local time !"},
      // weather
      {"wind speed empty", Method::kTB601, [](InputData& d) { d.Wind_speed_text.clear(); }, 9, 0,
       "Text11", kIncomplete, "You havn't made an input for the wind speed"},
      {"wind speed 80.5", Method::kTB601,
       [](InputData& d) { test::set(d.Wind_speed, d.Wind_speed_text, 80.5, "80.5"); }, 10, 0,
       "Text11", kIncorrect, "The input for the windspeed isn't within the range"},
      {"wind speed 80", Method::kTB601,
       [](InputData& d) { test::set(d.Wind_speed, d.Wind_speed_text, 80, "80"); }, 0, 0, "", "",
       ""},
      {"wind speed -1", Method::kWebs,
       [](InputData& d) { test::set(d.Wind_speed, d.Wind_speed_text, -1, "-1"); }, 10, 0, "Text11",
       kIncorrect, "The input for the windspeed isn't within the range"},
      {"wind azimuth empty", Method::kBusbar, [](InputData& d) { d.Wind_azimuth_text.clear(); }, 11,
       0, "Text1", kIncomplete, "You havn't made an input for the wind angle"},
      {"ambient empty", Method::kTB207, [](InputData& d) { d.Ambient_temperature_text.clear(); },
       12, 0, "Text19", kIncomplete, "You havn't made an input for the ambient temperature !"},
      {"ground temperature empty, Kirn", Method::kKirn,
       [](InputData& d) { d.Ground_temperature_text.clear(); }, 13, 0, "Text36", kIncomplete,
       "You havn't made an input for the ground temperature !"},
      {"ground temperature empty, Webs", Method::kWebs,
       [](InputData& d) {
         d.Ground_temperature_text.clear();
         d.Albedo_text.clear();
         d.Clearness_ratio_text.clear();
         d.Span_length = 0;
         d.Height_difference_text.clear();
       },
       0, 0, "", "", ""},
      {"albedo empty, Kirn", Method::kKirn, [](InputData& d) { d.Albedo_text.clear(); }, 14, 0,
       "Text37", kIncomplete, "You havn't made an input for the ground reflectivity / albedo !"},
      {"radiation empty", Method::kWebs, [](InputData& d) { d.Global_radiation_text.clear(); }, 15,
       0, "Text14", kIncomplete, "You havn't made an input for the solar heating !"},
      {"clearness empty, Kirn", Method::kKirn, [](InputData& d) { d.Clearness_ratio_text.clear(); },
       16, 0, "Text43", kIncomplete, "You havn't made an input for the clearness ratio !"},
      // date and time
      {"day empty, Webs", Method::kWebs, [](InputData& d) { d.Calc_day_text.clear(); }, 17, 0,
       "Text30", kIncomplete, "You havn't made an input for the calendary day !"},
      {"day 0, Webs", Method::kWebs, [](InputData& d) { d.Calc_day = 0; }, 18, 0, "Text30",
       kIncorrect, "The input for calendary day isn't between the range of 1 to 31 !"},
      {"day 31 of February", Method::kWebs,
       [](InputData& d) {
         d.Calc_day = 31;
         d.Calc_month = 2;
       },
       0, 0, "", "", ""},
      {"month empty, Kirn", Method::kKirn, [](InputData& d) { d.Calc_month_text.clear(); }, 19, 0,
       "Text29", kIncomplete, "You havn't made an input for the calendary month !"},
      {"month 13", Method::kKirn, [](InputData& d) { d.Calc_month = 13; }, 20, 0, "Text29",
       kIncorrect, "The input for calendary month isn't"},
      {"hour empty", Method::kKirn, [](InputData& d) { d.Calc_hour_text.clear(); }, 21, 0, "Text28",
       kIncomplete, "You havn't made an input for the daytime hour !"},
      {"hour 24", Method::kKirn, [](InputData& d) { d.Calc_hour = 24; }, 22, 0, "Text28",
       kIncorrect, "The input for the daytime hour isn't between the range of 0 to 24 !"},
      {"hour 23, minute 59", Method::kKirn,
       [](InputData& d) {
         d.Calc_hour = 23;
         d.Calc_minute = 59;
       },
       0, 0, "", "", ""},
      {"minute empty", Method::kWebs, [](InputData& d) { d.Calc_minute_text.clear(); }, 23, 0,
       "Text15", kIncomplete, "You havn't made an input for the minutes of daytime !"},
      {"minute 60", Method::kWebs, [](InputData& d) { d.Calc_minute = 60; }, 24, 0, "Text15",
       kIncorrect, "The input for the minutes of daytime"},
      // line
      {"span 0 with its text", Method::kKirn,
       [](InputData& d) { test::set(d.Span_length, d.Span_length_text, 0, "0"); }, 25, 0, "Text44",
       kIncomplete, "You havn't made an input for the span length !"},
      {"span empty", Method::kKirn, [](InputData& d) { d.Span_length_text.clear(); }, 25, 0,
       "Text44", kIncomplete, "You havn't made an input for the span length !"},
      {"span negative", Method::kKirn,
       [](InputData& d) { test::set(d.Span_length, d.Span_length_text, -10, "-10"); }, 0, 0, "", "",
       ""},
      {"height difference empty", Method::kKirn,
       [](InputData& d) { d.Height_difference_text.clear(); }, 26, 0, "Text45", kIncomplete,
       "You havn't made an input for the difference of altitude !"},
      // frequency (bands in their own table), emissivity, absorptivity
      {"frequency empty", Method::kTB601, [](InputData& d) { d.Frequency_text.clear(); }, 27, 0,
       "Text17", kIncomplete, "You havn't made an input for the frequency !"},
      {"emissivity empty", Method::kBusbar, [](InputData& d) { d.Emissivity_text.clear(); }, 31, 0,
       "Text2", kIncomplete, "You havn't made an input for the emissivity !"},
      {"emissivity 1.01", Method::kWebs,
       [](InputData& d) { test::set(d.Emissivity, d.Emissivity_text, 1.01, "1.01"); }, 32, 0,
       "Text2", kIncorrect, "The input for the emissivity isn't between the range of 0 to 1 !"},
      {"emissivity -0.1", Method::kWebs,
       [](InputData& d) { test::set(d.Emissivity, d.Emissivity_text, -0.1, "-0.1"); }, 32, 0,
       "Text2", kIncorrect, "The input for the emissivity isn't"},
      {"emissivity 1", Method::kWebs,
       [](InputData& d) { test::set(d.Emissivity, d.Emissivity_text, 1, "1"); }, 0, 0, "", "", ""},
      {"absorptivity empty, TB207", Method::kTB207,
       [](InputData& d) { d.Absorptivity_text.clear(); }, 33, 0, "Text31", kIncomplete,
       "You havn't made an input for the absorptivity !"},
      {"absorptivity 1.2, TB207", Method::kTB207,
       [](InputData& d) { test::set(d.Absorptivity, d.Absorptivity_text, 1.2, "1.2"); }, 34, 0,
       "Text31", kIncorrect, "The input for the absorptivity isn't"},
      {"absorptivity 1.2, Webs", Method::kWebs,
       [](InputData& d) { test::set(d.Absorptivity, d.Absorptivity_text, 1.2, "1.2"); }, 0, 0, "",
       "", ""},
      {"absorptivity -0.2, TB601", Method::kTB601,
       [](InputData& d) { test::set(d.Absorptivity, d.Absorptivity_text, -0.2, "-0.2"); }, 0, 0, "",
       "", ""},
      // operating point
      {"no bundle chosen", Method::kTB207, [](InputData& d) { d.Bundle_count = 0; }, 35, 0,
       "Combo3", kIncomplete, "You havn't made a selection for the number of conductors !"},
      {"bundle of 8", Method::kTB207, [](InputData& d) { d.Bundle_count = 8; }, 0, 0, "", "", ""},
      {"bundle of 9", Method::kTB207, [](InputData& d) { d.Bundle_count = 9; }, 35, 0, "Combo3",
       kIncomplete, "You havn't made a selection for the number of conductors !"},
      {"no direction", Method::kTB207, [](InputData& d) { d.Mode_current_from_temperature = 0; },
       36, 0, "Option1", kIncomplete,
       "You havn't made a selection of calculating current\r\nor conductor temperature !"},
      {"bundle total empty", Method::kTB601,
       [](InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_is_bundle_total = -1;
       },
       37, 0, "Text39", kIncomplete, "You havn't made an input for the current!\r\n"},
      {"bundle total lone minus", Method::kTB601,
       [](InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_is_bundle_total = -1;
         d.Bundle_current_input_text = "-";
       },
       37, 0, "Text39", kNotNumberTitle, kNotANumberEn},
      {"per-sub-conductor current empty", Method::kWebs,
       [](InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_per_subconductor_text = "500";  // left from an earlier entry
       },
       kCheckGivenCurrent, 0, "Text18", kIncomplete,
       "You havn't made an input for the current !\r\nPlease complete your input !"},
      {"per-sub-conductor current given, bundle box empty", Method::kWebs,
       [](InputData& d) {
         d.Mode_current_from_temperature = 0;
         d.Mode_temperature_from_current = -1;
         d.Current_text = "400";
         d.Current_per_subconductor_text = "400";
       },
       0, 0, "", "", ""},
      {"given temperature empty", Method::kKirn,
       [](InputData& d) { d.Conductor_temperature_text.clear(); }, kCheckGivenTemperature, 0,
       "Text16", kIncomplete, "You havn't made an input for the conductor temperature !"},
      // conductor identity and resistance model
      {"no conductor", Method::kWebs, [](InputData& d) { d.Conductor_type = 0; }, 38, 1, "Command3",
       kIncomplete, kNoConductor},
      {"no shape", Method::kTB601, [](InputData& d) { d.Conductor_shape = 3; }, 39, 1, "Command3",
       kIncomplete, kNoConductor},
      {"no diameter", Method::kBusbar, [](InputData& d) { d.Conductor_diameter = 0; }, 40, 1,
       "Command3", kIncomplete, kNoConductor},
      {"TB207 with AC pairs", Method::kTB207, [](InputData& d) { d.Resistance_mode = 2; }, 41, 1,
       "Command3", "Input incorect !", "If calculation method by Cigre TB 207, Webs or Kirn"},
      {"Kirn without model", Method::kKirn, [](InputData& d) { d.Resistance_mode = 0; }, 41, 1,
       "Command3", "Input incorect !", "If calculation method by Cigre TB 207, Webs or Kirn"},
      {"TB601 without model", Method::kTB601, [](InputData& d) { d.Resistance_mode = 0; }, 42, 1,
       "Command3", kIncomplete, "If calculation method by Cigre TB 601 is selected"},
      {"busbar without model", Method::kBusbar, [](InputData& d) { d.Resistance_mode = 0; }, 0, 0,
       "", "", ""},
      // resistance, layers and core
      {"no DC resistance, TB207", Method::kTB207, [](InputData& d) { d.DC_resistance_20C = 0; }, 43,
       1, "Command3", kIncomplete, kNoConductor},
      {"TB601 with AC pairs needs no DC data", Method::kTB601Ac,
       [](InputData& d) {
         d.DC_resistance_20C = 0;
         d.Layer_count = 1;
         d.Layer_cross_section = 0;
         d.Layer_dc_resistivity_20C = 0;
         d.Layer_resistivity_alpha = 0;
         d.Layer_resistivity_beta = 0;
       },
       0, 0, "", "", ""},
      {"no wire diameter, TB601", Method::kTB601, [](InputData& d) { d.Layer_wire_diameter = 0; },
       44, 1, "Command3", kIncomplete,
       "You havn't selected a conductor from the conductor database (Lumbase)\r\n"
       "or the selected conductor hasn't a value for: \r\n"
       "Conductor layer data: Diameter of wires \r\n"},
      {"no wall thickness, busbar", Method::kBusbar,
       [](InputData& d) { d.Layer_wire_diameter = 0; }, 44, 1, "Command3", kIncomplete,
       "You havn't selected a conductor from the conductor database (Lumbase)\r\n"
       "or the selected conductor hasn't a value for: \r\n"
       "Conductor layer data: Wall thickness\r\nof the tubular busbar !\r\n"},
      {"no layer count, TB207", Method::kTB207, [](InputData& d) { d.Layer_count = 0; }, 45, 1,
       "Command3", kIncomplete, kNoConductor},
      {"single layer on steel, TB601 DC", Method::kTB601, [](InputData& d) { d.Layer_count = 1; },
       46, 1, "Command3", "Input not suitable for calculation method !",
       "The chosen conductor ist a single layer conductor with a magentic core."},
      {"single layer on steel, TB207", Method::kTB207, [](InputData& d) { d.Layer_count = 1; }, 0,
       0, "", "", ""},
      {"no layer cross-section, TB207", Method::kTB207,
       [](InputData& d) { d.Layer_cross_section = 0; }, 47, 1, "Command3", kIncomplete,
       kNoConductor},
      {"no resistivity, Webs", Method::kWebs, [](InputData& d) { d.Layer_dc_resistivity_20C = 0; },
       48, 1, "Command3", kIncomplete, kNoConductor},
      {"no resistivity, busbar", Method::kBusbar,
       [](InputData& d) { d.Layer_dc_resistivity_20C = 0; }, 48, 1, "Command3", kIncomplete,
       kNoConductor},
      {"no resistivity, TB207", Method::kTB207,
       [](InputData& d) { d.Layer_dc_resistivity_20C = 0; }, 0, 0, "", "", ""},
      {"no alpha, Kirn", Method::kKirn, [](InputData& d) { d.Layer_resistivity_alpha = 0; }, 49, 1,
       "Command3", kIncomplete, kNoConductor},
      {"no beta, TB601 DC", Method::kTB601, [](InputData& d) { d.Layer_resistivity_beta = 0; }, 50,
       1, "Command3", kIncomplete, kNoConductor},
      {"no core diameter, TB601", Method::kTB601Ac, [](InputData& d) { d.Core_diameter = 0; }, 51,
       1, "Command3", kIncomplete, kNoConductor},
      {"no core diameter, TB207", Method::kTB207, [](InputData& d) { d.Core_diameter = 0; }, 0, 0,
       "", "", ""},
      // radial heat conduction (TB 601)
      {"no conductivity, homogeneous", Method::kTB601,
       [](InputData& d) {
         d.Conductor_type = 1;
         d.Radial_conductivity_low = 0;
         d.Knee_point_temperature = 0;
       },
       52, 1, "Text23", kIncomplete,
       "You havn't made an input for the radial thermal conductivity of the conductor.\r\n"},
      {"homogeneous needs no knee point", Method::kTB601,
       [](InputData& d) {
         d.Conductor_type = 1;
         d.Knee_point_temperature = 0;
         d.Radial_conductivity_high_text.clear();
       },
       0, 0, "", "", ""},
      {"conductivity text empty, composite", Method::kTB601,
       [](InputData& d) { d.Radial_conductivity_low_text.clear(); }, 53, 1, "Text23", kIncomplete,
       "You havn't made an input for the radial thermal conductivity of the conductor\r\nbelow"},
      {"knee point 0 °C", Method::kTB601,
       [](InputData& d) {
         d.Conductor_type = 4;
         d.Knee_point_temperature = 0;
       },
       54, 1, "Text7", kIncomplete,
       "You havn't made an input for the knee-point-temperature of the composite conductor."},
      {"no conductivity above the knee point", Method::kTB601Ac,
       [](InputData& d) { d.Radial_conductivity_high = 0; }, 55, 1, "Text40", kIncomplete,
       "You havn't made an input for the radial thermal conductivity of the composite "
       "conductor\r\nabove"},
  };
  return cases;
}

TEST_F(SteadyInputCheck, RefusesTheFirstBrokenInputOnItsPage) {
  for (const Broken& c : broken_cases()) {
    SCOPED_TRACE(c.name);
    InputData d = test::valid_case(c.method);
    c.breaks(d);
    host->messages.clear();
    form = test::FakeCheckForm{&*host};

    EXPECT_EQ(run(d), c.check);
    if (c.check == 0) {
      EXPECT_EQ(model::checks().Input_ok, -1);
      EXPECT_TRUE(host->messages.empty());
      continue;
    }
    EXPECT_EQ(model::checks().Input_ok, 0);
    EXPECT_EQ(form.page, c.page);
    EXPECT_EQ(form.focused, c.focus);
    ASSERT_EQ(host->messages.size(), 1U);
    EXPECT_EQ(host->messages[0].title, c.title);
    EXPECT_EQ(host->messages[0].style, mb::kCritical);
    EXPECT_THAT(host->messages[0].text, StartsWith(c.text_start));
  }
}

struct Band {
  std::vector<Method> methods;
  double frequency;
  int check;
};

TEST_F(SteadyInputCheck, FrequencyBandsOfTheMethods) {
  const std::vector<Band> bands{
      {{Method::kTB601}, 0, 0},
      {{Method::kWebs}, 0, 0},
      {{Method::kTB207}, 0, 28},
      {{Method::kBusbar}, 0, 0},
      {{Method::kBusbar}, 0.8, 0},
      {{Method::kBusbar}, 1.0, 0},
      {{Method::kBusbar}, 1.1, 29},
      {{Method::kTB601}, 16.7, 0},
      {{Method::kWebs}, 16.7, 0},
      {{Method::kBusbar}, 16.7, 29},
      {{Method::kTB207}, 16.7, 28},
      {{Method::kKirn}, 16.7, 28},
      {{Method::kTB207}, 48.9, 28},
      {{Method::kTB207}, 49, 0},
      {{Method::kBusbar}, 49, 0},
      {{Method::kTB601}, 61, 0},
      {{Method::kKirn}, 61, 0},
      {{Method::kBusbar}, 61, 0},
      {{Method::kTB601}, 61.5, 30},
      {{Method::kWebs}, 61.5, 30},
      {{Method::kKirn}, 61.5, 28},
      {{Method::kBusbar}, 61.5, 29},
      {{Method::kTB601}, -0.5, 30},
      {{Method::kBusbar}, -0.5, 29},
      {{Method::kTB601, Method::kTB207}, 0, 28},
  };
  for (const Band& b : bands) {
    InputData d = test::valid_case(b.methods[0]);
    if (b.methods.size() > 1) d.Method_TB207 = 1;
    d.Frequency = b.frequency;
    SCOPED_TRACE(test::method_name(b.methods[0]) + " at " + std::to_string(b.frequency) + " Hz");
    EXPECT_EQ(run(d), b.check);
    if (b.check != 0) {
      EXPECT_EQ(form.focused, "Text17");
    }
  }
}

TEST_F(SteadyInputCheck, FrameSelectsPageShowsMessageEmptiesBoxClearsFlagThenFocuses) {
  InputData d = test::valid_case(Method::kTB207);
  test::set(d.Wind_speed, d.Wind_speed_text, 81, "81");
  form.texts["Text11"] = "81";

  EXPECT_EQ(run(d), 10);
  EXPECT_THAT(form.events, ::testing::ElementsAre("page 0 [0, -1]", "text Text11= [1, -1]",
                                                  "focus Text11 [1, 0]"));
  EXPECT_EQ(model::input().Wind_speed, 0.0);
  EXPECT_EQ(model::input().Wind_speed_text, "");
  EXPECT_EQ(form.text("Text11"), "");
}

TEST_F(SteadyInputCheck, RefusedEmissivityAndAbsorptivityAreEmptied) {
  InputData d = test::valid_case(Method::kTB601);
  test::set(d.Emissivity, d.Emissivity_text, 1.5, "1.5");
  form.texts["Text2"] = "1.5";
  EXPECT_EQ(run(d), 32);
  EXPECT_EQ(model::input().Emissivity, 0.0);
  EXPECT_EQ(model::input().Emissivity_text, "");
  EXPECT_EQ(form.text("Text2"), "");

  d = test::valid_case(Method::kTB601);
  test::set(d.Absorptivity, d.Absorptivity_text, 1.5, "1.5");
  form.texts["Text31"] = "1.5";
  EXPECT_EQ(run(d), 34);
  EXPECT_EQ(model::input().Absorptivity, 0.0);
  EXPECT_EQ(model::input().Absorptivity_text, "");
  EXPECT_EQ(form.text("Text31"), "");
}

TEST_F(SteadyInputCheck, OnlyTheFirstOfSeveralRefusalsIsReported) {
  InputData d = test::valid_case(Method::kTB601);
  d.Altitude_text.clear();
  d.Wind_speed_text.clear();
  d.GMR_entered = 2;  // the electrical check does not run after a refusal
  EXPECT_EQ(run(d), 4);
  EXPECT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(form.focused, "Text3");
}

TEST_F(SteadyInputCheck, ElectricalCheckRunsLast) {
  InputData d = test::valid_case(Method::kTB601);
  d.GMR_entered = 2;
  EXPECT_EQ(run(d), 0);
  EXPECT_EQ(model::checks().Input_ok, 0);
  EXPECT_EQ(form.focused, "Check7");
}

TEST_F(SteadyInputCheck, GermanMessagesAndTheirIcons) {
  model::language().UI_language = 1;
  InputData d = test::valid_case(Method::kBusbar);
  d.Conductor_type = 2;
  run(d);
  // The German text of check 2 ends without a line break.
  EXPECT_EQ(host->messages.back().text,
            "Es wurde das Berechnungsverfahren f\u00fcr Kreisringstrom-Schienen in Kombination mit "
            "Daten f\u00fcr ein Leiterseil ausgew\u00e4hlt.\r\nBitte w\u00e4hlen Sie mit\r\n- Aus "
            "Seildatenbank ausw\u00e4hlen -\r\neine Kreisring-Stromschiene aus oder \u00e4ndern "
            "sie das Berechnungsverfahren.");
  EXPECT_EQ(host->messages.back().title, "Unvollst\u00e4ndige Eingabe");

  d = test::valid_case(Method::kWebs);
  d.Bundle_count = 0;
  run(d);
  EXPECT_EQ(host->messages.back().text,
            "W\u00e4hlen Sie bitte die Anzahl der Teilleiter\r\ndes zu berechnenden "
            "Leiterseilesinnerhalb der Grenzen 1 - 8 aus!");

  // Date and time refusals carry the exclamation icon in German only.
  d = test::valid_case(Method::kWebs);
  d.Calc_day = 32;
  run(d);
  EXPECT_EQ(host->messages.back().text,
            "Die Angabe zum Kalendertag muss zwischen 1 und 31 liegen ! Bitte korrigieren Sie "
            "Ihre Eingabe !");
  EXPECT_EQ(host->messages.back().style, mb::kExclamation);
  EXPECT_EQ(host->messages.back().title, "Unvollst\u00e4ndige Eingabe");
  model::language().UI_language = 2;
  run(d);
  EXPECT_EQ(host->messages.back().style, mb::kCritical);

  model::language().UI_language = 1;
  d = test::valid_case(Method::kKirn);
  d.Calc_hour_text.clear();
  run(d);
  EXPECT_EQ(host->messages.back().style, mb::kExclamation);
  EXPECT_THAT(host->messages.back().text, StartsWith(" Geben Sie bitte die Stunden der Uhrzeit"));

  d = test::valid_case(Method::kKirn);
  d.Conductor_temperature_text.clear();
  run(d);
  EXPECT_EQ(host->messages.back().text,
            "Es wurde keine Angabe zur\r\nLeitertemperatur gemacht.\r\nBitte vervollst\u00e4ndigen "
            "Sie ihre Eingabe !");

  d = test::valid_case(Method::kTB207);
  d.Altitude_text = "-";
  run(d);
  EXPECT_EQ(host->messages.back().title, "Fehlerhafte Eingabe");
  EXPECT_THAT(host->messages.back().text,
              StartsWith("Eingegebener Wert kann nicht als Zahl interpretiert werden."));
}

TEST_F(SteadyInputCheck, OtherLanguageShowsNoBoxButRefusesAllTheSame) {
  model::language().UI_language = 3;
  InputData d = test::valid_case(Method::kTB207);
  d.Frequency_text.clear();
  EXPECT_EQ(run(d), 27);
  EXPECT_TRUE(host->messages.empty());
  EXPECT_EQ(form.page, 0);
  EXPECT_EQ(form.focused, "Text17");
  EXPECT_EQ(model::checks().Input_ok, 0);
}

TEST_F(SteadyInputCheck, FocusOnlyWhereTheControlCanTakeIt) {
  InputData d = test::valid_case(Method::kKirn);
  d.Ground_temperature_text.clear();
  form.unfocusable.insert("Text36");  // disabled while it follows the ambient temperature
  EXPECT_EQ(run(d), 13);
  EXPECT_EQ(form.focused, "");
  EXPECT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(model::checks().Input_ok, 0);
}

TEST_F(SteadyInputCheck, CommaNotation) {
  test::ScopedSeparator comma{test::kComma};
  InputData d = test::valid_case(Method::kWebs);
  for (std::string* t : {&d.Latitude_text, &d.Longitude_text, &d.Wind_speed_text, &d.Albedo_text,
                         &d.Emissivity_text, &d.Absorptivity_text}) {
    std::replace(t->begin(), t->end(), '.', ',');
  }
  EXPECT_EQ(run(d), 0);
  d.Latitude_text = "50.8";  // the other separator makes no number
  EXPECT_EQ(run(d), 6);
  EXPECT_EQ(host->messages.back().title, kNotNumberTitle);
}

}  // namespace
}  // namespace kelo::checks
