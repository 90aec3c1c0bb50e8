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
using Unchanged = SaveDecision::Unchanged;

constexpr LockStanding kStandings[] = {LockStanding::kHeld, LockStanding::kDeleted,
                                       LockStanding::kTaken};
constexpr OwnSave kOwnSaves[] = {OwnSave::kSaved, OwnSave::kNotMade, OwnSave::kFileFailed,
                                 OwnSave::kRefused};

// A fact of a rule: required true, required false, or either.
enum Fact { kAny, kNo, kYes };

bool fits(Fact fact, bool value) {
  return fact == kAny || (fact == kYes) == value;
}

struct Rule {
  std::vector<LockStanding> standing;  // empty: any
  OwnSave own;
  Fact changed, unplaced, beside_saved, beside_kept;
  Where where;
  Why why;
  Unchanged unchanged;

  bool fits(const SaveFacts& f) const {
    bool standing_fits = standing.empty();
    for (LockStanding s : standing) standing_fits = standing_fits || s == f.standing;
    return standing_fits && own == f.own && excel::fits(changed, f.changed_on_disk) &&
           excel::fits(unplaced, f.unplaced) && excel::fits(beside_saved, f.beside_saved) &&
           excel::fits(beside_kept, f.beside_kept);
  }
};

constexpr auto kDel = LockStanding::kDeleted;
constexpr auto kHeldOrTaken = {LockStanding::kHeld, LockStanding::kTaken};

const std::vector<Rule>& rules() {
  using O = OwnSave;
  using W = Where;
  using Y = Why;
  using U = Unchanged;
  // clang-format off
  static const std::vector<Rule> table = {
      // standing, own save, changed, unplaced, beside saved, beside kept;
      //   where, why, unchanged
      // Saved in place: nothing else counts.
      {{}, O::kSaved, kAny, kAny, kAny, kAny,
       W::kWorkbook, Y::kNone, U::kYes},
      // Bytes that could not be made: no file beside is tried.
      {{}, O::kNotMade, kNo, kAny, kAny, kAny,
       W::kNowhere, Y::kNotMade, U::kYes},
      {{}, O::kNotMade, kYes, kAny, kAny, kAny,
       W::kNowhere, Y::kNotMade, U::kNo},
      // The workbook's file failed: the results beside it, or in a hidden file.
      {{}, O::kFileFailed, kAny, kAny, kYes, kAny,
       W::kBeside, Y::kOwnFileFailed, U::kYes},
      {{}, O::kFileFailed, kNo, kAny, kNo, kYes,
       W::kBesideHidden, Y::kOwnFileFailed, U::kYes},
      {{}, O::kFileFailed, kYes, kAny, kNo, kYes,
       W::kBesideHidden, Y::kOwnFileFailed, U::kNo},
      {{}, O::kFileFailed, kNo, kYes, kNo, kNo,
       W::kUnplacedFile, Y::kOwnFileFailed, U::kYes},
      {{}, O::kFileFailed, kYes, kYes, kNo, kNo,
       W::kUnplacedFile, Y::kOwnFileFailed, U::kNo},
      {{}, O::kFileFailed, kNo, kNo, kNo, kNo,
       W::kNowhere, Y::kOwnFileFailed, U::kYes},
      {{}, O::kFileFailed, kYes, kNo, kNo, kNo,
       W::kNowhere, Y::kOwnFileFailed, U::kNo},
      // Not written over the workbook: lock files deleted by hand where the
      // workbook is as read, else another program; a file of ours that
      // stays beside it is never said unchanged.
      {{kDel}, O::kRefused, kNo, kAny, kYes, kAny,
       W::kBeside, Y::kLockDeleted, U::kYes},
      {{kDel}, O::kRefused, kYes, kAny, kYes, kAny,
       W::kBeside, Y::kAnotherProgram, U::kYes},
      {kHeldOrTaken, O::kRefused, kAny, kAny, kYes, kAny,
       W::kBeside, Y::kAnotherProgram, U::kYes},
      {{kDel}, O::kRefused, kNo, kAny, kNo, kYes,
       W::kBesideHidden, Y::kLockDeleted, U::kUnlessFileStays},
      {{kDel}, O::kRefused, kYes, kAny, kNo, kYes,
       W::kBesideHidden, Y::kAnotherProgram, U::kUnlessFileStays},
      {kHeldOrTaken, O::kRefused, kAny, kAny, kNo, kYes,
       W::kBesideHidden, Y::kAnotherProgram, U::kUnlessFileStays},
      {{kDel}, O::kRefused, kNo, kYes, kNo, kNo,
       W::kUnplacedFile, Y::kLockDeleted, U::kNo},
      {{kDel}, O::kRefused, kYes, kYes, kNo, kNo,
       W::kUnplacedFile, Y::kAnotherProgram, U::kNo},
      {kHeldOrTaken, O::kRefused, kAny, kYes, kNo, kNo,
       W::kUnplacedFile, Y::kAnotherProgram, U::kNo},
      {{kDel}, O::kRefused, kNo, kNo, kNo, kNo,
       W::kNowhere, Y::kLockDeleted, U::kUnlessFileStays},
      {{kDel}, O::kRefused, kYes, kNo, kNo, kNo,
       W::kNowhere, Y::kAnotherProgram, U::kUnlessFileStays},
      {kHeldOrTaken, O::kRefused, kAny, kNo, kNo, kNo,
       W::kNowhere, Y::kAnotherProgram, U::kUnlessFileStays},
  };
  // clang-format on
  return table;
}

std::string facts_text(const SaveFacts& f) {
  return "standing " + std::to_string(static_cast<int>(f.standing)) + ", own save " +
         std::to_string(static_cast<int>(f.own)) + ", changed " +
         std::to_string(f.changed_on_disk) + ", unplaced " + std::to_string(f.unplaced) +
         ", beside saved " + std::to_string(f.beside_saved) + ", beside kept " +
         std::to_string(f.beside_kept);
}

TEST(SaveDecision, EveryCombinationOfFactsGoesWhereItsRuleSays) {
  int combinations = 0;
  for (LockStanding standing : kStandings)
    for (OwnSave own : kOwnSaves)
      for (int bits = 0; bits < 16; ++bits) {
        const SaveFacts facts{
            standing, own, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        ++combinations;
        SCOPED_TRACE(facts_text(facts));
        const Rule* match = nullptr;
        for (const Rule& rule : rules()) {
          if (!rule.fits(facts)) continue;
          ASSERT_EQ(match, nullptr) << "two rules fit";
          match = &rule;
        }
        ASSERT_NE(match, nullptr) << "no rule fits";
        const SaveDecision d = decide_save(facts);
        EXPECT_EQ(d.where, match->where);
        EXPECT_EQ(d.why, match->why);
        EXPECT_EQ(d.unchanged, match->unchanged);
        // The workbook's new file stays exactly where it is the only copy.
        EXPECT_EQ(d.keep_unplaced(), match->where == Where::kUnplacedFile);
        EXPECT_EQ(d.by_another(),
                  match->why == Why::kAnotherProgram || match->why == Why::kLockDeleted);
      }
  EXPECT_EQ(combinations, 3 * 4 * 16);
  // Only a save that made its bytes and could not place them, or was not
  // let write over the workbook, tries a new file beside it.
  EXPECT_FALSE(goes_beside(OwnSave::kSaved));
  EXPECT_FALSE(goes_beside(OwnSave::kNotMade));
  EXPECT_TRUE(goes_beside(OwnSave::kFileFailed));
  EXPECT_TRUE(goes_beside(OwnSave::kRefused));
}

}  // namespace
}  // namespace kelo::excel
