#include "excel/steady_batch.h"

#include <QApplication>
#include <QLabel>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "common/host.h"
#include "common/runtime_error.h"
#include "excel/batch_frames.h"
#include "excel/core/steady_inputs.h"
#include "excel/core/steady_rows.h"
#include "excel/core/steady_test_data.h"
#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "excel/progress.h"
#include "excel/workbook_choice.h"
#include "model/checks.h"
#include "model/context.h"
#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "platform/file_size_limit.h"

namespace kelo::excel {
namespace {

using excel_core::CellKind;
using excel_core::SheetCell;

// The current sheet of the workbook layer.
class LayerSheet final : public excel_core::BatchSheet {
 public:
  SheetCell read(int32_t row, int32_t column) override {
    return Excel_read_sheet_cell(row, column);
  }
  void write_text(int32_t row, int32_t column, std::string_view text) override {
    Excel_write_cell(row, column, text);
  }
  void write_number(int32_t row, int32_t column, double value) override {
    Excel_write_number(row, column, value);
  }
  void clear(int32_t row, int32_t column, int32_t rows, int32_t columns) override {
    Excel_clear_block(row, column, rows, columns);
  }
  bool select(const std::string& name) override { return Excel_select_worksheet(name); }
};

// The Excel dialog. The batch reads and computes in a context of its own on
// this thread; what the window system does meanwhile (events, boxes and
// their event loops) sees the user's.
class DialogUi final : public excel_core::BatchUi {
 public:
  void refuse_cell(int32_t row, int32_t column, const std::string& text,
                   const std::string& detail) override {
    model::ContextGuard user(model::interface_context());
    Show_incorrect_cell_message(row, column, text, detail);
  }
  void show_progress() override {
    model::ContextGuard user(model::interface_context());
    show_progress_record();
  }
  void start_clock() override { start_ = current_time_in_days(); }
  void show_elapsed() override {
    model::ContextGuard user(model::interface_context());
    Show_elapsed_time(start_, "", "");
  }
  void let_events_run() override {
    model::ContextGuard user(model::interface_context());
    QCoreApplication::processEvents();
  }
  void rows_done(const std::function<void(const std::string&)>& texts) override {
    show_when_saved(texts);
  }

 private:
  double start_ = current_time_in_days();
};

// The same for the boxes the batch shows itself and the questions of its
// workers, which this thread answers.
class UserContextHost final : public Host {
 public:
  explicit UserContextHost(Host& inner) : inner_(inner) {}
  int message_box(std::string_view text, int style, std::string_view title) override {
    model::ContextGuard user(model::interface_context());
    return inner_.message_box(text, style, title);
  }
  void close_workbook() override { inner_.close_workbook(); }
  [[noreturn]] void end_program() override {
    inner_.end_program();
    throw EndProgram();  // a host's end_program does not return
  }

 private:
  Host& inner_;
};

std::optional<excel_core::SteadyBatch>& batch() {
  static std::optional<excel_core::SteadyBatch> b;
  return b;
}

unsigned& threads_setting() {
  static unsigned threads = 0;
  return threads;
}

unsigned worker_threads() {
  if (threads_setting() != 0) return threads_setting();
  return std::max(1U, std::thread::hardware_concurrency());
}

// The switches a command clears while it works on a workbook, back on every
// way out; and the busy pointer.
class CommandScope {
 public:
  CommandScope() {
    // Also where the command runs without the program's start.
    platform::ignore_file_size_signal();
    auto& sw = model::input_switches();
    reset_ = sw.Reset_inputs_enabled;
    init_ = sw.Form1_init_enabled;
    sw.Reset_inputs_enabled = 0;
    sw.Form1_init_enabled = 0;
  }
  ~CommandScope() {
    auto& sw = model::input_switches();
    sw.Reset_inputs_enabled = reset_;
    sw.Form1_init_enabled = init_;
    busy_.reset();
  }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  void busy() {
    if (!busy_) busy_.emplace(Qt::BusyCursor);
  }

 private:
  int16_t reset_ = 0;
  int16_t init_ = 0;
  std::optional<platform::BusyPointer> busy_;
};

// Opens the chosen workbook for a test command, refusing any other kind than
// the steady workbook with the conductor data in fixed_input; the sheet
// variable_input_result is then current. False when nothing may be done
// (the workbook is then closed untouched).
bool open_for_test_command(excel_core::DeviationInputs* fixed = nullptr) {
  // The elapsed time of an earlier batch says nothing about this command.
  if (frm_excel_io_loaded()) frm_excel_io().Label6->setVisible(false);
  S_01_io_excel_arbeitsmappe_auswaehlen();
  if (model::error_context().Err_action != 0) return false;
  const std::string& path = model::excel().Excel_workbook_path;
  if (!Excel_open_workbook(path)) return false;
  if (!Excel_select_worksheet("fixed_input")) return false;
  const std::string id = Excel_read_cell(2, 2);
  if (!excel_core::allows_test_commands(id)) {
    Excel_discard();
    const int16_t lang = model::language().UI_language;
    if (lang != 1 && lang != 2) return false;
    const std::string m =
        lang == 1
            ? "Die Arbeitsmappe\r\n   " + path +
                  "\r\nträgt in fixed_input (Zelle B2) die Kennung\r\n   " + id +
                  "\r\n\r\nZufällige Datensätze und die Auswertung der Abweichungen "
                  "sind nur für Arbeitsmappen mit Leiterdaten in fixed_input vorgesehen "
                  "(Kennung DS80b_G_Conductor_fix oder DS80b_E_Conductor_fix).\r\nBitte wählen "
                  "Sie eine solche Arbeitsmappe aus."
            : "The workbook\r\n   " + path + "\r\ncarries the identifier\r\n   " + id +
                  "\r\nin fixed_input (cell B2).\r\n\r\nRandom data sets and the evaluation of "
                  "deviations are meant only for workbooks with the conductor data in fixed_input "
                  "(identifier DS80b_G_Conductor_fix or DS80b_E_Conductor_fix).\r\nPlease select "
                  "such a workbook.";
    model::messages().Msg_text = m;
    host().message_box(m, mb::kOk + mb::kCritical,
                       lang == 1 ? "Excel-Arbeitsmappe" : "Excel workbook");
    return false;
  }
  if (fixed != nullptr) {
    LayerSheet sheet;
    *fixed = excel_core::fixed_deviation_inputs(sheet);
  }
  return Excel_select_worksheet("variable_input_result");
}

// The closing line of a test command in the progress display: what was done
// to which workbook, now saved.
void say_done(const std::string& saved_to, const std::string& german, const std::string& english) {
  auto& x = model::excel();
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const std::string br = "\r\n";
  x.Excel_progress_text1 = lang == 1 ? "Arbeitsmappe:" + br + "   " + saved_to + br + br + german +
                                           br + "Die Arbeitsmappe ist gespeichert." + br
                                     : "Excel workbook:" + br + "   " + saved_to + br + br +
                                           english + br + "The workbook is saved." + br;
  x.Excel_progress_text2.clear();
  x.Excel_progress_percent = 100.0F;
  show_progress_record();
}

}  // namespace

void set_steady_batch_threads(unsigned threads) {
  threads_setting() = threads;
}

void read_steady_fixed_input(int16_t layout) {
  batch() = excel_core::make_steady_batch(layout, model::interface_context());
  LayerSheet sheet;
  DialogUi ui;
  UserContextHost boxes(host());
  HostGuard installed(boxes);
  excel_core::read_steady_fixed_input(*batch(), sheet, ui);
  model::checks().Input_ok = batch()->context.checks.Input_ok;
}

void run_steady_rows(int16_t layout) {
  struct Done {
    ~Done() { batch().reset(); }
  } done;
  if (!batch() || batch()->layout != layout) {
    // Rows need the fixed inputs of the same workbook kind.
    model::checks().Input_ok = 0;
    return;
  }
  LayerSheet sheet;
  DialogUi ui;
  UserContextHost boxes(host());
  HostGuard installed(boxes);
  excel_core::run_steady_rows(*batch(), sheet, ui, worker_threads());
  model::checks().Input_ok = batch()->context.checks.Input_ok;
}

void generate_random_test_data() {
  CommandScope scope;
  model::checks().Input_ok = -1;
  if (!open_for_test_command()) return;
  scope.busy();
  // Seeded once per command: every row a data set of its own.
  std::seed_seq seed{
      std::random_device{}(),
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::mt19937_64 generator(seed);
  LayerSheet sheet;
  DialogUi ui;
  int32_t rows = 0;
  try {
    rows = excel_core::fill_random_test_data(
        sheet, ui, generator, [] { return model::excel().Excel_abort_requested == 1; });
  } catch (const RuntimeError& e) {
    int16_t line = 0;
    Handle_runtime_error(e, line, "frm_excel_io", "Command4_Click");
  }
  // The rows written so far are kept.
  const WorkbookSaving saved = Excel_close();
  if (!saved || rows == 0) return;
  const std::string last = std::to_string(excel_core::kFirstTestRow + rows - 1);
  say_done(saved.path,
           "Zufällige Datensätze in die Zeilen 5 bis " + last +
               " des Arbeitsblatts variable_input_result geschrieben.",
           "Random data sets written into rows 5 to " + last +
               " of the worksheet variable_input_result.");
}

void evaluate_deviations() {
  CommandScope scope;
  model::checks().Input_ok = -1;
  excel_core::DeviationInputs fixed;
  if (!open_for_test_command(&fixed)) return;
  scope.busy();
  LayerSheet sheet;
  std::optional<int32_t> marked;
  try {
    marked = excel_core::evaluate_deviations(sheet, fixed);
  } catch (const RuntimeError& e) {
    int16_t line = 0;
    Handle_runtime_error(e, line, "frm_excel_io", "Command5_Click");
  }
  const WorkbookSaving saved = Excel_close();
  if (!saved || !marked) return;
  const std::string n = std::to_string(*marked);
  say_done(saved.path,
           "Auswertung der Abweichungen abgeschlossen: in " + n +
               " Zeilen weichen die Ströme um 5 A oder mehr voneinander ab "
               "(Spalten BP bis BR, Wind in BU bis BW).",
           "Evaluation of deviations finished: in " + n +
               " rows the currents differ by 5 A or more (columns BP to BR, wind in BU to BW).");
}

}  // namespace kelo::excel
