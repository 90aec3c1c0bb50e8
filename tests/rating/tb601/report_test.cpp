// What each failure of a heat term does in each caller mode: its box (text,
// title, style) and recorded text in the input form, its text alone in
// batches, the end of the program otherwise.

#include <string>

#include "common/host.h"
#include "rating/steady/tb601/messages.h"
#include "tb601_fixture.h"

namespace kelo::test {
namespace {

using tb601::Check;
using tb601::Site;
using tb601::TermFailure;

constexpr const char* kNoResult =
    "The calculation by Cigre TB601\r\ndid not lead to a usable result!\r\n"
    "Please check your input values for plausibility !\r\n";

struct ReportCase {
  const char* name;
  TermFailure failure;
  std::string box_text;  // the whole text, or its start when !whole
  bool whole;
  const char* title;
  int style;
  const char* text_mode1;
  const char* text_mode2;
};

const ReportCase kCases[] = {
    {"skin factor, division by zero", TermFailure::trapped(Site::kSkin, 11), kNoResult, true,
     "ST_F06_CigreTB601_skin_effect_factor_601", 16, "ST_F06_CigreTB601_skin_effect_factor_601",
     "ST_F06_CigreTB601_skin_effect_factor_601"},
    {"skin factor, another error", TermFailure::trapped(Site::kSkin, 13),
     "Error 13 at row 0 occured.", true, "ST_F06_CigreTB601_skin_effect_factor_601", 16,
     "ST_F06_CigreTB601_skin_effect_factor_601", "ST_F06_CigreTB601_skin_effect_factor_601"},
    {"Joule heat, overflow", TermFailure::trapped(Site::kJoule, 6), kNoResult, true,
     "ErrHandler_ST_F01_CigreTB601_PJ_steady", 16, "ErrHandler_ST_F01_CigreTB601_PJ_steady",
     "ErrHandler_ST_F01_CigreTB601_PJ_steady"},
    {"AC resistance", TermFailure::trapped(Site::kResistance, 11), "Error 11 at row 0 occured.",
     true, "ST_F01_CigreTB601_Resistance", 16, "ST_F01_CigreTB601_Resistance",
     "ST_F01_CigreTB601_Resistance"},
    {"magnetic factor, invalid call", TermFailure::trapped(Site::kMagnetic, 5), kNoResult, true,
     "ST_F08_CigreTB601_magnetic_heating_factor_einfach", 16,
     "ST_F08_CigreTB601_magnetic_heating_factor_einfach",
     "ST_F08_CigreTB601_magnetic_heating_factor_einfach"},
    {"solar heating", TermFailure::trapped(Site::kSolar, 6), "Error 6 at row 0 occured.", true,
     "ST_F02_CigreTB601_PS_steady", 16, "ST_F02_CigreTB601_PS_steady",
     "ST_F02_CigreTB601_PS_steady"},
    {"distribution", TermFailure::trapped(Site::kRadial, 11), kNoResult, true,
     "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution", 16,
     "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution",
     "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution"},
    {"convection", TermFailure::trapped(Site::kConvection, 11), "Error 11 in row 0 occured.", true,
     " ST_F03_CigreTB601_PC_steady", 16, "ST_F03_CigreTB601_PC_steady",
     "ST_F03_CigreTB601_PC_steady"},
    {"radiation", TermFailure::trapped(Site::kRadiation, 6), "Error 6 at row 0 occured.", true,
     " ST_F04_CigreTB601_PR_steady", 16, "ST_F04_CigreTB601_PR_steady",
     "ST_F04_CigreTB601_PR_steady"},
    {"one layer on a steel core", TermFailure::of(Check::kSingleLayer),
     "The calculation by Cigre TB601 cannot succeed within this application for high current "
     "densities\r\n",
     false, "Function ST_F01_CigreTB601_PJ_steady", 16,
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1",
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1"},
    {"frequency", TermFailure::frequency(62.5),
     "The calculation by Cigre TB601 is not defined for the network frequency 62.5 Hz.\r\n", false,
     "Function ST_F01_CigreTB601_PJ_steady", 16,
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range",
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range"},
    {"no resistance model", TermFailure::of(Check::kResistanceModel),
     "No resistance model is chosen for the calculation by Cigre TB601.\r\n", false,
     "Function ST_F01_CigreTB601_PJ_steady", 16,
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_resistance_model_undefined",
     "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_resistance_model_undefined"},
    {"Reynolds, smooth", TermFailure::of(Check::kReynoldsSmooth),
     "Reynolds Number is bigger than 200000.\r\n", false, "Funktion: ST_F03_CigreTB601_PC_steady",
     48 + 4, "ST_F03_CigreTB601_PC_steady ", "ST_F03_CigreTB601_PC_steady"},
    {"Reynolds, round wires", TermFailure::of(Check::kReynoldsRoundWires),
     "Reynolds number is bigger than 50000 .\r\nThis value is beyond the defined range of Cigre "
     "TB 601.\r\nPlease check",
     false, "Funktion: ST_F03_CigreTB601_PC_steady", 48 + 4, "ST_F03_CigreTB601_PC_steady ",
     "ST_F03_CigreTB601_PC_steady"},
    {"Reynolds, rough", TermFailure::of(Check::kReynoldsRough),
     "Reynolds number is bigger than 50000 .\r\nThis value is beyond the defined range of Cigre "
     "TB 601.\r\nfor perpenticular flow",
     false, "Funktion: ST_F03_CigreTB601_PC_steady", 48 + 4, "ST_F03_CigreTB601_PC_steady ",
     "ST_F03_CigreTB601_PC_steady"},
    {"Prandtl and Grashof", TermFailure::of(Check::kPrandtlGrashof),
     "The product from Prandtl & Grashof numbers is bigger than 10^12 .\r\n", false,
     "Funktion: ST_F03_CigreTB601_PC_steady", 48 + 4, "ST_F03_CigreTB601_PC_steady ",
     "ST_F03_CigreTB601_PC_steady"},
};

class Tb601Report : public Tb601Test {};

TEST_F(Tb601Report, EachFailureByCallerMode) {
  host_->answer_unscripted_questions_with(mb::kAnswerNo);
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.failure.error_text(), c.text_mode2);

    model::session().Calc_caller_mode = 1;
    host_->messages.clear();
    cells().TB601_error_text.clear();
    tb601::report(c.failure);
    EXPECT_EQ(cells().TB601_error_text, c.text_mode1);
    ASSERT_EQ(host_->messages.size(), 1u);
    const MessageCall& box = host_->messages[0];
    if (c.whole)
      EXPECT_EQ(box.text, c.box_text);
    else
      EXPECT_EQ(box.text.rfind(c.box_text, 0), 0u) << box.text;
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.style, c.style);
    EXPECT_EQ(model::messages().Msg_text, box.text);

    model::session().Calc_caller_mode = 2;
    host_->messages.clear();
    cells().TB601_error_text.clear();
    tb601::report(c.failure);
    EXPECT_EQ(cells().TB601_error_text, c.text_mode2);
    EXPECT_TRUE(host_->messages.empty());

    model::session().Calc_caller_mode = 0;
    cells().TB601_error_text.clear();
    EXPECT_THROW(tb601::report(c.failure), EndProgram);
    EXPECT_EQ(cells().TB601_error_text, "");
    EXPECT_TRUE(host_->messages.empty());
  }
  EXPECT_EQ(host_->workbook_closes, 0);
}

}  // namespace
}  // namespace kelo::test
