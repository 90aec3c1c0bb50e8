// The corpus of save outcomes: batches whose save (of the workbook, and of
// the new workbook beside it) is refused at each step through the tests'
// own fault seams, with each error, in both languages and for each kind of
// template, and batches that meet each kind of lock file. Each case's
// messages, display and the files left beside the workbook are compared
// line by line with data/save_outcomes.txt, recorded from the program
// before its save was redesigned; a difference is a change of behaviour,
// to be named where it is meant. KELO_RECORD_SAVE_OUTCOMES=1 writes the
// lines of the cases run anew (docs/testing.md).

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QPushButton>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "platform/safe_file.h"
#include "platform/workbook.h"
#include "save_outcome_cases.h"
#include "save_outcome_record.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/syscall_faults.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;
using outcome::Case;
using outcome::CaseRun;

bool recording() {
  const char* r = std::getenv("KELO_RECORD_SAVE_OUTCOMES");
  return r != nullptr && std::string(r) == "1";
}

class SaveOutcomeCorpus : public ExcelTest, public ::testing::WithParamInterface<std::string> {
 protected:
  SaveOutcomeCorpus() {
    model::input_switches().Reset_inputs_enabled = 0;
    model::input_switches().Form1_init_enabled = 0;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 2;
  }
  ~SaveOutcomeCorpus() override { clear_folder(work_.path()); }

  // The workbook of the case in folder, fresh from its template (made once
  // a block); owned by nobody where the batch runs as nobody.
  std::string fresh_workbook(const outcome::Book& book, const fs::path& folder, bool nobodys) {
    auto& bytes = templates_[book.file];
    if (bytes.empty()) {
      const fs::path made = make_template(work_.path(), book.file);
      bytes = read_bytes(made);
      fs::remove(made);
    }
    const fs::path path = folder / outcome::kBook;
    write_bytes(path, bytes);
    if (nobodys && (::chown(path.c_str(), kNobody, kNobody) != 0 || ::chmod(path.c_str(), 0666)))
      ADD_FAILURE() << "cannot give the workbook to nobody: " << std::strerror(errno);
    return path.string();
  }

  // The folder of a case: the test's own, or where the batch runs as
  // nobody, a folder everyone may write, with the tests' settings opened
  // to nobody; empty where they cannot be (a folder above them lets no
  // other user pass).
  fs::path folder_of(const Case& c) {
    if (!(c.as_another_user || c.nobodys_folder || c.as_second_user) || !running_as_root())
      return work_.path();
    if (!shared_) {
      if (!open_settings_to_others()) return {};
      shared_.emplace();
    }
    return shared_->path();
  }

  // Another program's save of the workbook: a transient workbook with a
  // cell of fixed_input changed, as the workbook tests make it.
  const std::string& edited() {
    if (edited_.empty()) {
      const fs::path p = make_template(work_.path(), kTransientGerman);
      {
        platform::WorkbookOpening o = platform::Workbook::open(p.string());
        std::string error;
        if (!o.workbook ||
            o.workbook->select_sheet("fixed_input") != platform::SheetSelection::kSelected)
          ADD_FAILURE() << "the template cannot be read";
        else {
          o.workbook->write_text(1, 1, "Bearbeitet in einem anderen Programm");
          if (!o.workbook->save(error)) ADD_FAILURE() << error;
        }
      }
      edited_ = read_bytes(p);
      fs::remove(p);
    }
    return edited_;
  }

  // Everything in folder removed, folders made writable first.
  static void clear_folder(const fs::path& folder) {
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      if (e.is_directory(ec) && !e.is_symlink(ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
      fs::remove_all(e.path(), ec);
    }
  }

  // In a child: becomes nobody where c runs as another user and we are root.
  static void become_as(const Case& c) {
    if (!running_as_root()) return;
    if (c.as_another_user && !become_user(kNobody, kNobody)) ::_exit(125);
    if (c.as_second_user && !become_user(kSecondUser, kSecondUser)) ::_exit(125);
  }

  // In a child: a transient batch on path, its rows replaced by in_rows.
  void batch_in_this_process(const std::string& path, const std::function<void()>& in_rows) {
    excel::batch_steps().rows_transient_cells = in_rows;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    choose({path});
    model::excel().Excel_calc_mode = 2;
    excel::FrmExcelIO& d = excel::frm_excel_io();
    d.show();
    d.Command1->click();
  }

  // Runs the batch of c in a forked child: what it said, as the fields the
  // child sends (see said_by_child).
  std::string run_batch(const Case& c, CaseRun& run);
  // The lines of c, or empty with why set where it cannot run here.
  std::vector<std::string> lines_of(const Case& c, std::string& why);

  static constexpr uid_t kNobody = 65534, kSecondUser = 65533;
  std::map<std::string, std::string> templates_;
  std::string edited_;
  std::optional<SharedTempDir> shared_;
};

// The fields a child sends: separated by \x1e, each a kind and its values
// separated by \x1f.
void send_field(ChildText& to, const std::vector<std::string>& values) {
  std::string field;
  for (const std::string& v : values) field += (field.empty() ? "" : "\x1f") + v;
  to.send(field + "\x1e");
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t to; (to = text.find(at, from)) != std::string::npos; from = to + 1)
    parts.push_back(text.substr(from, to - from));
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

// In the child: the row steps of every kind of batch, each followed by
// after (the rows have computed when it is called).
void wrap_rows(const std::function<void()>& after) {
  excel::BatchSteps& s = excel::batch_steps();
  for (std::function<void()>* step :
       {&s.rows_static, &s.rows_static_cvar, &s.rows_transient_cells, &s.rows_transient_array})
    *step = [real = *step, after] {
      real();
      after();
    };
}

std::string SaveOutcomeCorpus::run_batch(const Case& c, CaseRun& run) {
  ChildText said;
  const auto body = [&] {
    model::language().UI_language = c.language;
    model::settings().Excel_Leiterdaten_Merker = c.book->layout;
    host_->messages.clear();
    bool computed = false;
    wrap_rows([&] {
      computed = true;
      if (c.after_rows) c.after_rows(run);
    });
    // The dialog opens before the fault: the settings it writes back as it
    // opens are not the save's.
    excel::FrmExcelIO& d = excel::frm_excel_io();
    d.show();
    if (c.stage) {
      const std::string why = c.stage(run);
      if (!why.empty()) {
        send_field(said, {"skip", why});
        return 0;
      }
    }
    choose({run.path});
    model::excel().Excel_calc_mode = c.book->mode;
    d.Command1->click();
    const auto& x = model::excel();
    send_field(said, {"status",
                      std::string(computed ? "computed" : "not computed") +
                          (model::input_switches().Reset_inputs_enabled == -1 ? ", ended as saved"
                                                                              : ", ended unsaved") +
                          (c.met_expected && !outcome::fault_met() ? ", fault not met" : "")});
    for (const auto& m : host_->messages)
      send_field(said, {"box", std::to_string(m.style), m.title, m.text});
    send_field(said, {"display", x.Excel_progress_text1});
    send_field(said, {"display2", x.Excel_progress_text2});
    send_field(said, {"percent", std::to_string(x.Excel_progress_percent)});
    send_field(said, {"opens", d.document_to_open()});
    return 0;
  };
  const int code = run_in_child([&] {
    if (c.around && running_as_root()) return c.around(body);
    become_as(c);
    return body();
  });
  return code == 0 ? said.received()
                   : std::string("\x1e") + "child\x1f" + "ended with " + std::to_string(code);
}

std::vector<std::string> SaveOutcomeCorpus::lines_of(const Case& c, std::string& why) {
  if (c.needs) {
    why = c.needs();
    if (!why.empty()) return {};
  }
  CaseRun run;
  run.work = folder_of(c);
  if (run.work.empty()) {
    why = "the tests' settings are in a folder no other user may pass through";
    return {};
  }
  const bool nobodys =
      (c.as_another_user || c.nobodys_folder || c.as_second_user) && running_as_root();
  run.path = fresh_workbook(*c.book, run.work, nobodys);
  run.edited = &edited();
  run.batch = [this, &c, &run](const std::function<void()>& in_rows) {
    become_as(c);
    batch_in_this_process(run.path, in_rows);
  };
  run.batch_of_nobody = [this, &run](const std::function<void()>& in_rows) {
    if (!become_user(kNobody, kNobody)) ::_exit(125);
    batch_in_this_process(run.path, in_rows);
  };
  if (c.prepare) c.prepare(run);
  const std::string before = read_bytes(run.path);
  const std::string said = run_batch(c, run);
  const passwd* nobody = ::getpwuid(kNobody);
  outcome::Normaliser normal(
      run.work, fs::path(std::getenv("KELO_APPDATA")),
      c.as_another_user && running_as_root() && nobody != nullptr ? nobody->pw_name : "");
  const std::vector<std::string> names = folder_names(run.work);
  normal.learn_hidden_names(names);
  outcome::CaseLines lines(c.key);
  int boxes = 0;
  for (const std::string& field : split(said, '\x1e')) {
    const std::vector<std::string> v = split(field, '\x1f');
    if (v.empty()) continue;
    if (v[0] == "skip") {
      why = v.size() > 1 ? v[1] : "not staged";
      if (c.finish) c.finish(run);
      clear_folder(run.work);
      return {};
    }
    if (v[0] == "box" && v.size() == 4) {
      const std::string box = "box" + std::to_string(++boxes);
      lines.add(box, "style " + v[1] + ", title " + outcome::escaped(normal(v[2])));
      lines.add_text(box, normal(v[3]));
    } else if ((v[0] == "display" || v[0] == "display2") && v.size() == 2) {
      lines.add_text(v[0], normal(v[1]));
    } else {
      lines.add(v[0], outcome::escaped(normal(v.size() > 1 ? v[1] : "")));
    }
  }
  std::vector<std::string> files;
  std::map<std::string, int> summarised;  // content, how many
  for (const std::string& n : names)
    if (c.summarised && c.summarised(n))
      ++summarised[outcome::file_content(run.work / n, before, normal)];
    else
      files.push_back(outcome::escaped(normal(n)) + " " +
                      outcome::file_content(run.work / n, before, normal));
  for (const auto& [content, count] : summarised)
    files.push_back("<" + std::to_string(count) + " prepared files> " + content);
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) lines.add("file", f);
  if (c.finish) c.finish(run);
  clear_folder(run.work);
  return lines.lines();
}

TEST_P(SaveOutcomeCorpus, KeepsItsRecord) {
  const std::vector<Case> cases = outcome::cases_of_block(GetParam());
  ASSERT_FALSE(cases.empty()) << GetParam();
  const std::vector<std::string> stored = outcome::read_lines(KELO_SAVE_OUTCOMES);
  std::map<std::string, std::vector<std::string>> stored_by_key;
  for (const std::string& l : stored) stored_by_key[outcome::key_of(l)].push_back(l);

  std::vector<std::string> recorded;
  std::vector<std::string> skipped;
  int differing = 0;
  for (const Case& c : cases) {
    std::string why;
    const std::vector<std::string> now = lines_of(c, why);
    if (!why.empty()) {
      skipped.push_back(c.key + ": " + why);
      continue;
    }
    recorded.insert(recorded.end(), now.begin(), now.end());
    if (recording()) continue;
    const std::vector<std::string>& want = stored_by_key[c.key];
    if (now == want) continue;
    std::size_t k = 0;
    while (k < now.size() && k < want.size() && now[k] == want[k]) ++k;
    if (++differing <= 5)
      ADD_FAILURE() << "case " << c.key << " differs from its record in " << KELO_SAVE_OUTCOMES
                    << " first at line " << k
                    << ":\nrecorded: " << (k < want.size() ? want[k] : "<none>")
                    << "\nnow:      " << (k < now.size() ? now[k] : "<none>");
  }
  if (differing > 5) ADD_FAILURE() << differing << " cases differ in all";
  if (recording()) {
    EXPECT_TRUE(outcome::record_cases(KELO_SAVE_OUTCOMES, recorded)) << KELO_SAVE_OUTCOMES;
  }
  for (const std::string& s : skipped) std::cout << "skipped " << s << "\n";
  std::cout << cases.size() - skipped.size() << " of " << cases.size() << " cases compared\n";
}

INSTANTIATE_TEST_SUITE_P(Blocks, SaveOutcomeCorpus, ::testing::ValuesIn(outcome::block_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace kelo::test
