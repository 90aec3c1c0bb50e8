// What a failing TB 207 or busbar heat term shows, records or ends, by the
// failure and the caller mode: the input form (1), a batch (2) and any other
// caller (0).

#include "rating/steady/tb207/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host.h"
#include "model/model.h"
#include "model/tb207.h"
#include "support/recording_host.h"

namespace kelo::tb207 {
namespace {

using kelo::EndProgram;
using test::ScopedRecordingHost;

// Drives tb207::report directly with hand-built TermFailure values. For each failure site and
// fault it checks the message box, the recorded TB207_error_text and whether the program ends, in
// caller modes 1, 2 and 0. The constants are the English box texts the boxes must match exactly.
// Each Case row pairs a failure with the box and error texts expected in the input form and in a
// batch, and marks the failure whose box appears in every mode. The fixture resets TB 207 state
// and messages to English, and the recording host captures boxes, answers and EndProgram.
const std::string kNoResult =
    "The calculation by Cigre TB207\r\n"
    "did not lead to a usable result!\r\n"
    "Please check your input values for plausibility !\r\n";
const std::string kReynolds =
    "Reynolds number is bigger than 50000 .\r\n"
    "This value is beyond the defined range of Cigre TB 207.\r\n"
    "for perpenticular flow / high windspeeds.\r\n"
    "Please reduce windspeed in your input data \r\n"
    "and start a new caculation with adjusted values !"
    "or use Webs or Cigre TB 601 for this calculation !"
    "Do you want to close the application ?";
const std::string kGrashofPrandtl =
    "The product from Prandtl & Grashof numbers is bigger than 10^6 .\r\n"
    "This value is beyond the defined range of Cigre TB 207.\r\n"
    "Please check your input data \r\n"
    "and start a new caculation with adjusted values !"
    "Do you want to close the application ?";
const std::string kFrequency =
    "Calculations for tubular busbars can only be carried out\r\n"
    "for frequencies from 50Hz - 60 Hz and 0 Hz (DC): \r\n"
    "Please correcht your input for frequency \r\n";

struct Box {
  std::string text, title;
  int style;
};

struct Case {
  const char* name;
  // Site, fault and error number, in that order. The number appears only in the texts of run-time
  // errors.
  TermFailure failure;
  Box form_box;                 // mode 1 (a question is answered No)
  std::string form_error_text;  // mode 1
  // The range faults record the name without the trailing space that the input form adds.
  std::string batch_error_text;
  // Only the busbar frequency row sets this: its box appears in a batch and before EndProgram in
  // mode 0.
  bool box_in_every_mode;  // shown in a batch and before the end as well
};

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    model::tb207() = {};
    model::messages() = {};
    model::language().UI_language = 2;
  }
  void TearDown() override { model::session() = {}; }

  ScopedRecordingHost host;
};

TEST_F(Report, ReproducesTheBoxAndTheErrorTextOfEachFailureByCallerMode) {
  const std::vector<Case> cases = {
      {"TB 207 Joule, other error",
       {TermSite::kJoule, TermFault::kRunTimeError, 9},
       {"Error 9 at row 0 occured.", "ST_F01_CigreTB207_PJ_steady", 16},
       "ST_F01_CigreTB207_PJ_steady",
       "ST_F01_CigreTB207_PJ_steady",
       false},
      {"TB 207 Joule, no result",
       {TermSite::kJoule, TermFault::kNoResult, 0},
       {kNoResult, "ST_F01_CigreTB207_PJ_steady", 16},
       "ST_F01_CigreTB207_PJ_steady",
       "ST_F01_CigreTB207_PJ_steady",
       false},
      {"TB 207 solar",
       {TermSite::kSolar, TermFault::kRunTimeError, 6},
       {"Error 6 at row 0 occured.", "ST_F02_CigreTB207_PS_steady", 16},
       "ST_F02_CigreTB207_PS_steady",
       "ST_F02_CigreTB207_PS_steady",
       false},
      {"TB 207 convection",
       {TermSite::kConvection, TermFault::kRunTimeError, 11},
       {"Error 11 in row 0 occured.", " ST_F03_CigreTB207_PC_steady", 16},
       "ST_F03_CigreTB207_PC_steady",
       "ST_F03_CigreTB207_PC_steady",
       false},
      {"TB 207 radiation",
       {TermSite::kRadiation, TermFault::kRunTimeError, 6},
       {"Error 6 at row 0 occured.", " ST_F04_CigreTB207_PR_steady", 16},
       "ST_F04_CigreTB207_PR_steady",
       "ST_F04_CigreTB207_PR_steady",
       false},
      {"Reynolds range",
       {TermSite::kConvection, TermFault::kReynoldsRange, 0},
       {kReynolds, "Funktion: ST_F03_CigreTB207_PC_steady", 4 + 48},
       "ST_F03_CigreTB207_PC_steady ",
       "ST_F03_CigreTB207_PC_steady",
       false},
      {"Grashof-Prandtl range",
       {TermSite::kConvection, TermFault::kGrashofPrandtlRange, 0},
       {kGrashofPrandtl, "Funktion: ST_F03_CigreTB207_PC_steady", 4 + 48},
       "ST_F03_CigreTB207_PC_steady ",
       "ST_F03_CigreTB207_PC_steady",
       false},
      {"busbar Joule, no result",
       {TermSite::kBusbarJoule, TermFault::kNoResult, 11},
       {kNoResult, "ST_F01_TBB_PJ_steady", 16},
       "ST_F01_TBB_PJ_steady",
       "ST_F01_TBB_PJ_steady",
       false},
      {"busbar frequency",
       {TermSite::kBusbarJoule, TermFault::kBusbarFrequency, 0},
       {kFrequency, "Input incorrecht !", 16},
       "ST_F01_TBB_PJ_steady",
       "ST_F01_TBB_PJ_steady",
       true},
      {"busbar solar",
       {TermSite::kBusbarSolar, TermFault::kRunTimeError, 6},
       {"Error 6 at row 0 occured.", "ST_F02_CigreTBB_PS_steady", 16},
       "ST_F02_CigreTBB_PS_steady",
       "ST_F02_CigreTBB_PS_steady",
       false},
      {"busbar convection",
       {TermSite::kBusbarConvection, TermFault::kRunTimeError, 11},
       {"Error 11 in row 0 occured.", " ST_F03_TBB_PC_steady", 16},
       "ST_F03_TBB_PC_steady",
       "ST_F03_TBB_PC_steady",
       false},
      {"busbar radiation",
       {TermSite::kBusbarRadiation, TermFault::kRunTimeError, 6},
       {"Error 6 at row 0 occured.", "ST_F04_TBB_PR_steady", 16},
       "ST_F04_TBB_PR_steady",
       "ST_F04_TBB_PR_steady",
       false},
  };
  const auto expect_box = [&](const Box& want) {
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, want.text);
    EXPECT_EQ(host->messages[0].title, want.title);
    EXPECT_EQ(host->messages[0].style, want.style);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is called again so each mode starts from empty TB 207 state and messages. The host is
    // not reset by SetUp, so its boxes are cleared here.
    const auto start = [&](int16_t mode) {
      SetUp();
      host->messages.clear();
      model::session().Calc_caller_mode = mode;
    };

    // Input form, answered No: the box is shown, the error text is recorded and the program
    // continues.
    start(1);
    host->answer(mb::kAnswerNo);
    report(c.failure);
    expect_box(c.form_box);
    EXPECT_EQ(model::tb207().TB207_error_text, c.form_error_text);
    EXPECT_EQ(host->program_ends, 0);

    // A batch records the error text. Only the frequency failure also shows its box.
    start(2);
    report(c.failure);
    if (c.box_in_every_mode)
      expect_box(c.form_box);
    else
      EXPECT_TRUE(host->messages.empty());
    EXPECT_EQ(model::tb207().TB207_error_text, c.batch_error_text);

    // Mode 0 throws EndProgram for every failure and leaves the error text empty.
    start(0);
    EXPECT_THROW(report(c.failure), EndProgram);
    if (c.box_in_every_mode)
      expect_box(c.form_box);
    else
      EXPECT_TRUE(host->messages.empty());
    EXPECT_EQ(model::tb207().TB207_error_text, "");
  }
}

TEST_F(Report, RangeQuestionAnsweredYesEndsTheProgramWithTheTextRecorded) {
  model::session().Calc_caller_mode = 1;
  // With Yes, report records both the answer and the error text, including its trailing space,
  // before throwing EndProgram.
  host->answer(mb::kAnswerYes);
  EXPECT_THROW(report({TermSite::kConvection, TermFault::kReynoldsRange, 0}), EndProgram);
  EXPECT_EQ(model::messages().Msg_answer, mb::kAnswerYes);
  EXPECT_EQ(model::tb207().TB207_error_text, "ST_F03_CigreTB207_PC_steady ");
}

}  // namespace
}  // namespace kelo::tb207
