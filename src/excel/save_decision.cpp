#include "excel/save_decision.h"

namespace kelo::excel {

bool goes_beside(OwnSave own) {
  return own == OwnSave::kFileFailed || own == OwnSave::kRefused;
}

SaveDecision decide_save(const SaveFacts& facts) {
  using D = SaveDecision;
  const bool changed = facts.changed_on_disk, as_read = !changed && !facts.unseen_on_disk;
  if (facts.own == OwnSave::kSaved) return {};
  // Bytes that could not be made would fail a new file as well.
  if (facts.own == OwnSave::kNotMade) return {D::Where::kNowhere, D::Why::kNotMade, as_read};
  // Not let write over the workbook: its lock files deleted by hand, or one
  // that could not be looked at, where nothing else shows another program,
  // are said as such.
  D::Why why = D::Why::kOwnFileFailed;
  if (facts.own == OwnSave::kRefused) {
    why = D::Why::kAnotherProgram;
    if (!changed && facts.standing == LockStanding::kDeleted) why = D::Why::kLockDeleted;
    if (!changed && facts.standing == LockStanding::kUnseen) why = D::Why::kLockUnseen;
  }
  // The save beside's own hidden file holds the results where it stays;
  // else the workbook's new file, complete, is their only copy.
  const D::Where where = facts.beside_saved  ? D::Where::kBeside
                         : facts.beside_kept ? D::Where::kBesideHidden
                         : facts.unplaced    ? D::Where::kUnplacedFile
                                             : D::Where::kNowhere;
  // Unchanged only as read: after the workbook's own save that failed, or a
  // save refused that left the results nowhere. Beside a hidden file of
  // ours that holds them, nothing is said unchanged.
  bool unchanged = as_read && (why == D::Why::kOwnFileFailed || where == D::Where::kNowhere);
  if (where == D::Where::kBesideHidden || where == D::Where::kUnplacedFile) unchanged = false;
  return {where, why, unchanged};
}

}  // namespace kelo::excel
