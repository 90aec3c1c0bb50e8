#pragma once
// Common ground of the Excel exchange tests: the shell's test ground, the
// dialog unloaded, the frames' own readers and row loops, a data folder, a
// workbook made by the template tool, and the tests' settings opened to
// another user a child becomes.

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "excel/batch_frames.h"
#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "shell/shell_fixture.h"
#include "workbook_support.h"

namespace kelo::test {

class ExcelTest : public ShellTest {
 protected:
  ExcelTest() {
    model::language().UI_language = 1;
    shell::fill_title_strings();
    shell::set_current_titles();
    model::input_switches().Reset_inputs_enabled = -1;
    model::input_switches().Form1_init_enabled = -1;
    model::checks() = {};
    std::filesystem::create_directories(model::settings().Data_folder);
    model::settings().Calc_data_dir = work_.path().string();
  }
  ~ExcelTest() override {
    excel::Excel_discard();
    excel::unload_frm_excel_io();
    excel::reset_batch_steps();
    shell::set_file_chooser(nullptr);
    model::input_switches() = {};
    model::checks() = {};
  }

  // The chooser answers with these paths in turn, then cancels; it records
  // what it was asked.
  void choose(std::vector<std::string> answers) {
    answers_ = std::move(answers);
    shell::set_file_chooser([this](const shell::FileChoice& c) -> std::optional<std::string> {
      asked_.push_back(c);
      if (asked_.size() > answers_.size()) return std::nullopt;
      return answers_[asked_.size() - 1];
    });
  }

  // A copy of a template in the work folder, as a user makes one.
  std::string workbook(const char* template_name = kTransientGerman,
                       const std::string& as = "Meine Berechnung.xlsx") {
    const std::filesystem::path made = make_template(work_.path(), template_name);
    const std::filesystem::path copy = work_.path() / as;
    if (made != copy) std::filesystem::rename(made, copy);
    return copy.string();
  }

  // The tests' settings and data, which a batch reads and writes, opened to
  // the other user a child becomes; false where a folder above them (a
  // TMPDIR of one's own) lets no other user pass.
  [[nodiscard]] static bool open_settings_to_others() {
    namespace fs = std::filesystem;
    const fs::path test_root = fs::path(std::getenv("KELO_APPDATA")).parent_path();
    for (fs::path up = test_root.parent_path();; up = up.parent_path()) {
      struct stat st {};
      if (::stat(up.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
      if (up == up.root_path()) break;
    }
    const fs::path settings = fs::path(std::getenv("KELO_APPDATA")) / "Lumbase V.6.0";
    fs::create_directories(settings);
    if (!fs::exists(settings / "ozm_8160.ini")) std::ofstream(settings / "ozm_8160.ini");
    for (const fs::path& p : {test_root, fs::path(model::settings().Data_folder)}) {
      fs::permissions(p, fs::perms::all);
      for (const auto& e : fs::recursive_directory_iterator(p))
        fs::permissions(e.path(), e.is_directory()
                                      ? fs::perms::all
                                      : fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::group_write |
                                            fs::perms::others_read | fs::perms::others_write);
    }
    return true;
  }

  TempFolder work_;
  std::vector<std::string> answers_;
  std::vector<shell::FileChoice> asked_;
};

}  // namespace kelo::test
