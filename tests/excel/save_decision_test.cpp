// Where the results of a batch are once its workbook is closed, for every
// combination of what the saves report: a table of rules, each fact given
// or left open, that must cover each combination exactly once.

#include "excel/save_decision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo::excel {
namespace {

using Where = SaveDecision::Where;
using Why = SaveDecision::Why;

constexpr LockStanding kStandings[] = {LockStanding::kHeld, LockStanding::kDeleted,
                                       LockStanding::kTaken, LockStanding::kUnseen};
constexpr OwnSave kOwnSaves[] = {OwnSave::kSaved, OwnSave::kNotMade, OwnSave::kFileFailed,
                                 OwnSave::kRefused};

// A fact of a rule: required true, required false, or either.
enum Fact { kAny, kNo, kYes };

bool fits(Fact fact, bool value) {
  return fact == kAny || (fact == kYes) == value;
}

// Where the results are, and whether the messages say the workbook is
// unchanged, by what the saves did. changed: the workbook is not seen as
// read (changed, or it cannot be looked at).
struct WhereRule {
  OwnSave own;
  Fact changed, unplaced, beside_saved, beside_kept;
  Where where;
  bool unchanged;

  bool fits(const SaveFacts& f) const {
    return own == f.own && excel::fits(changed, f.changed_on_disk || f.unseen_on_disk) &&
           excel::fits(unplaced, f.unplaced) && excel::fits(beside_saved, f.beside_saved) &&
           excel::fits(beside_kept, f.beside_kept);
  }
};

// Why they are not in the workbook, by the save and the lock.
struct WhyRule {
  OwnSave own;
  std::vector<LockStanding> standing;  // empty: any
  Fact changed;
  Why why;

  bool fits(const SaveFacts& f) const {
    bool standing_fits = standing.empty();
    for (LockStanding s : standing) standing_fits = standing_fits || s == f.standing;
    return own == f.own && standing_fits && excel::fits(changed, f.changed_on_disk);
  }
};

const std::vector<WhereRule>& where_rules() {
  using O = OwnSave;
  using W = Where;
  // clang-format off
  static const std::vector<WhereRule> table = {
      // own save, changed, unplaced, beside saved, beside kept; where, unchanged
      // Saved in place: nothing else counts.
      {O::kSaved, kAny, kAny, kAny, kAny, W::kWorkbook, true},
      // Bytes that could not be made: no file beside is tried, none holds them.
      {O::kNotMade, kNo, kAny, kAny, kAny, W::kNowhere, true},
      {O::kNotMade, kYes, kAny, kAny, kAny, W::kNowhere, false},
      // The workbook's file failed: unchanged where it is as read, never
      // beside a hidden file of ours that holds the results.
      {O::kFileFailed, kNo, kAny, kYes, kAny, W::kBeside, true},
      {O::kFileFailed, kYes, kAny, kYes, kAny, W::kBeside, false},
      {O::kFileFailed, kAny, kAny, kNo, kYes, W::kBesideHidden, false},
      {O::kFileFailed, kAny, kYes, kNo, kNo, W::kUnplacedFile, false},
      {O::kFileFailed, kNo, kNo, kNo, kNo, W::kNowhere, true},
      {O::kFileFailed, kYes, kNo, kNo, kNo, W::kNowhere, false},
      // Not written over the workbook: unchanged only where no file of ours
      // holds the results and it is as read (another program's save, or a
      // workbook that cannot be looked at, is never said unchanged).
      {O::kRefused, kAny, kAny, kYes, kAny, W::kBeside, false},
      {O::kRefused, kAny, kAny, kNo, kYes, W::kBesideHidden, false},
      {O::kRefused, kAny, kYes, kNo, kNo, W::kUnplacedFile, false},
      {O::kRefused, kNo, kNo, kNo, kNo, W::kNowhere, true},
      {O::kRefused, kYes, kNo, kNo, kNo, W::kNowhere, false},
  };
  // clang-format on
  return table;
}

const std::vector<WhyRule>& why_rules() {
  using O = OwnSave;
  using L = LockStanding;
  // clang-format off
  static const std::vector<WhyRule> table = {
      {O::kSaved, {}, kAny, Why::kNone},
      {O::kNotMade, {}, kAny, Why::kNotMade},
      {O::kFileFailed, {}, kAny, Why::kOwnFileFailed},
      // Lock files deleted by hand, or one not to be looked at, are said as
      // such where the workbook is not seen changed (one that cannot be
      // looked at may be as read); anything else is another program.
      {O::kRefused, {L::kDeleted}, kNo, Why::kLockDeleted},
      {O::kRefused, {L::kUnseen}, kNo, Why::kLockUnseen},
      {O::kRefused, {L::kHeld, L::kTaken}, kNo, Why::kAnotherProgram},
      {O::kRefused, {}, kYes, Why::kAnotherProgram},
  };
  // clang-format on
  return table;
}

std::string facts_text(const SaveFacts& f) {
  return "standing " + std::to_string(static_cast<int>(f.standing)) + ", own save " +
         std::to_string(static_cast<int>(f.own)) + ", changed " +
         std::to_string(f.changed_on_disk) + ", unseen " + std::to_string(f.unseen_on_disk) +
         ", unplaced " + std::to_string(f.unplaced) + ", beside saved " +
         std::to_string(f.beside_saved) + ", beside kept " + std::to_string(f.beside_kept);
}

// The one rule of table that fits the facts.
template <typename Rule>
const Rule* rule_for(const std::vector<Rule>& table, const SaveFacts& facts) {
  const Rule* match = nullptr;
  for (const Rule& rule : table) {
    if (!rule.fits(facts)) continue;
    EXPECT_EQ(match, nullptr) << "two rules fit";
    match = &rule;
  }
  EXPECT_NE(match, nullptr) << "no rule fits";
  return match;
}

TEST(SaveDecision, EveryCombinationOfFactsGoesWhereItsRuleSays) {
  int combinations = 0;
  for (LockStanding standing : kStandings)
    for (OwnSave own : kOwnSaves)
      for (int bits = 0; bits < 32; ++bits) {
        // The workbook is either seen changed or not to be looked at.
        if ((bits & 1) != 0 && (bits & 16) != 0) continue;
        const SaveFacts facts{standing,        own,
                              (bits & 1) != 0, (bits & 16) != 0,
                              (bits & 2) != 0, (bits & 4) != 0,
                              (bits & 8) != 0};
        ++combinations;
        SCOPED_TRACE(facts_text(facts));
        const WhereRule* where = rule_for(where_rules(), facts);
        const WhyRule* why = rule_for(why_rules(), facts);
        if (where == nullptr || why == nullptr) continue;
        const SaveDecision d = decide_save(facts);
        EXPECT_EQ(d.where, where->where);
        EXPECT_EQ(d.unchanged, where->unchanged);
        EXPECT_EQ(d.why, why->why);
        // The workbook's new file stays exactly where it is the only copy.
        EXPECT_EQ(d.keep_unplaced(), where->where == Where::kUnplacedFile);
      }
  EXPECT_EQ(combinations, 4 * 4 * 24);
  // Only a save that made its bytes and could not place them, or was not
  // let write over the workbook, tries a new file beside it.
  EXPECT_FALSE(goes_beside(OwnSave::kSaved));
  EXPECT_FALSE(goes_beside(OwnSave::kNotMade));
  EXPECT_TRUE(goes_beside(OwnSave::kFileFailed));
  EXPECT_TRUE(goes_beside(OwnSave::kRefused));
}

}  // namespace
}  // namespace kelo::excel
