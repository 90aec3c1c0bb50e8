// Joule heating: frequency bands, resistance models, the skin-effect and
// magnetic factors, the AC-pair interpolation and the term's failures.

#include <cmath>
#include <string>
#include <vector>

#include "rating/steady/tb601/messages.h"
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
  static tb601::JouleHeat heat() {
    const auto& s = cells().TB601_state;
    return ST_F01_CigreTB601_PJ_steady(cells().TB601_input, cells().TB601_AC_pairs, s.current,
                                       s.temperature);
  }
  // The Joule heat with its failures reported in turn, as the balance step
  // reports them.
  static double joule() {
    const tb601::JouleHeat h = heat();
    for (const tb601::TermFailure& f : h.failures) tb601::report(f);
    return h.p_joule_w_m;
  }
  static double skin(const model::TB601InputRecord& in) {
    const tb601::Term k =
        ST_F06_CigreTB601_skin_effect_factor_601(in, cells().TB601_state.temperature);
    EXPECT_TRUE(k.ok());
    return k.value;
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
    const tb601::JouleHeat h = heat();
    EXPECT_TRUE(h.failures.empty());
    if (c.ac) {
      ASSERT_TRUE(h.skin_factor && h.magnetic_factor);
      const double ks = h.skin_factor->value;
      EXPECT_GT(ks, 1.0);
      EXPECT_DOUBLE_EQ(h.p_joule_w_m, 1000.0 * 1000.0 * ks * 1.0 * r_dc_80());
      EXPECT_EQ(h.magnetic_factor->value, 1.0);
    } else {
      EXPECT_FALSE(h.skin_factor || h.magnetic_factor);
      EXPECT_DOUBLE_EQ(h.p_joule_w_m, 1e6 * r_dc_80());  // 87.3 W/m
    }
  }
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

TEST_F(Tb601Joule, ZeroCurrentGivesNoHeatAndSetsNoFactor) {
  cells().TB601_state.current = 0.0;
  for (const double f : {0.0, 50.0, 70.0}) {
    SCOPED_TRACE(f);
    cells().TB601_input.frequency = f;
    const tb601::JouleHeat h = heat();
    EXPECT_EQ(h.p_joule_w_m, 0.0);
    EXPECT_FALSE(h.skin_factor || h.magnetic_factor);
    EXPECT_TRUE(h.failures.empty());
  }
}

TEST_F(Tb601Joule, SkinEffectFactorOfTheFourTermSeries) {
  // Type 1, D = 30 mm, no GMR: d = 0.7788 * D = 0.023364 m; at 80 °C and
  // 50 Hz rho = 28.264e-9 * (1 + 0.00403 * 60 + 1e-6 * 3600), skin depth
  // 503.3 * sqrt(rho / f). The series evaluated in 30-digit arithmetic
  // (beta 0) gives 1.0121229598; the exact Bessel ratio 1.0121521.
  cells().TB601_input.beta20 = 0.0;
  const double k = skin(cells().TB601_input);
  EXPECT_NEAR(k, 1.0121229598, 2e-7);
  EXPECT_NEAR(k, 1.0121521, 5e-5);

  // Steel core of 10 mm: 1 + (1 - 0.010 / d) * (k - 1) = 1.0069342251.
  cells().TB601_input.conductor_type = 2;
  cells().TB601_input.core_diameter = 0.010;
  EXPECT_NEAR(skin(cells().TB601_input), 1.0069342251, 2e-7);

  // Tube of 50 mm uses its outer diameter: series 1.2078528610.
  cells().TB601_input.conductor_type = 3;
  cells().TB601_input.core_diameter = 0.0;
  cells().TB601_input.diameter = 0.05;
  EXPECT_NEAR(skin(cells().TB601_input), 1.2078528610, 2e-6);
}

TEST_F(Tb601Joule, EnteredGmrReplacesTheEquivalentRadius) {
  auto& in = cells().TB601_input;
  in.diameter = 0.02 / 0.7788;
  const double from_diameter = skin(in);
  in.diameter = 0.05;  // would give a much larger factor
  in.gmr = 0.01F;
  in.gmr_entered = 1;
  EXPECT_NEAR(skin(in), from_diameter, 1e-6);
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
    const double i = cells().TB601_state.current;
    EXPECT_DOUBLE_EQ(
        ST_F08_CigreTB601_magnetic_heating_factor_einfach(i, in.layer_cross_section).value,
        c.factor);
    const tb601::JouleHeat h = heat();
    ASSERT_TRUE(h.skin_factor && h.magnetic_factor);
    EXPECT_DOUBLE_EQ(h.magnetic_factor->value, c.factor);
    EXPECT_DOUBLE_EQ(h.p_joule_w_m, i * i * h.skin_factor->value * c.factor * r_dc_80());
  }
}

TEST_F(Tb601Joule, MagneticFactorIsOneForOtherLayerCounts) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.core_diameter = 0.01;
  cells().TB601_state.current = 1200.0;  // 3 A/mm²
  for (const int16_t layers : {2, 4}) {
    in.layer_count = layers;
    const tb601::JouleHeat h = heat();
    ASSERT_TRUE(h.magnetic_factor);
    EXPECT_EQ(h.magnetic_factor->value, 1.0);
    EXPECT_TRUE(h.failures.empty());
  }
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

// A failed factor counts 0 and the term goes on: each failure is kept in
// turn, and each factor knows how many failures came before it.
TEST_F(Tb601Joule, FailuresFollowEachOtherInTheOrderTheyArose) {
  using tb601::Check;
  using tb601::Site;
  using tb601::TermFailure;
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 3;
  in.diameter = 0.0;             // no skin factor
  in.layer_cross_section = 0.0;  // no magnetic factor
  tb601::JouleHeat h = heat();
  ASSERT_EQ(h.failures.size(), 2u);
  EXPECT_EQ(h.failures[0].site, Site::kSkin);
  EXPECT_EQ(h.failures[1], TermFailure::trapped(Site::kMagnetic, 11));
  ASSERT_TRUE(h.skin_factor && h.magnetic_factor);
  EXPECT_EQ(h.skin_factor->value, 0.0);
  EXPECT_EQ(h.skin_factor->after_failures, 1u);
  EXPECT_EQ(h.magnetic_factor->value, 0.0);
  EXPECT_EQ(h.magnetic_factor->after_failures, 2u);
  EXPECT_EQ(h.p_joule_w_m, 0.0);

  // One layer: the skin factor fails, then the layer check ends the term.
  in.layer_count = 1;
  h = heat();
  ASSERT_EQ(h.failures.size(), 2u);
  EXPECT_EQ(h.failures[1], TermFailure::of(Check::kSingleLayer));
  EXPECT_FALSE(h.magnetic_factor);

  // A product beyond a double fails after both factors were set.
  in.diameter = 0.03;
  in.layer_count = 3;
  in.layer_cross_section = 400.0;
  cells().TB601_state.current = 1e200;
  h = heat();
  ASSERT_EQ(h.failures.size(), 1u);
  EXPECT_EQ(h.failures[0], TermFailure::trapped(Site::kJoule, 6));
  ASSERT_TRUE(h.magnetic_factor);
  EXPECT_EQ(h.magnetic_factor->value, 1.05);
  EXPECT_EQ(h.magnetic_factor->after_failures, 0u);
  EXPECT_EQ(h.p_joule_w_m, 0.0);
}

// Within a search the skin factor of a temperature is computed once; a
// failure is not kept.
TEST_F(Tb601Joule, SkinFactorMemoServesTheSameInputsOnly) {
  SkinFactorMemo memo;
  auto& in = cells().TB601_input;
  const double k = ST_F06_CigreTB601_skin_effect_factor_601(in, 80.0, &memo).value;
  ASSERT_TRUE(memo.valid);
  EXPECT_EQ(memo.value, k);
  memo.value = 9.0;  // marks a factor served from the memo
  EXPECT_EQ(ST_F06_CigreTB601_skin_effect_factor_601(in, 80.0, &memo).value, 9.0);
  EXPECT_NE(ST_F06_CigreTB601_skin_effect_factor_601(in, 81.0, &memo).value, 9.0);

  SkinFactorMemo fresh;
  in.diameter = 0.0;
  EXPECT_FALSE(ST_F06_CigreTB601_skin_effect_factor_601(in, 80.0, &fresh).ok());
  EXPECT_FALSE(fresh.valid);
}

TEST_F(Tb601Joule, SingleLayerSteelCoreAtAlternatingCurrentFailsByCallerMode) {
  auto& in = cells().TB601_input;
  in.conductor_type = 2;
  in.layer_count = 1;
  in.core_diameter = 0.01;
  const std::string text =
      "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1";

  model::session().Calc_caller_mode = 1;
  EXPECT_FALSE(heat().magnetic_factor);
  EXPECT_EQ(joule(), 0.0);
  EXPECT_EQ(cells().TB601_error_text, text);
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
  const double r80 = static_cast<double>(1.2e-4F);
  for (const double f : {50.0, 0.0}) {
    cells().TB601_input.frequency = f;
    const tb601::JouleHeat h = heat();
    EXPECT_NEAR(h.p_joule_w_m, 1e6 * r80, 1e-9);
    EXPECT_FALSE(h.skin_factor || h.magnetic_factor);
    EXPECT_TRUE(h.failures.empty());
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
    const tb601::Term r = ST_F01_CigreTB601_Resistance(cells().TB601_AC_pairs, c.temperature);
    EXPECT_TRUE(r.ok());
    EXPECT_NEAR(r.value, c.expected, 2e-6);
  }
}

TEST_F(Tb601Joule, EqualPairTemperaturesFailTheInterpolation) {
  set_pairs({{1.0F, 20.0F}, {1.2F, 20.0F}});
  const tb601::Term r = ST_F01_CigreTB601_Resistance(cells().TB601_AC_pairs, 30.0);
  EXPECT_EQ(r.value, 0.0);
  ASSERT_TRUE(r.failure);
  tb601::report(*r.failure);
  EXPECT_EQ(cells().TB601_error_text, "ST_F01_CigreTB601_Resistance");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Error 11 at row 0 occured.");
  EXPECT_EQ(host_->messages[0].title, "ST_F01_CigreTB601_Resistance");
}

}  // namespace
}  // namespace kelo::test
