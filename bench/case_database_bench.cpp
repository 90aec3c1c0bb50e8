// The case database at the size a long-used one reaches: a table of 100 000
// cases, built once per run in a temporary folder. BM_CaseSave is the
// quick-access save after the input check (open, check the table, write the
// case, commit, close); BM_CaseOpenLast is the open dialog showing the last
// record of that table (open, list the case tables, choose the table, read
// and summarise its last record).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "cases/case_database.h"
#include "cases/core/case_layout.h"
#include "cases/core/record_preview.h"
#include "cases/core/record_writer.h"
#include "model/input_data.h"
#include "model/model.h"
#include "platform/database.h"

namespace {

namespace fs = std::filesystem;
using kelo::platform::Database;
using kelo::platform::Transaction;

constexpr int kRecords = 100000;
constexpr const char* kTable = "worst_cases";

// An ACSR case by CIGRE TB 207 at 80 °C, with two changes of state.
kelo::cases::CaseRecordSource a_case() {
  static model::InputData d = [] {
    model::InputData in;
    in.Method_TB207 = 1;
    in.Project_text = "Line 4711";
    in.Editor_text = "A. Engineer";
    in.Altitude = 300;
    in.Conductor_angle_south = -90;
    in.Wind_speed = 0.6;
    in.Ambient_temperature = 35;
    in.Global_radiation = 900;
    in.Frequency = 50;
    in.Emissivity = 0.5;
    in.Absorptivity = 0.5;
    in.Bundle_count = 2;
    in.Mode_current_from_temperature = -1;
    in.Conductor_temperature = 80;
    in.Current_per_subconductor_text = "0";
    // Texts as the conductor take-over leaves them: padded with blanks.
    in.Cond_designation_1 = "264-AL1/34-ST1A" + std::string(35, ' ');
    in.Cond_designation_2 = "Al/St 265/35" + std::string(38, ' ');
    in.Cond_standard = "EN 50182" + std::string(42, ' ');
    in.Cond_remark = std::string(250, ' ');
    in.Conductor_type = 2;
    in.Conductor_shape = 1;
    in.Conductor_diameter = 22.4;
    in.DC_resistance_20C = 0.1094;
    in.Layer_density = 2703;
    in.State_change_table[0] = {1, 0, 95, 15, 0, "", "95", "15", "0"};
    in.State_change_table[1] = {2, 700, 0, 10, 0, "700", "", "10", "0"};
    return in;
  }();
  kelo::cases::CaseRecordSource s;
  s.data = &d;
  s.wind_box_texts = {"0.6", "1", "2", "", "", ""};
  return s;
}

// The database of 100 000 cases, made on first use and removed at the end.
class BigDatabase {
 public:
  static const std::string& path() {
    static BigDatabase db;
    return db.path_;
  }

 private:
  BigDatabase() {
    std::random_device rd;
    folder_ = fs::temp_directory_path() / ("kelo-bench-" + std::to_string(rd()));
    fs::create_directories(folder_);
    path_ = (folder_ / "cases.db").string();
    Database db = Database::create_new(path_);
    kelo::cases::create_case_table(db, kTable);
    Transaction t(db);
    kelo::cases::add_case_record(db, kTable, a_case());
    // Doubled up to 131 072, then cut to 100 000.
    for (int n = 1; n < kRecords; n *= 2)
      db.execute(std::string("INSERT INTO ") + kTable + " SELECT * FROM " + kTable);
    db.execute(std::string("DELETE FROM ") + kTable + " WHERE rowid > " + std::to_string(kRecords));
    t.commit();
  }
  ~BigDatabase() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
  std::string path_;
};

void BM_CaseSave(benchmark::State& state) {
  const std::string& path = BigDatabase::path();
  const kelo::cases::CaseRecordSource source = a_case();
  for (auto _ : state) {
    Database db = Database::open_existing(path);
    if (db.columns(kTable).size() < kelo::cases::kMinimumWritableFields) {
      state.SkipWithError("not a case table");
      break;
    }
    Transaction t(db);
    if (!kelo::cases::add_case_record(db, kTable, source)) {
      state.SkipWithError("the case was refused");
      break;
    }
    t.commit();
  }
  state.counters["records_in_table"] = kRecords;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaseSave)->Unit(benchmark::kMillisecond);

void BM_CaseOpenLast(benchmark::State& state) {
  const std::string& path = BigDatabase::path();
  std::size_t count = 0;
  for (auto _ : state) {
    Database db = Database::open_existing(path);
    const std::vector<std::string> tables = kelo::cases::case_table_names(db);
    const std::vector<kelo::platform::Column> columns = db.columns(tables.front());
    const std::vector<int64_t> ids = db.row_ids(tables.front());
    count = ids.size();
    const auto record = kelo::cases::read_case_record(db, tables.front(), columns, ids.back());
    kelo::cases::RecordView view;
    kelo::cases::Show_record_preview_in_db_open(*record, 2, view);
    benchmark::DoNotOptimize(view);
  }
  state.counters["records_in_table"] = static_cast<double>(count);
}
BENCHMARK(BM_CaseOpenLast)->Unit(benchmark::kMillisecond);

}  // namespace
