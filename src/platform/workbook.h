#pragma once
// Workbooks (.xlsx) read and written in place: a zip of XML parts, opened
// with libzip and pugixml. No spreadsheet program takes part.
//
// Any valid workbook is accepted, whoever wrote it: shared or inline
// strings, any styles, cells and rows with or without their reference
// attribute or type, numbers in any valid notation, parts with namespace
// prefixes. Saving writes the changed sheets and the workbook part (which
// asks a spreadsheet program to recalculate on load); every other part's
// data are copied byte for byte, libzip writing the archive. The file is
// replaced through replace_file_checked
// (platform/safe_file.h): a temporary file, synced, then a rename over the
// workbook right after a last look that it is still the one that was read.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_file.h"
#include "platform/workbook_lock.h"

namespace kelo::platform {

// The largest part of a workbook that is read, uncompressed. The sheet
// variable_input_result of the steady template with conductor data per row,
// filled to its last row (10004) in every input and result column, takes
// 28.8 MiB; four times that, rounded up to a power of two, is the cap. A
// larger part is damage (or a zip bomb), not data.
inline constexpr std::uint64_t kMaxPartSize = 128ULL << 20;

// What the parsed parts of one workbook may take in memory together, as
// estimated from their text before they are parsed (each tag, text run and
// attribute, and what the sheet index adds per row and cell). The filled
// sheet above takes about 300 MB parsed (estimated at 297 MiB); four times
// that would not keep opening a workbook below 600 MB, so the cap is what
// does: with a file at kMaxFileSize, opening and selecting peaks near
// 430 MB, saving near 520 MB. A sheet of tiny cells takes fifty times its
// size parsed; such a part is refused by its name before it is parsed.
inline constexpr std::uint64_t kMaxParsedSize = 384ULL << 20;

// The largest file that is read as a workbook; the filled one above takes
// 3.4 MB. A larger file (as too large where it has the frame of a zip
// archive), or one that neither begins nor ends as a zip archive, is refused
// before it is read.
inline constexpr std::uint64_t kMaxFileSize = 32ULL << 20;

enum class CellKind {
  kEmpty,
  kNumber,
  kText,
  // A value that is no number and no text to a batch: a boolean, an error
  // value, a date or time, a malformed number. Its text is what the cell
  // shows ("TRUE", "#DIV/0!", "2024-05-01") and never reads as a number.
  kRefused,
};

// What a refused cell holds, so that the program can put it into the
// user's words.
enum class RefusedValue {
  kOther,  // a formula without a stored value, or a date beyond the calendar
  kTruth,  // number: 1 true, 0 false
  kError,  // text: the error value as the file stores it ("#N/A")
  kDate,   // number: days since 30 December 1899 (whole: a date; 0 to below 1: a time of day)
};

struct CellValue {
  CellKind kind = CellKind::kEmpty;
  double number = 0.0;  // kNumber; kRefused: see refused
  std::string text;     // kText, kRefused
  // kRefused: a formula whose value the workbook does not store (text is
  // the formula). A plain reference to a cell of the same sheet is followed
  // instead.
  bool formula_without_value = false;
  RefusedValue refused = RefusedValue::kOther;  // kRefused
};

enum class WorkbookProblem {
  kNone,
  kNotFound,      // nothing at the path
  kNotAFile,      // a folder or another kind of file
  kUnreadable,    // the system refused to read it (detail: its reason)
  kLocked,        // open in a spreadsheet program (detail: the lock file)
  kNotAWorkbook,  // no workbook inside, or a damaged part (detail: which; empty when no zip
                  // or the entry has no name)
  kTooLarge,      // a zip archive larger than kMaxFileSize, not read (file_size: its size)
};

enum class SheetSelection {
  kSelected,
  kMissing,  // no worksheet of that name
  kDamaged,  // the sheet's part cannot be read
};

// How the zip archive of a file refused as kNotAWorkbook contradicts
// itself, so that readers could take different parts from it.
enum class ArchiveFault {
  kNone,
  kSecondEndRecord,      // more than one end of a central directory a reader could take
  kReadManyWays,         // readers that look for the central directory otherwise find another
  kHeaderDiffers,        // an entry's local header disagrees with its central record (detail)
  kEntriesOverlap,       // the data of two entries overlap (detail, other_entry; that empty:
                         // the entry runs into the central directory)
  kInconsistent,         // the central directory cannot be read as libzip read it
  kNameAndCommentApart,  // an entry's name and comment read in different encodings, which
                         // libzip cannot write back as stored (detail)
  kNamesReadApart,       // a zip reader reads or extracts an entry (detail) under the name of
                         // another (other_entry), or cannot under its own (other_entry empty)
};

class Workbook;

struct WorkbookOpening {
  std::unique_ptr<Workbook> workbook;  // empty unless problem is kNone
  WorkbookProblem problem = WorkbookProblem::kNone;
  std::string detail;
  int error_number = 0;  // kUnreadable: errno behind detail
  // kNotFound through a link: the folder it leads into, which is missing.
  std::string missing_folder;
  // kNotAWorkbook: what contradicts itself in the archive; detail and
  // other_entry name the entries.
  ArchiveFault archive_fault = ArchiveFault::kNone;
  std::string other_entry;
  std::uint64_t file_size = 0;  // kTooLarge
};

class Workbook {
 public:
  // Opens the workbook at path; a problem comes back with its detail. A lock
  // of ours that no batch holds any more is removed first; any other lock
  // refuses the workbook. A part larger than kMaxPartSize, or
  // whose parsed form would exceed kMaxParsedSize, is refused as damage,
  // naming the part, as are a relationship part with an overlong
  // relationship, two sheets in one part, two entries of one name, a
  // sheet whose XML is not well-formed (see xlsx::SheetStream: expat's
  // verdict, nesting deeper than 256 levels, declared entities, attributes
  // the document type gives by default) and any other part opening reads
  // that is damaged so. So is any other entry the save would copy as it is
  // stored (a picture) whose data do not hold as StoredPart checks them
  // (its checksum, its sizes, its compressed data; encrypted or packed
  // otherwise; larger than kMaxPartSize): the save would fail for it. A file
  // larger than kMaxFileSize is not read: kTooLarge where it begins and ends
  // as a zip archive, else no workbook. So is an archive that
  // contradicts itself (archive_fault): a second end record, a local header
  // that disagrees with its central record, entries whose data overlap.
  static WorkbookOpening open(const std::string& path);
  // The same with the lock files' names already made from the path (the
  // path resolved once for all a batch does beside the workbook).
  static WorkbookOpening open(const std::string& path, const LockNames& names);
  // The same from bytes already read (path is where save writes them).
  static WorkbookOpening from_bytes(std::vector<char> bytes, const std::string& path);

  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const std::string& path() const;
  std::vector<std::string> sheet_names() const;

  // Makes the sheet of that name (exactly as written) current. On any other
  // answer than kSelected no sheet is current, so nothing can be read from or
  // written to a sheet that was meant to be another.
  // A sheet whose part would exceed kMaxParsedSize is kDamaged.
  SheetSelection select_sheet(std::string_view name);
  // The part that holds the sheet of that name ("xl/worksheets/sheet1.xml"),
  // to name a damaged one; empty when there is none.
  std::string sheet_part(std::string_view name) const;
  bool has_current_sheet() const;
  const std::string& current_sheet_name() const;

  // Cells of the current sheet, rows and columns counted from 1. Without a
  // current sheet these raise run-time error 91; an address outside the
  // sheet raises 1004.
  //
  // A formula that is a plain reference to a cell of the same sheet reads as
  // the referenced cell; any other formula reads as its last value.
  CellValue read(int32_t row, int32_t column) const;
  // A text value, kept as it is (inline string); the cell keeps its style.
  void write_text(int32_t row, int32_t column, std::string_view text);
  // A number value; the cell keeps its style. A value that is not finite
  // raises error 6.
  void write_number(int32_t row, int32_t column, double value);
  // Empties the cells of a block; styled cells keep their style.
  void clear(int32_t first_row, int32_t first_column, int32_t rows, int32_t columns);

  bool modified() const;
  // Whether the file is the one that was read (or last saved), or changed
  // (size, modification time or inode, or gone), or cannot be looked at
  // (error_number says why). Always as read for a workbook made from bytes.
  enum class OnDisk { kAsRead, kChanged, kUnseen };
  OnDisk on_disk(int* error_number = nullptr) const;
  bool changed_on_disk() const { return on_disk() == OnDisk::kChanged; }
  // Writes the changes to the file (nothing when there are none), unless
  // another program wrote the file since it was read or last saved: that is
  // looked at before the new bytes are built and again once they are
  // synced, right before the rename (another program's save between that
  // look and the rename is not seen). kChangedOnDisk: another program's
  // change ended the save, and the workbook keeps its changes; their file
  // is left as it is. kFailed says why in error, and the file is unchanged.
  // lock, where given, is asked with that last look: where it no longer
  // holds the workbook (its files deleted, or another's appeared), the save
  // ends as kLockLost, the file as for kChangedOnDisk.
  enum class SaveOutcome { kSaved, kChangedOnDisk, kFailed, kLockLost };
  // What a save found besides its outcome, for a message in the user's
  // language; error says the same in English.
  struct SaveReport {
    // The part kMaxParsedSize left no room for (the save failed for it).
    std::string refused_part;
    // An entry whose stored data are damaged (its checksum, its sizes or
    // its compressed data do not hold; damaged_part names it, which may be
    // empty), stored or deflated alike, a sheet whose XML is not
    // well-formed (it would keep its stale values), a sheet whose shared
    // formulas' blocks overlap over and over (tangled), a part written
    // anew whose source could not be read, or content types that nest
    // deeper than 256 levels (the calculation chain could not go): the save
    // failed for it, before anything was written.
    bool damaged = false;
    std::string damaged_part;
    // Where libzip could not assemble the archive: its error code (ZIP_ER_*)
    // and, for an error of the system, the errno behind it.
    int archive_error = 0;
    int archive_error_number = 0;
    // The blocks of array formulas and data tables the batch wrote into,
    // whose formulas went with the save ("S!A1:A3"), in the order found.
    std::vector<std::string> removed_fills;
    // The saved archive would be larger than kMaxFileSize, which no open
    // reads: nothing was written (save_to_bytes gives such bytes all the
    // same, for a new file).
    bool too_large = false;
    // The archive written, opened as a workbook's is opened, did not read
    // back as written: nothing was written. read_back_fault says how its
    // layout fails (read_back_entry and read_back_other name the entries);
    // kNone: the entry read_back_entry reads back unlike the one it was
    // written from.
    bool not_read_back = false;
    ArchiveFault read_back_fault = ArchiveFault::kNone;
    std::string read_back_entry, read_back_other;
    // errno of the system call that failed the save (0: none did), for the
    // reason in the user's language.
    int error_number = 0;
    // What the file operation found itself where that failed the save (a
    // name that holds no regular file, say), beside error_number.
    FileFault fault = FileFault::kSystem;
    // With error_number ENOENT or ENOTDIR where known: the folder that is missing.
    std::string missing_folder;
    // The bytes were made, and writing them to the file or putting it in
    // place failed (error_number says why: a write error, a full disk or a
    // quota at the sync or the close, the hidden file gone, or the rename):
    // a new file may still take them, where the folder and the disk allow.
    bool file_failed = false;
    // Our new file, complete, that could not be removed after a failure
    // (".NAME.kelo-XXXXXX" beside the workbook): its path, and the errno of
    // why, for the reason in the user's language.
    std::string kept;
    int kept_error_number = 0;
  };
  // unplaced, where given with a report: a failure once the new file was
  // complete leaves that file and gives its path there instead of removing
  // it (see replace_file_checked).
  SaveOutcome save_if_unchanged(std::string& error, SaveReport* report = nullptr,
                                const WorkbookLock* lock = nullptr,
                                std::string* unplaced = nullptr);
  // The same, true only when saved.
  bool save(std::string& error);
  // The bytes save would write. False, naming the part in error (and in
  // report), where kMaxParsedSize leaves no room for a part it must edit,
  // for the places of a sheet's formulas as it looks for stale values, or
  // for a sheet it must parse whole to do so (one not in UTF-8). Bytes
  // larger than kMaxFileSize are given too: save refuses them, as no open
  // would read them back, but a new file may take them.
  bool save_to_bytes(std::vector<char>& bytes, std::string& error, SaveReport* report = nullptr);

 private:
  struct Impl;
  explicit Workbook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A formula's references moved by rows and columns, as a formula copied that
// far (absolute parts stay; a reference moved off the sheet becomes #REF!).
std::string shift_formula(std::string_view formula, int32_t rows, int32_t columns);

// What a formula's value may depend on: the blocks of cells of its own sheet
// it names, or unsure when it may reach further (another sheet, several
// sheets or another workbook, a defined name, INDIRECT or OFFSET, a call of
// a defined name or of a function the formula language does not define, a
// table reference, a spilled block, ':' between operands that are no plain
// addresses, what the formula language has no place for).
struct CellBlock {
  int32_t first_row = 0, first_column = 0, last_row = 0, last_column = 0;
  bool operator==(const CellBlock&) const = default;
  bool holds(int32_t row, int32_t column) const {
    return row >= first_row && row <= last_row && column >= first_column && column <= last_column;
  }
};
struct FormulaReferences {
  bool unsure = false;
  std::vector<CellBlock> blocks;
};
FormulaReferences formula_references(std::string_view formula, std::string_view own_sheet);

// "A1"-style name of a cell; 0 when the text is no such name.
std::string cell_name(int32_t row, int32_t column);

// What a file a save may have left under its hidden name holds, judged by
// its bytes alone (never by whether it opens as a workbook). Only an
// unfinished save may go: every other file may hold the only copy of
// results, or be a file of the user's.
enum class LeftoverContent {
  kUnfinished,    // empty, or the start of a zip archive without its end
  kWholeArchive,  // a zip archive written to its end, whatever it holds
  kNoArchive,     // something else: no save of ours
  kUnreadable,    // could not be read (error_number says why)
};
LeftoverContent leftover_content(const std::string& path, int* error_number = nullptr);

}  // namespace kelo::platform
