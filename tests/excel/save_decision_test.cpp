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
  static const std::vector<Rule> table = {
      // Saved in place: nothing else counts.
      {{}, OwnSave::kSaved, kAny, kAny, kAny, kAny, Where::kWorkbook, Why::kNone, Unchanged::kYes},
      // Bytes that could not be made: no file beside is tried.
      {{},
       OwnSave::kNotMade,
       kNo,
       kAny,
       kAny,
       kAny,
       Where::kNowhere,
       Why::kNotMade,
       Unchanged::kYes},
      {{},
       OwnSave::kNotMade,
       kYes,
       kAny,
       kAny,
       kAny,
       Where::kNowhere,
       Why::kNotMade,
       Unchanged::kNo},
      // The workbook's file failed: the results beside it, or in a hidden file.
      {{},
       OwnSave::kFileFailed,
       kAny,
       kAny,
       kYes,
       kAny,
       Where::kBeside,
       Why::kOwnFileFailed,
       Unchanged::kYes},
      {{},
       OwnSave::kFileFailed,
       kNo,
       kAny,
       kNo,
       kYes,
       Where::kBesideHidden,
       Why::kOwnFileFailed,
       Unchanged::kYes},
      {{},
       OwnSave::kFileFailed,
       kYes,
       kAny,
       kNo,
       kYes,
       Where::kBesideHidden,
       Why::kOwnFileFailed,
       Unchanged::kNo},
      {{},
       OwnSave::kFileFailed,
       kNo,
       kYes,
       kNo,
       kNo,
       Where::kUnplacedFile,
       Why::kOwnFileFailed,
       Unchanged::kYes},
      {{},
       OwnSave::kFileFailed,
       kYes,
       kYes,
       kNo,
       kNo,
       Where::kUnplacedFile,
       Why::kOwnFileFailed,
       Unchanged::kNo},
      {{},
       OwnSave::kFileFailed,
       kNo,
       kNo,
       kNo,
       kNo,
       Where::kNowhere,
       Why::kOwnFileFailed,
       Unchanged::kYes},
      {{},
       OwnSave::kFileFailed,
       kYes,
       kNo,
       kNo,
       kNo,
       Where::kNowhere,
       Why::kOwnFileFailed,
       Unchanged::kNo},
      // Not written over the workbook: lock files deleted by hand where the
      // workbook is as read, else another program.
      {{kDel},
       OwnSave::kRefused,
       kNo,
       kAny,
       kYes,
       kAny,
       Where::kBeside,
       Why::kLockDeleted,
       Unchanged::kYes},
      {{kDel},
       OwnSave::kRefused,
       kYes,
       kAny,
       kYes,
       kAny,
       Where::kBeside,
       Why::kAnotherProgram,
       Unchanged::kYes},
      {kHeldOrTaken, OwnSave::kRefused, kAny, kAny, kYes, kAny, Where::kBeside,
       Why::kAnotherProgram, Unchanged::kYes},
      {{kDel},
       OwnSave::kRefused,
       kNo,
       kAny,
       kNo,
       kYes,
       Where::kBesideHidden,
       Why::kLockDeleted,
       Unchanged::kUnlessFileStays},
      {{kDel},
       OwnSave::kRefused,
       kYes,
       kAny,
       kNo,
       kYes,
       Where::kBesideHidden,
       Why::kAnotherProgram,
       Unchanged::kUnlessFileStays},
      {kHeldOrTaken, OwnSave::kRefused, kAny, kAny, kNo, kYes, Where::kBesideHidden,
       Why::kAnotherProgram, Unchanged::kUnlessFileStays},
      {{kDel},
       OwnSave::kRefused,
       kNo,
       kYes,
       kNo,
       kNo,
       Where::kUnplacedFile,
       Why::kLockDeleted,
       Unchanged::kNo},
      {{kDel},
       OwnSave::kRefused,
       kYes,
       kYes,
       kNo,
       kNo,
       Where::kUnplacedFile,
       Why::kAnotherProgram,
       Unchanged::kNo},
      {kHeldOrTaken, OwnSave::kRefused, kAny, kYes, kNo, kNo, Where::kUnplacedFile,
       Why::kAnotherProgram, Unchanged::kNo},
      {{kDel},
       OwnSave::kRefused,
       kNo,
       kNo,
       kNo,
       kNo,
       Where::kNowhere,
       Why::kLockDeleted,
       Unchanged::kUnlessFileStays},
      {{kDel},
       OwnSave::kRefused,
       kYes,
       kNo,
       kNo,
       kNo,
       Where::kNowhere,
       Why::kAnotherProgram,
       Unchanged::kUnlessFileStays},
      {kHeldOrTaken, OwnSave::kRefused, kAny, kNo, kNo, kNo, Where::kNowhere, Why::kAnotherProgram,
       Unchanged::kUnlessFileStays},
  };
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
