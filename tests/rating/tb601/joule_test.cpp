// Joule heating: frequency bands, resistance models, the skin-effect and
// magnetic factors, the AC-pair interpolation and the term's failures.

#include <cmath>
#include <string>
#include <vector>

#include "rating/steady/tb601/tb601.h"
#include "tb601_fixture.h"

namespace kelo::test {
namespace {

constexpr double kAlpha = static_cast<double>(4.03F) / 1000.0;

class Tb601Joule : public Tb601Test {
 protected:
  void SetUp() override {
    Tb601Test::SetUp();
    auto& in = cells().TB601_input;
    in.conductor_type = 1;
    in.diameter = 0.03;
    in.resistance_mode = 1;
    in.r20 = 7e-5;
    in.rho20 = 28.264e-9;
    in.alpha20 = kAlpha;
    in.beta20 = 1e-6;
    in.layer_count = 2;
    in.layer_cross_section = 400.0;
    in.frequency = 50.0;
    cells().TB601_state.current = 1000.0;
    cells().TB601_state.temperature = 80.0;
  }
  static double joule() {
    return ST_F01_CigreTB601_PJ_steady(cells().TB601_input, cells().TB601_state);
  }
  static double r_dc_80() {
    // 7e-5 * (1 + kAlpha * 60 + 1e-6 * 3600)
    return 7e-5 * (1.0 + kAlpha * 60.0 + 1e-6 * 3600.0);
  }
  static void set_pairs(std::vector<std::pair<float, float>> pairs) {
    auto& table = cells().TB601_AC_pairs;
    table = {};
    for (std::size_t k = 0; k < pairs.size(); ++k) table[k] = {pairs[k].first, pairs[k].second};
  }
};

TEST_F(Tb601Joule, FrequencyBandsChooseDirectOrAlternatingCurrent) {
  struct Case {
    double f;
    bool ac;
  };
  for (const Case c :
       {Case{0.0, false}, Case{0.5, false}, Case{0.6, true}, Case{60.0, true}, Case{61.0, true}}) {
    SCOPED_TRACE(c.f);
    cells().TB601_input.frequency = c.f;
    const double pj = joule();
    EXPECT_TRUE(cells().TB601_error_text.empty());
    if (c.ac) {
      const double ks = cells().TB601_skin_factor;
      EXPECT_GT(ks, 1.0);
      EXPECT_DOUBLE_EQ(pj, 1000.0 * 1000.0 * ks * 1.0 * r_dc_80());
      EXPECT_EQ(cells().TB601_magnetic_factor, 1.0);
    } else {
      EXPECT_EQ(cells().TB601_skin_factor, 0.0);
      EXPECT_DOUBLE_EQ(pj, 1e6 * r_dc_80());  // 87.3 W/m
    }
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Joule, FrequencyOutsideBothBandsIsAMethodError) {
  for (const double f : {62.0, 61.01, -1.0}) {
    SCOPED_TRACE(f);
    host_->messages.clear();
    cells().TB601_error_text.clear();
    cells().TB601_input.frequency = f;
    EXPECT_EQ(joule(), 0.0);
    EXPECT_EQ(cells().TB601_error_text,
              "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, "Function ST_F01_CigreTB601_PJ_steady");
    EXPECT_EQ(host_->messages[0].style, 16);
  }
  EXPECT_NE(host_->messages[0].text.find("-1 Hz"), std::string::npos);
}

TEST_F(Tb601Joule, FrequencyMessageFollowsLanguageAndSeparator) {
  ScopedSeparator comma(kComma);
  model::language().UI_language = 1;
  cells().TB601_input.frequency = 61.5;
  joule();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(
      host_->messages[0].text.rfind(
          "Die Berechnung nach Cigre TB 601 ist für die Netzfrequenz 61,5 Hz nicht definiert.\r\n",
          0),
      0u);
}

TEST_F(Tb601Joule, AlternatingCurrentWithoutResistanceModelIsAMethodError) {
  cells().TB601_input.resistance_mode = 0;
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text,
            "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_resistance_model_undefined");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind(
                "No resistance model is chosen for the calculation by Cigre TB601.\r\n", 0),
            0u);
}

TEST_F(Tb601Joule, ZeroCurrentGivesNoHeatAndKeepsTheMagneticFactor) {
  cells().TB601_state.current = 0.0;
  cells().TB601_skin_factor = 5.0;
  cells().TB601_magnetic_factor = 7.0;
  for (const double f : {0.0, 50.0, 70.0}) {
    cells().TB601_input.frequency = f;
    EXPECT_EQ(joule(), 0.0);
  }
  EXPECT_EQ(cells().TB601_skin_factor, 0.0);
  EXPECT_EQ(cells().TB601_magnetic_factor, 7.0);
  EXPECT_TRUE(cells().TB601_error_text.empty());
}

TEST_F(Tb601Joule, SkinEffectFactorOfTheFourTermSeries) {
  // Type 1, D = 30 mm, no GMR: d = 0.7788 * D = 0.023364 m; at 80 °C and
  // 50 Hz rho = 28.264e-9 * (1 + 0.00403 * 60 + 1e-6 * 3600), skin depth
  // 503.3 * sqrt(rho / f). The series evaluated in 30-digit arithmetic
  // (beta 0) gives 1.0121229598; the exact Bessel ratio 1.0121521.
  cells().TB601_input.beta20 = 0.0;
  const double k =
      ST_F06_CigreTB601_skin_effect_factor_601(cells().TB601_input, cells().TB601_state);
  EXPECT_NEAR(k, 1.0121229598, 2e-7);
  EXPECT_NEAR(k, 1.0121521, 5e-5);

  // Steel core of 10 mm: 1 + (1 - 0.010 / d) * (k - 1) = 1.0069342251.
  cells().TB601_input.conductor_type = 2;
  cells().TB601_input.core_diameter = 0.010;
  EXPECT_NEAR(ST_F06_CigreTB601_skin_effect_factor_601(cells().TB601_input, cells().TB601_state),
              1.0069342251, 2e-7);

  // Tube of 50 mm uses its outer diameter: series 1.2078528610.
  cells().TB601_input.conductor_type = 3;
  cells().TB601_input.core_diameter = 0.0;
  cells().TB601_input.diameter = 0.05;
  EXPECT_NEAR(ST_F06_CigreTB601_skin_effect_factor_601(cells().TB601_input, cells().TB601_state),
              1.2078528610, 2e-6);
}

TEST_F(Tb601Joule, EnteredGmrReplacesTheEquivalentRadius) {
  auto& in = cells().TB601_input;
  in.diameter = 0.02 / 0.7788;
  const double from_diameter = ST_F06_CigreTB601_skin_effect_factor_601(in, cells().TB601_state);
  in.diameter = 0.05;  // would give a much larger factor
  in.gmr = 0.01F;
  in.gmr_entered = 1;
  EXPECT_NEAR(ST_F06_CigreTB601_skin_effect_factor_601(in, cells().TB601_state), from_diameter,
              1e-6);
}

TEST_F(Tb601Joule, SkinDiameterOfZeroFailsWithTheNoResultMessage) {
  cells().TB601_input.conductor_type = 5;
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text, "ST_F06_CigreTB601_skin_effect_factor_601");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "ST_F06_CigreTB601_skin_effect_factor_601");
  EXPECT_EQ(host_->messages[0].text,
            "The calculation by Cigre TB601\r\ndid not lead to a usable result!\r\n"
            "Please check your input values for plausibility !\r\n");
}

TEST_F(Tb601Joule, MagneticFactorRisesWithCurrentDensity) {
  struct Case {
    double density;  // A/mm²
    double factor;
  };
  const Case cases[] = {{1.0, 1.0}, {1.5, 1.0}, {2.75, 1.025}, {4.0, 1.05}, {10.0, 1.05}};
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 3;
  in.core_diameter = 0.01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    cells().TB601_state.current = c.density * in.layer_cross_section;
    EXPECT_DOUBLE_EQ(ST_F08_CigreTB601_magnetic_heating_factor_einfach(in, cells().TB601_state),
                     c.factor);
    const double pj = joule();
    EXPECT_DOUBLE_EQ(cells().TB601_magnetic_factor, c.factor);
    const double i = cells().TB601_state.current;
    EXPECT_DOUBLE_EQ(pj, i * i * cells().TB601_skin_factor * c.factor * r_dc_80());
  }
}

TEST_F(Tb601Joule, MagneticFactorIsOneForOtherLayerCounts) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.core_diameter = 0.01;
  cells().TB601_state.current = 1200.0;  // 3 A/mm²
  for (const int16_t layers : {2, 4}) {
    in.layer_count = layers;
    joule();
    EXPECT_EQ(cells().TB601_magnetic_factor, 1.0);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Joule, ZeroLayerCrossSectionFailsInTheMagneticFactor) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 3;
  in.core_diameter = 0.01;
  in.layer_cross_section = 0.0;
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
}

TEST_F(Tb601Joule, SingleLayerSteelCoreAtAlternatingCurrentFailsByCallerMode) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 1;
  in.core_diameter = 0.01;
  const std::string text =
      "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1";

  model::session().Calc_caller_mode = 1;
  cells().TB601_magnetic_factor = 3.0;
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text, text);
  EXPECT_EQ(cells().TB601_magnetic_factor, 3.0);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Function ST_F01_CigreTB601_PJ_steady");
  EXPECT_EQ(host_->messages[0].text,
            "The calculation by Cigre TB601 cannot succeed within this application for high "
            "current densities\r\n"
            "and steel-reinforced conductors with only one conductor layer!\r\n"
            "These kind of conductors are not used in reality for overhead lines with high "
            "currents\r\n"
            "For this reason the calculation is interrupted !");

  model::session().Calc_caller_mode = 2;
  cells().TB601_error_text.clear();
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text, text);
  EXPECT_EQ(host_->messages.size(), 1u);

  model::session().Calc_caller_mode = 0;
  EXPECT_THROW(joule(), EndProgram);
  EXPECT_EQ(host_->workbook_closes, 0);
}

TEST_F(Tb601Joule, SingleLayerSteelCorePassesWithPairsOrDirectCurrent) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 1;
  set_pairs({{1e-4F, 20.0F}, {1.2e-4F, 80.0F}});
  in.resistance_mode = 2;
  EXPECT_GT(joule(), 0.0);
  in.resistance_mode = 1;
  in.frequency = 0.0;
  EXPECT_GT(joule(), 0.0);
  EXPECT_TRUE(cells().TB601_error_text.empty());
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Joule, PairModelUsesTheInterpolatedResistanceInBothBands) {
  set_pairs({{1e-4F, 20.0F}, {1.2e-4F, 80.0F}});
  cells().TB601_input.resistance_mode = 2;
  cells().TB601_magnetic_factor = 3.0;
  const double r80 = static_cast<double>(1.2e-4F);
  for (const double f : {50.0, 0.0}) {
    cells().TB601_input.frequency = f;
    EXPECT_NEAR(joule(), 1e6 * r80, 1e-9);
    EXPECT_EQ(cells().TB601_skin_factor, 0.0);
    EXPECT_EQ(cells().TB601_magnetic_factor, 3.0);
  }
}

TEST_F(Tb601Joule, PairTableShapes) {
  using Pairs = std::vector<std::pair<float, float>>;
  struct Case {
    const char* name;
    Pairs pairs;
    double temperature;
    double expected;
  };
  const Pairs two = {{1.0F, 20.0F}, {1.2F, 80.0F}};
  const Pairs six = {{1.0F, 20.0F},  {1.1F, 40.0F},  {1.2F, 60.0F},
                     {1.35F, 80.0F}, {1.5F, 100.0F}, {1.7F, 120.0F}};
  const Pairs third_lower = {{1.0F, 20.0F}, {1.2F, 80.0F}, {5.0F, 50.0F}, {9.0F, 100.0F}};
  const Pairs three = {{1.0F, 20.0F}, {1.1F, 40.0F}, {1.2F, 60.0F}};
  const Case cases[] = {
      {"two pairs, between", two, 50.0, 1.1},
      {"two pairs, below the first", two, 0.0, 1.0 - 0.2 / 60.0 * 20.0},
      {"two pairs, above the second", two, 110.0, 1.3},
      {"six pairs, inside", six, 70.0, 1.275},
      {"six pairs, on a pair", six, 100.0, 1.5},
      {"six pairs, above the last", six, 130.0, 1.8},
      {"third temperature lower ends the table", third_lower, 90.0, 1.0 + 0.2 / 60.0 * 70.0},
      {"three pairs, above the third", three, 70.0, 1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_pairs(c.pairs);
    EXPECT_NEAR(ST_F01_CigreTB601_Resistance(c.temperature), c.expected, 2e-6);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Joule, EqualPairTemperaturesFailTheInterpolation) {
  set_pairs({{1.0F, 20.0F}, {1.2F, 20.0F}});
  EXPECT_EQ(ST_F01_CigreTB601_Resistance(30.0), 0.0F);
  EXPECT_EQ(cells().TB601_error_text, "ST_F01_CigreTB601_Resistance");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Error 11 at row 0 occured.");
  EXPECT_EQ(host_->messages[0].title, "ST_F01_CigreTB601_Resistance");
}

}  // namespace
}  // namespace kelo::test
