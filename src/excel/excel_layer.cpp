#include "excel/excel_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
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
#include "excel/sheet_cell.h"
#include "model/error_handler.h"
#include "model/model.h"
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
  host().message_box(text, style, german() ? "Excel-Arbeitsmappe" : "Excel workbook");
}

// A part of the workbook as the subject of a reason, on a line of its own;
// the predicate follows.
std::string part_named(const std::string& part, bool de) {
  return (de ? "der Teil" : "the part") + name_on_own_line(part);
}

std::string damaged_part_reason(const std::string& part, bool de) {
  if (part.empty())
    return de ? "ein Teil ohne Namen ist beschädigt" : "a part without a name is damaged";
  return part_named(part, de) + (de ? "ist beschädigt" : "is damaged");
}

// An entry of the zip archive as the subject, on a line of its own; the
// predicate follows.
std::string entry_named(const std::string& name, bool de) {
  if (name.empty()) return de ? "ein Eintrag ohne Namen " : "an entry without a name ";
  return (de ? "der Eintrag" : "the entry") + name_on_own_line(name);
}

// How the workbook's zip archive contradicts itself, naming the entries;
// empty where it does not.
std::string archive_fault_text(platform::ArchiveFault fault, const std::string& entry,
                               const std::string& other, bool de) {
  const auto named = [de](const std::string& name) { return entry_named(name, de); };
  switch (fault) {
    case platform::ArchiveFault::kSecondEndRecord:
      return de ? "das Zip-Archiv hat mehr als ein Inhaltsverzeichnis"
                : "the zip archive has more than one central directory";
    case platform::ArchiveFault::kReadManyWays:
      return de ? "das Zip-Archiv lässt sich auf mehr als eine Weise lesen"
                : "the zip archive can be read in more than one way";
    case platform::ArchiveFault::kHeaderDiffers:
      return named(entry) + (de ? "im Zip-Archiv widerspricht seinem Inhaltsverzeichnis"
                                : "in the zip archive contradicts its central directory");
    case platform::ArchiveFault::kEntriesOverlap:
      if (other.empty())
        return named(entry) + (de ? "im Zip-Archiv reicht in sein Inhaltsverzeichnis hinein"
                                  : "in the zip archive runs into its central directory");
      return named(entry) + (de ? "und " : "and ") + named(other) +
             (de ? "im Zip-Archiv überlappen sich" : "in the zip archive overlap");
    case platform::ArchiveFault::kInconsistent:
      return de ? "das Inhaltsverzeichnis des Zip-Archivs ist widersprüchlich"
                : "the central directory of the zip archive is inconsistent";
    case platform::ArchiveFault::kNamesReadApart:
      if (other.empty())
        return named(entry) + (de ? "im Zip-Archiv lässt sich auf mehr als eine Weise lesen: "
                                    "andere Zip-Programme lesen oder entpacken ihn unter einem "
                                    "anderen Namen"
                                  : "in the zip archive can be read in more than one way: other "
                                    "zip programs read or extract it under another name");
      return named(entry) + (de ? "und " : "and ") + named(other) +
             (de ? "im Zip-Archiv lassen sich auf mehr als eine Weise lesen: andere Zip-Programme "
                   "lesen oder entpacken sie unter einem Namen"
                 : "in the zip archive can be read in more than one way: other zip programs read "
                   "or extract them under one name");
    case platform::ArchiveFault::kNameAndCommentApart:
      return named(entry) + (de ? "im Zip-Archiv hat einen Namen und einen Kommentar, die sich in "
                                  "verschiedenen Kodierungen lesen; so gespeichert lässt er sich "
                                  "nicht zurückschreiben"
                                : "in the zip archive has a name and a comment that read in "
                                  "different encodings, which cannot be written back as stored");
    case platform::ArchiveFault::kNone:
      break;
  }
  return {};
}

// A file's size in MiB with one decimal (a comma in German), rounded up, so
// that a file just above a limit never reads as the limit.
std::string mib_text(std::uint64_t bytes, bool de) {
  constexpr std::uint64_t kMiB = 1ULL << 20;
  const std::uint64_t tenths = bytes / kMiB * 10 + ((bytes % kMiB) * 10 + kMiB - 1) / kMiB;
  return std::to_string(tenths / 10) + (de ? "," : ".") + std::to_string(tenths % 10) + " MiB";
}

std::string open_problem_text(const std::string& path, platform::WorkbookProblem problem,
                              const std::string& detail, int error_number = 0,
                              const std::string& missing_folder = {},
                              platform::ArchiveFault fault_of = platform::ArchiveFault::kNone,
                              const std::string& other_entry = {}, std::uint64_t file_size = 0) {
  const bool de = german();
  std::string m =
      (de ? "Die Arbeitsmappe" : "The workbook") + std::string("\r\n   ") + path + "\r\n";
  switch (problem) {
    case platform::WorkbookProblem::kNotFound:
      if (missing_folder.empty())
        m += de ? "wurde nicht gefunden." : "was not found.";
      else
        m += (de ? "wurde nicht gefunden: " : "was not found: ") +
             ending_sentence(missing_folder_reason(missing_folder, de));
      break;
    case platform::WorkbookProblem::kNotAFile:
      m += de ? "ist keine Datei." : "is not a file.";
      break;
    case platform::WorkbookProblem::kUnreadable:
      m += (de ? "kann nicht gelesen werden: " : "cannot be read: ") +
           ending_sentence(error_number != 0 ? system_reason(error_number, de) : detail);
      break;
    case platform::WorkbookProblem::kLocked:  // said by locked_problem_text
      break;
    case platform::WorkbookProblem::kNotAWorkbook: {
      m += de ? "ist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt"
              : "is no Excel workbook (.xlsx), or it is damaged";
      // What is wrong, where it is known: the archive's fault, or the part
      // that cannot be read.
      std::string why = archive_fault_text(fault_of, detail, other_entry, de);
      if (why.empty() && !detail.empty())
        why = part_named(detail, de) + (de ? "kann nicht gelesen werden" : "cannot be read");
      m += why.empty() ? "." : ": " + ending_sentence(why);
      m += "\r\n";
      m += de ? "Bitte wählen Sie eine gültige Arbeitsmappe aus: Speichern Sie diese im "
                "Tabellenkalkulationsprogramm als Excel-Arbeitsmappe (.xlsx) ohne Kennwort zum "
                "Öffnen und starten Sie die Berechnung mit dieser Datei."
              : "Please select a valid workbook: save this one in the spreadsheet program as an "
                "Excel workbook (.xlsx) without a password to open it, and start the calculation "
                "with that file.";
      break;
    }
    case platform::WorkbookProblem::kTooLarge: {
      const std::string largest = std::to_string(platform::kMaxFileSize >> 20) + " MiB";
      m += de ? "ist zu groß: sie ist " + mib_text(file_size, de) +
                    " groß, und das Programm liest nur Dateien bis " + largest +
                    " als Arbeitsmappe.\r\nBitte verkleinern Sie die Arbeitsmappe, etwa indem Sie "
                    "Blätter oder Bilder, die die Berechnung nicht braucht, in eine andere "
                    "Arbeitsmappe verschieben, und starten Sie die Berechnung erneut."
              : "is too large: it takes " + mib_text(file_size, de) +
                    ", and the program reads only files of up to " + largest +
                    " as workbooks.\r\nPlease make the workbook smaller, such as by moving sheets "
                    "or pictures the calculation does not need to another workbook, and start the "
                    "calculation again.";
      break;
    }
    case platform::WorkbookProblem::kNone:
      break;
  }
  return m;
}

// A workbook refused for its lock files, each told as the look that found
// them saw it (found: the lock file met, where none stands any more).
std::string locked_problem_text(const std::string& path,
                                const std::vector<platform::FoundLock>& locks,
                                const std::string& found) {
  const bool de = german();
  return (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path + "\r\n" +
         locked_text(locks, found, de);
}

// A lock file that could not be created, with the system's reason in the
// interface language, a missing folder named as the save names it.
std::string lock_problem_text(const std::string& path, const platform::FileResult& failure) {
  const bool de = german();
  const std::string reason = platform::file_reason(failure, de);
  return (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
         (de ? "\r\nkann nicht gesperrt werden: " : "\r\ncannot be locked: ") +
         ending_sentence(reason);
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
  const bool de = german();
  // The folder of the file itself, also where the path is a link from elsewhere.
  const fs::path folder = fs::path(real).parent_path();
  owners_only = replaceable.fault == platform::FileFault::kStickyFolder;
  const std::string copy =
      de ? "\r\nBitte kopieren Sie die Arbeitsmappe in einen Ordner, in den "
           "Sie schreiben dürfen, und starten Sie die Berechnung mit der Kopie."
         : "\r\nPlease copy the workbook to a folder you can write to and "
           "start the calculation with the copy.";
  if (owners_only) {
    const std::string whose_folder = user_words(replaceable.folder_owner, UserCase::kOf, de);
    const std::string whose_book = user_words(replaceable.file_owner, UserCase::kTo, de);
    show_problem(de ? "Die Arbeitsmappe\r\n   " + path +
                          "\r\nkann nicht gespeichert werden, denn der Ordner\r\n   " +
                          folder.string() + "\r\n(" + whose_folder +
                          ") erlaubt nur seinem Besitzer und dem Besitzer der Arbeitsmappe (" +
                          whose_book +
                          "), sie zu ersetzen; es wurde nichts berechnet.\r\nBitte kopieren Sie "
                          "die Arbeitsmappe in einen eigenen Ordner und starten Sie die "
                          "Berechnung mit der Kopie."
                    : "The workbook\r\n   " + path + "\r\ncannot be saved, as the folder\r\n   " +
                          folder.string() + "\r\n(" + whose_folder +
                          ") lets only its owner and the workbook's owner (" + whose_book +
                          ") replace the workbook; nothing was calculated.\r\nPlease copy the "
                          "workbook to a folder of your own and start the calculation with the "
                          "copy.");
  } else if (platform::is_read_only_file(path)) {
    // Its owner (or root) may give the file back the write bit it lacks;
    // anyone else, or on a read-only file system, calculates with a copy.
    struct stat st {};
    const bool may_allow = ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0 &&
                           (st.st_uid == ::geteuid() || ::geteuid() == 0) &&
                           !(::access(path.c_str(), W_OK) != 0 && errno == EROFS);
    show_problem((de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
                 (de ? "\r\nist schreibgeschützt; es wurde nichts berechnet."
                     : "\r\nis read-only; nothing was calculated.") +
                 (!may_allow ? copy
                  : de       ? "\r\nBitte erlauben Sie das Schreiben in die Datei (in ihren "
                               "Eigenschaften oder mit chmod u+w) und starten Sie die Berechnung "
                               "erneut."
                             : "\r\nPlease allow writing to the file (in its properties, or with "
                               "chmod u+w) and start the calculation again."));
  } else {
    show_problem((de ? "Der Ordner\r\n   " + folder.string() + "\r\nder Arbeitsmappe\r\n   " +
                           path + "\r\nist schreibgeschützt; es wurde nichts berechnet."
                     : "The folder\r\n   " + folder.string() + "\r\nof the workbook\r\n   " + path +
                           "\r\nis read-only; nothing was calculated.") +
                 copy);
  }
  return true;
}

constexpr int kMostResultsFiles = 999;
// Why save_beside found no name, worded in each language by reason_text.
constexpr std::string_view kTooManyResultsFiles = "too many results files";

// The name of the n-th results file of the workbook at path.
std::string results_file_name(const std::string& path, int n, bool in_german) {
  const std::filesystem::path p(path);
  return p.stem().string() + (in_german ? " - Ergebnisse" : " - results") +
         (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + p.extension().string();
}

bool is_results_file_name(const std::string& path, std::string_view name) {
  for (const bool in_german : {true, false})
    for (int n = 1; n <= kMostResultsFiles; ++n)
      if (name == results_file_name(path, n, in_german)) return true;
  return false;
}

// What saves of ours left when they failed or broke off beside the workbook
// real leads to: its own temporary files and those of its results files,
// and those of its lock files that no batch makes any more. A batch writes each file under that
// file's own lock, made before its hidden file: the workbook's under the lock the caller holds, a
// results file's under the lock of its name. So none of the workbook's is a save in progress, nor
// any of a results file that no batch of ours holds (a spreadsheet program's lock is no save of
// ours); those a batch holds are its own to judge. Each is judged by what it holds: only an
// unfinished save goes, or a second name of the file it was made for; every
// other one stays, as it may be the only copy of a batch's results or a
// file of the user's. One that is gone by the time it is looked at is
// neither. Returns the hidden files that stay for the user to look into:
// those, and every file under the second hidden name, which no sweep takes.
std::vector<HiddenFile> remove_leftovers(const platform::LockNames& names) {
  using Kind = HiddenFile::Kind;
  const std::string& real = names.real;
  std::vector<HiddenFile> kept;
  for (std::string& swap : platform::swap_files(real)) {
    // One the user may not read is for its owner to look into.
    const int error = ::faccessat(AT_FDCWD, swap.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
    kept.push_back(
        {std::move(swap), Kind::kSwap, {}, error == EACCES || error == EPERM ? error : 0});
  }
  const platform::LeftoverKeep judged = [&](const std::string& leftover) {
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
  };
  platform::remove_leftover_temp_files(real, 0, judged);
  // Those a lock file of ours was being made under go once no batch makes
  // it any more.
  const platform::LeftoverKeep in_making = platform::lock_temporary_in_making;
  platform::remove_leftover_temp_files(names.office, 0, in_making);
  platform::remove_leftover_temp_files(names.owner, 0, in_making);
  const std::filesystem::path folder = std::filesystem::path(real).parent_path();
  // A batch of ours killed as it wrote a results file left the lock of that
  // name: it goes as the workbook's own goes when it is opened, so that the
  // name is free again and its hidden files are judged below.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("~$") && is_results_file_name(real, name.substr(2)))
      platform::remove_stale_own_lock((folder / name.substr(2)).string());
  }
  // And what making those locks left, as for the workbook's own lock files.
  platform::remove_leftover_temp_files_in(
      folder.string(),
      [&](std::string_view name) {
        if (name.starts_with("~$")) return is_results_file_name(real, name.substr(2));
        return name.starts_with(".~lock.") && name.ends_with("#") &&
               is_results_file_name(real, name.substr(7, name.size() - 8));
      },
      0, in_making);
  // A results file a batch of ours holds (open as its workbook, or being
  // written beside it) has temporaries of that batch in the making. The
  // lock is looked at as each name is listed, after its hidden file was
  // made, so a batch's lock is always seen.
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

// Why libzip could not assemble the archive, by its error code (ZIP_ER_*)
// and the errno behind an error of the system.
std::string archive_reason(int archive_error, int error_number, bool de) {
  if (error_number != 0) return system_reason(error_number, de);
  switch (archive_error) {
    case ZIP_ER_MEMORY:
      return de ? "nicht genug Arbeitsspeicher" : "not enough memory";
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_EOF:
      return de ? "Lese- oder Schreibfehler" : "read or write error";
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return de ? "gepackte Daten sind beschädigt" : "packed data are damaged";
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
      return de ? "das Zip-Archiv ist widersprüchlich" : "the zip archive is inconsistent";
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return de ? "ein Teil ist auf eine nicht unterstützte Weise gepackt oder verschlüsselt"
                : "a part is packed or encrypted in a way that is not supported";
    default:
      return de ? "Fehler " + std::to_string(archive_error) + " der Zip-Bibliothek"
                : "zip library error " + std::to_string(archive_error);
  }
}

// Why a save failed, in the interface language: a part the budget refused
// or that is damaged, named; the system's reason in our words; what kept
// libzip from assembling the archive.
std::string reason_text(const std::string& error, const SaveReport& report, bool de) {
  if (!report.refused_part.empty())
    return part_named(report.refused_part, de) +
           (de ? "braucht mehr Arbeitsspeicher, als für die Arbeitsmappe übrig ist"
               : "needs more memory than is left for the workbook");
  if (report.damaged || !report.damaged_part.empty())
    return damaged_part_reason(report.damaged_part, de);
  if (error == kTooManyResultsFiles)
    return de ? "neben der Arbeitsmappe stehen schon " + std::to_string(kMostResultsFiles) +
                    " Ergebnisdateien"
              : "there are " + std::to_string(kMostResultsFiles) +
                    " results files beside the workbook already";
  if (!report.missing_folder.empty()) return missing_folder_reason(report.missing_folder, de);
  if (report.error_number != 0 || report.fault != platform::FileFault::kSystem) {
    platform::FileResult failure(false, report.error_number, error);
    failure.fault = report.fault;
    return platform::file_reason(failure, de);
  }
  if (report.too_large)
    return de ? "die Arbeitsmappe wäre mit den Ergebnissen größer als " +
                    std::to_string(platform::kMaxFileSize >> 20) +
                    " MiB, die größte Datei, die das Programm als Arbeitsmappe liest"
              : "with the results the workbook would be larger than " +
                    std::to_string(platform::kMaxFileSize >> 20) +
                    " MiB, the largest file the program reads as a workbook";
  if (report.not_read_back) {
    std::string how = archive_fault_text(report.read_back_fault, report.read_back_entry,
                                         report.read_back_other, de);
    if (how.empty())
      how = entry_named(report.read_back_entry, de) +
            (de ? "liest sich anders, als er geschrieben wurde"
                : "reads back unlike what was written");
    return (de ? "die geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde: "
               : "the workbook written does not read back as it was written: ") +
           how;
  }
  if (report.archive_error != 0) {
    const std::string why = archive_reason(report.archive_error, report.archive_error_number, de);
    return de ? "die Arbeitsmappe konnte nicht zusammengestellt werden (" + why + ")"
              : "the workbook could not be assembled (" + why + ")";
  }
  // Nothing above names it: the English text stays for the English box, a
  // German one says no more than we know.
  return de ? "die Ursache ist unbekannt" : error;
}

// The hidden file that holds the only copy of the results: never called
// one to throw away. Its folder may refuse a rename, and a file chooser
// hides it. results_file: it was made for a results file, whose name says
// so already.
std::string only_copy_text(const std::string& hidden, bool results_file, bool de) {
  return (de ? "Die Arbeitsmappe mit den Ergebnissen steht in der verborgenen Datei\r\n   " +
                   hidden + "\r\nDie Ergebnisse stehen in keiner anderen Datei. "
             : "The workbook with the results is kept in the hidden file\r\n   " + hidden +
                   "\r\nThe results are in no other file. ") +
         hidden_file_advice(true, de) + keep_advice(hidden, true, de, results_file);
}

// Our new file that stays under its hidden name, as it could not be
// removed: where the results stand in a file of their own, the workbook or
// the results file beside it (results_elsewhere), no longer needed; else
// their only copy.
std::string kept_text(const SaveReport& report, bool results_elsewhere, bool de) {
  if (report.kept.empty()) return {};
  if (!results_elsewhere) return only_copy_text(report.kept, false, de);
  const std::string why = system_reason(report.kept_error_number, de);
  return de ? "Die neue Fassung mit den Ergebnissen konnte nicht gelöscht werden (" + why +
                  ") und steht noch in der verborgenen Datei\r\n   " + report.kept +
                  "\r\nSie wird nicht mehr gebraucht und kann gelöscht werden."
            : "The new version with the results could not be removed (" + why +
                  ") and is still in the hidden file\r\n   " + report.kept +
                  "\r\nIt is no longer needed and may be deleted.";
}

// The texts that are not empty, one after the other on lines of their own.
std::string on_lines(std::initializer_list<std::string> texts) {
  std::string joined;
  for (const std::string& t : texts)
    if (!t.empty()) joined += (joined.empty() ? "" : "\r\n") + t;
  return joined;
}

// What follows "the workbook" in a sentence: its path on a line of its own
// where one is given (a message box), else a blank (the display).
std::string after_name(const std::string& path) {
  return path.empty() ? std::string(" ") : "\r\n   " + path + "\r\n";
}

// That the workbook at path (none: the display's words) could not be saved,
// and why (reason and report as saving_reason_text takes them), with
// unchanged "The file is unchanged." on a line of its own.
std::string not_saved_text(const std::string& path, const std::string& reason,
                           const SaveReport& report, bool unchanged, bool de) {
  return (de ? "Die Arbeitsmappe" : "The workbook") + after_name(path) +
         (de ? "konnte nicht gespeichert werden: " : "could not be saved: ") +
         on_lines({ending_sentence(reason_text(reason, report, de)),
                   unchanged ? (de ? "Die Datei ist unverändert." : "The file is unchanged.")
                             : std::string()});
}

// The results of a workbook that may not be overwritten, in a new file
// beside it: "NAME - Ergebnisse.xlsx" (or "- results" in English), then
// "NAME - Ergebnisse (2).xlsx" and so on; an existing file is never
// replaced. Each name is written under its own lock, taken before its hidden
// file is made, so that no batch that opens a file of that name (an earlier
// results file, say) and no sweep beside it takes our file in the making; a
// name that stands, or that another program or batch holds, is passed over
// before anything is written for it. Lock files of ours that could not be
// removed go to locks_left. too_large: the file is larger than the program
// reads as a workbook, which a new file may be (the workbook stays one it
// reads).
bool save_beside(platform::Workbook& workbook, const std::string& path, std::string& written,
                 std::string& error, SaveReport& report, std::vector<std::string>& locks_left,
                 bool& too_large) {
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
    for (std::string& left : lock->release()) locks_left.push_back(std::move(left));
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

long folder_limit(const std::string& folder, int name) {
  if (const FolderLimitQuery& query = folder_limit_query()) return query(folder, name);
  return ::pathconf(folder.c_str(), name);
}

// The longest name the folder of a workbook takes: its NAME_MAX, yet never
// more than 255 bytes, the limit of the usual file systems. Those that count
// a name in characters (vfat, exFAT, NTFS: 255 of UTF-16) report more bytes
// than 255 ASCII letters take, which they refuse all the same.
std::size_t longest_name_in(const std::string& folder) {
  constexpr std::size_t kUsual = 255;
  const long most = folder_limit(folder, _PC_NAME_MAX);
  // No answer, or no limit.
  if (most <= 0) return kUsual;
  return std::min(static_cast<std::size_t>(most), kUsual);
}

// The longest path the system takes for a file in folder, without the NUL
// that ends it: PATH_MAX, or less where the folder's file system says so.
std::size_t longest_path_in(const std::string& folder) {
  constexpr std::size_t kKernel = PATH_MAX;
  const long most = folder_limit(folder, _PC_PATH_MAX);
  const std::size_t limit = most <= 0 ? kKernel : std::min(static_cast<std::size_t>(most), kKernel);
  return limit - 1;
}

// The longest name the program may make beside the workbook real: the hidden
// file (".NAME.kelo-XXXXXX", see platform/safe_file.h) through which the
// office lock file (".~lock.NAME#", see platform/workbook_lock.h) of the last
// results name a save may try in the interface language is made
// ("NAME - Ergebnisse (999).xlsx": 19 + 8 + 13 bytes more than the
// workbook's name in German, 16 + 8 + 13 in English). Every other name is
// shorter: the results names before it and theirs, the workbook's own lock
// files and hidden files.
// The last results name counts, though a save seldom gets that far: it is
// the name the save may have to write the only copy of the results under,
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
  const bool de = german();
  const auto bytes = [de](std::size_t n) {
    return std::to_string(n) + (n == 1 ? (de ? " Byte" : " byte") : (de ? " Bytes" : " bytes"));
  };
  // The shortest name a workbook may have: a letter and its ending.
  constexpr std::size_t kShortestName = 6;  // "x.xlsx"
  std::string m = (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path + "\r\n";
  // No name at all leaves room there: the folder's file system is to blame.
  if (name_too_long && name_limit < added + kShortestName) {
    const bool link = path != real.string();
    if (de)
      m += (link ? "führt zur Datei" + name_on_own_line(real.string()) + "und diese liegt"
                 : std::string("liegt")) +
           " in einem Ordner, dessen Dateisystem Namen von höchstens " + bytes(name_limit) +
           " erlaubt, zu kurz für die Dateien, die das Programm neben einer Arbeitsmappe anlegt "
           "(Sperr- und Ergebnisdateien): Es braucht Namen von mindestens " +
           bytes(added + kShortestName) +
           ". Es wurde nichts berechnet.\r\nBitte legen Sie die Arbeitsmappe in einen "
           "Ordner auf einem anderen Dateisystem, etwa in Ihren persönlichen Ordner, und starten "
           "Sie die Berechnung erneut.";
    else
      m += (link ? "leads to the file" + name_on_own_line(real.string()) + "which is"
                 : std::string("is")) +
           " in a folder whose file system allows names of at most " + bytes(name_limit) +
           ", too short for the files the program writes beside a workbook (lock and results "
           "files): it needs names of " +
           bytes(added + kShortestName) +
           " at least. Nothing was calculated.\r\nPlease move the workbook to a folder on another "
           "file "
           "system, such as your home folder, and start the calculation again.";
    show_problem(m);
    return true;
  }
  // Of a name too long, the name; else of the path, the whole of it.
  const std::size_t size = name_too_long ? length : whole;
  const std::size_t limit = name_too_long ? name_limit : path_limit;
  const std::size_t shorter = size + added - limit;
  const std::size_t most = limit > added ? limit - added : 0;
  // A link of another name: the name that counts is the file's. Where the
  // path counts, it is the file's whole path the message gives.
  const bool link =
      name_too_long ? fs::path(path).filename() != real.filename() : path != real.string();
  const std::string letters =
      de ? " Buchstaben wie ä, ö, ü und ß zählen je zwei Bytes, Buchstaben ohne Umlaut oder "
           "Akzent und Ziffern je eines. Es wurde nichts berechnet.\r\n"
         : " Letters such as ä, é and ß take two bytes each, plain letters and digits one. "
           "Nothing was calculated.\r\n";
  if (de) {
    m += (link ? "führt zur Datei" + name_on_own_line(real.string()) + "und diese hat"
               : std::string("hat")) +
         (name_too_long ? " einen zu langen Namen" : " einen zu langen Pfad") +
         " für die Dateien, die das Programm neben ihr anlegt (Sperr- und Ergebnisdateien): " +
         (name_too_long ? "Der Name ist mit seiner Endung "
                        : "Der Pfad ist mit Ordnern, Namen "
                          "und Endung ") +
         bytes(size) + " lang und darf höchstens " + bytes(most) + " lang sein; er muss also um " +
         bytes(shorter) + " kürzer werden." + letters +
         (name_too_long ? "Bitte geben Sie der Arbeitsmappe einen kürzeren Namen und starten Sie "
                          "die Berechnung erneut."
                        : "Bitte legen Sie die Arbeitsmappe in einen Ordner mit kürzerem Pfad oder "
                          "geben Sie ihr einen kürzeren Namen und starten Sie die Berechnung "
                          "erneut.");
  } else {
    m += (link ? "leads to the file" + name_on_own_line(real.string()) + "which has"
               : std::string("has")) +
         (name_too_long ? " a name too long" : " a path too long") +
         " for the files the program writes beside it (lock and results files): " +
         (name_too_long ? "its name, with its ending, takes "
                        : "its path, with its folders, name and ending, takes ") +
         bytes(size) + " and may take at most " + bytes(most) + ", so it must be " +
         bytes(shorter) + " shorter." + letters +
         (name_too_long ? "Please give the workbook a shorter name and start the calculation "
                          "again."
                        : "Please move the workbook to a folder of a shorter path or give it a "
                          "shorter name, and start the calculation again.");
  }
  show_problem(m);
  return true;
}

}  // namespace

WorkbookOpened Excel_open_workbook(const std::string& path) {
  Excel_close();
  results_file().clear();
  // The workbook's lock files, and every file beside it, go by the file its
  // path leads to, resolved once here.
  const platform::LockNames names(path);
  if (bool owners_only = false; refuse_read_only(path, names.real, owners_only))
    return {false, true, {}, owners_only};
  using Problem = platform::WorkbookProblem;
  platform::WorkbookOpening opening = platform::Workbook::open(path);
  std::vector<platform::FoundLock> locks;
  // A lock the open met that is gone when it is looked at (a batch that
  // ended meanwhile) refuses nothing: the workbook is opened again, a few
  // times at most, and the take of our own lock below decides. One gone
  // each time is told as such, never as another program's.
  for (int tries = 0; tries < 3 && opening.problem == Problem::kLocked &&
                      (locks = platform::workbook_locks(names)).empty();
       ++tries)
    opening = platform::Workbook::open(path);
  if (!opening.workbook) {
    // A path or name the system does not take at all is too long for the
    // files beside it as well: said so, with by how much.
    if (opening.error_number == ENAMETOOLONG && refuse_long_name(path, names.real)) return {};
    show_problem(opening.problem == Problem::kLocked
                     ? locked_problem_text(path, locks, opening.detail)
                     : open_problem_text(path, opening.problem, opening.detail,
                                         opening.error_number, opening.missing_folder,
                                         opening.archive_fault, opening.other_entry,
                                         opening.file_size));
    return {};
  }
  if (refuse_long_name(path, names.real)) return {};
  std::string in_way;
  platform::FileResult failure;
  std::optional<platform::WorkbookLock> lock =
      platform::WorkbookLock::take(names, in_way, &failure, &locks);
  if (!lock) {
    show_problem(in_way.empty() ? lock_problem_text(path, failure)
                                : locked_problem_text(path, locks, in_way));
    return {};
  }
  std::vector<HiddenFile> hidden = remove_leftovers(names);
  OpenWorkbook& w = open_workbook();
  w.workbook = std::move(opening.workbook);
  w.path = path;
  w.real = names.real;
  w.lock = std::move(lock);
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
    const bool de = german();
    show_problem((de ? "Das Arbeitsblatt   " + name + "\r\nder Arbeitsmappe\r\n   " + path +
                           "\r\nkann nicht gelesen werden: "
                     : "The worksheet   " + name + "\r\nof the workbook\r\n   " + path +
                           "\r\ncannot be read: ") +
                 ending_sentence(damaged_part_reason(part, de)));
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

// What the saves of a close found and left, for the decision and the
// message.
struct CloseSaves {
  SaveFacts facts;
  std::string error;  // why the last save failed, in English
  SaveReport report;  // the workbook's own save's report
  // The workbook's own save failed at its file: why, and its report.
  std::string own_reason;
  SaveReport own_report;
  // The new file, complete, that could not be put in place: it stays until
  // the results read back from a new workbook beside it.
  platform::NewFile unplaced;
  // The results file beside the workbook, its save's report, whether it is
  // larger than the program reads, and lock files of its name that stay.
  std::string written;
  SaveReport beside;
  bool too_large = false;
  std::vector<std::string> results_locks_left;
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
  using Standing = platform::WorkbookLock::Standing;
  Standing standing = lock ? lock->standing() : Standing::kTaken;
  s.facts.own = OwnSave::kRefused;
  if (standing == Standing::kHeld) {
    // The save looks for another program's change itself, also at its last
    // moment before the rename, and asks the lock again with it (its files
    // may go while the bytes are built); a change or a lock lost seen there
    // goes beside.
    const auto saved = workbook.save_if_unchanged(s.error, &s.report, lock, &s.unplaced);
    if (saved == platform::Workbook::SaveOutcome::kLockLost) standing = lock->standing();
    s.facts.own = own_save(saved, s.report);
    if (s.facts.own == OwnSave::kFileFailed) {
      s.own_reason = s.error;
      s.own_report = s.report;
    }
  }
  s.facts.standing = standing == Standing::kHeld      ? LockStanding::kHeld
                     : standing == Standing::kDeleted ? LockStanding::kDeleted
                                                      : LockStanding::kTaken;
  s.facts.unplaced = static_cast<bool>(s.unplaced);
}

// The results to a new file beside the workbook; one that does not read back
// goes where the workbook's new file waits on it.
void save_results_beside(platform::Workbook& workbook, const std::string& real, CloseSaves& s) {
  bool saved =
      save_beside(workbook, real, s.written, s.error, s.beside, s.results_locks_left, s.too_large);
  if (saved && s.unplaced && !reads_back_beside(s.written, s.error, s.beside)) {
    saved = false;
    std::error_code ignored;
    std::filesystem::remove(s.written, ignored);
  }
  s.facts.beside_saved = saved;
  s.facts.beside_kept = !saved && !s.beside.kept.empty();
}

// The workbook's new file named in the report as one that stays, with why.
void unplaced_stays(CloseSaves& s, int removal) {
  s.report.kept = s.unplaced.keep();
  s.report.kept_error_number = removal;
}

// Acts on the decision: the workbook's new file kept or removed (where it
// cannot go, it is named as no longer needed), and the outcome made of it.
WorkbookSaving outcome_of(const SaveDecision& d, CloseSaves& s, const std::string& path) {
  using Where = SaveDecision::Where;
  using Outcome = WorkbookSaving::Outcome;
  if (d.where == Where::kWorkbook) return {Outcome::kSaved, path, {}, true, s.report};
  if (d.why == SaveDecision::Why::kNotMade)
    return {Outcome::kFailed, path, s.error, d.unchanged == SaveDecision::Unchanged::kYes,
            s.report};
  if (d.keep_unplaced())
    unplaced_stays(s, 0);
  else if (const int removal = s.unplaced.remove(); removal != 0)
    unplaced_stays(s, removal);
  WorkbookSaving saving;
  if (d.where == Where::kBeside) {
    results_file() = s.written;
    s.report.removed_fills = std::move(s.beside.removed_fills);
    saving = {Outcome::kSavedBeside, s.written, {}, true, s.report};
    saving.beside_too_large = s.too_large;
  } else {
    // Why it failed is the save beside's; the blocks the first save found
    // stay, and so does the hidden file that holds the results where the
    // save beside could not remove it.
    SaveReport failure = std::move(s.beside);
    std::string results_kept = std::move(failure.kept);
    failure.kept = std::move(s.report.kept);
    failure.kept_error_number = s.report.kept_error_number;
    failure.removed_fills = std::move(s.report.removed_fills);
    const bool unchanged =
        d.unchanged == SaveDecision::Unchanged::kYes ||
        (d.unchanged == SaveDecision::Unchanged::kUnlessFileStays && failure.kept.empty());
    saving = {Outcome::kFailed, path, s.error, unchanged, std::move(failure), d.by_another()};
    saving.results_kept = std::move(results_kept);
  }
  saving.own_reason = std::move(s.own_reason);
  saving.own_report = std::move(s.own_report);
  saving.lock_deleted = d.why == SaveDecision::Why::kLockDeleted;
  return saving;
}

// The message of a save: none where the workbook holds the results and no
// lock file stays.
void say(const WorkbookSaving& saving, const std::string& path, bool changed_on_disk) {
  const bool de = german();
  const std::string kept = saving_kept_text(saving, de);
  if (saving.outcome == WorkbookSaving::Outcome::kSaved) {
    // Saved, yet a lock file stays: said.
    if (!kept.empty())
      show_problem((de ? "Die Ergebnisse sind in der Arbeitsmappe\r\n   "
                       : "The results are saved in the workbook\r\n   ") +
                       path + (de ? "\r\ngespeichert.\r\n" : "\r\n") + kept,
                   mb::kOk + mb::kInformation);
    return;
  }
  if (saving.outcome == WorkbookSaving::Outcome::kFailed) {
    show_problem(saving_failure_text(saving, de));
    return;
  }
  const std::string why =
      saving.own_reason.empty()
          ? not_overwritten_text(path, saving.lock_deleted, de)
          : not_saved_text(path, saving.own_reason, saving.own_report, !changed_on_disk, de);
  show_problem(on_lines({why +
                             (de ? "\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe\r\n   "
                                 : "\r\nThe results are in the new workbook\r\n   ") +
                             saving.path,
                         beside_too_large_text(saving, de), kept}),
               mb::kOk + mb::kExclamation);
}

}  // namespace

WorkbookSaving Excel_close() {
  OpenWorkbook& w = open_workbook();
  std::unique_ptr<platform::Workbook> workbook = std::move(w.workbook);
  // Released on every way out (also when a message box throws) as it goes
  // out of scope, and after a save before anything is said, so that the
  // message can name the lock files that could not be removed.
  std::optional<platform::WorkbookLock> lock = std::exchange(w.lock, std::nullopt);
  const std::string path = std::move(w.path);
  const std::string real = std::move(w.real);
  if (!workbook) return {};
  if (!workbook->modified()) return {WorkbookSaving::Outcome::kSaved, path, {}};
  // Save: the workbook's own save, and where that cannot hold the results
  // (another program wrote the file or holds it, or the file failed), a new
  // file beside it; another program's work is never overwritten.
  CloseSaves saves;
  save_own(*workbook, lock ? &*lock : nullptr, saves);
  if (goes_beside(saves.facts.own)) save_results_beside(*workbook, real, saves);
  saves.facts.changed_on_disk = workbook->changed_on_disk();
  // Decide where the results are, and act on it.
  WorkbookSaving saving = outcome_of(decide_save(saves.facts), saves, path);
  // Lock files of ours that could not be removed: the workbook's, and those
  // of a results name written beside it.
  if (lock) saving.locks_left = lock->release();
  saving.locks_left.insert(saving.locks_left.end(), saves.results_locks_left.begin(),
                           saves.results_locks_left.end());
  // Say.
  say(saving, path, saves.facts.changed_on_disk);
  return saving;
}

std::string changed_by_another_text(const std::string& path, bool in_german) {
  const std::string workbook = (in_german ? "Die Arbeitsmappe" : "The workbook") + after_name(path);
  return workbook + (in_german ? "wurde während der Berechnung von einem anderen Programm geändert "
                                 "oder geöffnet und wird nicht überschrieben."
                               : "was changed or opened by another program during the "
                                 "calculation and is not overwritten.");
}

std::string saved_beside_why_text(const WorkbookSaving& saving, bool in_german) {
  if (saving.own_reason.empty()) return not_overwritten_text({}, saving.lock_deleted, in_german);
  return not_saved_text({}, saving.own_reason, saving.own_report, false, in_german);
}

std::string beside_too_large_text(const WorkbookSaving& saving, bool in_german) {
  if (!saving.beside_too_large) return {};
  const std::string largest = std::to_string(platform::kMaxFileSize >> 20) + " MiB";
  return in_german ? "Die neue Arbeitsmappe ist größer als " + largest +
                         ", die größte Datei, die das Programm als Arbeitsmappe liest. Bitte "
                         "verkleinern Sie die Arbeitsmappe vor ihrer nächsten Berechnung, etwa "
                         "indem Sie Blätter oder Bilder, die die Berechnung nicht braucht, in eine "
                         "andere Arbeitsmappe verschieben."
                   : "The new workbook is larger than " + largest +
                         ", the largest file the program reads as a workbook. Please make the "
                         "workbook smaller before its next calculation, such as by moving sheets "
                         "or pictures the calculation does not need to another workbook.";
}

std::string not_overwritten_text(const std::string& path, bool lock_deleted, bool in_german) {
  if (!lock_deleted) return changed_by_another_text(path, in_german);
  return (in_german ? "Die Sperrdateien der Arbeitsmappe" : "The lock files of the workbook") +
         after_name(path) +
         (in_german ? "wurden während der Berechnung gelöscht; da ein anderes Programm die "
                      "Arbeitsmappe inzwischen geöffnet haben kann, wird sie nicht überschrieben."
                    : "were deleted during the calculation; as another program may have opened "
                      "the workbook meanwhile, it is not overwritten.");
}

namespace {

// That no file holds the results, where none does, as a calculation run
// anew is the way back; else empty.
std::string lost_text(const WorkbookSaving& saving, bool in_german) {
  if (!saving.results_kept.empty() || !saving.report.kept.empty()) return {};
  return in_german ? "Die Ergebnisse sind verloren." : "The results are lost.";
}

}  // namespace

std::string saving_failure_text(const WorkbookSaving& saving, bool in_german) {
  const std::string why = ending_sentence(reason_text(saving.reason, saving.report, in_german));
  const std::string unchanged = in_german ? "Die Datei ist unverändert." : "The file is unchanged.";
  const std::string kept =
      kept_text(saving.report,
                saving.outcome != WorkbookSaving::Outcome::kFailed || !saving.results_kept.empty(),
                in_german);
  const std::string locks = locks_left_text(saving.locks_left, in_german);
  const std::string lost = lost_text(saving, in_german);
  // The workbook's own save that could not make its bytes: nothing was
  // written, and no new file would take what could not be made.
  if (!saving.changed_by_another && saving.own_reason.empty())
    return (in_german ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + saving.path +
           (in_german ? "\r\nkonnte nicht gespeichert werden: " : "\r\ncould not be saved: ") +
           on_lines({why, lost, saving.unchanged ? unchanged : std::string(), kept, locks});
  // Where the results stay in a hidden file, that comes first, and nothing
  // here says "unchanged" beside it.
  const std::string results = saving.results_kept.empty()
                                  ? std::string()
                                  : only_copy_text(saving.results_kept, true, in_german);
  return (saving.own_reason.empty()
              ? not_overwritten_text(saving.path, saving.lock_deleted, in_german)
              : not_saved_text(saving.path, saving.own_reason, saving.own_report, false,
                               in_german)) +
         (in_german ? "\r\nDie Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben "
                      "geschrieben werden: "
                    : "\r\nThe results could not be written to a new workbook beside it either: ") +
         on_lines(
             {why, lost, results, !kept.empty() || !results.empty() ? kept : unchanged, locks});
}

std::string saving_failure_display_text(const WorkbookSaving& saving, bool in_german) {
  // The message box's words: the workbook holds the other program's save,
  // or the results were to go beside it as well.
  if (saving.changed_by_another || !saving.own_reason.empty())
    return saving_failure_text(saving, in_german) + "\r\n";
  const std::string text = (in_german ? "Die Ergebnisse konnten nicht gespeichert werden: "
                                      : "The results could not be saved: ") +
                           ending_sentence(reason_text(saving.reason, saving.report, in_german)) +
                           "\r\n";
  const std::string lost = lost_text(saving, in_german);
  const std::string unchanged =
      saving.unchanged
          ? (in_german ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + saving.path +
                (in_german ? "\r\nist unverändert.\r\n" : "\r\nis unchanged.\r\n")
          : std::string();
  const std::string kept = saving_kept_text(saving, in_german);
  return text + (lost.empty() ? lost : lost + "\r\n") + unchanged +
         (kept.empty() ? kept : kept + "\r\n");
}

std::string saving_reason_text(const WorkbookSaving& saving, bool in_german) {
  return reason_text(saving.reason, saving.report, in_german);
}

std::string saving_removed_fills_text(const WorkbookSaving& saving, bool in_german) {
  const std::vector<std::string>& blocks = saving.report.removed_fills;
  if (blocks.empty()) return {};
  // A few named; the rest counted.
  constexpr std::size_t kNamed = 10;
  std::string text = in_german ? "Die Berechnung hat in den Bereich einer Matrixformel oder "
                                 "Datentabelle geschrieben; deren Formel wurde entfernt:"
                               : "The calculation wrote into the block of an array formula or "
                                 "data table; its formula was removed:";
  for (std::size_t i = 0; i < blocks.size() && i < kNamed; ++i) text += "\r\n   " + blocks[i];
  if (blocks.size() > kNamed) {
    const std::string more = std::to_string(blocks.size() - kNamed);
    text += in_german ? "\r\n   und " + more + " weitere" : "\r\n   and " + more + " more";
  }
  return text;
}

std::string saving_kept_text(const WorkbookSaving& saving, bool in_german) {
  return on_lines(
      {kept_text(saving.report, saving.outcome != WorkbookSaving::Outcome::kFailed, in_german),
       locks_left_text(saving.locks_left, in_german)});
}

const std::string& Excel_results_file() {
  return results_file();
}

void Excel_discard() {
  OpenWorkbook& w = open_workbook();
  w.workbook.reset();
  w.lock.reset();  // takes the lock files away
  w.path.clear();
  w.real.clear();
}

bool workbook_is_open() {
  return current() != nullptr;
}

void set_folder_limit_query(FolderLimitQuery query) {
  folder_limit_query() = std::move(query);
}

}  // namespace kelo::excel
