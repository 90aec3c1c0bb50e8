#pragma once

// The messages of opening and saving a batch's workbook, as whole sentences
// per language with named slots (see excel/sentences.h); excel_layer does
// what they say. de: German, else English. A path "on a line of its own"
// stands as a message box keeps it whole (name_on_own_line). The texts of a
// save's outcome that excel_layer.h declares are worded here as well.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_file.h"
#include "platform/workbook.h"
#include "platform/workbook_lock.h"

namespace kelo::excel {

struct WorkbookSaving;

// How many results files the program writes beside one workbook at most.
inline constexpr int kMostResultsFiles = 999;
// Why a save beside found no name: the save's error, which the texts word.
inline constexpr std::string_view kTooManyResultsFiles = "too many results files";

// The title of the program's message boxes about a workbook.
std::string workbook_title(bool de);

// The name of the n-th results file of the workbook at path:
// "NAME - Ergebnisse.xlsx" (or "- results" in English), then
// "NAME - Ergebnisse (2).xlsx" and so on.
std::string results_file_name(const std::string& path, int n, bool de);

// Why the workbook at path cannot be opened (opening.problem is not
// kLocked, which locked_problem_text says).
std::string open_problem_text(const std::string& path, const platform::WorkbookOpening& opening,
                              bool de);

// The workbook refused for its lock files, each told as the look that found
// them saw it (found: the lock file met, where none stands any more).
std::string locked_problem_text(const std::string& path,
                                const std::vector<platform::FoundLock>& locks,
                                const std::string& found, bool de);

// A lock file that could not be created, with the system's reason.
std::string lock_problem_text(const std::string& path, const platform::FileResult& failure,
                              bool de);

// Why a workbook that cannot be written is refused before anything is
// computed: a folder with the sticky bit that lets only the owners of the
// folder and of the file replace it (replaceable names them), a file that
// is read-only (may_allow: this user may give it its write bit back), or
// its folder (folder: the folder of the file itself).
enum class ReadOnly { kOwnersOnly, kFile, kFileMayAllow, kFolder };
std::string read_only_text(ReadOnly what, const std::string& path, const std::string& folder,
                           const platform::FileResult& replaceable, bool de);

// A workbook refused as its name or path leaves no room for the names the
// program makes beside it. file: where the path is a link, the file it leads
// to, else empty. Sizes in bytes.
// The folder's file system takes no name long enough (needed) at all:
std::string names_too_short_text(const std::string& path, const std::string& file,
                                 std::size_t name_limit, std::size_t needed, bool de);
// Its name (name) or its whole path is size long, may be most long, and so
// must be shorter by shorter.
std::string too_long_text(const std::string& path, const std::string& file, bool name,
                          std::size_t size, std::size_t most, std::size_t shorter, bool de);

// A worksheet of the workbook at path whose part (its name) is damaged.
std::string sheet_unreadable_text(const std::string& sheet, const std::string& path,
                                  const std::string& part, bool de);

// A close that saved the workbook at path, yet left the lock files that
// kept (saving_kept_text) names.
std::string saved_with_kept_text(const std::string& path, const std::string& kept, bool de);

// A close that saved the results beside the workbook at path (kSavedBeside).
std::string saved_beside_text(const std::string& path, const WorkbookSaving& saving, bool de);

}  // namespace kelo::excel
