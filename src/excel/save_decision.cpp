#include "excel/save_decision.h"

namespace kelo::excel {

bool goes_beside(OwnSave own) {
  return own == OwnSave::kFileFailed || own == OwnSave::kRefused;
}

SaveDecision decide_save(const SaveFacts& facts) {
  using D = SaveDecision;
  const D::Unchanged as_read = facts.changed_on_disk ? D::Unchanged::kNo : D::Unchanged::kYes;
  if (facts.own == OwnSave::kSaved) return {};
  // Bytes that could not be made would fail a new file as well.
  if (facts.own == OwnSave::kNotMade) return {D::Where::kNowhere, D::Why::kNotMade, as_read};
  // Its lock files deleted by hand, where nothing else shows another
  // program, are said as such.
  D::Why why = D::Why::kOwnFileFailed;
  if (facts.own == OwnSave::kRefused)
    why = facts.standing == LockStanding::kDeleted && !facts.changed_on_disk
              ? D::Why::kLockDeleted
              : D::Why::kAnotherProgram;
  if (facts.beside_saved) return {D::Where::kBeside, why, D::Unchanged::kYes};
  // The save beside's own hidden file holds the results where it stays;
  // else the workbook's new file, complete, is their only copy.
  D::Where where = D::Where::kNowhere;
  if (facts.beside_kept)
    where = D::Where::kBesideHidden;
  else if (facts.unplaced)
    where = D::Where::kUnplacedFile;
  // Where a file of ours stays beside another program's workbook, the
  // workbook is not simply theirs: never said unchanged.
  D::Unchanged unchanged = as_read;
  if (why != D::Why::kOwnFileFailed)
    unchanged =
        where == D::Where::kUnplacedFile ? D::Unchanged::kNo : D::Unchanged::kUnlessFileStays;
  return {where, why, unchanged};
}

}  // namespace kelo::excel
