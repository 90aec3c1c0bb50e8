// The golden corpus (tests/rating/data): the outcomes of seeded random
// steady cases in both directions, transient chains, TATL rows and the
// standard case's result tables and diagrams. Each stored line is computed
// again and must come back character for character, every number written
// exactly. A difference is a fault of the change that made it; the corpus
// is regenerated (make_rating_corpus --golden) only where a result is meant
// to change.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "checks/core/steady_input_check.h"
#include "model/checks.h"
#include "model/context.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating_corpus/corpus_cases.h"
#include "rating_corpus/corpus_record.h"
#include "rating_corpus/golden.h"
#include "support/recording_host.h"

namespace kelo {
namespace {

using corpus::CaseKind;
using corpus::Record;

uint64_t bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

std::vector<std::string> stored_lines(const char* name) {
  const std::string path = std::string(KELO_RATING_DATA_DIR) + "/" + name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

// Computes every stored line again; reports the first few differences in
// full and counts the rest.
void expect_lines_given_again(const std::vector<std::string>& stored, std::size_t expected) {
  std::size_t checked = 0;
  int differences = 0;
  for (const std::string& want : stored) {
    const std::optional<std::string> got = corpus::regenerate_line(want);
    if (!got) continue;
    ++checked;
    if (*got != want && ++differences <= 10)
      ADD_FAILURE() << "stored: " << want << "\nnow:    " << *got;
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(checked, expected);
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

TEST(RatingCorpus, EverySteadyCaseGivesItsStoredLine) {
  std::size_t planned = 0;
  for (const auto& p : corpus::golden_steady_plan()) planned += p.count;
  expect_lines_given_again(stored_lines("golden_steady.txt"), planned);
}

TEST(RatingCorpus, EveryTransientChainAndTatlRowGivesItsStoredLine) {
  expect_lines_given_again(stored_lines("golden_transient.txt"),
                           3 * corpus::kGoldenChainsPerKind + corpus::kGoldenTatlRows);
}

TEST(RatingCorpus, TheStandardCaseGivesItsStoredTablesAndDiagrams) {
  std::vector<std::string> stored = stored_lines("golden_standard.txt");
  ASSERT_FALSE(stored.empty());
  stored.erase(stored.begin());  // the comment
  const std::vector<std::string> now = corpus::standard_lines();
  ASSERT_EQ(now.size(), stored.size());
  int differences = 0;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] != stored[i] && ++differences <= 10)
      ADD_FAILURE() << "stored: " << stored[i] << "\nnow:    " << now[i];
  EXPECT_EQ(differences, 0);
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
  r.current = 1e300;
  r.temperature = -273.15;
  r.terms = {-0.0, 1e-310, 12345.678901234567, -7.25};
  r.iterations = 17;
  r.display_digest = 0x0123456789ABCDEFULL;
  r.message_digest = corpus::kNoMessages;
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
  EXPECT_EQ(bits(back->current), bits(1e300));
  EXPECT_EQ(back->display_digest, r.display_digest);
  EXPECT_EQ(back->message_digest, r.message_digest);

  EXPECT_FALSE(corpus::parse_record("# a comment"));
  EXPECT_FALSE(corpus::parse_record(""));
  EXPECT_THROW(corpus::parse_record("TB601 temperature 1 ok 0x1p+0 |"), std::invalid_argument);
  EXPECT_THROW(corpus::parse_record("TB999 temperature 1 ok 1 1 1 1 1 0 |"), std::invalid_argument);
  EXPECT_THROW(corpus::parse_record("TB601 temperature 1 ok 0x1p+0 0x1p+0 0x1p+0 0x1p+0 0x1p+0 "
                                    "0x1p+0 12,5 0 0000000000000000 0000000000000000 |"),
               std::invalid_argument);
  EXPECT_THROW(corpus::parse_record("TB601 temperature 1 ok 0x1p+0 0x1p+0 0x1p+0 0x1p+0 0x1p+0 "
                                    "0x1p+0 0x1p+0 0 00000000000000 0000000000000000 |"),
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
