// Rows computed on several threads come back in order, the same for any
// number of threads, and stop where the batch says.

#include "model/row_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "model/error_handler.h"
#include "common/runtime_error.h"
#include "model/context.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

struct Job {
  double value;
};

// A row's result depends on its job and on the context it runs in, and the
// computation writes into that context, as a batch row does.
double row_result(const Job& job) {
  model::InputData& in = model::input();
  const double before = in.Wind_speed;  // what the batch context holds, never another row's
  in.Wind_speed = job.value;
  return before * 1000.0 + job.value * model::session().Gravity;
}

class RowPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_.session.Gravity = 9.80665;
    base_.input.Wind_speed = 0.5;
  }
  model::CalcContext base_;
  test::ScopedRecordingHost host_;
};

TEST_F(RowPipelineTest, ResultsInRowOrderAndTheSameForAnyThreadCount) {
  constexpr std::size_t kRows = 500;
  std::vector<double> reference;
  for (unsigned threads : {1U, 2U, 8U}) {
    std::vector<double> got;
    std::vector<std::size_t> order;
    RowPipeline<Job, double> p;
    p.prepare = [](std::size_t row) { return std::optional<Job>(Job{static_cast<double>(row)}); };
    p.compute = row_result;
    p.deliver = [&](std::size_t row, RowOutcome<double>& out) {
      order.push_back(row);
      got.push_back(*out.result);
      return true;
    };
    EXPECT_EQ(run_rows(base_, kRows, threads, p), RowsEnd::kDone);
    ASSERT_EQ(got.size(), kRows);
    for (std::size_t i = 0; i < kRows; ++i) EXPECT_EQ(order[i], i);
    if (reference.empty()) reference = got;
    EXPECT_EQ(got, reference) << threads << " threads";
  }
  EXPECT_EQ(reference[3], 500.0 + 3.0 * 9.80665);
  EXPECT_EQ(model::input().Wind_speed, 0.0);  // the caller's own context is untouched
}

TEST_F(RowPipelineTest, ARefusedRowStopsTheRunWithTheRowsBeforeItDelivered) {
  std::vector<std::size_t> delivered;
  RowPipeline<Job, double> p;
  p.prepare = [](std::size_t row) {
    return row == 37 ? std::nullopt : std::optional<Job>(Job{static_cast<double>(row)});
  };
  p.compute = row_result;
  p.deliver = [&](std::size_t row, RowOutcome<double>&) {
    delivered.push_back(row);
    return true;
  };
  EXPECT_EQ(run_rows(base_, 100, 4, p), RowsEnd::kStopped);
  ASSERT_EQ(delivered.size(), 37u);
  EXPECT_EQ(delivered.back(), 36u);
}

TEST_F(RowPipelineTest, AbortKeepsWhatWasDeliveredAndErrorsComeBackWithTheirRow) {
  std::vector<std::size_t> delivered;
  std::atomic<int> computed{0};
  RowPipeline<Job, double> p;
  p.prepare = [](std::size_t row) { return std::optional<Job>(Job{static_cast<double>(row)}); };
  p.compute = [&](const Job& job) {
    ++computed;
    if (job.value == 5.0) throw RuntimeError(err::kOverflow);
    if (job.value == 6.0) host().message_box("note", mb::kOk, "T");
    return job.value;
  };
  p.deliver = [&](std::size_t row, RowOutcome<double>& out) {
    delivered.push_back(row);
    if (row == 5) {
      EXPECT_FALSE(out.result);
      EXPECT_THROW(std::rethrow_exception(out.error), RuntimeError);
    }
    if (row == 6) {
      EXPECT_EQ(out.messages.size(), 1u);
    }
    return true;
  };
  p.poll = [&] { return delivered.size() < 10; };
  EXPECT_EQ(run_rows(base_, 1000, 4, p), RowsEnd::kAborted);
  EXPECT_EQ(delivered.size(), 10u);
  EXPECT_LT(computed.load(), 1000);
  EXPECT_TRUE(host_->messages.empty());  // a worker's OK box is only recorded
}

TEST_F(RowPipelineTest, AWorkersQuestionIsAnsweredByTheCallingThreadsHost) {
  host_->answer(mb::kAnswerNo);
  RowPipeline<Job, int> p;
  p.prepare = [](std::size_t row) { return std::optional<Job>(Job{static_cast<double>(row)}); };
  p.compute = [](const Job& job) {
    return job.value == 2.0 ? host().message_box("go on?", mb::kYesNo, "T") : 0;
  };
  std::vector<int> answers;
  p.deliver = [&](std::size_t, RowOutcome<int>& out) {
    answers.push_back(*out.result);
    return true;
  };
  EXPECT_EQ(run_rows(base_, 4, 2, p), RowsEnd::kDone);
  EXPECT_EQ(answers, (std::vector<int>{0, 0, mb::kAnswerNo, 0}));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "go on?");
}

// The central handler on a worker names the product and the worksheet as the
// interface thread does, from the copy run_rows took when it started: the
// cells may change meanwhile, and a worker never reads them.
TEST_F(RowPipelineTest, AWorkersErrorMessageNamesTheTitleAndSheetTheRunStartedWith) {
  const model::Titles saved_titles = model::titles();
  const model::ExcelState saved_excel = model::excel();
  const model::Language saved_language = model::language();
  const auto set_names = [](const std::string& product, const std::string& sheet) {
    model::titles().Title_strings_current[2] = product;
    model::excel().Excel_sheet_name = sheet;
  };
  const auto message_of = [](int number) {
    int16_t line = 0;
    Handle_runtime_error(RuntimeError(number), line, "MODUL02EXCEL", "Row");
    return model::messages().Msg_text;
  };
  struct Case {
    int16_t language;
    int number;  // 9 names the worksheet, 70 the product
  };
  for (const Case c : {Case{1, 9}, Case{2, 9}, Case{1, 70}, Case{2, 70}}) {
    SCOPED_TRACE(std::to_string(c.language) + "/" + std::to_string(c.number));
    model::language().UI_language = c.language;
    base_.language.UI_language = c.language;
    set_names("Kelo V.8.1", "variable_input_result");
    const std::string expected = message_of(c.number);
    host_->messages.clear();

    RowPipeline<Job, int> p;
    p.prepare = [&](std::size_t row) {
      set_names("changed", "changed");  // after the workers' copy was taken
      return std::optional<Job>(Job{static_cast<double>(row)});
    };
    p.compute = [&](const Job&) {
      int16_t line = 0;
      return static_cast<int>(
          Handle_runtime_error(RuntimeError(c.number), line, "MODUL02EXCEL", "Row"));
    };
    std::vector<RecordedMessage> shown;
    p.deliver = [&](std::size_t, RowOutcome<int>& out) {
      shown = out.messages;
      return true;
    };
    EXPECT_EQ(run_rows(base_, 1, 1, p), RowsEnd::kDone);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, expected);
    EXPECT_NE(expected.find(c.number == 9 ? "variable_input_result" : "Kelo V.8.1"),
              std::string::npos);
  }
  model::titles() = saved_titles;
  model::excel() = saved_excel;
  model::language() = saved_language;
}

}  // namespace
}  // namespace kelo
