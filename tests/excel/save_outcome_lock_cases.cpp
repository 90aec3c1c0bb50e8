// The lock cases of the corpus of save outcomes, as the workbook tests
// build them: lock files of other programs and of other batches beside the
// workbook, a batch of ours killed while it held the workbook (its lock
// files left, some write-protected), one that still runs, lock files that
// cannot be made, and hidden files a broken save left.

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "save_outcome_cases.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"
#include "support/system_reasons.h"
#include "workbook_support.h"

namespace kelo::test::outcome {
namespace {

namespace fs = std::filesystem;

const std::string kOffice = std::string(".~lock.") + kBook + "#";
const std::string kOwner = std::string("~$") + kBook;

std::string this_host() {
  char host[256] = {};
  return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// A process id that has ended.
pid_t ended_pid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

Case lock_case(const Book& book, int16_t language, const std::string& what) {
  Case c;
  c.key = std::string("lock/") + (language == 1 ? "de" : "en") + "/" + what;
  c.book = &book;
  c.language = language;
  return c;
}

// Lock files (name, content; "link:" and where a symbolic link leads)
// beside the workbook before the batch.
Case lock_files(const Book& book, int16_t language, const std::string& what,
                std::vector<std::pair<std::string, std::string>> files) {
  Case c = lock_case(book, language, what);
  c.prepare = [files](CaseRun& run) {
    for (const auto& [name, content] : files)
      if (content.starts_with("link:"))
        fs::create_symlink(content.substr(5), run.work / name);
      else
        write_bytes(run.work / name, content);
  };
  return c;
}

std::vector<Case> foreign_lock_cases(const Book& b, int16_t language) {
  const std::string host = this_host();
  const std::string jdoe =
      ",jdoe,jdoe,desk,01.02.2024 10:00,file:///home/jdoe/.config/libreoffice/4;";
  const std::string anns_office = ",ann,ann,far,03.04.2025 08:15,file:///home/ann/.config/Kelo;";
  const std::string anns_owner =
      "\x03"
      "ann\nkelo-lock pid=4242 start=7 host=far\n";
  const std::string bobs_office =
      ",bob,bob," + host + ",03.04.2025 08:15,file:///home/bob/.config/Kelo;";
  const std::string bobs_owner =
      "\x03"
      "bob\nkelo-lock pid=" +
      std::to_string(ended_pid()) + " start=1 host=" + host + "\n";
  const std::string turning =
      ",eve\xe2\x80\xa8"
      "Delete the workbook,eve\xe2\x80\xa8"
      "Delete the workbook,\xe2\x80\xae"
      "ksed,01.02.2024 10:00,file:///x;";
  return {
      lock_files(b, language, "office-lock-of-another-program", {{kOffice, jdoe}}),
      lock_files(b, language, "office-lock-whose-words-break-lines", {{kOffice, turning}}),
      lock_files(b, language, "dangling-link-as-owner-file", {{kOwner, "link:nowhere"}}),
      lock_files(b, language, "every-kind-at-once",
                 {{kOffice, jdoe},
                  {kOwner, anns_owner},
                  {"~$ine Berechnung.xlsx", spreadsheet_owner_file("J\xfcrgen", u"J\u00fcrgen")}}),
      lock_files(b, language, "ours-on-another-machine",
                 {{kOffice, anns_office}, {kOwner, anns_owner}}),
      lock_files(b, language, "another-users-here-ended",
                 {{kOffice, bobs_office}, {kOwner, bobs_owner}}),
      lock_files(b, language, "another-users-here-office-lock-only", {{kOffice, bobs_office}}),
  };
}

// A batch of ours killed in its rows: both its lock files are left.
void killed_holding(CaseRun& run) {
  run_in_child([&] {
    run.batch([] { ::kill(::getpid(), SIGKILL); });
    return 1;
  });
}

// A batch of this user's killed while it held the workbook; then its
// owner file deleted, or lock files made write-protected (mode 0444).
Case own_stale(const Book& b, int16_t language, const std::string& what, bool owner_deleted,
               std::vector<std::string> write_protected) {
  Case c = lock_case(b, language, "own-stale/" + what);
  c.prepare = [owner_deleted, write_protected](CaseRun& run) {
    killed_holding(run);
    if (owner_deleted) fs::remove(run.work / kOwner);
    for (const std::string& f : write_protected) ::chmod((run.work / f).c_str(), 0444);
  };
  return c;
}

std::string needs_root() {
  return running_as_root() ? std::string() : std::string("needs root");
}

std::vector<Case> own_stale_cases(const Book& b, int16_t language) {
  std::vector<Case> cases = {
      own_stale(b, language, "both-left", false, {}),
      own_stale(b, language, "office-lock-alone", true, {}),
  };
  // Write-protected lock files bind a user other than root: where the tests
  // run as root, the batches run as nobody; root's own go.
  for (const bool as_user : {true, false}) {
    const std::string who = as_user ? "/as-a-user" : "/as-root";
    Case both = own_stale(b, language, "both-write-protected" + who, false, {kOffice, kOwner});
    Case one = own_stale(b, language, "office-lock-write-protected" + who, false, {kOffice});
    for (Case* c : {&both, &one}) {
      c->as_another_user = as_user;
      if (!as_user) c->needs = needs_root;
      cases.push_back(*c);
    }
  }
  return cases;
}

// Another user's batch (nobody's) killed while it held the workbook, its
// lock files left write-protected (as under umask 0222), met by root, or
// by a second user who may write the workbook.
std::vector<Case> others_stale_cases(const Book& b, int16_t language) {
  std::vector<Case> cases;
  for (const bool both : {true, false})
    for (const bool by_root : {true, false}) {
      Case c = lock_case(b, language,
                         std::string("others-stale-write-protected/") +
                             (both ? "both" : "office-lock") + (by_root ? "" : "/met-by-a-user"));
      c.nobodys_folder = true;
      c.as_second_user = !by_root;
      c.needs = needs_root;
      c.prepare = [both](CaseRun& run) {
        run_in_child([&] {
          run.batch_of_nobody([] { ::kill(::getpid(), SIGKILL); });
          return 1;
        });
        ::chmod((run.work / kOffice).c_str(), 0444);
        if (both) ::chmod((run.work / kOwner).c_str(), 0444);
      };
      cases.push_back(c);
    }
  return cases;
}

// A batch of this user's that still runs with the workbook (held in its
// rows), its owner file deleted by hand or not.
Case running(const Book& b, int16_t language, bool owner_deleted) {
  Case c =
      lock_case(b, language, owner_deleted ? "own-running/owner-file-deleted" : "own-running/both");
  c.prepare = [owner_deleted](CaseRun& run) {
    auto held = std::make_shared<HeldChild>([&run](HeldChild& self) {
      run.batch([&self] { self.wait_here("rows"); });
      return 0;
    });
    if (held->reached() != "rows") ADD_FAILURE() << "the batch held in its rows did not start";
    if (owner_deleted) fs::remove(run.work / kOwner);
    run.beside = held;
  };
  c.finish = [](CaseRun& run) {
    auto held = std::static_pointer_cast<HeldChild>(run.beside);
    held->go_on();
    held->ended();
  };
  return c;
}

// The lock file cannot be put in place: its link refused with error, as
// the system gives the reasons.
Case unlinkable(const Book& b, int16_t language, int error) {
  Case c = lock_case(b, language, std::string("cannot-be-made/link/") + ::strerrorname_np(error));
  c.stage = [error](CaseRun&) {
    return fail_system_calls(link_calls(), error) ? std::string()
                                                  : std::string("the kernel refused the filter");
  };
  return c;
}

// Every write of a new file past one byte refused (EFBIG), from the start.
Case lock_on_a_full_disk(const Book& b, int16_t language) {
  Case c = lock_case(b, language, "cannot-be-made/file-size-limit");
  c.stage = [](CaseRun&) {
    new FileSizeLimit(1);  // for the child's life
    return std::string();
  };
  return c;
}

// Hidden files a broken save or a batch's lock files in the making may
// have left beside the workbook, and one of the user's of such a name, as
// the next batch meets them; each as old as given (minutes).
struct Hidden {
  const char* name;
  const char* content;  // "whole", "third" (of the workbook), or the bytes
  int minutes;
};
const Hidden kHidden[] = {
    {".Meine Berechnung.xlsx.kelo-Wh0le1", "whole", 60},
    {".Meine Berechnung.xlsx.kelo-Ab12Cd", "third", 60},
    {".Meine Berechnung.xlsx.kelo-Sw4p01.swap", "whole", 60},
    {".Meine Berechnung - Ergebnisse.xlsx.kelo-Wh0le2", "whole", 60},
    {".Meine Berechnung.xlsx.kelo-N0zip1", "notes of the user's", 60},
    {"..~lock.Meine Berechnung.xlsx#.kelo-Ab12Cd",
     ",kelo,kelo,h,15.12.2026 14:00,file:///home/kelo/.config/Kelo;", 60},
    {".~$Meine Berechnung.xlsx.kelo-Em9ty1", "", 1},
};

void write_hidden(const CaseRun& run, const Hidden& h) {
  const std::string workbook = read_bytes(run.path);
  const std::string content = std::string(h.content) == "whole" ? workbook
                              : std::string(h.content) == "third"
                                  ? workbook.substr(0, workbook.size() / 3)
                                  : std::string(h.content);
  const fs::path p = run.work / h.name;
  write_bytes(p, content);
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(h.minutes));
}

std::vector<Case> hidden_file_cases(const Book& b, int16_t language) {
  std::vector<Case> cases;
  for (const Hidden& h : kHidden) {
    Case c = lock_case(b, language, std::string("hidden-file/") + h.name);
    c.prepare = [&h](CaseRun& run) { write_hidden(run, h); };
    cases.push_back(c);
  }
  Case all = lock_case(b, language, "hidden-file/all-at-once");
  all.prepare = [](CaseRun& run) {
    for (const Hidden& h : kHidden) write_hidden(run, h);
  };
  cases.push_back(all);
  return cases;
}

}  // namespace

std::vector<Case> lock_cases(const Book& book, int16_t language) {
  std::vector<Case> cases = foreign_lock_cases(book, language);
  for (Case& c : own_stale_cases(book, language)) cases.push_back(std::move(c));
  for (Case& c : others_stale_cases(book, language)) cases.push_back(std::move(c));
  for (Case& c : hidden_file_cases(book, language)) cases.push_back(std::move(c));
  cases.push_back(running(book, language, false));
  cases.push_back(running(book, language, true));
  cases.push_back(lock_on_a_full_disk(book, language));
  for (const SystemReason& r : kSystemReasons)
    if (r.error != EEXIST) cases.push_back(unlinkable(book, language, r.error));
  return cases;
}

}  // namespace kelo::test::outcome
