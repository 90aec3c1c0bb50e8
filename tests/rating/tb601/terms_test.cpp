// Solar heating, the radial temperature distribution, convective cooling
// with its correlation tables and range checks, and radiative cooling.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "rating/steady/tb601/messages.h"
#include "rating/steady/tb601/tb601.h"
#include "tb601_fixture.h"

namespace kelo::test {
namespace {

// Ten-digit pi used for the expected values; the radial cases write 4π and 2π out to the same
// precision.
constexpr double kPi = 3.141592654;

// Air at the film temperature of a 80 °C surface in 20 °C air at sea level.
struct Air {
  // The 2500 below is tf squared written out, so changing tf alone leaves lambda, mu and density
  // at their 50 °C values.
  double tf = 50.0;
  double lambda = 2.368e-2 + 7.23e-5 * 50.0 - 2.763e-8 * 2500.0;
  double mu = 1e-6 * (17.239 + 4.635e-2 * 50.0 - 2.03e-5 * 2500.0);
  double density = 1.293 / (1.0 + 0.00367 * 50.0);
  // Members initialise in declaration order, so nu and prandtl can use mu, density and lambda;
  // reordering these fields would read them before they are set.
  double nu = mu / density;
  double prandtl = 1005.0 * mu / lambda;
};

class Tb601Terms : public Tb601Test {
 protected:
  // Convection at Ts = 80 °C, Ta = 20 °C, sea level; empty after a failure,
  // which is reported as the balance step reports it.
  std::optional<double> convection(double v, double angle, double diameter, double wire_diameter,
                                   int16_t type, int16_t shape) const {
    // Ambient 20 °C, altitude 0 and gravity 9.80665 are fixed here; only the surface temperature
    // can change per test, through surface_c_.
    const tb601::Term pc = ST_F03_CigreTB601_PC_steady(v, angle, surface_c_, 20.0, 0.0, diameter,
                                                       wire_diameter, 9.80665, type, shape);
    // A failed term must carry a zero value; reporting it here lets the tests check the error cell
    // and host messages just as the balance step would leave them.
    if (pc.failure) {
      EXPECT_EQ(pc.value, 0.0);
      tb601::report(*pc.failure);
      return std::nullopt;
    }
    return pc.value;
  }
  // The default of 80 °C gives the 60 K difference that nusselt() divides out.
  double surface_c_ = 80.0;
  // Nusselt number the result stands for.
  static double nusselt(double pc) { return pc / (kPi * Air{}.lambda * 60.0); }
};

TEST_F(Tb601Terms, SolarHeatingIsAbsorbedRadiationOverTheDiameter) {
  // Absorptivity 0.8 × radiation 1000 W/m² × diameter 0.03 m = 24 W/m.
  const tb601::Term ps = ST_F02_CigreTB601_PS_steady(0.8, 1000.0, 0.03);
  EXPECT_TRUE(ps.ok());
  EXPECT_DOUBLE_EQ(ps.value, 24.0);
  // Radiation too strong for a double fails with the error number in a box.
  const tb601::Term huge = ST_F02_CigreTB601_PS_steady(1.0, 1e308, 10.0);
  ASSERT_TRUE(huge.failure);
  EXPECT_EQ(*huge.failure, tb601::TermFailure::trapped(tb601::Site::kSolar, 6));
  tb601::report(*huge.failure);
  EXPECT_EQ(cells().TB601_error_text, "ST_F02_CigreTB601_PS_steady");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Error 6 at row 0 occured.");
  EXPECT_EQ(host_->messages[0].title, "ST_F02_CigreTB601_PS_steady");
}

TEST_F(Tb601Terms, RadiationAtTheSurfaceTemperature) {
  // pi * 0.03 * 0.8 * 5.66697e-8 * (353.15^4 - 293.15^4) = 34.90299553
  const tb601::Term pr = ST_F04_CigreTB601_PR_steady(0.03, 0.8, 80.0, 20.0);
  EXPECT_TRUE(pr.ok());
  EXPECT_NEAR(pr.value, 34.90299553, 1e-7);
}

TEST_F(Tb601Terms, RadialDistributionByConductorType) {
  model::TB601InputRecord in;
  in.diameter = 0.03;
  in.core_diameter = 0.01;
  in.lambda_low = 0.5;
  in.lambda_high = 2.0;
  in.knee_point_temperature = 100.0;
  // Shape factor 0.5 − Dc²/(D² − Dc²) · ln(D/Dc), with 1e-4 and 9e-4 the squares of 0.01 and 0.03
  // and ln 3 the diameter ratio.
  const double shape = 0.5 - 1e-4 / (9e-4 - 1e-4) * std::log(3.0);

  struct Case {
    int16_t type;
    double temperature;
    double delta;
  };
  // Type 1 uses PJ/(4π λ) with no shape factor; types 2 and 4 use 2π λ with the shape factor;
  // types 3 and 0 give no gradient. At 99.9 °C the low conductivity still applies, while at the
  // 100 °C knee point the high one (2.0) takes over.
  const Case cases[] = {
      {1, 80.0, 100.0 / (12.566370616 * 0.5)},
      {2, 80.0, 100.0 / (6.283185308 * 0.5) * shape},
      {4, 99.9, 100.0 / (6.283185308 * 0.5) * shape},
      {2, 100.0, 100.0 / (6.283185308 * 2.0) * shape},
      {3, 80.0, 0.0},
      {0, 80.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.temperature);
    in.conductor_type = c.type;
    const tb601::RadialTemperatures r =
        ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(in, c.temperature, 100.0);
    EXPECT_FALSE(r.failure);
    // Index 1 sits Δ/2 above the given temperature and index 0 sits Δ/2 below it.
    EXPECT_NEAR(r.surface_core_c[1], c.temperature + c.delta / 2.0, 1e-9);
    EXPECT_NEAR(r.surface_core_c[0], c.temperature - c.delta / 2.0, 1e-9);
  }
}

TEST_F(Tb601Terms, NegativeSurfaceTemperatureFallsBackToTheMean) {
  model::TB601InputRecord in;
  in.conductor_type = 1;
  in.lambda_low = 0.5;
  // PJ = 4 W/m, delta = 0.6366 K
  const auto r = ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(in, -5.0, 4.0);
  // At a mean of −5 °C index 0 is the mean itself, not −5 − 0.318, while index 1 still adds half
  // of Δ = 4/(4π·0.5).
  EXPECT_EQ(r.surface_core_c[0], -5.0);
  EXPECT_NEAR(r.surface_core_c[1], -5.0 + 4.0 / (12.566370616 * 0.5) / 2.0, 1e-12);
}

TEST_F(Tb601Terms, ZeroConductivityFailsTheDistribution) {
  model::TB601InputRecord in;
  in.conductor_type = 1;
  // With no conductivity set, the distribution fails with number 11 at the radial site, and the
  // report names the function in both the error cell and the message title.
  const auto r = ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(in, 80.0, 100.0);
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(*r.failure, tb601::TermFailure::trapped(tb601::Site::kRadial, 11));
  tb601::report(*r.failure);
  EXPECT_EQ(cells().TB601_error_text,
            "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title,
            "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution");
}

TEST_F(Tb601Terms, ConvectionOfA30MillimetreConductorByHand) {
  // Film at 50 °C: lambda 0.027225925 W/(m K), mu 1.950575e-5 Pa s, density
  // 1.293 / 1.1835, nu 1.78538709e-5 m²/s. At 2 m/s across a smooth surface
  // Re = 3360.6158, Nu = 0.583 Re^0.471 = 26.7061840; pi lambda 60 K Nu:
  EXPECT_NEAR(*convection(2.0, 90.0, 0.03, 0.0, 1, 2), 137.0552273719, 1e-9);
  // Still air: Gr = 154229.25, Pr = 0.72002251, Nu = 0.48 (Gr Pr)^0.25 = 8.7623267.
  EXPECT_NEAR(*convection(0.0, 90.0, 0.03, 0.003, 1, 1), 44.9679624019, 1e-9);
}

// Forced convection at 2 m/s perpendicular to the conductor, with the
// diameter chosen for the Reynolds number: Nu90 = B * Re^n.
TEST_F(Tb601Terms, ForcedConvectionTables) {
  struct Case {
    const char* name;
    int16_t type, shape;
    double reynolds;
    double roughness;  // d / (2 (D - d)), round wires only
    double b, n;
  };
  // Pairs sit one unit either side of a table boundary: the smooth rows change between 4999 and
  // 5001 and past 50000, the stranded rows between 2649 and 2651. Roughness 0.03 against 0.08
  // picks 0.178/0.633 or 0.048/0.800 at 49999. Shape 0 has B = 0, so it expects zero.
  const Case cases[] = {
      {"smooth, Re 30", 1, 2, 30.0, 0.0, 0.583, 0.471},
      {"smooth, Re 4999", 1, 2, 4999.0, 0.0, 0.583, 0.471},
      {"smooth, Re 5001", 1, 2, 5001.0, 0.0, 0.148, 0.633},
      {"smooth, Re 50001", 1, 2, 50001.0, 0.0, 0.0208, 0.814},
      {"smooth, Re 199999", 1, 2, 199999.0, 0.0, 0.0208, 0.814},
      {"tube with round-wire shape is smooth", 3, 1, 5001.0, 0.0, 0.148, 0.633},
      {"round, Re 2649", 2, 1, 2649.0, 0.03, 0.641, 0.471},
      {"round, Re 2651", 2, 1, 2651.0, 0.03, 0.178, 0.633},
      {"round, Re 49999", 4, 1, 49999.0, 0.03, 0.178, 0.633},
      {"rough, Re 2649", 1, 1, 2649.0, 0.08, 0.641, 0.471},
      {"rough, Re 49999", 1, 1, 49999.0, 0.08, 0.048, 0.800},
      {"shape not defined", 1, 0, 5001.0, 0.03, 0.0, 1.0},
  };
  const Air air;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Re = v D / ν with v = 2 m/s, so D = Re ν / 2 reproduces the wanted Reynolds number.
    const double diameter = c.reynolds * air.nu / 2.0;
    // Solves Rs = d / (2(D − d)) for d: d = 2 Rs D / (1 + 2 Rs); for Rs 0.03 that is d = 0.06 D /
    // 1.06.
    const double wire = 2.0 * c.roughness * diameter / (1.0 + 2.0 * c.roughness);
    const auto pc = convection(2.0, 90.0, diameter, wire, c.type, c.shape);
    ASSERT_TRUE(pc.has_value());
    // The tolerance is relative, 1e-9 of the expected Nusselt number, because the values run from
    // about 3 to about 420.
    EXPECT_NEAR(nusselt(*pc), c.b * std::pow(c.reynolds, c.n), 1e-9 * std::pow(c.reynolds, c.n));
  }
  // None of these cases, including Re 199999 just below 200000, may raise a range message.
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Tb601Terms, WindAngleCorrection) {
  struct Case {
    double angle;
    bool smooth;
    double factor;
  };
  // The absolute value folds 180°, 200° and 300° onto 0°, 20° and 60°. That is why 180° and 200°
  // take the low-angle exponents and 300° the high-angle ones.
  auto sin_deg = [](double a) { return std::fabs(std::sin(a * kPi / 180.0)); };
  const Case cases[] = {
      {0.0, true, std::pow(0.0169, 0.225)},
      {45.0, true, std::pow(0.5 + 0.0169 * 0.5, 0.225)},
      {24.0, false, 0.42 + 0.68 * std::pow(sin_deg(24.0), 1.08)},
      {24.5, false, 0.42 + 0.58 * std::pow(sin_deg(24.5), 0.90)},
      {180.0, false, 0.42 + 0.68 * std::pow(sin_deg(180.0), 1.08)},
      {200.0, false, 0.42 + 0.68 * std::pow(sin_deg(200.0), 1.08)},
      {300.0, false, 0.42 + 0.58 * std::pow(sin_deg(300.0), 0.90)},
  };
  const Air air;
  // Re = 10000 in every case, inside both the smooth and the stranded tables.
  const double diameter = 10000.0 * air.nu / 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const int16_t shape = c.smooth ? 2 : 1;
    const auto at90 = convection(2.0, 90.0, diameter, 0.1 * diameter, 1, shape);
    const auto at = convection(2.0, c.angle, diameter, 0.1 * diameter, 1, shape);
    ASSERT_TRUE(at90 && at);
    // Dividing by the 90° result cancels B Re^n, so only the angle factor is left to compare.
    EXPECT_NEAR(*at / *at90, c.factor, 1e-7);
  }
}

// Natural convection in still air, the diameter chosen for Gr * Pr:
// Nu = A * (Gr Pr)^m.
TEST_F(Tb601Terms, NaturalConvectionTable) {
  struct Case {
    double x;
    double a, m;
  };
  const Case cases[] = {{0.05, 1.02, 0.148},    {99.0, 1.02, 0.148},     {101.0, 0.850, 0.188},
                        {9999.0, 0.850, 0.188}, {10001.0, 0.480, 0.250}, {0.99e7, 0.480, 0.250},
                        {1.01e7, 0.125, 0.333}, {0.99e12, 0.125, 0.333}};
  const Air air;
  // Gr Pr = D^3 * 60 * g / ((Tf + 273.15) nu^2) * Pr
  const double per_cubic_metre =
      60.0 * 9.80665 / ((air.tf + 273.15) * air.nu * air.nu) * air.prandtl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // D = cbrt(x / per_cubic_metre) gives Gr Pr = x; the cases bracket the 100, 1e4, 1e7 and 1e12
    // boundaries.
    const double diameter = std::cbrt(c.x / per_cubic_metre);
    const auto pc = convection(0.0, 90.0, diameter, 0.0, 1, 1);
    ASSERT_TRUE(pc.has_value());
    EXPECT_NEAR(nusselt(*pc), c.a * std::pow(c.x, c.m), 1e-8 * c.a * std::pow(c.x, c.m));
  }
}

TEST_F(Tb601Terms, NaturalConvectionOnlyUpToOneMetrePerSecond) {
  // With no forced correlation for the shape, only natural convection remains.
  const auto still = convection(0.0, 90.0, 0.03, 0.003, 1, 0);
  const auto at_one = convection(1.0, 90.0, 0.03, 0.003, 1, 0);
  const auto above = convection(1.01, 90.0, 0.03, 0.003, 1, 0);
  ASSERT_TRUE(still && at_one && above);
  EXPECT_GT(*still, 0.0);
  // Up to 1 m/s natural convection still counts, so the result equals still air; above 1 m/s it is
  // dropped and the total falls to zero.
  EXPECT_EQ(*at_one, *still);
  EXPECT_EQ(*above, 0.0);

  // At 1 m/s the larger of forced and natural convection counts.
  const Air air;
  // At 1 mm, Re ≈ 56 gives forced Nu ≈ 0.583·6.66 ≈ 3.9, against natural Nu ≈ 1.02·4.11^0.148 ≈
  // 1.26, so the maximum is the forced value here.
  const double d = 0.001;
  const auto natural = convection(0.0, 90.0, d, 0.0, 1, 2);
  const auto both = convection(1.0, 90.0, d, 0.0, 1, 2);
  const double forced = kPi * air.lambda * 60.0 * 0.583 * std::pow(d * 1.0 / air.nu, 0.471);
  ASSERT_TRUE(natural && both);
  EXPECT_NEAR(*both, std::max(forced, *natural), 1e-9);
}

TEST_F(Tb601Terms, SurfaceBelowAmbientGivesNegativeCooling) {
  // Surface 10 °C below ambient 20 °C makes both convection and radiation negative; nusselt() does
  // not apply at this temperature.
  surface_c_ = 10.0;
  const auto pc = convection(0.5, 90.0, 0.03, 0.003, 1, 1);
  ASSERT_TRUE(pc.has_value());
  EXPECT_LT(*pc, 0.0);
  EXPECT_LT(ST_F04_CigreTB601_PR_steady(0.03, 0.5, surface_c_, 20.0).value, 0.0);
}

TEST_F(Tb601Terms, StillAirNeedsNoReynoldsCheck) {
  // Gr Pr ≈ 125 × 4.1e9 ≈ 5.1e11 is below 1e12, and wind 0 skips the Reynolds check, so even a 5 m
  // diameter passes.
  const auto pc = convection(0.0, 90.0, 5.0, 0.0, 1, 2);
  ASSERT_TRUE(pc.has_value());
  EXPECT_TRUE(cells().TB601_error_text.empty());
}

// Out of the correlations' range: which check, and what each caller mode does.
TEST_F(Tb601Terms, RangeChecksAskInTheInputForm) {
  const Air air;
  struct Case {
    const char* name;
    double v, diameter, wire;
    int16_t type, shape;
    const char* first_line;
  };
  // Re = 60000, above the 50000 limit of the stranded tables. Wires of 0.02 D and 0.2 D give Rs ≈
  // 0.010 and 0.125, so both the round and the rough rows are tried.
  const double rough_d = 60000.0 * air.nu / 2.0;
  const Case cases[] = {
      {"R1", 2.0, 200001.0 * air.nu / 2.0, 0.0, 1, 2, "Reynolds Number is bigger than 200000."},
      {"R2", 2.0, rough_d, 0.02 * rough_d, 2, 1, "Reynolds number is bigger than 50000 ."},
      {"R3", 2.0, rough_d, 0.2 * rough_d, 2, 1, "Reynolds number is bigger than 50000 ."},
      {"R4", 0.0, 20.0, 0.0, 1, 2,
       "The product from Prandtl & Grashof numbers is bigger than 10^12 ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host and the error cell keep their state across loop passes, so each case clears them
    // first.
    host_->messages.clear();
    // Answer 7 lets the calculation go on, so the term returns empty and the answer is stored in
    // Msg_answer.
    host_->answer(7);
    cells().TB601_error_text.clear();
    const auto pc = convection(c.v, 90.0, c.diameter, c.wire, c.type, c.shape);
    EXPECT_FALSE(pc.has_value());
    // In caller mode 1 the error cell carries a trailing space, unlike the mode 2 and failure
    // cases below.
    EXPECT_EQ(cells().TB601_error_text, "ST_F03_CigreTB601_PC_steady ");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, "Funktion: ST_F03_CigreTB601_PC_steady");
    EXPECT_EQ(host_->messages[0].style, 48 + 4);
    // rfind at position 0 checks only that the text starts with the case's first line and its
    // CRLF.
    EXPECT_EQ(host_->messages[0].text.rfind(std::string(c.first_line) + "\r\n", 0), 0u);
    EXPECT_EQ(model::messages().Msg_answer, 7);
  }
  EXPECT_EQ(host_->workbook_closes, 0);
}

TEST_F(Tb601Terms, RangeCheckMessageInGerman) {
  model::language().UI_language = 1;
  host_->answer(7);
  convection(0.0, 90.0, 20.0, 0.0, 1, 2);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Produkt aus Prandtl- u. Grashofzahl ist größer als 10^12 .\r\n"
            "Dieser Wert befindet sich außerhalb des in Cigre TB 601 definierten Bereiches.\r\n"
            "Bitte überprüfen Sie ihre Eingabedaten auf Realitätsnähe\r\n"
            "und starten die Berechnung mit korrigierten Werten neu !\r\n"
            " \r\n"
            "Wollen Sie das Programm abbrechen bzw. beenden? \r\n");
}

TEST_F(Tb601Terms, RangeCheckYesClosesTheWorkbookAndEnds) {
  // Answer 6 ends the program by throwing EndProgram, and the message is the only host event
  // recorded.
  host_->answer(6);
  EXPECT_THROW(convection(0.0, 90.0, 20.0, 0.0, 1, 2), EndProgram);
  EXPECT_EQ(host_->events, (std::vector<std::string>{"message"}));
}

TEST_F(Tb601Terms, RangeCheckInBatchAndOtherModes) {
  // In mode 2 the error cell is set without a trailing space and no message is shown.
  model::session().Calc_caller_mode = 2;
  EXPECT_FALSE(convection(0.0, 90.0, 20.0, 0.0, 1, 2).has_value());
  EXPECT_EQ(cells().TB601_error_text, "ST_F03_CigreTB601_PC_steady");
  EXPECT_TRUE(host_->messages.empty());

  // In mode 0 the range failure throws at once, with no host event at all.
  model::session().Calc_caller_mode = 0;
  EXPECT_THROW(convection(0.0, 90.0, 20.0, 0.0, 1, 2), EndProgram);
  EXPECT_EQ(host_->events, (std::vector<std::string>{}));
}

TEST_F(Tb601Terms, WireAsThickAsTheConductorFailsTheConvection) {
  // A wire as thick as the conductor makes D − d zero in the roughness, so the term fails with
  // number 11. This report says "in row" and its title begins with a space, unlike the solar
  // report.
  const auto pc = convection(2.0, 90.0, 0.004, 0.004, 1, 1);
  EXPECT_FALSE(pc.has_value());
  EXPECT_EQ(cells().TB601_error_text, "ST_F03_CigreTB601_PC_steady");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Error 11 in row 0 occured.");
  EXPECT_EQ(host_->messages[0].title, " ST_F03_CigreTB601_PC_steady");
}

}  // namespace
}  // namespace kelo::test
