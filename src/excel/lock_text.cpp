#include "excel/lock_text.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/system_reason.h"
#include "excel/sentences.h"

namespace kelo::excel {
namespace {

using platform::FoundLock;
using platform::LockHolder;

// How a group of lock files goes: one sentence each, in every language.
enum Say : std::size_t {
  kRunningMine,
  kRunningTheirs,
  kEndedMine,
  kEndedTheirs,
  kEndedProtectedMine,
  kElsewhereMine,
  kElsewhereTheirs,
  kElsewhereProtectedMine,
  kUnknownMine,
  kUnknownTheirs,
  kUnreadable,
  kUnreadMine,
  kLink,
  kLinkBy,
  kFolder,
  kFolderBy,
  kNoFile,
  kNoFileBy,
  kLeftOver,
  kLeftOverBy,
  kLeftOverTheirs,
  kSayCount,
};

// The words of a refusal in one language: whole sentences with named slots
// ({user}, {files}, ...), and the words that go in the slots, for one file
// ([0]) and for several ([1]). Another user's files are never promised to a
// calculation: what they are is said, and who may delete them.
struct Words {
  std::array<std::string_view, kSayCount> say;
  std::string_view files[2], it[2], it_can[2], lets[2], it_is[2], the_file[2], its_files[2];
  std::string_view on_host, on_unnamed[2], there_host, there_unnamed;
  // Who may delete a file where this user may not: "{its}" is the German
  // possessive of what stands there; each owner's name, where known,
  // follows as ", NAME".
  std::string_view by_owner[2], or_folder_owner, or_workbook_folder_owner, by_end;
  std::string_view quoted;  // a file's name in a sentence
  // The list of lock files: "{files}" named, then who they show.
  std::string_view locked[2][2], show[2], close, then_start, gone;
  // Another user's program, named, is closed by that user: "{users}" each named, joined. The
  // user's own lock files as the subject ("Ihre Sperrdatei"; English says "of yours" after them).
  std::string_view close_by, and_user, your_files[2];
  // Whose each is, in brackets.
  std::string_view a_folder, a_link, not_a_file, cannot_be_read, belongs_to, user, computer, since,
      yours, yours_ours, ours;
};

constexpr Words kEnglish = {
    {
        "A calculation of yours in this program runs with this workbook: please start the "
        "calculation again once it has ended.",
        "A calculation of this program by the user {user} runs with this workbook: please start "
        "the calculation again once it has ended.",
        "A calculation of yours in this program has ended and left {files}: your next calculation "
        "with this workbook removes {it} once no other program holds the workbook, or delete "
        "{it}.",
        "A calculation of this program by the user {user} has ended and left {files}: {it_can} be "
        "deleted{by}.",
        "A calculation of yours in this program has ended and left {files} write-protected, so "
        "your next calculation does not remove {it}: please delete {it} (or allow writing to {it} "
        "with chmod u+w).",
        "Whether your calculation of this program {on} still runs cannot be seen from here: once "
        "it has ended, your next calculation with this workbook {there} removes {its_files}, or "
        "delete {it} once no program works on the workbook there.",
        "Whether the calculation of this program by the user {user} {on} still runs cannot be seen "
        "from here: once no program works on the workbook there, {files} can be deleted{by}.",
        "Whether your calculation of this program {on} still runs cannot be seen from here; no "
        "calculation removes {files}, as {it_is} write-protected: please delete {it} (or allow "
        "writing to {it} with chmod u+w) once no program works on the workbook there.",
        "Whether a calculation of yours in this program still holds {files} cannot be seen here: "
        "once none of yours works on the workbook, delete {it}.",
        "Whether a calculation of this program by the user {user} still holds {files} cannot be "
        "seen here: once none of {user}'s works on the workbook, {it_can} be deleted{by}.",
        "Whether a program of the user {user} still holds the workbook cannot be seen from here: "
        "once no program of {user} works on the workbook, {files} can be deleted{by}.",
        "Whether a program of yours still holds the workbook cannot be seen, as {files} of yours "
        "cannot be read: please allow yourself to read and write {it} (chmod u+rw), or delete {it} "
        "once no program of yours works on the workbook.",
        "The symbolic link under the lock file's name keeps the workbook locked while it stands "
        "there: please delete it (what it leads to stays as it is), or rename or move it.",
        "The symbolic link under the lock file's name keeps the workbook locked while it stands "
        "there: it can be deleted, renamed or moved{by}.",
        "The folder under the lock file's name keeps the workbook locked while it stands there: "
        "please rename or move it.",
        "The folder under the lock file's name keeps the workbook locked while it stands there: "
        "it can be renamed or moved{by}.",
        "What stands under the lock file's name is no file, and keeps the workbook locked while "
        "it stands there: please rename or move it.",
        "What stands under the lock file's name is no file, and keeps the workbook locked while "
        "it stands there: it can be renamed or moved{by}.",
        "If the workbook is open in no program (that program ended without closing it), {files} is "
        "left over: please open and close the workbook in that program, or delete that file.",
        "If the workbook is open in no program (that program ended without closing it), {files} is "
        "left over: please open and close the workbook in that program, or that file can be "
        "deleted{by}.",
        "If the workbook is open in no program (that program ended without closing it), {files} is "
        "left over: the user {user} can open and close the workbook in that program, or that file "
        "can be deleted{by}.",
    },
    {"the lock file", "the lock files"},
    {"it", "them"},
    {"it can", "they can"},
    {},
    {"it is", "they are"},
    {},
    {"its lock file", "its lock files"},
    "on the computer {host}",
    {"on a computer the lock file does not name", "on a computer the lock files do not name"},
    "on {host}",
    "on that computer",
    {" by its owner", " by their owner"},
    ", or the folder's owner",
    ", or the owner of the workbook's folder",
    "",
    "{files} \"{name}\"",
    {{"is locked, as the lock file", "is locked, as the lock files"},
     {"is open in another program, as the lock file",
      "is open in another program, as the lock files"}},
    {"shows.", "show."},
    "Please close the workbook there.",
    "Then start the calculation again.",
    "It was gone by the time it was looked at: please start the calculation again.",
    "The workbook can be closed there only by the user {users}.",
    " and the user ",
    {"the lock file", "the lock files"},
    "(a folder)",
    "(a symbolic link)",
    "(not a file)",
    "cannot be read",
    "; it belongs to the user ",
    "user ",
    "computer ",
    "since ",
    "yours",
    "yours, by this program",
    "by this program",
};

constexpr Words kGerman = {
    {
        "Eine Berechnung von Ihnen in diesem Programm läuft mit dieser Arbeitsmappe: bitte "
        "starten Sie die Berechnung erneut, sobald sie beendet ist.",
        "Eine Berechnung dieses Programms des Benutzers {user} läuft mit dieser Arbeitsmappe: "
        "bitte starten Sie die Berechnung erneut, sobald sie beendet ist.",
        "Eine Berechnung von Ihnen in diesem Programm ist beendet und hat {files} hinterlassen: "
        "Ihre nächste Berechnung mit dieser Arbeitsmappe löscht sie, sobald kein anderes Programm "
        "die Arbeitsmappe mehr hält, oder löschen Sie sie.",
        "Eine Berechnung dieses Programms des Benutzers {user} ist beendet und hat {files} "
        "hinterlassen: {it_can} sich{by} löschen.",
        "Eine Berechnung von Ihnen in diesem Programm ist beendet und hat {files} schreibgeschützt "
        "hinterlassen, darum löscht Ihre nächste Berechnung sie nicht: bitte löschen Sie sie "
        "(oder erlauben Sie das Schreiben in {the_file} mit chmod u+w).",
        "Ob Ihre Berechnung dieses Programms {on} noch läuft, lässt sich von hier aus nicht sehen: "
        "ist sie beendet, löscht Ihre nächste Berechnung mit dieser Arbeitsmappe {there} "
        "{its_files}, oder löschen Sie sie, sobald dort kein Programm mehr mit der Arbeitsmappe "
        "arbeitet.",
        "Ob die Berechnung dieses Programms des Benutzers {user} {on} noch läuft, lässt sich von "
        "hier aus nicht sehen: sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet, "
        "{lets} sich {files}{by} löschen.",
        "Ob Ihre Berechnung dieses Programms {on} noch läuft, lässt sich von hier aus nicht sehen; "
        "keine Berechnung löscht {files}, denn {it_is} schreibgeschützt: bitte löschen Sie sie "
        "(oder erlauben Sie das Schreiben in {the_file} mit chmod u+w), sobald dort kein Programm "
        "mehr mit der Arbeitsmappe arbeitet.",
        "Ob eine Berechnung von Ihnen in diesem Programm {files} noch hält, lässt sich hier nicht "
        "sehen: sobald keine Ihrer Berechnungen mehr mit der Arbeitsmappe arbeitet, löschen Sie "
        "sie.",
        "Ob eine Berechnung dieses Programms des Benutzers {user} {files} noch hält, lässt sich "
        "hier nicht sehen: sobald keine Berechnung von {user} mehr mit der Arbeitsmappe arbeitet, "
        "{lets} sie sich{by} löschen.",
        "Ob ein Programm des Benutzers {user} die Arbeitsmappe noch geöffnet hat, lässt sich von "
        "hier aus nicht sehen: sobald kein Programm von {user} mehr mit der Arbeitsmappe arbeitet, "
        "{lets} sich {files}{by} löschen.",
        "Ob ein Programm von Ihnen die Arbeitsmappe noch geöffnet hat, lässt sich nicht sehen, "
        "denn {your_files} {lets} sich nicht lesen: bitte erlauben Sie sich, {it} zu lesen und zu "
        "schreiben (chmod u+rw), oder löschen Sie {it}, sobald kein Programm von Ihnen mehr damit "
        "arbeitet.",
        "Die symbolische Verknüpfung unter dem Namen der Sperrdatei hält die Arbeitsmappe "
        "gesperrt, solange sie dort steht: bitte löschen Sie sie (worauf sie verweist, bleibt "
        "dabei, wie es ist) oder benennen Sie sie um oder verschieben Sie sie.",
        "Die symbolische Verknüpfung unter dem Namen der Sperrdatei hält die Arbeitsmappe "
        "gesperrt, solange sie dort steht: sie lässt sich{by} löschen, umbenennen oder "
        "verschieben.",
        "Der Ordner unter dem Namen der Sperrdatei hält die Arbeitsmappe gesperrt, solange er dort "
        "steht: bitte benennen Sie ihn um oder verschieben Sie ihn.",
        "Der Ordner unter dem Namen der Sperrdatei hält die Arbeitsmappe gesperrt, solange er dort "
        "steht: er lässt sich{by} umbenennen oder verschieben.",
        "Was unter dem Namen der Sperrdatei steht, ist keine Datei und hält die Arbeitsmappe "
        "gesperrt, solange es dort steht: bitte benennen Sie es um oder verschieben Sie es.",
        "Was unter dem Namen der Sperrdatei steht, ist keine Datei und hält die Arbeitsmappe "
        "gesperrt, solange es dort steht: es lässt sich{by} umbenennen oder verschieben.",
        "Ist die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie "
        "zu schließen), ist {files} übrig geblieben: bitte öffnen und schließen Sie die "
        "Arbeitsmappe in jenem Programm, oder löschen Sie diese Datei.",
        "Ist die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie "
        "zu schließen), ist {files} übrig geblieben: bitte öffnen und schließen Sie die "
        "Arbeitsmappe in jenem Programm, oder diese Datei lässt sich{by} löschen.",
        "Ist die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie "
        "zu schließen), ist {files} übrig geblieben: der Benutzer {user} kann die Arbeitsmappe in "
        "jenem Programm öffnen und schließen, oder diese Datei lässt sich{by} löschen.",
    },
    {"die Sperrdatei", "die Sperrdateien"},
    {"sie", "sie"},
    {"sie lässt", "sie lassen"},
    {"lässt", "lassen"},
    {"sie ist", "sie sind"},
    {"die Datei", "die Dateien"},
    {"ihre Sperrdatei", "ihre Sperrdateien"},
    "auf dem Rechner {host}",
    {"auf einem Rechner, den die Sperrdatei nicht nennt,",
     "auf einem Rechner, den die Sperrdateien nicht nennen,"},
    "auf {host}",
    "auf jenem Rechner",
    {" von {its} Besitzer", " von {its} Besitzer"},
    ", oder vom Besitzer des Ordners",
    ", oder vom Besitzer des Ordners der Arbeitsmappe",
    ",",
    "{files} „{name}“",
    {{"ist gesperrt, wie die Sperrdatei", "ist gesperrt, wie die Sperrdateien"},
     {"ist in einem anderen Programm geöffnet, wie die Sperrdatei",
      "ist in einem anderen Programm geöffnet, wie die Sperrdateien"}},
    {"zeigt.", "zeigen."},
    "Bitte schließen Sie die Arbeitsmappe dort.",
    "Starten Sie dann die Berechnung erneut.",
    "Sie war fort, als sie angesehen wurde: bitte starten Sie die Berechnung erneut.",
    "Die Arbeitsmappe lässt sich dort nur vom Benutzer {users} schließen.",
    " und vom Benutzer ",
    {"Ihre Sperrdatei", "Ihre Sperrdateien"},
    "(ein Ordner)",
    "(eine symbolische Verknüpfung)",
    "(keine Datei)",
    "kann nicht gelesen werden",
    "; sie gehört dem Benutzer ",
    "Benutzer ",
    "Rechner ",
    "seit ",
    "Ihre",
    "Ihre, von diesem Programm",
    "von diesem Programm",
};

// Whose the lock file is, in brackets, or nothing where it says nothing.
std::string whose(const FoundLock& lock, const Words& w, bool de) {
  if (lock.holder == LockHolder::kNoFile)
    return std::string(lock.folder ? w.a_folder : lock.link ? w.a_link : w.not_a_file);
  if (!lock.readable) {
    std::string m(w.cannot_be_read);
    if (lock.error_number != 0) m += ": " + system_reason(lock.error_number, de);
    if (!lock.user.empty()) m += std::string(w.belongs_to) + lock.user;
    return "(" + m + ")";
  }
  std::vector<std::string> parts;
  if (!lock.user.empty() && !lock.mine) parts.push_back(std::string(w.user) + lock.user);
  if (!lock.host.empty()) parts.push_back(std::string(w.computer) + lock.host);
  if (!lock.time.empty()) parts.push_back(std::string(w.since) + lock.time);
  std::string m;
  if (lock.mine)
    m = lock.ours ? w.yours_ours : w.yours;
  else if (parts.empty())
    return {};
  else if (lock.ours)
    m = w.ours;
  for (std::size_t i = 0; i < parts.size(); ++i)
    m += (i == 0 ? (m.empty() ? "" : ": ") : ", ") + parts[i];
  return "(" + m + ")";
}

// The lock files of one batch or one user, or one lock file of a program,
// and how they go.
struct Group : FoundLock {  // the first of its files
  // This user's own, left behind (or maybe, on another computer), that they
  // may not write: no calculation of theirs removes it.
  bool write_protected = false;
  std::size_t files = 1;
  bool named = false;  // its sentence names its file

  explicit Group(const FoundLock& lock)
      : FoundLock(lock),
        write_protected((holder == LockHolder::kEnded || holder == LockHolder::kElsewhere) &&
                        mine && !writable) {
    // One batch's files go together: of one user, and of one host where
    // that is known.
    if (holder != LockHolder::kElsewhere) host.clear();
  }

  bool same(const Group& o) const {
    const auto told = [](const Group& g) {
      return std::tie(g.holder, g.user, g.host, g.mine, g.readable, g.writable, g.deletable,
                      g.file_owner, g.folder_owner, g.write_protected);
    };
    return told(*this) == told(o) && holder != LockHolder::kNoFile &&
           holder != LockHolder::kProgram;
  }
};

// Who may delete the files where this user may not (another user's in a
// folder with the sticky bit): words to go after "can be deleted" (or
// "renamed or moved"), or before "löschen" (or "umbenennen"). its_de: the
// German possessive of what stands there ("ihrem" of a file, "seinem" of a
// folder); of_workbook: the folder is called the workbook's, where a folder
// stands under the name.
std::string by_whom(const Group& g, const Words& w, const char* its_de = "ihrem",
                    bool of_workbook = false) {
  if (g.deletable) return {};
  // An owner without a name (one outside the program's user namespace) is
  // told by what it owns alone.
  const auto named = [](const std::string& owner) { return owner.empty() ? "" : ", " + owner; };
  std::string m = fill(w.by_owner[g.files == 1 ? 0 : 1], {{"its", its_de}}) + named(g.file_owner);
  if (g.folder_owner != g.file_owner || g.file_owner.empty())
    m += std::string(of_workbook ? w.or_workbook_folder_owner : w.or_folder_owner) +
         named(g.folder_owner);
  // In German the name always comes between commas.
  return m + std::string(w.by_end);
}

// Which sentence tells how the group's files go.
Say sentence(const Group& g) {
  const auto mine_or = [&](Say mine, Say theirs) { return g.mine ? mine : theirs; };
  switch (g.holder) {
    case LockHolder::kRunning:
      return mine_or(kRunningMine, kRunningTheirs);
    case LockHolder::kEnded:
      return mine_or(g.write_protected ? kEndedProtectedMine : kEndedMine, kEndedTheirs);
    case LockHolder::kElsewhere:
      return mine_or(g.write_protected ? kElsewhereProtectedMine : kElsewhereMine,
                     kElsewhereTheirs);
    case LockHolder::kUnknown:
      return g.readable ? mine_or(kUnknownMine, kUnknownTheirs) : mine_or(kUnreadMine, kUnreadable);
    case LockHolder::kProgram:  // may have ended without closing it; only its user clears it so
      return !g.mine && !g.user.empty() ? kLeftOverTheirs : g.deletable ? kLeftOver : kLeftOverBy;
    case LockHolder::kNoFile:
      break;
  }
  // A link goes without touching what it leads to; a folder, or what else
  // is no file, is renamed or moved. Where the sticky bit keeps it from
  // this user, who may move it is said.
  const bool by = !g.deletable;
  return g.link     ? (by ? kLinkBy : kLink)
         : g.folder ? (by ? kFolderBy : kFolder)
                    : (by ? kNoFileBy : kNoFile);
}

std::string how_it_goes(const Group& g, const Words& w) {
  const std::size_t n = g.files == 1 ? 0 : 1;
  const auto named = [&](std::string_view files) {
    return g.named ? fill(w.quoted, {{"files", std::string(files)},
                                     {"name", std::filesystem::path(g.file).filename().string()}})
                   : std::string(files);
  };
  const std::string by = g.holder == LockHolder::kNoFile
                             ? by_whom(g, w, g.link ? "ihrem" : "seinem", g.folder)
                             : by_whom(g, w);
  // A lock file may give no host name.
  const std::string host = fill(w.on_host, {{"host", g.host}});
  return fill(w.say[sentence(g)],
              {{"user", g.user.empty() ? "?" : g.user},
               {"files", named(w.files[n])},
               {"it", std::string(w.it[n])},
               {"it_can", std::string(w.it_can[n])},
               {"lets", std::string(w.lets[n])},
               {"it_is", std::string(w.it_is[n])},
               {"the_file", std::string(w.the_file[n])},
               {"its_files", named(w.its_files[n])},
               {"your_files", named(w.your_files[n])},
               {"on", g.host.empty() ? std::string(w.on_unnamed[n]) : host},
               {"there", g.host.empty() ? std::string(w.there_unnamed)
                                        : fill(w.there_host, {{"host", g.host}})},
               {"by", by}});
}

// The groups of lock files, each told in a sentence of its own.
std::vector<Group> groups_of(const std::vector<FoundLock>& files) {
  std::vector<Group> groups;
  for (const FoundLock& lock : files) {
    Group g(lock);
    const auto same =
        std::find_if(groups.begin(), groups.end(), [&](const Group& o) { return o.same(g); });
    if (same != groups.end())
      ++same->files;
    else
      groups.push_back(std::move(g));
  }
  // Among other lock files each sentence names its file; a program's
  // leftover is named always.
  for (Group& g : groups)
    g.named = g.files == 1 && (files.size() > 1 || g.holder == LockHolder::kProgram);
  return groups;
}

}  // namespace

std::string locked_text(const std::vector<FoundLock>& locks, const std::string& found, bool de) {
  const Words& w = de ? kGerman : kEnglish;
  // The lock file met, gone when looked at: no program was seen to hold the workbook.
  if (locks.empty())
    return std::string(w.locked[0][0]) + "\r\n" + std::string(kNameIndent) + found + "\r\n" +
           std::string(w.show[0]) + "\r\n" + std::string(w.gone);
  const std::vector<Group> groups = groups_of(locks);
  const bool program = std::any_of(groups.begin(), groups.end(),
                                   [](const Group& g) { return g.holder == LockHolder::kProgram; });
  const std::size_t n = locks.size() == 1 ? 0 : 1;
  std::string m(w.locked[program ? 1 : 0][n]);
  for (const FoundLock& lock : locks) {
    m += "\r\n" + std::string(kNameIndent) + lock.file;
    if (std::string why = whose(lock, w, de); !why.empty()) m += "\r\n" + why;
  }
  m += "\r\n" + std::string(w.show[n]);
  // Another user's program is closed by that user alone (each named once); the user's own, or
  // one that names no user, here.
  std::vector<std::string> users;
  for (const Group& g : groups)
    if (g.holder == LockHolder::kProgram) users.push_back(g.mine ? "" : g.user);
  std::string by;
  for (auto u = users.begin(); u != users.end(); ++u)
    if (std::find(users.begin(), u, *u) == u) by += std::string(by.empty() ? "" : w.and_user) + *u;
  const bool here = std::find(users.begin(), users.end(), "") != users.end();
  if (program) m += "\r\n" + (here ? std::string(w.close) : fill(w.close_by, {{"users", by}}));
  for (const Group& g : groups) m += "\r\n" + how_it_goes(g, w);
  // A calculation that runs says when to start again.
  if (std::all_of(groups.begin(), groups.end(),
                  [](const Group& g) { return g.holder == LockHolder::kRunning; }))
    return m;
  return m + "\r\n" + std::string(w.then_start);
}

}  // namespace kelo::excel
