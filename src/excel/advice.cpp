#include "excel/advice.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/system_reason.h"
#include "excel/excel_layer.h"
#include "excel/sentences.h"
#include "platform/safe_file.h"
#include "platform/workbook_lock.h"

namespace kelo::excel {
namespace {

using Copies = std::vector<std::pair<std::string, std::string>>;

// The words of the advice in one language: whole sentences with named
// slots, for one file ([0]) and for several ([1]) where they differ, and the
// words that go in the slots.
struct Words {
  std::string_view hidden[2];  // that hidden files are hidden
  // How to copy them: on a desktop ({files}, then {then}: how to look into
  // those that are no zip archive, or how to copy the named one, the one or
  // each), with those that are no zip archive too, and without a desktop.
  std::string_view desktop, files[2], open[2], copy[3], no_archive_too, terminal[3];
  std::string_view read[3];    // who can read one: its owner, named, the user
  std::string_view remove[3];  // who can remove one: its owners, one named, two named
  std::string_view keep;       // how to keep the results
  // Lock files left, a sentence for each reason: the folder refused their removal, may not be
  // searched (allowed again by the user, or by its owner alone), or else why; then who allows
  // what makes them go, and how they go: with the next calculation, or, write-protected or
  // unreadable to the user, not. The words for one file and several: {slot, one, several}.
  std::string_view left, left_why[3], left_then[2], allows[3], left_how[3], by_number[8][3];
  // The notice of hidden files beside a workbook: what each may hold (by
  // HiddenFile::Kind; another user's that is no zip archive has its own),
  // and what the user is asked.
  std::string_view beside[2], holds[5], holds_not_yours, belongs_to, look_into;
  // What to remove of them: [other users' stand beside][the user may
  // remove only some of their own][one own file or several].
  std::string_view remove_what[2][2][2];
  // A user by UserCase: named ("{who}", or by number), outside the namespace.
  std::string_view user[3], number, outside[3];
  std::string_view it[2], other_files[2];
};

constexpr Words kEnglish = {
    {"The file is hidden (its name begins with a dot): a file chooser lists it only where "
     "hidden files are shown.",
     "The files are hidden (their names begin with a dot): a file chooser lists them only "
     "where hidden files are shown."},
    "\r\nOn a desktop: show hidden files in a file manager (in most with Ctrl+H, or in the "
    "View menu), open the folder of the hidden {files}, {then}",
    {"file", "files"},
    {"open the file with the program it belongs to, and to keep it, rename it to a name of "
     "your choice that does not begin with a dot.",
     "open each with the program it belongs to, and to keep one, rename it to a name of your "
     "choice that does not begin with a dot."},
    {"copy the file to a folder you can write to and give the copy that name.",
     "copy the file to a folder you can write to and give the copy a name ending in .xlsx.",
     "copy each you keep to a folder you can write to and give the copy a name ending in "
     ".xlsx."},
    " A file that is no zip archive: open it with the program it belongs to, and to keep it, "
    "rename it to a name of your choice that does not begin with a dot.",
    {" Without a desktop: these lines, pasted in a terminal, copy it to your home folder under "
     "that name and replace no file there:",
     " Without a desktop: these lines, pasted in a terminal, copy it to your home folder under "
     "such a name and replace no file there:",
     " Without a desktop: these lines, pasted in a terminal, copy each to your home folder "
     "under such a name and replace no file there:"},
    {" Only its owner can read it.",
     " Only its owner, {owner}, can read it: please ask them to look into it.",
     " It is yours; it can be read and copied only once you allow yourself to read it (in a "
     "file manager under Properties, Permissions)."},
    {" Only its owner or the owner of its folder can remove it.",
     " Only its owner, {owner}, who owns its folder too, can remove it.",
     " Only its owner, {owner}, or the owner of its folder, {folder_owner}, can remove it."},
    " To keep the results, copy it to a folder you can write to under a name ending in .xlsx, "
    "such as\r\n   {name}",
    "{The}{files}\r\n{reason}; while {stays}, the workbook counts as open. {then}",
    {"could not be removed",
     "could not be looked at or removed, as the folder{folder}cannot be searched",
     "could not be looked at or removed ({why})"},
    {"{They_can} be removed only once {allows}{how}", "Please delete {it}."},
    {"the folder can be written to again", "you allow searching it again (chmod u+x)",
     "its owner, {owner}, allows searching it again"},
    {": then your next calculation with this workbook in this program removes {it}, or delete "
     "{it}.",
     ", and as {it_is} write-protected, your next calculation does not remove {it}: then please "
     "delete {it} (or allow writing to {it} with chmod u+w).",
     ", and as you may not read {it}, your next calculation does not remove {it}: then please "
     "delete {it} (or allow yourself to read and write {it} with chmod u+rw)."},
    {{"The", "The lock file", "The lock files"},
     {"stays", "it stays", "they stay"},
     {"They_can", "It can", "They can"},
     {"it_is", "it is", "they are"},
     {"it", "it", "them"}},
    {"Beside the workbook\r\n   {path}\r\nthere is a hidden file that a save which failed or "
     "broke off may have left.",
     "Beside the workbook\r\n   {path}\r\nthere are hidden files that saves which failed or "
     "broke off may have left."},
    {"\r\nThe hidden file\r\n   {file}\r\nmay hold the previous version of the workbook, "
     "another program's save of that moment, or the results of a calculation.",
     "\r\nThe hidden file\r\n   {file}\r\nis a complete zip archive, such as a workbook, and "
     "may be the only copy of the results of a calculation.",
     "\r\nThe hidden file\r\n   {file}\r\nis no zip archive and so no save of the program; it "
     "may be a file of yours.",
     "\r\nThe hidden file\r\n   {file}\r\nis open in another program, as the lock file\r\n   "
     "{lock}\r\nshows, and may be the only copy of the results of a calculation.",
     "\r\nThe hidden file\r\n   {file}\r\ncannot be read ({reason}) and may be the only copy "
     "of the results of a calculation."},
    "\r\nThe hidden file\r\n   {file}\r\nis no zip archive and so no save of the program.",
    " It belongs to {owner}: please ask them about it.",
    " Please look into {them} and keep what you need (a workbook: copy it to a folder you can "
    "write to under a name ending in .xlsx){remove} The program does not remove {it}.",
    {{{", then remove it.", ", then remove them."},
      {", then remove those you may remove.", ", then remove those you may remove."}},
     {{", then remove yours.", ", then remove yours."},
      {", then remove those of yours you may remove.",
       ", then remove those of yours you may remove."}}},
    {"the user {who}", "of the user {who}", "the user {who}"},
    "with the number {uid}",
    {"a user outside the program's user namespace",
     "of a user outside the program's user namespace",
     "a user outside the program's user namespace"},
    {"it", "them"},
    {"the other file", "the other files"},
};

constexpr Words kGerman = {
    {"Die Datei ist verborgen (ihr Name beginnt mit einem Punkt): eine Dateiauswahl zeigt sie "
     "nur, wo verborgene Dateien angezeigt werden.",
     "Die Dateien sind verborgen (ihre Namen beginnen mit einem Punkt): eine Dateiauswahl "
     "zeigt sie nur, wo verborgene Dateien angezeigt werden."},
    "\r\nAuf einem Desktop: lassen Sie in einem Dateimanager verborgene Dateien anzeigen (in "
    "den meisten mit Strg+H oder im Menü „Ansicht“), öffnen Sie den Ordner der verborgenen "
    "{files}, {then}",
    {"Datei", "Dateien"},
    {"öffnen Sie die Datei mit dem Programm, zu dem sie gehört, und um sie zu behalten, "
     "benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit einem Punkt beginnt.",
     "öffnen Sie jede mit dem Programm, zu dem sie gehört, und um eine zu behalten, benennen "
     "Sie sie in einen Namen Ihrer Wahl um, der nicht mit einem Punkt beginnt."},
    {"kopieren Sie die Datei in einen Ordner, in den Sie schreiben dürfen, und geben Sie der "
     "Kopie diesen Namen.",
     "kopieren Sie die Datei in einen Ordner, in den Sie schreiben dürfen, und geben Sie der "
     "Kopie einen Namen, der auf .xlsx endet.",
     "kopieren Sie jede, die Sie behalten, in einen Ordner, in den Sie schreiben dürfen, und "
     "geben Sie der Kopie einen Namen, der auf .xlsx endet."},
    " Eine Datei, die kein Zip-Archiv ist, öffnen Sie mit dem Programm, zu dem sie gehört; um "
    "sie zu behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit einem "
    "Punkt beginnt.",
    {" Ohne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren sie unter diesem "
     "Namen in Ihren persönlichen Ordner und ersetzen dort keine Datei:",
     " Ohne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren sie unter einem "
     "solchen Namen in Ihren persönlichen Ordner und ersetzen dort keine Datei:",
     " Ohne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren jede unter einem "
     "solchen Namen in Ihren persönlichen Ordner und ersetzen dort keine Datei:"},
    {" Lesen kann sie nur ihr Eigentümer.",
     " Lesen kann sie nur ihr Eigentümer, {owner}: bitten Sie ihn, sie durchzusehen.",
     " Sie gehört Ihnen; lesen und kopieren lässt sie sich erst, wenn Sie sich das Lesen "
     "erlauben (in einem Dateimanager unter „Eigenschaften“, „Zugriffsrechte“)."},
    {" Löschen können sie nur ihr Eigentümer und der Eigentümer ihres Ordners.",
     " Löschen kann sie nur ihr Eigentümer, {owner}, dem auch ihr Ordner gehört.",
     " Löschen können sie nur ihr Eigentümer, {owner}, und der Eigentümer ihres Ordners, "
     "{folder_owner}."},
    " Um die Ergebnisse zu behalten, kopieren Sie sie in einen Ordner, in den Sie schreiben "
    "dürfen, unter einem Namen, der auf .xlsx endet, etwa\r\n   {name}",
    "{The}{files}\r\n{reason}; solange sie dort {stays}, gilt die Arbeitsmappe als geöffnet. "
    "{then}",
    {"{could} nicht gelöscht werden",
     "{let} sich nicht ansehen oder löschen, da sich der Ordner{folder}nicht durchsuchen lässt",
     "{let} sich nicht ansehen oder löschen ({why})"},
    {"Löschen {lets} sie sich erst, wenn {allows}{how}", "Bitte löschen Sie sie."},
    {"in den Ordner wieder geschrieben werden kann",
     "Sie das Durchsuchen des Ordners wieder erlauben (chmod u+x)",
     "sein Besitzer, {owner}, das Durchsuchen wieder erlaubt"},
    {": dann löscht Ihre nächste Berechnung mit dieser Arbeitsmappe in diesem Programm {the}, "
     "oder löschen Sie sie.",
     ", und da sie schreibgeschützt {it_is}, löscht Ihre nächste Berechnung {the} nicht: bitte "
     "löschen Sie sie dann (oder erlauben Sie das Schreiben in {the_file} mit chmod u+w).",
     ", und da Sie sie nicht lesen dürfen, löscht Ihre nächste Berechnung {the} nicht: bitte "
     "löschen Sie sie dann (oder erlauben Sie sich mit chmod u+rw, sie zu lesen und zu "
     "schreiben)."},
    {{"The", "Die Sperrdatei", "Die Sperrdateien"},
     {"the", "die Sperrdatei", "die Sperrdateien"},
     {"the_file", "die Datei", "die Dateien"},
     {"could", "konnte", "konnten"},
     {"let", "ließ", "ließen"},
     {"lets", "lässt", "lassen"},
     {"stays", "steht", "stehen"},
     {"it_is", "ist", "sind"}},
    {"Neben der Arbeitsmappe\r\n   {path}\r\nsteht eine verborgene Datei, die eine "
     "fehlgeschlagene oder abgebrochene Speicherung hinterlassen haben kann.",
     "Neben der Arbeitsmappe\r\n   {path}\r\nstehen verborgene Dateien, die fehlgeschlagene "
     "oder abgebrochene Speicherungen hinterlassen haben können."},
    {"\r\nDie verborgene Datei\r\n   {file}\r\nkann die vorige Fassung der Arbeitsmappe "
     "enthalten, die Speicherung eines anderen Programms aus diesem Moment oder die "
     "Ergebnisse einer Berechnung.",
     "\r\nDie verborgene Datei\r\n   {file}\r\nist ein vollständiges Zip-Archiv, etwa eine "
     "Arbeitsmappe, und kann die einzige Kopie der Ergebnisse einer Berechnung sein.",
     "\r\nDie verborgene Datei\r\n   {file}\r\nist kein Zip-Archiv und damit keine Speicherung "
     "des Programms; sie kann eine Datei von Ihnen sein.",
     "\r\nDie verborgene Datei\r\n   {file}\r\nist in einem anderen Programm geöffnet, wie die "
     "Sperrdatei\r\n   {lock}\r\nzeigt, und kann die einzige Kopie der Ergebnisse einer "
     "Berechnung sein.",
     "\r\nDie verborgene Datei\r\n   {file}\r\nkann nicht gelesen werden ({reason}) und kann "
     "die einzige Kopie der Ergebnisse einer Berechnung sein."},
    "\r\nDie verborgene Datei\r\n   {file}\r\nist kein Zip-Archiv und damit keine Speicherung "
    "des Programms.",
    " Sie gehört {owner}: bitte fragen Sie ihn danach.",
    " Bitte sehen Sie {them} durch und behalten Sie, was Sie brauchen (eine Arbeitsmappe: "
    "kopieren Sie sie in einen Ordner, in den Sie schreiben dürfen, unter einem Namen, der "
    "auf .xlsx endet){remove} Das Programm löscht sie nicht.",
    {{{", und löschen Sie sie dann.", ", und löschen Sie sie dann."},
      {", und löschen Sie dann jene, die Sie löschen dürfen.",
       ", und löschen Sie dann jene, die Sie löschen dürfen."}},
     {{", und löschen Sie dann Ihre eigene.", ", und löschen Sie dann Ihre eigenen."},
      {", und löschen Sie dann jene Ihrer eigenen, die Sie löschen dürfen.",
       ", und löschen Sie dann jene Ihrer eigenen, die Sie löschen dürfen."}}},
    {"der Benutzer {who}", "des Benutzers {who}", "dem Benutzer {who}"},
    "mit der Nummer {uid}",
    {"ein Benutzer außerhalb des Benutzernamensraums des Programms",
     "eines Benutzers außerhalb des Benutzernamensraums des Programms",
     "einem Benutzer außerhalb des Benutzernamensraums des Programms"},
    {"sie", "sie"},
    {"die andere Datei", "die anderen Dateien"},
};

const Words& words(bool de) {
  return de ? kGerman : kEnglish;
}

// Of one file ([0]) or several ([1]).
std::size_t of(std::size_t files) {
  return files == 1 ? 0 : 1;
}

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
std::string copy_lines(const Copies& copies) {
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

// The longest name of a copy that the program opens in either language on
// a file system of 255-byte names: it refuses a workbook whose last results
// name would not fit as the hidden file of its lock
// ("..~lock.NAME - Ergebnisse (999).xlsx#.kelo-XXXXXX").
constexpr std::size_t kLongestCopyName = 255 - std::string_view("..~lock.#.kelo-XXXXXX").size() -
                                         std::string_view(" - Ergebnisse (999)").size();

// The one name for a copy of the hidden file, in the save's box and every
// notice: the name it was made for, with the letters of its hidden name, so
// that it is no name already taken, ending in .xlsx. A name typed or pasted
// has no control characters. A name too long for the program to open is
// shortened at its end, before the letters, never within a character.
std::string copy_name(const std::string& hidden) {
  std::string name = std::filesystem::path(hidden).filename().string();
  if (name.starts_with('.')) name.erase(0, 1);
  if (name.ends_with(".swap")) name.resize(name.size() - 5);
  std::string letters;
  if (const std::size_t mark = name.rfind(".kelo-"); mark != std::string::npos) {
    letters = " (" + name.substr(mark + 6) + ")";
    name.resize(mark);
  }
  std::string stem = std::filesystem::path(name).stem().string();
  const std::string rest = letters + ".xlsx";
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
// a line of its own (of a single copy); user_files: how many of the files
// named are no zip archive.
std::string how_to_copy(const Copies& copies, bool one, bool named, bool de,
                        std::size_t user_files = 0) {
  const Words& w = words(de);
  const std::string_view then = copies.empty() ? w.open[of(user_files)]
                                               : w.copy[named ? 0
                                                        : one ? 1
                                                              : 2];
  std::string m =
      fill(w.desktop, {{"files", std::string(w.files[one ? 0 : 1])}, {"then", std::string(then)}});
  if (copies.empty()) return m;
  if (user_files > 0) m += w.no_archive_too;
  return m + std::string(w.terminal[named ? 0 : 1 + of(copies.size())]) + copy_lines(copies);
}

// Who can read a hidden file the user may not read: its owner, named where
// the system tells. No line copies it, as cp would be refused too.
std::string owner_can_read(const std::optional<platform::Owner>& owner, bool de) {
  const Words& w = words(de);
  if (!owner) return std::string(w.read[0]);
  if (is_user(*owner)) return std::string(w.read[2]);
  return fill(w.read[1], {{"owner", user_words(*owner, UserCase::kWho, de)}});
}

// Who can remove a hidden file, kept: what check_removable told of it.
std::string owners_can_remove(const platform::FileResult& kept, bool de) {
  const Words& w = words(de);
  if (kept.fault != platform::FileFault::kStickyFolder) return std::string(w.remove[0]);
  const std::string owner = user_words(kept.file_owner, UserCase::kWho, de);
  if (!kept.file_owner.outside && !kept.folder_owner.outside &&
      kept.folder_owner.uid == kept.file_owner.uid)
    return fill(w.remove[1], {{"owner", owner}});
  return fill(w.remove[2], {{"owner", owner},
                            {"folder_owner", user_words(kept.folder_owner, UserCase::kWho, de)}});
}

// A hidden file the user may not read.
bool no_permission(const HiddenFile& file) {
  return (file.kind == HiddenFile::Kind::kUnreadable || file.kind == HiddenFile::Kind::kSwap) &&
         (file.error_number == EACCES || file.error_number == EPERM);
}

// What the notice asks of the user about the hidden files, of which theirs
// are other users' they may not read, others other users' they may read,
// and removable the user's own they may remove.
struct Asked {
  std::size_t theirs = 0, others = 0, removable = 0;
  std::size_t user_files = 0;  // the user's, perhaps: no zip archive
  Copies copies;               // those to be copied, with their copies' names
};

// One hidden file as the notice names it, and what it asks about it.
std::string told(const HiddenFile& file, Asked& asked, bool de) {
  const std::optional<platform::Owner> owner = platform::file_owner(file.path);
  const bool mine = owner && is_user(*owner);
  const bool other = owner && !mine;
  const bool unreadable = no_permission(file);
  const Words& w = words(de);
  // What it may hold, by its kind; another user's that is no zip archive is
  // said whose it is below.
  std::string m = fill(
      other && file.kind == HiddenFile::Kind::kNoArchive
          ? w.holds_not_yours
          : w.holds[static_cast<std::size_t>(file.kind)],
      {{"file", file.path},
       {"lock", file.lock},
       {"reason", file.kind == HiddenFile::Kind::kUnreadable ? system_reason(file.error_number, de)
                                                             : std::string()}});
  // A line to paste for each file that may be a workbook and can be read; a
  // file of the user's is theirs to look into (another user's is never
  // renamed away), and one they may not read only its owner can copy.
  if (file.kind == HiddenFile::Kind::kNoArchive) {
    if (!other) ++asked.user_files;
  } else if (!unreadable) {
    asked.copies.emplace_back(file.path, copy_name(file.path));
  }
  if (unreadable) m += owner_can_read(owner, de);
  // Another user's file is theirs to look into and to remove: the notice
  // asks them and no more. One the user may read may be that user's only
  // copy of their results: the user may copy it, and asks them about it,
  // but is never asked to remove it. Of the rest, one the user may not
  // remove is said to be whose to remove, at every batch that finds it.
  if (unreadable && !mine) {
    ++asked.theirs;
    return m;
  }
  if (other) {
    ++asked.others;
    return m + fill(w.belongs_to, {{"owner", user_words(*owner, UserCase::kTo, de)}});
  }
  // Where it cannot be told whether the user may remove it, nothing is promised.
  if (const platform::FileResult may = platform::check_removable(file.path);
      (may && !may.untold) || may.error_number == ENOENT)
    ++asked.removable;
  else if (may.fault == platform::FileFault::kStickyFolder)
    m += owners_can_remove(may, de);
  return m;
}

}  // namespace

bool is_user(const platform::Owner& owner) {
  return owner.uid == ::geteuid() && !owner.outside;
}

std::string user_words(const platform::Owner& owner, UserCase c, bool de) {
  const Words& w = words(de);
  const auto i = static_cast<std::size_t>(c);
  if (owner.outside) return std::string(w.outside[i]);
  std::string who = platform::account_name(owner.uid);
  if (who.empty()) who = fill(w.number, {{"uid", std::to_string(owner.uid)}});
  return fill(w.user[i], {{"who", who}});
}

std::string hidden_file_advice(bool one, bool de) {
  return std::string(words(de).hidden[one ? 0 : 1]);
}

std::string owners_can_remove(const std::string& hidden, bool de) {
  return owners_can_remove(platform::check_removable(hidden), de);
}

// How to keep the hidden file, a workbook that is in no other file: its
// copy's name on a line of its own, then how to make that copy.
std::string keep_advice(const std::string& hidden, bool de) {
  const std::string name = copy_name(hidden);
  return fill(words(de).keep, {{"name", name}}) + how_to_copy({{hidden, name}}, true, true, de);
}

// Lock files of ours that stayed after the batch, as the release found each,
// named in a sentence for each reason: until they go, the workbook counts as
// open, here and in spreadsheet programs. A sentence promises that the
// user's next batch removes them only where it will: once their folder takes
// changes or may be searched again, of those the user may read and write.
std::string locks_left_text(const std::vector<platform::LockLeft>& files, bool de) {
  const Words& w = words(de);
  struct Group {
    std::string names;
    std::size_t count = 0;
    std::optional<platform::Owner> owner;  // of the folder that may not be searched
  };
  // By why (the folder refused it; may not be searched, allowed by the user or its owner; else),
  // how they go (else errno) and the folder that may not be searched.
  std::map<std::tuple<int, int, std::string>, Group> groups;
  for (const platform::LockLeft& left : files) {
    const bool denied = left.error_number == EACCES || left.error_number == EPERM;
    int why = 2 + (left.why != platform::LockLeft::Why::kUnseen || !denied);
    if (left.why == platform::LockLeft::Why::kFolder && (denied || left.error_number == EROFS))
      why = 0;
    else if (why == 2 && (!left.closed.owner || is_user(*left.closed.owner)))
      why = 1;
    const int how = why == 3 ? left.error_number : left.unreadable ? 2 : left.write_protected;
    Group& g = groups[{why, how, why % 3 == 0 ? "" : left.closed.path}];
    g.names += "\r\n" + std::string(kNameIndent) + left.file;
    g.owner = left.closed.owner;
    ++g.count;
  }
  std::string m;
  for (const auto& [key, g] : groups) {
    const auto& [why, how, folder] = key;
    Slots s = {{"files", g.names}, {"folder", name_on_own_line(folder)}};
    for (const auto& word : w.by_number) s.emplace_back(word[0], word[of(g.count) + 1]);
    if (why == 2) s.emplace_back("owner", user_words(*g.owner, UserCase::kWho, de));
    s.emplace_back("why", why == 3 ? system_reason(how, de) : "");
    s.emplace_back("allows", fill(w.allows[why % 3], s));
    s.emplace_back("how", why == 3 ? "" : fill(w.left_how[how], s));
    s.emplace_back("then", fill(w.left_then[why == 3], s));
    s.emplace_back("reason", fill(w.left_why[why == 0 ? 0 : why == 3 ? 2 : 1], s));
    m += (m.empty() ? "" : "\r\n") + fill(w.left, s);
  }
  return m;
}

std::string hidden_files_text(const std::string& path, const std::vector<HiddenFile>& files,
                              bool in_german) {
  if (files.empty()) return {};
  const bool de = in_german;
  const bool one = files.size() == 1;
  // A save that failed says so at its end and may leave such a file as well
  // as one that broke off; a file of the user's may bear the name too.
  const Words& w = words(de);
  std::string m = fill(w.beside[one ? 0 : 1], {{"path", path}});
  Asked asked;
  for (const HiddenFile& file : files) m += told(file, asked, de);
  const std::size_t rest = files.size() - asked.theirs;
  if (rest == 0) return m;
  const std::size_t n = of(rest);
  // Only the user's own files are theirs to remove: beside other users',
  // the notice says which.
  const std::size_t own = rest - asked.others;
  const std::string_view remove =
      asked.removable == 0 ? "." : w.remove_what[asked.others > 0][asked.removable < own][of(own)];
  m += "\r\n" + hidden_file_advice(one, de) +
       fill(w.look_into, {{"them", std::string(asked.theirs == 0 ? w.it[n] : w.other_files[n])},
                          {"remove", std::string(remove)},
                          {"it", std::string(w.it[n])}});
  if (asked.copies.empty() && asked.user_files == 0) return m;
  return m + how_to_copy(asked.copies, rest == 1, false, de, asked.user_files);
}

}  // namespace kelo::excel
