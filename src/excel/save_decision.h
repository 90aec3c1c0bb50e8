#pragma once

// Where the results of a batch are once its workbook is closed: the facts
// the saves report, and the one decision made of them. Nothing here looks at
// a file; Excel_close gathers the facts, acts on the outcome and words it.

namespace kelo::excel {

// The workbook's lock as the close last saw it: held; its files deleted by
// hand; or taken by another program.
enum class LockStanding { kHeld, kDeleted, kTaken };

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
  // The workbook is no longer the file the batch read.
  bool changed_on_disk = false;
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
  // Why the results are not in the workbook.
  enum class Why { kNone, kNotMade, kOwnFileFailed, kAnotherProgram, kLockDeleted };
  // Whether the workbook is still the file that was read, for the message:
  // kUnlessFileStays is yes where the workbook's new file could be removed.
  enum class Unchanged { kYes, kNo, kUnlessFileStays };
  Where where = Where::kWorkbook;
  Why why = Why::kNone;
  Unchanged unchanged = Unchanged::kYes;
  // The workbook's new file stays, as the only copy; else it goes.
  bool keep_unplaced() const { return where == Where::kUnplacedFile; }
  // Another program, not the workbook's own save, sent the results away.
  bool by_another() const { return why == Why::kAnotherProgram || why == Why::kLockDeleted; }
};

// Whether the results are to go to a new file beside the workbook.
bool goes_beside(OwnSave own);

SaveDecision decide_save(const SaveFacts& facts);

}  // namespace kelo::excel
