// The cases of the corpus of save outcomes, drawn from the workbook tests'
// own fault seams: the write faults of safe_file (the sync or close of a
// new file of ours), the file-size limit (every write past it), the
// replacement's hook with seccomp filters set at its steps (a rename, link
// or exchange refused, a folder turned read-only), another program's save
// at each step, and lock files deleted during the batch.

#include "save_outcome_cases.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <span>
#include <string_view>

#include "platform/safe_file.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"
#include "support/system_reasons.h"
#include "workbook_support.h"

namespace kelo::test::outcome {
namespace {

namespace fs = std::filesystem;

const Book kBooks[] = {
    {"steady-german", "Template_calc_h_german_80.xlsx", 1, 2},
    {"steady-english", "Template_calc_h_english_80.xlsx", 1, 2},
    {"per-row-german", "Template_calc_v_german_80.xlsx", 1, 1},
    {"transient-german", "Template_calc_german_81a_cfix_transient.xlsx", 2, 0},
    {"transient-english", "Template_calc_english_81a_cfix_transient.xlsx", 2, 0},
};

// The save faults of a template in an interface language, run in parts
// (a steady batch takes about a second).
struct SaveBlock {
  const char* name;
  const Book* book;
  int16_t language;
  int parts;
};
const SaveBlock kSaveBlocks[] = {
    {"SteadyGerman_De", &kBooks[0], 1, 4},     {"SteadyGerman_En", &kBooks[0], 2, 4},
    {"SteadyEnglish_De", &kBooks[1], 1, 4},    {"SteadyEnglish_En", &kBooks[1], 2, 4},
    {"PerRowGerman_De", &kBooks[2], 1, 4},     {"PerRowGerman_En", &kBooks[2], 2, 4},
    {"TransientGerman_De", &kBooks[3], 1, 2},  {"TransientGerman_En", &kBooks[3], 2, 2},
    {"TransientEnglish_De", &kBooks[4], 1, 2}, {"TransientEnglish_En", &kBooks[4], 2, 2},
};
constexpr const char* kReasonsBlock = "EveryReasonAtTheRename";
constexpr int kReasonsParts = 3;
// The lock cases, on the transient German template.
const SaveBlock kLockBlocks[] = {{"Locks_De", &kBooks[3], 1, 3}, {"Locks_En", &kBooks[3], 2, 3}};
// The sticky-folder cases, on the transient German template.
const SaveBlock kStickyBlocks[] = {{"Sticky_De", &kBooks[3], 1, 1},
                                   {"Sticky_En", &kBooks[3], 2, 1}};
// The cases of names and paths too long, on the transient German template.
const SaveBlock kLimitBlocks[] = {{"Limits_De", &kBooks[3], 1, 1}, {"Limits_En", &kBooks[3], 2, 1}};
// The cases of workbooks near the largest size read, on the transient
// German template.
const SaveBlock kSizeBlocks[] = {{"Size_De", &kBooks[3], 1, 1}, {"Size_En", &kBooks[3], 2, 1}};
// Save faults while the results names are taken, on the transient German
// template.
const SaveBlock kTakenBlocks[] = {{"NamesTaken_De", &kBooks[3], 1, 1},
                                  {"NamesTaken_En", &kBooks[3], 2, 1}};

std::string errno_name(int e) {
  const char* n = ::strerrorname_np(e);
  return n != nullptr ? n : std::to_string(e);
}

std::string name_of(const std::string& path) {
  return fs::path(path).filename().string();
}

// The hidden new file of the workbook's own save.
bool own_temp(const std::string& path) {
  return name_of(path).starts_with(std::string(".") + kBook + ".kelo-");
}

// The hidden new file of a results file beside the workbook (either
// language), not of a lock file.
bool beside_temp(const std::string& path) {
  const std::string n = name_of(path);
  return n.starts_with(".Meine Berechnung - ") && n.find(".kelo-") != std::string::npos;
}

bool results_file(const std::string& target) {
  return name_of(target).starts_with("Meine Berechnung - ");
}

// Sets hook for the steps of the replacement (of the workbook, or of a
// results file) as the tests' replace hook calls them.
void on_step(
    std::function<void(std::string_view step, const std::string& temp, const std::string& target)>
        hook) {
  platform::set_replace_hook(std::move(hook));
}

// The base of a case of block b.
Case base(const SaveBlock& b, const std::string& what) {
  Case c;
  c.key = std::string("save/") + b.book->name + "/" + (b.language == 1 ? "de" : "en") + "/" + what;
  c.book = b.book;
  c.language = b.language;
  return c;
}

// The sync or close of the workbook's new file, of the results file's, or
// of both, refused with error.
Case write_fault(const SaveBlock& b, const char* step, const char* target, int error) {
  Case c = base(b, std::string(step) + "/" + target + "/" + errno_name(error));
  const std::string which = target;
  c.stage = [step = std::string(step), which, error](CaseRun&) {
    platform::set_write_fault([=](std::string_view s, const std::string& path) {
      const bool hit =
          (which != "beside" && own_temp(path)) || (which != "own" && beside_temp(path));
      if (s != step || !hit) return 0;
      fault_met() = true;
      return error;
    });
    return std::string();
  };
  c.met_expected = true;
  return c;
}

// Every write past 4 KiB refused (EFBIG), from the moment the rows have
// computed: a full disk for both the save and the save beside.
Case full_disk(const SaveBlock& b) {
  Case c = base(b, "write/all/file-size-limit");
  c.after_rows = [](CaseRun&) { new FileSizeLimit(4096); };  // for the child's life
  return c;
}

// Each write of the workbook's new file (and of the results file's, where
// both) failing as on a file system turned read-only (EROFS).
Case read_only_writes(const SaveBlock& b, bool both) {
  Case c = base(b, std::string("write/") + (both ? "both" : "own") + "/EROFS");
  c.needs = [] { return calls_cannot_be_held(); };
  c.stage = [both](CaseRun&) {
    const bool watched = watch_system_calls({SYS_write}, [both](long, const std::string& p) {
      if (own_temp(p) || (both && beside_temp(p))) {
        fault_met() = true;
        return CallVerdict::kReadOnly;
      }
      return CallVerdict::kGo;
    });
    return watched ? std::string() : std::string("the kernel refused to watch writes");
  };
  c.met_expected = true;
  return c;
}

// From the moment the workbook's new file is written, the calls refused
// with error: renames (renameat2), and where links too, the link that puts
// a results file in place.
Case refused_from_written(const SaveBlock& b, const std::string& what, std::vector<long> calls,
                          int error) {
  Case c = base(b, what + "/" + errno_name(error));
  c.stage = [calls, error](CaseRun&) {
    on_step([calls, error](std::string_view s, const std::string&, const std::string& target) {
      if (s == "written" && name_of(target) == kBook) fault_met() = fail_system_calls(calls, error);
    });
    return std::string();
  };
  c.met_expected = true;
  return c;
}

// At the workbook's last check before the rename (the exchange of earlier
// versions, whose cases keep their names): the rename refused (error), or
// the folder refusing every change of its names (names_go: new names
// only), or the rename refused and the results file's new file damaged as
// it is written.
Case at_the_exchange(const SaveBlock& b, const std::string& what, int exchange_error, bool folder,
                     bool names_go, bool damaged_beside) {
  Case c = base(b, what);
  c.stage = [=](CaseRun&) {
    on_step([=](std::string_view s, const std::string& temp, const std::string& target) {
      if (s == "checked" && name_of(target) == kBook) {
        bool set = exchange_error == 0 || fail_system_calls(rename_calls(), exchange_error);
        if (folder) set = set && fail_folder_changes(EACCES, names_go);
        fault_met() = set;
      }
      if (damaged_beside && s == "created" && results_file(target))
        write_bytes(temp, "no workbook");
    });
    return std::string();
  };
  c.met_expected = true;
  return c;
}

void remove_lock_files(const CaseRun& run) {
  fs::remove(run.work / (std::string(".~lock.") + kBook + "#"));
  fs::remove(run.work / (std::string("~$") + kBook));
}

// Another program's save of the workbook during the rows, alone or with
// the results file's sync refused (EIO) or its link refused (EACCES).
Case changed_during_rows(const SaveBlock& b, const std::string& what) {
  Case c = base(b, "changed-during-rows/" + what);
  c.after_rows = [](CaseRun& run) { write_bytes(run.path, *run.edited); };
  if (what == "beside-fsync-EIO")
    c.stage = [](CaseRun&) {
      platform::set_write_fault([](std::string_view s, const std::string& path) {
        return s == "fsync" && beside_temp(path) ? EIO : 0;
      });
      return std::string();
    };
  if (what == "beside-link-EACCES")
    c.stage = [](CaseRun&) {
      on_step([](std::string_view s, const std::string&, const std::string& target) {
        if (s == "created" && results_file(target)) fail_system_calls(link_calls(), EACCES);
      });
      return std::string();
    };
  return c;
}

// Another program's save of the workbook at a step of our save:
// "written", "checked" (after the last look, right before the rename). The
// cases of the exchange earlier versions made keep their names: "exchanged"
// and "exchanged+read-only" save at "checked" too (the latter then with the
// folder refusing every change), "into-swapped" saves nothing now, as no
// file is swapped out.
Case other_save_at(const SaveBlock& b, const std::string& when) {
  Case c = base(b, "other-save-at/" + when);
  c.stage = [when](CaseRun& run) {
    on_step([when, run](std::string_view s, const std::string&, const std::string& target) {
      if (name_of(target) != kBook) return;
      if (s != "checked" && s != when) return;
      if (s == when || when == "exchanged" || when == "exchanged+read-only")
        write_bytes(run.path, *run.edited);
      if (when == "exchanged+read-only") fault_met() = fail_folder_changes(EACCES);
    });
    return std::string();
  };
  return c;
}

// Both lock files deleted by hand after the last look, right before the
// rename (the exchange of earlier versions, whose case keeps its name), and
// the folder refusing every change from then on.
Case locks_gone_at_exchange_read_only(const SaveBlock& b) {
  Case c = base(b, "locks-deleted-at-exchange+read-only");
  c.stage = [](CaseRun& run) {
    on_step([run](std::string_view s, const std::string&, const std::string& target) {
      if (s != "checked" || name_of(target) != kBook) return;
      remove_lock_files(run);
      fault_met() = fail_folder_changes(EACCES);
    });
    return std::string();
  };
  c.met_expected = true;
  return c;
}

// The lock files deleted by hand while the rows compute: both, or the
// owner file only.
Case locks_deleted_during_rows(const SaveBlock& b, bool both) {
  Case c = base(b, both ? "locks-deleted-during-rows/both" : "locks-deleted-during-rows/owner");
  c.after_rows = [both](CaseRun& run) {
    if (both)
      remove_lock_files(run);
    else
      fs::remove(run.work / (std::string("~$") + kBook));
  };
  return c;
}

// The old file the exchange of earlier versions swapped out could not be
// removed (EACCES): no file is swapped out now, and the save goes through.
Case swapped_out_stays(const SaveBlock& b) {
  return base(b, "swapped-out-not-removed/EACCES");
}

std::vector<Case> save_cases(const SaveBlock& b) {
  std::vector<Case> cases{base(b, "unrefused")};
  for (const char* step : {"fsync", "close"})
    for (const char* target : {"own", "both"})
      for (const int e : {EIO, ENOSPC, EDQUOT, EFBIG})
        cases.push_back(write_fault(b, step, target, e));
  cases.push_back(full_disk(b));
  cases.push_back(read_only_writes(b, false));
  cases.push_back(read_only_writes(b, true));
  for (const int e : {EACCES, EPERM, EROFS, EIO, ENOSPC, EDQUOT, EBUSY, EXDEV})
    cases.push_back(refused_from_written(b, "rename", rename_calls(), e));
  std::vector<long> rename_and_link = link_calls();
  for (const long call : rename_calls()) rename_and_link.push_back(call);
  for (const int e : {EACCES, EIO, ENOSPC})
    cases.push_back(refused_from_written(b, "rename+link", rename_and_link, e));
  cases.push_back(at_the_exchange(b, "exchange/EPERM", EPERM, false, false, false));
  cases.push_back(at_the_exchange(b, "exchange/EACCES", EACCES, false, false, false));
  cases.push_back(at_the_exchange(b, "folder-read-only-at-check", 0, true, false, false));
  cases.push_back(at_the_exchange(b, "folder-new-names-refused-at-check+exchange-EPERM", EPERM,
                                  true, true, false));
  cases.push_back(at_the_exchange(b, "exchange-EPERM+beside-damaged", EPERM, false, false, true));
  for (const char* what : {"alone", "beside-fsync-EIO", "beside-link-EACCES"})
    cases.push_back(changed_during_rows(b, what));
  for (const char* when :
       {"written", "checked", "exchanged", "into-swapped", "exchanged+read-only"})
    cases.push_back(other_save_at(b, when));
  cases.push_back(locks_gone_at_exchange_read_only(b));
  cases.push_back(locks_deleted_during_rows(b, true));
  cases.push_back(locks_deleted_during_rows(b, false));
  cases.push_back(swapped_out_stays(b));
  return cases;
}

// The rename of the workbook's new file refused with every reason the
// messages name (but EINVAL, where the save renames instead of exchanging),
// in both languages, on the transient German template.
std::vector<Case> reason_cases() {
  std::vector<Case> cases;
  for (const SaveBlock& b : {kSaveBlocks[6], kSaveBlocks[7]})
    for (const SystemReason& r : kSystemReasons)
      if (r.error != EINVAL)
        cases.push_back(refused_from_written(b, "every-reason/rename", rename_calls(), r.error));
  return cases;
}

// The names of results files beside the workbook in the language (the
// first, then " (2)" to " (999)").
std::string results_name(int16_t language, int n) {
  return std::string("Meine Berechnung") + (language == 1 ? " - Ergebnisse" : " - results") +
         (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".xlsx";
}

// Case c with the first taken results names of its language taken by
// files of the user's, made before the batch.
Case names_taken(Case c, int taken, const std::string& what) {
  c.key = std::string("names-taken/") + (c.language == 1 ? "de" : "en") + "/" +
          std::to_string(taken) + "/" + what;
  c.prepare = [taken, language = c.language](CaseRun& run) {
    for (int n = 1; n <= taken; ++n) write_bytes(run.work / results_name(language, n), "keep me");
  };
  c.summarised = [taken, language = c.language](const std::string& name) {
    for (int n = 1; n <= taken; ++n)
      if (name == results_name(language, n)) return true;
    return false;
  };
  return c;
}

// Save faults while every results name, or all but the last, is taken.
std::vector<Case> taken_cases(const SaveBlock& b) {
  std::vector<Case> cases;
  for (const int taken : {999, 998}) {
    cases.push_back(names_taken(changed_during_rows(b, "alone"), taken, "changed-during-rows"));
    cases.push_back(names_taken(write_fault(b, "fsync", "own", EIO), taken, "fsync/own/EIO"));
    cases.push_back(names_taken(refused_from_written(b, "rename", rename_calls(), EACCES), taken,
                                "rename/EACCES"));
  }
  cases.push_back(names_taken(base(b, "unrefused"), 999, "unrefused"));
  cases.push_back(names_taken(full_disk(b), 999, "write/all/file-size-limit"));
  return cases;
}

// The name of part (from 1) of parts of a block.
std::string part_name(const std::string& block, int part, int parts) {
  return block + "_" + std::to_string(part) + "of" + std::to_string(parts);
}

// The cases of part (from 1) of parts, in their order.
std::vector<Case> part_of(const std::vector<Case>& all, int part, int parts) {
  const std::size_t from = all.size() * static_cast<std::size_t>(part - 1) / parts;
  const std::size_t to = all.size() * static_cast<std::size_t>(part) / parts;
  return {all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The blocks of each kind, and the cases of a block of that kind.
struct BlockGroup {
  std::span<const SaveBlock> blocks;
  std::vector<Case> (*cases)(const SaveBlock&);
};
const BlockGroup kBlockGroups[] = {
    {kSaveBlocks, save_cases},
    {kLockBlocks, [](const SaveBlock& b) { return lock_cases(*b.book, b.language); }},
    {kStickyBlocks, [](const SaveBlock& b) { return sticky_cases(*b.book, b.language); }},
    {kLimitBlocks, [](const SaveBlock& b) { return limit_cases(*b.book, b.language); }},
    {kSizeBlocks, [](const SaveBlock& b) { return size_cases(*b.book, b.language); }},
    {kTakenBlocks, taken_cases},
};

}  // namespace

bool& fault_met() {
  static bool met = false;
  return met;
}

std::vector<std::string> block_names() {
  std::vector<std::string> names;
  for (const BlockGroup& g : kBlockGroups)
    for (const SaveBlock& b : g.blocks)
      for (int part = 1; part <= b.parts; ++part) names.push_back(part_name(b.name, part, b.parts));
  for (int part = 1; part <= kReasonsParts; ++part)
    names.push_back(part_name(kReasonsBlock, part, kReasonsParts));
  return names;
}

std::vector<Case> cases_of_block(const std::string& block) {
  for (int part = 1; part <= kReasonsParts; ++part)
    if (block == part_name(kReasonsBlock, part, kReasonsParts))
      return part_of(reason_cases(), part, kReasonsParts);
  for (const BlockGroup& g : kBlockGroups)
    for (const SaveBlock& b : g.blocks)
      for (int part = 1; part <= b.parts; ++part)
        if (block == part_name(b.name, part, b.parts)) return part_of(g.cases(b), part, b.parts);
  return {};
}

}  // namespace kelo::test::outcome
