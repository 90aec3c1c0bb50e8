#pragma once
// Common ground of the case-database tests: the input form loaded and shown
// with a complete case typed into its boxes, temporary database files, a
// recording host, and the commands installed as at start.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ampacity_form/case_commands.h"
#include "ampacity_form/form1.h"
#include "cases/case_commands.h"
#include "cases/case_database.h"
#include "cases/core/case_layout.h"
#include "model/case_db.h"
#include "model/checks.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/database.h"
#include "shell/hooks.h"
#include "support/locale_switch.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/standard_case.h"
#include "support/temp_env.h"

namespace kelo::test {

inline void ensure_cases_application() {
  if (QApplication::instance() != nullptr) return;
  own_runtime_folder();
  static int argc = 1;
  static char name[] = "test_cases";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_cases_application();
    unload_form();
    model::input() = {};
    model::input_switches() = {};
    model::input_switches().Reset_inputs_enabled = -1;
    model::input_switches().Form1_init_enabled = -1;
    model::language() = {};
    model::language().UI_language = 2;
    model::settings() = {};
    model::settings().Data_folder = (env_.appdata() / "Kelo V.8.1").string();
    model::settings().Calc_data_dir = model::settings().Data_folder;
    model::settings().Calc_data_db_path = model::settings().Data_folder + "/kelo01.db";
    model::settings().Quick_access_db_path = quick_path();
    model::case_db() = {};
    model::checks() = {};
    model::messages() = {};
    model::error_context() = {};
    model::start_cells() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    // The program's wait, kept for the tests of two programs on one file.
    program_busy_timeout_ = platform::Database::busy_timeout();
    platform::Database::set_busy_timeout(std::chrono::milliseconds(50));
    cases::install_case_database_commands();
    f = &form1();
    f->show();
  }
  void TearDown() override {
    unload_form();
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    form::case_database_commands() = {};
    platform::Database::set_busy_timeout(program_busy_timeout_);
    model::input() = {};
    model::language() = {};
    model::settings() = {};
    model::session() = {};
    model::checks() = {};
  }

  static void unload_form() {
    unload_form1();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  std::string quick_path() const { return (env_.root() / "worstcas.db").string(); }
  std::string path(const char* name) const { return (env_.root() / name).string(); }

  // A complete CIGRE TB 207 case at 80 °C, typed into the form's boxes.
  void enter_case(const char* project = "Line 4711") {
    f->Check2->setChecked(true);
    take_over_standard_conductor(Method::kTB207, model::input());
    f->Option11->setChecked(true);
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {f->Text4, project}, {f->Text3, "300"}, {f->Text27, "90"},  {f->Text11, "0.6"},
        {f->Text1, "0"},     {f->Text19, "35"}, {f->Text14, "900"}, {f->Text17, "50"},
        {f->Text2, "0.5"},   {f->Text31, "0.5"}};
    for (const auto& [box, text] : boxes) box->setText(QString::fromUtf8(text));
    f->Combo3->setCurrentIndex(0);
    f->Option1->setChecked(true);
    f->Text16->setText(QStringLiteral("80"));
  }

  // Adds n records of the case in work to a table, projects "Case 1" .. "Case n".
  static void add_cases(platform::Database& db, const std::string& table, int n) {
    platform::Transaction t(db);
    for (int i = 1; i <= n; ++i) {
      model::InputData d = valid_case(Method::kTB207);
      d.Project_text = "Case " + std::to_string(i);
      cases::CaseRecordSource s;
      s.data = &d;
      ASSERT_TRUE(cases::add_case_record(db, table, s));
    }
    t.commit();
  }

  static std::size_t records(const std::string& file, const std::string& table) {
    platform::Database db = platform::Database::open_existing(file);
    return db.row_ids(table).size();
  }

  std::chrono::milliseconds program_busy_timeout_{};
  TempEnv env_;
  ScopedSeparator point_{kPoint};
  ScopedRecordingHost host_;
  Form1* f = nullptr;
};

}  // namespace kelo::test
