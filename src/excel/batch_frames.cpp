#include "excel/batch_frames.h"

#include <QApplication>
#include <QLabel>
#include <functional>
#include <optional>
#include <string>

#include "common/host.h"
#include "common/runtime_error.h"
#include "excel/batch_rows.h"
#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "excel/progress.h"
#include "excel/workbook_choice.h"
#include "model/checks.h"
#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/busy_pointer.h"
#include "platform/file_size_limit.h"

namespace kelo::excel {
namespace {

constexpr const char* kModule = "MODUL02EXCEL";
constexpr const char* kBr = "\r\n";

BatchSteps default_steps() {
  return {
      S_02_io_excel_Fixed_input_einlesen_pruefen_stat,
      Read_check_fixed_input_static_cvar,
      S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat,
      S_03_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_stat_var_seildaten,
      S_102_io_excel_Fixed_input_einlesen_pruefen_transient,
      S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_rechnen_ausgeben_transient_Zelle,
      S_103_io_excel_Eingabe_variabel_horizontal_einlesen_pruefen_transient_Array};
}

int16_t language() {
  return model::language().UI_language;
}

// Appends the German or English text; nothing for another language.
void append(const std::string& german, const std::string& english) {
  const int16_t lang = language();
  if (lang == 1) model::excel().Excel_progress_text1 += german;
  if (lang == 2) model::excel().Excel_progress_text1 += english;
}

void progress(float percent) {
  model::excel().Excel_progress_percent = percent;
  show_progress_record();
}

void let_events_run() {
  QCoreApplication::processEvents();
}

const std::string& sheet() {
  return model::excel().Excel_sheet_name;
}

// The texts the rows left for after the save; whether a frame runs.
struct PendingTexts {
  bool in_frame = false;
  std::function<void(const std::string&)> texts;
};

PendingTexts& pending() {
  static PendingTexts p;
  return p;
}

// The batch's last step: the workbook closed and saved. The display says
// where the results went when that is not the workbook, or that they could
// not be saved and the file is as it was. True when they are saved.
bool save_step(std::string& saved_to) {
  const WorkbookSaving saved = Excel_close();
  saved_to = saved.path;
  // A file of another program's kept under a hidden name, on a line of its own.
  const auto kept = [&](bool de) {
    const std::string text = saving_kept_text(saved, de);
    return text.empty() ? text : text + kBr;
  };
  // The fills of the user's that the rows wrote into went with the save: a
  // paragraph, a blank line after it as after every other.
  if (saved.outcome() != WorkbookSaving::Outcome::kFailed) {
    if (const std::string removed_de = saving_removed_fills_text(saved, true);
        !removed_de.empty()) {
      append(removed_de + kBr + kBr, saving_removed_fills_text(saved, false) + kBr + kBr);
      show_progress_record();
    }
  }
  switch (saved.outcome()) {
    case WorkbookSaving::Outcome::kSaved:
      // The file it replaced, which stays hidden beside it; the texts of
      // success follow after a blank line.
      if (const std::string kept_de = kept(true); !kept_de.empty()) {
        append(kept_de + kBr, kept(false) + kBr);
        show_progress_record();
      }
      return true;
    case WorkbookSaving::Outcome::kSavedBeside: {
      // What to do with a new workbook the program does not read, on a line of its own.
      const auto too_large = [&](bool de) {
        const std::string text = beside_too_large_text(saved, de);
        return text.empty() ? text : text + kBr;
      };
      append(saved_beside_why_text(saved, true) + kBr +
                 "Die Ergebnisse stehen in der neuen Arbeitsmappe:" + kBr + "   " + saved.path +
                 kBr + too_large(true) + kept(true) + kBr,
             saved_beside_why_text(saved, false) + kBr + "The results are in the new workbook:" +
                 kBr + "   " + saved.path + kBr + too_large(false) + kept(false) + kBr);
      show_progress_record();
      return true;
    }
    case WorkbookSaving::Outcome::kFailed:
      break;
  }
  auto& x = model::excel();
  append(saving_failure_display_text(saved, true), saving_failure_display_text(saved, false));
  x.Excel_progress_text2.clear();
  progress(0.0F);
  return false;
}

// What a frame holds from its start to its end, whichever way it leaves.
class FrameScope {
 public:
  FrameScope() {
    // Also where the batch runs without the program's start.
    platform::ignore_file_size_signal();
    auto& sw = model::input_switches();
    reset_ = sw.Reset_inputs_enabled;
    init_ = sw.Form1_init_enabled;
    sw.Reset_inputs_enabled = 0;
    sw.Form1_init_enabled = 0;
    pending() = {true, nullptr};
  }
  ~FrameScope() {
    try {
      // Every other way out saves what the rows wrote, and says so when
      // that fails.
      if (!saved_) {
        std::string saved_to;
        save_step(saved_to);
      }
    } catch (...) {
      // A message box that could not be shown; the workbook is closed.
    }
    pending() = {};
    auto& sw = model::input_switches();
    sw.Reset_inputs_enabled = succeeded_ ? -1 : reset_;
    sw.Form1_init_enabled = succeeded_ ? -1 : init_;
    busy_.reset();
  }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

  void busy() {
    if (!busy_) busy_.emplace(Qt::BusyCursor);
  }
  // The rows are done: the save, then the texts of success. True when the
  // batch succeeded.
  bool save_and_finish() {
    saved_ = true;
    std::string saved_to;
    const auto texts = std::move(pending().texts);
    pending().texts = nullptr;
    if (!save_step(saved_to)) return false;
    if (texts) {
      texts(saved_to);
      show_progress_record();
    }
    succeeded_ = true;
    return true;
  }

 private:
  int16_t reset_ = 0;
  int16_t init_ = 0;
  bool saved_ = false;
  bool succeeded_ = false;
  std::optional<platform::BusyPointer> busy_;
};

// A setting the frame cannot work with: said so, instead of running nothing
// and ending as if all went well.
void refuse_setting(const char* key, int16_t value) {
  const int16_t lang = language();
  if (lang != 1 && lang != 2) return;
  const std::string v = std::to_string(value);
  const bool conductor = std::string(key) == "Excel_Leiterdaten_Merker";
  std::string m;
  if (lang == 1) {
    m = std::string("Die Einstellung ") + key + " hat den ungültigen Wert " + v + "." + kBr;
    m += conductor
             ? "Bitte wählen Sie im Fenster oben, ob die Arbeitsmappe Leiterdaten je Zeile "
               "enthält, und starten Sie die Berechnung erneut."
             : "Bitte wählen Sie unter Einstellungen / Berechnungs- u. Anzeige-Einstellungen, "
               "wie die Ergebnisse übertragen werden, und starten Sie die Berechnung erneut.";
  } else {
    m = std::string("The setting ") + key + " has the invalid value " + v + "." + kBr;
    m += conductor ? "Please choose above whether the workbook carries conductor data per row, "
                     "and start the calculation again."
                   : "Please choose under Settings / calculation- and display-settings how the "
                     "results are transferred, and start the calculation again.";
  }
  model::messages().Msg_text = m;
  host().message_box(m, mb::kOk + mb::kCritical, model::titles().Title_strings_current[2]);
}

// The progress display after a workbook or sheet that could not be worked on.
void stopped_at_workbook(const WorkbookOpened& opened) {
  if (opened.owners_only)
    append(std::string("Die Arbeitsmappe kann in ihrem Ordner nicht ersetzt werden - es wurde "
                       "nichts berechnet.") +
               kBr,
           std::string("The workbook cannot be replaced in its folder - nothing was calculated.") +
               kBr);
  else if (opened.read_only)
    append(std::string("Die Arbeitsmappe ist schreibgeschützt - es wurde nichts berechnet.") + kBr,
           std::string("The workbook is read-only - nothing was calculated.") + kBr);
  else
    append(
        std::string("Die Arbeitsmappe kann nicht geöffnet werden - Berechnung abgebrochen.") + kBr,
        std::string("The workbook cannot be opened - calculation stopped.") + kBr);
  progress(0.0F);
}

// The hidden files a save that broke off left beside the workbook, which
// stay: a paragraph of the display, as the message box says it.
void hidden_files_notice(const WorkbookOpened& opened) {
  if (opened.hidden_files.empty()) return;
  const std::string& path = model::excel().Excel_workbook_path;
  append(hidden_files_text(path, opened.hidden_files, true) + kBr + kBr,
         hidden_files_text(path, opened.hidden_files, false) + kBr + kBr);
  show_progress_record();
}

void stopped_at_sheet() {
  append(
      "Arbeitsblatt   " + sheet() + "   kann nicht gelesen werden - Berechnung abgebrochen." + kBr,
      "Worksheet   " + sheet() + "   cannot be read - calculation stopped." + kBr);
  progress(0.0F);
}

void opening_text() {
  const std::string& path = model::excel().Excel_workbook_path;
  model::excel().Excel_progress_text1.clear();
  append(
      "Arbeitsmappe:" + std::string(kBr) + "   " + path + kBr + "wird geöffnet." + kBr + kBr,
      "Excel workbook: " + std::string(kBr) + "   " + path + kBr + "will be opened." + kBr + kBr);
}

void refused_fixed_input_text() {
  append("Excel-Berechnung wurde wegen fehlerhafter Eingabe-Daten im Excel-Arbeitsblatt" +
             std::string(kBr) + "   " + sheet() + "   abgebrochen !" + kBr +
             "Bitte korrigieren Sie zunächst die Daten im Arbeitsblatt" + kBr +
             "und starten Sie anschließend die Berechnung erneut." + kBr,
         "Excel calculation was stopped because of incorrect input data in excel sheet:" +
             std::string(kBr) + "   " + sheet() + kBr +
             "Please check and correct the input data in the ecxel sheet" + kBr +
             "and start the calculation afterwards one more time." + kBr);
}

void finished_fixed_input_text() {
  append("Bearbeitung Arbeitsblatt    " + sheet() + "    ist abgeschlossen." + kBr + kBr,
         "Calculation of excel sheet   " + sheet() + "   has finished." + kBr + kBr);
}

}  // namespace

void show_when_saved(const std::function<void(const std::string& saved_to)>& texts) {
  if (pending().in_frame) {
    pending().texts = texts;
    return;
  }
  texts(model::excel().Excel_workbook_path);
  show_progress_record();
}

BatchSteps& batch_steps() {
  static BatchSteps steps = default_steps();
  return steps;
}

void reset_batch_steps() {
  batch_steps() = default_steps();
}

void S_00_io_excel_gesamt_rahmen_stat() {
  FrameScope scope;
  auto& x = model::excel();
  try {
    x.Excel_progress_text1.clear();
    x.Excel_progress_text2.clear();
    model::checks().Input_ok = -1;
    const int16_t layout = model::settings().Excel_Leiterdaten_Merker;
    if (layout != 1 && layout != 2) {
      refuse_setting("Excel_Leiterdaten_Merker", layout);
      return;
    }
    S_01_io_excel_arbeitsmappe_auswaehlen();
    if (model::error_context().Err_action != 0) return;
    scope.busy();
    opening_text();
    progress(1.0F);
    const WorkbookOpened opened = Excel_open_workbook(x.Excel_workbook_path);
    if (!opened) {
      stopped_at_workbook(opened);
      return;
    }
    hidden_files_notice(opened);
    if (!Excel_select_worksheet("fixed_input")) {
      stopped_at_sheet();
      return;
    }
    append("Arbeitsblatt   " + sheet() + "   wird bearbeitet" + kBr + kBr,
           "Calculation excel sheet    " + sheet() + "   in progress... " + kBr + kBr);
    progress(2.0F);
    let_events_run();
    const BatchSteps& steps = batch_steps();
    (layout == 2 ? steps.fixed_input_static : steps.fixed_input_static_cvar)();
    if (model::checks().Input_ok == 0) {
      refused_fixed_input_text();
      progress(0.0F);
      return;
    }
    finished_fixed_input_text();
    progress(3.0F);
    if (!Excel_select_worksheet("variable_input_result")) {
      stopped_at_sheet();
      return;
    }
    append("Arbeitsblatt    " + sheet() + "    wird bearbeitet." + kBr + kBr,
           "Calculation excel sheet    " + sheet() + "   in progress." + kBr + kBr);
    progress(4.0F);
    (layout == 2 ? steps.rows_static : steps.rows_static_cvar)();
    if (model::checks().Input_ok == 0) return;
    scope.save_and_finish();
  } catch (const RuntimeError& e) {
    int16_t line = 0;
    const int16_t action =
        Handle_runtime_error(e, line, kModule, "S_00_io_excel_gesamt_rahmen_stat");
    // Leaving closes the workbook with what was written; an end of the
    // program does so as well, on its way out.
    if (action != action::kLeaveProcedure && action != action::kResumeNext &&
        action != action::kLeave)
      throw EndProgram();
  }
}

void S_100_io_excel_gesamt_rahmen_transient() {
  FrameScope scope;
  auto& x = model::excel();
  try {
    x.Excel_progress_text1.clear();
    x.Excel_progress_text2.clear();
    model::checks().Input_ok = -1;
    const int16_t mode = model::settings().Excel_Zelle_Array_Schreiben_Merker;
    if (mode != 1 && mode != 2) {
      refuse_setting("Excel_Zelle_Array_Schreiben_Merker", mode);
      return;
    }
    S_01_io_excel_arbeitsmappe_auswaehlen();
    if (model::error_context().Err_action != 0) return;
    scope.busy();
    opening_text();
    progress(1.0F);
    const WorkbookOpened opened = Excel_open_workbook(x.Excel_workbook_path);
    if (!opened) {
      stopped_at_workbook(opened);
      return;
    }
    hidden_files_notice(opened);
    if (!Excel_select_worksheet("fixed_input")) {
      stopped_at_sheet();
      return;
    }
    append("Arbeitsblatt   " + sheet() + "   wird bearbeitet" + kBr,
           "Calculation excel sheet    " + sheet() + "   in progress... " + kBr);
    let_events_run();
    if (x.Excel_abort_requested == 1) return;
    const BatchSteps& steps = batch_steps();
    steps.fixed_input_transient();
    if (model::checks().Input_ok == 0) {
      refused_fixed_input_text();
      progress(0.0F);
      return;
    }
    finished_fixed_input_text();
    if (!Excel_select_worksheet("variable_input_result")) {
      stopped_at_sheet();
      return;
    }
    append("Arbeitsblatt    " + sheet() + "    wird bearbeitet." + kBr,
           "Calculation excel sheet    " + sheet() + "   in progress." + kBr);
    progress(2.0F);
    let_events_run();
    (mode == 1 ? steps.rows_transient_cells : steps.rows_transient_array)();
    let_events_run();
    if (model::checks().Input_ok == 0) return;
    scope.save_and_finish();
  } catch (const RuntimeError& e) {
    if (frm_excel_io_loaded()) frm_excel_io().Label5->setVisible(false);
    const int n = e.number();
    if (n == 3021 || n == 424 || n == 462 || n == 463) return;
    int16_t line = 0;
    // Whatever the handler decides, the batch ends here and the program
    // goes on.
    Handle_runtime_error(e, line, kModule, "S_100_io_excel_gesamt_rahmen_transient");
  }
}

}  // namespace kelo::excel
