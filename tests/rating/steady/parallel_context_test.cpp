// A worker thread that computes in a copy of the interface thread's context
// must give exactly what the interface thread gives.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "common/host.h"
#include "common/worker_host.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo {
namespace {

using steady::Direction;
using steady::MethodOutcome;
using test::Method;

// Comparing bit patterns makes 0.0 and -0.0 differ and lets identical NaNs match, which == would
// not; the worker must agree to the last bit.
uint64_t bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

// kTB601Ac and kBusbar have no steady method of their own: they run TB 601 and TB 207 on the case
// test::valid_case builds for them.
steady::Method steady_method(Method m) {
  switch (m) {
    case Method::kTB601:
    case Method::kTB601Ac:
      return steady::Method::kTB601;
    case Method::kTB207:
    case Method::kBusbar:
      return steady::Method::kTB207;
    case Method::kWebs:
      return steady::Method::kWebs;
    case Method::kKirn:
      return steady::Method::kKirn;
  }
  return steady::Method::kTB601;
}

// Compares every field of two outcomes, doubles by their bits and display rows by control and text
// in order; the ASSERT on the row counts returns before the loop could index past the shorter
// list.
void expect_same(const MethodOutcome& a, const MethodOutcome& b) {
  EXPECT_EQ(a.ok, b.ok);
  EXPECT_EQ(a.error_text, b.error_text);
  EXPECT_EQ(bits(a.value), bits(b.value)) << a.value << " vs " << b.value;
  EXPECT_EQ(bits(a.current), bits(b.current));
  EXPECT_EQ(bits(a.temperature), bits(b.temperature));
  EXPECT_EQ(bits(a.terms.p_joule), bits(b.terms.p_joule));
  EXPECT_EQ(bits(a.terms.p_solar), bits(b.terms.p_solar));
  EXPECT_EQ(bits(a.terms.p_convection), bits(b.terms.p_convection));
  EXPECT_EQ(bits(a.terms.p_radiation), bits(b.terms.p_radiation));
  EXPECT_EQ(a.iterations, b.iterations);
  ASSERT_EQ(a.display.size(), b.display.size());
  for (std::size_t i = 0; i < a.display.size(); ++i) {
    EXPECT_EQ(a.display[i].control, b.display[i].control);
    EXPECT_EQ(a.display[i].text, b.display[i].text);
  }
}

// Runs the method on a worker in the given context, with a worker host.
struct WorkerRun {
  MethodOutcome outcome;
  std::vector<RecordedMessage> messages;
  // Holds whatever the method threw on the worker, so the test thread can inspect or rethrow it
  // after join.
  std::exception_ptr error;
};

// ctx is taken by value, so the worker computes in its own copy and the caller's context stays as
// it was; the lambda captures run and ctx by reference, which holds because join comes before
// return.
WorkerRun run_on_worker(model::CalcContext ctx, steady::Method m, QuestionRelay& relay) {
  WorkerRun run;
  std::thread worker([&] {
    model::ContextGuard context(ctx);
    WorkerHost host(relay);
    HostGuard installed(host);
    try {
      run.outcome = steady::run_method(m);
    } catch (...) {
      run.error = std::current_exception();
    }
    run.messages = host.messages;
  });
  worker.join();
  return run;
}

class ParallelContext : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Every test starts and ends with a default context on the test thread, so the settings of one
  // test never reach the next.
  static void reset() { model::context() = model::CalcContext{}; }
  // The interface thread's settings as start-up leaves them.
  static void interface_settings(int separator) {
    auto& s = model::session();
    // This is copied to the worker with the rest of the session;
    // NoWindTemperatureNeedsTheInterfaceThreadsGravity shows why a worker must not start from
    // defaults.
    s.Gravity = 9.80665;
    s.Decimal_separator_mode = static_cast<int16_t>(separator);
    s.Calc_caller_mode = 2;
    s.Formel_merker = 1;  // not the default: a worker must see the user's choice
    s.wzsz_merker = 1;
    s.wi_v_wi_merker = 0;
    model::language().UI_language = 2;
  }
  test::ScopedRecordingHost host_;
  QuestionRelay relay_;
};

TEST_F(ParallelContext, WorkerWithACopiedContextComputesExactlyAsTheInterfaceThread) {
  struct Case {
    Method method;
    Direction direction;
    int separator;
    double wind;
  };
  std::vector<Case> cases;
  // Six methods, two directions, two separators and two wind speeds give 48 cases.
  for (Method m : {Method::kTB601, Method::kTB601Ac, Method::kTB207, Method::kBusbar, Method::kWebs,
                   Method::kKirn})
    for (Direction d : {Direction::kCurrent, Direction::kTemperature})
      for (int sep : {test::kComma, test::kPoint})
        for (double wind : {0.0, 0.6}) cases.push_back({m, d, sep, wind});

  std::size_t delivered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(test::method_name(c.method) + (c.direction == Direction::kCurrent ? " I" : " T") +
                 (c.separator == test::kComma ? " comma" : " point") + " wind " +
                 std::to_string(c.wind));
    reset();
    interface_settings(c.separator);
    auto& in = model::input();
    in = test::valid_case(c.method);
    in.Wind_speed = c.wind;
    in.Wind_conductor_angle = 60.0;
    if (c.direction == Direction::kTemperature) {
      in.Mode_current_from_temperature = 0;
      in.Mode_temperature_from_current = -1;
      // Written with the decimal separator the session was given, so each separator mode reads its
      // own form of 680.5.
      in.Current_per_subconductor_text = c.separator == test::kComma ? "680,5" : "680.5";
    }
    // Taken before the interface-thread run, so the worker starts from the same state rather than
    // one that run_method may have changed.
    const model::CalcContext before = model::context();

    const MethodOutcome here = steady::run_method(steady_method(c.method));
    const WorkerRun there = run_on_worker(before, steady_method(c.method), relay_);

    ASSERT_FALSE(there.error);
    expect_same(here, there.outcome);
    // Both threads must raise the same number of messages; clearing the recording host keeps the
    // next case's count from including these.
    EXPECT_EQ(there.messages.size(), host_->messages.size());
    host_->messages.clear();
    // Counts the cases with a result: more than three quarters, that is at least 37 of 48, must
    // succeed.
    if (here.ok) ++delivered;
  }
  // The comparison means something only if most cases give a result.
  EXPECT_GT(delivered, cases.size() * 3 / 4);
}

TEST_F(ParallelContext, NoWindTemperatureNeedsTheInterfaceThreadsGravity) {
  // Without gravity natural convection vanishes and the conductor runs far
  // too hot: a worker must never start from default settings.
  interface_settings(test::kComma);
  auto& in = model::input();
  in = test::valid_case(Method::kTB207);
  in.Wind_speed = 0.0;
  in.Mode_current_from_temperature = 0;
  in.Mode_temperature_from_current = -1;
  in.Current_per_subconductor_text = "680,5";
  const model::CalcContext before = model::context();
  const MethodOutcome here = steady::run_tb207();
  ASSERT_TRUE(here.ok) << here.error_text;

  // defaults keeps the input but not the session, so the worker lacks both the comma separator and
  // the gravity the interface thread set.
  model::CalcContext defaults;
  defaults.input = before.input;
  const WorkerRun wrong = run_on_worker(defaults, steady::Method::kTB207, relay_);
  // With a point-decimal default the comma text is no number at all.
  EXPECT_TRUE(wrong.error);

  const WorkerRun right = run_on_worker(before, steady::Method::kTB207, relay_);
  expect_same(here, right.outcome);
}

TEST_F(ParallelContext, AThreadWithoutContextOrHostIsRefused) {
  bool context_refused = false;
  bool host_refused = false;
  // A fresh thread has neither a context nor a host installed; each accessor must throw its own
  // exception type.
  std::thread worker([&] {
    try {
      (void)model::input();
    } catch (const model::NoCalculationContext&) {
      context_refused = true;
    }
    try {
      (void)host();
    } catch (const NoHostInstalled&) {
      host_refused = true;
    }
  });
  worker.join();
  EXPECT_TRUE(context_refused);
  EXPECT_TRUE(host_refused);
}

TEST_F(ParallelContext, AFailingMethodOnAWorkerRecordsItsMessage) {
  interface_settings(test::kPoint);
  model::session().Calc_caller_mode = 1;  // the form: show the message
  auto& in = model::input();
  in = test::valid_case(Method::kTB207);
  // The sun alone heats the conductor above the given temperature.
  in.Conductor_temperature = 35.5;
  const WorkerRun run = run_on_worker(model::context(), steady::Method::kTB207, relay_);
  ASSERT_FALSE(run.error);
  EXPECT_FALSE(run.outcome.ok);
  // The error text is compared exactly, trailing blank included.
  EXPECT_EQ(run.outcome.error_text, "ST_00_CigreTB207_temp_strom_steady_state: err02 ");
  // The message lands only in the worker host's records, as one box styled OK and critical.
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].style, mb::kOk + mb::kCritical);
  EXPECT_TRUE(host_->messages.empty());  // nothing shown on the interface thread
}

TEST_F(ParallelContext, AnEndOfTheProgramOnAWorkerUnwindsToItsThread) {
  interface_settings(test::kPoint);
  model::session().Calc_caller_mode = 0;  // neither form nor batch: the method ends the program
  auto& in = model::input();
  in = test::valid_case(Method::kTB207);
  in.Conductor_temperature = 35.5;
  // The EndProgram the method throws reaches the worker lambda's catch and comes back to this
  // thread as an exception pointer.
  const WorkerRun run = run_on_worker(model::context(), steady::Method::kTB207, relay_);
  ASSERT_TRUE(run.error);
  EXPECT_THROW(std::rethrow_exception(run.error), EndProgram);
  // Zero counts show that the interface thread's host neither ended the program nor closed the
  // workbook.
  EXPECT_EQ(host_->program_ends, 0);
  EXPECT_EQ(host_->workbook_closes, 0);
}

TEST_F(ParallelContext, AQuestionOnAWorkerIsAnsweredOnTheInterfaceThread) {
  interface_settings(test::kPoint);
  model::session().Calc_caller_mode = 1;
  model::session().wi_v_wi_merker = -1;  // ask before raising a low wind
  auto& in = model::input();
  in = test::valid_case(Method::kWebs);
  in.Wind_speed = 0.15;
  in.Wind_conductor_angle = 90.0;
  const model::CalcContext start = model::context();

  for (const int answer : {mb::kAnswerYes, mb::kAnswerNo}) {
    host_->messages.clear();
    // Sets the answer the recording host gives to the next box; each pass runs a fresh copy of the
    // same start context.
    host_->answer(answer);
    model::CalcContext ctx = start;
    WorkerRun run;
    std::thread worker([&] {
      model::ContextGuard context(ctx);
      WorkerHost host(relay_);
      HostGuard installed(host);
      try {
        run.outcome = steady::run_webs();
      } catch (...) {
        run.error = std::current_exception();
      }
      run.messages = host.messages;
    });
    // The interface thread answers the one question the worker asks.
    ASSERT_TRUE(relay_.wait_for_question(10000));
    // answer_one shows the worker's question on the recording host, which therefore holds exactly
    // that one box afterwards.
    EXPECT_TRUE(relay_.answer_one(*host_));
    worker.join();
    ASSERT_FALSE(run.error);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].style, mb::kYesNo | mb::kExclamation);
    // A yes is stored as 2 and a no as 1 in ctx, the worker's own copy of the context.
    EXPECT_EQ(ctx.webs_kirn.Webs_min_wind_answer, answer == mb::kAnswerYes ? 2 : 1);
    EXPECT_TRUE(run.outcome.ok);
    EXPECT_EQ(run.messages.size(), 1u);
  }
}

TEST_F(ParallelContext, QuestionsOfSeveralWorkersAreAskedOneAtATime) {
  // A host that notices a second box while one is open.
  struct Counting final : Host {
    // open counts the boxes shown at the moment, most the highest value open ever reached, and
    // asked the boxes finished.
    std::atomic<int> open{0};
    std::atomic<int> most{0};
    std::atomic<int> asked{0};
    int message_box(std::string_view, int, std::string_view) override {
      const int now = ++open;
      most = std::max(most.load(), now);
      // Holding each box open for 2 ms leaves room for a second concurrent call to raise open to
      // 2.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++asked;
      --open;
      return mb::kAnswerYes;
    }
    void close_workbook() override {}
    [[noreturn]] void end_program() override { throw EndProgram(); }
  } counting;

  constexpr int kWorkers = 4;
  std::vector<std::thread> workers;
  std::vector<int> answers(kWorkers, 0);
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      WorkerHost host(relay_);
      HostGuard installed(host);
      // The call goes through the relay and blocks this worker until the test thread answers it.
      answers[static_cast<std::size_t>(w)] = kelo::host().message_box("go on?", mb::kYesNo, "T");
    });
  }
  int served = 0;
  while (served < kWorkers) {
    // A wait that times out or a failed answer just tries again until all four are served.
    if (relay_.wait_for_question(10000) && relay_.answer_one(counting)) ++served;
  }
  for (auto& t : workers) t.join();
  // most stays 1 only if no two boxes were ever open at the same time.
  EXPECT_EQ(counting.most.load(), 1);
  EXPECT_EQ(counting.asked.load(), kWorkers);
  for (int a : answers) EXPECT_EQ(a, mb::kAnswerYes);
}

TEST_F(ParallelContext, ClosingTheRelayReleasesAWaitingWorker) {
  std::exception_ptr error;
  std::thread worker([&] {
    WorkerHost host(relay_);
    HostGuard installed(host);
    try {
      kelo::host().message_box("go on?", mb::kYesNo, "T");
    } catch (...) {
      error = std::current_exception();
    }
  });
  ASSERT_TRUE(relay_.wait_for_question(10000));
  // Closing the relay while the question waits makes the worker's message_box throw EndProgram.
  relay_.close();
  worker.join();
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), EndProgram);
  // A closed relay answers no further questions.
  EXPECT_FALSE(relay_.answer_one(*host_));
}

}  // namespace
}  // namespace kelo
