#include "excel/core/steady_rows.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "model/error_handler.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/row_pipeline.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "rating/steady/steady_methods.h"

namespace kelo::excel_core {
namespace {

constexpr const char* kModule = "MODUL02EXCEL";
constexpr const char* kDash = " - ";
constexpr const char* kBr = "\r\n";

// Questions of the workers in row order: a row's question waits until every
// row before it has been delivered.
class QuestionGate {
 public:
  void wait_turn(std::size_t row) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancelled_ || delivered_ >= row; });
    if (cancelled_) throw EndProgram();  // the batch is over; the row is never delivered
  }
  void delivered(std::size_t rows) {
    {
      std::lock_guard lock(mutex_);
      delivered_ = rows;
    }
    changed_.notify_all();
  }
  void cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t delivered_ = 0;
  bool cancelled_ = false;
};

// A worker's host for one block of rows: questions wait for the block's
// turn, and every box names the data row it is about.
class GatedHost final : public Host {
 public:
  GatedHost(Host& inner, QuestionGate& gate, std::size_t block)
      : inner_(inner), gate_(gate), block_(block) {}
  void set_row(int32_t row) { row_ = row; }
  int message_box(std::string_view text, int style, std::string_view title) override {
    if (style % 16 != mb::kOk) gate_.wait_turn(block_);
    const int16_t lang = model::language().UI_language;
    std::string titled(title);
    if (lang == 1 || lang == 2)
      titled += (lang == 1 ? " - Zeile " : " - row ") + std::to_string(row_);
    return inner_.message_box(text, style, titled);
  }
  void close_workbook() override { inner_.close_workbook(); }
  [[noreturn]] void end_program() override {
    inner_.end_program();
    throw EndProgram();  // in case the inner host returned after all
  }

 private:
  Host& inner_;
  QuestionGate& gate_;
  std::size_t block_;
  int32_t row_ = 0;
};

// Rows go to the workers in blocks, so the threads meet once a block, not
// once a row.
struct RowEntry {
  bool active = false;
  model::InputData input;  // an active row's full inputs
};
struct RowBlock {
  std::size_t index = 0;  // of the block
  std::size_t first = 0;  // of its first row, counted from the first data row
  std::vector<RowEntry> rows;
};

using RowCells = std::array<std::string, 10>;

// A block's results: one per row up to a row whose computation raised an
// exception (that row and those after it have none).
struct BlockCells {
  std::vector<RowCells> rows;
  std::exception_ptr error;
};

std::size_t block_size(std::size_t rows, unsigned threads) {
  return std::clamp<std::size_t>(rows / (16 * std::max(1U, threads)), 1, 32);
}

void append(const std::string& german, const std::string& english) {
  const int16_t lang = model::language().UI_language;
  if (lang == 1) model::excel().Excel_progress_text1 += german;
  if (lang == 2) model::excel().Excel_progress_text1 += english;
}

void set_percent(BatchUi& ui, float percent) {
  model::excel().Excel_progress_percent = percent;
  ui.show_progress();
}

float progress_threshold(std::size_t rows) {
  if (rows <= 100) return 10.0F;
  if (rows <= 1000) return 1.0F;
  if (rows <= 10000) return 0.1F;
  return 0.01F;
}

const std::string& sheet_name() {
  return model::excel().Excel_sheet_name;
}

void stop_notice() {
  append(std::string("Excel-Berechnung wurde wegen fehlerhafter") + kBr +
             "Eingabe-Daten im Excel-Arbeitsblatt" + kBr + "   " + sheet_name() + kBr +
             " abgebrochen !" + kBr + "Bitte korrigieren Sie zunächst die Daten im Arbeitsblatt" +
             kBr + "und starten Sie anschließend die Berechnung erneut." + kBr,
         std::string("Excel calculation was stopped") + kBr +
             "because of incorrect input values in excel worksheet" + kBr + "   " + sheet_name() +
             kBr + "Please correct the input values" + kBr +
             "and start the calculation once more." + kBr);
}

void failure_notice() {
  append(std::string("Excel-Berechnung wurde wegen eines Laufzeitfehlers abgebrochen !") + kBr +
             "Die Ergebnisse der Zeilen davor werden in der Arbeitsmappe gespeichert." + kBr,
         std::string("Excel calculation was stopped because of a run-time error !") + kBr +
             "The results of the rows before will be saved in the workbook." + kBr);
}

void no_active_rows() {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const std::string m =
      lang == 1 ? "Im Arbeitsblatt   " + sheet_name() +
                      "   ist keine Zeile aktiv (Spalte B = 1).\r\nEs wurde nichts berechnet."
                : "No row of the worksheet   " + sheet_name() +
                      "   is active (column B = 1).\r\nNothing was calculated.";
  append(m + kBr, m + kBr);
  model::messages().Msg_text = m;
  host().message_box(m, mb::kOk + mb::kExclamation,
                     lang == 1 ? "Keine aktive Zeile" : "No active row");
}

void summary(int32_t processed, int32_t active, int32_t inactive, const std::string& saved_to) {
  auto& x = model::excel();
  const std::string p = std::to_string(processed);
  const std::string a = std::to_string(active);
  const std::string i = std::to_string(inactive);
  const int16_t lang = model::language().UI_language;
  if (lang == 1)
    x.Excel_progress_text2 = "Es wurden insgesamt   " + p + " Datensätze verarbeitet davon " + a +
                             " aktive Datensätze sowie " + i + " inaktive Datensätze." + kBr + kBr +
                             "Die rückgeschriebenen Berechnungsergebnisse können nun mit Excel "
                             "in der Arbeitsmappe: " +
                             kBr + "   " + saved_to + kBr + "im Arbeitsblatt:   " + sheet_name() +
                             "   eingesehen werden." + kBr;
  if (lang == 2)
    x.Excel_progress_text2 = "Over all  there are    " + p + " data sets with  " + a +
                             " active data sets and " + i + " inactive data sets" + kBr + kBr +
                             "calculated." + kBr +
                             "The results can be viewed now with Excel within the file: " + kBr +
                             "   " + saved_to + kBr + "in worksheet:   " + sheet_name() + kBr;
}

// The boxes a worker recorded for its row, shown now in row order; its
// questions were asked when they came up.
void show_recorded(const std::vector<RecordedMessage>& messages) {
  for (const RecordedMessage& m : messages)
    if (m.style % 16 == mb::kOk) host().message_box(m.text, m.style, m.title);
}

}  // namespace

void BatchUi::rows_done(const std::function<void(const std::string& saved_to)>& texts) {
  texts(model::excel().Excel_workbook_path);
  show_progress();
}

int32_t first_result_column(int16_t layout) {
  return layout == kConductorPerRow ? 72 : 34;
}

RowCells compute_steady_row(const model::InputData& row_inputs) {
  model::InputData& in = model::input();
  in = row_inputs;
  checks::Compute_wind_conductor_angle();
  model::webs_kirn().Webs_min_wind_answer = 0;
  model::tb207().TB207_error_text.clear();
  model::tb601().TB601_error_text.clear();

  RowCells cells;
  cells.fill(kDash);
  steady::Direction direction;
  if (!steady::direction_of_flags(direction)) return cells;
  const bool temperature = direction == steady::Direction::kTemperature;

  struct Slot {
    int16_t model::InputData::*flag;
    steady::Method method;
  };
  // TB 601, TB 207, Kirn, Webs, busbar; the busbar is TB 207's entry with
  // its own flag ticked (never together with an overhead method).
  const Slot slots[5] = {{&model::InputData::Method_TB601, steady::Method::kTB601},
                         {&model::InputData::Method_TB207, steady::Method::kTB207},
                         {&model::InputData::Method_Kirn, steady::Method::kKirn},
                         {&model::InputData::Method_Webs, steady::Method::kWebs},
                         {&model::InputData::Method_Puffer, steady::Method::kTB207}};
  for (std::size_t k = 0; k < 5; ++k) {
    if (row_inputs.*slots[k].flag != 1) continue;
    // Each method starts from the row's own temperature, whatever a solver
    // before it left there.
    in.Conductor_temperature = row_inputs.Conductor_temperature;
    const steady::MethodOutcome out = steady::run_method(slots[k].method);
    std::string& cell = cells[2 * k + (temperature ? 1 : 0)];
    if (!out.ok)
      cell = "Error";
    else if (temperature)
      cell = format_number(out.value, "###0.0");
    else
      cell = format_number(in.Bundle_count * out.value, "####0");
  }
  model::tb207().TB207_error_text.clear();
  model::tb601().TB601_error_text.clear();
  return cells;
}

void run_steady_rows(SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui, unsigned threads) {
  model::ContextGuard installed(batch.context);
  auto& x = model::excel();
  const bool per_row_kind = batch.layout == kConductorPerRow;
  const int32_t result_column = first_result_column(batch.layout);
  const char* procedure =
      per_row_kind
          ? "S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat_"
            "var_seildaten"
          : "S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat";
  model::checks().Input_ok = -1;

  try {
    // Results of an earlier run, in every row a run can reach.
    sheet.clear(kFirstDataRow, result_column, kRowScanLimit - kFirstDataRow + 1, 10);

    // The rows up to the first empty flag: "1" active, "2" passed over.
    std::vector<char> active;
    int32_t active_count = 0;
    for (int32_t row = kFirstDataRow; row <= kRowScanLimit; ++row) {
      const SheetCell flag_cell = sheet.read(row, 2);
      const std::string flag = cell_text(flag_cell);
      if (flag.empty()) break;
      if (!flag_cell.formula_without_value && (flag == "1" || flag == "2")) {
        active.push_back(flag == "1" ? 1 : 0);
        if (flag == "1") ++active_count;
        continue;
      }
      ui.refuse_cell(row, 2, flag, refusal_detail(flag_cell, row, 2, flag_detail_text()));
      model::checks().Input_ok = 0;
      break;
    }
    append("Anzahl aktiver Berechnungszeilen: " + std::to_string(active_count) + kBr + kBr,
           "number of active calculation rows: " + std::to_string(active_count) + kBr + kBr);
    set_percent(ui, 4.0F);
    ui.start_clock();
    if (model::checks().Input_ok == 0) {
      set_percent(ui, 100.0F);
      return;
    }
    if (active_count == 0) {
      no_active_rows();
      model::checks().Input_ok = 0;
      set_percent(ui, 0.0F);
      return;
    }

    const std::size_t rows = active.size();
    const float step = (per_row_kind ? 91.0F : 96.0F) / static_cast<float>(rows);
    const float cap_above = per_row_kind ? 99.0F : 98.0F;
    const float threshold = progress_threshold(rows);
    float shown = x.Excel_progress_percent;
    int32_t processed = 0, active_done = 0, inactive_done = 0;
    std::optional<int32_t> refused_row;
    bool aborted = false;
    using clock = std::chrono::steady_clock;
    auto last_events = clock::now();
    auto last_display = clock::now();

    // Every row starts from the batch as the fixed inputs left it.
    model::CalcContext base = batch.context;
    QuestionGate gate;
    const auto guarded = [&gate](auto&& f) {
      try {
        return f();
      } catch (...) {
        gate.cancel();  // no worker may wait for a row that never comes
        throw;
      }
    };

    const std::size_t per_block = block_size(rows, threads);
    const std::size_t blocks = (rows + per_block - 1) / per_block;
    bool refused_in_block = false;

    RowPipeline<RowBlock, BlockCells> p;
    // A worker's question waits for the calling thread's next look.
    p.poll_ms = 10;
    p.prepare = [&](std::size_t b) -> std::optional<RowBlock> {
      return guarded([&]() -> std::optional<RowBlock> {
        if (refused_in_block) return std::nullopt;  // the rows before the refusal went out
        RowBlock block;
        block.index = b;
        block.first = b * per_block;
        const std::size_t end = std::min(rows, block.first + per_block);
        for (std::size_t i = block.first; i < end; ++i) {
          RowEntry entry;
          entry.active = active[i] != 0;
          const int32_t row = kFirstDataRow + static_cast<int32_t>(i);
          if (entry.active && !read_steady_row(batch, sheet, ui, row)) {
            refused_row = row;
            refused_in_block = true;
            break;
          }
          if (entry.active) entry.input = model::input();
          block.rows.push_back(std::move(entry));
        }
        if (block.rows.empty()) return std::nullopt;
        return block;
      });
    };
    p.compute = [&gate](const RowBlock& block) {
      BlockCells out;
      GatedHost gated(host(), gate, block.index);
      HostGuard installed_host(gated);
      for (std::size_t k = 0; k < block.rows.size(); ++k) {
        const RowEntry& entry = block.rows[k];
        gated.set_row(kFirstDataRow + static_cast<int32_t>(block.first + k));
        if (!entry.active) {
          RowCells dash;
          dash.fill(kDash);
          out.rows.push_back(dash);
          continue;
        }
        try {
          out.rows.push_back(compute_steady_row(entry.input));
        } catch (...) {
          out.error = std::current_exception();
          break;
        }
      }
      return out;
    };
    p.deliver = [&](std::size_t b, RowOutcome<BlockCells>& out) {
      return guarded([&] {
        const std::size_t first = b * per_block;
        const std::size_t count = out.result ? out.result->rows.size() : 0;
        for (std::size_t k = 0; k < count; ++k) {
          const std::size_t i = first + k;
          const int32_t row = kFirstDataRow + static_cast<int32_t>(i);
          const RowCells& cells = out.result->rows[k];
          for (int32_t c = 0; c < 10; ++c)
            sheet.write_text(row, result_column + c, cells[static_cast<std::size_t>(c)]);
          ++processed;
          if (active[i] != 0)
            ++active_done;
          else
            ++inactive_done;
          x.Excel_progress_percent += step;
        }
        show_recorded(out.messages);
        const std::exception_ptr error =
            out.error ? out.error : (out.result ? out.result->error : nullptr);
        if (error) {
          // The row that failed shows dashes; the rows after it nothing.
          const int32_t row = kFirstDataRow + static_cast<int32_t>(first + count);
          for (int32_t c = 0; c < 10; ++c) sheet.write_text(row, result_column + c, kDash);
          std::rethrow_exception(error);
        }
        gate.delivered(b + 1);
        return true;
      });
    };
    p.poll = [&] {
      return guarded([&] {
        const auto now = clock::now();
        // The display follows the rows, at most twenty times a second.
        if (x.Excel_progress_percent - shown >= threshold &&
            now - last_display >= std::chrono::milliseconds(50)) {
          shown = x.Excel_progress_percent;
          if (x.Excel_progress_percent > cap_above) x.Excel_progress_percent = 99.0F;
          ui.show_progress();
          ui.show_elapsed();
          last_display = now;
        }
        // The window system, and with it the abort command, several times
        // a second however slow the rows are.
        if (now - last_events >= std::chrono::milliseconds(100)) {
          ui.show_elapsed();
          ui.let_events_run();
          last_events = clock::now();
          if (x.Excel_abort_requested == 1) {
            gate.cancel();
            aborted = true;
            return false;
          }
        }
        return true;
      });
    };

    const RowsEnd end = run_rows(base, blocks, threads, p);
    if (end == RowsEnd::kAborted || aborted) {
      // Stops with the rows written so far; no summary.
      x.Excel_busy = 1;
      ui.show_progress();
      return;
    }
    if (refused_row) {
      for (int32_t c = 0; c < 10; ++c) sheet.write_text(*refused_row, result_column + c, kDash);
      stop_notice();
      set_percent(ui, 0.0F);
      model::checks().Input_ok = 0;
      return;
    }
    set_percent(ui, 99.0F);
    ui.show_elapsed();
    model::tb601().TB601_error_text.clear();
    // Finished, and the results to be seen, only once they are saved.
    ui.rows_done([processed, active_done, inactive_done](const std::string& saved_to) {
      append("Bearbeitung Arbeitsblatt   " + sheet_name() + "   ist abgeschlossen." + kBr + kBr,
             "Calculation of worksheet   " + sheet_name() + "   is finished." + kBr + kBr);
      summary(processed, active_done, inactive_done, saved_to);
      model::excel().Excel_progress_percent = 100.0F;
    });
  } catch (const RuntimeError& e) {
    int16_t line = 0;
    Handle_runtime_error(e, line, kModule, procedure);
    // What the rows before wrote stays, and the batch says it failed.
    failure_notice();
    set_percent(ui, 0.0F);
    model::checks().Input_ok = 0;
  }
}

}  // namespace kelo::excel_core
