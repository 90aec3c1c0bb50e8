// The TB 207 and tubular-busbar heat terms at the edges of their
// correlations, and what a failing term does in each caller mode.

#include "rating/steady/tb207/heat_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/math_helpers.h"
#include "model/model.h"
#include "model/tb207.h"
#include "rating/steady/tb207/messages.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

using kelo::EndProgram;
using test::ScopedRecordingHost;

// Checks the TB 207 and tubular-busbar heat terms (Joule, solar, convection, radiation) against
// values the test recomputes from the correlations, at band edges and range limits, and checks how
// the terms' failures are reported. Each term returns a Term with a value and an optional failure.
// The fixture's reported helper passes any failure to tb207::report and then returns the value, so
// a test sees both the number and the box or error text report produced. The recording host
// captures boxes, answers and program ends. The caller mode a test sets decides whether a failure
// only records text, asks a question, or ends by throwing EndProgram.
constexpr double kPi = 3.141592654;

class HeatTerms : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts with empty TB 207 state and messages, English texts and batch mode. Tests
    // that need the input form or another language change these afterwards.
    model::tb207() = {};
    model::messages() = {};
    model::language().UI_language = 2;
    model::session().Calc_caller_mode = 2;  // record errors, show nothing
  }
  // Only the session is reset here. tb207 and messages are reset by the next SetUp.
  void TearDown() override { model::session() = {}; }

  static const std::string& error_text() { return model::tb207().TB207_error_text; }
  // As the balance step takes a term: its failure reported, then its value.
  static double reported(const tb207::Term& term) {
    // Reporting before returning the value copies the order used by the balance step, so error
    // text and boxes are in place when the caller sees the value.
    if (term.failure) tb207::report(*term.failure);
    return term.value;
  }

  ScopedRecordingHost host;
};

// --- Joule heating, TB 207 ---

TEST_F(HeatTerms, JouleByConductorTypeAndLayers) {
  const double r20 = 0.1e-3;  // Ω/m
  const double alpha = 0.004;
  // Temperature factor at 80 °C: 1 + 0.004 × 60 = 1.24. Each expected power below is I² × factor ×
  // R20 × 1.24.
  const double t = 1.0 + alpha * (80.0 - 20.0);
  struct Case {
    const char* name;
    double current;
    int16_t type, layers;
    double area;
    double want;
  };
  // Types 1 and 4 get the 1.0123 factor whatever their layer count. Types 3 and 0, and a steel
  // core (type 2) with zero layers, give no power and record no error. A three-layer steel core
  // adds 2.36e-5 per ampere: at 800 A the factor is 1.0123 + 0.01888 = 1.03118.
  const std::vector<Case> cases = {
      {"no current", 0.0, 2, 2, 100.0, 0.0},
      {"homogeneous", 500.0, 1, 3, 300.0, 500.0 * 500.0 * 1.0123 * r20 * t},
      {"non-ferrous core", 500.0, 4, 2, 300.0, 500.0 * 500.0 * 1.0123 * r20 * t},
      {"tube gets nothing here", 500.0, 3, 1, 300.0, 0.0},
      {"unknown type", 500.0, 0, 2, 300.0, 0.0},
      {"steel core without layers", 500.0, 2, 0, 300.0, 0.0},
      {"steel core, three layers", 800.0, 2, 3, 400.0,
       800.0 * 800.0 * (1.0123 + 2.36e-5 * 800.0) * r20 * t},
      // J = 0.742 A/mm² exactly: no magnetic factor, and no skin factor.
      {"steel core, J at 0.742", 0.742, 2, 1, 1.0, 0.742 * 0.742 * r20 * t},
      {"steel core, J above 3.908", 4.0, 2, 2, 1.0, 4.0 * 4.0 * 1.1 * r20 * t},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double pj = reported(
        ST_F01_CigreTB207_PJ_steady(c.current, r20, alpha, 80.0, c.type, c.layers, c.area));
    // The tolerance is relative, plus a small absolute part, so the zero cases are compared
    // against 1e-12.
    EXPECT_NEAR(pj, c.want, 1e-12 * (1.0 + c.want));
    EXPECT_TRUE(error_text().empty());
  }
}

// Seventh-degree polynomial in current density Ie / area (A/mm²). The expected magnetic factor in
// its band is 1 + 0.02 × p7.
double p7(double x) {
  return 25.62 - 133.9 * x + 288.6 * x * x - 334.5 * std::pow(x, 3) + 226.5 * std::pow(x, 4) -
         89.73 * std::pow(x, 5) + 19.31 * std::pow(x, 6) - 1.744 * std::pow(x, 7);
}
// Sixth-degree counterpart, used the same way for densities in the band that ends at 3.908.
double p6(double x) {
  return 2.978 - 22.02 * x + 24.87 * x * x - 11.64 * std::pow(x, 3) + 2.973 * std::pow(x, 4) -
         0.4135 * std::pow(x, 5) + 0.02445 * std::pow(x, 6);
}

TEST_F(HeatTerms, SteelCoreIterationSolvesForTheEffectiveCurrent) {
  // One or two layers: PJ = Ie² R20 T with Ie = I sqrt(k(Ie)), k by band.
  struct Case {
    const char* name;
    double current, area;
    double (*k)(double ie, double area);
  };
  // The 200 mm² case expects a factor linear in Ie, not one banded by density. The other cases sit
  // at the band edges: 74.21 / 100 = 0.7421, 248.6 / 100 = 2.486 and 390.8 / 100 = 3.908 A/mm².
  const std::vector<Case> cases = {
      {"large layer section", 500.0, 200.0, [](double x, double) { return 1.0045 + 0.09e-6 * x; }},
      {"just above 0.742", 74.21, 100.0, [](double x, double a) { return 1.0 + 0.02 * p7(x / a); }},
      {"middle of the P7 band", 150.0, 100.0,
       [](double x, double a) { return 1.0 + 0.02 * p7(x / a); }},
      {"at 2.486", 248.6, 100.0, [](double x, double a) { return 1.0 + 0.02 * p7(x / a); }},
      {"P6 band", 300.0, 100.0, [](double x, double a) { return 1.0 + 0.02 * p6(x / a); }},
      {"at 3.908", 390.8, 100.0, [](double x, double a) { return 1.0 + 0.02 * p6(x / a); }},
  };
  // With alpha 0 at 20 °C the temperature factor is exactly 1, so PJ = Ie² × R20 and Ie can be
  // recovered from PJ alone.
  const double r20 = 1e-4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double pj =
        reported(ST_F01_CigreTB207_PJ_steady(c.current, r20, 0.0, 20.0, 2, 2, c.area));
    ASSERT_TRUE(error_text().empty());
    // Ie is taken back out of the result, then checked as a fixed point: Ie / sqrt(k(Ie)) must
    // equal the input current within 0.2 %.
    const double ie = std::sqrt(pj / r20);
    EXPECT_NEAR(ie / std::sqrt(c.k(ie, c.area)), c.current, 2e-3 * c.current);
  }
  // Just above 0.742 the factor is below 1, so the iteration shows.
  EXPECT_LT(reported(ST_F01_CigreTB207_PJ_steady(74.21, r20, 0.0, 20.0, 2, 2, 100.0)),
            74.21 * 74.21 * r20);
}

// --- forced and natural convection, TB 207 ---

// Air at the film temperature, as the term takes it.
struct Air {
  // Film temperature and the air properties at it, all linear in tf. At 40 °C conductor in 20 °C
  // air, tf = 30 and nu = 1.32e-5 + 2.85e-6 = 1.605e-5 m²/s.
  double tf, nu, lambda, pr;
  explicit Air(double theta, double theta_a)
      : tf((theta + theta_a) * 0.5),
        nu(1.32e-5 + 9.5e-8 * tf),
        lambda(2.42e-2 + 7.2e-5 * tf),
        pr(0.715 - 2.5e-4 * tf) {}
};

TEST_F(HeatTerms, ForcedConvectionCoefficientsByReynoldsAndRoughness) {
  const double theta = 40.0, theta_a = 20.0;
  const Air air(theta, theta_a);
  // Rf = d / (2 (D - d)): 0.0556 for the rough, 0.0455 for the smooth pair.
  struct Case {
    double re, d_outer, wire;
    double b, n;  // 0: range error
  };
  // Each row picks the wind speed that gives the wanted Reynolds number. Up to 2650 both roughness
  // values share B = 0.641, n = 0.471. Above that, rough wires use 0.048 / 0.800 up to 90000, and
  // smooth wires use 0.178 / 0.633 up to 50000. Rows with b = 0 expect the range error.
  const std::vector<Case> cases = {
      {99.0, 0.003, 0.0003, 0.641, 0.471},
      {2649.999, 0.03, 0.003, 0.641, 0.471},
      {2650.001, 0.03, 0.0025, 0.178, 0.633},
      {2650.001, 0.03, 0.003, 0.048, 0.800},
      {49999.9, 0.03, 0.0025, 0.178, 0.633},
      {50000.1, 0.03, 0.003, 0.048, 0.800},
      {89999.9, 0.03, 0.003, 0.048, 0.800},
      {90000.1, 0.03, 0.003, 0.0, 0.0},
      // No coefficients exist for smooth conductors above 50000.
      {50000.1, 0.03, 0.0025, 0.0, 0.0},
      {89999.9, 0.03, 0.0025, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Re " << c.re << " wire " << c.wire);
    // Failing rows leave the error text set, so it is cleared before each row.
    model::tb207().TB207_error_text.clear();
    const double v = c.re * air.nu / c.d_outer;
    // The first row needs v = 99 × 1.605e-5 / 0.003 ≈ 0.53 m/s. Every row must reach 0.5, because
    // lower speeds take the low-wind rule tested further down.
    ASSERT_GE(v, 0.5);  // forced convection only
    const double pc = reported(
        ST_F03_CigreTB207_PC_steady(v, 90.0, theta, theta_a, 0.0, c.d_outer, c.wire, 9.80665));
    if (c.b == 0.0) {
      // In batch mode the error text is the bare function name, with no trailing space. The input
      // form records it with one.
      EXPECT_EQ(error_text(), "ST_F03_CigreTB207_PC_steady");
      EXPECT_EQ(pc, 0.0);
      continue;
    }
    EXPECT_TRUE(error_text().empty());
    // Re is recomputed from v rather than taken from the row, so the round trip through v cannot
    // move the expected value.
    const double re = v * c.d_outer / air.nu;
    EXPECT_NEAR(pc, kPi * air.lambda * (theta - theta_a) * c.b * std::pow(re, c.n), 1e-9 * pc);
  }
}

TEST_F(HeatTerms, NaturalConvectionByGrashofPrandtlProduct) {
  const double theta = 40.0, theta_a = 20.0, g = 9.80665;
  const Air air(theta, theta_a);
  // GrPr = D³ (theta - theta_a) g Pr / (nu² (Tf + 273.15)): D for a wanted product.
  const double per_d3 = (theta - theta_a) * g * air.pr / (air.nu * air.nu * (air.tf + 273.15));
  struct Case {
    double grpr;
    double a2, m2;  // 0: range error
  };
  // Below 10^4 the expected coefficients are 0.850 / 0.188. From there to 10^6 they are 0.480 /
  // 0.250. Above 10^6 the range error is expected.
  const std::vector<Case> cases = {{9999.0, 0.850, 0.188},
                                   {10001.0, 0.480, 0.250},
                                   {999990.0, 0.480, 0.250},
                                   {1000010.0, 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grpr);
    model::tb207().TB207_error_text.clear();
    const double d = std::cbrt(c.grpr / per_d3);
    // Zero wind selects natural convection. The wire diameter is set to a tenth of the conductor
    // so the roughness stays defined.
    const double pc =
        reported(ST_F03_CigreTB207_PC_steady(0.0, 90.0, theta, theta_a, 0.0, d, d / 10, g));
    if (c.a2 == 0.0) {
      EXPECT_EQ(error_text(), "ST_F03_CigreTB207_PC_steady");
      continue;
    }
    const double grpr = d * d * d * per_d3;
    EXPECT_NEAR(pc, kPi * air.lambda * (theta - theta_a) * c.a2 * std::pow(grpr, c.m2), 1e-9 * pc);
  }
}

TEST_F(HeatTerms, WindAngleFactor) {
  // At 1 m/s across 20 mm at 60 °C in 20 °C air, Re ≈ 1176, so only forced convection applies.
  // Dividing by the 90° result leaves the angle factor alone.
  const auto pc = [](double delta) {
    return reported(ST_F03_CigreTB207_PC_steady(1.0, delta, 60.0, 20.0, 0.0, 0.02, 0.003, 9.80665));
  };
  const double perpendicular = pc(90.0);
  const auto sin_deg = [](double d) { return std::abs(std::sin(Degrees_to_radians(d))); };
  struct Case {
    double delta, k;
  };
  // The factor depends on |sin δ|. Up to 24° and from 156° (so 200°, where |sin| = sin 20°) it is
  // 0.42 + 0.68 |sin|^1.08. Between those angles, including 300°, it is 0.42 + 0.58 |sin|^0.90.
  // The switch is inclusive at exactly 24° and 156°. Angles outside 0–360° give a zero term
  // without any error text.
  const std::vector<Case> cases = {
      {0.0, 0.42},
      {180.0, 0.42},
      {360.0, 0.42},
      {270.0, 1.0},
      {24.0, 0.42 + 0.68 * std::pow(sin_deg(24.0), 1.08)},
      {24.0001, 0.42 + 0.58 * std::pow(sin_deg(24.0001), 0.90)},
      {156.0, 0.42 + 0.68 * std::pow(sin_deg(156.0), 1.08)},
      {155.9, 0.42 + 0.58 * std::pow(sin_deg(155.9), 0.90)},
      {200.0, 0.42 + 0.68 * std::pow(sin_deg(200.0), 1.08)},
      {300.0, 0.42 + 0.58 * std::pow(sin_deg(300.0), 0.90)},
      {-0.5, 0.0},
      {360.5, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(pc(c.delta) / perpendicular, c.k, 1e-12) << c.delta;
  }
  EXPECT_TRUE(error_text().empty());
}

TEST_F(HeatTerms, ConvectionByWindSpeed) {
  const double theta = 60.0, theta_a = 20.0, d = 0.01, wire = 0.002, g = 9.80665;
  const auto pc = [&](double v, double delta = 30.0, double t = 60.0) {
    return reported(ST_F03_CigreTB207_PC_steady(v, delta, t, theta_a, 0.0, d, wire, g));
  };
  const Air air(theta, theta_a);
  // Every convection result is π λ (θ − θa) times a Nusselt number, so base carries the part
  // shared by natural and forced convection.
  const double base = kPi * air.lambda * (theta - theta_a);
  const double nat_grpr =
      d * d * d * (theta - theta_a) * g * air.pr / (air.nu * air.nu * (air.tf + 273.15));
  const double natural = base * 0.850 * std::pow(nat_grpr, 0.188);
  const auto nu90 = [&](double v) { return 0.641 * std::pow(v * d / air.nu, 0.471); };
  const double k30 = 0.42 + 0.58 * std::pow(std::sin(Degrees_to_radians(30.0)), 0.90);

  // Zero wind gives natural convection only, and negative wind gives a zero term.
  EXPECT_NEAR(pc(0.0), natural, 1e-12);
  EXPECT_EQ(pc(-0.1), 0.0);
  EXPECT_NEAR(pc(0.5), base * k30 * nu90(0.5), 1e-12);  // forced only, at the actual angle
  // Low wind: wind at 45° when it beats natural convection, whatever the angle.
  const double at45 = 0.42 + 0.58 * std::pow(std::sin(Degrees_to_radians(45.0)), 0.90);
  // Below 0.5 m/s the term is the larger of natural convection and forced convection at 45°. At
  // 0.3 m/s forced wins; at 1e-5 m/s natural wins.
  EXPECT_NEAR(pc(0.3), std::max(base * at45 * nu90(0.3), natural), 1e-12);
  EXPECT_NEAR(pc(0.3), base * at45 * nu90(0.3), 1e-12);
  EXPECT_NEAR(pc(1e-5), natural, 1e-12);
  // Colder than the air: no natural convection, negative forced cooling.
  EXPECT_EQ(pc(0.0, 30.0, 10.0), 0.0);
  EXPECT_LT(pc(1.0, 30.0, 10.0), 0.0);
  EXPECT_EQ(pc(0.2, 30.0, 10.0), 0.0);
  EXPECT_TRUE(error_text().empty());
}

TEST_F(HeatTerms, ForcedConvectionByHand) {
  // TB 207, 1 m/s across a 20 mm conductor with 3 mm wires, 60 °C in 20 °C
  // air at sea level: Tf = 40, nu = 1.7e-5, lambda = 0.02708,
  // Re = 0.02 / 1.7e-5 = 1176.47 (B = 0.641, n = 0.471),
  // Nu90 = 0.641 * 1176.47^0.471 = 17.9102528,
  // PC = pi * 0.02708 * 40 * 17.9102528 = 60.9481096 W/m.
  EXPECT_NEAR(
      reported(ST_F03_CigreTB207_PC_steady(1.0, 90.0, 60.0, 20.0, 0.0, 0.02, 0.003, 9.80665)),
      60.9481096, 1e-6);
  // Busbar, 1 m/s across a 100 mm tube, 65 °C in 25 °C air at sea level:
  // Tf = 45, lambda = 0.0268775493, eta = 1.92836425e-5,
  // rho = 1.293 / 1.16515 = 1.10972836, nu = 1.73769034e-5,
  // Re = 5754.76527, L = 3.76002761,
  // Nu = 10^(-0.07043 + 0.31531 L + 0.03553 L²) = 41.4438996,
  // PC = 0.0268775493 * pi * 41.4438996 * 40 = 139.978116 W/m.
  EXPECT_NEAR(reported(ST_F03_TBB_PC_steady(1, 1.0, 90.0, 65.0, 25.0, 0.0, 0.1, 9.80665)),
              139.978116, 1e-5);
  // These hand-worked cases lie inside every range, so no error text may be left behind.
  EXPECT_TRUE(error_text().empty());
}

TEST_F(HeatTerms, SolarAndRadiation) {
  // Both solar terms give absorptivity × irradiance × diameter: 0.5 × 1000 × 0.03 = 15 W/m.
  EXPECT_DOUBLE_EQ(reported(ST_F02_CigreTB207_PS_steady(0.5, 1000.0, 0.03)), 15.0);
  EXPECT_DOUBLE_EQ(reported(ST_F02_CigreTBB_PS_steady(0.5, 1000.0, 0.03)), 15.0);
  // pi * 0.03 * 0.5 * 5.670367e-8 * (353.15^4 - 293.15^4) = 21.8274486 W/m
  EXPECT_NEAR(reported(ST_F04_CigreTB207_PR_steady(0.03, 0.5, 80.0, 20.0)), 21.8274486, 1e-6);
  // The busbar radiation term must match the TB 207 one for the same inputs.
  EXPECT_NEAR(reported(ST_F04_TBB_PR_steady(0.03, 0.5, 80.0, 20.0)), 21.8274486, 1e-6);
}

// --- range errors of the convection term, by caller mode ---

TEST_F(HeatTerms, RangeErrorAsksInTheInputFormAndStopsOnNo) {
  // Input form with the question answered No: the box is shown, the term returns 0, and the
  // program keeps running.
  model::session().Calc_caller_mode = 1;
  host->answer(mb::kAnswerNo);
  // Re far above 90000.
  EXPECT_EQ(
      reported(ST_F03_CigreTB207_PC_steady(50.0, 90.0, 60.0, 20.0, 0.0, 0.04, 0.004, 9.80665)),
      0.0);
  // In the input form the recorded error text ends with a space, unlike in batch mode.
  EXPECT_EQ(error_text(), "ST_F03_CigreTB207_PC_steady ");
  EXPECT_EQ(model::messages().Msg_answer, 7);
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].style, 4 + 48);
  EXPECT_EQ(host->messages[0].title, "Funktion: ST_F03_CigreTB207_PC_steady");
  EXPECT_EQ(host->messages[0].text,
            "Reynolds number is bigger than 50000 .\r\n"
            "This value is beyond the defined range of Cigre TB 207.\r\n"
            "for perpenticular flow / high windspeeds.\r\n"
            "Please reduce windspeed in your input data \r\n"
            "and start a new caculation with adjusted values !"
            "or use Webs or Cigre TB 601 for this calculation !"
            "Do you want to close the application ?");
  EXPECT_EQ(host->program_ends, 0);

  // German, Grashof-Prandtl product above 10^6 (thick hot conductor in still air).
  model::language().UI_language = 1;
  host->answer(mb::kAnswerNo);
  // A 200 mm conductor at 200 °C in still air pushes the Grashof-Prandtl product past 10^6, which
  // takes the second range question, shown here in German.
  reported(ST_F03_CigreTB207_PC_steady(0.0, 90.0, 200.0, 20.0, 0.0, 0.2, 0.004, 9.80665));
  ASSERT_EQ(host->messages.size(), 2u);
  EXPECT_EQ(host->messages[1].text,
            "Produkt aus Prandtl- u. Grashofzahl ist größer als 10^6 .\r\n"
            "Dieser Wert befindet sich außerhalb des in Cigre TB 207 definierten Bereiches.\r\n"
            "Bitte überprüfen Sie ihre Eingabedaten auf Realitätsnähe\r\n"
            "und starten die Berechnung mit korrigierten Werten neu !\r\n"
            " \r\n"
            "Wollen Sie das Programm abbrechen bzw. beenden? ");
}

TEST_F(HeatTerms, RangeErrorEndsTheProgramOnYesOrOutsideFormAndBatch) {
  // With Yes in the input form, and in mode 0 whatever the answer, the range error ends the
  // program by throwing EndProgram out of the term's reporting.
  for (const int16_t mode : {1, 0}) {
    model::session().Calc_caller_mode = mode;
    host->events.clear();
    host->answer(mb::kAnswerYes);
    EXPECT_THROW(
        reported(ST_F03_CigreTB207_PC_steady(50.0, 90.0, 60.0, 20.0, 0.0, 0.04, 0.004, 9.80665)),
        EndProgram);
    // The core only unwinds: the interface thread saves the workbook.
    EXPECT_EQ(host->workbook_closes, 0);
  }
}

TEST_F(HeatTerms, RangeMessagesInTheOtherLanguage) {
  model::session().Calc_caller_mode = 1;
  struct Case {
    int16_t language;
    double v, theta, d_outer;
    std::string text;
  };
  // These rows swap the languages used in the earlier test, so both range texts are covered in
  // German and English.
  const std::vector<Case> cases = {
      {1, 50.0, 60.0, 0.04,
       "Reynoldszahl ist größer als 50000.\r\n"
       "Dieser Wert befindet sich außerhalb des in Cigre TB 207 definierten Bereiches für "
       "laminare Strömungen.\r\n"
       "Bitte verringern sie den  zugrundeliegende Wert der Windgeschwindigkeit.\r\n"
       "und starten die Berechnung mit korrigierten Werten neu !\r\n"
       "oder führen sie alternativ die Berechnung mit Webs oder Cigre TB 601 durch !\r\n"
       " \r\n"
       "Wollen Sie das Programm abbrechen bzw. beenden? "},
      {2, 0.0, 200.0, 0.2,
       "The product from Prandtl & Grashof numbers is bigger than 10^6 .\r\n"
       "This value is beyond the defined range of Cigre TB 207.\r\n"
       "Please check your input data \r\n"
       "and start a new caculation with adjusted values !"
       "Do you want to close the application ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    model::language().UI_language = c.language;
    host->messages.clear();
    host->answer(mb::kAnswerNo);
    EXPECT_EQ(reported(ST_F03_CigreTB207_PC_steady(c.v, 90.0, c.theta, 20.0, 0.0, c.d_outer, 0.004,
                                                   9.80665)),
              0.0);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, c.text);
    // The box text is also kept in Msg_text after the box is shown.
    EXPECT_EQ(model::messages().Msg_text, c.text);
    EXPECT_EQ(error_text(), "ST_F03_CigreTB207_PC_steady ");
  }
}

// --- trapped run-time errors: box title and text by term ---

TEST_F(HeatTerms, RunTimeErrorsComeBackAsFailuresAndReportAsTheirBox) {
  model::session().Calc_caller_mode = 1;
  // 1e80 + 273.15 raised to the fourth power is far beyond the largest double. The solar and Joule
  // cases overflow the same way, through t × t × t² = 1e320 and (1e240)².
  const double hot = 1e80;  // (theta + 273.15)^4 overflows
  using tb207::TermFault;
  struct Case {
    const char* name;
    tb207::Term (*call)(double hot);
    TermFault fault;
    int number;
    std::string title;
    std::string text;  // "" = the no-result message
    std::string error_text;
  };
  // Other rows fail without overflow. A wire as thick as the conductor makes Rf's denominator 2(D
  // − d) zero. The layer section of 0 divides the current by zero. The busbar case uses an ambient
  // temperature of −273.15 °C. The negative steel-core current leaves the iteration without a
  // bracket.
  const std::vector<Case> cases = {
      {"TB 207 radiation overflow",
       [](double t) { return ST_F04_CigreTB207_PR_steady(0.03, 0.5, t, 20.0); },
       TermFault::kRunTimeError, 6, " ST_F04_CigreTB207_PR_steady", "Error 6 at row 0 occured.",
       "ST_F04_CigreTB207_PR_steady"},
      {"busbar radiation overflow",
       [](double t) { return ST_F04_TBB_PR_steady(0.03, 0.5, t, 20.0); }, TermFault::kRunTimeError,
       6, "ST_F04_TBB_PR_steady", "Error 6 at row 0 occured.", "ST_F04_TBB_PR_steady"},
      {"TB 207 convection, wire as thick as the conductor",
       [](double) {
         return ST_F03_CigreTB207_PC_steady(1.0, 90.0, 60.0, 20.0, 0.0, 0.01, 0.01, 9.8);
       },
       TermFault::kRunTimeError, 11, " ST_F03_CigreTB207_PC_steady", "Error 11 in row 0 occured.",
       "ST_F03_CigreTB207_PC_steady"},
      {"busbar convection at absolute zero air",
       [](double) { return ST_F03_TBB_PC_steady(1, 1.0, 90.0, 60.0, -273.15, 0.0, 0.1, 9.8); },
       TermFault::kRunTimeError, 11, " ST_F03_TBB_PC_steady", "Error 11 in row 0 occured.",
       "ST_F03_TBB_PC_steady"},
      {"steel-core iteration without bracket",
       [](double) { return ST_F01_CigreTB207_PJ_steady(-500.0, 1e-4, 0.004, 80.0, 2, 2, 200.0); },
       TermFault::kNoResult, 11, "ST_F01_CigreTB207_PJ_steady", "", "ST_F01_CigreTB207_PJ_steady"},
      {"TB 207 solar overflow", [](double t) { return ST_F02_CigreTB207_PS_steady(t, t, t * t); },
       TermFault::kRunTimeError, 6, "ST_F02_CigreTB207_PS_steady", "Error 6 at row 0 occured.",
       "ST_F02_CigreTB207_PS_steady"},
      {"busbar solar overflow", [](double t) { return ST_F02_CigreTBB_PS_steady(t, t, t * t); },
       TermFault::kRunTimeError, 6, "ST_F02_CigreTBB_PS_steady", "Error 6 at row 0 occured.",
       "ST_F02_CigreTBB_PS_steady"},
      {"TB 207 Joule overflow",
       [](double t) {
         return ST_F01_CigreTB207_PJ_steady(t * t * t, 1e-4, 0.004, 80.0, 1, 3, 300.0);
       },
       TermFault::kNoResult, 6, "ST_F01_CigreTB207_PJ_steady", "", "ST_F01_CigreTB207_PJ_steady"},
      {"busbar Joule overflow",
       [](double t) { return ST_F01_TBB_PJ_steady(t * t * t, 50.0, 2e-5, 0.004, 80.0); },
       TermFault::kNoResult, 6, "ST_F01_TBB_PJ_steady", "", "ST_F01_TBB_PJ_steady"},
      {"steel core without layer section",
       [](double) { return ST_F01_CigreTB207_PJ_steady(100.0, 1e-4, 0.004, 80.0, 2, 1, 0.0); },
       TermFault::kNoResult, 11, "ST_F01_CigreTB207_PJ_steady", "", "ST_F01_CigreTB207_PJ_steady"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host->messages.clear();
    model::tb207().TB207_error_text.clear();
    const tb207::Term term = c.call(hot);
    // The term only describes what went wrong.
    ASSERT_TRUE(term.failure);
    EXPECT_EQ(term.value, 0.0);
    EXPECT_EQ(term.failure->fault, c.fault);
    EXPECT_EQ(term.failure->error_number, c.number);
    EXPECT_EQ(term.failure->error_text(), c.error_text);
    EXPECT_TRUE(host->messages.empty());
    EXPECT_TRUE(error_text().empty());

    // Report turns the failure into a box. Some titles carry a leading space. An empty expected
    // text stands for the no-result message, which is checked only by its opening.
    tb207::report(*term.failure);
    EXPECT_EQ(error_text(), c.error_text);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].title, c.title);
    EXPECT_EQ(host->messages[0].style, 16);
    if (c.text.empty())
      EXPECT_EQ(host->messages[0].text.rfind("The calculation by Cigre TB207", 0), 0u);
    else
      EXPECT_EQ(host->messages[0].text, c.text);
  }
}

// --- tubular busbar ---

TEST_F(HeatTerms, BusbarJouleByFrequency) {
  const double r_prime = 2e-5, alpha = 0.004;
  const auto pj = [&](double f) {
    return reported(ST_F01_TBB_PJ_steady(1000.0, f, r_prime, alpha, 70.0));
  };
  // The DC loss at 70 °C is 1000² × 2e-5 × (1 + 0.004 × 50) = 24 W/m. The rows expect 1.006 times
  // that for 49.5–60 Hz and 1.0 for 0–1 Hz, so 49.5 and 1.0 are still accepted. 49, 61, 1.5 and
  // −0.1 Hz are refused.
  const double dc = 1000.0 * 1000.0 * r_prime * (1.0 + alpha * 50.0);
  struct Case {
    double f, k;  // 0: refused
  };
  const std::vector<Case> cases = {{50.0, 1.006}, {60.0, 1.006}, {49.5, 1.006},
                                   {0.0, 1.0},    {1.0, 1.0},    {49.0, 0.0},
                                   {61.0, 0.0},   {1.5, 0.0},    {-0.1, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    host->messages.clear();
    model::tb207().TB207_error_text.clear();
    const double got = pj(c.f);
    if (c.k != 0.0) {
      EXPECT_NEAR(got, dc * c.k, 1e-9);
      EXPECT_TRUE(host->messages.empty());
      continue;
    }
    // Refused with a box even in a batch.
    EXPECT_EQ(got, 0.0);
    EXPECT_EQ(error_text(), "ST_F01_TBB_PJ_steady");
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].title, "Input incorrecht !");
    EXPECT_EQ(host->messages[0].style, 16);
    EXPECT_EQ(host->messages[0].text,
              "Calculations for tubular busbars can only be carried out\r\n"
              "for frequencies from 50Hz - 60 Hz and 0 Hz (DC): \r\n"
              "Please correcht your input for frequency \r\n");
  }

  // German, in the input form: the same box, the error text, and no end.
  model::language().UI_language = 1;
  model::session().Calc_caller_mode = 1;
  host->messages.clear();
  model::tb207().TB207_error_text.clear();
  EXPECT_EQ(pj(30.0), 0.0);
  EXPECT_EQ(error_text(), "ST_F01_TBB_PJ_steady");
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].title, "Falsche Eingabe");
  EXPECT_EQ(host->messages[0].style, 16);
  EXPECT_EQ(host->messages[0].text,
            "Berechnungen für Kreisringstromschienen können nur für Netzfrequenzen \r\n"
            "von 50 Hz bis 60 Hz oder Gleichstrom 0 Hz durchgeführt werden.\r\n"
            "Bitte koorigieren sie die Eingabe der Netzfrquenz.\r\n");
  // In the input form the frequency text is kept in Msg_line_break while Msg_text stays empty, and
  // no answer ends the program.
  EXPECT_EQ(model::messages().Msg_line_break, host->messages[0].text);
  EXPECT_TRUE(model::messages().Msg_text.empty());
  EXPECT_EQ(host->program_ends, 0);

  model::session().Calc_caller_mode = 0;
  host->events.clear();
  // In mode 0 the box is still shown, then EndProgram is thrown. The only host event is that
  // message.
  EXPECT_THROW(pj(30.0), EndProgram);
  EXPECT_EQ(host->messages.back().title, "Falsche Eingabe");
  EXPECT_EQ(host->events, (std::vector<std::string>{"message"}));
}

TEST_F(HeatTerms, BusbarConvection) {
  const int16_t tube = 1;  // the single tube
  const double d = 0.1, g = 9.80665;
  const auto pc = [&](double v, double delta, double theta = 65.0) {
    return reported(ST_F03_TBB_PC_steady(tube, v, delta, theta, 25.0, 0.0, d, g));
  };
  // Angle factor: 1 across the tube, none along it.
  const double across = pc(1.0, 90.0);
  EXPECT_GT(across, 0.0);
  EXPECT_NEAR(pc(1.0, 0.0), 0.0, 1e-6 * across);
  const double s45 = std::sin(Degrees_to_radians(45.0));
  // The cross-flow ratio at 45° is expected to be 1.194 − 0.70711 + 0.368 ≈ 0.855.
  EXPECT_NEAR(pc(1.0, 45.0) / across, 1.194 - s45 + 0.368, 1e-9);

  // Still air: natural convection, 0.439 Gr^0.25 with the expansion taken at
  // the ambient temperature (here by hand: Tf = 45 °C).
  const double tf = 45.0;
  const double lambda = 2.368e-2 + 7.23e-5 * tf - 2.763e-8 * tf * tf;
  const double eta = 1e-6 * (17.239 + 4.635e-2 * tf - 2.03e-5 * tf * tf);
  const double nu = eta / (1.293 / (1.0 + 0.00367 * tf));
  // The expansion coefficient is 1 / (25 + 273.15), taken at the ambient temperature, while λ and
  // the viscosity are taken at the 45 °C film.
  const double gr = d * d * d * 40.0 * (1.0 / 298.15) * g / (nu * nu);
  const double natural = lambda * kPi * 0.439 * std::pow(gr, 0.25) * 40.0;
  EXPECT_NEAR(pc(0.0, 90.0), natural, 1e-9);
  // Low wind: the larger of the two; wind along the tube leaves natural.
  EXPECT_NEAR(pc(0.2, 0.0), natural, 1e-9);
  EXPECT_GT(pc(0.45, 90.0), natural);
  // 0.5 m/s is past the low-wind rule, so natural convection no longer sets a floor.
  EXPECT_LT(pc(0.5, 0.0), natural * 1e-3);  // forced only: nearly nothing along the tube
  EXPECT_EQ(pc(-1.0, 90.0), 0.0);
  // Colder than the air: no natural cooling and no error.
  EXPECT_EQ(pc(0.0, 90.0, -100.0), 0.0);
  EXPECT_TRUE(error_text().empty());
  // Natural convection belongs to the single tube only.
  EXPECT_EQ(reported(ST_F03_TBB_PC_steady(2, 0.0, 90.0, 65.0, 25.0, 0.0, d, g)), 0.0);
  // No range checks: a gale on a large tube is used as it comes.
  EXPECT_GT(pc(40.0, 90.0), 0.0);
  EXPECT_TRUE(error_text().empty());
}

}  // namespace
}  // namespace kelo
