// The refusal of a workbook for its lock files: whose each is (the user's
// own said as such), and how they go, not "close it there" where no
// spreadsheet program may hold the workbook.

#include "excel/lock_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "excel/advice.h"
#include "excel/sentences.h"
#include "left_over_text.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"

namespace kelo::excel {
namespace {

using platform::FoundLock;
using platform::LockHolder;

// Builds a FoundLock by hand, shaped like what workbook_locks reports, so the text cases need no
// real files. The flags mine, writable, deletable, folder and link, and the owners file_owner and
// folder_owner, are not set here; the helpers mine, read_only and kept_by_sticky_folder and the
// cases set them where needed.
FoundLock lock(const std::string& file, LockHolder holder, const std::string& user,
               const std::string& host, bool readable, int error_number) {
  // Starts from a value-initialised FoundLock, so every field not assigned below keeps the value
  // its type gives it.
  FoundLock l;
  l.file = file;
  l.holder = holder;
  // ours is set only for a readable file that a spreadsheet program does not hold. A kProgram
  // file, and any file that cannot be read, is never ours. Example: lock(office, kEnded, user,
  // "desk", true, 0) gives ours true, while lock(owner, kUnknown, user, "", false, EACCES) gives
  // ours false.
  l.ours = readable && holder != LockHolder::kProgram;
  l.user = user;
  l.host = host;
  // Only an office lock gives the time.
  l.time = readable && !host.empty() && file.find(".~lock.") != std::string::npos
               ? "03.04.2025 08:15"
               : "";
  // readable false is what makes the text add "(cannot be read…)" after the file's name.
  // error_number then picks the reason: EACCES is told as "no permission", and 0 adds no reason at
  // all.
  l.readable = readable;
  // The errno is kept apart from readable, because ELOOP on a link with readable false reads as "a
  // symbolic link" and not as a file that cannot be read.
  l.error_number = error_number;
  return l;
}

// Takes the lock by value and returns the changed copy, so it can wrap a call to lock(...) in a
// case list. With mine set, the text says "yours" and does not name the user. For example,
// mine(lock(office, kRunning, "me", "desk", true, 0)) is shown as "(yours, by this program:
// computer desk, …)".
FoundLock mine(FoundLock l) {
  l.mine = true;
  return l;
}

// Each case gives locked_text a list of locks and checks the whole English and German refusal.
// Files that cannot be read are told with their reason and their owner, and files that are not the
// user's own are never offered to the user's next calculation. A file with no host and no readable
// content gets no time line.
TEST(LockedText, LockFilesThatCannotBeReadSayWhoseTheyAreAndHowTheyGo) {
  // The two lock file names of the workbook b.xlsx in the folder /w. owner is also passed as the
  // second argument of locked_text: that is the file found in the way, and the empty case names it
  // alone.
  const std::string office = "/w/.~lock.b.xlsx#", owner = "/w/~$b.xlsx";
  // One row per case: what labels it in failures, locks is what locked_text reads, and en and de
  // are the full expected texts, checked separately for each language.
  const struct {
    const char* what;
    std::vector<FoundLock> locks;
    std::string en, de;
  } cases[] = {
      {"another user's owner file, and our office lock naming that user's settings folder, "
       "which no batch holds",
       {lock(office, LockHolder::kEnded, "ann", "desk", true, 0),
        lock(owner, LockHolder::kUnknown, "ann", "", false, EACCES)},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user ann, "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(cannot be read: no "
       "permission; it belongs to the user ann)\r\nshow.\r\nA calculation of this program by "
       "the user ann has ended and left the lock file \".~lock.b.xlsx#\": it can be deleted."
       "\r\nWhether a program of the user ann still holds the workbook cannot be seen from here: "
       "once no program of ann works on the workbook, the lock file \"~$b.xlsx\" can be deleted."
       "\r\nThen start the calculation again.",
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
       "Benutzer ann, Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(kann nicht "
       "gelesen werden: keine Berechtigung; sie gehört dem Benutzer ann)\r\nzeigen.\r\nEine "
       "Berechnung dieses Programms des Benutzers ann ist beendet und hat die Sperrdatei "
       "„.~lock.b.xlsx#“ hinterlassen: sie lässt sich löschen.\r\nOb ein Programm des "
       "Benutzers ann die Arbeitsmappe noch geöffnet hat, lässt sich von hier aus nicht sehen: "
       "sobald kein Programm von ann mehr mit der Arbeitsmappe arbeitet, lässt sich die "
       "Sperrdatei „~$b.xlsx“ löschen.\r\nStarten Sie dann die Berechnung erneut."},
      {"two users' files that cannot be read, and one of ours",
       {lock(office, LockHolder::kUnknown, "ann", "", false, EACCES),
        lock(owner, LockHolder::kUnknown, "bob", "", false, EACCES),
        lock("/w/~$.xlsx", LockHolder::kProgram, "", "", false, 0)},
       "is open in another program, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(cannot be "
       "read: no permission; it belongs to the user ann)\r\n   /w/~$b.xlsx\r\n(cannot be read: no "
       "permission; it belongs to the user bob)\r\n   /w/~$.xlsx\r\n(cannot be read)\r\nshow.\r\n"
       "Please close the workbook there.\r\nWhether a program of the user ann still holds the "
       "workbook cannot be seen from here: once no program of ann works on the workbook, the lock "
       "file \".~lock.b.xlsx#\" can be deleted.\r\nWhether a program of the user bob still "
       "holds the workbook cannot be seen from here: once no program of bob works on the "
       "workbook, the lock file \"~$b.xlsx\" can be deleted.\r\nIf the workbook is open in no "
       "program (that program ended without closing it), the lock file \"~$.xlsx\" is left over: "
       "please open and close the workbook in that program, or delete that file.\r\nThen start "
       "the calculation again.",
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n"
       "(kann nicht gelesen werden: keine Berechtigung; sie gehört dem Benutzer ann)\r\n   "
       "/w/~$b.xlsx\r\n(kann nicht gelesen werden: keine Berechtigung; sie gehört dem Benutzer "
       "bob)\r\n   /w/~$.xlsx\r\n(kann nicht gelesen werden)\r\nzeigen.\r\nBitte schließen Sie "
       "die Arbeitsmappe dort.\r\nOb ein Programm des Benutzers ann die Arbeitsmappe noch "
       "geöffnet hat, lässt sich von hier aus nicht sehen: sobald kein Programm von ann mehr mit "
       "der Arbeitsmappe arbeitet, lässt sich die Sperrdatei „.~lock.b.xlsx#“ löschen.\r\nOb ein "
       "Programm des Benutzers bob die Arbeitsmappe noch geöffnet hat, lässt sich von hier aus "
       "nicht sehen: sobald kein Programm von bob mehr mit der Arbeitsmappe arbeitet, lässt sich "
       "die Sperrdatei „~$b.xlsx“ löschen.\r\nIst die Arbeitsmappe in keinem Programm geöffnet "
       "(jenes Programm wurde beendet, ohne sie zu schließen), ist die Sperrdatei „~$.xlsx“ übrig "
       "geblieben: bitte öffnen und schließen Sie die Arbeitsmappe in jenem Programm, oder "
       "löschen Sie diese Datei.\r\nStarten Sie dann die Berechnung erneut."},
      // This user's own that they may not read (a umask of 0477 makes it 0200): whose
      // program holds it cannot be seen, but it is theirs, never another program's.
      {"this user's own file that cannot be read",
       {mine(lock(owner, LockHolder::kUnknown, "", "", false, EACCES))},
       "is locked, as the lock file\r\n   /w/~$b.xlsx\r\n(cannot be read: no permission)\r\n"
       "shows.\r\nWhether a program of yours still holds the workbook cannot be seen, as the lock "
       "file of yours cannot be read: please allow yourself to read and write it (chmod u+rw), or "
       "delete it once no program of yours works on the workbook.\r\nThen start the calculation "
       "again.",
       "ist gesperrt, wie die Sperrdatei\r\n   /w/~$b.xlsx\r\n(kann nicht gelesen werden: keine "
       "Berechtigung)\r\nzeigt.\r\nOb ein Programm von Ihnen die Arbeitsmappe noch geöffnet hat, "
       "lässt sich nicht sehen, denn Ihre Sperrdatei lässt sich nicht lesen: bitte erlauben Sie "
       "sich, sie zu lesen und zu schreiben (chmod u+rw), oder löschen Sie sie, sobald kein "
       "Programm von Ihnen mehr damit arbeitet.\r\nStarten Sie dann die Berechnung erneut."},
      // No program was seen: none is named.
      {"the lock file met, gone by the time it is named",
       {},
       "is locked, as the lock file\r\n   /w/~$b.xlsx\r\nshows.\r\nIt was gone by the time it "
       "was looked at: please start the calculation again.",
       "ist gesperrt, wie die Sperrdatei\r\n   /w/~$b.xlsx\r\nzeigt.\r\nSie war fort, als sie "
       "angesehen wurde: bitte starten Sie die Berechnung erneut."},
  };
  // Runs every case in both languages, so the English and German texts are kept in step for the
  // same input.
  for (const auto& c : cases) {
    // Tags each failure with the case's label, because the expected strings are long and differ in
    // only a few words.
    SCOPED_TRACE(c.what);
    // The last argument chooses German. The middle argument is the file met in the way: with no
    // locks found, as in the last case, the text names only that file and says it was gone.
    EXPECT_EQ(locked_text(c.locks, owner, false), c.en);
    // The German text also switches between singular and plural ("zeigt" or "zeigen", "Sperrdatei"
    // or "Sperrdateien") by the number of locks, just as the English does with "shows" or "show".
    EXPECT_EQ(locked_text(c.locks, owner, true), c.de);
  }
}

// A lock file this user may not open for writing.
FoundLock read_only(FoundLock l) {
  // With writable false, an own ended lock is told as write-protected. The text then promises
  // nothing of the next calculation and advises deleting the file or running chmod u+w, as the
  // cases below expect.
  l.writable = false;
  return l;
}

// With deletable false, the text names who may delete the file: its owner and the folder's owner,
// for example "by its owner, bob, or the folder's owner, carl". An empty owner drops only that
// name and keeps "by its owner,", as the user-namespace case shows.
FoundLock kept_by_sticky_folder(FoundLock l, const std::string& owner, const std::string& folder) {
  // Only deletable false brings in the owners. A lock whose owners are set but which is not marked
  // this way is told with a plain "it can be deleted".
  l.deletable = false;
  l.file_owner = owner;
  l.folder_owner = folder;
  return l;
}

// Each way a lock file of this program stands, for another user and for
// the user's own ("your", also where the user may not write it), and what stands where no lock file
// does (a folder, a pipe, a symbolic link, each told as what it is and how it goes, and by whom
// where the sticky bit keeps it): what the refusal says after the names of the files.
TEST(LockedText, EachHolderIsToldHowItsLockFilesGo) {
  // The same workbook as in the first test. Here owner is again the file in the way that is passed
  // to every locked_text call.
  const std::string office = "/w/.~lock.b.xlsx#", owner = "/w/~$b.xlsx";
  // The shared heading for a single readable office lock of another user's on the computer desk.
  // The sentence of advice for the case follows it, on its own line.
  const std::string named_en =
      "is locked, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user bob, "
      "computer desk, since 03.04.2025 08:15)\r\nshows.\r\n";
  const std::string named_de =
      "ist gesperrt, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
      "Benutzer bob, Rechner desk, seit 03.04.2025 08:15)\r\nzeigt.\r\n";
  // The heading for both of the user's own lock files. The office lock shows the time, while the
  // owner file has none, because lock() gives a time only to an office lock with a host.
  const std::string yours_en =
      "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(yours, by this program: computer "
      "desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(yours, by this program: computer "
      "desk)\r\nshow.\r\n";
  const std::string yours_de =
      "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(Ihre, von diesem Programm: "
      "Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(Ihre, von diesem Programm: "
      "Rechner desk)\r\nzeigen.\r\n";
  // Most advice ends with this line. Only the cases where a batch still runs leave it out, since
  // their sentence already says when to start again.
  const std::string then_en = "\r\nThen start the calculation again.";
  const std::string then_de = "\r\nStarten Sie dann die Berechnung erneut.";
  // A spreadsheet program's lock file of another user's, named, left over.
  const auto left_over_en = [](const std::string& name, const std::string& user) {
    // Starts with a line break, because each sentence of advice stands on its own line after the
    // one before it.
    return "\r\n" + test::left_over_text(name, user, false);
  };
  const auto left_over_de = [](const std::string& name, const std::string& user) {
    // The same sentence in German, taken from the shared helper, so this test and the left-over
    // texts stay in step.
    return "\r\n" + test::left_over_text(name, user, true);
  };
  // A kElsewhere lock with no host. lock() gives it no time, because the host is empty.
  FoundLock no_host = lock(office, LockHolder::kElsewhere, "ann", "", true, 0);
  // The time is set by hand, so the heading shows "since …" without any computer.
  no_host.time = "03.04.2025 08:15";
  // A kNoFile entry with no errno, marked as a folder. The text says "(a folder)" and asks for the
  // folder to be renamed or moved.
  FoundLock folder = lock(owner, LockHolder::kNoFile, "", "", false, 0);
  folder.folder = true;
  // A spreadsheet program's owner file under the short name /w/~$.xlsx. It is readable and names
  // its user, but holder kProgram keeps ours false.
  FoundLock spreadsheet = lock("/w/~$.xlsx", LockHolder::kProgram, "jdoe", "", true, 0);
  // ELOOP with the link flag is how a symbolic link under the lock file's name is reported. The
  // text asks for the link to be deleted, renamed or moved.
  FoundLock link = lock(owner, LockHolder::kNoFile, "", "", false, ELOOP);
  link.link = true;
  // A folder under the office lock's name. The last case puts it in a sticky folder together with
  // a pipe and a link.
  FoundLock folder_at_office = lock(office, LockHolder::kNoFile, "", "", false, 0);
  folder_at_office.folder = true;
  // A link under the short owner name, so that the three entries of that sticky case each have a
  // different path.
  FoundLock link_at_short = lock("/w/~$.xlsx", LockHolder::kNoFile, "", "", false, ELOOP);
  link_at_short.link = true;
  // The same row shape as in the first test. The expected texts are mostly built from the shared
  // parts above, joined with +.
  const struct {
    const char* what;
    std::vector<FoundLock> locks;
    std::string en, de;
  } cases[] = {
      {"one lock file of another user's batch that has ended",
       {lock(office, LockHolder::kEnded, "bob", "desk", true, 0)},
       named_en +
           "A calculation of this program by the user bob has ended and left the lock file: it "
           "can be deleted." +
           then_en,
       named_de +
           "Eine Berechnung dieses Programms des Benutzers bob ist beendet und hat die Sperrdatei "
           "hinterlassen: sie lässt sich löschen." +
           then_de},
      {"the same in a folder with the sticky bit of carl's",
       {kept_by_sticky_folder(lock(office, LockHolder::kEnded, "bob", "desk", true, 0), "bob",
                              "carl")},
       named_en +
           "A calculation of this program by the user bob has ended and left the lock file: it "
           "can be deleted by its owner, bob, or the folder's owner, carl." +
           then_en,
       named_de +
           "Eine Berechnung dieses Programms des Benutzers bob ist beendet und hat die Sperrdatei "
           "hinterlassen: sie lässt sich von ihrem Besitzer, bob, oder vom Besitzer des Ordners, "
           "carl, löschen." +
           then_de},
      {"the same where the program's user namespace does not map the file's owner",
       {kept_by_sticky_folder(lock(office, LockHolder::kEnded, "bob", "desk", true, 0), "",
                              "carl")},
       named_en +
           "A calculation of this program by the user bob has ended and left the lock file: it "
           "can be deleted by its owner, or the folder's owner, carl." +
           then_en,
       named_de +
           "Eine Berechnung dieses Programms des Benutzers bob ist beendet und hat die Sperrdatei "
           "hinterlassen: sie lässt sich von ihrem Besitzer, oder vom Besitzer des Ordners, carl, "
           "löschen." +
           then_de},
      {"both lock files of it, which only their owner or the folder's may delete",
       {kept_by_sticky_folder(lock(office, LockHolder::kEnded, "bob", "desk", true, 0), "bob",
                              "carl"),
        kept_by_sticky_folder(lock(owner, LockHolder::kEnded, "bob", "desk", true, 0), "bob",
                              "carl")},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user bob, "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(by this program: user bob, "
       "computer desk)\r\nshow.\r\nA calculation of this program by the user bob has ended and "
       "left the lock files: they can be deleted by their owner, bob, or the folder's owner, "
       "carl." +
           then_en,
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
       "Benutzer bob, Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(von diesem "
       "Programm: Benutzer bob, Rechner desk)\r\nzeigen.\r\nEine Berechnung dieses Programms des "
       "Benutzers bob ist beendet und hat die Sperrdateien hinterlassen: sie lassen sich von ihrem "
       "Besitzer, bob, oder vom Besitzer des Ordners, carl, löschen." +
           then_de},
      {"another user's batch that runs",
       {lock(office, LockHolder::kRunning, "bob", "desk", true, 0)},
       named_en +
           "A calculation of this program by the user bob runs with this workbook: please start "
           "the calculation again once it has ended.",
       named_de +
           "Eine Berechnung dieses Programms des Benutzers bob läuft mit dieser Arbeitsmappe: "
           "bitte starten Sie die Berechnung erneut, sobald sie beendet ist."},
      {"the user's own batch that runs",
       {mine(lock(office, LockHolder::kRunning, "me", "desk", true, 0)),
        mine(lock(owner, LockHolder::kRunning, "me", "desk", true, 0))},
       yours_en +
           "A calculation of yours in this program runs with this workbook: please start the "
           "calculation again once it has ended.",
       yours_de +
           "Eine Berechnung von Ihnen in diesem Programm läuft mit dieser Arbeitsmappe: bitte "
           "starten Sie die Berechnung erneut, sobald sie beendet ist."},
      {"the user's own batch that has ended, its lock files write-protected",
       {read_only(mine(lock(office, LockHolder::kEnded, "me", "desk", true, 0))),
        read_only(mine(lock(owner, LockHolder::kEnded, "me", "desk", true, 0)))},
       yours_en +
           "A calculation of yours in this program has ended and left the lock files "
           "write-protected, so your next calculation does not remove them: please delete them "
           "(or allow writing to them with chmod u+w)." +
           then_en,
       yours_de +
           "Eine Berechnung von Ihnen in diesem Programm ist beendet und hat die Sperrdateien "
           "schreibgeschützt hinterlassen, darum löscht Ihre nächste Berechnung sie nicht: bitte "
           "löschen Sie sie (oder erlauben Sie das Schreiben in die Dateien mit chmod u+w)." +
           then_de},
      {"the same where only its owner file is write-protected: each sentence names its file",
       {mine(lock(office, LockHolder::kEnded, "me", "desk", true, 0)),
        read_only(mine(lock(owner, LockHolder::kEnded, "me", "desk", true, 0)))},
       yours_en +
           "A calculation of yours in this program has ended and left the lock file "
           "\".~lock.b.xlsx#\": your next calculation with this workbook removes it once no other "
           "program holds the workbook, or delete it.\r\nA calculation of yours in this program "
           "has ended and left the lock file \"~$b.xlsx\" write-protected, so your next "
           "calculation does not remove it: please delete it (or allow writing to it with chmod "
           "u+w)." +
           then_en,
       yours_de +
           "Eine Berechnung von Ihnen in diesem Programm ist beendet und hat die Sperrdatei "
           "„.~lock.b.xlsx#“ hinterlassen: Ihre nächste Berechnung mit dieser Arbeitsmappe löscht "
           "sie, sobald kein anderes Programm die Arbeitsmappe mehr hält, oder löschen Sie "
           "sie.\r\nEine Berechnung von Ihnen in diesem Programm ist beendet und hat die "
           "Sperrdatei „~$b.xlsx“ schreibgeschützt hinterlassen, darum löscht Ihre nächste "
           "Berechnung sie nicht: bitte löschen Sie sie (oder erlauben Sie das Schreiben in die "
           "Datei mit chmod u+w)." +
           then_de},
      {"the user's own lock files no calculation holds: one that has ended, or a copy that runs "
       "could not remove them",
       {mine(lock(office, LockHolder::kEnded, "me", "desk", true, 0)),
        mine(lock(owner, LockHolder::kEnded, "me", "desk", true, 0))},
       yours_en +
           "A calculation of yours in this program has ended and left the lock files: your next "
           "calculation with this workbook removes them once no other program holds the "
           "workbook, or delete them." +
           then_en,
       yours_de +
           "Eine Berechnung von Ihnen in diesem Programm ist beendet und hat die Sperrdateien "
           "hinterlassen: Ihre nächste Berechnung mit dieser Arbeitsmappe löscht sie, sobald kein "
           "anderes Programm die Arbeitsmappe mehr hält, oder löschen Sie sie." +
           then_de},
      {"the user's own office lock alone, where no lock of the kernel can be seen",
       {mine(lock(office, LockHolder::kUnknown, "me", "desk", true, 0))},
       "is locked, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(yours, by this program: computer "
       "desk, since 03.04.2025 08:15)\r\nshows.\r\nWhether a calculation of yours in this "
       "program still holds the lock file cannot be seen here: once none of yours works on the "
       "workbook, delete it." +
           then_en,
       "ist gesperrt, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n(Ihre, von diesem Programm: "
       "Rechner desk, seit 03.04.2025 08:15)\r\nzeigt.\r\nOb eine Berechnung von Ihnen in diesem "
       "Programm die Sperrdatei noch hält, lässt sich hier nicht sehen: sobald keine Ihrer "
       "Berechnungen mehr mit der Arbeitsmappe arbeitet, löschen Sie sie." +
           then_de},
      {"another user's office lock alone, where no lock of the kernel can be seen",
       {lock(office, LockHolder::kUnknown, "bob", "desk", true, 0)},
       named_en +
           "Whether a calculation of this program by the user bob still holds the lock file "
           "cannot be seen here: once none of bob's works on the workbook, it can be deleted." +
           then_en,
       named_de +
           "Ob eine Berechnung dieses Programms des Benutzers bob die Sperrdatei noch hält, lässt "
           "sich hier nicht sehen: sobald keine Berechnung von bob mehr mit der Arbeitsmappe "
           "arbeitet, lässt sie sich löschen." +
           then_de},
      {"a batch on a computer the lock file does not name",
       {no_host},
       "is locked, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user ann, since "
       "03.04.2025 08:15)\r\nshows.\r\nWhether the calculation of this program by the user ann "
       "on a computer the lock file does not name still runs cannot be seen from here: once no "
       "program works on the workbook there, the lock file can be deleted." +
           then_en,
       "ist gesperrt, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
       "Benutzer ann, seit 03.04.2025 08:15)\r\nzeigt.\r\nOb die Berechnung dieses Programms des "
       "Benutzers ann auf einem Rechner, den die Sperrdatei nicht nennt, noch läuft, lässt sich "
       "von hier aus nicht sehen: sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet, "
       "lässt sich die Sperrdatei löschen." +
           then_de},
      {"the user's own batch on another computer",
       {mine(lock(office, LockHolder::kElsewhere, "me", "far", true, 0))},
       "is locked, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(yours, by this program: computer "
       "far, since 03.04.2025 08:15)\r\nshows.\r\nWhether your calculation of this program on "
       "the computer far still runs cannot be seen from here: once it has ended, your next "
       "calculation with this workbook on far removes its lock file, or delete it once no "
       "program works on the workbook there." +
           then_en,
       "ist gesperrt, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n(Ihre, von diesem Programm: "
       "Rechner far, seit 03.04.2025 08:15)\r\nzeigt.\r\nOb Ihre Berechnung dieses Programms auf "
       "dem Rechner far noch läuft, lässt sich von hier aus nicht sehen: ist sie beendet, löscht "
       "Ihre nächste Berechnung mit dieser Arbeitsmappe auf far ihre Sperrdatei, oder löschen Sie "
       "sie, sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet." +
           then_de},
      // No calculation, there or here, removes a file its owner may not write.
      {"the user's own batch on another computer, its lock files write-protected",
       {read_only(mine(lock(office, LockHolder::kElsewhere, "me", "far", true, 0))),
        read_only(mine(lock(owner, LockHolder::kElsewhere, "me", "far", true, 0)))},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(yours, by this program: "
       "computer far, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(yours, by this program: "
       "computer far)\r\nshow.\r\nWhether your calculation of this program on the computer far "
       "still runs cannot be seen from here; no calculation removes the lock files, as they are "
       "write-protected: please delete them (or allow writing to them with chmod u+w) once no "
       "program works on the workbook there." +
           then_en,
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(Ihre, von diesem "
       "Programm: Rechner far, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(Ihre, von diesem "
       "Programm: Rechner far)\r\nzeigen.\r\nOb Ihre Berechnung dieses Programms auf dem "
       "Rechner far noch läuft, lässt sich von hier aus nicht sehen; keine Berechnung löscht die "
       "Sperrdateien, denn sie sind schreibgeschützt: bitte löschen Sie sie (oder erlauben Sie "
       "das Schreiben in die Dateien mit chmod u+w), sobald dort kein Programm mehr mit der "
       "Arbeitsmappe arbeitet." +
           then_de},
      {"another user's batch on another computer, its office lock in a folder with the sticky "
       "bit of carl's: each sentence names its file",
       {kept_by_sticky_folder(lock(office, LockHolder::kElsewhere, "bob", "far", true, 0), "bob",
                              "carl"),
        lock(owner, LockHolder::kElsewhere, "bob", "far", true, 0)},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(by this program: user bob, "
       "computer far, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(by this program: user bob, "
       "computer far)\r\nshow.\r\nWhether the calculation of this program by the user bob on "
       "the computer far still runs cannot be seen from here: once no program works on the "
       "workbook there, the lock file \".~lock.b.xlsx#\" can be deleted by its owner, bob, or "
       "the folder's owner, carl.\r\nWhether the calculation of this program by "
       "the user bob on the computer far still runs cannot be seen from here: once no program "
       "works on the workbook there, the lock file \"~$b.xlsx\" can be deleted." +
           then_en,
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(von diesem Programm: "
       "Benutzer bob, Rechner far, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(von diesem "
       "Programm: Benutzer bob, Rechner far)\r\nzeigen.\r\nOb die Berechnung dieses Programms "
       "des Benutzers bob auf dem Rechner far noch läuft, lässt sich von hier aus nicht sehen: "
       "sobald dort kein Programm mehr mit der Arbeitsmappe arbeitet, lässt sich die Sperrdatei "
       "„.~lock.b.xlsx#“ von ihrem Besitzer, bob, oder vom Besitzer des Ordners, carl, "
       "löschen.\r\nOb die Berechnung dieses Programms des Benutzers bob auf "
       "dem Rechner far noch läuft, lässt sich von hier aus nicht sehen: sobald dort kein Programm "
       "mehr mit der Arbeitsmappe arbeitet, lässt sich die Sperrdatei „~$b.xlsx“ löschen." +
           then_de},
      {"a folder under the owner file's name, and a spreadsheet program's owner file",
       {folder, spreadsheet},
       "is open in another program, as the lock files\r\n   /w/~$b.xlsx\r\n(a folder)\r\n   "
       "/w/~$.xlsx\r\n(user jdoe)\r\nshow.\r\nThe workbook can be closed there only by the user "
       "jdoe.\r\nThe folder "
       "under the lock file's name keeps the workbook locked while it stands there: please "
       "rename or move it.\r\nIf the workbook is open in no program (that program ended without "
       "closing it), the lock file \"~$.xlsx\" is left over: the user jdoe can open and close the "
       "workbook in that program, or that file can be deleted." +
           then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/~$b.xlsx\r\n(ein "
       "Ordner)\r\n   /w/~$.xlsx\r\n(Benutzer jdoe)\r\nzeigen.\r\nDie Arbeitsmappe lässt sich "
       "dort nur vom Benutzer jdoe schließen.\r\nDer Ordner unter dem Namen der Sperrdatei hält "
       "die Arbeitsmappe "
       "gesperrt, solange er dort steht: bitte benennen Sie ihn um oder verschieben Sie ihn."
       "\r\nIst die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, ohne "
       "sie zu schließen), ist die Sperrdatei „~$.xlsx“ übrig geblieben: der Benutzer jdoe kann "
       "die Arbeitsmappe in jenem Programm öffnen und schließen, oder diese Datei lässt sich "
       "löschen." +
           then_de},
      // An office lock names no process: where the program ended without closing the
      // workbook, its lock file stays.
      {"a spreadsheet program's office lock",
       {lock(office, LockHolder::kProgram, "jdoe", "desk", true, 0)},
       "is open in another program, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(user jdoe, "
       "computer desk, since 03.04.2025 08:15)\r\nshows.\r\nThe workbook can be closed there "
       "only by the user jdoe.\r\n"
       "If the workbook is open in no program (that program ended without closing it), the lock "
       "file \".~lock.b.xlsx#\" is left over: the user jdoe can open and close the workbook in "
       "that "
       "program, or that file can be deleted." +
           then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n"
       "(Benutzer jdoe, Rechner desk, seit 03.04.2025 08:15)\r\nzeigt.\r\nDie Arbeitsmappe "
       "lässt sich dort nur vom Benutzer jdoe schließen.\r\nIst die Arbeitsmappe in keinem "
       "Programm geöffnet (jenes "
       "Programm wurde beendet, ohne sie zu schließen), ist die Sperrdatei „.~lock.b.xlsx#“ übrig "
       "geblieben: der Benutzer jdoe kann die Arbeitsmappe in jenem Programm öffnen und schließen, "
       "oder diese Datei lässt sich löschen." +
           then_de},
      {"the same in a folder with the sticky bit of carl's",
       {kept_by_sticky_folder(lock(office, LockHolder::kProgram, "jdoe", "desk", true, 0), "jdoe",
                              "carl")},
       "is open in another program, as the lock file\r\n   /w/.~lock.b.xlsx#\r\n(user jdoe, "
       "computer desk, since 03.04.2025 08:15)\r\nshows.\r\nThe workbook can be closed there "
       "only by the user jdoe.\r\n"
       "If the workbook is open in no program (that program ended without closing it), the lock "
       "file \".~lock.b.xlsx#\" is left over: the user jdoe can open and close the workbook in "
       "that "
       "program, or that file can be deleted by its owner, jdoe, or the folder's owner, carl." +
           then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\n"
       "(Benutzer jdoe, Rechner desk, seit 03.04.2025 08:15)\r\nzeigt.\r\nDie Arbeitsmappe "
       "lässt sich dort nur vom Benutzer jdoe schließen.\r\nIst die Arbeitsmappe in keinem "
       "Programm geöffnet (jenes "
       "Programm wurde beendet, ohne sie zu schließen), ist die Sperrdatei „.~lock.b.xlsx#“ übrig "
       "geblieben: der Benutzer jdoe kann die Arbeitsmappe in jenem Programm öffnen und schließen, "
       "oder diese Datei lässt sich von ihrem Besitzer, jdoe, oder vom Besitzer des Ordners, carl, "
       "löschen." +
           then_de},
      {"both lock files of this user's spreadsheet programs: each named as left over",
       {mine(lock(office, LockHolder::kProgram, "jdoe", "desk", true, 0)),
        mine(lock(owner, LockHolder::kProgram, "jdoe", "", true, 0))},
       "is open in another program, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(yours: "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(yours)\r\nshow.\r\n"
       "Please close the workbook there.\r\nIf the workbook is open in no program (that program "
       "ended without closing it), the lock file \".~lock.b.xlsx#\" is left over: please open and "
       "close the workbook in that program, or delete that file.\r\nIf the workbook is open in no "
       "program (that program ended without closing it), the lock file \"~$b.xlsx\" is left over: "
       "please open and close the workbook in that program, or delete that file." +
           then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n"
       "(Ihre: Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(Ihre)\r\nzeigen.\r\n"
       "Bitte schließen Sie die Arbeitsmappe dort.\r\nIst die Arbeitsmappe "
       "in keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie zu schließen), ist die "
       "Sperrdatei „.~lock.b.xlsx#“ übrig geblieben: bitte öffnen und schließen Sie die "
       "Arbeitsmappe in jenem Programm, oder löschen Sie diese Datei.\r\nIst die Arbeitsmappe in "
       "keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie zu schließen), ist die "
       "Sperrdatei „~$b.xlsx“ übrig geblieben: bitte öffnen und schließen Sie die Arbeitsmappe in "
       "jenem Programm, oder löschen Sie diese Datei." +
           then_de},
      // Only those who hold a program can close it: each user named once; where one of the
      // programs is this user's own, it is theirs to close.
      {"two other users' programs, one with both its lock files",
       {lock(office, LockHolder::kProgram, "jdoe", "desk", true, 0),
        lock(owner, LockHolder::kProgram, "Jürgen", "", true, 0),
        lock("/w/~$.xlsx", LockHolder::kProgram, "jdoe", "", true, 0)},
       "is open in another program, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(user jdoe, "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(user Jürgen)\r\n   "
       "/w/~$.xlsx\r\n(user jdoe)\r\nshow.\r\nThe workbook can be closed there only by the user "
       "jdoe and the user Jürgen." +
           left_over_en(".~lock.b.xlsx#", "jdoe") + left_over_en("~$b.xlsx", "Jürgen") +
           left_over_en("~$.xlsx", "jdoe") + then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n"
       "(Benutzer jdoe, Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(Benutzer "
       "Jürgen)\r\n   /w/~$.xlsx\r\n(Benutzer jdoe)\r\nzeigen.\r\nDie Arbeitsmappe lässt sich dort "
       "nur vom Benutzer jdoe und vom Benutzer Jürgen schließen." +
           left_over_de(".~lock.b.xlsx#", "jdoe") + left_over_de("~$b.xlsx", "Jürgen") +
           left_over_de("~$.xlsx", "jdoe") + then_de},
      {"another user's program and this user's own",
       {lock(office, LockHolder::kProgram, "jdoe", "desk", true, 0),
        mine(lock(owner, LockHolder::kProgram, "me", "", true, 0))},
       "is open in another program, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(user jdoe, "
       "computer desk, since 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(yours)\r\nshow.\r\nPlease "
       "close the workbook there." +
           left_over_en(".~lock.b.xlsx#", "jdoe") +
           "\r\nIf the workbook is open in no program (that program ended without closing it), the "
           "lock file \"~$b.xlsx\" is left over: please open and close the workbook in that "
           "program, or delete that file." +
           then_en,
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n"
       "(Benutzer jdoe, Rechner desk, seit 03.04.2025 08:15)\r\n   /w/~$b.xlsx\r\n(Ihre)\r\n"
       "zeigen.\r\nBitte schließen Sie die Arbeitsmappe dort." +
           left_over_de(".~lock.b.xlsx#", "jdoe") +
           "\r\nIst die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, "
           "ohne sie zu schließen), ist die Sperrdatei „~$b.xlsx“ übrig geblieben: bitte öffnen "
           "und "
           "schließen Sie die Arbeitsmappe in jenem Programm, oder löschen Sie diese Datei." +
           then_de},
      // Deleted, a link leaves what it leads to as it is.
      {"a symbolic link under the owner file's name",
       {link},
       "is locked, as the lock file\r\n   /w/~$b.xlsx\r\n(a symbolic link)\r\nshows.\r\nThe "
       "symbolic link under the lock file's name keeps the workbook locked while it stands "
       "there: please delete it (what it leads to stays as it is), or rename or move it." +
           then_en,
       "ist gesperrt, wie die Sperrdatei\r\n   /w/~$b.xlsx\r\n(eine symbolische "
       "Verknüpfung)\r\nzeigt.\r\nDie symbolische Verknüpfung unter dem Namen der Sperrdatei "
       "hält die Arbeitsmappe gesperrt, solange sie dort steht: bitte löschen Sie sie (worauf sie "
       "verweist, bleibt dabei, wie es ist) oder benennen Sie sie um oder verschieben Sie sie." +
           then_de},
      {"a folder, a pipe and a link of bob's in a folder with the sticky bit of carl's",
       {kept_by_sticky_folder(folder_at_office, "bob", "carl"),
        kept_by_sticky_folder(lock(owner, LockHolder::kNoFile, "", "", false, 0), "bob", "carl"),
        kept_by_sticky_folder(link_at_short, "bob", "carl")},
       "is locked, as the lock files\r\n   /w/.~lock.b.xlsx#\r\n(a folder)\r\n   "
       "/w/~$b.xlsx\r\n(not a file)\r\n   /w/~$.xlsx\r\n(a symbolic link)\r\nshow.\r\nThe "
       "folder under the lock file's name keeps the workbook locked while it stands there: it "
       "can be renamed or moved by its owner, bob, or the owner of the workbook's folder, "
       "carl.\r\nWhat stands under the lock file's name is no file, and keeps the workbook "
       "locked while it stands there: it can be renamed or moved by its owner, bob, or the "
       "folder's owner, carl.\r\nThe symbolic link under the lock file's name keeps the "
       "workbook locked while it stands there: it can be deleted, renamed or moved by its owner, "
       "bob, or the folder's owner, carl." +
           then_en,
       "ist gesperrt, wie die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n(ein Ordner)\r\n   "
       "/w/~$b.xlsx\r\n(keine Datei)\r\n   /w/~$.xlsx\r\n(eine symbolische "
       "Verknüpfung)\r\nzeigen.\r\nDer Ordner unter dem Namen der Sperrdatei hält die "
       "Arbeitsmappe gesperrt, solange er dort steht: er lässt sich von seinem Besitzer, bob, "
       "oder vom Besitzer des Ordners der Arbeitsmappe, carl, umbenennen oder verschieben.\r\n"
       "Was unter dem Namen der Sperrdatei steht, ist keine Datei und hält die Arbeitsmappe "
       "gesperrt, solange es dort steht: es lässt sich von seinem Besitzer, bob, oder vom "
       "Besitzer des Ordners, carl, umbenennen oder verschieben.\r\nDie symbolische "
       "Verknüpfung unter dem Namen der Sperrdatei hält die Arbeitsmappe gesperrt, solange sie "
       "dort steht: sie lässt sich von ihrem Besitzer, bob, oder vom Besitzer des Ordners, carl, "
       "löschen, umbenennen oder verschieben." +
           then_de},
  };
  // Each case is checked in both languages with the same file in the way. Only the lock list and
  // the expected texts change.
  for (const auto& c : cases) {
    // The label names the case, because many cases share the same heading and differ only in their
    // advice.
    SCOPED_TRACE(c.what);
    // locked_text is called fresh for each language, so nothing carries over between the two
    // calls.
    EXPECT_EQ(locked_text(c.locks, owner, false), c.en);
    // The German half of each case checks the same sentence in German, kept in step with the
    // English.
    EXPECT_EQ(locked_text(c.locks, owner, true), c.de);
  }
}

// Lock files a batch could not remove (its folder gone read-only): the
// German names what the user's next calculation removes, so that "sie" is
// never read as the calculation being removed.
TEST(LockedText, LockFilesLeftByABatchAreToldHowTheyGo) {
  // Each LockLeft is a path, a reason and an errno. The middle {} value-initialises the reason,
  // and the text does not vary with the errno here: EACCES, EROFS and EPERM all give the sentence
  // about the folder.
  const std::vector<platform::LockLeft> one = {{"/w/.~lock.b.xlsx#", {}, EACCES}};
  // Two files left with different errno values still make one sentence in the plural, because both
  // have the same reason.
  const std::vector<platform::LockLeft> two = {{"/w/.~lock.b.xlsx#", {}, EROFS},
                                               {"/w/~$b.xlsx", {}, EPERM}};
  // A single file gets the singular ("The lock file … it"). It is promised to the next calculation
  // once the folder can be written to again.
  EXPECT_EQ(locks_left_text(one, false),
            "The lock file\r\n   /w/.~lock.b.xlsx#\r\ncould not be removed; while it stays, the "
            "workbook counts as open. It can be removed only once the folder can be written to "
            "again: then your next calculation with this workbook in this program removes it, or "
            "delete it.");
  // The German names the calculation's object as "die Sperrdatei" where English has "it", so that
  // "sie" is not read as the calculation.
  EXPECT_EQ(locks_left_text(one, true),
            "Die Sperrdatei\r\n   /w/.~lock.b.xlsx#\r\nkonnte nicht gelöscht werden; solange sie "
            "dort steht, gilt die Arbeitsmappe als geöffnet. Löschen lässt sie sich erst, wenn in "
            "den Ordner wieder geschrieben werden kann: dann löscht Ihre nächste Berechnung mit "
            "dieser Arbeitsmappe in diesem Programm die Sperrdatei, oder löschen Sie sie.");
  // Two files give "Sperrdateien", "konnten" and "stehen". The files are listed one per line,
  // indented as in the refusal.
  EXPECT_EQ(locks_left_text(two, true),
            "Die Sperrdateien\r\n   /w/.~lock.b.xlsx#\r\n   /w/~$b.xlsx\r\nkonnten nicht "
            "gelöscht werden; solange sie dort stehen, gilt die Arbeitsmappe als geöffnet. "
            "Löschen lassen sie sich erst, wenn in den Ordner wieder geschrieben werden kann: dann "
            "löscht Ihre nächste Berechnung mit dieser Arbeitsmappe in diesem Programm die "
            "Sperrdateien, oder löschen Sie sie.");
  // With nothing left there is no text at all, not even a line break.
  EXPECT_EQ(locks_left_text({}, true), "");
}

// Lock files left for one reason go in one sentence, which names the folder
// that cannot be searched (a parent, perhaps) and who may allow that again;
// files the user may not read are never promised to their next calculation
// (which cannot read them either); any other reason is told as it is, never
// as a folder that cannot be searched.
TEST(LockedText, LockFilesLeftForOneReasonAreToldInOneSentence) {
  using Why = platform::LockLeft::Why;
  // 65534 is used unless the test itself runs as that uid; then 65533 is used. Either way the
  // folder "theirs" never belongs to the running user.
  const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
  // getpwuid gives null where no account has that uid. them then falls back to the German "mit der
  // Nummer N". The English expected text builds its own fallback, "with the number N".
  const passwd* named = ::getpwuid(other);
  const std::string them =
      named != nullptr ? named->pw_name : "mit der Nummer " + std::to_string(other);
  // A folder that cannot be searched and belongs to the running user, so the text speaks to "you"
  // and advises chmod u+x.
  const platform::ClosedFolder mine{"/w", platform::Owner{::geteuid(), false}};
  // The same folder belonging to the other uid, so the text names that user as the one who must
  // allow searching again.
  const platform::ClosedFolder theirs{"/w", platform::Owner{other, false}};
  // The files lie in /w/b, but the folder that cannot be searched is /w. The text names the
  // blocking parent, not the file's own folder.
  const std::string a = "/w/b/.~lock.b.xlsx#", b = "/w/b/~$b.xlsx";
  // The fields of each LockLeft follow the cases: path, reason, errno, write-protected, unreadable
  // and the closed folder. The last three may be left out and take their defaults.
  const struct {
    const char* what;
    std::vector<platform::LockLeft> left;
    std::string en, de;
  } cases[] = {
      {"a folder that may not be searched, the user's",
       {{a, Why::kUnseen, EACCES, false, false, mine},
        {b, Why::kUnseen, EACCES, false, false, mine}},
       "The lock files\r\n   " + a + "\r\n   " + b +
           "\r\ncould not be looked at or removed, as the folder\r\n   /w\r\ncannot be searched; "
           "while they stay, the workbook counts as open. They can be removed only once you allow "
           "searching it again (chmod u+x): then your next calculation with this workbook in this "
           "program removes them, or delete them.",
       "Die Sperrdateien\r\n   " + a + "\r\n   " + b +
           "\r\nließen sich nicht ansehen oder löschen, da sich der Ordner\r\n   /w\r\nnicht "
           "durchsuchen lässt; solange sie dort stehen, gilt die Arbeitsmappe als geöffnet. "
           "Löschen lassen sie sich erst, wenn Sie das Durchsuchen des Ordners wieder erlauben "
           "(chmod u+x): dann löscht Ihre nächste Berechnung mit dieser Arbeitsmappe in diesem "
           "Programm die Sperrdateien, oder löschen Sie sie."},
      {"the same of another user's, files the user may not read",
       {{a, Why::kUnseen, EPERM, false, true, theirs}},
       "The lock file\r\n   " + a +
           "\r\ncould not be looked at or removed, as the folder\r\n   /w\r\ncannot be searched; "
           "while it stays, the workbook counts as open. It can be removed only once its owner, "
           "the user " +
           (named != nullptr ? them : "with the number " + std::to_string(other)) +
           ", allows searching it again, and as you may not read it, your next calculation does "
           "not remove it: then please delete it (or allow yourself to read and write it with "
           "chmod u+rw).",
       "Die Sperrdatei\r\n   " + a +
           "\r\nließ sich nicht ansehen oder löschen, da sich der Ordner\r\n   /w\r\nnicht "
           "durchsuchen lässt; solange sie dort steht, gilt die Arbeitsmappe als geöffnet. "
           "Löschen lässt sie sich erst, wenn sein Besitzer, der Benutzer " +
           them +
           ", das Durchsuchen wieder erlaubt, und da Sie sie nicht lesen dürfen, löscht Ihre "
           "nächste Berechnung die Sperrdatei nicht: bitte löschen Sie sie dann (oder erlauben Sie "
           "sich mit chmod u+rw, sie zu lesen und zu schreiben)."},
      {"a folder read-only, files the user may not read, one also write-protected",
       {{a, Why::kFolder, EACCES, false, true}, {b, Why::kFolder, EROFS, true, true}},
       "The lock files\r\n   " + a + "\r\n   " + b +
           "\r\ncould not be removed; while they stay, the workbook counts as open. They can be "
           "removed only once the folder can be written to again, and as you may not read them, "
           "your next calculation does not remove them: then please delete them (or allow "
           "yourself to read and write them with chmod u+rw).",
       "Die Sperrdateien\r\n   " + a + "\r\n   " + b +
           "\r\nkonnten nicht gelöscht werden; solange sie dort stehen, gilt die Arbeitsmappe als "
           "geöffnet. Löschen lassen sie sich erst, wenn in den Ordner wieder geschrieben werden "
           "kann, und da Sie sie nicht lesen dürfen, löscht Ihre nächste Berechnung die "
           "Sperrdateien nicht: bitte löschen Sie sie dann (oder erlauben Sie sich mit chmod u+rw, "
           "sie zu lesen und zu schreiben)."},
      {"an error of the disk at each, one unseen, one unreadable",
       {{a, Why::kUnseen, EIO, false, false, mine}, {b, Why::kUnreadable, EIO}},
       "The lock files\r\n   " + a + "\r\n   " + b +
           "\r\ncould not be looked at or removed (input/output error on the disk); while they "
           "stay, the workbook counts as open. Please delete them.",
       "Die Sperrdateien\r\n   " + a + "\r\n   " + b +
           "\r\nließen sich nicht ansehen oder löschen (Ein-/Ausgabefehler am Datenträger); "
           "solange sie dort stehen, gilt die Arbeitsmappe als geöffnet. Bitte löschen Sie sie."},
  };
  // Each case is checked in both languages. Every case makes exactly one sentence, because all of
  // its files share one reason.
  for (const auto& c : cases) {
    // The label names the case, so a mismatch in the long one-sentence text shows which rule it
    // broke.
    SCOPED_TRACE(c.what);
    // locks_left_text takes only the left files and the language. Who owns the blocking folder
    // comes from each file's closed folder.
    EXPECT_EQ(locks_left_text(c.left, false), c.en);
    // The German text must mirror the English in number and in who is addressed.
    EXPECT_EQ(locks_left_text(c.left, true), c.de);
  }
}

// A batch that takes the workbook's lock and is killed at once, nothing
// released, in a child of the test (as_nobody: as the user nobody, under
// mask): 0 where its lock files stay.
int killed_with_its_lock(const platform::LockNames& names, bool as_nobody = false,
                         mode_t mask = 022) {
  // Runs in the child. It takes the lock and leaves at once through _exit, which skips
  // destructors, so the WorkbookLock in the optional never releases and both lock files stay. The
  // exit status is 0 only where take succeeded.
  const auto batch = [&] {
    ::umask(mask);
    // take fills this with what stood in the way where it fails. The batch does not read it; it
    // only reports by its exit status.
    std::string in_way;
    // The umask set just before this applies to the lock files that take creates here, so the
    // caller's mask decides their mode bits.
    std::optional<platform::WorkbookLock> lock = platform::WorkbookLock::take(names, in_way);
    ::_exit(lock ? 0 : 1);  // as a kill: nothing released
    return 1;
  };
  // With as_nobody, the batch runs as another account through run_as_other_user. Otherwise it runs
  // as a plain child of the test. In both cases the child's status is returned.
  return as_nobody ? test::run_as_other_user(batch) : test::run_in_child(batch);
}

// What a batch of a user who is not root leaves when it is killed under
// umask 0222 (both lock files write-protected for their owner), as root
// sees it and as that user sees it. Returns the user's name, or nothing
// where the batch could not be run.
std::optional<std::string> killed_write_protected(const std::filesystem::path& book) {
  // The umask 0222 holds the owner-write bit 0200, so no lock file created under it can be written
  // by its owner, whatever mode take asks for.
  if (killed_with_its_lock(book.string(), true, 0222) != 0) return std::nullopt;
  // The file is stat'ed by the running process. A failed stat gives nullopt, just like a batch
  // that failed.
  struct stat st {};
  // The owner file's uid, not the office lock's, stands for whose batch it was. Both are created
  // by the same child.
  if (::stat(platform::LockNames(book.string()).owner.c_str(), &st) != 0) return std::nullopt;
  // account_name turns that uid into the name the expected texts compare against.
  return platform::account_name(st.st_uid);
}

// A batch killed under a umask that leaves its lock files without read
// permission for their owner (0477 makes them 0200): at the next
// calculation they are told as this user's own, which no program can be
// seen to hold, never as another program's; done as said (read and write
// allowed, or deleted), the calculation starts.
TEST(LockedText, ThisUsersOwnLockFilesThatCannotBeReadAreToldAsTheirs) {
  // Each of the following tests works in its own temporary folder, so the lock files of one test
  // never meet another.
  test::SharedTempDir shared;
  // {office} and {owner} are slots. fill() replaces them below with the real paths, which depend
  // on the temporary folder.
  const std::string en =
      "is locked, as the lock files\r\n   {office}\r\n(cannot be read: no permission)\r\n   "
      "{owner}\r\n(cannot be read: no permission)\r\nshow.\r\nWhether a program of yours still "
      "holds the workbook cannot be seen, as the lock files of yours cannot be read: please allow "
      "yourself to read and write them (chmod u+rw), or delete them once no program of yours "
      "works on the workbook.\r\nThen start the calculation again.";
  // The German expected text uses the same slots. Both languages are filled from the same table.
  const std::string de =
      "ist gesperrt, wie die Sperrdateien\r\n   {office}\r\n(kann nicht gelesen werden: keine "
      "Berechtigung)\r\n   {owner}\r\n(kann nicht gelesen werden: keine Berechtigung)\r\nzeigen."
      "\r\nOb ein Programm von Ihnen die Arbeitsmappe noch geöffnet hat, lässt sich nicht sehen, "
      "denn Ihre Sperrdateien lassen sich nicht lesen: bitte erlauben Sie sich, sie zu lesen und "
      "zu schreiben (chmod u+rw), oder löschen Sie sie, sobald kein Programm von Ihnen mehr damit "
      "arbeitet.\r\nStarten Sie dann die Berechnung erneut.";
  // Both ways the text offers are followed out: allowing read and write, then letting the next
  // calculation remove the files; or deleting them. Each way must end with take succeeding.
  for (const bool allowed : {true, false}) {
    // The label names which of the two ways failed.
    SCOPED_TRACE(allowed ? "read and write allowed" : "deleted");
    // A separate workbook for each round, a.xlsx or d.xlsx, so the first round's lock files cannot
    // be met in the second.
    const std::filesystem::path book = shared.path() / (allowed ? "a.xlsx" : "d.xlsx");
    std::ofstream(book) << "x";
    // The LockNames derived from the workbook path give the office and owner paths that the batch
    // creates and the checks read.
    const platform::LockNames names(book.string());
    // The umask 0477 clears the owner-read bit 0400 and every group and other bit, so the owner
    // cannot read the lock files that are left.
    ASSERT_EQ(killed_with_its_lock(names, true, 0477), 0);
    // ChildText carries text from the child back to the test process, where the expected strings
    // are compared.
    test::ChildText said;
    // The locks are read as the same other user who left them, so they count as this user's own.
    // The step codes 2 to 5 tell which step failed.
    const int done = test::run_as_other_user([&] {
      // workbook_locks is called by that user, who may not read the files. Whose they are must
      // therefore come from something other than their contents.
      const std::vector<FoundLock> locks = platform::workbook_locks(names);
      // Both languages travel in one message, joined by the byte 0x1e. The test process splits
      // them at that byte below.
      said.send(locked_text(locks, "", false) + "\x1e" + locked_text(locks, "", true));
      // As said: the next calculation removes them, or they are gone.
      if (allowed) {
        // chmod 0600 gives the owner read and write back, which is what "chmod u+rw" in the advice
        // does.
        for (const std::string& file : {names.office, names.owner})
          if (::chmod(file.c_str(), 0600) != 0) return 2;
        // Once the files can be read again, remove_stale_own_lock must report that it removed
        // them, as the text promised.
        if (!platform::remove_stale_own_lock(names)) return 3;
      } else if (::unlink(names.office.c_str()) != 0 || ::unlink(names.owner.c_str()) != 0) {
        return 4;
      }
      // take fills in_way only where it fails, and here it must succeed.
      std::string in_way;
      // The lock can be taken only if nothing of the old one is left.
      return platform::WorkbookLock::take(names, in_way) ? 0 : 5;
    });
    // A non-zero status names the step that failed, from 2 to 5.
    EXPECT_EQ(done, 0);
    const std::string text = said.received();
    // A missing separator means the child never sent, for example because it died before the send.
    const auto cut = text.find('\x1e');
    ASSERT_NE(cut, std::string::npos) << text;
    // Slots maps each placeholder name to its path for fill().
    const Slots files = {{"office", names.office}, {"owner", names.owner}};
    // The English part, with both paths filled in, must match exactly.
    EXPECT_EQ(text.substr(0, cut), fill(en, files));
    // The German part, which follows the separator, must match exactly in the same way.
    EXPECT_EQ(text.substr(cut + 1), fill(de, files));
  }
}

// A stale lock of another user's, write-protected for its owner: never told
// as removed by that user's next calculation (which cannot: its next open
// removes nothing), but as left, with who may delete it; this user may
// delete both, as said.
TEST(LockedText, AnotherUsersWriteProtectedStaleLockIsToldAsSuch) {
  // Only root can switch to another account to leave a lock of that user's.
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become another user";
  test::SharedTempDir shared;
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  // Leaves a lock of the other user's, killed under umask 0222, and reads back whose it is.
  const std::optional<std::string> user = killed_write_protected(book);
  // The expected sentences below name the user nobody, so the other account must resolve to that
  // name.
  ASSERT_EQ(user, "nobody");
  // Read by the test's own user, so the lock is another user's, not "yours".
  const std::vector<FoundLock> locks = platform::workbook_locks(book.string());
  // Both the office lock and the owner file must be found.
  ASSERT_EQ(locks.size(), 2u);
  // The heading depends on the file details, so only the advice at the end is checked.
  const std::string text = locked_text(locks, "", false);
  const std::string said =
      "\r\nA calculation of this program by the user nobody has ended and left the lock files: "
      "they can be deleted.\r\nThen start the calculation again.";
  // The text must not say that the owner's next calculation removes the files, since that user may
  // not write them.
  EXPECT_TRUE(text.ends_with(said)) << text;
  EXPECT_TRUE(locked_text(locks, "", true)
                  .ends_with("\r\nEine Berechnung dieses Programms des Benutzers nobody ist "
                             "beendet und hat die Sperrdateien hinterlassen: sie lassen sich "
                             "löschen.\r\nStarten Sie dann die Berechnung erneut."));
  // That user's next open removes nothing.
  EXPECT_EQ(test::run_as_other_user(
                [&] { return platform::remove_stale_own_lock(book.string()) ? 1 : 0; }),
            0);
  // The files must still be there after that user's attempt. This backs up the text's choice of
  // "they can be deleted" over any promise.
  EXPECT_EQ(platform::workbook_locks(book.string()).size(), 2u);
  // The test deletes both, as the text said anyone may, and so clears the folder. Each remove must
  // report that a file was removed.
  for (const FoundLock& lock : locks) EXPECT_TRUE(std::filesystem::remove(lock.file));
}

// A stale lock of this user's of which one file is write-protected: each
// sentence names its file, and the next open does what each says: it
// removes the one, and the other stays until deleted.
TEST(LockedText, OfALockOneFileOfWhichIsWriteProtectedEachSentenceNamesItsFile) {
  // Each of the next tests works on a workbook b.xlsx in its own temporary folder.
  test::SharedTempDir shared;
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  // Converting the optional to bool is true only where the batch ran and its owner file could be
  // stat'ed.
  ASSERT_TRUE(killed_write_protected(book));
  // The office lock's path comes from LockNames, exactly as platform derives it.
  const std::string office = platform::LockNames(book.string()).office;
  // The owner file's path is derived the same way. The owner file stays write-protected throughout
  // this test.
  const std::string owner = platform::LockNames(book.string()).owner;
  // Only the office lock gets its owner-write bit back, so the two files of one lock now differ
  // and the text must name each of them.
  ASSERT_EQ(::chmod(office.c_str(), 0644), 0);
  // Read as the user who left the lock, so both files are "yours". Status 1 means wrong text, 2
  // the wrong files removed, and 3 a failed delete.
  const int said = test::run_as_other_user([&] {
    // workbook_locks reads the two lock files of this workbook and gives them to locked_text in
    // the same call.
    const std::string text = locked_text(platform::workbook_locks(book.string()), "", false);
    // Two sentences, one per file. The writable one is promised to the next calculation, and the
    // write-protected one is to be deleted or made writable.
    if (!text.ends_with(
            "\r\nA calculation of yours in this program has ended and left the lock file "
            "\".~lock.b.xlsx#\": your next calculation with this workbook removes it once no other "
            "program holds the workbook, or delete it.\r\nA calculation of yours in this program "
            "has ended and left the lock file \"~$b.xlsx\" write-protected, so your next "
            "calculation does not remove it: please delete it (or allow writing to it with chmod "
            "u+w).\r\nThen start the calculation again."))
      return 1;
    // Only the files that remain are checked afterwards; what the call returns is not.
    platform::remove_stale_own_lock(book.string());
    // The writable office lock must be gone and the write-protected owner file must stay, just as
    // each sentence said.
    if (std::filesystem::exists(office) || !std::filesystem::exists(owner)) return 2;
    // Deleting is allowed even though the file is write-protected, because unlink depends on the
    // folder's permissions.
    return std::filesystem::remove(owner) ? 0 : 3;
  });
  // A non-zero status names which of the child's checks failed.
  EXPECT_EQ(said, 0);
  // The owner file is gone as seen from the test process too.
  EXPECT_FALSE(std::filesystem::exists(owner));
}

// Whether the kernel's locks of open files can be asked in folder.
bool kernel_locks_asked(const std::filesystem::path& folder) {
  // Creates an empty probe file and asks the kernel about locks on it, then removes the probe
  // whatever the answer.
  const std::filesystem::path probe = folder / "probe";
  test::write_bytes(probe, "");
  // Opened for reading only. F_OFD_GETLK only asks about a lock and takes none, so the file needs
  // no write access.
  const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
  // Value-initialised, so l_start and l_len are 0, which asks about the whole file.
  struct flock ask {};
  ask.l_type = F_WRLCK;
  ask.l_whence = SEEK_SET;
  // The query counts as asked only where the open worked and fcntl returned 0. A failing call, on
  // a kernel or file system without open file description locks, gives false.
  const bool asked = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &ask) == 0;
  // The descriptor is closed only when open gave one.
  if (fd >= 0) ::close(fd);
  std::filesystem::remove(probe);
  return asked;
}

// Lock files a copy of this program that still runs could not remove (its
// folder read-only at its release) are told as an ended calculation's, and
// the next calculation removes them, as said, while that copy runs.
TEST(LockedText, LockFilesACopyThatRunsCouldNotRemoveGoWithTheNextCalculation) {
  // Only where the kernel can be asked about locks can the next calculation tell that the copy
  // still running no longer holds these files.
  test::SharedTempDir shared;
  if (!kernel_locks_asked(shared.path()))
    GTEST_SKIP() << "the temporary folder's file system keeps no open file description locks";
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  const platform::LockNames names(book.string());
  // A second copy of the program, run in a child that stops at a named point until told to go on.
  test::HeldChild copy([&](test::HeldChild& self) {
    std::string in_way;
    // The copy takes the lock properly, creating both files and its kernel locks on them.
    std::optional<platform::WorkbookLock> lock = platform::WorkbookLock::take(names, in_way);
    if (!lock) return 1;
    // The contents are saved before the release, so that the same bytes can be written back
    // afterwards.
    const std::string office = test::read_bytes(names.office);
    const std::string owner = test::read_bytes(names.owner);
    // release removes the files and gives up the kernel locks. The writes that follow bring back
    // the files only, without any lock on them.
    lock->release();
    // What a release that could not remove them leaves.
    test::write_bytes(names.office, office);
    test::write_bytes(names.owner, owner);
    // The copy keeps running from here, so its process is still there while the test process reads
    // the files.
    self.wait_here("left");
    return 0;
  });
  // Where the copy never reached "left", its exit status is shown instead.
  ASSERT_EQ(copy.reached(), "left") << "the copy ended with " << copy.ended();
  // Read as the same user, so the files are "yours" and told as an ended calculation's, even
  // though a copy runs.
  const std::string text = locked_text(platform::workbook_locks(names), "", false);
  EXPECT_TRUE(text.ends_with(
      "\r\nA calculation of yours in this program has ended and left the lock files: your next "
      "calculation with this workbook removes them once no other program holds the workbook, or "
      "delete them.\r\nThen start the calculation again."))
      << text;
  // The next calculation removes the files while the copy still runs, as the text said, because no
  // kernel lock holds them.
  EXPECT_TRUE(platform::remove_stale_own_lock(names));
  // The office lock the copy rewrote is gone.
  EXPECT_FALSE(std::filesystem::exists(names.office));
  EXPECT_FALSE(std::filesystem::exists(names.owner));
  // Lets the copy finish, so that its exit status can be checked.
  copy.go_on();
  // The copy must end with 0, having taken and released its lock without trouble.
  EXPECT_EQ(copy.ended(), 0);
}

// Where the kernel's locks of open files cannot be asked (some network
// shares), a killed batch's lock files stay: the next calculation removes
// nothing, and the refusal says to delete them, as the user's own that
// cannot be judged. Deleted so, nothing holds the workbook any more.
TEST(LockedText, WhereTheKernelsLockCannotBeAskedAKilledBatchsLockIsToBeDeleted) {
  // The same user kills its batch and then reads the lock, so the files are its own.
  test::SharedTempDir shared;
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  const platform::LockNames names(book.string());
  // Run as this user, not another, so the lock files left behind are the test user's own.
  ASSERT_EQ(killed_with_its_lock(names), 0);
  // Step codes 1 to 5 name which check failed. kFilterRefused marks a system that would not
  // install the filter.
  const int said = test::run_in_child([&] {
    // From here on, the child's queries about the kernel's locks fail with ENOLCK, as they do on
    // shares that keep no such locks.
    if (!test::fail_open_file_locks(ENOLCK)) return test::kFilterRefused;
    // With no way to ask, the stale lock must not be removed, because a living batch cannot be
    // told apart from a dead one.
    if (platform::remove_stale_own_lock(names)) return 1;
    const std::vector<FoundLock> locks = platform::workbook_locks(names);
    // Both files must still be found, since nothing removed them.
    if (locks.size() != 2) return 2;
    // Without the kernel's answer, the text says only that it cannot be seen, and asks for the
    // files to be deleted.
    const std::string text = locked_text(locks, "", false);
    if (!text.ends_with("\r\nWhether a calculation of yours in this program still holds the lock "
                        "files cannot be seen here: once none of yours works on the workbook, "
                        "delete them.\r\nThen start the calculation again."))
      return 3;
    // Deleting each file, as the text says, must work for its own user.
    for (const FoundLock& l : locks)
      if (!std::filesystem::remove(l.file)) return 4;
    // After that, no lock file is listed and no batch is seen to hold the workbook.
    return platform::workbook_locks(names).empty() && !platform::held_by_a_batch(names) ? 0 : 5;
  });
  // A system that refused the filter cannot stage this case, so the test is skipped, not failed.
  if (said == test::kFilterRefused) GTEST_SKIP() << test::kFilterRefusedWhy;
  EXPECT_EQ(said, 0);
  // The files are gone as seen from outside the child as well.
  EXPECT_FALSE(std::filesystem::exists(names.office));
  EXPECT_FALSE(std::filesystem::exists(names.owner));
}

// The name of the account uid, asked of the system by the test.
std::string name_of(uid_t uid) {
  // Falls back to the uid in digits where no account has that number.
  const passwd* pw = ::getpwuid(uid);
  return pw != nullptr ? pw->pw_name : std::to_string(uid);
}

// A batch of nobody's killed under umask 0277: its lock files, which only
// nobody may read, and nobody may not write. Met by a second user, the
// refusal promises nothing of nobody's next calculation (which removes
// nothing) and says they can be deleted: that user deletes them, and the
// workbook is free again.
TEST(LockedText, AnotherUsersLockFilesThatCannotBeReadAreToldWhoMayDeleteThem) {
  // Two accounts besides root are needed: one leaves the lock and another meets it.
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become two other users";
  test::SharedTempDir shared;
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  // Mode 0666 lets the other accounts open and write the workbook, which take may need.
  ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
  const platform::LockNames names(book.string());
  // The umask 0277 clears the owner-write bit and every group and other bit, so only the owner may
  // read the files and even the owner may not write them.
  ASSERT_EQ(killed_with_its_lock(names, true, 0277), 0);
  // Nobody's next open removes nothing.
  EXPECT_EQ(test::run_as_other_user([&] { return platform::remove_stale_own_lock(names) ? 1 : 0; }),
            0);
  // The name of uid 65534 as the system gives it, or its digits, so the expected texts hold on any
  // system.
  const std::string nobody = name_of(65534);
  // Nothing is promised of the owner's next calculation. The files "can be deleted", since this
  // other user cannot read them.
  const std::string en = "\r\nWhether a program of the user " + nobody +
                         " still holds the workbook cannot be seen "
                         "from here: once no program of " +
                         nobody +
                         " works on the workbook, the lock files can be "
                         "deleted.\r\nThen start the calculation again.";
  // The same sentence in German. "lassen" agrees with the two lock files.
  const std::string de =
      "\r\nOb ein Programm des Benutzers " + nobody +
      " die Arbeitsmappe noch geöffnet hat, lässt "
      "sich von hier aus nicht sehen: sobald kein Programm von " +
      nobody +
      " mehr mit der "
      "Arbeitsmappe arbeitet, lassen sich die Sperrdateien löschen.\r\nStarten Sie dann die "
      "Berechnung erneut.";
  // Carries the texts from the second user's child back to the test process.
  test::ChildText said;
  // Status 125 marks a child that could not become uid 65533; 2 and 3 mark a failed delete or
  // take.
  const int done = test::run_in_child([&] {
    // The child becomes uid 65533, a third user who neither left the lock nor owns the workbook.
    if (!test::become_user(65533, 65533)) return 125;
    // Found by a user who may not read the files, so the owner must be learned from something
    // other than their contents.
    const std::vector<FoundLock> locks = platform::workbook_locks(names);
    said.send(locked_text(locks, "", false) + "\x1e" + locked_text(locks, "", true));
    // As said: deleted, the workbook can be taken.
    for (const std::string& file : {names.office, names.owner})
      if (::unlink(file.c_str()) != 0) return 2;
    // Once both files are gone, the third user must be able to take the workbook.
    std::string in_way;
    return platform::WorkbookLock::take(names, in_way) ? 0 : 3;
  });
  // A failure to switch users is reported as such, not as a wrong text.
  ASSERT_NE(done, 125) << "cannot become the user 65533";
  EXPECT_EQ(done, 0);
  const std::string text = said.received();
  // Both languages arrive in one message, joined by the byte 0x1e.
  const auto cut = text.find('\x1e');
  ASSERT_NE(cut, std::string::npos) << text;
  // Only the advice at the end is compared, since the heading depends on the paths.
  EXPECT_TRUE(text.substr(0, cut).ends_with(en)) << text.substr(0, cut);
  EXPECT_TRUE(text.substr(cut + 1).ends_with(de)) << text.substr(cut + 1);
  // The files are gone, as the third user deleted them.
  EXPECT_FALSE(std::filesystem::exists(names.office));
  EXPECT_FALSE(std::filesystem::exists(names.owner));
}

// Another user's stale owner file beside this user's workbook, in a folder
// with the sticky bit: that user cannot even read the workbook, so the
// refusal promises nothing of their next calculation; it says who may
// delete the file. This user may not; its owner may, and then the workbook
// is free.
TEST(LockedText, AnotherUsersStaleOwnerFileInAStickyFolderIsToldWhoMayDeleteIt) {
  if (!test::running_as_root()) GTEST_SKIP() << "needs root to become two other users";
  test::SharedTempDir shared;
  // The sticky bit 01000 and write for all: anyone may create files here, but only a file's owner,
  // the folder's owner or root may delete or rename them.
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  const std::filesystem::path book = shared.path() / "b.xlsx";
  std::ofstream(book) << "x";
  // The workbook belongs to uid 65533.
  ASSERT_EQ(::chown(book.c_str(), 65533, 65533), 0);
  // Mode 0600 means the lock's owner cannot read the workbook at all.
  ASSERT_EQ(::chmod(book.c_str(), 0600), 0);
  const platform::LockNames names(book.string());
  // The killed batch of another user leaves an owner file in the sticky folder.
  ASSERT_EQ(killed_with_its_lock(names, true, 022), 0);
  // Only the owner file is left, so the text speaks of a single file.
  ASSERT_TRUE(std::filesystem::remove(names.office));
  const std::string nobody = name_of(65534);
  test::ChildText said;
  const int done = test::run_in_child([&] {
    // Status 2 means the workbook would not open; 3 means the delete was not refused as the sticky
    // bit should refuse it.
    if (!test::become_user(65533, 65533)) return 125;
    // The user 65533 can open the workbook, so it is their workbook that the other user's file
    // blocks.
    const int fd = ::open(book.c_str(), O_RDWR | O_CLOEXEC);  // the workbook is this user's
    if (fd < 0) return 2;
    ::close(fd);
    const std::vector<FoundLock> locks = platform::workbook_locks(names);
    said.send(locked_text(locks, "", false) + "\x1e" + locked_text(locks, "", true));
    // The delete must fail with EPERM: the sticky bit keeps another user's file from anyone but
    // its owner, the folder's owner and root.
    return ::unlink(names.owner.c_str()) != 0 && errno == EPERM ? 0 : 3;
  });
  ASSERT_NE(done, 125) << "cannot become the user 65533";
  EXPECT_EQ(done, 0);
  const std::string text = said.received();
  const auto cut = text.find('\x1e');
  ASSERT_NE(cut, std::string::npos) << text;
  // The folder's owner is root, because the test made the temporary folder as root.
  EXPECT_TRUE(text.substr(0, cut).ends_with("\r\nA calculation of this program by the user " +
                                            nobody +
                                            " has ended and left the lock "
                                            "file: it can be deleted by its owner, " +
                                            nobody +
                                            ", or the folder's owner, root.\r\nThen "
                                            "start the calculation again."))
      << text.substr(0, cut);
  // The German sentence names the same two users who may delete the file.
  EXPECT_TRUE(text.substr(cut + 1).ends_with(
      "\r\nEine Berechnung dieses Programms des Benutzers " + nobody +
      " ist beendet und hat die "
      "Sperrdatei hinterlassen: sie lässt sich von ihrem Besitzer, " +
      nobody +
      ", oder vom "
      "Besitzer des Ordners, root, löschen.\r\nStarten Sie dann die Berechnung erneut."))
      << text.substr(cut + 1);
  // Its owner deletes it; then this user's workbook is free.
  EXPECT_EQ(test::run_as_other_user([&] { return ::unlink(names.owner.c_str()) == 0 ? 0 : 1; }), 0);
  // With the file gone, the workbook's own user can take the lock; 125 still means the switch
  // failed.
  EXPECT_EQ(test::run_in_child([&] {
              if (!test::become_user(65533, 65533)) return 125;
              std::string in_way;
              return platform::WorkbookLock::take(names, in_way) ? 0 : 1;
            }),
            0);
}

// A batch under umask 0277 (its lock files write-protected for their
// owner) whose folder turned read-only before it could remove them: the
// notice says the next calculation does not remove them, and how they go.
// Done as said, once the folder can be written to again: deleted, or made
// writable, after which the next calculation removes them; the workbook is
// free then. Where only some are write-protected, each notice names its own.
TEST(LockedText, WriteProtectedLockFilesABatchCouldNotRemoveAreToBeDeleted) {
  // Each round builds its own folder inside this one.
  test::SharedTempDir shared;
  // The English ending for a single write-protected file left where the folder was read-only.
  const std::string en_one =
      "\r\ncould not be removed; while it stays, the workbook counts as open. It can be removed "
      "only once the folder can be written to again, and as it is write-protected, your next "
      "calculation does not remove it: then please delete it (or allow writing to it with chmod "
      "u+w).";
  // The same ending in the plural, for the rounds that leave both files write-protected.
  const std::string en_two =
      "\r\ncould not be removed; while they stay, the workbook counts as open. They can be "
      "removed only once the folder can be written to again, and as they are write-protected, "
      "your next calculation does not remove them: then please delete them (or allow writing to "
      "them with chmod u+w).";
  // The German plural ending. Only the rounds with two write-protected files check the German.
  const std::string de_two =
      "\r\nkonnten nicht gelöscht werden; solange sie dort stehen, gilt die Arbeitsmappe als "
      "geöffnet. Löschen lassen sie sich erst, wenn in den Ordner wieder geschrieben werden kann, "
      "und da sie schreibgeschützt sind, löscht Ihre nächste Berechnung die Sperrdateien nicht: "
      "bitte löschen Sie sie dann (oder erlauben Sie das Schreiben in die Dateien mit chmod u+w).";
  // The ending for a writable file left behind, which is promised to the next calculation once the
  // folder can be written to.
  const std::string en_writable =
      "\r\ncould not be removed; while it stays, the workbook counts as open. It can be removed "
      "only once the folder can be written to again: then your next calculation with this "
      "workbook in this program removes it, or delete it.";
  // The three ways: delete both files; make both writable and let the next calculation remove
  // them; or make only the office lock writable.
  enum How { kDeleted, kMadeWritable, kOneWritable };
  // Each round creates and then removes its own lock under its own folder.
  for (const How how : {kDeleted, kMadeWritable, kOneWritable}) {
    // The trace shows the round as its number, from 0 to 2.
    SCOPED_TRACE(how);
    // The folder is named by the round number, f0, f1 or f2, so every round starts in a new
    // folder.
    const std::filesystem::path folder = shared.path() / ("f" + std::to_string(how));
    const platform::LockNames names((folder / "b.xlsx").string());
    // Each path is indented by three spaces, as the text lists it.
    const std::string office = "   " + names.office, owner = "   " + names.owner;
    test::ChildText said;
    // Everything runs as the other user, who owns the folder and the lock files. Status 2 to 10
    // names the failing step.
    const int done = test::run_as_other_user([&] {
      ::umask(022);
      // Mode 0755 lets only the folder's owner write in it, so chmod 0555 below shuts out even
      // them.
      if (::mkdir(folder.c_str(), 0755) != 0) return 2;
      // The workbook is created under the umask 022, before the stricter mask is set for the lock
      // files.
      std::ofstream(folder / "b.xlsx") << "x";
      ::umask(0277);
      std::string in_way;
      // The lock files are created under the umask 0277, so their owner may not write them.
      std::optional<platform::WorkbookLock> lock = platform::WorkbookLock::take(names, in_way);
      // The folder is made read-only while the lock is held, so release cannot unlink the files.
      if (!lock || ::chmod(folder.c_str(), 0555) != 0) return 3;
      // The office lock alone is made writable again, so that the two files are told apart.
      if (how == kOneWritable && ::chmod(names.office.c_str(), 0600) != 0) return 4;
      // release reports each file it could not remove, and what kept it there.
      const std::vector<platform::LockLeft> left = lock->release();
      // Both languages are sent in one message, joined by 0x1e.
      said.send(locks_left_text(left, false) + "\x1e" + locks_left_text(left, true));
      // The folder can be written to again, so only the files' own modes now decide what the next
      // calculation does.
      if (::chmod(folder.c_str(), 0755) != 0) return 5;
      // The next calculation removes the writable one alone, as said.
      if (platform::remove_stale_own_lock(names) ||
          std::filesystem::exists(names.office) == (how == kOneWritable) ||
          !std::filesystem::exists(names.owner))
        return 6;
      // remove_stale_own_lock must report failure and remove only a writable office lock: in the
      // kOneWritable round the office lock must be gone, otherwise still there, and the owner file
      // must stay in every round. Then, for kMadeWritable, both files get 0600 and the next call
      // must remove them.
      if (how == kMadeWritable) {
        for (const std::string& file : {names.office, names.owner})
          if (::chmod(file.c_str(), 0600) != 0) return 7;
        // Once writable, both files must go with the next calculation, as the advice says.
        if (!platform::remove_stale_own_lock(names)) return 8;
      } else if (::unlink(names.owner.c_str()) != 0 ||
                 (how == kDeleted && ::unlink(names.office.c_str()) != 0)) {
        // kOneWritable's office lock is already gone, so only the owner file is deleted in that
        // round, while kDeleted deletes both.
        return 9;
      }
      // A fresh in_way for the second take.
      std::string again;
      // With the files gone either way, the workbook must be free.
      return platform::WorkbookLock::take(names, again) ? 0 : 10;
    });
    // A non-zero status names the first step that did not go as the text said.
    EXPECT_EQ(done, 0);
    const std::string text = said.received();
    // The English text runs up to the separator.
    const std::string en = text.substr(0, text.find('\x1e'));
    const std::string de = text.substr(std::min(text.size(), text.find('\x1e') + 1));
    // One sentence per file: the writable office lock is promised to the next calculation, and the
    // write-protected owner file is to be deleted or made writable. Only the English is compared
    // in this round.
    if (how == kOneWritable) {
      EXPECT_EQ(en, "The lock file\r\n" + office + en_writable + "\r\nThe lock file\r\n" + owner +
                        en_one);
    } else {
      // Both write-protected files share one sentence in the plural.
      EXPECT_EQ(en, "The lock files\r\n" + office + "\r\n" + owner + en_two);
      // In German, "die Sperrdateien" names what the calculation removes, not "sie".
      EXPECT_EQ(de, "Die Sperrdateien\r\n" + office + "\r\n" + owner + de_two);
    }
  }
}

// A spreadsheet program that ended without closing the workbook leaves its
// office lock, which names no process: the refusal names that file as left
// over where the workbook is open nowhere. Only the user the lock names can
// clear it by opening and closing the workbook in that program (for anyone
// else it opens the workbook read-only and the lock stays): the lock of
// this user's own program asks them to; one of another user's names that
// user, and who may delete the file: in a folder with the sticky bit its
// owner and the folder's, not this user. Deleted as said, by whom it says,
// the calculation can start again.
TEST(LockedText, AnOfficeLockWithNoProgramBehindItIsToldToWhomItCanBeCleared) {
  // The running user's account name, which this user's own case writes into the lock.
  const std::string me = platform::account_name(::geteuid());
  // The name of uid 65532, or its digits, which the sticky case both writes and expects.
  const std::string ann = name_of(65532);
  // One case per kind of left-over office lock. en and de hold only the end of the left-over
  // sentence, after the file's name.
  struct Case {
    const char* what;
    std::string names;  // the user the lock names
    bool sticky;        // another user's file in a folder with the sticky bit (needs root)
    std::string en, de;
  };
  // Three cases: a lock naming the user themself, one naming another user who exists nowhere here,
  // and one owned by uid 65532 in a sticky folder.
  const Case cases[] = {
      {"this user's own", me, false,
       "\" is left over: please open and close the workbook in that program, or delete that "
       "file.\r\nThen start the calculation again.",
       "“ übrig geblieben: bitte öffnen und schließen Sie die Arbeitsmappe in jenem Programm, "
       "oder löschen Sie diese Datei.\r\nStarten Sie dann die Berechnung erneut."},
      {"another user's", "jdoe", false,
       "\" is left over: the user jdoe can open and close the workbook in that program, or that "
       "file can be deleted.\r\nThen start the calculation again.",
       "“ übrig geblieben: der Benutzer jdoe kann die Arbeitsmappe in jenem Programm öffnen und "
       "schließen, oder diese Datei lässt sich löschen.\r\nStarten Sie dann die Berechnung "
       "erneut."},
      {"another user's kept by the sticky bit", ann, true,
       "\" is left over: the user " + ann +
           " can open and close the workbook in that program, or that file can be deleted by its "
           "owner, " +
           ann + ", or the folder's owner, root.\r\nThen start the calculation again.",
       "“ übrig geblieben: der Benutzer " + ann +
           " kann die Arbeitsmappe in jenem Programm öffnen und schließen, oder diese Datei lässt "
           "sich von ihrem Besitzer, " +
           ann +
           ", oder vom Besitzer des Ordners, root, löschen.\r\nStarten Sie dann die "
           "Berechnung erneut."},
  };
  // Every case runs in both languages, each time in a fresh folder with a fresh lock file.
  for (const Case& c : cases) {
    for (const bool de : {false, true}) {
      // The trace names the case and the language.
      SCOPED_TRACE(std::string(c.what) + (de ? ", German" : ", English"));
      // The sticky case needs root to own the file as another user and to change user. It is
      // skipped with continue, because GTEST_SKIP would end the whole test and skip the other
      // rounds too.
      if (c.sticky && !test::running_as_root()) {
        std::cout << "skipped: another user's file in a sticky folder needs root\n";
        continue;
      }
      // A new temporary folder per round, since each round deletes the lock at its end.
      test::SharedTempDir shared;
      const std::filesystem::path book = shared.path() / "b.xlsx";
      std::ofstream(book) << "x";
      if (c.sticky) {
        // Mode 01777 sets the sticky bit, so only the file's owner, the folder's owner and root
        // may delete the lock.
        ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
      }
      const platform::LockNames names(book.string());
      // A spreadsheet program's office lock written by hand, naming c.names as its user and desk
      // as its computer. No process holds it, as where that program ended without closing the
      // workbook.
      test::write_bytes(names.office, "," + c.names + "," + c.names +
                                          ",desk,01.02.2024 10:00,file:///home/" + c.names +
                                          "/.config/office/4;");
      if (c.sticky) {
        // In the sticky case the lock belongs to uid 65532, so neither the reader nor the test's
        // user owns it.
        ASSERT_EQ(::chown(names.office.c_str(), 65532, 65532), 0);
      }
      // The start of the left-over sentence. What follows it in the text must be the lock's name
      // and then the case's ending.
      const std::string sentence =
          de ? "\r\nIst die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde "
               "beendet, "
               "ohne sie zu schließen), ist die Sperrdatei „"
             : "\r\nIf the workbook is open in no program (that program ended without closing "
               "it), the lock file \"";
      // As this user, or in the sticky folder as another than the file's owner.
      test::ChildText said;
      // The sticky case reads as another user, who is neither the file's owner nor the folder's.
      // The other cases read as the test's own user.
      const auto as_reader = [&](const std::function<int()>& body) {
        return c.sticky ? test::run_as_other_user(body) : test::run_in_child(body);
      };
      // take must fail and report what it found: the fourth argument receives the locks and in_way
      // the file that stood in the way. Status 2 means take succeeded, and 3 means the sticky file
      // could be deleted.
      const int looked = as_reader([&] {
        std::string in_way;
        std::vector<FoundLock> found;
        // The third argument is passed as nullptr; the found locks come back through the fourth.
        if (platform::WorkbookLock::take(names, in_way, nullptr, &found)) return 2;
        // The refusal is built from what take itself found, as the program would build it.
        said.send(locked_text(found, in_way, de));
        // Not theirs to delete where the sticky bit keeps it.
        return c.sticky && ::unlink(names.office.c_str()) == 0 ? 3 : 0;
      });
      // The reader's steps must all have gone as expected before the text is checked.
      ASSERT_EQ(looked, 0);
      const std::string text = said.received();
      // Finds the left-over sentence, so that what comes before and after it can each be checked.
      const auto at = text.find(sentence);
      ASSERT_NE(at, std::string::npos) << text;
      // The case's ending in the round's language.
      const std::string& close = de ? c.de : c.en;
      const auto from = at + sentence.size();
      // Everything after the sentence's start must be the office lock's name followed by the
      // case's ending, with nothing more.
      ASSERT_EQ(text.substr(from), ".~lock.b.xlsx#" + close) << text;
      // Only the user whose program it is is asked to close it there.
      const std::string close_there =
          c.names == me ? (de ? "Bitte schließen Sie die Arbeitsmappe dort."
                              : "Please close the workbook there.")
          : de ? "Die Arbeitsmappe lässt sich dort nur vom Benutzer " + c.names + " schließen."
               : "The workbook can be closed there only by the user " + c.names + ".";
      // The sentence just before the left-over one asks the user to close the workbook there if
      // the lock names them. Otherwise it names the only user who can close it.
      EXPECT_TRUE(text.substr(0, at).ends_with(close_there)) << text;
      // Deleted by one it names as may, the calculation starts.
      const int deleted = c.sticky ? test::run_in_child([&] {
        if (!test::become_user(65532, 65532)) return 125;
        return ::unlink(names.office.c_str()) == 0 ? 0 : 1;
      })
                                   : (std::filesystem::remove(names.office) ? 0 : 1);
      // Deleting must work for whoever the text named as allowed to.
      ASSERT_EQ(deleted, 0);
      // With the lock gone, the same reader can take the workbook.
      EXPECT_EQ(as_reader([&] {
                  std::string in_way;
                  return platform::WorkbookLock::take(names, in_way) ? 0 : 1;
                }),
                0);
    }
  }
}

}  // namespace
}  // namespace kelo::excel
