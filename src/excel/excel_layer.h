#pragma once
// The workbook of a batch. There is no spreadsheet program to drive: the
// chosen .xlsx file is read and written in place (platform/workbook), one
// workbook and one current worksheet at a time, on the interface thread.
//
// What differs from driving a spreadsheet program: a workbook that cannot be
// opened, and a sheet the workbook lacks, are reported and leave nothing
// current, so no batch reads from or writes to the wrong workbook or sheet;
// closing saves only what changed, and a failed save leaves the file as it
// was and says why.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "excel/core/cell_numbers.h"
#include "excel/save_decision.h"
#include "platform/workbook.h"

namespace kelo::excel {

// Opens the workbook at path as the batch's workbook (closing, with saving,
// one still open). Refused after its message when it cannot be opened, when
// the file or its folder cannot be written, or when a folder with the
// sticky bit lets only others replace it (read_only: nothing may be
// computed for it), or when a spreadsheet program holds it. While it is
// open, lock files beside it tell other programs it is in use. Lock files,
// leftovers and results files go by the file the path leads to (links
// followed, "." and ".." resolved), so every path to one workbook is one
// workbook. Leftovers of an earlier save that failed or broke off are
// judged by what they hold: only an unfinished save of ours goes (empty, or
// a zip archive without its end, or a second name of the file it was made
// for); every other one stays, and a notice names it.
struct HiddenFile {
  enum class Kind {
    kSwap,          // ".NAME.kelo-XXXXXX.swap" of an earlier version, which no sweep takes
    kWholeArchive,  // a zip archive written to its end, whatever it holds
    kNoArchive,     // no zip archive, so no save of ours: perhaps the user's
    kOpen,          // a lock file beside it (lock): open in another program
    kUnreadable,    // could not be read (error_number says why)
  };
  std::string path;
  Kind kind = Kind::kWholeArchive;
  std::string lock{};
  int error_number = 0;  // why it could not be read (kUnreadable; kSwap where the user may not)
};
struct WorkbookOpened {
  bool ok = false;
  bool read_only = false;
  // The hidden files beside it that a save may have left and that stay for
  // the user to look into, by their paths.
  std::vector<HiddenFile> hidden_files{};
  // read_only as the folder has the sticky bit and lets only its owner and
  // the file's owner replace the file.
  bool owners_only = false;
  explicit operator bool() const { return ok; }
};
WorkbookOpened Excel_open_workbook(const std::string& path);
// The notice naming those files, what each may hold, that they are hidden,
// and that the user should look into them, keep what they need (a workbook
// copied under a name ending in .xlsx to a folder they may write to) and
// remove them, and how to make that copy (in a file manager, or by lines to
// paste in a terminal); in German or in English. Empty when there are none.
// Another user's file that the user may not read is left to its owner, whom
// the notice names; a file the user may not remove (another user's in a
// folder with the sticky bit) is never asked to be removed: the notice
// names who may remove it.
std::string hidden_files_text(const std::string& path, const std::vector<HiddenFile>& files,
                              bool in_german);

// Sets Excel_sheet_name and makes that sheet current. False when the
// workbook has none of that name (or it is damaged): the message names the
// sheet and the workbook is closed without saving anything.
bool Excel_select_worksheet(const std::string& name);

// A cell of the current sheet as the readers take it: empty, a number in the
// user's notation, a text, or a refused value in the user's words. Without a
// current sheet: run-time error 91.
std::string Excel_read_cell(int32_t row, int32_t column);
platform::CellValue Excel_read_value(int32_t row, int32_t column);
// The same as the batches judge it.
excel_core::SheetCell Excel_read_sheet_cell(int32_t row, int32_t column);

// A text into a cell of the current sheet (the batches write their results
// as texts), or a number; the cell keeps its style.
void Excel_write_cell(int32_t row, int32_t column, std::string_view text);
void Excel_write_number(int32_t row, int32_t column, double value);
// Empties a block of cells, keeping their styles.
void Excel_clear_block(int32_t row, int32_t column, int32_t rows, int32_t columns);

// Saves what changed and closes the workbook, releasing its lock files;
// nothing when none is open, so it may be called any number of times. When
// the file changed on disk since it was read, or another program locked it,
// it is not overwritten: the results go to a new file beside it
// ("NAME - Ergebnisse.xlsx", "NAME - results.xlsx", then "... (2).xlsx" and
// so on), and a message says so; a change made between the save's last
// look and its rename is not seen. A failed save leaves the file unchanged and says
// why; where it failed after the batch computed for a reason opening could
// not foresee (the new file could not be written, synced, closed or put in
// place, or it would be larger than the program reads), the results go
// beside it as well, and the message says both. The workbook's new file,
// complete, that could not be put in place stays until the new workbook
// beside it reads back; where nothing beside could be written it is named
// as the only copy of the results, and where no file holds them the
// message says they are lost.
struct WorkbookSaving {
  enum class Outcome { kSaved, kSavedBeside, kFailed };
  // The file that holds the results: the workbook, or the new file beside it
  // (kSavedBeside); where none does, the workbook. Empty when none was open.
  std::string path;
  // Where the results are, why not in the workbook, and whether the workbook
  // is said unchanged: what the messages say.
  SaveDecision decision{};
  // Where the results are not saved: why the last save failed, in English
  // (see saving_reason_text), and its report; that of the save beside the
  // workbook where one was tried. Saved: the blocks the save wrote into.
  std::string reason{};
  platform::Workbook::SaveReport report{};
  // kOwnFileFailed: why the workbook's own save failed at its file, and
  // its report.
  std::string own_reason{};
  platform::Workbook::SaveReport own_report{};
  // kUnplacedFile, kBesideHidden: the hidden file, complete, that holds the
  // only copy of the results.
  std::string results_kept{};
  // The workbook's new file that was no longer needed and could not be
  // removed, and why (errno).
  std::string unplaced_left{};
  int unplaced_error = 0;
  // kLockUnseen: the lock file that could not be looked at, and why.
  std::string unseen_lock{};
  int unseen_error = 0;
  // kSavedBeside: the new workbook is larger than the program reads as a
  // workbook.
  bool beside_too_large = false;
  // Lock files of the batch that could not be removed (a folder gone
  // read-only, say), with why, which the message and the display name.
  std::vector<platform::LockLeft> locks_left{};
  // The folder of the file the workbook's path leads to, where new files go;
  // where the last save was refused there (EACCES, EPERM), the folder on its
  // way that is closed. Its file-size limit, where it met one (EFBIG).
  std::string folder{};
  platform::ClosedFolder closed{};
  unsigned long long size_limit = 0;
  Outcome outcome() const;
  explicit operator bool() const { return outcome() != Outcome::kFailed; }
};
WorkbookSaving Excel_close();
// Why a save failed, in German or in English: the system's text, or a part
// the memory budget refused in our words.
std::string saving_reason_text(const WorkbookSaving& saving, bool in_german);
// Why the results of a save went to a new workbook beside it (kSavedBeside),
// for the display: another program's change, or the workbook's own save
// that failed (own_reason), without the path; and, where that new workbook
// is larger than the program reads, what to do (else empty).
std::string saved_beside_why_text(const WorkbookSaving& saving, bool in_german);
std::string beside_too_large_text(const WorkbookSaving& saving, bool in_german);
// A failed save as its message box says it, whole, in German or in English:
// the workbook's own save that could not make its bytes, or one whose results
// could not go beside the workbook either. Each ends its reason with a full
// stop; a part or folder it names stands on a line of its own.
std::string saving_failure_text(const WorkbookSaving& saving, bool in_german);
// The same for the progress display, each line ended.
std::string saving_failure_display_text(const WorkbookSaving& saving, bool in_german);
// What a save left beside the workbook under a hidden name, and why, and
// the lock files that stay, in German or in English; empty when it left
// nothing.
std::string saving_kept_text(const WorkbookSaving& saving, bool in_german);
// The blocks of array formulas and data tables a saved batch wrote into,
// whose formulas it removed, one a line, in German or in English; empty
// when there were none.
std::string saving_removed_fills_text(const WorkbookSaving& saving, bool in_german);
// The file the last close wrote the results to instead of the workbook;
// empty when it saved the workbook itself (or nothing since the last open).
const std::string& Excel_results_file();
// Closes the workbook without saving it.
void Excel_discard();

bool workbook_is_open();

// Test hook: when set, answers in place of pathconf(3) where the opening
// asks a workbook's folder for its limits (_PC_NAME_MAX, _PC_PATH_MAX), for
// file systems a test cannot make. Empty by default.
using FolderLimitQuery = std::function<long(const std::string& folder, int name)>;
void set_folder_limit_query(FolderLimitQuery query);

}  // namespace kelo::excel
