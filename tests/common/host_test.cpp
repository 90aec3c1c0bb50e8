#include <gtest/gtest.h>

#include "common/runtime_error.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

TEST(RecordingHost, AnswersFromScriptThenWithFirstButton) {
  test::ScopedRecordingHost h;
  h->answer(mb::kAnswerNo);
  EXPECT_EQ(host().message_box("q1", mb::kYesNo + mb::kQuestion, "T"), mb::kAnswerNo);
  EXPECT_EQ(host().message_box("q2", mb::kYesNo, "T"), mb::kAnswerYes);
  EXPECT_EQ(message_box("hello"), mb::kAnswerOk);
  ASSERT_EQ(h->messages.size(), 3u);
  EXPECT_EQ(h->messages[2].title, "Kelo V.8.1");
  EXPECT_THROW(host().end_program(), test::ProgramEnded);
  EXPECT_EQ(h->program_ends, 1);
}

TEST(RuntimeError, CarriesNumberAndUsualDescription) {
  try {
    checked_div(1.0, 0.0);
    FAIL() << "no error raised";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 11);
    EXPECT_EQ(e.description(), "Division by zero");
  }
  EXPECT_DOUBLE_EQ(checked_div(1.0, 4.0), 0.25);
  EXPECT_EQ(RuntimeError(6).description(), "Overflow");
}

}  // namespace
}  // namespace kelo
