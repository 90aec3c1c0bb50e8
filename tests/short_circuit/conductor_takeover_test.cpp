// Taking a conductor of the transfer file over into the short-circuit form:
// what the members keep, what the labels and fields show, and the refusal of
// records whose constants the form would not accept.

#include "short_circuit/conductor_takeover.h"

#include <gtest/gtest.h>

#include <string>

#include "support/locale_switch.h"

namespace kelo::short_circuit {
namespace {

using test::kComma;
using test::kPoint;
using test::ScopedSeparator;

std::string padded(std::string text) {
  text.resize(50, ' ');
  return text;
}

conductor::Conductor_transfer_record copper_record() {
  conductor::Conductor_transfer_record r;
  r.Cond_designation_1 = padded("Cu 95");
  r.Cond_designation_2 = padded("19 x 2,50");
  r.Cond_standard = padded("DIN 48201-1");
  r.Cond_standard_year = 1981;
  r.Cond_standard_month = 4;
  r.Cond_cross_section = 93.27F;
  r.Layer_cross_section = 93.27F;
  r.Layer_density = 8890.0;
  r.Layer_heat_capacity = 385.5;
  r.Layer_dc_resistivity_20C = 17.77F;  // nOhm m
  r.Layer_resistivity_alpha = 3.93;     // 10^-3/K
  return r;
}

TEST(ConductorTakeover, MembersKeepTheRecordAndLabelsShowItTrimmed) {
  ScopedSeparator sep(kComma);
  const TakeoverResult t = take_over_conductor(copper_record(), 1);
  ASSERT_TRUE(t.conductor) << t.refusal;
  const TakenConductor& c = *t.conductor;
  EXPECT_EQ(c.Label12_text, padded("Cu 95"));
  EXPECT_EQ(c.Label12, "Cu 95 ");
  EXPECT_EQ(c.Bezeichnung54, "DIN 48201-1 ");
  EXPECT_EQ(c.Label15, "1981 ");
  EXPECT_EQ(c.Bezeichnung4, "04 ");
  EXPECT_EQ(c.Bezeichnung5_value, static_cast<double>(93.27F));
  EXPECT_EQ(c.Bezeichnung5, "93,27 ");
  EXPECT_EQ(c.Bezeichnung14, "93,27 ");
  EXPECT_EQ(c.Text5, "93,27");
  // Conductivity = 1 / 17.77 nOhm m * 1000 = 56.2746... m/(Ohm mm²), in full.
  EXPECT_DOUBLE_EQ(c.Text9_value, 1.0 / static_cast<double>(17.77F) * 1000.0);
  EXPECT_EQ(c.Text9, "56,27");
  EXPECT_EQ(c.Text9_text.substr(0, 6), "56,274");
  EXPECT_GT(c.Text9_text.size(), 12U);
  EXPECT_DOUBLE_EQ(c.Text10_value, 0.00393);
  EXPECT_EQ(c.Text10, "0,0039");
  EXPECT_EQ(c.Text10_text, "0,00393");
  EXPECT_EQ(c.Text8, "386");  // "####0" rounds half away from zero
  EXPECT_EQ(c.Text8_text, "385,5");
  EXPECT_EQ(c.Text12, "8890");
}

TEST(ConductorTakeover, NoCoveringZeroDateAndPointSeparator) {
  ScopedSeparator sep(kPoint);
  conductor::Conductor_transfer_record r = copper_record();
  r.Layer_cross_section = 0.0F;
  r.Cond_standard_year = 0;
  r.Cond_standard_month = 0;
  const TakeoverResult t = take_over_conductor(r, 2);
  ASSERT_TRUE(t.conductor);
  EXPECT_EQ(t.conductor->Bezeichnung14, " - ");
  EXPECT_EQ(t.conductor->Text5, "0.0");
  EXPECT_EQ(t.conductor->Label15, "0000 ");
  EXPECT_EQ(t.conductor->Bezeichnung4, "00 ");
  EXPECT_EQ(t.conductor->Text10_text, "0.00393");
}

TEST(ConductorTakeover, RecordsTheFormWouldRefuseAreRefusedWhole) {
  ScopedSeparator sep(kComma);
  struct Case {
    const char* name;
    void (*change)(conductor::Conductor_transfer_record&);
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"resistivity 0", [](auto& r) { r.Layer_dc_resistivity_20C = 0.0F; }, "DC-Resistivität",
       "DC resistivity"},
      {"resistivity negative", [](auto& r) { r.Layer_dc_resistivity_20C = -17.77F; },
       "DC-Resistivität", "DC resistivity"},
      {"heat capacity above 4183", [](auto& r) { r.Layer_heat_capacity = 5000.0; },
       "Wärmekapazität 5000 liegt außerhalb", "heat capacity 5000 lies outside"},
      {"conductivity above 100 (resistivity below 10)",
       [](auto& r) { r.Layer_dc_resistivity_20C = 5.0F; }, "Leitfähigkeit", "conductivity"},
      {"temperature coefficient above 0,1", [](auto& r) { r.Layer_resistivity_alpha = 150.0; },
       "Temperaturkoeffizient", "temperature coefficient"},
      {"density below 100", [](auto& r) { r.Layer_density = 50.0; }, "Dichte 50", "density 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conductor::Conductor_transfer_record r = copper_record();
    c.change(r);
    TakeoverResult t = take_over_conductor(r, 1);
    EXPECT_FALSE(t.conductor);
    EXPECT_NE(t.refusal.find(c.german), std::string::npos) << t.refusal;
    EXPECT_NE(t.refusal.find("nicht übernommen"), std::string::npos);
    t = take_over_conductor(r, 2);
    EXPECT_NE(t.refusal.find(c.english), std::string::npos) << t.refusal;
  }
}

}  // namespace
}  // namespace kelo::short_circuit
