#include "excel/advice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/system_reason.h"
#include "platform/safe_file.h"
#include "platform/workbook_lock.h"

namespace kelo::excel {
namespace {

// text as one word of a POSIX shell, to be pasted: in single quotes, a quote
// as '\''. A control character (a line break would end the pasted line) is
// the pattern ? outside the quotes, which the shell matches to it.
std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'')
      word += "'\\''";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      word += "'?'";
    else
      word += c;
  }
  return word + "'";
}

// The lines that copy each hidden file to the home folder under its name,
// replacing no file there: into the hidden file's folder, then a copy by
// the file's own name, so that each line is short ("--": no word is taken
// for an option). A display wraps a line to paste, never shortens it.
std::string copy_lines(const std::vector<std::pair<std::string, std::string>>& copies) {
  std::string lines;
  std::string folder;
  for (const auto& [hidden, name] : copies) {
    const std::filesystem::path file(hidden);
    if (lines.empty() || file.parent_path().string() != folder) {
      folder = file.parent_path().string();
      lines += "\r\n" + std::string(kPasteIndent) + "cd -- " + shell_word(folder);
    }
    lines += "\r\n" + std::string(kPasteIndent) + "cp -n -- " +
             shell_word(file.filename().string()) + " ~/" + shell_word(name);
  }
  return lines;
}

}  // namespace

std::string user_words(const platform::Owner& owner, UserCase c, bool de) {
  if (owner.outside)
    return de ? std::string(c == UserCase::kOf   ? "eines Benutzers"
                            : c == UserCase::kTo ? "einem Benutzer"
                                                 : "ein Benutzer") +
                    " außerhalb des Benutzernamensraums des Programms"
              : std::string(c == UserCase::kOf ? "of a user" : "a user") +
                    " outside the program's user namespace";
  const std::string name = platform::account_name(owner.uid);
  const std::string who = !name.empty() ? name
                          : de          ? "mit der Nummer " + std::to_string(owner.uid)
                                        : "with the number " + std::to_string(owner.uid);
  if (de)
    return (c == UserCase::kOf   ? "des Benutzers "
            : c == UserCase::kTo ? "dem Benutzer "
                                 : "der Benutzer ") +
           who;
  return (c == UserCase::kOf ? "of the user " : "the user ") + who;
}

// That a hidden file is hidden: no file chooser lists it by default.
std::string hidden_file_advice(bool one, bool de) {
  if (de)
    return std::string(one ? "Die Datei ist verborgen (ihr Name beginnt mit einem Punkt): "
                           : "Die Dateien sind verborgen (ihre Namen beginnen mit einem Punkt): ") +
           "eine Dateiauswahl zeigt sie nur, wo verborgene Dateien angezeigt werden.";
  return (one ? "The file is hidden (its name begins with a dot): a file chooser lists it "
              : "The files are hidden (their names begin with a dot): a file chooser lists them ") +
         std::string("only where hidden files are shown.");
}

std::string copy_advice(bool de) {
  return de ? "kopieren Sie sie in einen Ordner, in den Sie schreiben dürfen, unter einem Namen, "
              "der auf .xlsx endet"
            : "copy it to a folder you can write to under a name ending in .xlsx";
}

// The longest name of a copy that the program opens in either language on
// a file system of 255-byte names: it refuses a workbook whose last results
// name would not fit as the hidden file of its lock
// ("..~lock.NAME - Ergebnisse (999).xlsx#.kelo-XXXXXX").
constexpr std::size_t kLongestCopyName = 255 - std::string_view("..~lock.#.kelo-XXXXXX").size() -
                                         std::string_view(" - Ergebnisse (999)").size();

// The name for a copy of the hidden file: the name it was made for (the
// results' where it holds them), with the letters of its hidden name, so
// that it is no name already taken, ending in .xlsx. A name typed or pasted
// has no control characters. A name too long for the program to open is
// shortened at its end, before the letters, never within a character.
std::string copy_name(const std::string& hidden, bool results, bool de) {
  std::string name = std::filesystem::path(hidden).filename().string();
  if (name.starts_with('.')) name.erase(0, 1);
  if (name.ends_with(".swap")) name.resize(name.size() - 5);
  std::string letters;
  if (const std::size_t mark = name.rfind(".kelo-"); mark != std::string::npos) {
    letters = " (" + name.substr(mark + 6) + ")";
    name.resize(mark);
  }
  std::string stem = std::filesystem::path(name).stem().string();
  const std::string rest =
      (results ? (de ? " - Ergebnisse" : " - results") : "") + letters + ".xlsx";
  if (stem.size() + rest.size() > kLongestCopyName) {
    std::size_t keep = kLongestCopyName > rest.size() ? kLongestCopyName - rest.size() : 0;
    // Back to the start of a character: UTF-8 continues one with 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    stem.resize(keep);
  }
  std::string copy = stem + rest;
  for (char& c : copy)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  return copy;
}

// How to copy hidden files, each under a name ending in .xlsx, to a folder
// the user can write to: on a desktop in a file manager, without one by
// lines pasted in a terminal. Our own chooser lists a hidden file but only
// starts a calculation with it: it is no way to a copy. A file that is no
// zip archive (the user's, perhaps) gets no such name and no line: it is
// looked into with its own program and kept under a name that hides it no
// more.
// one: a single file is named; named: its copy's name is given already, on
// a line of its own; user_files: how many files are no zip archive.
std::string how_to_copy(const std::vector<std::pair<std::string, std::string>>& copies, bool one,
                        bool named, bool de, std::size_t user_files) {
  const bool one_copy = copies.size() == 1;
  std::string m;
  if (de) {
    m = "\r\nAuf einem Desktop: lassen Sie in einem Dateimanager verborgene Dateien anzeigen (in "
        "den meisten mit Strg+H oder im Menü „Ansicht“), öffnen Sie den Ordner der verborgenen " +
        std::string(one ? "Datei" : "Dateien");
    if (copies.empty())
      return m + (user_files == 1
                      ? ", öffnen Sie die Datei mit dem Programm, zu dem sie gehört, und um sie zu "
                        "behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit "
                        "einem Punkt beginnt."
                      : ", öffnen Sie jede mit dem Programm, zu dem sie gehört, und um eine zu "
                        "behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit "
                        "einem Punkt beginnt.");
    m += named ? ", kopieren Sie die Datei in einen Ordner, in den Sie schreiben dürfen, und "
                 "geben Sie der Kopie diesen Namen."
         : one ? ", kopieren Sie die Datei in einen Ordner, in den Sie schreiben dürfen, "
                 "und geben Sie der Kopie einen Namen, der auf .xlsx endet."
               : ", kopieren Sie jede, die Sie behalten, in einen Ordner, in den Sie "
                 "schreiben dürfen, und geben Sie der Kopie einen Namen, der auf .xlsx "
                 "endet.";
    if (user_files > 0)
      m += " Eine Datei, die kein Zip-Archiv ist, öffnen Sie mit dem Programm, zu dem sie gehört; "
           "um sie zu behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit einem "
           "Punkt beginnt.";
    m += std::string(" Ohne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren ") +
         (named      ? "sie unter diesem Namen"
          : one_copy ? "sie unter einem solchen Namen"
                     : "jede unter einem solchen Namen") +
         " in Ihren persönlichen Ordner und ersetzen dort keine Datei:";
  } else {
    m = "\r\nOn a desktop: show hidden files in a file manager (in most with Ctrl+H, or in the "
        "View menu), open the folder of the hidden " +
        std::string(one ? "file" : "files");
    if (copies.empty())
      return m + (user_files == 1
                      ? ", open the file with the program it belongs to, and to keep it, rename "
                        "it to a name of your choice that does not begin with a dot."
                      : ", open each with the program it belongs to, and to keep one, rename it "
                        "to a name of your choice that does not begin with a dot.");
    m += named ? ", copy the file to a folder you can write to and give the copy that name."
         : one ? ", copy the file to a folder you can write to and give the copy a name "
                 "ending in .xlsx."
               : ", copy each you keep to a folder you can write to and give the copy a "
                 "name ending in .xlsx.";
    if (user_files > 0)
      m += " A file that is no zip archive: open it with the program it belongs to, and to keep "
           "it, rename it to a name of your choice that does not begin with a dot.";
    m += std::string(" Without a desktop: these lines, pasted in a terminal, copy ") +
         (one_copy ? "it" : "each") + " to your home folder under " +
         (named ? "that name" : "such a name") + " and replace no file there:";
  }
  return m + copy_lines(copies);
}

// Who can read a hidden file the user may not read: its owner, named where
// the system tells. No line copies it, as cp would be refused too.
std::string owner_can_read(const std::string& hidden, bool de) {
  const std::optional<platform::Owner> owner = platform::file_owner(hidden);
  if (!owner) return de ? " Lesen kann sie nur ihr Eigentümer." : " Only its owner can read it.";
  if (owner->uid == ::geteuid() && !owner->outside)
    return de ? " Sie gehört Ihnen; lesen und kopieren lässt sie sich erst, wenn Sie sich das "
                "Lesen erlauben (in einem Dateimanager unter „Eigenschaften“, "
                "„Zugriffsrechte“)."
              : " It is yours; it can be read and copied only once you allow yourself to read "
                "it (in a file manager under Properties, Permissions).";
  const std::string who = user_words(*owner, UserCase::kWho, de);
  return de ? " Lesen kann sie nur ihr Eigentümer, " + who + ": bitten Sie ihn, sie durchzusehen."
            : " Only its owner, " + who + ", can read it: please ask them to look into it.";
}

// Who can remove a hidden file the sticky bit keeps from the user: its
// owner and the folder's owner, each named where the system tells, once
// where they are one. An owner the program's user namespace does not map
// (a rootless container) has no name there.
std::string owners_can_remove(const std::string& hidden, bool de) {
  const platform::FileResult kept = platform::check_removable(hidden);
  if (kept.fault != platform::FileFault::kStickyFolder)
    return de ? " Löschen können sie nur ihr Eigentümer und der Eigentümer ihres Ordners."
              : " Only its owner or the owner of its folder can remove it.";
  const std::string owner = user_words(kept.file_owner, UserCase::kWho, de);
  if (!kept.file_owner.outside && !kept.folder_owner.outside &&
      kept.folder_owner.uid == kept.file_owner.uid)
    return de ? " Löschen kann sie nur ihr Eigentümer, " + owner + ", dem auch ihr Ordner gehört."
              : " Only its owner, " + owner + ", who owns its folder too, can remove it.";
  const std::string folder_owner = user_words(kept.folder_owner, UserCase::kWho, de);
  return de ? " Löschen können sie nur ihr Eigentümer, " + owner +
                  ", und der Eigentümer ihres Ordners, " + folder_owner + "."
            : " Only its owner, " + owner + ", or the owner of its folder, " + folder_owner +
                  ", can remove it.";
}

// How to keep the hidden file, a workbook that is in no other file: its
// copy's name on a line of its own, then how to make that copy.
std::string keep_advice(const std::string& hidden, bool results, bool de, bool results_file) {
  const std::string name = copy_name(hidden, results && !results_file, de);
  return (de ? (results ? " Um die Ergebnisse zu behalten, " : " Um diese Fassung zu behalten, ")
             : (results ? " To keep the results, " : " To keep this version, ")) +
         copy_advice(de) + (de ? ", etwa\r\n   " : ", such as\r\n   ") + name +
         how_to_copy({{hidden, name}}, true, true, de);
}

// Lock files of ours that stayed after the batch, named: until they go, the
// workbook counts as open, here and in spreadsheet programs.
std::string locks_left_text(const std::vector<std::string>& files, bool de) {
  if (files.empty()) return {};
  const bool one = files.size() == 1;
  std::string m = de ? (one ? "Die Sperrdatei" : "Die Sperrdateien")
                     : (one ? "The lock file" : "The lock files");
  for (const std::string& file : files) m += "\r\n   " + file;
  // They name this program's process, which holds them no more: its next
  // batch with the workbook removes them once the folder takes changes.
  if (de)
    return m + (one ? "\r\nkonnte nicht gelöscht werden; solange sie dort steht, gilt die "
                      "Arbeitsmappe als geöffnet. Löschen lässt sie sich erst, wenn in den "
                      "Ordner wieder geschrieben werden kann: dann löscht die nächste Berechnung "
                      "mit dieser Arbeitsmappe in diesem Programm die Sperrdatei, oder löschen "
                      "Sie sie."
                    : "\r\nkonnten nicht gelöscht werden; solange sie dort stehen, gilt die "
                      "Arbeitsmappe als geöffnet. Löschen lassen sie sich erst, wenn in den "
                      "Ordner wieder geschrieben werden kann: dann löscht die nächste Berechnung "
                      "mit dieser Arbeitsmappe in diesem Programm die Sperrdateien, oder "
                      "löschen Sie sie.");
  return m + (one ? "\r\ncould not be removed; while it stays, the workbook counts as open. It "
                    "can be removed only once the folder can be written to again: then the next "
                    "calculation with this workbook in this program removes it, or delete it."
                  : "\r\ncould not be removed; while they stay, the workbook counts as open. "
                    "They can be removed only once the folder can be written to again: then the "
                    "next calculation with this workbook in this program removes them, or "
                    "delete them.");
}

}  // namespace kelo::excel
