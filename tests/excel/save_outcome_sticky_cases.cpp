// The sticky-folder cases of the corpus of save outcomes, as the workbook
// tests build them: another user's workbook in a folder with the sticky
// bit (everyone's, a group's, in a user namespace of the batch's own), a
// workbook a save made the saver's, and the sticky bit set while a batch
// runs, which refuses the save's replacement. They need root.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "excel/excel_layer.h"
#include "platform/safe_file.h"
#include "save_outcome_cases.h"
#include "support/child_process.h"
#include "support/user_namespace.h"
#include "workbook_support.h"

namespace kelo::test::outcome {
namespace {

namespace fs = std::filesystem;

// The owner of a workbook in a shared folder, its group, a member of that
// group other than its owner, and the owner of a folder of everyone's.
constexpr uid_t kOwner = 65532, kMember = 65533, kFolderOwner = 65530;
constexpr gid_t kGroup = 65531;

Case sticky_case(const Book& book, int16_t language, const std::string& what) {
  Case c;
  c.key = std::string("sticky/") + (language == 1 ? "de" : "en") + "/" + what;
  c.book = &book;
  c.language = language;
  c.nobodys_folder = true;
  c.needs = [] { return running_as_root() ? std::string() : std::string("needs root"); };
  return c;
}

// The case's folder (of folder_owner, group kGroup, mode folder_mode)
// with the workbook of owner (group kGroup, mode).
void share(const CaseRun& run, uid_t folder_owner, mode_t folder_mode, uid_t owner, mode_t mode) {
  if (::chown(run.work.c_str(), folder_owner, kGroup) != 0 ||
      ::chmod(run.work.c_str(), folder_mode) != 0 ||
      ::chown(run.path.c_str(), owner, kGroup) != 0 || ::chmod(run.path.c_str(), mode) != 0)
    ADD_FAILURE() << "cannot share the workbook: " << std::strerror(errno);
}

// The case's folder given back to root, everyone's as before.
void unshare_folder(const CaseRun& run) {
  if (::chown(run.work.c_str(), 0, 0) != 0 || ::chmod(run.work.c_str(), 0777) != 0)
    ADD_FAILURE() << "cannot give the folder back: " << std::strerror(errno);
}

// Runs the batch as a member of kGroup.
int as_member(uid_t as, const std::function<int()>& batch) {
  if (!become_user(as, as, {kGroup})) return 125;
  return batch();
}

// Another user's workbook in a folder of root's with the sticky bit,
// everyone's (1777) or the group's (3770), met by a member of its group.
Case others_in_sticky(const Book& b, int16_t language, mode_t folder_mode) {
  Case c = sticky_case(b, language,
                       folder_mode == 01777 ? "others-workbook/1777" : "others-workbook/3770");
  c.prepare = [folder_mode](CaseRun& run) { share(run, 0, folder_mode, kOwner, 0664); };
  c.around = [](const std::function<int()>& batch) { return as_member(kMember, batch); };
  c.finish = unshare_folder;
  return c;
}

// The same in a user namespace of the batch's own (as root, or as a user
// who owns neither), mapping only itself, or where root's maps the
// workbook's owner and the overflow group.
Case others_in_namespace(const Book& b, int16_t language, const std::string& what, uid_t as,
                         std::string uid_map, std::string gid_map) {
  Case c = sticky_case(b, language, "others-workbook/user-namespace/" + what);
  c.needs = [] {
    if (!running_as_root()) return std::string("needs root");
    return user_namespaces_can_be_made()
               ? std::string()
               : std::string(
                     "this system makes no user namespaces (switched off, or refused here)");
  };
  c.prepare = [](CaseRun& run) { share(run, kFolderOwner, 01777, kOwner, 0666); };
  c.around = [=](const std::function<int()>& batch) {
    if (as != 0 && !become_user(as, as)) return 125;
    return run_in_user_namespace(uid_map, gid_map, batch);
  };
  c.finish = unshare_folder;
  return c;
}

// The former owner of a workbook the group's folder's owner saved (and so
// made their own) in the group's folder with the sticky bit.
Case former_owner(const Book& b, int16_t language) {
  Case c = sticky_case(b, language, "former-owner-after-anothers-save");
  c.prepare = [](CaseRun& run) {
    share(run, kFolderOwner, 03770, kOwner, 0664);
    const int saved = run_in_child([&] {
      return as_member(kFolderOwner, [&] {
        run.batch([] { excel::Excel_write_cell(4, 13, "1225"); });
        return 0;
      });
    });
    struct stat st {};
    if (saved != 0 || ::stat(run.path.c_str(), &st) != 0 || st.st_uid != kFolderOwner)
      ADD_FAILURE() << "the folder owner's batch did not save: " << saved << ", " << st.st_uid;
  };
  c.around = [](const std::function<int()>& batch) { return as_member(kOwner, batch); };
  c.finish = unshare_folder;
  return c;
}

// A process of root's that sets the sticky bit on a folder when the
// batch asks (a byte through ask) and answers (through told) once set.
struct StickyOnRequest {
  int ask[2] = {-1, -1};
  int told[2] = {-1, -1};
  pid_t pid = -1;
  ~StickyOnRequest() {
    for (int* p : {ask, told})
      for (int i : {0, 1})
        if (p[i] >= 0) ::close(p[i]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
};

// The sticky bit set on the folder (everyone's, root's) of another user's
// workbook at the save's last check, in a batch of a member of its group.
Case sticky_at_the_exchange(const Book& b, int16_t language) {
  Case c = sticky_case(b, language, "set-at-the-last-check");
  c.prepare = [](CaseRun& run) {
    share(run, 0, 0777, kOwner, 0666);
    auto s = std::make_shared<StickyOnRequest>();
    if (::pipe2(s->ask, O_CLOEXEC) != 0 || ::pipe2(s->told, O_CLOEXEC) != 0) return;
    s->pid = ::fork();
    if (s->pid == 0) {
      ::close(s->ask[1]);  // the batch's end alone: closed, it ends the wait
      char byte = 0;
      if (::read(s->ask[0], &byte, 1) == 1 && ::chmod(run.work.c_str(), 01777) == 0)
        (void)!::write(s->told[1], "s", 1);
      ::_exit(0);
    }
    run.beside = s;
  };
  c.around = [](const std::function<int()>& batch) { return as_member(kMember, batch); };
  c.stage = [](CaseRun& run) {
    auto s = std::static_pointer_cast<StickyOnRequest>(run.beside);
    if (!s || s->pid <= 0) return std::string("the process to set the sticky bit did not start");
    platform::set_replace_hook(
        [s](std::string_view step, const std::string&, const std::string& target) {
          if (step != "checked" || fs::path(target).filename() != kBook) return;
          char byte = 0;
          fault_met() = ::write(s->ask[1], "a", 1) == 1 && ::read(s->told[0], &byte, 1) == 1;
        });
    return std::string();
  };
  c.met_expected = true;
  c.finish = [](CaseRun& run) {
    auto s = std::static_pointer_cast<StickyOnRequest>(run.beside);
    if (s && s->ask[1] >= 0) {
      ::close(s->ask[1]);
      s->ask[1] = -1;
    }
    run.beside.reset();
    unshare_folder(run);
  };
  return c;
}

}  // namespace

std::vector<Case> sticky_cases(const Book& book, int16_t language) {
  return {
      others_in_sticky(book, language, 01777),
      others_in_sticky(book, language, 03770),
      others_in_namespace(book, language, "root", 0, "0 0 1", "0 0 1"),
      others_in_namespace(book, language, "another-user", kMember, "0 65533 1", "0 65533 1"),
      others_in_namespace(book, language, "root-owner-and-overflow-group-mapped", 0,
                          "0 0 1\n65532 65532 1", "0 0 1\n65534 65534 1"),
      former_owner(book, language),
      sticky_at_the_exchange(book, language),
  };
}

}  // namespace kelo::test::outcome
