#include "excel/excel_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host.h"
#include "common/runtime_error.h"
#include "common/system_reason.h"
#include "excel/advice.h"
#include "excel/lock_text.h"
#include "excel/save_decision.h"
#include "excel/save_text.h"
#include "excel/sheet_cell.h"
#include "model/error_handler.h"
#include "model/model.h"
#include "platform/file_size_limit.h"
#include "platform/safe_file.h"
#include "platform/workbook_lock.h"

namespace kelo::excel {
namespace {

constexpr const char* kModule = "MODUL02EXCEL";

// The open workbook, the path it was opened by (which the messages name),
// the file that path leads to (its lock files and a results file go beside
// that), and its lock.
struct OpenWorkbook {
  std::unique_ptr<platform::Workbook> workbook;
  std::string path;
  std::string real;
  std::optional<platform::WorkbookLock> lock;
};

OpenWorkbook& open_workbook() {
  static OpenWorkbook w;
  return w;
}

std::unique_ptr<platform::Workbook>& current() {
  return open_workbook().workbook;
}

std::string& results_file() {
  static std::string path;
  return path;
}

using model::german;

void show_problem(const std::string& text, int style = mb::kOk + mb::kCritical) {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  model::messages().Msg_text = text;
  host().message_box(text, style, workbook_title(german()));
}

// Refuses a workbook that cannot be written before anything is computed
// for it: the file (a file without a write bit counts as read-only for
// root too), its folder, or a folder with the sticky bit that lets others
// replace it (owners_only). A file that cannot be read is said by the open.
// real: the file the path leads to.
bool refuse_read_only(const std::string& path, const std::string& real, bool& owners_only) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // What is missing or no file is said by the open.
  if (!fs::is_regular_file(path, ec)) return false;
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
    ::close(fd);
  else if (errno == EACCES)
    return false;
  const platform::FileResult replaceable = platform::check_replaceable(real);
  if (replaceable) return false;
  owners_only = replaceable.fault == platform::FileFault::kStickyFolder;
  ReadOnly what = ReadOnly::kFolder;
  if (owners_only) {
    what = ReadOnly::kOwnersOnly;
  } else if (platform::is_read_only_file(path)) {
    // Its owner (or root) may give the file back the write bit it lacks;
    // anyone else, or on a read-only file system, calculates with a copy.
    struct stat st {};
    const bool may_allow = ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0 &&
                           (st.st_uid == ::geteuid() || ::geteuid() == 0) &&
                           !(::access(path.c_str(), W_OK) != 0 && errno == EROFS);
    what = may_allow ? ReadOnly::kFileMayAllow : ReadOnly::kFile;
  }
  // The folder of the file itself, also where the path is a link from elsewhere.
  show_problem(
      read_only_text(what, path, fs::path(real).parent_path().string(), replaceable, german()));
  return true;
}

bool is_results_file_name(const std::string& path, std::string_view name) {
  // Every one begins with the workbook's name: others are passed over at once.
  if (!name.starts_with(std::filesystem::path(path).stem().string() + " - ")) return false;
  for (const bool in_german : {true, false})
    for (int n = 1; n <= kMostResultsFiles; ++n)
      if (name == results_file_name(path, n, in_german)) return true;
  return false;
}

// A hidden file of a save of ours, judged by what it holds: false where it
// goes (an unfinished save, or a second name of the file it was made for),
// true where it stays (named in kept for the user to look into, unless it is
// gone since it was listed).
bool judge_leftover(const std::string& leftover, std::vector<HiddenFile>& kept) {
  using Kind = HiddenFile::Kind;
  if (std::string lock = platform::workbook_lock_file(leftover); !lock.empty()) {
    kept.push_back({leftover, Kind::kOpen, std::move(lock)});
    return true;
  }
  if (platform::is_second_name_of_its_file(leftover)) return false;
  int error = 0;
  switch (platform::leftover_content(leftover, &error)) {
    case platform::LeftoverContent::kUnfinished:
      return false;
    case platform::LeftoverContent::kWholeArchive:
      kept.push_back({leftover, Kind::kWholeArchive});
      break;
    case platform::LeftoverContent::kNoArchive:
      kept.push_back({leftover, Kind::kNoArchive});
      break;
    case platform::LeftoverContent::kUnreadable:
      // Removed by someone else since it was listed: nothing to name.
      if (error == ENOENT) return true;
      kept.push_back({leftover, Kind::kUnreadable, {}, error});
      break;
  }
  return true;
}

// A batch of ours killed as it wrote a results file beside the workbook real
// leads to left the lock of that name: it goes as the workbook's own goes
// when it is opened, so that the name is free again and its hidden files are
// judged; and so does what making those locks left, once no batch makes them.
void remove_results_locks(const std::string& real) {
  const std::filesystem::path folder = std::filesystem::path(real).parent_path();
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("~$") && is_results_file_name(real, name.substr(2)))
      platform::remove_stale_own_lock((folder / name.substr(2)).string());
  }
  platform::remove_leftover_temp_files_in(
      folder.string(),
      [&](std::string_view name) {
        if (name.starts_with("~$")) return is_results_file_name(real, name.substr(2));
        return name.starts_with(".~lock.") && name.ends_with("#") &&
               is_results_file_name(real, name.substr(7, name.size() - 8));
      },
      0, platform::lock_temporary_in_making);
}

// What saves of ours left when they failed or broke off beside the workbook
// real leads to: its own temporary files and those of its results files,
// and those of its lock files that no batch makes any more. A batch writes
// each file under that file's own lock, made before its hidden file: the
// workbook's under the lock the caller holds, a results file's under the
// lock of its name. So none of the workbook's is a save in progress, nor any
// of a results file that no batch of ours holds (a spreadsheet program's
// lock is no save of ours); those a batch holds are its own to judge. Each
// is judged by what it holds (judge_leftover): every one that may be the
// only copy of a batch's results or a file of the user's stays. Returns the
// hidden files that stay for the user to look into: those, and every file
// under the second hidden name, which no sweep takes.
std::vector<HiddenFile> remove_leftovers(const platform::LockNames& names) {
  const std::string& real = names.real;
  std::vector<HiddenFile> kept;
  for (std::string& swap : platform::swap_files(real)) {
    // One the user may not read is for its owner to look into.
    int error = ::faccessat(AT_FDCWD, swap.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (error != EACCES && error != EPERM) error = 0;
    kept.push_back({std::move(swap), HiddenFile::Kind::kSwap, {}, error});
  }
  const platform::LeftoverKeep judged = [&](const std::string& leftover) {
    return judge_leftover(leftover, kept);
  };
  platform::remove_leftover_temp_files(real, 0, judged);
  platform::remove_leftover_temp_files(names.office, 0, platform::lock_temporary_in_making);
  platform::remove_leftover_temp_files(names.owner, 0, platform::lock_temporary_in_making);
  remove_results_locks(real);
  // A results file's lock is looked at as each name is listed, after its
  // hidden file was made, so a batch's lock is always seen.
  const std::filesystem::path folder = std::filesystem::path(real).parent_path();
  platform::remove_leftover_temp_files_in(
      folder.string(),
      [&](std::string_view name) {
        return is_results_file_name(real, name) &&
               !platform::held_by_a_batch((folder / name).string());
      },
      0, judged);
  std::sort(kept.begin(), kept.end(),
            [](const HiddenFile& a, const HiddenFile& b) { return a.path < b.path; });
  return kept;
}

using SaveReport = platform::Workbook::SaveReport;

// The results of a workbook that may not be overwritten, in a new file beside
// it (named as Excel_close says); an existing file is never replaced. Each name
// is written under its own lock, taken before its hidden file is made, so that
// no batch that opens a file of that name (an earlier results file, say) and no
// sweep beside it takes our file in the making; a name that stands, or that
// another program or batch holds, is passed over before anything is written for
// it. Lock files of ours that could not be removed go to locks_left. too_large:
// the file is larger than the program reads as a workbook, which a new file may
// be (the workbook stays one it reads).
bool save_beside(platform::Workbook& workbook, const std::string& path, std::string& written,
                 std::string& error, SaveReport& report,
                 std::vector<platform::LockLeft>& locks_left, bool& too_large) {
  namespace fs = std::filesystem;
  report.error_number = 0;
  std::vector<char> bytes;
  if (!workbook.save_to_bytes(bytes, error, &report)) return false;
  too_large = bytes.size() > platform::kMaxFileSize;
  const auto failed = [&](const platform::FileResult& why) {
    error = why.reason;
    report.error_number = why.error_number;
    report.fault = why.fault;
    report.missing_folder = why.folder;
    return false;
  };
  for (int n = 1; n <= kMostResultsFiles; ++n) {
    const std::string candidate =
        (fs::path(path).parent_path() / results_file_name(path, n, german())).string();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    // A lock a batch of ours left when it was killed holds no name.
    const platform::LockNames names(candidate);
    platform::remove_stale_own_lock(names);
    std::string in_way;
    platform::FileResult not_locked;
    std::optional<platform::WorkbookLock> lock =
        platform::WorkbookLock::take(names, in_way, &not_locked);
    if (!lock) {
      if (!in_way.empty()) continue;
      return failed(not_locked);
    }
    const platform::FileResult made =
        platform::create_file(candidate, std::string_view(bytes.data(), bytes.size()));
    for (platform::LockLeft& left : lock->release()) locks_left.push_back(std::move(left));
    if (made) {
      written = candidate;
      return true;
    }
    if (made.error_number != EEXIST) {
      // Its hidden file, where it stays, holds the results (a lock's holds none).
      report.kept = made.kept;
      return failed(made);
    }
  }
  error = kTooManyResultsFiles;
  return false;
}

// Whether the new workbook written beside reads back as a workbook: opened
// as a batch opens one. Where it does not, error and report say so.
bool reads_back_beside(const std::string& written, std::string& error, SaveReport& report) {
  const platform::WorkbookOpening back = platform::Workbook::open(written);
  if (back.workbook) return true;
  error = "the new workbook beside it does not read back: " + back.detail;
  if (back.problem == platform::WorkbookProblem::kNotAWorkbook) {
    report.not_read_back = true;
    report.read_back_fault = back.archive_fault;
    report.read_back_entry = back.detail;
    report.read_back_other = back.other_entry;
  } else {
    // Gone, or unreadable, the moment after it was written.
    report.error_number = back.error_number != 0 ? back.error_number : EIO;
  }
  return false;
}

FolderLimitQuery& folder_limit_query() {
  static FolderLimitQuery query;
  return query;
}

// The folder's limit of that name, yet never more than cap; cap where it
// gives no answer, or no limit.
std::size_t folder_limit(const std::string& folder, int name, std::size_t cap) {
  const long most =
      folder_limit_query() ? folder_limit_query()(folder, name) : ::pathconf(folder.c_str(), name);
  return most <= 0 ? cap : std::min(static_cast<std::size_t>(most), cap);
}

// The longest name the folder of a workbook takes: its NAME_MAX, yet never
// more than 255 bytes, the limit of the usual file systems. Those that count
// a name in characters (vfat, exFAT, NTFS: 255 of UTF-16) report more bytes
// than 255 ASCII letters take, which they refuse all the same.
std::size_t longest_name_in(const std::string& folder) {
  return folder_limit(folder, _PC_NAME_MAX, 255);
}

// The longest path the system takes for a file in folder, without the NUL
// that ends it: PATH_MAX, or less where the folder's file system says so.
std::size_t longest_path_in(const std::string& folder) {
  return folder_limit(folder, _PC_PATH_MAX, PATH_MAX) - 1;
}

// The longest name the program may make beside the workbook real: the hidden
// file (".NAME.kelo-XXXXXX", see platform/safe_file.h) through which the
// office lock file (".~lock.NAME#", see platform/workbook_lock.h) of the last
// results name a save may try in the interface language is made
// ("NAME - Ergebnisse (999).xlsx": 19 + 8 + 13 bytes more than the
// workbook's name in German, 16 + 8 + 13 in English). Every other name is
// shorter. The last results name counts, though a save seldom gets that
// far: the save may have to write the only copy of the results under it,
// and a workbook refused before anything is computed loses nothing. The
// language cannot change while a batch holds the workbook (the dialog is
// modal).
std::size_t longest_name_beside(const std::string& real) {
  constexpr std::size_t kLockAdds = 8;     // ".~lock." and "#"
  constexpr std::size_t kHiddenAdds = 13;  // "." and ".kelo-XXXXXX"
  return results_file_name(real, kMostResultsFiles, german()).size() + kLockAdds + kHiddenAdds;
}

// Refuses a workbook whose name or path leaves no room for the names the
// program makes beside it, before anything is made there or computed: so a
// batch never computes what it could not save beside the workbook. The name
// and the folder are those of the file the path leads to, beside which
// everything goes, and every file is made by its whole path from there.
bool refuse_long_name(const std::string& path, const std::string& real_path) {
  namespace fs = std::filesystem;
  const fs::path real(real_path);
  const std::string folder = real.parent_path().string();
  const std::size_t length = real.filename().string().size();
  const std::size_t added = longest_name_beside(real.string()) - length;
  const std::size_t name_limit = longest_name_in(folder);
  const std::size_t whole = real.string().size();
  const std::size_t path_limit = longest_path_in(folder);
  const bool name_too_long = length + added > name_limit;
  if (!name_too_long && whole + added <= path_limit) return false;
  // The message names the file the path leads to where that is another.
  const std::string file = path != real.string() ? real.string() : std::string();
  // The shortest name a workbook may have: a letter and its ending.
  constexpr std::size_t kShortestName = 6;  // "x.xlsx"
  // No name at all leaves room there: the folder's file system is to blame.
  if (name_too_long && name_limit < added + kShortestName) {
    show_problem(names_too_short_text(path, file, name_limit, added + kShortestName, german()));
    return true;
  }
  // Of a name too long, the name; else of the path, the whole of it.
  const std::size_t size = name_too_long ? length : whole;
  const std::size_t limit = name_too_long ? name_limit : path_limit;
  // A link of another name: the name that counts is the file's.
  const bool other_name = fs::path(path).filename() != real.filename();
  show_problem(too_long_text(path, name_too_long && !other_name ? std::string() : file,
                             name_too_long, size, limit > added ? limit - added : 0,
                             size + added - limit, german()));
  return true;
}

}  // namespace

WorkbookOpened Excel_open_workbook(const std::string& path) {
  Excel_close();
  results_file().clear();
  // The file the path leads to, resolved once: everything beside goes by it.
  const platform::LockNames names(path);
  if (bool owners_only = false; refuse_read_only(path, names.real, owners_only))
    return {false, true, {}, owners_only};
  using Problem = platform::WorkbookProblem;
  platform::WorkbookOpening opening = platform::Workbook::open(path, names);
  std::vector<platform::FoundLock> locks;
  // A lock the open met that is gone when it is looked at (a batch that
  // ended meanwhile) refuses nothing: the workbook is opened again, a few
  // times at most, and the take of our own lock below decides. One gone
  // each time is told as such, never as another program's.
  for (int tries = 0; tries < 3 && opening.problem == Problem::kLocked &&
                      (locks = platform::workbook_locks(names)).empty();
       ++tries)
    opening = platform::Workbook::open(path, names);
  if (!opening.workbook) {
    // A path or name the system does not take at all is too long for the
    // files beside it as well: said so, with by how much.
    if (opening.error_number == ENAMETOOLONG && refuse_long_name(path, names.real)) return {};
    show_problem(opening.problem == Problem::kLocked
                     ? locked_problem_text(path, locks, opening.detail, german())
                     : open_problem_text(path, opening, german()));
    return {};
  }
  if (refuse_long_name(path, names.real)) return {};
  std::string in_way;
  platform::FileResult failure;
  std::optional<platform::WorkbookLock> lock =
      platform::WorkbookLock::take(names, in_way, &failure, &locks, true);
  if (!lock) {
    show_problem(in_way.empty() ? lock_problem_text(path, failure, german())
                                : locked_problem_text(path, locks, in_way, german()));
    return {};
  }
  std::vector<HiddenFile> hidden = remove_leftovers(names);
  open_workbook() = {std::move(opening.workbook), path, names.real, std::move(lock)};
  if (!hidden.empty())
    show_problem(hidden_files_text(path, hidden, german()), mb::kOk + mb::kExclamation);
  return {true, false, std::move(hidden)};
}

bool Excel_select_worksheet(const std::string& name) {
  model::excel().Excel_sheet_name = name;
  if (!current()) throw RuntimeError(91);
  const platform::SheetSelection s = current()->select_sheet(name);
  if (s == platform::SheetSelection::kSelected) return true;
  // Nothing of this workbook is saved: the batch has not worked on it.
  const std::string path = current()->path();
  const std::string part = current()->sheet_part(name);
  Excel_discard();
  if (s == platform::SheetSelection::kMissing) {
    int16_t line = 0;
    Handle_runtime_error(RuntimeError(err::kSubscript), line, kModule, "Excel_select_worksheet");
  } else {
    show_problem(sheet_unreadable_text(name, path, part, german()));
  }
  return false;
}

platform::CellValue Excel_read_value(int32_t row, int32_t column) {
  if (!current()) throw RuntimeError(91);
  return current()->read(row, column);
}

excel_core::SheetCell Excel_read_sheet_cell(int32_t row, int32_t column) {
  return sheet_cell(Excel_read_value(row, column));
}

std::string Excel_read_cell(int32_t row, int32_t column) {
  return excel_core::cell_text(Excel_read_sheet_cell(row, column));
}

void Excel_write_cell(int32_t row, int32_t column, std::string_view text) {
  if (!current()) throw RuntimeError(91);
  current()->write_text(row, column, text);
}

void Excel_write_number(int32_t row, int32_t column, double value) {
  if (!current()) throw RuntimeError(91);
  current()->write_number(row, column, value);
}

void Excel_clear_block(int32_t row, int32_t column, int32_t rows, int32_t columns) {
  if (!current()) throw RuntimeError(91);
  current()->clear(row, column, rows, columns);
}

namespace {

// What the saves of a close found and left, for the decision and the message.
struct CloseSaves {
  SaveFacts facts;
  // The workbook's own save: why it failed, in English, and its report.
  std::string own_error;
  SaveReport own_report;
  // How its lock stood at the last look.
  platform::WorkbookLock::Seen seen;
  // The new file, complete, that could not be put in place: it stays until
  // the decision says the results are elsewhere, whatever ends the close.
  std::string unplaced;
  // The results file beside the workbook, its save's failure and report,
  // whether it is larger than the program reads, and lock files of its name
  // that stay.
  std::string written;
  std::string beside_error;
  SaveReport beside;
  bool too_large = false;
  std::vector<platform::LockLeft> results_locks_left;
};

OwnSave own_save(platform::Workbook::SaveOutcome saved, const SaveReport& report) {
  using Save = platform::Workbook::SaveOutcome;
  if (saved == Save::kSaved) return OwnSave::kSaved;
  if (saved != Save::kFailed) return OwnSave::kRefused;
  // Where the bytes were made and only their file failed (a write error,
  // a full disk or a quota at the sync or the close, the last step), or
  // they would be larger than the program reads, a new file beside the
  // workbook may still take the results: they are never lost to the file.
  return report.file_failed || report.too_large ? OwnSave::kFileFailed : OwnSave::kNotMade;
}

void save_own(platform::Workbook& workbook, platform::WorkbookLock* lock, CloseSaves& s) {
  s.facts.own = OwnSave::kRefused;
  // The save looks for another program's change itself, also at its last
  // moment before the rename, and asks the lock again with it (its files
  // may go while the bytes are built); a change or a lock lost seen there
  // goes beside.
  if (lock != nullptr && lock->held())
    s.facts.own = own_save(
        workbook.save_if_unchanged(s.own_error, &s.own_report, lock, &s.unplaced), s.own_report);
  if (lock != nullptr) s.seen = lock->last_seen();
  s.facts.standing = s.seen.standing;
  s.facts.unplaced = !s.unplaced.empty();
}

// The results to a new file beside the workbook; one that does not read back
// goes where the workbook's new file waits on it.
void save_results_beside(platform::Workbook& workbook, const std::string& real, CloseSaves& s) {
  bool saved = save_beside(workbook, real, s.written, s.beside_error, s.beside,
                           s.results_locks_left, s.too_large);
  if (saved && !s.unplaced.empty() && !reads_back_beside(s.written, s.beside_error, s.beside)) {
    saved = false;
    std::error_code ignored;
    std::filesystem::remove(s.written, ignored);
  }
  s.facts.beside_saved = saved;
  s.facts.beside_kept = !saved && !s.beside.kept.empty();
}

// Acts on the decision: the workbook's new file kept as the only copy, or
// removed (named where it cannot go), and the outcome made of it.
WorkbookSaving outcome_of(const SaveDecision& d, CloseSaves& s, const std::string& path) {
  using Where = SaveDecision::Where;
  WorkbookSaving saving{path, d};
  if (d.where == Where::kWorkbook || d.why == SaveDecision::Why::kNotMade) {
    saving.reason = std::move(s.own_error);
    saving.report = std::move(s.own_report);
    return saving;
  }
  if (d.keep_unplaced()) {
    saving.results_kept = s.unplaced;
  } else if (const int removal = platform::remove_new_file(s.unplaced); removal != 0) {
    saving.unplaced_left = s.unplaced;
    saving.unplaced_error = removal;
  }
  if (d.why == SaveDecision::Why::kOwnFileFailed) {
    saving.own_reason = std::move(s.own_error);
    saving.own_report = std::move(s.own_report);
  }
  if (d.why == SaveDecision::Why::kLockUnseen) {
    saving.unseen_lock = s.seen.file;
    saving.unseen_error = s.seen.error_number;
  }
  if (d.where == Where::kBeside) {
    saving.path = results_file() = s.written;
    saving.report.removed_fills = std::move(s.beside.removed_fills);
    saving.beside_too_large = s.too_large;
  } else {
    // Why it failed is the save beside's, whose hidden file holds the
    // results where it stays.
    saving.reason = std::move(s.beside_error);
    saving.report = std::move(s.beside);
    if (d.where == Where::kBesideHidden) saving.results_kept = std::move(saving.report.kept);
  }
  return saving;
}

// The message of a save: none where the workbook holds the results and no
// lock file stays.
void say(const WorkbookSaving& saving, const std::string& path) {
  const bool de = german();
  switch (saving.outcome()) {
    case WorkbookSaving::Outcome::kSaved:
      if (const std::string kept = saving_kept_text(saving, de); !kept.empty())
        show_problem(saved_with_kept_text(saving.path, kept, de), mb::kOk + mb::kInformation);
      return;
    case WorkbookSaving::Outcome::kSavedBeside:
      show_problem(saved_beside_text(path, saving, de), mb::kOk + mb::kExclamation);
      return;
    case WorkbookSaving::Outcome::kFailed:
      show_problem(saving_failure_text(saving, de));
      return;
  }
}

}  // namespace

WorkbookSaving::Outcome WorkbookSaving::outcome() const {
  if (decision.where == SaveDecision::Where::kWorkbook) return Outcome::kSaved;
  return decision.where == SaveDecision::Where::kBeside ? Outcome::kSavedBeside : Outcome::kFailed;
}

WorkbookSaving Excel_close() {
  // Its lock is released on every way out (also when a message box throws)
  // as it goes out of scope, and after a save before anything is said, so
  // that the message can name the lock files that could not be removed.
  OpenWorkbook w = std::exchange(open_workbook(), {});
  if (!w.workbook) return {};
  if (!w.workbook->modified()) return {w.path};
  // Save: the workbook's own save, and where that cannot hold the results
  // (another program wrote the file or holds it, or the file failed), a new
  // file beside it; another program's work is never overwritten.
  CloseSaves saves;
  save_own(*w.workbook, w.lock ? &*w.lock : nullptr, saves);
  if (goes_beside(saves.facts.own)) save_results_beside(*w.workbook, w.real, saves);
  const auto on_disk = w.workbook->on_disk();
  saves.facts.changed_on_disk = on_disk == platform::Workbook::OnDisk::kChanged;
  saves.facts.unseen_on_disk = on_disk == platform::Workbook::OnDisk::kUnseen;
  WorkbookSaving saving = outcome_of(decide_save(saves.facts), saves, w.path);
  saving.folder = std::filesystem::path(w.real).parent_path().string();
  if (const int e = saving.report.error_number; e == EACCES || e == EPERM)
    saving.closed = platform::closed_folder(saving.folder);
  if (saving.report.error_number == EFBIG) saving.size_limit = platform::file_size_limit();
  // Lock files of ours that could not be removed: the workbook's, and those
  // of a results name written beside it.
  if (w.lock) saving.locks_left = w.lock->release();
  saving.locks_left.insert(saving.locks_left.end(), saves.results_locks_left.begin(),
                           saves.results_locks_left.end());
  say(saving, w.path);
  return saving;
}

const std::string& Excel_results_file() {
  return results_file();
}

void Excel_discard() {
  open_workbook() = {};  // its lock takes the lock files away
}

bool workbook_is_open() {
  return current() != nullptr;
}

void set_folder_limit_query(FolderLimitQuery query) {
  folder_limit_query() = std::move(query);
}

}  // namespace kelo::excel