#include "excel/lock_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/system_reason.h"

namespace kelo::excel {
namespace {

using platform::FoundLock;
using platform::LockHolder;

// Whose the lock file is, in brackets, or nothing where it says nothing.
std::string whose(const FoundLock& lock, bool de) {
  if (lock.holder == LockHolder::kNoFile)
    return lock.folder ? (de ? "(ein Ordner)" : "(a folder)")
           : lock.link ? (de ? "(eine symbolische Verknüpfung)" : "(a symbolic link)")
                       : (de ? "(keine Datei)" : "(not a file)");
  if (!lock.readable) {
    std::string m = de ? "kann nicht gelesen werden" : "cannot be read";
    if (lock.error_number != 0) m += ": " + system_reason(lock.error_number, de);
    if (!lock.user.empty())
      m += (de ? "; sie gehört dem Benutzer " : "; it belongs to the user ") + lock.user;
    return "(" + m + ")";
  }
  std::vector<std::string> parts;
  if (!lock.user.empty() && !lock.mine) parts.push_back((de ? "Benutzer " : "user ") + lock.user);
  if (!lock.host.empty()) parts.push_back((de ? "Rechner " : "computer ") + lock.host);
  if (!lock.time.empty()) parts.push_back((de ? "seit " : "since ") + lock.time);
  std::string m;
  if (lock.mine)
    m = lock.ours ? (de ? "Ihre, von diesem Programm" : "yours, by this program")
                  : (de ? "Ihre" : "yours");
  else if (parts.empty())
    return {};
  else if (lock.ours)
    m = de ? "von diesem Programm" : "by this program";
  for (std::size_t i = 0; i < parts.size(); ++i)
    m += (i == 0 ? (m.empty() ? "" : ": ") : ", ") + parts[i];
  return "(" + m + ")";
}

// The lock files of one batch or one user that no program here is known to
// hold, and how they go.
struct Group {
  LockHolder holder;
  std::string user, host;
  bool mine = false, readable = true, folder = false, link = false;
  bool deletable = true;
  std::string file_owner, folder_owner;
  int files = 0;
  bool writable = true;  // this user may open the files for writing

  bool same(const Group& o) const {
    return holder == o.holder && user == o.user && host == o.host && mine == o.mine &&
           readable == o.readable && writable == o.writable && deletable == o.deletable &&
           file_owner == o.file_owner && folder_owner == o.folder_owner &&
           holder != LockHolder::kNoFile;
  }
};

// Who may delete the files where this user may not (another user's in a
// folder with the sticky bit): words to go after "can be deleted" (or
// "renamed or moved"), or before "löschen" (or "umbenennen"). its_de: the
// German possessive of what stands there ("ihrem" of a file, "seinem" of a
// folder); of_workbook: the folder is called the workbook's, where a folder
// stands under the name.
std::string by_whom(const Group& g, bool de, const char* its_de = "ihrem",
                    bool of_workbook = false) {
  if (g.deletable) return {};
  // An owner without a name (one outside the program's user namespace) is
  // told by what it owns alone.
  const auto named = [](const std::string& owner) { return owner.empty() ? "" : ", " + owner; };
  std::string m = de ? " von " + std::string(its_de) + " Besitzer"
                     : (g.files == 1 ? " by its owner" : " by their owner");
  m += named(g.file_owner);
  if (g.folder_owner != g.file_owner || g.file_owner.empty())
    m += (de ? (of_workbook ? ", oder vom Besitzer des Ordners der Arbeitsmappe"
                            : ", oder vom Besitzer des Ordners")
             : (of_workbook ? ", or the owner of the workbook's folder"
                            : ", or the folder's owner")) +
         named(g.folder_owner);
  // In German the name always comes between commas.
  return de ? m + "," : m;
}

std::string how_it_goes(const Group& g, bool de) {
  const bool one = g.files == 1;
  const std::string user = g.user.empty() ? "?" : g.user;
  const std::string by = by_whom(g, de);
  // Words that go on after the owners need a comma to close them.
  const std::string by_then = by.empty() ? by : by + ",";
  switch (g.holder) {
    case LockHolder::kRunning:
      if (de)
        return (g.mine ? "Eine Berechnung von Ihnen in diesem Programm"
                       : "Eine Berechnung dieses Programms des Benutzers " + user) +
               " läuft mit dieser Arbeitsmappe: bitte starten Sie die Berechnung erneut, sobald "
               "sie beendet ist.";
      return (g.mine ? "A calculation of yours in this program"
                     : "A calculation of this program by the user " + user) +
             " runs with this workbook: please start the calculation again once it has ended.";
    case LockHolder::kLeft:
      if (de)
        return "Eine laufende Kopie dieses Programms " +
               (g.mine ? std::string("von Ihnen") : "des Benutzers " + user) + " konnte " +
               (one ? "die Sperrdatei" : "die Sperrdateien") +
               " nach ihrer Berechnung nicht löschen, und keine Berechnung hält sie jetzt: die "
               "nächste Berechnung dieser Kopie mit dieser Arbeitsmappe löscht sie; ist diese "
               "Kopie beendet, löscht " +
               (g.mine ? std::string("Ihre nächste Berechnung")
                       : "die nächste Berechnung von " + user) +
               " mit dieser Arbeitsmappe " + (one ? "die Sperrdatei; " : "die Sperrdateien; ") +
               (g.mine ? std::string("oder löschen Sie sie.")
                       : std::string(one ? "oder sie lässt sich" : "oder sie lassen sich") + by +
                             " löschen.");
      return "A copy of this program that " +
             (g.mine ? std::string("you run") : "the user " + user + " runs") +
             " could not remove " + (one ? "the lock file" : "the lock files") +
             " after its calculation, and no calculation holds " + (one ? "it" : "them") +
             " now: that copy's next calculation with this workbook removes " +
             (one ? "it" : "them") + "; once that copy has ended, " +
             (g.mine ? std::string("your") : user + "'s") +
             " next calculation with this workbook removes " + (one ? "it" : "them") + "; " +
             (g.mine ? (one ? "or delete it." : "or delete them.")
                     : (one ? "or it can be deleted" : "or they can be deleted") + by + ".");
    case LockHolder::kEnded:
      // A file of ours the next calculation may not open for writing stays:
      // its removal could not keep a second one from going on at once.
      if (g.mine && !g.writable) {
        if (de)
          return std::string("Eine Berechnung von Ihnen in diesem Programm ist beendet und hat ") +
                 (one ? "die Sperrdatei" : "die Sperrdateien") +
                 " schreibgeschützt hinterlassen, darum löscht Ihre nächste Berechnung sie nicht: "
                 "bitte löschen Sie sie (oder erlauben Sie das Schreiben in " +
                 (one ? "die Datei" : "die Dateien") + " mit chmod u+w).";
        return std::string("A calculation of yours in this program has ended and left ") +
               (one ? "the lock file" : "the lock files") +
               " write-protected, so your next calculation does not remove " +
               (one ? "it: please delete it (or allow writing to it with chmod u+w)."
                    : "them: please delete them (or allow writing to them with chmod u+w).");
      }
      if (g.mine) {
        if (de)
          return std::string("Eine Berechnung von Ihnen in diesem Programm ist beendet und hat ") +
                 (one ? "die Sperrdatei" : "die Sperrdateien") +
                 " hinterlassen: Ihre nächste Berechnung mit dieser Arbeitsmappe löscht sie, "
                 "sobald kein anderes Programm die Arbeitsmappe mehr hält, oder löschen Sie sie.";
        return std::string("A calculation of yours in this program has ended and left ") +
               (one ? "the lock file: " : "the lock files: ") +
               "your next calculation with this workbook removes " +
               (one ? "it once no other program holds the workbook, or delete it."
                    : "them once no other program holds the workbook, or delete them.");
      }
      if (de)
        return "Eine Berechnung dieses Programms des Benutzers " + user + " ist beendet und hat " +
               (one ? "die Sperrdatei" : "die Sperrdateien") +
               " hinterlassen: die nächste Berechnung von " + user +
               " mit dieser Arbeitsmappe löscht sie, oder " + (one ? "sie lässt" : "sie lassen") +
               " sich" + by + " löschen.";
      return "A calculation of this program by the user " + user + " has ended and left " +
             (one ? "the lock file: " : "the lock files: ") + user +
             "'s next calculation with this workbook removes " +
             (one ? "it, or it" : "them, or they") + " can be deleted" + by + ".";
    case LockHolder::kElsewhere: {
      // A lock file may give no host name.
      const bool named = !g.host.empty();
      if (de) {
        const std::string on = named ? "auf dem Rechner " + g.host
                                     : std::string(one ? "auf einem Rechner, den die Sperrdatei "
                                                         "nicht nennt,"
                                                       : "auf einem Rechner, den die "
                                                         "Sperrdateien nicht nennen,");
        const std::string there = named ? "auf " + g.host : "auf jenem Rechner";
        return (g.mine ? "Ob Ihre Berechnung dieses Programms "
                       : "Ob die Berechnung dieses Programms des Benutzers " + user + " ") +
               on + " noch läuft, lässt sich von hier aus nicht sehen: ist sie beendet, löscht " +
               (g.mine ? std::string("Ihre nächste Berechnung")
                       : "die nächste Berechnung von " + user) +
               " mit dieser Arbeitsmappe " + there + " " +
               (one ? "ihre Sperrdatei, " : "ihre Sperrdateien, ") +
               (g.mine ? std::string("oder löschen Sie sie")
                       : std::string(one ? "oder sie lässt" : "oder sie lassen") + " sich" + by +
                             " löschen") +
               ", sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet.";
      }
      const std::string on = named ? "on the computer " + g.host
                                   : std::string(one ? "on a computer the lock file does not name"
                                                     : "on a computer the lock files do not name");
      const std::string there = named ? "on " + g.host : "on that computer";
      return (g.mine ? "Whether your calculation of this program "
                     : "Whether the calculation of this program by the user " + user + " ") +
             on + " still runs cannot be seen from here: once it has ended, " +
             (g.mine ? std::string("your") : user + "'s") +
             " next calculation with this workbook " + there + " removes " +
             (g.mine ? (one ? "its lock file, or delete it" : "its lock files, or delete them")
                     : (one ? "its lock file, or it can be deleted"
                            : "its lock files, or they can be deleted") +
                           by_then) +
             " once no program works on the workbook there.";
    }
    case LockHolder::kUnknown:
      if (g.readable) {
        // An office lock of ours alone, where the kernel's locks cannot be
        // looked at: nothing removes it but a hand.
        if (de)
          return (g.mine ? std::string("Ob eine Berechnung von Ihnen in diesem Programm ")
                         : "Ob eine Berechnung dieses Programms des Benutzers " + user + " ") +
                 (one ? "die Sperrdatei" : "die Sperrdateien") +
                 " noch hält, lässt sich hier nicht sehen: sobald keine " +
                 (g.mine ? std::string("Ihrer Berechnungen") : "Berechnung von " + user) +
                 " mehr mit der Arbeitsmappe arbeitet, " +
                 (g.mine
                      ? std::string("löschen Sie sie.")
                      : std::string(one ? "lässt sie sich" : "lassen sie sich") + by + " löschen.");
        return (g.mine ? std::string("Whether a calculation of yours in this program")
                       : "Whether a calculation of this program by the user " + user) +
               " still holds " + (one ? "the lock file" : "the lock files") +
               " cannot be seen here: once none of " +
               (g.mine ? std::string("yours") : user + "'s") + " works on the workbook, " +
               (g.mine ? (one ? "delete it." : "delete them.")
                       : (one ? "it can be deleted" : "they can be deleted") + by + ".");
      }
      if (de)
        return "Ob ein Programm des Benutzers " + user +
               " die Arbeitsmappe noch geöffnet hat, lässt sich von hier aus nicht sehen: hat eine "
               "Berechnung dieses Programms von " +
               user + (one ? " die Sperrdatei" : " die Sperrdateien") +
               " hinterlassen, löscht die nächste Berechnung von " + user +
               " mit dieser Arbeitsmappe " + (one ? "die Sperrdatei" : "die Sperrdateien") +
               "; sonst " + (one ? "lässt" : "lassen") + " sie sich" + by +
               " löschen, sobald kein Programm von " + user +
               " mehr mit der Arbeitsmappe arbeitet.";
      return "Whether a program of the user " + user +
             " still holds the workbook cannot be seen from here: if a calculation of this "
             "program by " +
             user + (one ? " left the lock file, " : " left the lock files, ") + user +
             "'s next calculation with this workbook removes " +
             (one ? "it; else it" : "them; else they") + " can be deleted" + by_then +
             " once no program of " + user + " works on the workbook.";
    case LockHolder::kNoFile: {
      // Where the sticky bit keeps it from this user, who may move it.
      const std::string owners = by_whom(g, de, g.link ? "ihrem" : "seinem", g.folder);
      // A link goes without touching what it leads to.
      if (g.link) {
        if (de)
          return "Die symbolische Verknüpfung unter dem Namen der Sperrdatei hält die "
                 "Arbeitsmappe gesperrt, solange sie dort steht: " +
                 (owners.empty()
                      ? "bitte löschen Sie sie (worauf sie verweist, bleibt dabei, wie es ist) "
                        "oder benennen Sie sie um oder verschieben Sie sie."
                      : "sie lässt sich" + owners + " löschen, umbenennen oder verschieben.");
        return "The symbolic link under the lock file's name keeps the workbook locked while it "
               "stands there: " +
               (owners.empty() ? "please delete it (what it leads to stays as it is), or rename "
                                 "or move it."
                               : "it can be deleted, renamed or moved" + owners + ".");
      }
      // A folder, or what else is no file: renamed or moved.
      const bool folder = g.folder;
      if (de)
        return std::string(folder ? "Der Ordner unter dem Namen der Sperrdatei hält die "
                                    "Arbeitsmappe gesperrt, solange er dort steht: "
                                  : "Was unter dem Namen der Sperrdatei steht, ist keine Datei "
                                    "und hält die Arbeitsmappe gesperrt, solange es dort steht: ") +
               (owners.empty() ? std::string(folder ? "bitte benennen Sie ihn um oder "
                                                      "verschieben Sie ihn."
                                                    : "bitte benennen Sie es um oder "
                                                      "verschieben Sie es.")
                               : (folder ? "er" : "es") + (" lässt sich" + owners) +
                                     " umbenennen oder verschieben.");
      return std::string(folder ? "The folder under the lock file's name keeps the workbook "
                                  "locked while it stands there: "
                                : "What stands under the lock file's name is no file, and keeps "
                                  "the workbook locked while it stands there: ") +
             (owners.empty() ? "please rename or move it."
                             : "it can be renamed or moved" + owners + ".");
    }
    case LockHolder::kProgram:
      break;
  }
  return {};
}

}  // namespace

std::string locked_text(const std::vector<FoundLock>& locks, const std::string& found, bool de) {
  std::vector<FoundLock> files = locks;
  if (files.empty()) {
    files.emplace_back();
    files.back().file = found;
  }
  bool program = false;
  std::vector<Group> groups;
  for (const FoundLock& lock : files) {
    if (lock.holder == LockHolder::kProgram) {
      program = true;
      continue;
    }
    // One batch's files go together: of one user, and of one host where
    // that is known.
    Group g{lock.holder,
            lock.user,
            lock.holder == LockHolder::kElsewhere ? lock.host : "",
            lock.mine,
            lock.readable,
            lock.folder,
            lock.link,
            lock.deletable,
            lock.file_owner,
            lock.folder_owner,
            1};
    g.writable = lock.writable;
    const auto same =
        std::find_if(groups.begin(), groups.end(), [&](const Group& o) { return o.same(g); });
    if (same != groups.end())
      ++same->files;
    else
      groups.push_back(std::move(g));
  }
  const bool one = files.size() == 1;
  std::string m = program
                      ? (de ? "ist in einem anderen Programm geöffnet, wie die Sperrdatei"
                            : "is open in another program, as the lock file")
                      : (de ? "ist gesperrt, wie die Sperrdatei" : "is locked, as the lock file");
  if (!one) m += de ? "en" : "s";
  for (const FoundLock& lock : files) {
    m += "\r\n" + std::string(kNameIndent) + lock.file;
    if (std::string w = whose(lock, de); !w.empty()) m += "\r\n" + w;
  }
  m += de ? (one ? "\r\nzeigt." : "\r\nzeigen.") : (one ? "\r\nshows." : "\r\nshow.");
  if (program && groups.empty())
    return m + (de ? "\r\nBitte schließen Sie die Arbeitsmappe dort und starten Sie die "
                     "Berechnung erneut."
                   : "\r\nPlease close the workbook there and start the calculation again.");
  if (program)
    m += de ? "\r\nBitte schließen Sie die Arbeitsmappe dort."
            : "\r\nPlease close the workbook there.";
  for (const Group& g : groups) m += "\r\n" + how_it_goes(g, de);
  // A calculation that runs says when to start again.
  if (!program && std::all_of(groups.begin(), groups.end(),
                              [](const Group& g) { return g.holder == LockHolder::kRunning; }))
    return m;
  return m + (de ? "\r\nStarten Sie dann die Berechnung erneut."
                 : "\r\nThen start the calculation again.");
}

}  // namespace kelo::excel
