// A steady workbook of 10 000 rows end to end, as the batch runs it: open
// the file, read fixed_input, read, compute (TB 601, TB 207, Kirn and Webs;
// every other row by current, the others by temperature) and write every
// row, save. On one thread and on every core; items are rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "excel/core/batch_io.h"
#include "excel/core/steady_inputs.h"
#include "excel/core/steady_rows.h"
#include "model/context.h"
#include "model/model.h"
#include "platform/workbook.h"
#include "workbook_templates.h"

namespace {

namespace fs = std::filesystem;
using kelo::excel_core::CellKind;
using kelo::excel_core::SheetCell;
using kelo::platform::Workbook;

constexpr int kRows = 10000;

class WorkbookSheet final : public kelo::excel_core::BatchSheet {
 public:
  explicit WorkbookSheet(Workbook& wb) : wb_(wb) {}
  SheetCell read(int32_t row, int32_t column) override {
    const kelo::platform::CellValue v = wb_.read(row, column);
    switch (v.kind) {
      case kelo::platform::CellKind::kEmpty:
        return {};
      case kelo::platform::CellKind::kNumber:
        return SheetCell::of_number(v.number);
      case kelo::platform::CellKind::kText:
        return SheetCell::of_text(v.text);
      case kelo::platform::CellKind::kRefused:
        return {CellKind::kRefused, 0.0, v.text};
    }
    return {};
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
  bool select(const std::string& name) override {
    return wb_.select_sheet(name) == kelo::platform::SheetSelection::kSelected;
  }

 private:
  Workbook& wb_;
};

// A folder of its own for the run, removed at the end.
struct Folder {
  Folder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("kelo-steady-bench-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

fs::path folder() {
  static const Folder f;
  return f.path;
}

// The shipped template with the calculation type left to the rows and 10 000
// active rows of varied weather.
fs::path prepared_workbook() {
  static const fs::path path = [] {
    const fs::path p = folder() / "steady.xlsx";
    for (const kelo::tools::WorkbookTemplate& t : kelo::tools::workbook_templates())
      if (t.file_name == "Template_calc_h_german_80.xlsx")
        kelo::tools::write_workbook_template(t, p.string());
    kelo::platform::WorkbookOpening o = Workbook::open(p.string());
    if (!o.workbook) throw std::runtime_error("no template");
    Workbook& wb = *o.workbook;
    wb.select_sheet("fixed_input");
    wb.clear(47, 3, 1, 1);
    wb.select_sheet("variable_input_result");
    for (int i = 0; i < kRows; ++i) {
      const int32_t r = 5 + i;
      wb.write_number(r, 2, 1);
      wb.write_number(r, 10, 0.5 + 0.1 * (i % 50));
      wb.write_number(r, 11, (i * 37) % 360);
      wb.write_number(r, 12, 5 + i % 35);
      wb.write_number(r, 15, (i * 97) % 1100);
      const bool current = i % 2 == 0;
      wb.write_number(r, 32, current ? 1 : 2);
      if (!current) wb.write_number(r, 30, 200 + 5 * (i % 100));
    }
    std::string error;
    if (!wb.save(error)) throw std::runtime_error(error);
    return p;
  }();
  return path;
}

void BM_SteadyBatch(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  const fs::path source = prepared_workbook();
  const fs::path work = folder() / "run.xlsx";
  model::CalcContext start = model::interface_context();
  start.language.UI_language = 1;
  start.session.Decimal_separator_mode = 2;
  start.session.wi_v_wi_merker = 0;  // a low perpendicular wind is raised without asking
  model::excel().Excel_sheet_name = "variable_input_result";
  kelo::excel_core::SilentUi ui;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(source, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    kelo::platform::WorkbookOpening o = Workbook::open(work.string());
    WorkbookSheet sheet(*o.workbook);
    sheet.select("fixed_input");
    kelo::excel_core::SteadyBatch batch =
        kelo::excel_core::make_steady_batch(kelo::excel_core::kConductorInFixedInput, start);
    kelo::excel_core::read_steady_fixed_input(batch, sheet, ui);
    sheet.select("variable_input_result");
    kelo::excel_core::run_steady_rows(batch, sheet, ui, threads);
    std::string error;
    if (batch.context.checks.Input_ok != -1 || !o.workbook->save(error)) {
      state.SkipWithError("the batch did not run through");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void thread_counts(benchmark::internal::Benchmark* b) {
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  b->Arg(1);
  if (cores > 1) b->Arg(cores);
}

BENCHMARK(BM_SteadyBatch)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
