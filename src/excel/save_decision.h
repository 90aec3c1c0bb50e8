#pragma once

// Where the results of a batch are once its workbook is closed: the facts
// the saves report, and the one decision made of them, which the messages
// read. Nothing here looks at a file; Excel_close gathers the facts, acts on
// the outcome and words it.

#include "platform/workbook_lock.h"

namespace kelo::excel {

// The workbook's lock as the close last saw it: held; its files deleted by
// hand; taken by another program; or one of its files not to be looked at.
using LockStanding = platform::WorkbookLock::Standing;

// What the workbook's own save came to.
enum class OwnSave {
  kSaved,
  // Its bytes could not be made: nothing was written, and a new file
  // beside the workbook would fail alike.
  kNotMade,
  // The bytes were made and their file failed (a write, sync, close or the
  // rename), or they are larger than the program reads.
  kFileFailed,
  // Not written over the workbook: its lock was not held, or another
  // program's change or a lock lost was seen.
  kRefused,
};

struct SaveFacts {
  LockStanding standing = LockStanding::kHeld;
  OwnSave own = OwnSave::kSaved;
  // The workbook is no longer the file the batch read; or cannot be looked at.
  bool changed_on_disk = false, unseen_on_disk = false;
  // The workbook's new file, complete, could not be put in place.
  bool unplaced = false;
  // The results file beside the workbook was written (and read back where
  // the workbook's new file waits on it).
  bool beside_saved = false;
  // It failed, and its hidden file, complete, holds the results.
  bool beside_kept = false;
};

struct SaveDecision {
  enum class Where {
    kWorkbook,
    kBeside,        // in the results file beside the workbook
    kUnplacedFile,  // only in the workbook's new file, under its hidden name
    kBesideHidden,  // only in the hidden file of the save beside
    kNowhere,
  };
  // Why the results are not in the workbook (kLockUnseen: a lock file of it
  // could not be looked at).
  enum class Why { kNone, kNotMade, kOwnFileFailed, kAnotherProgram, kLockDeleted, kLockUnseen };
  Where where = Where::kWorkbook;
  Why why = Why::kNone;
  // The messages say the workbook is unchanged: it is the file that was
  // read, and no file of ours holds the results beside it.
  bool unchanged = true;
  // The workbook's new file stays, as the only copy; else it goes.
  bool keep_unplaced() const { return where == Where::kUnplacedFile; }
};

// Whether the results are to go to a new file beside the workbook.
bool goes_beside(OwnSave own);

SaveDecision decide_save(const SaveFacts& facts);

}  // namespace kelo::excel
