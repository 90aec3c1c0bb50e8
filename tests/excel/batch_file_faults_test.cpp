// What a batch's workbook meets as a file at its opening and its save, seen
// from outside the program (held and counted system calls, a file-size
// limit with the signal's default disposition): each lock name looked at
// once as the workbook is opened; a save past a file-size limit said as a
// failed save, never the end of the program; a results file gone or
// unreadable right after it was written said with its reason; the only copy
// of the results never called unchanged beside; results lost to a real full
// disk or a folder closed during the batch said with what to do, and done so.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QPushButton>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "excel/excel_layer.h"
#include "excel_fixture.h"
#include "platform/file_size_limit.h"
#include "platform/safe_file.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/oracle_programs.h"
#include "support/syscall_faults.h"
#include "support/user_namespace.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;
using excel::frm_excel_io;
using platform::ignore_file_size_signal;

constexpr const char* kBook = "Meine Berechnung.xlsx";
constexpr const char* kOffice = ".~lock.Meine Berechnung.xlsx#";
constexpr const char* kOwner = "~$Meine Berechnung.xlsx";
// The owner file a spreadsheet program makes for a long name: its first two
// letters dropped.
constexpr const char* kShortOwner = "~$ine Berechnung.xlsx";

// The calls that open a file by its name.
std::vector<long> open_calls() {
#ifdef SYS_open
  return {SYS_open, SYS_openat};
#else
  return {SYS_openat};
#endif
}

class BatchFileFaultsTest : public ExcelTest {
 protected:
  BatchFileFaultsTest() {
    // Distinct from their value after a successful batch.
    model::input_switches().Reset_inputs_enabled = 0;
    model::input_switches().Form1_init_enabled = 0;
    model::settings().Excel_Leiterdaten_Merker = 2;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
  }

  // A transient batch on path through the dialog, as the user starts one.
  void start(const std::string& path) {
    choose({path});
    model::excel().Excel_calc_mode = 2;
    excel::FrmExcelIO& d = frm_excel_io();
    d.show();
    d.Command1->click();
  }
  bool succeeded() const { return model::input_switches().Reset_inputs_enabled == -1; }
  // Opens the workbook at path and writes a result into it; false where it did not open.
  static bool open_and_write(const std::string& path) {
    if (!excel::Excel_open_workbook(path) ||
        !excel::Excel_select_worksheet("variable_input_result"))
      return false;
    excel::Excel_write_cell(4, 13, "1225");
    return true;
  }

  // What the close of the workbook at path says, in German, after a cell
  // was written, in a forked child where stage ran first (false: it could
  // not); "<child N>" where the child ended otherwise (N its status).
  std::string said_at_close(const std::string& path, const std::function<bool()>& stage) {
    ChildText said;
    const int result = run_in_child([&] {
      host_->messages.clear();
      if (!open_and_write(path)) return 2;
      if (!stage()) return 3;
      excel::Excel_close();
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return 0;
    });
    const std::string text = said.received();
    return result == 0 ? text : "<child " + std::to_string(result) + "> " + text;
  }

  std::vector<std::string> names() const { return folder_names(work_.path()); }
  // The file in the work folder whose name begins with start; empty where
  // there is none.
  std::string path_named(const std::string& start) const {
    for (const std::string& n : names())
      if (n.starts_with(start)) return (work_.path() / n).string();
    return {};
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether path is the hidden file through which the workbook's own new file
// is made (not a lock file's, nor a results file's).
bool workbook_temp(const std::string& path) {
  return fs::path(path).filename().string().starts_with(".Meine Berechnung.xlsx.kelo-");
}

// Whether path is the hidden file through which a results file beside the
// workbook is made (not one of its lock files', made the same way).
bool results_temp(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.starts_with(".Meine Berechnung - ") && name.find(".kelo-") != std::string::npos;
}

// Lowers the soft file-size limit of this process to bytes, leaving what
// the kernel does at a write past it as it is.
bool lower_file_size_limit(rlim_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Opening the workbook looks at each name a lock of it may stand under
// once: where none stands, each look is a single open of the name (counted
// here from outside the program, by the system calls it makes), and the
// batch's own lock files are made under hidden names and linked in place.
TEST_F(BatchFileFaultsTest, OpeningLooksAtEachLockNameOnce) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::string path = workbook();
  ChildText said;
  const int result = run_in_child([&] {
    std::mutex m;
    std::map<std::string, int> opens;
    const bool watched = watch_system_calls(open_calls(), [&](long, const std::string& p) {
      const std::lock_guard lock(m);
      ++opens[fs::path(p).filename().string()];
      return CallVerdict::kGo;
    });
    if (!watched) return 2;
    const bool opened = static_cast<bool>(excel::Excel_open_workbook(path));
    std::string counts;
    {
      const std::lock_guard lock(m);
      for (const char* name : {kOffice, kOwner, kShortOwner})
        counts += std::string(name) + " " + std::to_string(opens[name]) + "|";
    }
    said.send(counts);
    excel::Excel_discard();
    return opened ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(said.received(), std::string(kOffice) + " 1|" + kOwner + " 1|" + kShortOwner + " 1|");
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
}

// A save past a file-size limit (ulimit -f) is a failed save, said as
// such, in a process that began with the kernel's default for SIGXFSZ,
// which would end it at the first write past the limit: a batch, or a test
// command of the dialog, started without the program's start, and the
// workbook's save after the program's start (the function main calls
// first). The results fit nowhere here: they are said lost, the workbook is
// as it was, and nothing of the save or of the lock files stays.
TEST_F(BatchFileFaultsTest, AFileSizeLimitIsAFailedSaveNeverTheEndOfTheProgram) {
  enum class How { kBatch, kTestCommand, kAfterTheStart };
  struct Case {
    const char* name;
    How how;
    const char* template_name;
  };
  const Case cases[] = {
      {"a batch without the program's start", How::kBatch, kTransientGerman},
      {"random data sets without the program's start", How::kTestCommand, kSteadyGerman},
      {"the save after the program's start", How::kAfterTheStart, kTransientGerman}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = workbook(c.template_name);
    const std::string before = read_bytes(path);
    ChildText said;
    const int result = run_in_child([&] {
      if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR) return 2;
      host_->messages.clear();
      switch (c.how) {
        case How::kBatch:
          excel::batch_steps().rows_transient_cells = [] {
            excel::Excel_write_cell(4, 13, "1225");
            if (!lower_file_size_limit(4096)) ::_exit(3);
          };
          start(path);
          if (succeeded()) return 4;
          break;
        case How::kTestCommand: {
          // The dialog writes the settings back as it opens: before the limit.
          choose({path});
          excel::FrmExcelIO& d = frm_excel_io();
          d.show();
          if (!lower_file_size_limit(4096)) return 3;
          d.Command4->click();
          break;
        }
        case How::kAfterTheStart:
          ignore_file_size_signal();
          if (!open_and_write(path)) return 5;
          if (!lower_file_size_limit(4096)) return 3;
          if (excel::Excel_close()) return 4;
          break;
      }
      for (const auto& m : host_->messages) said.send(m.text + "|");
      // As the message says: without the limit, the calculation anew saves.
      rlimit none{};
      if (::getrlimit(RLIMIT_FSIZE, &none) != 0) return 6;
      none.rlim_cur = none.rlim_max;
      if (c.how == How::kAfterTheStart && ::setrlimit(RLIMIT_FSIZE, &none) == 0) {
        host_->messages.clear();
        if (!open_and_write(path)) return 7;
        if (!excel::Excel_close() || !host_->messages.empty()) return 8;
        said.send("saved");
      }
      return 0;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended (by SIGXFSZ)";
    if (result != 0) continue;
    const std::string text = said.received();
    EXPECT_TRUE(contains(text, "Die Arbeitsmappe\r\n   " + path +
                                   "\r\nkonnte nicht gespeichert werden: die Datei ist zu groß."))
        << text;
    EXPECT_TRUE(contains(text, "daneben geschrieben werden: die Datei ist zu groß.")) << text;
    EXPECT_TRUE(contains(text, "Die Ergebnisse sind verloren.")) << text;
    EXPECT_TRUE(contains(text,
                         "Bitte starten Sie das Programm ohne seine Grenze von 4 KiB je "
                         "Datei (ulimit -f), dann starten Sie die Berechnung erneut: sie "
                         "berechnet dieselben Ergebnisse.|"))
        << text;
    if (c.how == How::kAfterTheStart) {
      EXPECT_TRUE(text.ends_with("|saved")) << text;
      EXPECT_NE(read_bytes(path), before);
      EXPECT_EQ(names(), std::vector<std::string>{kBook});
      continue;
    }
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
}

// The file-size limit the save met is said as it was then, in KiB, or in
// bytes below 1 KiB (a shell's "ulimit -f 1" is 512 bytes), whatever the
// limit is by the time the words are read again; without it, as said, the
// calculation anew saves.
TEST_F(BatchFileFaultsTest, AFileSizeLimitIsSaidAsTheSaveMetIt) {
  const struct {
    rlim_t limit;
    const char *de, *en;
  } cases[] = {{512, "512 Bytes", "512 bytes"}, {5000, "4 KiB", "4 KiB"}};
  for (const auto& c : cases)
    for (const bool de : {true, false}) {
      SCOPED_TRACE(std::to_string(c.limit) + (de ? " German" : " English"));
      const std::string path = workbook();
      ChildText said;
      const int result = run_in_child([&] {
        ignore_file_size_signal();
        model::language().UI_language = de ? 1 : 2;
        if (!open_and_write(path)) return 2;
        if (!lower_file_size_limit(c.limit)) return 3;
        const excel::WorkbookSaving saving = excel::Excel_close();
        if (saving) return 4;
        rlimit none{};
        if (::getrlimit(RLIMIT_FSIZE, &none) != 0) return 5;
        none.rlim_cur = none.rlim_max;
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return 6;
        said.send(excel::saving_failure_text(saving, de));
        host_->messages.clear();
        if (!open_and_write(path)) return 7;
        return excel::Excel_close() && host_->messages.empty() ? 0 : 8;
      });
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(said.received().ends_with(
          de ? std::string("ohne seine Grenze von ") + c.de +
                   " je Datei (ulimit -f), dann starten Sie die Berechnung erneut: sie berechnet "
                   "dieselben Ergebnisse."
             : std::string("without its limit of ") + c.en +
                   " a file (ulimit -f), then start the calculation again: it computes the same "
                   "results."))
          << said.received();
      EXPECT_EQ(names(), std::vector<std::string>{kBook});
    }
}

// The results file written beside the workbook whose own new file could
// not be put in place is read back before that new file goes: where it is
// gone (removed by someone else) or cannot be read the moment after it was
// written, the message says why, with the system's reason (a file gone
// without one as an input/output error), it is removed, and the workbook's
// new file stays as the only copy of the results.
TEST_F(BatchFileFaultsTest, AResultsFileGoneOrUnreadableRightAfterItWasWrittenIsSaid) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::string results = (work_.path() / "Meine Berechnung - Ergebnisse.xlsx").string();
  struct Case {
    const char* name;
    CallVerdict at_open;  // the results file's first open by its name
    bool removed;         // removed once written, as its hidden name goes
    const char* reason;
  };
  const Case cases[] = {
      {"unreadable", CallVerdict::kReadOnly, false, "der Datenträger ist schreibgeschützt"},
      {"gone", CallVerdict::kGo, true, "Ein-/Ausgabefehler am Datenträger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = workbook();
    const std::string before = read_bytes(path);
    const std::vector<long> opens = open_calls(), renames = rename_calls();
    std::vector<long> calls = opens;
    calls.insert(calls.end(), renames.begin(), renames.end());
    for (const long call : unlink_calls()) calls.push_back(call);
    const auto one_of = [](const std::vector<long>& of, long call) {
      return std::find(of.begin(), of.end(), call) != of.end();
    };
    const std::string said = said_at_close(path, [&] {
      return watch_system_calls(
          calls, [&, opened = false](long call, const std::string& p) mutable {
            // The workbook's own new file is not put in place.
            if (one_of(renames, call) && workbook_temp(p)) return CallVerdict::kReadOnly;
            // Its hidden name goes once the results file stands.
            if (c.removed && !one_of(opens, call) && results_temp(p)) {
              std::error_code ignored;
              fs::remove(results, ignored);
            }
            if (one_of(opens, call) && fs::path(p).filename() == fs::path(results).filename() &&
                !opened) {
              opened = true;
              return c.at_open;
            }
            return CallVerdict::kGo;
          });
    });
    const std::string kept = path_named(".Meine Berechnung.xlsx.kelo-");
    ASSERT_FALSE(kept.empty()) << said;
    EXPECT_TRUE(contains(said, "Die Arbeitsmappe\r\n   " + path +
                                   "\r\nkonnte nicht gespeichert werden: der Datenträger ist "
                                   "schreibgeschützt."))
        << said;
    EXPECT_TRUE(contains(said,
                         "Die Ergebnisse konnten auch nicht in eine neue Arbeitsmappe "
                         "daneben geschrieben werden: " +
                             std::string(c.reason) +
                             ".\r\nDie Arbeitsmappe mit den Ergebnissen steht in der "
                             "verborgenen Datei\r\n   " +
                             kept + "\r\nDie Ergebnisse stehen in keiner anderen Datei."))
        << said;
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(kept).filename().string(), kBook}));
    fs::remove(kept);
  }
}

// Where the results could go neither into the workbook (its new file failed
// at its sync and went) nor to a new file beside it, whose hidden file,
// complete, could be neither linked nor removed, that hidden file is named
// as the only copy of the results, last, and the message says nothing of the
// workbook being unchanged after it.
TEST_F(BatchFileFaultsTest, BesideTheOnlyCopyNothingSaysTheWorkbookIsUnchanged) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::string path = workbook();
  const std::string before = read_bytes(path);
  std::vector<long> calls = link_calls();
  for (const long call : unlink_calls()) calls.push_back(call);
  const std::string said = said_at_close(path, [&] {
    // In the child, which ends with it.
    platform::set_write_fault([](std::string_view step, const std::string& file) {
      return step == "fsync" && workbook_temp(file) ? EIO : 0;
    });
    return watch_system_calls(calls, [](long, const std::string& p) {
      return results_temp(p) ? CallVerdict::kReadOnly : CallVerdict::kGo;
    });
  });
  const std::string kept = path_named(".Meine Berechnung - Ergebnisse.xlsx.kelo-");
  ASSERT_FALSE(kept.empty()) << said;
  const std::string only_copy = "\r\nDie Ergebnisse stehen in keiner anderen Datei.";
  const std::size_t at = said.find(only_copy);
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_TRUE(contains(said, "verborgenen Datei\r\n   " + kept + only_copy)) << said;
  EXPECT_EQ(said.find("unverändert", at), std::string::npos) << said;
  EXPECT_EQ(read_bytes(path), before);
  fs::remove(kept);
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
}

// The workbook that cannot be looked at right before its new file would
// take its place (an error of the device as its name is looked at) is no
// other program's change: the save failed at its file, with the system's
// reason, the results go beside it, and nothing calls it unchanged.
TEST_F(BatchFileFaultsTest, AWorkbookThatCannotBeLookedAtAsItIsReplacedIsNoOtherProgramsChange) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::string path = workbook();
  const std::string before = read_bytes(path);
  const std::string said = said_at_close(path, [&] {
    // In the child, which ends with it: from the moment the new file is written.
    platform::set_replace_hook(
        [&](std::string_view step, const std::string&, const std::string& target) {
          if (step != "written" || target != path) return;
          if (!watch_system_calls(name_look_calls(), [&](long, const std::string& p) {
                return p == path ? CallVerdict::kReadOnly : CallVerdict::kGo;
              }))
            ::_exit(9);
        });
    return true;
  });
  EXPECT_TRUE(contains(said, "Die Arbeitsmappe\r\n   " + path +
                                 "\r\nkonnte nicht gespeichert werden: der Datenträger ist "
                                 "schreibgeschützt.\r\nDie Ergebnisse stehen in der neuen "
                                 "Arbeitsmappe\r\n   " +
                                 (work_.path() / "Meine Berechnung - Ergebnisse.xlsx").string()))
      << said;
  for (const char* never : {"anderen Programm", "unverändert"})
    EXPECT_FALSE(contains(said, never)) << never << " in " << said;
  EXPECT_EQ(read_bytes(path), before);
}

// A real small file system (a tmpfs in a mount namespace of the test's own,
// made in a user namespace), filled while the workbook is open: the results
// are lost, and the message says to free space, naming the folder where the
// workbook's path is a link onto that disk, and that a calculation anew
// computes the same results, where the workbook is as the batch read it.
// Another program's save during the batch is never called unchanged, nor
// promised the same results. Done as it says, the next calculation saves
// them, as a spreadsheet reader reads them.
TEST_F(BatchFileFaultsTest, ResultsLostToAFullDiskAreSavedOnceSpaceIsFreedAsSaid) {
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces, in which a small disk is mounted";
  const fs::path made = make_template(work_.path(), kSteadyGerman);
  enum How { kPlain, kViaLink, kChangedByAnother };
  for (const How how : {kPlain, kViaLink, kChangedByAnother})
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(how) + " " + std::to_string(language));
      const std::string n = std::to_string(how) + std::to_string(language);
      const fs::path disk = work_.path() / ("disk" + n);
      const fs::path saved = work_.path() / ("saved" + n + ".xlsx");
      const fs::path book = disk / kBook, link = work_.path() / ("verweis" + n + ".xlsx");
      fs::create_directories(disk);
      if (how == kViaLink) fs::create_symlink(book, link);
      const std::string opened = (how == kViaLink ? link : book).string();
      ChildText said;
      const std::string me = " " + std::to_string(::geteuid()) + " 1";
      const std::string us = " " + std::to_string(::getegid()) + " 1";
      const int code = run_in_user_namespace("0" + me, "0" + us, [&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=2m") != 0)
          return 120;
        model::language().UI_language = language;
        fs::copy_file(made, book);
        const fs::path filler = disk / "filler";
        const auto fill = [&] {
          const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
          const std::string block(65536, 'x');
          while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
          }
          const bool full = errno == ENOSPC;
          if (fd >= 0) ::close(fd);
          return full;
        };
        host_->messages.clear();
        if (!open_and_write(opened)) return 2;
        if (how == kChangedByAnother) {  // another program's save: a new file renamed over it
          fs::copy_file(made, disk / "other");
          fs::rename(disk / "other", book);
        }
        if (!fill()) return 3;
        if (excel::Excel_close()) return 4;
        for (const auto& m : host_->messages) said.send(m.text + "|");
        // As the message says: space freed, the calculation started again.
        fs::remove(filler);
        host_->messages.clear();
        if (!open_and_write(opened)) return 5;
        if (!excel::Excel_close() || !host_->messages.empty()) return 6;
        fs::copy_file(book, saved);
        return folder_names(disk) == std::vector<std::string>{kBook} ? 0 : 7;
      });
      if (code == 120 || code == 125 || code == kNoUserNamespace)
        GTEST_SKIP() << "no small file system can be mounted here (a user and a mount namespace)";
      ASSERT_EQ(code, 0) << said.received();
      const std::string text = said.received();
      const bool de = language == 1;
      const std::string where =
          how != kViaLink ? (de ? "auf jenem Datenträger Platz " : "on that disk ")
          : de            ? "auf dem Datenträger des Ordners\r\n   " + disk.string() + "\r\nPlatz "
                          : "on the disk of the folder\r\n   " + disk.string() + "\r\n";
      const std::string again = how == kChangedByAnother
                                    ? (de ? "erneut.|" : "again.|")
                                    : (de ? "erneut: sie berechnet dieselben Ergebnisse.|"
                                          : "again: it computes the same results.|");
      const std::string unchanged = how == kChangedByAnother ? ""
                                    : de                     ? "\r\nDie Datei ist unverändert."
                                                             : "\r\nThe file is unchanged.";
      EXPECT_TRUE(text.ends_with(
          de ? "Die Ergebnisse sind verloren." + unchanged + "\r\nBitte schaffen Sie " + where +
                   "(oder in Ihrem Kontingent), dann starten Sie die Berechnung " + again
             : "The results are lost." + unchanged + "\r\nPlease free space " + where +
                   "(or in your quota), then start the calculation " + again))
          << text;
      EXPECT_TRUE(contains(text, de ? "auf dem Datenträger ist kein Platz mehr"
                                    : "there is no space left on the disk"))
          << text;
      EXPECT_EQ(contains(text, de ? "anderen Programm" : "another program"),
                how == kChangedByAnother)
          << text;
      if (!missing_python("openpyxl")) {
        EXPECT_EQ(openpyxl_cell(saved, "variable_input_result", "M4", work_.path() / "judge"),
                  "1225");
      }
    }
}

// The owner of a folder, root, who changes its mode while a batch of another
// user's runs: the batch, in its child, asks for change i by a byte and
// waits until it is done.
class FolderOwner {
 public:
  explicit FolderOwner(std::vector<std::pair<fs::path, mode_t>> changes)
      : changes_(std::move(changes)) {
    if (::pipe2(ask_, O_CLOEXEC) != 0 || ::pipe2(done_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] {
      unsigned char i = 0;
      while (::read(ask_[0], &i, 1) == 1) {
        const char ok =
            i < changes_.size() && ::chmod(changes_[i].first.c_str(), changes_[i].second) == 0;
        if (::write(done_[1], &ok, 1) != 1) return;
      }
    });
  }
  ~FolderOwner() {
    if (ask_[1] >= 0) ::close(ask_[1]);
    if (thread_.joinable()) thread_.join();
    for (const int fd : {ask_[0], done_[0], done_[1]})
      if (fd >= 0) ::close(fd);
  }
  FolderOwner(const FolderOwner&) = delete;
  FolderOwner& operator=(const FolderOwner&) = delete;
  // In the batch's child.
  bool change(unsigned char i) const {
    char ok = 0;
    return ::write(ask_[1], &i, 1) == 1 && ::read(done_[0], &ok, 1) == 1 && ok != 0;
  }

 private:
  std::vector<std::pair<fs::path, mode_t>> changes_;
  int ask_[2] = {-1, -1}, done_[2] = {-1, -1};
  std::thread thread_;
};

// What a batch's message says where a folder was closed during it (searched: its search
// permission taken; theirs: root's folder, the batch another user's; mask: the batch's umask):
// parts that stand anywhere in it, and how it ends. de: German.
struct FolderClosedWords {
  std::vector<std::string> parts;
  std::string ending;
};
FolderClosedWords folder_closed_words(bool searched, bool theirs, mode_t mask,
                                      const fs::path& closed, const platform::LockNames& names,
                                      bool de) {
  const std::string files = "\r\n   " + names.office + "\r\n   " + names.owner + "\r\n";
  FolderClosedWords w;
  if (searched) {
    w.parts.push_back(de ? "wird nicht überschrieben, da ihre Sperrdatei\r\n   " + names.office +
                               "\r\nbeim Speichern nicht geprüft werden konnte: keine Berechtigung."
                         : "is not overwritten, as its lock file\r\n   " + names.office +
                               "\r\ncould not be checked during the save: no permission.");
    w.parts.push_back(
        de ? "Die Sperrdateien" + files +
                 "ließen sich nicht ansehen oder löschen, da sich der Ordner\r\n   " +
                 closed.string() +
                 "\r\nnicht durchsuchen lässt; solange sie dort stehen, gilt die Arbeitsmappe "
                 "als geöffnet. Löschen lassen sie sich erst, wenn " +
                 (theirs ? "sein Besitzer, der Benutzer root, das Durchsuchen wieder erlaubt"
                         : "Sie das Durchsuchen des Ordners wieder erlauben (chmod u+x)")
           : "The lock files" + files + "could not be looked at or removed, as the folder\r\n   " +
                 closed.string() +
                 "\r\ncannot be searched; while they stay, the workbook counts as open. They "
                 "can be removed only once " +
                 (theirs ? "its owner, the user root, allows searching it again"
                         : "you allow searching it again (chmod u+x)"));
  } else {
    w.parts.push_back(de ? "konnte nicht gespeichert werden: keine Berechtigung."
                         : "could not be saved: no permission.");
    w.parts.push_back(de ? "Die Sperrdateien" + files +
                               "konnten nicht gelöscht werden; solange sie dort stehen, gilt die "
                               "Arbeitsmappe als geöffnet. Löschen lassen sie sich erst, wenn in "
                               "den Ordner wieder geschrieben werden kann"
                         : "The lock files" + files +
                               "could not be removed; while they stay, the workbook counts as "
                               "open. They can be removed only once the folder can be written "
                               "to again");
    w.parts.push_back(de ? "Die Datei ist unverändert." : "The file is unchanged.");
  }
  // How the lock files go then: with the next calculation, or not, as
  // their owner may not read them.
  if (mask == 0477)
    w.parts.push_back(de ? ", und da Sie sie nicht lesen dürfen, löscht Ihre nächste Berechnung "
                           "die Sperrdateien nicht: bitte löschen Sie sie dann (oder erlauben Sie "
                           "sich mit chmod u+rw, sie zu lesen und zu schreiben)."
                         : ", and as you may not read them, your next calculation does not "
                           "remove them: then please delete them (or allow yourself to read and "
                           "write them with chmod u+rw).");
  else if (mask == 0277)
    w.parts.push_back(de ? ", und da sie schreibgeschützt sind, löscht Ihre nächste Berechnung "
                           "die Sperrdateien nicht: bitte löschen Sie sie dann (oder erlauben Sie "
                           "das Schreiben in die Dateien mit chmod u+w)."
                         : ", and as they are write-protected, your next calculation does not "
                           "remove them: then please delete them (or allow writing to them with "
                           "chmod u+w).");
  else
    w.parts.push_back(de ? ": dann löscht Ihre nächste Berechnung mit dieser Arbeitsmappe in "
                           "diesem Programm die Sperrdateien, oder löschen Sie sie."
                         : ": then your next calculation with this workbook in this program "
                           "removes them, or delete them.");
  // Last, what to do with the folder closed, and a calculation anew:
  // the same results only where the workbook was seen as it was read.
  const std::string at = "\r\n   " + closed.string() + "\r\n";
  w.ending =
      !theirs    ? (de ? "Bitte erlauben Sie das Schreiben in den Ordner" + at +
                          "(chmod u+wx) oder kopieren Sie die Arbeitsmappe in einen Ordner, "
                             "in den Sie schreiben dürfen, dann starten Sie die Berechnung erneut"
                       : "Please allow writing to the folder" + at +
                          "(chmod u+wx) or copy the workbook to a folder you can write to, "
                             "then start the calculation again")
      : searched ? (de ? "Der Ordner" + at +
                             "gehört dem Benutzer root: bitten Sie ihn, Ihnen das Öffnen des "
                             "Ordners und das Schreiben darin zu erlauben, dann starten Sie die "
                             "Berechnung erneut"
                       : "The folder" + at +
                             "belongs to the user root: please ask them to allow you to open it "
                             "and write to it, then start the calculation again")
                 : (de ? "Der Ordner" + at +
                             "gehört dem Benutzer root: bitten Sie ihn, Ihnen das Schreiben "
                             "darin zu erlauben, oder kopieren Sie die Arbeitsmappe in einen "
                             "Ordner, in den Sie schreiben dürfen, dann starten Sie die "
                             "Berechnung erneut"
                       : "The folder" + at +
                             "belongs to the user root: please ask them to allow you to write "
                             "to it, or copy the workbook to a folder you can write to, then "
                             "start the calculation again");
  w.ending += searched ? "."
              : de     ? ": sie berechnet dieselben Ergebnisse."
                       : ": it computes the same results.";
  return w;
}

// The search permission (chmod u-x, or a file manager's "list files only")
// or the write permission is taken from the workbook's folder, or a folder
// above it, while the workbook is open: the results fit in no file. The
// message says why as it is, never as another program's change, nor calls
// lock files write-protected: those that cannot be looked at with the folder
// that cannot be searched, named; those the folder keeps as kept until it
// takes changes; those the user may not read (umask 0477) never promised to
// the next calculation; never "unchanged" of a workbook that could not be
// looked at; and last what to do: open the folder again, or, where it is
// another user's, ask its owner (named) and copy the workbook. Done as it
// says, as the user it is shown to, the next calculation saves. Root passes
// any folder: there the batch runs as another user, and a folder of root's is
// another user's.
TEST_F(BatchFileFaultsTest, AFolderClosedDuringTheBatchIsSaidAsSuchAndNoOtherProgramsChange) {
  if (running_as_root() && !open_settings_to_others())
    GTEST_SKIP() << "the tests' settings are in a folder no other user may pass through";
  enum Follow { kOpened, kOpenedAndAllowed, kOpenedAndDeleted, kCopied };
  struct Case {
    const char* what;
    bool parent;    // the folder closed is the one above the workbook's
    mode_t during;  // its mode during the batch
    bool via_link;  // the batch is given a link from a folder that stays open
    mode_t mask;    // the batch's umask
    bool theirs;    // the folders are root's, the batch another user's (needs root)
    Follow follow;  // what the user does as the message says
  };
  const Case cases[] = {
      {"not to be searched", false, 0655, false, 022, false, kOpened},
      {"read-only", false, 0555, false, 022, false, kOpened},
      {"read-only, the workbook reached by a link", false, 0555, true, 022, false, kOpened},
      {"the folder above not to be searched", true, 0655, false, 022, false, kOpened},
      {"read-only, lock files their owner may not read", false, 0555, false, 0477, false,
       kOpenedAndAllowed},
      {"not to be searched, lock files their owner may not read", false, 0655, false, 0477, false,
       kOpenedAndDeleted},
      {"not to be searched, lock files write-protected", false, 0655, false, 0277, false,
       kOpenedAndAllowed},
      {"another user's, writing taken", false, 0775, false, 022, true, kCopied},
      {"another user's, searching taken", false, 0776, false, 022, true, kOpened},
  };
  SharedTempDir shared;
  int n = 0;
  for (const Case& c : cases)
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(language));
      if (c.theirs && !running_as_root()) {
        std::cout << "skipped: " << c.what << ": needs root, whose folder is another user's\n";
        continue;
      }
      const fs::path base = shared.path() / ("mappen" + std::to_string(++n));
      const fs::path folder = base / "sub", closed = c.parent ? base : folder;
      fs::create_directories(folder);
      const fs::path book = folder / kBook;
      fs::rename(make_template(folder, kSteadyGerman), book);
      ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
      const fs::path link = shared.path() / ("verweis" + std::to_string(n) + ".xlsx");
      if (c.via_link) fs::create_symlink(book, link);
      const fs::path copy = shared.path() / ("kopie" + std::to_string(n)) / kBook;
      const std::string opened = (c.via_link ? link : book).string();
      const mode_t open_mode = c.theirs ? 0777 : 0755;
      // The batch's user's own, where root runs the tests and the folders are not root's.
      const bool chown = running_as_root() && !c.theirs;
      for (const fs::path& p : {base, folder, book})
        ASSERT_TRUE(!chown || ::chown(p.c_str(), 65534, 65534) == 0) << p;
      for (const fs::path& p : {base, folder}) ASSERT_EQ(::chmod(p.c_str(), open_mode), 0);
      const FolderOwner owner({{closed, c.during}, {closed, open_mode}});
      // The folder's mode changed by its owner: the batch's user, or root.
      const auto change = [&](unsigned char i) {
        return c.theirs ? owner.change(i)
                        : ::chmod(closed.c_str(), i == 0 ? c.during : open_mode) == 0;
      };
      const platform::LockNames names(book.string());
      ChildText said;
      const int code = run_as_other_user([&] {
        ::umask(c.mask);
        model::language().UI_language = language;
        host_->messages.clear();
        if (!open_and_write(opened)) return 2;
        if (!change(0)) return 3;
        if (excel::Excel_close()) return 4;
        for (const auto& m : host_->messages) said.send(m.text + "|");
        // As the message says: the folder opened again (and the lock files
        // allowed to be read, or deleted), or the workbook copied.
        std::string target = opened;
        if (c.follow == kCopied) {
          std::error_code ec;
          fs::create_directories(copy.parent_path(), ec);
          if (!fs::copy_file(book, copy, ec)) return 5;
          target = copy.string();
        } else if (!change(1)) {
          return 5;
        }
        for (const std::string& file : {names.office, names.owner})
          if ((c.follow == kOpenedAndAllowed && ::chmod(file.c_str(), 0600) != 0) ||
              (c.follow == kOpenedAndDeleted && ::unlink(file.c_str()) != 0))
            return 6;
        host_->messages.clear();
        if (!open_and_write(target)) return 7;
        if (!excel::Excel_close() || !host_->messages.empty()) return 8;
        return c.follow == kCopied || folder_names(folder) == std::vector<std::string>{kBook} ? 0
                                                                                              : 9;
      });
      ASSERT_EQ(code, 0) << said.received();
      const std::string text = said.received();
      const bool de = language == 1;
      // Searching taken, from the batch's user.
      const bool searched = (c.during & (c.theirs ? S_IXOTH : S_IXUSR)) == 0;
      const FolderClosedWords says =
          folder_closed_words(searched, c.theirs, c.mask, closed, names, de);
      EXPECT_TRUE(text.ends_with(says.ending + "|")) << text;
      for (const std::string& part : says.parts)
        EXPECT_TRUE(contains(text, part)) << part << " in " << text;
      std::vector<std::string> never = {"anderen Programm", "another program"};
      if (c.mask != 0277)
        never.insert(never.end(), {"schreibgeschützt", "write-protected", "u+w)"});
      if (searched) never.insert(never.end(), {"unverändert", "unchanged"});
      for (const std::string& word : never)
        EXPECT_FALSE(contains(text, word)) << word << " in " << text;
      if (!missing_python("openpyxl")) {
        EXPECT_EQ(openpyxl_cell(c.follow == kCopied ? copy : book, "variable_input_result", "M4",
                                work_.path() / "judge"),
                  "1225");
      }
    }
}

}  // namespace
}  // namespace kelo::test
