/*
 * Reads, computes and writes back the rows of a transient sheet. run_transient_rows empties the
 * last results, writes one heading per preload and counts the active rows from column B. Each
 * row's cells D:K are then checked, PATL is computed with TB601 and one TATL per preload is found,
 * and the results are written as text. In cell mode each row is read when the pipeline prepares it
 * and written as it is delivered; array mode reads every row first and writes the collected block
 * at the end, even when an exception ends the run. Rows run on workers through RowPipeline,
 * delivered in row order, while poll lets events run and watches Excel_abort_requested.
 */
#include "excel/core/transient_rows.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <thread>

#include "common/convert.h"
#include "common/host.h"
#include "common/vector_state.h"
#include "model/checks.h"
#include "model/model.h"
#include "model/row_pipeline.h"
#include "model/tb601.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/heat_capacity.h"

namespace kelo::excel {
namespace {

// Line break put after every message line.
constexpr const char* kBr = "\r\n";
// Rows the sheet may hold, both ends included; the old result block is cleared over all of them.
constexpr int32_t kMaxRows = kLastRow - kFirstRow + 1;
// Width of the cleared result block from the PATL column on: PATL itself plus the 20 columns whose
// headings are cleared in row 2.
constexpr int32_t kResultColumns = 21;

using model::german;
bool english() {
  return model::language().UI_language == 2;
}

// Each line followed by a line break; nothing in another language.
std::string lines(std::initializer_list<std::string> de, std::initializer_list<std::string> en) {
  std::string s;
  // With neither German nor English the text is empty, and callers such as no_active_rows then
  // show no message box.
  if (!german() && !english()) return s;
  for (const std::string& l : german() ? de : en) s += l + kBr;
  return s;
}

// Appends to the first progress text in the active language only; in any other language nothing is
// added.
void append(const std::string& de, const std::string& en) {
  if (german()) model::excel().Excel_progress_text1 += de;
  if (english()) model::excel().Excel_progress_text1 += en;
}

// Sets the shared progress share and redraws the display at once.
void progress(TransientSheet& sheet, float percent) {
  model::excel().Excel_progress_percent = percent;
  sheet.show_progress();
}

// --- checking a row's cells -------------------------------------------------

struct ColumnRange {
  // Sheet column of the value, 4 being D as in kRanges.
  int32_t column;
  float lo;
  float hi;
};

// Both modes check these ranges, bounds included, in single precision.
constexpr ColumnRange kRanges[] = {
    {4, 0.0F, 200.0F},     // D wind speed
    {5, 0.0F, 360.0F},     // E angle between wind and conductor, not folded
    {6, 0.1F, 0.99F},      // F emissivity
    {7, 0.3F, 0.9F},       // G absorptivity
    {8, -50.0F, 60.0F},    // H ambient temperature
    {9, 0.0F, 1370.0F},    // I global radiation
    {10, -50.0F, 500.0F},  // J limit temperature
    {11, 1.0F, 3600.0F},   // K TATL time span
};

// Both bounds are stated whichever was crossed; value matters only for column 9. The decimal
// separator is spliced in, so a comma system reads "0,99".
std::string range_explanation(int32_t column, float value) {
  const std::string sep(1, decimal_separator());
  switch (column) {
    case 4:
      return lines(
          {"Maximalwert für Windgeschwindigkeit beträgt 200 m/s !",
           "Minimalwert für Windgeschwindigkeit beträgt 0 m/s !"},
          {"Maximum value for windspeed is 200 m/s !", "Minimum value for windspeed is 0 m/s !"});
    case 5:
      return lines({"Maximalwert für Winkel Wind/Seil beträgt 360° !",
                    "Minimalwert für Winkel beträgt 0° !"},
                   {"Maximum value for angle conductor to wind is 360° !",
                    "Minimum value for angle conductor to wind is 0° !"});
    case 6:
      return lines({"Maximalwert für Emissionsverhaeltnis beträgt 0" + sep + "99",
                    "Minimalwert für Emissionsverhaeltnis beträgt 0" + sep + "1 ."},
                   {"Maximum value for emissivity is 0" + sep + "99",
                    "Minimum value for emissivity is 0" + sep + "1"});
    case 7:
      return lines({"Maximalwert für Absorptionsverhaeltnis beträgt 0" + sep + "9",
                    "Minimalwert für Absorptionsverhaeltnis beträgt 0" + sep + "3 ."},
                   {"Maximum value for absorptivity is 0" + sep + "9",
                    "Minimum value for absorptivity is 0" + sep + "3"});
    case 8:
      return lines({"Maximalwert für Umgebungstemperatur beträgt 60 °C",
                    "Minimalwert für Umgebungstemperatur beträgt -50°C"},
                   {"Maximum value for ambient temperature is 60°C",
                    "Minimum value for ambient temperature is -50°C"});
    case 9:
      // Above the maximum the message box has said it.
      if (value > 0.0F) return {};
      return lines({"Minimalwert für die Globalstrahlung beträgt 0 W /qm !"},
                   {"Minimum value for solar heating is 0 W /qm !"});
    case 10:
      return lines({"Maximalwert für Seiltemperatur beträgt 500 °C",
                    "Minimalwert für Seiltemperatur beträgt -50°C"},
                   {"Maximum value for conductor temperature is 500°C",
                    "Minimum value for conductor temperature is -50°C"});
    case 11:
      return lines({"Minimalwert für TATL-Zeitdauer beträgt 1 sec",
                    "Maximalwert für TATL-Zeitdauer beträgt 3600 sec / 60 min"},
                   {"Minimum value for TATL-time is 1 sec",
                    "Maximum value for TATL-time is 3600 sec / 60 min"});
    default:
      return {};
  }
}

// Shown only when global radiation exceeds 1370, before that cell is refused; the text is also
// kept in Msg_text. In any other language no box appears.
void radiation_box() {
  if (!german() && !english()) return;
  const std::string text =
      german() ? std::string("Maximalwert für die Globalstrahlung beträgt 1370 W /qm !") + kBr +
                     "=Solarkonstante bei senkrechtem Strahleneinfall" + kBr +
                     "ohne Schwächung durch Erdatmosphäre!" + kBr +
                     "Geben Sie bitte einen geringeren Wert ein"
               : std::string("Maximum value for solar heating is 1370 W /qm !") + kBr +
                     "Please use a value beneath the maximum value !";
  model::messages().Msg_text = text;
  host().message_box(text, mb::kOk + mb::kCritical,
                     german() ? " Fehlerhafte Eingabe" : "Incorrect input value");
}

// --- the row pass -------------------------------------------------------------

// The progress steps of the rows: 97 % spread over them, shown each time the
// share has grown by the threshold since the last display.
class Rhythm {
 public:
  // Example: 50 rows give steps of 1.94 against a threshold of 1, so every row is shown; 1000 rows
  // give steps of 0.097 against 0.1, so every second row is shown. From a start of 3, all rows
  // together reach 100.
  Rhythm(int32_t rows, float start)
      : step_(97.0F / static_cast<float>(rows)),
        percent_(start),
        last_(start),
        threshold_(rows <= 100   ? 1.0F
                   : rows <= 200 ? 0.5F
                                 : 0.1F) {}

  // After a row: whether the display is due.
  bool advance() {
    // The share grows with every row, but is capped at 100 only when a display is due, after last_
    // has taken the uncapped value.
    percent_ += step_;
    if (percent_ - last_ < threshold_) return false;
    last_ = percent_;
    if (percent_ > 100.0F) percent_ = 100.0F;
    return true;
  }
  float percent() const { return percent_; }

 private:
  float step_;
  float percent_;
  float last_;
  float threshold_;
};

// The shared setting wins; 0 means one per hardware thread, and a hardware count of 0 still gives
// one. Never more workers than rows.
unsigned worker_count(int32_t rows) {
  unsigned n = transient_batch_threads();
  if (n == 0) n = std::max(1U, std::thread::hardware_concurrency());
  return std::max(1U, std::min(n, static_cast<unsigned>(rows)));
}

// A worker's plain message boxes, shown when its row is delivered, in row
// order, as a one-thread run shows them; its questions were answered while
// it waited.
void show_worker_messages(const std::vector<RecordedMessage>& messages) {
  // The low three style bits are compared with the OK-only button value, so boxes with other
  // buttons are not shown again.
  for (const RecordedMessage& m : messages)
    if ((m.style & 7) == mb::kOk) host().message_box(m.text, m.style, m.title);
}

// Results are texts, currents as "####0" and the error texts as they are,
// in both modes.
void write_row(TransientSheet& sheet, int32_t row, const TransientRowResult& r, RowMode mode) {
  // PATL goes in kPatlColumn and each preload outcome in the next column, in preload order; a row
  // whose PATL failed has no outcomes and writes only "Error".
  sheet.write_text(row, kPatlColumn, patl_text(r));
  int32_t column = kPatlColumn;
  for (const PreloadOutcome& o : r.tatl) sheet.write_text(row, ++column, tatl_text(o, mode));
}

// Appends the stop notice and resets the progress share to 0.
void stopped_texts(TransientSheet& sheet) {
  const std::string& name = model::excel().Excel_sheet_name;
  model::excel().Excel_progress_text1 += lines(
      {"Excel-Berechnung wurde wegen fehlerhafter", "Eingabe-Daten im Excel-Arbeitsblatt",
       "   " + name, " abgebrochen !", "Bitte korrigieren Sie zunächst die Daten im Arbeitsblatt",
       "und starten Sie anschließend die Berechnung erneut."},
      {"Excel calculation was stopped", "because of incorrect input values in excel worksheet",
       "   " + name, "Please correct the input values", "and start the calculation once more."});
  progress(sheet, 0.0F);
}

// Appends to the first progress text but replaces the second, then sets the share to 100.
void finished_texts(int32_t rows, const std::string& saved_to) {
  auto& x = model::excel();
  const std::string& name = x.Excel_sheet_name;
  const std::string n = std::to_string(rows);
  append("Bearbeitung Arbeitsblatt   " + name + "   ist abgeschlossen." + kBr + kBr,
         "Calculation of worksheet   " + name + "   is finished." + kBr + kBr);
  x.Excel_progress_text2 =
      lines({"Es wurden insgesamt   " + n + " Datensätze verarbeitet", "",
             "Die rückgeschriebenen Berechnungsergebnisse können nun mit Excel in der "
             "Arbeitsmappe: ",
             "   " + saved_to, "im Arbeitsblatt:   " + name + "   eingesehen werden."},
            {"Over all  there are   " + n + " data sets calculated", "",
             "The results can be viewed now with Excel within the file: ", "   " + saved_to,
             "in worksheet:   " + name});
  x.Excel_progress_percent = 100.0F;
}

// Finished, and the results to be seen, only once they are saved.
void rows_finished(TransientSheet& sheet, int32_t rows) {
  sheet.rows_done([rows](const std::string& saved_to) { finished_texts(rows, saved_to); });
}

// A stop the user asked for: the display says what became of the rows.
void aborted_texts(TransientSheet& sheet) {
  model::excel().Excel_progress_text1 +=
      lines({"Berechnung abgebrochen - die bis dahin berechneten Zeilen werden gespeichert."},
            {"Calculation stopped - the rows computed so far will be saved."});
  sheet.show_progress();
}

// No active row: said so, instead of dividing 97 % by none.
void no_active_rows(TransientSheet& sheet) {
  // Marks the input as failed so the caller's result shows the run did nothing.
  model::checks().Input_ok = 0;
  const std::string& name = model::excel().Excel_sheet_name;
  const std::string text = lines(
      {"Im Arbeitsblatt   " + name + "   ist keine Berechnungszeile aktiv:",
       "die Zelle B4 ist leer.",
       "Bitte tragen Sie in Spalte B ab Zeile 4 für jede zu berechnende Zeile eine 1 ein",
       "und starten Sie die Berechnung erneut."},
      {"There is no active calculation row in worksheet   " + name + "   :", "cell B4 is empty.",
       "Please enter 1 in column B from row 4 on for every row to be calculated",
       "and start the calculation again."});
  model::excel().Excel_progress_text1 +=
      lines({"Keine aktive Berechnungszeile - Berechnung abgebrochen."},
            {"No active calculation row - calculation stopped."});
  progress(sheet, 0.0F);
  // Empty only outside German and English; the progress text is still updated.
  if (text.empty()) return;
  model::messages().Msg_text = text;
  host().message_box(text, mb::kOk + mb::kExclamation, model::titles().Title_strings_current[2]);
}

// A conductor kind the TATL search has no heat capacity for: said once,
// before the rows; its TATL cells then tell it row by row.
void tell_kind_refusal(const TransientBatch& batch) {
  // The query runs on a copy of the batch context, installed only for the braced block, so
  // batch.context itself is not installed on this thread.
  model::CalcContext probe = batch.context;
  std::optional<std::string> refusal;
  {
    model::ContextGuard installed(probe);
    refusal = transient::tatl_kind_refusal();
  }
  // No refusal, or an empty one, means the kind is accepted and nothing is shown.
  if (!refusal || refusal->empty()) return;
  model::messages().Msg_text = *refusal;
  // Titled as the heat-capacity routine that refuses the kind.
  host().message_box(*refusal, mb::kOk + mb::kCritical,
                     transient::heat_capacity_title(transient::Variant::kTB601));
}

using Pipeline = RowPipeline<TransientRowInputs, TransientRowResult>;

// Runs the rows on every core; deliver gets them in row order.
RowsEnd compute_rows(TransientSheet& sheet, const TransientBatch& batch, int32_t rows,
                     float start_percent, const std::string& suffix_de,
                     const std::string& suffix_en, Pipeline& p,
                     const std::function<void(std::size_t, const TransientRowResult&)>& keep) {
  // Progress starts from start_percent and the elapsed-time display from the clock started here.
  Rhythm rhythm(rows, start_percent);
  sheet.start_clock();
  sheet.show_elapsed(suffix_de, suffix_en);
  // Runs on a worker thread; clear_upper_vector_state is called there before each row.
  p.compute = [&batch](const TransientRowInputs& row) {
    clear_upper_vector_state();
    return compute_transient_row(row, batch);
  };
  // Runs in row order: a row's recorded messages come before its result or its exception, which is
  // rethrown here and leaves compute_rows.
  p.deliver = [&](std::size_t i, RowOutcome<TransientRowResult>& out) {
    show_worker_messages(out.messages);
    if (out.error) std::rethrow_exception(out.error);
    keep(i, *out.result);
    if (rhythm.advance()) {
      progress(sheet, rhythm.percent());
      sheet.show_elapsed(suffix_de, suffix_en);
    }
    return true;
  };
  // Lets the host handle events between rows; returns false once the user's abort flag is 1.
  p.poll = [&sheet] {
    sheet.let_events_run();
    return model::excel().Excel_abort_requested != 1;
  };
  // Workers use the batch context, and their count is capped by the number of rows.
  return run_rows(batch.context, static_cast<std::size_t>(rows), worker_count(rows), p);
}

void cell_rows(TransientSheet& sheet, const TransientBatch& batch, int32_t rows) {
  Pipeline p;
  // A row with any refused cell yields nullopt instead of inputs.
  p.prepare = [&sheet](std::size_t i) -> std::optional<TransientRowInputs> {
    TransientRowInputs in;
    if (!read_transient_row(sheet, kFirstRow + static_cast<int32_t>(i), in)) return std::nullopt;
    return in;
  };
  const RowsEnd end =
      compute_rows(sheet, batch, rows, 3.0F, " (Zeile für Zeile)", " (row by row)", p,
                   [&sheet](std::size_t i, const TransientRowResult& r) {
                     write_row(sheet, kFirstRow + static_cast<int32_t>(i), r, RowMode::kCells);
                   });
  // Exactly one of the three ends brings its texts; done rows get the finished texts only through
  // rows_done.
  if (end == RowsEnd::kDone) rows_finished(sheet, rows);
  if (end == RowsEnd::kStopped) stopped_texts(sheet);
  if (end == RowsEnd::kAborted) aborted_texts(sheet);
}

// Every row is read and checked before any is computed; the first faulty row stops the run after
// all of its own cells have been checked and refused.
void array_rows(TransientSheet& sheet, const TransientBatch& batch, int32_t rows) {
  std::vector<TransientRowInputs> inputs(static_cast<std::size_t>(rows));
  for (int32_t i = 0; i < rows; ++i) {
    if (!read_transient_row(sheet, kFirstRow + i, inputs[static_cast<std::size_t>(i)])) {
      stopped_texts(sheet);
      return;
    }
  }
  const std::string n = std::to_string(rows);
  append("Eingabedaten von " + n + " Zeilen erfolgreich eingelesen" + kBr,
         "input data of " + n + " rows successfully read" + kBr);
  progress(sheet, 3.0F);

  // Filled in row order by keep, so the computed rows always form a leading run without gaps.
  std::vector<std::optional<TransientRowResult>> results(static_cast<std::size_t>(rows));
  // The block holds every row computed, whatever ended the run.
  const auto write_block = [&] {
    // Stops at the first row not yet computed.
    for (std::size_t i = 0; i < results.size() && results[i]; ++i)
      write_row(sheet, kFirstRow + static_cast<int32_t>(i), *results[i], RowMode::kArray);
  };
  Pipeline p;
  p.prepare = [&inputs](std::size_t i) { return std::optional<TransientRowInputs>(inputs[i]); };
  RowsEnd end = RowsEnd::kStopped;
  try {
    end = compute_rows(sheet, batch, rows, 3.0F, " (Array)", " (Array)", p,
                       [&results](std::size_t i, const TransientRowResult& r) { results[i] = r; });
  } catch (...) {
    write_block();
    throw;
  }
  write_block();
  if (end == RowsEnd::kDone) rows_finished(sheet, rows);
  if (end == RowsEnd::kAborted) aborted_texts(sheet);
}

}  // namespace

// The workbook path is passed as the place the results can be seen in, then the display is
// redrawn.
void TransientSheet::rows_done(const std::function<void(const std::string& saved_to)>& texts) {
  texts(model::excel().Excel_workbook_path);
  show_progress();
}

// Only a text cell that cell_number cannot read gets this explanation, naming the separator the
// system expects, e.g. "1.5" on a comma system.
std::string no_number_explanation(const Cell& cell) {
  // A date, a truth value or an error value is no matter of the separator.
  if (cell.kind != CellKind::kText || cell_number(cell)) return {};
  const bool comma = decimal_separator() == ',';
  return lines({comma ? "Der Eingabewert ist keine Zahl (Dezimaltrennzeichen: Komma)."
                      : "Der Eingabewert ist keine Zahl (Dezimaltrennzeichen: Punkt)."},
               {comma ? "The input value is not a number (decimal separator: comma)."
                      : "The input value is not a number (decimal separator: point)."});
}

// Worker count shared by every batch run; 0 leaves it to worker_count.
unsigned& transient_batch_threads() {
  static unsigned threads = 0;
  return threads;
}

bool read_transient_row(TransientSheet& sheet, int32_t row, TransientRowInputs& out) {
  // Same order as kRanges, so values[k] receives the value of kRanges[k].column.
  float* const values[] = {
      &out.wind_speed,          &out.wind_angle,       &out.emissivity,        &out.absorptivity,
      &out.ambient_temperature, &out.global_radiation, &out.limit_temperature, &out.time_span};
  bool ok = true;
  // Every cell is checked even after one has failed, so all faults of the row are refused in one
  // pass.
  for (std::size_t k = 0; k < std::size(kRanges); ++k) {
    const ColumnRange& range = kRanges[k];
    const Cell c = sheet.read(row, range.column);
    const std::optional<float> v = cell_single(c);
    std::string explanation;
    bool refused = !v;
    if (v && (*v < range.lo || *v > range.hi)) {
      refused = true;
      if (range.column == 9 && *v > range.hi) radiation_box();
      explanation = range_explanation(range.column, *v);
    }
    if (refused) {
      // A cell without a range text, such as unreadable text, falls back to the separator
      // explanation, which may also be empty.
      if (explanation.empty()) explanation = no_number_explanation(c);
      sheet.refuse(row, range.column, cell_shown_text(c),
                   excel_core::refusal_detail(c, row, range.column, explanation));
      // A refused value is stored as 0 and the row reports failure.
      model::checks().Input_ok = 0;
      *values[k] = 0.0F;
      ok = false;
    } else {
      *values[k] = *v;
    }
  }
  return ok;
}

PreloadOutcome judge_tatl(const transient::TatlResult& r, bool method_failed, float preload_current,
                          int16_t bundle_count) {
  using Kind = PreloadOutcome::Kind;
  PreloadOutcome o;
  // A failed method or a non-empty TB601 error text outranks any status.
  if (method_failed || r.status == transient::TatlStatus::kFailed) {
    o.kind = Kind::kMethodError;
  } else if (r.status != transient::TatlStatus::kFound) {
    o.kind = Kind::kStatus;
    o.status = static_cast<int>(r.status);
  } else if (static_cast<float>(r.current * 1.005) >= preload_current) {
    o.kind = Kind::kCurrent;
    // Reported for the whole bundle: subconductor current times bundle count.
    o.bundle_current = static_cast<float>(bundle_count) * static_cast<float>(r.current);
  } else {
    o.kind = Kind::kImplausible;
  }
  return o;
}

TransientRowResult compute_transient_row(const TransientRowInputs& row,
                                         const TransientBatch& batch) {
  // Works on the calling thread's input data, which the pipeline's context supplies to each
  // worker.
  model::InputData& in = model::input();
  in.Wind_speed = row.wind_speed;
  in.Wind_conductor_angle = row.wind_angle;
  in.Emissivity = row.emissivity;
  in.Absorptivity = row.absorptivity;
  in.Ambient_temperature = row.ambient_temperature;
  in.Global_radiation = row.global_radiation;
  in.Method_TB601 = 1;
  std::string& error_text = model::tb601().TB601_error_text;
  error_text.clear();

  TransientRowResult r;
  // PATL mode: the current that holds the conductor at the limit temperature.
  in.Mode_current_from_temperature = -1;
  in.Mode_temperature_from_current = 0;
  in.Conductor_temperature = row.limit_temperature;
  const steady::MethodOutcome patl = steady::run_tb601();
  // A failed PATL leaves patl_ok false and no TATL entries; its error text is cleared so it does
  // not carry over.
  if (!patl.ok) {
    error_text.clear();
    return r;
  }
  r.patl_ok = true;
  r.patl_bundle = in.Bundle_count * patl.current;
  const auto patl_current = static_cast<float>(patl.current);

  // Preload percentages are taken from index 1 up to Preload_count.
  for (int16_t j = 1; j <= batch.Preload_count; ++j) {
    const float percent = batch.Preload_percent[static_cast<std::size_t>(j)];
    // Example: PATL 1000 A at 80 % gives a preload of 800 A, handed to TB601 as text.
    const auto preload = static_cast<float>(static_cast<double>(patl_current) * percent / 100.0);
    // Temperature mode: the steady temperature at the preload current gives the start of the
    // transient.
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = number_text(preload);
    const steady::MethodOutcome start = steady::run_tb601();
    if (!start.ok) {
      // A failed start temperature keeps its column with a default outcome.
      r.tatl.push_back({});
      error_text.clear();
      continue;
    }
    model::checks().Last_result_point = {start.current, start.temperature};
    const transient::TatlResult t = transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
        start.temperature, row.limit_temperature, row.time_span, patl_current);
    // Error text left by the TATL search marks the method as failed; it is cleared afterwards so
    // the next preload starts clean.
    r.tatl.push_back(judge_tatl(t, !error_text.empty(), preload, in.Bundle_count));
    error_text.clear();
  }
  return r;
}

std::string patl_text(const TransientRowResult& r) {
  // Bundle current as a whole number, or "Error" when PATL failed.
  return r.patl_ok ? format_number(r.patl_bundle, "####0") : "Error";
}

std::string tatl_text(const PreloadOutcome& o, RowMode mode) {
  using Kind = PreloadOutcome::Kind;
  switch (o.kind) {
    case Kind::kCurrent:
      return format_single(o.bundle_current, "####0");
    case Kind::kMethodError:
      return "Error";
    case Kind::kStatus:
      // Cell mode shows the status code or "x" for implausible; array mode writes only "Error".
      return mode == RowMode::kCells ? "Error " + std::to_string(o.status) : "Error";
    case Kind::kImplausible:
      return mode == RowMode::kCells ? "Error x" : "Error";
  }
  return "Error";
}

void run_transient_rows(TransientSheet& sheet, const TransientBatch& batch, RowMode mode) {
  // -1 means every cell passed; any refusal below sets it to 0.
  model::checks().Input_ok = -1;

  // Headings of the preloads; the results of the last run emptied.
  sheet.clear(2, kPatlColumn + 1, 1, 20);
  // Old results of every possible row are emptied, whatever the new row count.
  sheet.clear(kFirstRow, kPatlColumn, kMaxRows, kResultColumns);
  for (int16_t j = 1; j <= batch.Preload_count; ++j)
    sheet.write_text(2, kPatlColumn + j,
                     "TATL after " +
                         number_text(batch.Preload_percent[static_cast<std::size_t>(j)]) +
                         "% PATL Preload");

  // The active rows: consecutive from row 4, column B holding 1.
  int32_t rows = 0;
  // Example: B4=1, B5=1, B6 empty gives 2 rows; with "x" in B6 that cell is refused and the run
  // stops.
  for (int32_t row = kFirstRow; row <= kLastRow; ++row) {
    const Cell c = sheet.read(row, 2);
    const std::string flag = cell_shown_text(c);
    // A refused cell does not count even if it shows "1".
    if (c.kind != CellKind::kRefused && flag == "1") {
      ++rows;
      continue;
    }
    if (flag.empty()) break;
    sheet.refuse(row, 2, flag,
                 excel_core::refusal_detail(
                     c, row, 2,
                     lines({"Zulässige Werte: 1 = aktiviert / leer = Berechnungsende"},
                           {"permissible input values: 1 = active / empty = end of calculation"})));
    model::checks().Input_ok = 0;
    break;
  }
  const std::string n = std::to_string(rows);
  append("Anzahl aktiver Berechnungszeilen: " + n + kBr + kBr,
         "number of active calculation rows: " + n + kBr + kBr);
  // Cell mode shows 3 % before any row is read, array mode 2 %, raised to 3 once its rows are
  // read.
  progress(sheet, mode == RowMode::kCells ? 3.0F : 2.0F);
  if (model::checks().Input_ok != -1) {
    stopped_texts(sheet);
    return;
  }
  if (rows == 0) {
    no_active_rows(sheet);
    return;
  }
  // The kind refusal is told once, before the rows, in either mode.
  tell_kind_refusal(batch);
  if (mode == RowMode::kCells)
    cell_rows(sheet, batch, rows);
  else
    array_rows(sheet, batch, rows);
}

}  // namespace kelo::excel
