// The graph sheets as a print command makes them: the sheet drawn into a
// document (every curve recalculated for the steady sheet, the temperature
// course re-simulated for the transient one) and written as an A4 PDF file.

#ifdef KELO_BENCH_PRINT

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdlib>

#include "common/host.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/core/steady_diagram.h"
#include "diagrams/core/transient_diagram.h"
#include "model/checks.h"
#include "model/diagrams.h"
#include "model/result_table.h"
#include "print/printout.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/transient.h"
#include "steady_case.h"

namespace {

struct QuietHost final : kelo::Host {
  int message_box(std::string_view, int, std::string_view) override { return kelo::mb::kAnswerYes; }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { std::abort(); }
};

// Fonts and PDF writing need an application object; no screen is needed.
void ensure_gui() {
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "kelo_bench";
  static char* argv[] = {name, nullptr};
  static auto* app = new QGuiApplication(argc, argv);
  (void)app;
}

std::string pdf_path(const char* name) {
  return QDir::temp().filePath(QLatin1String(name)).toStdString();
}

void titles() {
  model::titles().Title_strings_current = {
      "Current and temperature calculations of overhead conductors and busbars", "", "",
      "Version 8.1"};
  model::input().Editor_text = "Benchmark";
}

void finish(benchmark::State& state, const std::string& file, std::size_t ops) {
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(file)).size());
  state.counters["drawing_ops"] = static_cast<double>(ops);
  QDir().remove(QString::fromStdString(file));
}

// Four methods at six wind speeds: 24 curves of 101 points, current over
// conductor temperature.
void BM_SteadyGraphSheetPdf(benchmark::State& state) {
  ensure_gui();
  QuietHost host;
  kelo::set_host(&host);
  kelo::bench::steady_diagram_case(false);
  titles();
  kelo::diagrams::store_saved_copies();
  const kelo::diagrams::SteadySetup setup = kelo::diagrams::steady_setup({});
  model::diagrams().Graph_axes_steady = setup.axes;
  model::diagrams().Steady_wind_speeds = setup.winds;
  const std::string file = pdf_path("kelo_bench_steady_sheet.pdf");
  std::size_t ops = 0;
  for (auto _ : state) {
    const kelo::print::Printout p = kelo::print::draw_printout(2);
    if (p.abandoned || !kelo::platform::write_pdf(p.document, file)) {
      state.SkipWithError("the sheet was not written");
      break;
    }
    ops = p.document.sheet(0).canvas.ops.size();
  }
  kelo::set_host(nullptr);
  // Method runs per sheet: two corners and 101 points per curve each.
  state.SetItemsProcessed(state.iterations() * (4 * 2 + 4 * 6 * 101));
  finish(state, file, ops);
}
BENCHMARK(BM_SteadyGraphSheetPdf)->Unit(benchmark::kMillisecond);

// Three changes of state by TB 601 over about 50 minutes.
void BM_TransientGraphSheetPdf(benchmark::State& state) {
  ensure_gui();
  QuietHost host;
  kelo::set_host(&host);
  kelo::bench::steady_diagram_case(false);
  titles();
  auto& in = model::input();
  in.Method_TB207 = in.Method_Webs = in.Method_Kirn = 0;
  in.Mode_current_from_temperature = -1;
  in.Conductor_temperature = 80;
  model::session().cigre_TKW_merker = 1;
  const kelo::steady::MethodOutcome out = kelo::steady::run_method(kelo::steady::Method::kTB601);
  const double i0 = out.current;
  auto& r = model::checks().Step_records;
  r = {};
  r[0] = {2, i0 * 1.2, 0.0, 20, 0};
  r[1] = {3, i0 * 0.8, 80.0, 0, 0};
  r[2] = {1, 0.0, 80.0, 10, 0};
  model::checks().Last_result_point = {i0, 80.0};
  if (!out.ok || !kelo::transient::run_transient_of_case().ok) {
    state.SkipWithError("no transient run");
    kelo::set_host(nullptr);
    return;
  }
  const kelo::diagrams::TransientFrame f =
      kelo::diagrams::transient_frame(*kelo::diagrams::transient_variant());
  model::diagrams().Transient_duration = f.duration;
  model::diagrams().Time_axis_step = f.time_axis_step;
  model::diagrams().Transient_current_axis = f.current_axis;
  model::diagrams().Transient_temperature_axis = f.temperature_axis;
  const std::string file = pdf_path("kelo_bench_transient_sheet.pdf");
  std::size_t ops = 0;
  for (auto _ : state) {
    const kelo::print::Printout p = kelo::print::draw_printout(3);
    if (p.abandoned || !kelo::platform::write_pdf(p.document, file)) {
      state.SkipWithError("the sheet was not written");
      break;
    }
    ops = p.document.sheet(0).canvas.ops.size();
  }
  kelo::set_host(nullptr);
  state.SetItemsProcessed(state.iterations());
  finish(state, file, ops);
}
BENCHMARK(BM_TransientGraphSheetPdf)->Unit(benchmark::kMillisecond);

// The overhead report with all four methods: sheet one and ten table sheets
// of 31 rows at six wind speeds, every cell recalculated.
void BM_SteadyReportPdf(benchmark::State& state) {
  ensure_gui();
  QuietHost host;
  kelo::set_host(&host);
  kelo::bench::steady_diagram_case(false);
  titles();
  auto& in = model::input();
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Table_temperature_range.start = {"40", 40.0};
  in.Table_temperature_range.end = {"349", 349.0};
  in.Table_temperature_range.step = {"1", 1.0};
  model::ResultTableCells& t = model::result_table();
  t = {};
  t.Table_kind_temperature_rows = -1;
  t.Wind_speed_count = 6;
  t.Wind_speed_last_index = 5;
  const double winds[6] = {0.3, 0.6, 1.0, 2.0, 3.0, 5.0};
  for (std::size_t i = 0; i < 6; ++i) t.Wind_speed_list[i] = winds[i];
  const std::string file = pdf_path("kelo_bench_steady_report.pdf");
  std::size_t ops = 0;
  for (auto _ : state) {
    const kelo::print::Printout p = kelo::print::draw_printout(1);
    if (p.abandoned || p.document.size() != 11 || !kelo::platform::write_pdf(p.document, file)) {
      state.SkipWithError("the report was not written");
      break;
    }
    ops = 0;
    for (std::size_t k = 0; k < p.document.size(); ++k)
      ops += p.document.sheet(k).canvas.ops.size();
  }
  kelo::set_host(nullptr);
  t = {};
  // Method runs per report: four on sheet one, four per table cell.
  state.SetItemsProcessed(state.iterations() * (4 + 310 * 6 * 4));
  finish(state, file, ops);
}
BENCHMARK(BM_SteadyReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
