#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/runtime_error.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

TEST(RecordingHost, AnswersFromScriptAndFailsOnAQuestionNoScriptAnswered) {
  test::ScopedRecordingHost h;
  h->answer(mb::kAnswerNo);
  EXPECT_EQ(host().message_box("q1", mb::kYesNo + mb::kQuestion, "T"), mb::kAnswerNo);
  EXPECT_EQ(message_box("hello"), mb::kAnswerOk);
  const int styles[] = {mb::kOkCancel, mb::kAbortRetryIgnore, mb::kYesNoCancel, mb::kYesNo,
                        mb::kRetryCancel};
  for (int style : styles) {
    SCOPED_TRACE(style);
    EXPECT_NONFATAL_FAILURE(host().message_box("q2", style + mb::kExclamation, "T"),
                            "a question no script answered");
  }
  // A test that means it says how the questions it does not script are answered.
  h->answer_unscripted_questions_with(mb::kAnswerNo);
  EXPECT_EQ(host().message_box("q3", mb::kYesNo, "T"), mb::kAnswerNo);
  EXPECT_EQ(message_box("hello again"), mb::kAnswerOk);
  ASSERT_EQ(h->messages.size(), 9u);
  EXPECT_EQ(h->messages[1].title, "Kelo V.8.1");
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
