// The thermal short-circuit proof: factors m and n, I_th, the factor K and
// S_thr, the verdicts and their edges, and the refusal of inputs outside the
// formulas' domain.

#include "short_circuit/proof.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <random>
#include <string>

namespace kelo::short_circuit {
namespace {

// Worked values are given to five significant digits.
void expect_near_rel(double actual, double expected, double rel = 5e-5) {
  // The tolerance is `rel` times |expected|, so the default 5e-5 fits values given to five
  // significant digits. If `expected` is 0, the tolerance is 0 and only an exact match passes.
  EXPECT_NEAR(actual, expected, std::abs(expected) * rel) << "expected " << expected;
}

// Baseline case that most tests copy and change. It computes I_th far from the generator: Ik'' =
// 20 kA, kappa 1.8 at 50 Hz, one flow of 1 s. It proves a bare 95 mm² copper conductor heated from
// 65 to 250 °C with a rated time of 1 s.
model::ShortCircuitInputs copper_bare_conductor() {
  model::ShortCircuitInputs in;
  in.Ks_frequency = 50.0;
  in.Ks_ith_mode = 1;
  in.Ks_generator_far = 2;
  in.Ks_ik = {20.0, 0.0};
  in.Ks_kappa = 1.8;
  in.Ks_flow_count = 1;
  in.Ks_tk = {1.0, 0.0, 0.0};
  in.Ks_object_kind = 1;
  in.Ks_tkr_ithr = {1.0, 0.0};
  in.Ks_theta = {65.0, 250.0};
  in.Ks_cross_sections = {0.0, 0.0, 95.0};
  in.Ks_heat_capacity = 390.0;
  in.Ks_conductivity20 = 56.0e6;
  in.Ks_density = 8900.0;
  in.Ks_alpha20 = 0.0039;
  return in;
}

// Equipment proof with I_th and T_k given (mode 2). Every other field keeps the defaults of
// `ShortCircuitInputs`. The tests using this helper expect such a run not to be refused.
model::ShortCircuitInputs equipment_given(double ith, double tk, double ithr, double tkr) {
  model::ShortCircuitInputs in;
  in.Ks_ith_mode = 2;
  in.Ks_ith_tk_given = {ith, tk};
  in.Ks_object_kind = 2;
  in.Ks_tkr_ithr = {tkr, ithr};
  return in;
}

TEST(FactorM, WorkedValuesAt50HzAndKappa18) {
  struct Case {
    double t, m;
  };
  // The expected m values match (exp(2a) − 1)/a with a = 2 f t ln(kappa − 1). For t = 0.1: a =
  // −2.2314, so m = (1 − 0.01153)/2.2314 = 0.44298. That is slightly less than ten times m(1),
  // because the exponential term still counts at short times.
  for (const Case c : {Case{1.0, 0.044814}, Case{0.1, 0.44298}, Case{0.5, 0.089628}}) {
    SCOPED_TRACE(c.t);
    expect_near_rel(Factor_m(50.0, 1.8, c.t), c.m);
  }
}

// At kappa = 2, ln(kappa − 1) = 0 and the formula reads 0/0, so the test requires exactly the
// limit 2. The loop checks that values just below 2 stay below 2 and follow the series.
TEST(FactorM, KappaTwoIsTheLimitAndNearTwoHasNoCancellation) {
  EXPECT_EQ(Factor_m(50.0, 2.0, 1.0), 2.0);
  EXPECT_EQ(Factor_m(16.7, 2.0, 0.001), 2.0);
  // Near kappa = 2, with a = 2 f t ln(kappa - 1): m = 2 + 2a + 4a²/3 + ...
  for (double kappa : {2.0 - 1e-6, 2.0 - 1e-9, 2.0 - 1e-13}) {
    SCOPED_TRACE(kappa);
    // `log1p(kappa - 2)` gives ln(kappa − 1) to full precision, because kappa − 2 is exact this
    // close to 2. This keeps the reference series free of the rounding it is meant to expose. At
    // kappa = 2 − 1e-13, a ≈ −1e-11.
    const double a = 2.0 * 50.0 * 1.0 * std::log1p(kappa - 2.0);
    const double series = 2.0 + 2.0 * a + 4.0 * a * a / 3.0;
    const double m = Factor_m(50.0, kappa, 1.0);
    EXPECT_LT(m, 2.0);
    // A tolerance of 1e-12 on a value near 2 fails if m is computed as a plain difference exp(2a)
    // − 1, which loses most digits when a is about 1e-11.
    EXPECT_NEAR(m, series, 1e-12);
  }
}

// Ik''/Ik = 2 at t = 0.5 s. `Factor_n` in mode 1 must return exactly the n of
// `near_generator_factor`.
TEST(FactorN, NearToTheGeneratorWorkedValues) {
  const NearGeneratorFactor g = near_generator_factor(20.0, 10.0, 0.5);
  expect_near_rel(g.q, 1.6393);
  expect_near_rel(g.td, 1.891);
  expect_near_rel(g.n, 0.71991);
  EXPECT_EQ(Factor_n(1, 20.0, 10.0, 0.5), g.n);
}

// Mode 2 returns 1 for any currents, even Ik far above Ik''. Mode 1 with Ik'' = Ik also gives 1.
// Mode 0 gives 0 at every tested time.
TEST(FactorN, FarFromTheGeneratorOrEqualCurrentsGiveOneAndNoChoiceZero) {
  for (double t : {0.001, 0.5, 1000.0}) {
    EXPECT_EQ(Factor_n(2, 20.0, 10.0, t), 1.0);
    EXPECT_EQ(Factor_n(2, 0.01, 1000.0, t), 1.0);  // the currents do not matter
    EXPECT_EQ(Factor_n(1, 7.5, 7.5, t), 1.0);
    EXPECT_EQ(Factor_n(0, 20.0, 10.0, t), 0.0);
  }
}

TEST(ThermalEquivalentCurrent, OneFlowNearTheGenerator) {
  model::ShortCircuitInputs in = copper_bare_conductor();
  in.Ks_generator_far = 1;
  in.Ks_ik = {20.0, 10.0};
  in.Ks_tk = {0.5, 0.0, 0.0};
  // `m_n_factors` holds m and n of the flow as a pair. The per-flow current is Ik'' * sqrt(m + n):
  // 20 * sqrt(0.809538) = 17.995 kA.
  const ThermalEquivalent e = Thermal_equivalent_current(in, 0.5);
  expect_near_rel(e.m_n_factors[0], 0.089628);
  expect_near_rel(e.m_n_factors[1], 0.71991);
  expect_near_rel(e.per_flow[0], 17.995);  // 20 kA * sqrt(0.089628 + 0.71991)
  // With a single flow, the overall I_th is the first flow's current itself.
  EXPECT_DOUBLE_EQ(e.ith, e.per_flow[0]);
}

// For each material, K is computed from heat capacity, conductivity, density, alpha20 and the two
// temperatures. Its unit is A/mm² for a rated time of 1 s.
TEST(RatedCurrentDensity, FactorKOfTheListedMaterials) {
  struct Case {
    const char* material;
    double c, kappa20, rho, alpha, theta_b, theta_e, k;
  };
  const Case cases[] = {
      {"copper", 390, 56e6, 8900, 0.0039, 65, 250, 154.44},
      {"aluminium", 910, 34.8e6, 2700, 0.004, 70, 200, 87.723},
      {"steel", 480, 7.25e6, 7850, 0.0045, 70, 300, 60.974},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    model::ShortCircuitInputs in;
    in.Ks_heat_capacity = c.c;
    in.Ks_conductivity20 = c.kappa20;
    in.Ks_density = c.rho;
    in.Ks_alpha20 = c.alpha;
    in.Ks_theta = {c.theta_b, c.theta_e};
    in.Ks_tkr_ithr = {1.0, 0.0};
    const RatedDensity d = Rated_current_density(in);
    expect_near_rel(d.k, c.k);
    EXPECT_DOUBLE_EQ(d.sthr, d.k);  // T_kr = 1 s
  }
}

TEST(RatedCurrentDensity, SthrFallsWithTheRootOfTheRatedTime) {
  model::ShortCircuitInputs in = copper_bare_conductor();
  in.Ks_tkr_ithr = {3.0, 0.0};
  // S_thr is K / sqrt(T_kr): 154.44 / 1.7321 = 89.167 for T_kr = 3 s.
  expect_near_rel(Rated_current_density(in).sthr, 89.167);  // 154.44 / sqrt(3)
}

TEST(CheckThermalStrength, BareConductorOneFlowFarFromTheGenerator) {
  // I_th = 20 kA * sqrt(0.044814 + 1) = 20.443 kA over T_k = 1 s;
  // S_th = 20443 A / 95 mm² = 215.19 A/mm² > S_thr = 154.44 A/mm²: not proof;
  // over 150 mm² it is 136.29 A/mm²: proof.
  model::ShortCircuitInputs in = copper_bare_conductor();
  ProofOutcome out = Check_thermal_strength(in);
  ASSERT_FALSE(out.refusal);
  // Result cells as these tests read them. `Ks_ith_tk` holds I_th and T_k. `Ks_sthr` holds K,
  // S_thr, S_th and the limit S_th is compared with. `Ks_result_flags` holds the equipment and
  // conductor verdicts: 0 not judged, 1 proof, 2 not proof.
  const model::ShortCircuitResults& r = out.results;
  expect_near_rel(r.Ks_ith_tk[0], 20.443);
  EXPECT_EQ(r.Ks_ith_tk[1], 1.0);
  expect_near_rel(r.Ks_m_n_factors[0], 0.044814);
  EXPECT_EQ(r.Ks_m_n_factors[1], 1.0);
  expect_near_rel(r.Ks_sthr[0], 154.44);
  expect_near_rel(r.Ks_sthr[1], 154.44);
  expect_near_rel(r.Ks_sthr[2], 215.19);
  expect_near_rel(r.Ks_sthr[3], 154.44);
  EXPECT_EQ(r.Ks_result_flags[1], 2);
  // A bare conductor run leaves the equipment verdict at 0.
  EXPECT_EQ(r.Ks_result_flags[0], 0);
  EXPECT_TRUE(out.ith_computed);
  EXPECT_TRUE(out.conductor_proved);

  // 20443 A / 150 mm² = 136.29 A/mm², now below 154.44, so the same run passes.
  in.Ks_cross_sections[2] = 150.0;
  out = Check_thermal_strength(in);
  expect_near_rel(out.results.Ks_sthr[2], 136.29);
  EXPECT_EQ(out.results.Ks_result_flags[1], 1);
}

TEST(CheckThermalStrength, TwoAndThreeFlowsSumTheirDurations) {
  // Near the generator, 20/10 kA, flows of 0.5 s and 0.3 s:
  // m = 0.089628, 0.14938; n = 0.71991, 0.79084; I_th1 = 17.995, I_th2 = 19.393 kA;
  // I_th = sqrt((17.995² * 0.5 + 19.393² * 0.3) / 0.8) = 18.532 kA.
  model::ShortCircuitInputs two = copper_bare_conductor();
  two.Ks_generator_far = 1;
  two.Ks_ik = {20.0, 10.0};
  two.Ks_flow_count = 2;
  two.Ks_tk = {0.5, 0.3, 0.0};
  const model::ShortCircuitResults r2 = Check_thermal_strength(two).results;
  // T_k is the sum of the flow durations, 0.5 + 0.3.
  expect_near_rel(r2.Ks_ith_tk[1], 0.8, 1e-12);
  expect_near_rel(r2.Ks_m_n_factors[2], 0.14938);
  expect_near_rel(r2.Ks_m_n_factors[3], 0.79084);
  expect_near_rel(r2.Ks_ith_per_flow[1], 19.393);
  expect_near_rel(r2.Ks_ith_tk[0], 18.532);
  // Slots of the unused third flow stay 0: its per-flow current and its (m, n) pair at indices 4
  // and 5.
  EXPECT_EQ(r2.Ks_ith_per_flow[2], 0.0);
  EXPECT_EQ(r2.Ks_m_n_factors[4], 0.0);
  EXPECT_EQ(r2.Ks_m_n_factors[5], 0.0);

  // Far from it, flows of 0.1, 0.2 and 0.3 s: I_th1..3 = 24.025, 22.127,
  // 21.442 kA; I_th = sqrt((24.025² * 0.1 + 22.127² * 0.2 + 21.442² * 0.3) / 0.6)
  // = 22.120 kA.
  model::ShortCircuitInputs three = copper_bare_conductor();
  three.Ks_flow_count = 3;
  three.Ks_tk = {0.1, 0.2, 0.3};
  const model::ShortCircuitResults r3 = Check_thermal_strength(three).results;
  expect_near_rel(r3.Ks_ith_per_flow[0], 24.025);
  expect_near_rel(r3.Ks_ith_per_flow[1], 22.127);
  expect_near_rel(r3.Ks_ith_per_flow[2], 21.442);
  expect_near_rel(r3.Ks_ith_tk[0], 22.120);
  expect_near_rel(r3.Ks_ith_tk[1], 0.6, 1e-12);
}

// For equipment with T_k ≤ T_kr, I_th is compared with I_thr directly. For T_k > T_kr, the limit
// becomes I_thr * sqrt(T_kr / T_k), e.g. 25 * sqrt(1/4) = 12.5 kA. A value equal to the limit
// passes.
TEST(CheckThermalStrength, EquipmentVerdictEdges) {
  struct Case {
    const char* name;
    double ith, tk, ithr, tkr;
    int16_t flag;
  };
  const Case cases[] = {
      {"T_k = T_kr and I_th = I_thr passes", 25.0, 1.0, 25.0, 1.0, 1},
      {"T_k = T_kr, I_th above I_thr", 25.5, 1.0, 25.0, 1.0, 2},
      {"T_k < T_kr compares unscaled", 25.0, 0.5, 25.0, 1.0, 1},
      {"T_k = 4 T_kr halves the limit: at it", 12.5, 4.0, 25.0, 1.0, 1},
      {"T_k = 4 T_kr halves the limit: above it", 12.6, 4.0, 25.0, 1.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProofOutcome out = Check_thermal_strength(equipment_given(c.ith, c.tk, c.ithr, c.tkr));
    ASSERT_FALSE(out.refusal);
    EXPECT_EQ(out.results.Ks_result_flags[0], c.flag);
    EXPECT_EQ(out.results.Ks_result_flags[1], 0);
    // With I_th given, the run reports the given I_th and T_k unchanged and marks I_th as not
    // computed.
    EXPECT_EQ(out.results.Ks_ith_tk[0], c.ith);
    EXPECT_EQ(out.results.Ks_ith_tk[1], c.tk);
    EXPECT_FALSE(out.ith_computed);
  }
}

// Each case puts the computed I_th just below or just above the equipment limit. The verdict
// therefore depends on the multi-flow combination and on the sqrt(T_kr/T_k) scaling.
TEST(CheckThermalStrength, EquipmentWithComputedCurrentOverOneTwoAndThreeFlows) {
  // Far from the generator, 20 kA, kappa 1.8 at 50 Hz. Per flow
  // I_thi = 20 kA * sqrt(m(T_ki) + 1); m(0.1) = 0.44298, m(0.2) = 0.22404,
  // m(0.3) = 0.14938, m(1) = 0.044814.
  struct Case {
    const char* name;
    int16_t flows;
    std::array<double, 3> tk;
    double ith;  // kA, over T_k = the sum of the flows
    double tkr, ithr;
    int16_t flag;
  };
  const Case cases[] = {
      // One flow of 1 s: I_th = 20.443 kA, T_k = T_kr.
      {"one flow at its rating", 1, {1.0, 0.0, 0.0}, 20.443, 1.0, 20.45, 1},
      {"one flow above its rating", 1, {1.0, 0.0, 0.0}, 20.443, 1.0, 20.43, 2},
      // 0.1 s and 0.2 s: I_th = sqrt((24.025² * 0.1 + 22.127² * 0.2) / 0.3) = 22.777 kA;
      // T_k = 0.3 s > T_kr = 0.15 s: limit = 32.3 kA * sqrt(0.5) = 22.839 kA.
      {"two flows, scaled limit above I_th", 2, {0.1, 0.2, 0.0}, 22.777, 0.15, 32.3, 1},
      {"two flows, scaled limit below I_th", 2, {0.1, 0.2, 0.0}, 22.777, 0.15, 32.1, 2},
      // Three flows (0.1, 0.2, 0.3 s): I_th = 22.120 kA over 0.6 s.
      {"three flows", 3, {0.1, 0.2, 0.3}, 22.120, 1.0, 22.13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::ShortCircuitInputs in = copper_bare_conductor();
    in.Ks_object_kind = 2;
    in.Ks_flow_count = c.flows;
    in.Ks_tk = c.tk;
    in.Ks_tkr_ithr = {c.tkr, c.ithr};
    const ProofOutcome out = Check_thermal_strength(in);
    ASSERT_FALSE(out.refusal);
    expect_near_rel(out.results.Ks_ith_tk[0], c.ith);
    // Slots beyond the flow count are 0, so summing all three gives T_k for every case.
    expect_near_rel(out.results.Ks_ith_tk[1], c.tk[0] + c.tk[1] + c.tk[2], 1e-12);
    EXPECT_EQ(out.results.Ks_result_flags[0], c.flag);
    EXPECT_EQ(out.results.Ks_result_flags[1], 0);
    EXPECT_TRUE(out.ith_computed);
    // An equipment run never sets the conductor flag, nor the conductor-proved outcome.
    EXPECT_FALSE(out.conductor_proved);
  }
}

// Unlike equipment, a bare conductor with T_k below T_kr gets a raised limit S_thr * sqrt(T_kr /
// T_k), as the first block shows.
TEST(CheckThermalStrength, BareConductorVerdictEdges) {
  // Given I_th and T_k; K = 154.44, T_kr = 1 s.
  model::ShortCircuitInputs in = copper_bare_conductor();
  in.Ks_ith_mode = 2;
  in.Ks_cross_sections[2] = 100.0;

  // T_k = 0.5 s < T_kr: limit = 154.44 * sqrt(2) = 218.41 A/mm² exceeds S_thr,
  // and 200 A/mm² (20 kA over 100 mm²) between the two passes.
  in.Ks_ith_tk_given = {20.0, 0.5};
  ProofOutcome out = Check_thermal_strength(in);
  expect_near_rel(out.results.Ks_sthr[3], 218.41);
  EXPECT_EQ(out.results.Ks_result_flags[1], 1);

  // S_th exactly at the limit passes: choose I_th so that I_th * 1000 / A is it.
  in.Ks_ith_tk_given = {1.0, 1.0};
  // This run only reads the limit. With T_k = 1 s the limit depends on K, T_kr and T_k, not on the
  // given current.
  const double limit = Check_thermal_strength(in).results.Ks_sthr[3];
  // Steps `ith` one ULP at a time, at most eight steps, until ith * 1000 / A reproduces the limit
  // bit for bit. The step goes up while the density is below the limit and down otherwise.
  double ith = limit * in.Ks_cross_sections[2] / 1000.0;
  for (int i = 0; i < 8 && ith * 1000.0 / in.Ks_cross_sections[2] != limit; ++i) {
    ith = std::nextafter(ith, ith * 1000.0 / in.Ks_cross_sections[2] < limit ? 1e9 : 0.0);
  }
  in.Ks_ith_tk_given[0] = ith;
  out = Check_thermal_strength(in);
  // Confirms the search hit exact equality, so the next check tests the boundary itself.
  ASSERT_EQ(out.results.Ks_sthr[2], out.results.Ks_sthr[3]);
  EXPECT_EQ(out.results.Ks_result_flags[1], 1);
  // One ULP above the exact boundary must fail. This pins the conductor comparison to "S_th ≤
  // limit".
  in.Ks_ith_tk_given[0] = std::nextafter(ith, 1e9);
  EXPECT_EQ(Check_thermal_strength(in).results.Ks_result_flags[1], 2);
}

// Equal start and end temperatures are not refused, unlike an end below the start. K comes out as
// 0 and the conductor cannot pass.
TEST(CheckThermalStrength, EqualTemperaturesGiveNoDensityAndNoProof) {
  model::ShortCircuitInputs in = copper_bare_conductor();
  in.Ks_theta = {80.0, 80.0};
  const ProofOutcome out = Check_thermal_strength(in);
  ASSERT_FALSE(out.refusal);
  EXPECT_EQ(out.results.Ks_sthr[0], 0.0);
  EXPECT_EQ(out.results.Ks_result_flags[1], 2);
}

// `store_results` writes only the cells the run computed, plus its verdicts. Cells of a mode or
// object the run did not use keep what earlier runs wrote.
TEST(StoreResults, CellsOfOtherModesAndObjectsKeepTheLastRunsValues) {
  model::ShortCircuitResults cells;
  store_results(Check_thermal_strength(copper_bare_conductor()), cells);
  // Copies taken before the second run, to compare against afterwards.
  const auto per_flow = cells.Ks_ith_per_flow;
  const auto factors = cells.Ks_m_n_factors;
  const double k = cells.Ks_sthr[0];
  ASSERT_GT(per_flow[0], 0.0);

  // Given I_th for equipment: the per-flow cells and K stay, the rest is new.
  store_results(Check_thermal_strength(equipment_given(10.0, 2.0, 25.0, 1.0)), cells);
  EXPECT_EQ(cells.Ks_ith_per_flow, per_flow);
  EXPECT_EQ(cells.Ks_m_n_factors, factors);
  EXPECT_EQ(cells.Ks_sthr[0], k);
  EXPECT_EQ(cells.Ks_sthr[1], 0.0);
  EXPECT_EQ(cells.Ks_sthr[3], 0.0);
  EXPECT_EQ(cells.Ks_ith_tk[0], 10.0);
  // T_k = 2 s exceeds T_kr = 1 s, so the limit is 25 * 0.7071 = 17.68 kA ≥ 10 kA.
  EXPECT_EQ(cells.Ks_result_flags[0], 1);  // 10 <= 25 * sqrt(1/2)
  EXPECT_EQ(cells.Ks_result_flags[1], 0);

  // A refused run writes nothing.
  const model::ShortCircuitResults before = cells;
  model::ShortCircuitInputs bad = copper_bare_conductor();
  // Frequency 0 is refused (see the domain cases). `store_results` must then leave every cell as
  // it was.
  bad.Ks_frequency = 0.0;
  store_results(Check_thermal_strength(bad), cells);
  EXPECT_EQ(cells.Ks_ith_tk, before.Ks_ith_tk);
  EXPECT_EQ(cells.Ks_result_flags, before.Ks_result_flags);
}

// One refused input: `change` edits the baseline, `input` is the field the refusal must name, and
// `words` must appear in its message.
struct DomainCase {
  const char* name;
  void (*change)(model::ShortCircuitInputs&);
  ProofInput input;
  const char* words;  // part of the message
};

class Domain : public ::testing::TestWithParam<DomainCase> {};

// Checks the refusal's field and message text. The message must contain no blank line and no
// trailing line break. Neither verdict may be set. Flags are 0, 1 or 2, so a sum of 0 means both
// are 0.
TEST_P(Domain, IsRefusedWithAMessageNamingTheInput) {
  model::ShortCircuitInputs in = copper_bare_conductor();
  GetParam().change(in);
  const ProofOutcome out = Check_thermal_strength(in);
  ASSERT_TRUE(out.refusal.has_value());
  EXPECT_EQ(out.refusal->input, GetParam().input);
  EXPECT_NE(out.refusal->text.find(GetParam().words), std::string::npos) << out.refusal->text;
  EXPECT_EQ(out.refusal->text.find("\r\n\r\n"), std::string::npos);
  EXPECT_NE(out.refusal->text.substr(out.refusal->text.size() - 2), "\r\n");
  EXPECT_EQ(out.results.Ks_result_flags[0] + out.results.Ks_result_flags[1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Domain,
    ::testing::Values(
        DomainCase{"frequency 0", [](auto& in) { in.Ks_frequency = 0.0; }, ProofInput::kFrequency,
                   "Frequenz"},
        DomainCase{"negative frequency", [](auto& in) { in.Ks_frequency = -50.0; },
                   ProofInput::kFrequency, "größer als 0 Hz"},
        DomainCase{"kappa 1", [](auto& in) { in.Ks_kappa = 1.0; }, ProofInput::kKappa, "kappa"},
        DomainCase{"kappa above 2", [](auto& in) { in.Ks_kappa = 2.5; }, ProofInput::kKappa,
                   "Maximalwert beträgt 2"},
        DomainCase{"Ik'' 0", [](auto& in) { in.Ks_ik[0] = 0.0; }, ProofInput::kIk2,
                   "Anfangskurzschlußwechselstrom"},
        DomainCase{"Ik above Ik'' near the generator",
                   [](auto& in) {
                     // Near the generator, Ik above Ik'' is refused, whereas far from it
                     // `Factor_n` ignores both currents.
                     in.Ks_generator_far = 1;
                     in.Ks_ik = {0.01, 1000.0};
                   },
                   ProofInput::kIk, "nicht größer"},
        DomainCase{"Ik 0 near the generator",
                   [](auto& in) {
                     // Ik = 0 is accepted in the far baseline, so it is refused only near the
                     // generator.
                     in.Ks_generator_far = 1;
                     in.Ks_ik = {20.0, 0.0};
                   },
                   ProofInput::kIk, "Dauerkurzschlußwechselstrom"},
        DomainCase{"first flow 0 s", [](auto& in) { in.Ks_tk[0] = 0.0; }, ProofInput::kTk1,
                   "1. Stromflusses"},
        DomainCase{"third flow negative",
                   [](auto& in) {
                     // The third duration is checked only because the flow count is raised to 3.
                     in.Ks_flow_count = 3;
                     in.Ks_tk = {0.1, 0.1, -0.1};
                   },
                   ProofInput::kTk3, "3. Stromflusses"},
        DomainCase{"no flow", [](auto& in) { in.Ks_flow_count = 0; }, ProofInput::kFlowCount,
                   "Anzahl"},
        DomainCase{"given T_k 0",
                   [](auto& in) {
                     // The given T_k is checked only in mode 2.
                     in.Ks_ith_mode = 2;
                     in.Ks_ith_tk_given = {20.0, 0.0};
                   },
                   ProofInput::kTkGiven, "T_k"},
        DomainCase{"rated time 0, bare conductor", [](auto& in) { in.Ks_tkr_ithr[0] = 0.0; },
                   ProofInput::kTkr, "T_kr"},
        DomainCase{"rated time negative, equipment",
                   [](auto& in) {
                     // The rated time is checked for equipment as well as for bare conductors.
                     in.Ks_object_kind = 2;
                     in.Ks_tkr_ithr = {-1.0, 25.0};
                   },
                   ProofInput::kTkr, "T_kr"},
        DomainCase{"end below start temperature",
                   [](auto& in) {
                     // End below start is refused. Equal temperatures are not (see
                     // `EqualTemperaturesGiveNoDensityAndNoProof`).
                     in.Ks_theta = {250.0, 65.0};
                   },
                   ProofInput::kThetaE, "theta_e"},
        DomainCase{"cross-section 0", [](auto& in) { in.Ks_cross_sections[2] = 0.0; },
                   ProofInput::kCrossSection, "Leitermaterialquerschnitt"},
        DomainCase{"negative cross-section", [](auto& in) { in.Ks_cross_sections[2] = -95.0; },
                   ProofInput::kCrossSection, "0 qmm"},
        DomainCase{"heat capacity 0", [](auto& in) { in.Ks_heat_capacity = 0.0; },
                   ProofInput::kHeatCapacity, "Wärmekapazität"},
        DomainCase{"conductivity 0", [](auto& in) { in.Ks_conductivity20 = 0.0; },
                   ProofInput::kConductivity, "Leitfähigkeit"},
        DomainCase{"alpha 0", [](auto& in) { in.Ks_alpha20 = 0.0; }, ProofInput::kAlpha20,
                   "Temperaturkoeffizient"},
        DomainCase{"resistance at the start not above 0",
                   [](auto& in) {
                     // 1 + 0.05 * (−10 − 20) = −0.5, so the resistance factor at the start
                     // temperature is not above 0. It is reported against alpha20.
                     in.Ks_alpha20 = 0.05;
                     in.Ks_theta = {-10.0, 250.0};
                   },
                   ProofInput::kAlpha20, "1 + alpha20 * (theta_b - 20 °C)"},
        DomainCase{"density 0", [](auto& in) { in.Ks_density = 0.0; }, ProofInput::kDensity,
                   "Dichte"}),
    [](const auto& info) {
      // Test parameter names may hold only letters, digits and underscores, so spaces, quotes and
      // the bytes of non-ASCII letters become '_'. The cast to unsigned char keeps `isalnum`
      // defined for those bytes.
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(Domain, KappaAtAndJustBelowTwoIsComputed) {
  // Exactly 2, one ULP below it, and 1e-6 below it must all run without refusal. Each gives m ≈ 2.
  // At 1.999999, a ≈ −1e-4 and m ≈ 1.9998, within 1e-3.
  for (double kappa : {2.0, std::nextafter(2.0, 0.0), 1.999999}) {
    SCOPED_TRACE(kappa);
    model::ShortCircuitInputs in = copper_bare_conductor();
    in.Ks_kappa = kappa;
    const ProofOutcome out = Check_thermal_strength(in);
    ASSERT_FALSE(out.refusal);
    EXPECT_NEAR(out.results.Ks_m_n_factors[0], 2.0, 1e-3);
    // I_th = 20 kA * sqrt(2 + 1)
    EXPECT_NEAR(out.results.Ks_ith_tk[0], 20.0 * std::sqrt(3.0), 0.02);
  }
}

// The fixed seed makes the 20000 draws the same on every run, so a failure can be reproduced.
TEST(Domain, InputsTheFieldsLetThroughGiveFiniteResultsOrARefusal) {
  // Any mix of values the input fields accept: a run that is not refused
  // judges on finite numbers only.
  std::mt19937 rng(865);
  auto pick = [&rng](std::initializer_list<double> values) {
    // Draws one entry of the list uniformly. The integer lists are converted back to `int16_t`
    // where a field needs it.
    std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
    return *(values.begin() + d(rng));
  };
  int judged = 0;
  for (int i = 0; i < 20000; ++i) {
    model::ShortCircuitInputs in;
    in.Ks_frequency = pick({-50, 0, 0.001, 16.7, 50, 99});
    in.Ks_ith_mode = static_cast<int16_t>(pick({1, 2}));
    in.Ks_ith_tk_given = {pick({0.01, 1, 1000}), pick({0.001, 1, 1000})};
    in.Ks_generator_far = static_cast<int16_t>(pick({1, 2}));
    in.Ks_ik = {pick({0.01, 20, 1000}), pick({-1, 0.01, 10, 1000})};
    in.Ks_kappa = pick({1.02, 1.5, 1.999999, 2});
    in.Ks_flow_count = static_cast<int16_t>(pick({1, 2, 3}));
    in.Ks_tk = {pick({0.001, 1, 1000}), pick({0.001, 1000}), pick({0.001, 1000})};
    // Durations beyond the flow count are set to 0, as the baseline does.
    for (int k = in.Ks_flow_count; k < 3; ++k) in.Ks_tk[static_cast<std::size_t>(k)] = 0.0;
    in.Ks_object_kind = static_cast<int16_t>(pick({1, 2}));
    in.Ks_tkr_ithr = {pick({-1, 0, 0.001, 1, 1000}), pick({-5, 0, 1, 1000})};
    in.Ks_theta = {pick({-60, 20, 500}), pick({-60, 20, 500})};
    in.Ks_cross_sections[2] = pick({-95, 0, 1e-6, 95, 1e6});
    in.Ks_heat_capacity = pick({0, 1, 4183});
    in.Ks_conductivity20 = pick({1e6, 100e6});
    in.Ks_alpha20 = pick({0, 1e-7, 0.0039, 0.1});
    in.Ks_density = pick({100, 22600});
    const ProofOutcome out = Check_thermal_strength(in);
    if (out.refusal) continue;
    ++judged;
    const model::ShortCircuitResults& r = out.results;
    for (double v : r.Ks_ith_tk) ASSERT_TRUE(std::isfinite(v));
    for (double v : r.Ks_ith_per_flow) ASSERT_TRUE(std::isfinite(v));
    for (double v : r.Ks_m_n_factors) ASSERT_TRUE(std::isfinite(v));
    for (double v : r.Ks_sthr) ASSERT_TRUE(std::isfinite(v));
    // Only the verdict of the chosen object is required to be 1 or 2. The other object's flag is
    // not judged.
    const int16_t flag = r.Ks_result_flags[in.Ks_object_kind == 2 ? 0 : 1];
    ASSERT_TRUE(flag == 1 || flag == 2);
  }
  // At least 1000 accepted runs, so the finiteness checks are not passed vacuously by refusing
  // nearly everything.
  EXPECT_GT(judged, 1000);
}

}  // namespace
}  // namespace kelo::short_circuit
