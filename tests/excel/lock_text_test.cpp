// The refusal of a workbook for lock files that cannot be read: whose they
// are is their owner's, and how they go is said, not "close it there".

#include "excel/lock_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kelo::excel {
namespace {

using platform::FoundLock;
using platform::LockHolder;

FoundLock lock(const std::string& file, LockHolder holder, const std::string& user,
               const std::string& host, bool readable, int error_number) {
  FoundLock l;
  l.file = file;
  l.holder = holder;
  l.ours = readable && holder != LockHolder::kProgram;
  l.user = user;
  l.host = host;
  l.time = readable && !host.empty() ? "03.04.2025 08:15" : "";
  l.readable = readable;
  l.error_number = error_number;
  return l;
}

TEST(LockedText, LockFilesThatCannotBeReadSayWhoseTheyAreAndHowTheyGo) {
  const std::string office = "/w/.~lock.b.xlsx#", owner = "/w/~$b.xlsx";
  const struct {
    const char* what;
    std::vector<FoundLock> locks;
    std::string en, de;
  } cases[] = {
      {"another user's owner file, and our office lock naming that user's settings folder",
       {lock(office, LockHolder::kUnknown, "ann", "desk", true, 0),
        lock(owner, LockHolder::kUnknown, "ann", "", false, EACCES)},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user ann, "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(cannot be read: no "
       "permission; it belongs to the user ann)\r\nshow.\r\nWhether a program of the user ann "
       "still holds the workbook cannot be seen from here: if a calculation of this program by "
       "ann left the lock files, ann's next calculation with this workbook removes them; else "
       "they can be deleted once no program of ann works on the workbook.\r\nThen start the "
       "calculation again.",
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
       "Benutzer ann, Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(kann nicht "
       "gelesen werden: keine Berechtigung; sie gehört dem Benutzer ann)\r\nzeigen.\r\nOb ein "
       "Programm des Benutzers ann die Arbeitsmappe noch geöffnet hat, lässt sich von hier aus "
       "nicht sehen: hat eine Berechnung dieses Programms von ann die Sperrdateien hinterlassen, "
       "löscht sie die nächste Berechnung von ann mit dieser Arbeitsmappe; sonst lassen sie sich "
       "löschen, sobald kein Programm von ann mehr mit der Arbeitsmappe arbeitet.\r\nStarten Sie "
       "dann die Berechnung erneut."},
      {"two users' files that cannot be read, and one of ours",
       {lock(office, LockHolder::kUnknown, "ann", "", false, EACCES),
        lock(owner, LockHolder::kUnknown, "bob", "", false, EACCES),
        lock("/w/~$.xlsx", LockHolder::kProgram, "", "", false, 0)},
       "is open in another program, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(cannot be "
       "read: no permission; it belongs to the user ann)\r\n   /w/~$b.xlsx\r\n(cannot be read: no "
       "permission; it belongs to the user bob)\r\n   /w/~$.xlsx\r\n(cannot be read)\r\nshow.\r\n"
       "Please close the workbook there.\r\nWhether a program of the user ann still holds the "
       "workbook cannot be seen from here: if a calculation of this program by ann left the lock "
       "file, ann's next calculation with this workbook removes it; else it can be deleted once "
       "no program of ann works on the workbook.\r\nWhether a program of the user bob still "
       "holds the workbook cannot be seen from here: if a calculation of this program by bob "
       "left the lock file, bob's next calculation with this workbook removes it; else it can be "
       "deleted once no program of bob works on the workbook.\r\nThen start the calculation "
       "again.",
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n"
       "(kann nicht gelesen werden: keine Berechtigung; sie gehört dem Benutzer ann)\r\n   "
       "/w/~$b.xlsx\r\n(kann nicht gelesen werden: keine Berechtigung; sie gehört dem Benutzer "
       "bob)\r\n   /w/~$.xlsx\r\n(kann nicht gelesen werden)\r\nzeigen.\r\nBitte schließen Sie "
       "die Arbeitsmappe dort.\r\nOb ein Programm des Benutzers ann die Arbeitsmappe noch "
       "geöffnet hat, lässt sich von hier aus nicht sehen: hat eine Berechnung dieses Programms "
       "von ann die Sperrdatei hinterlassen, löscht sie die nächste Berechnung von ann mit dieser "
       "Arbeitsmappe; sonst lässt sie sich löschen, sobald kein Programm von ann mehr mit der "
       "Arbeitsmappe arbeitet.\r\nOb ein Programm des Benutzers bob die Arbeitsmappe noch "
       "geöffnet hat, lässt sich von hier aus nicht sehen: hat eine Berechnung dieses Programms "
       "von bob die Sperrdatei hinterlassen, löscht sie die nächste Berechnung von bob mit dieser "
       "Arbeitsmappe; sonst lässt sie sich löschen, sobald kein Programm von bob mehr mit der "
       "Arbeitsmappe arbeitet.\r\nStarten Sie dann die Berechnung erneut."},
      {"the lock file met, gone by the time it is named",
       {},
       "is open in another program, as the lock file\r\n   /w/~$b.xlsx\r\nshows.\r\nPlease close "
       "the workbook there and start the calculation again.",
       "ist in einem anderen Programm geöffnet, wie die Sperrdatei\r\n   /w/~$b.xlsx\r\nzeigt.\r\n"
       "Bitte schließen Sie die Arbeitsmappe dort und starten Sie die Berechnung erneut."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(locked_text(c.locks, owner, false), c.en);
    EXPECT_EQ(locked_text(c.locks, owner, true), c.de);
  }
}

}  // namespace
}  // namespace kelo::excel
