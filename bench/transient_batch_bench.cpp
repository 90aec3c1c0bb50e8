// A transient workbook end to end: open it, take fixed_input over, read,
// check and compute every row (PATL and the TATL of 20 preloads, TB 601),
// write the results and save. Arguments: worker threads (0 = every core)
// and the row mode (0 cells, 1 array). Counter: rows per second of wall
// time.
//
// 50 rows by default; the full batch of 2000 rows:
//   KELO_BENCH_TRANSIENT_ROWS=2000 kelo_bench --benchmark_filter=BM_TransientBatch

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "excel/core/transient_fixed_input.h"
#include "excel/core/transient_rows.h"
#include "excel/sheet_cell.h"
#include "model/context.h"
#include "platform/workbook.h"
#include "workbook_templates.h"

namespace {

namespace fs = std::filesystem;
using namespace kelo;

class WorkbookSheet final : public excel::TransientSheet {
 public:
  explicit WorkbookSheet(platform::Workbook& wb) : wb_(wb) {}
  excel::Cell read(int32_t row, int32_t column) override {
    return excel::sheet_cell(wb_.read(row, column));
  }
  void write_text(int32_t row, int32_t column, std::string_view text) override {
    wb_.write_text(row, column, text);
  }
  void write_number(int32_t row, int32_t column, double value) override {
    wb_.write_number(row, column, value);
  }
  void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) override {
    wb_.clear(row, column, rows, columns);
  }
  void refuse(int32_t, int32_t, const std::string&, const std::string&) override { ++refused; }
  int refused = 0;

 private:
  platform::Workbook& wb_;
};

int batch_rows() {
  const char* v = std::getenv("KELO_BENCH_TRANSIENT_ROWS");
  const int n = v != nullptr ? std::atoi(v) : 50;
  return n >= 1 && n <= 2000 ? n : 50;
}

// The English transient template with 20 preloads and `rows` rows of
// varied weather.
std::string prepare_workbook(const fs::path& folder, int rows) {
  const std::string path = (folder / "transient.xlsx").string();
  for (const tools::WorkbookTemplate& t : tools::workbook_templates())
    if (t.file_name == "Template_calc_english_81a_cfix_transient.xlsx")
      tools::write_workbook_template(t, path);
  platform::WorkbookOpening o = platform::Workbook::open(path);
  platform::Workbook& wb = *o.workbook;
  wb.select_sheet("fixed_input");
  for (int j = 1; j <= 20; ++j) wb.write_number(63 + j, 3, j < 20 ? 5.0 * j : 99.0);
  wb.select_sheet("variable_input_result");
  for (int k = 0; k < rows; ++k) {
    const int32_t r = 4 + k;
    const double values[] = {0.4 + 0.3 * (k % 5),  15.0 * (k % 24),  0.5,  0.5 + 0.05 * (k % 3),
                             10.0 + 3.0 * (k % 8), 100.0 * (k % 10), 80.0, 600.0 + 300.0 * (k % 4)};
    wb.write_number(r, 2, 1.0);
    for (int32_t c = 0; c < 8; ++c) wb.write_number(r, 4 + c, values[c]);
  }
  std::string error;
  wb.save(error);
  return path;
}

void BM_TransientBatch(benchmark::State& state) {
  model::context() = {};
  model::language().UI_language = 2;
  model::session().Decimal_separator_mode = 2;
  model::excel().Excel_sheet_name = "variable_input_result";
  excel::transient_batch_threads() = static_cast<unsigned>(state.range(0));
  const excel::RowMode mode = state.range(1) == 0 ? excel::RowMode::kCells : excel::RowMode::kArray;
  const int rows = batch_rows();
  const fs::path folder =
      fs::temp_directory_path() / ("kelo_bench_transient_" + std::to_string(rows));
  fs::create_directories(folder);
  const std::string source = prepare_workbook(folder, rows);
  const std::string work = (folder / "run.xlsx").string();

  double seconds = 0.0;
  int64_t done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(source, work, fs::copy_options::overwrite_existing);
    model::excel().Excel_progress_text1.clear();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();

    platform::WorkbookOpening o = platform::Workbook::open(work);
    if (!o.workbook) {
      state.SkipWithError("cannot open the workbook");
      break;
    }
    WorkbookSheet sheet(*o.workbook);
    excel::TransientBatch batch;
    o.workbook->select_sheet("fixed_input");
    if (!excel::read_transient_fixed_input(sheet, batch))
      state.SkipWithError("fixed_input refused");
    o.workbook->select_sheet("variable_input_result");
    excel::run_transient_rows(sheet, batch, mode);
    if (model::excel().Excel_progress_percent != 100.0F) state.SkipWithError("rows not done");
    // The last row holds currents (whole amperes, written as texts), not
    // error texts.
    const platform::CellValue last = o.workbook->read(3 + rows, 33);
    const bool digits = last.kind == platform::CellKind::kText && !last.text.empty() &&
                        std::all_of(last.text.begin(), last.text.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) state.SkipWithError("no TATL in the last row");
    std::string error;
    if (!o.workbook->save(error)) state.SkipWithError(error.c_str());

    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done += rows;
  }
  state.counters["rows"] = rows;
  state.counters["rows_per_second"] = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
  excel::transient_batch_threads() = 0;
  fs::remove_all(folder);
}
BENCHMARK(BM_TransientBatch)
    ->ArgNames({"threads", "array"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
