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
  if (!lock.readable) {
    std::string m = de ? "kann nicht gelesen werden" : "cannot be read";
    if (lock.error_number != 0) m += ": " + system_reason(lock.error_number, de);
    if (!lock.user.empty())
      m += (de ? "; sie gehört dem Benutzer " : "; it belongs to the user ") + lock.user;
    return "(" + m + ")";
  }
  std::vector<std::string> parts;
  if (!lock.user.empty()) parts.push_back((de ? "Benutzer " : "user ") + lock.user);
  if (!lock.host.empty()) parts.push_back((de ? "Rechner " : "computer ") + lock.host);
  if (!lock.time.empty()) parts.push_back((de ? "seit " : "since ") + lock.time);
  if (parts.empty()) return {};
  std::string m = lock.ours ? (de ? "von diesem Programm: " : "by this program: ") : "";
  for (std::size_t i = 0; i < parts.size(); ++i) m += (i == 0 ? "" : ", ") + parts[i];
  return "(" + m + ")";
}

// The lock files of one batch or one user that no program here is known to
// hold, and how they go.
struct Group {
  LockHolder holder;
  std::string user, host;
  int files = 0;
};

std::string how_it_goes(const Group& g, bool de) {
  const bool one = g.files == 1;
  const std::string user = g.user.empty() ? "?" : g.user;
  switch (g.holder) {
    case LockHolder::kEnded:
      if (de)
        return "Eine Berechnung dieses Programms des Benutzers " + user + " ist beendet und hat " +
               (one ? "die Sperrdatei" : "die Sperrdateien") +
               " hinterlassen: die nächste Berechnung von " + user +
               " mit dieser Arbeitsmappe löscht sie, oder " + (one ? "sie lässt" : "sie lassen") +
               " sich löschen.";
      return "A calculation of this program by the user " + user + " has ended and left " +
             (one ? "the lock file: " : "the lock files: ") + user +
             "'s next calculation with this workbook removes " +
             (one ? "it, or it" : "them, or they") + " can be deleted.";
    case LockHolder::kElsewhere:
      if (de)
        return "Ob die Berechnung dieses Programms des Benutzers " + user + " auf dem Rechner " +
               g.host +
               " noch läuft, lässt sich von hier aus nicht sehen: ist sie beendet, löscht die "
               "nächste Berechnung von " +
               user + " mit dieser Arbeitsmappe auf " + g.host + " " +
               (one ? "ihre Sperrdatei, oder sie lässt" : "ihre Sperrdateien, oder sie lassen") +
               " sich löschen, sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet.";
      return "Whether the calculation of this program by the user " + user + " on the computer " +
             g.host + " still runs cannot be seen from here: once it has ended, " + user +
             "'s next calculation with this workbook on " + g.host + " removes " +
             (one ? "its lock file, or it" : "its lock files, or they") +
             " can be deleted once no program works on the workbook there.";
    case LockHolder::kUnknown:
      if (de)
        return "Ob ein Programm des Benutzers " + user +
               " die Arbeitsmappe noch geöffnet hat, lässt sich von hier aus nicht sehen: hat eine "
               "Berechnung dieses Programms von " +
               user + (one ? " die Sperrdatei" : " die Sperrdateien") +
               " hinterlassen, löscht sie die nächste Berechnung von " + user +
               " mit dieser Arbeitsmappe; sonst " + (one ? "lässt" : "lassen") +
               " sie sich löschen, sobald kein Programm von " + user +
               " mehr mit der Arbeitsmappe arbeitet.";
      return "Whether a program of the user " + user +
             " still holds the workbook cannot be seen from here: if a calculation of this "
             "program by " +
             user + (one ? " left the lock file, " : " left the lock files, ") + user +
             "'s next calculation with this workbook removes " +
             (one ? "it; else it" : "them; else they") + " can be deleted once no program of " +
             user + " works on the workbook.";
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
    const std::string host = lock.holder == LockHolder::kElsewhere ? lock.host : "";
    const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.holder == lock.holder && g.user == lock.user && g.host == host;
    });
    if (same != groups.end())
      ++same->files;
    else
      groups.push_back({lock.holder, lock.user, host, 1});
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
  return m + (de ? "\r\nStarten Sie dann die Berechnung erneut."
                 : "\r\nThen start the calculation again.");
}

}  // namespace kelo::excel
