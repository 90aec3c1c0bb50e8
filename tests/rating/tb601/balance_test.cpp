// One heat-balance evaluation: the order of the boxes and of the cells the
// step writes, where a term fails, and which records it works on.

#include <string>
#include <vector>

#include "common/host.h"
#include "rating/steady/tb601/messages.h"
#include "rating/steady/tb601/tb601.h"
#include "tb601_fixture.h"

namespace kelo::test {
namespace {

constexpr double kUnset = -123.0;

class Tb601Balance : public Tb601Test {
 protected:
  void SetUp() override {
    Tb601Test::SetUp();
    set_acsr_case();
    Fill_TB601_input();
    auto& s = cells().TB601_state;
    s = {1000.0, 80.0, kUnset, kUnset, kUnset, kUnset};
    cells().TB601_skin_factor = 5.0;
    cells().TB601_magnetic_factor = 3.0;
    // The factors as they stand while each box is shown.
    host_->on_message = [this](const MessageCall& m) {
      at_box_.push_back({m.title, cells().TB601_skin_factor, cells().TB601_magnetic_factor});
    };
  }
  static void evaluate() { Compute_TB601_heat_balance(cells().TB601_state, cells().TB601_input); }

  struct AtBox {
    std::string title;
    double skin, magnetic;
  };
  std::vector<AtBox> at_box_;
};

TEST_F(Tb601Balance, FactorsAreWrittenForEachPointAndKeptWhereNoneIsComputed) {
  evaluate();
  EXPECT_EQ(cells().TB601_error_text, "");
  EXPECT_GT(cells().TB601_skin_factor, 1.0);
  EXPECT_EQ(cells().TB601_magnetic_factor, 1.0);

  // Direct current: no skin effect (0), the magnetic factor of before stays.
  cells().TB601_input.frequency = 0.0;
  cells().TB601_magnetic_factor = 3.0;
  evaluate();
  EXPECT_EQ(cells().TB601_skin_factor, 0.0);
  EXPECT_EQ(cells().TB601_magnetic_factor, 3.0);
  EXPECT_TRUE(host_->messages.empty());
}

// A failed magnetic factor is shown with the skin factor of the point
// already set; the factor it leaves (0) is written after its box.
TEST_F(Tb601Balance, FailedMagneticFactorIsShownBeforeItIsWritten) {
  auto& in = cells().TB601_input;
  in.layer_count = 3;
  in.layer_cross_section = 0.0;
  evaluate();
  ASSERT_EQ(at_box_.size(), 1u);
  EXPECT_EQ(at_box_[0].title, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
  EXPECT_GT(at_box_[0].skin, 1.0);
  EXPECT_EQ(at_box_[0].magnetic, 3.0);
  EXPECT_EQ(cells().TB601_magnetic_factor, 0.0);
  EXPECT_EQ(cells().TB601_error_text, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
  // The Joule heat goes on with the factor 0, then the balance stops.
  EXPECT_EQ(cells().TB601_state.p_joule, 0.0);
  EXPECT_EQ(cells().TB601_state.p_solar, kUnset);

  // Ending the program at the box leaves the records and the factor.
  model::session().Calc_caller_mode = 0;
  cells().TB601_magnetic_factor = 3.0;
  cells().TB601_state.p_joule = kUnset;
  EXPECT_THROW(evaluate(), EndProgram);
  EXPECT_EQ(cells().TB601_magnetic_factor, 3.0);
  EXPECT_EQ(cells().TB601_state.p_joule, kUnset);
}

// Both factors fail: two boxes, in turn, and the error text of the second.
TEST_F(Tb601Balance, TwoFailedFactorsAreBothReported) {
  auto& in = cells().TB601_input;
  in.layer_count = 3;
  in.layer_cross_section = 0.0;
  in.diameter = 0.0;
  evaluate();
  ASSERT_EQ(at_box_.size(), 2u);
  EXPECT_EQ(at_box_[0].title, "ST_F06_CigreTB601_skin_effect_factor_601");
  EXPECT_EQ(at_box_[0].skin, 0.0);
  EXPECT_EQ(at_box_[0].magnetic, 3.0);
  EXPECT_EQ(at_box_[1].title, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
  EXPECT_EQ(at_box_[1].magnetic, 3.0);
  EXPECT_EQ(cells().TB601_error_text, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
  EXPECT_EQ(cells().TB601_skin_factor, 0.0);
  EXPECT_EQ(cells().TB601_magnetic_factor, 0.0);

  // In batch mode only the texts, the last one standing.
  model::session().Calc_caller_mode = 2;
  host_->messages.clear();
  evaluate();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(cells().TB601_error_text, "ST_F08_CigreTB601_magnetic_heating_factor_einfach");
}

// A Joule heat beyond a double fails after both factors were written.
TEST_F(Tb601Balance, OverflowOfTheJouleHeatComesAfterTheFactors) {
  cells().TB601_input.layer_count = 3;
  cells().TB601_state.current = 1e200;
  evaluate();
  ASSERT_EQ(at_box_.size(), 1u);
  EXPECT_EQ(at_box_[0].title, "ErrHandler_ST_F01_CigreTB601_PJ_steady");
  EXPECT_GT(at_box_[0].skin, 1.0);
  EXPECT_EQ(at_box_[0].magnetic, 1.05);
  EXPECT_EQ(cells().TB601_error_text, "ErrHandler_ST_F01_CigreTB601_PJ_steady");
  EXPECT_EQ(cells().TB601_state.p_joule, 0.0);
}

// A failed distribution keeps the radial temperatures of before; the
// convection is still evaluated at them, then the balance stops.
TEST_F(Tb601Balance, FailedDistributionKeepsTheTemperaturesOfBefore) {
  cells().TB601_input.lambda_low = 0.0;
  cells().TB601_radial_temperatures = {60.0, 61.0};
  model::session().Calc_caller_mode = 2;
  evaluate();
  EXPECT_EQ(cells().TB601_error_text,
            "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution");
  EXPECT_EQ(cells().TB601_radial_temperatures, (std::array<double, 2>{60.0, 61.0}));
  const auto& in = cells().TB601_input;
  const tb601::Term at_60 = ST_F03_CigreTB601_PC_steady(
      in.wind_speed, in.wind_angle, 60.0, in.ambient_temperature, in.altitude, in.diameter,
      in.layer_wire_diameter, in.gravity, in.conductor_type, in.conductor_shape);
  EXPECT_EQ(cells().TB601_state.p_convection, at_60.value);
  EXPECT_EQ(cells().TB601_state.p_radiation, kUnset);
}

// Records other than the method's own are evaluated by their own inputs;
// the cells the step writes are the method's as always.
TEST_F(Tb601Balance, OtherRecordsUseTheirOwnCurrentAndTemperature) {
  model::TB601StateRecord state{800.0, 120.0};
  model::TB601InputRecord input = cells().TB601_input;
  Compute_TB601_heat_balance(state, input);
  EXPECT_EQ(cells().TB601_error_text, "");
  const model::TB601Cells after_other = cells();
  EXPECT_EQ(after_other.TB601_state.current, 1000.0);
  EXPECT_EQ(after_other.TB601_state.p_joule, kUnset);

  // The same point on the method's records.
  auto& s = cells().TB601_state;
  s.current = 800.0;
  s.temperature = 120.0;
  evaluate();
  EXPECT_EQ(state.p_joule, s.p_joule);
  EXPECT_EQ(state.p_solar, s.p_solar);
  EXPECT_EQ(state.p_convection, s.p_convection);
  EXPECT_EQ(state.p_radiation, s.p_radiation);
  EXPECT_EQ(after_other.TB601_radial_temperatures, cells().TB601_radial_temperatures);
  EXPECT_EQ(after_other.TB601_skin_factor, cells().TB601_skin_factor);
}

}  // namespace
}  // namespace kelo::test
