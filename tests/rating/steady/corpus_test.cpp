// The stored outcomes of seeded random cases (tests/rating/data): each case
// is drawn and run again and must give its stored outcome bit for bit. The
// one change allowed is a temperature search that used to give up where the
// heat balance jumps and now settles on the jump.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "checks/core/steady_input_check.h"
#include "model/checks.h"
#include "model/context.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating_corpus/corpus_cases.h"
#include "rating_corpus/corpus_record.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

using corpus::CaseKind;
using corpus::Record;

constexpr const char* kCorpusFile = KELO_RATING_DATA_DIR "/steady_corpus.txt";

uint64_t bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

std::vector<Record> stored_corpus() {
  std::ifstream file(kCorpusFile, std::ios::binary);
  EXPECT_TRUE(file) << kCorpusFile;
  std::vector<Record> records;
  std::string line;
  while (std::getline(file, line)) {
    if (auto r = corpus::parse_record(line)) records.push_back(std::move(*r));
  }
  return records;
}

// The text a method leaves when its temperature search ran out of passes
// (caller mode 1). TB 207 leaves the same text when nothing brackets.
std::string no_convergence_text(CaseKind kind) {
  switch (kind) {
    case CaseKind::kTB601:
      return "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 03";
    case CaseKind::kTB207:
    case CaseKind::kBusbar:
      return "ST_00_CigreTB207_temp_strom_steady_state";
    default:
      return "";
  }
}

// Gains minus losses of the case's method at a temperature, W/m. The term
// routines work on the method's own state record.
double residual_at(const corpus::CaseKey& key, double temperature) {
  model::CalcContext ctx;
  ctx.input = corpus::draw_case(key);
  ctx.session.Calc_caller_mode = 2;
  ctx.session.Gravity = 9.80665;
  model::ContextGuard guard(ctx);
  const double current = std::stod(ctx.input.Current_per_subconductor_text);
  const auto residual = [](const auto& s) {
    return (s.p_solar + s.p_joule) - (s.p_radiation + s.p_convection);
  };
  if (key.kind == CaseKind::kTB601) {
    Fill_TB601_input();
    ctx.tb601.TB601_state = {current, temperature};
    Compute_TB601_heat_balance(ctx.tb601.TB601_state, ctx.tb601.TB601_input);
    return residual(ctx.tb601.TB601_state);
  }
  Fill_TB207_input();
  ctx.tb207.TB207_state = {current, temperature};
  Compute_TB207_heat_balance(ctx.tb207.TB207_state, ctx.tb207.TB207_input);
  return residual(ctx.tb207.TB207_state);
}

TEST(RatingCorpus, EveryStoredOutcomeIsGivenAgain) {
  const std::vector<Record> stored = stored_corpus();
  ASSERT_GT(stored.size(), 5000U);
  std::map<CaseKind, int> settled_on_jump;
  for (const Record& want : stored) {
    const std::string name = std::string(corpus::kind_name(want.key.kind)) + " " +
                             std::string(corpus::direction_name(want.key.direction)) + " " +
                             std::to_string(want.key.index);
    SCOPED_TRACE(name);
    const Record got = corpus::record_of(want.key, corpus::run_case(want.key));
    if (!want.ok && got.ok) {
      // A search that gave up may now settle where the balance jumps: on the
      // upper end of a bracket narrower than 0.01 K, across which the
      // balance changes sign by more than the search's tolerance.
      ASSERT_EQ(want.key.direction, steady::Direction::kTemperature);
      EXPECT_EQ(want.error_text, no_convergence_text(want.key.kind));
      const double below = residual_at(want.key, got.value - 0.01);
      const double at = residual_at(want.key, got.value);
      EXPECT_TRUE((below > 0.0 && at < 0.0) || (below < 0.0 && at > 0.0)) << below << " " << at;
      EXPECT_GE(std::fabs(below) + std::fabs(at), 0.1);
      ++settled_on_jump[want.key.kind];
      continue;
    }
    ASSERT_EQ(got.ok, want.ok) << got.error_text;
    EXPECT_EQ(got.error_text, want.error_text);
    EXPECT_EQ(bits(got.value), bits(want.value)) << got.value << " vs " << want.value;
    EXPECT_EQ(bits(got.terms.p_joule), bits(want.terms.p_joule));
    EXPECT_EQ(bits(got.terms.p_solar), bits(want.terms.p_solar));
    EXPECT_EQ(bits(got.terms.p_convection), bits(want.terms.p_convection));
    EXPECT_EQ(bits(got.terms.p_radiation), bits(want.terms.p_radiation));
    EXPECT_EQ(got.iterations, want.iterations);
  }
  for (const auto& [kind, n] : settled_on_jump)
    std::printf("%s: %d stored failures now settle on a jump\n",
                std::string(corpus::kind_name(kind)).c_str(), n);
}

// Drawn cases beyond the stored corpus whose TB 207 temperature search used
// to give up: its balance jumps by 2 to 3 W/m where the convection
// correlation switches its coefficients, more than the 0.5 W/m the search
// accepts. The search now settles on the upper end of its final bracket.
TEST(RatingCorpus, TB207SettlesOnAJumpOfItsBalance) {
  test::ScopedRecordingHost host;
  for (uint32_t index : {13228U, 106756U, 177660U}) {
    SCOPED_TRACE(index);
    const corpus::CaseKey key{CaseKind::kTB207, steady::Direction::kTemperature, index};
    const steady::MethodOutcome o = corpus::run_case(key);
    ASSERT_TRUE(o.ok) << o.error_text;
    const double below = residual_at(key, o.value - 0.01);
    const double at = residual_at(key, o.value);
    EXPECT_TRUE((below > 0.0 && at < 0.0) || (below < 0.0 && at > 0.0)) << below << " " << at;
    EXPECT_GT(std::fabs(below) + std::fabs(at), 2.0);
    // The heat terms are those of the temperature found.
    EXPECT_EQ(o.terms.p_solar + o.terms.p_joule - (o.terms.p_radiation + o.terms.p_convection), at);
    EXPECT_FALSE(o.display.empty());
  }
  EXPECT_TRUE(host->messages.empty());
}

TEST(RatingCorpus, RecordsReadBackBitForBit) {
  Record r;
  r.key = {CaseKind::kBusbar, steady::Direction::kTemperature, 4711};
  r.ok = true;
  r.value = 0.1 + 0.2;
  r.terms = {-0.0, 1e-310, 12345.678901234567, -7.25};
  r.iterations = 17;
  r.error_text = "a text: with \" and a trailing blank ";
  const std::string line = corpus::format_record(r);
  const auto back = corpus::parse_record(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(corpus::format_record(*back), line);
  EXPECT_EQ(bits(back->value), bits(r.value));
  EXPECT_EQ(bits(back->terms.p_joule), bits(-0.0));
  EXPECT_EQ(bits(back->terms.p_solar), bits(1e-310));
  EXPECT_EQ(back->error_text, r.error_text);
  EXPECT_EQ(back->key.index, 4711U);

  EXPECT_FALSE(corpus::parse_record("# a comment"));
  EXPECT_FALSE(corpus::parse_record(""));
  EXPECT_THROW(corpus::parse_record("TB601 temperature 1 ok 0x1p+0 |"), std::invalid_argument);
  EXPECT_THROW(corpus::parse_record("TB999 temperature 1 ok 1 1 1 1 1 0 |"), std::invalid_argument);
  EXPECT_THROW(corpus::parse_record("TB601 temperature 1 ok 0x1p+0 0x1p+0 0x1p+0 0x1p+0 12,5 0 |"),
               std::invalid_argument);
}

// A form that only takes what the checks write.
struct SilentForm final : checks::CheckForm {
  void select_page(int) override {}
  void set_text(std::string_view, std::string_view) override {}
  std::string text(std::string_view) const override { return {}; }
  bool can_focus(std::string_view) const override { return true; }
  void focus(std::string_view) override {}
};

TEST(RatingCorpus, DrawnCasesPassTheInputChecksAndDrawAgainAlike) {
  test::ScopedRecordingHost host;
  for (CaseKind kind : corpus::kAllKinds) {
    for (auto direction : {steady::Direction::kTemperature, steady::Direction::kCurrent}) {
      for (uint32_t i = 0; i < 200; ++i) {
        const corpus::CaseKey key{kind, direction, i};
        SCOPED_TRACE(std::string(corpus::kind_name(kind)) + " " + std::to_string(i));
        model::CalcContext ctx;
        ctx.input = corpus::draw_case(key);
        ctx.session.Decimal_separator_mode = 2;
        ctx.language.UI_language = 2;
        model::ContextGuard guard(ctx);
        model::checks().Input_ok = -1;
        SilentForm form;
        EXPECT_EQ(checks::Check_steady_state_input(form), 0);
        EXPECT_EQ(model::checks().Input_ok, -1);
        EXPECT_TRUE(corpus::draw_case(key) == ctx.input);
      }
    }
  }
  EXPECT_TRUE(host->messages.empty());
}

}  // namespace
}  // namespace kelo
