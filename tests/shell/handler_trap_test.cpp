// The error trap of interface handlers: what reaches the central handler,
// what a handler's own report gets, and how an end of the program leaves.

#include "shell/handler_trap.h"

#include <gtest/gtest.h>

#include "common/host.h"
#include "model/model.h"
#include "support/recording_host.h"

namespace kelo::shell {
namespace {

class HandlerTrap : public ::testing::Test {
 protected:
  HandlerTrap() {
    model::language().UI_language = 2;
    model::error_context() = {};
    model::messages() = {};
  }
  ~HandlerTrap() override {
    model::language() = {};
    model::error_context() = {};
    model::messages() = {};
  }
  test::ScopedRecordingHost host_;
};

TEST_F(HandlerTrap, WorkThatRunsToItsEndReportsNothing) {
  int ran = 0;
  EXPECT_TRUE(trapped("Mod", "Proc", [&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(HandlerTrap, ARunTimeErrorGoesToTheCentralHandlerUnderTheHandlersNames) {
  EXPECT_FALSE(trapped("frm_x", "Command2_Click", [] { throw RuntimeError(err::kOverflow); }));
  EXPECT_EQ(model::error_context().Err_module_name, "frm_x");
  EXPECT_EQ(model::error_context().Err_procedure_name, "Command2_Click");
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text.rfind("Error 6 in frm_x.Command2_Click\r\n", 0), 0U);
  EXPECT_EQ(host_->program_ends, 0);
}

TEST_F(HandlerTrap, TheHandlersOwnReportTakesThePlaceOfTheCentralOne) {
  int reported = 0;
  EXPECT_FALSE(trapped([] { throw RuntimeError(err::kDivisionByZero); },
                       [&](const RuntimeError& e) { reported = e.number(); }));
  EXPECT_EQ(reported, err::kDivisionByZero);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(HandlerTrap, AnAnswerToEndTheProgramLeavesTheTrap) {
  // Error 70 (access denied) ends the program after its message.
  EXPECT_THROW(trapped("Mod", "Proc", [] { throw RuntimeError(70); }), EndProgram);
  // An event handler carries the end out: the workbook closed, then the end.
  EXPECT_THROW(run_handler("Mod", "Proc", [] { throw RuntimeError(70); }), test::ProgramEnded);
  EXPECT_EQ(host_->events.back(), "end_program");
  EXPECT_EQ(host_->workbook_closes, 1);
}

}  // namespace
}  // namespace kelo::shell
