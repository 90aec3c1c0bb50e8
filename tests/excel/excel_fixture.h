#pragma once
// Common ground of the Excel exchange tests: the shell's test ground, the
// dialog unloaded, the frames' own readers and row loops, a data folder and
// a workbook made by the template tool.

#include <filesystem>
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

  TempFolder work_;
  std::vector<std::string> answers_;
  std::vector<shell::FileChoice> asked_;
};

}  // namespace kelo::test
