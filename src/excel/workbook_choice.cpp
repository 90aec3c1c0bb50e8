/*
 * Lets the user pick the batch's workbook in a file dialog, refusing a pick that is one of the
 * reserved template names in the data folder and asking again until a permitted file is chosen or
 * the dialog is cancelled. Both paths are canonicalized before being compared, ignoring case. A
 * permitted path is stored in Excel_workbook_path; a cancel goes to Handle_runtime_error instead.
 * Err_action is reset to 0 on entry.
 */
#include "excel/workbook_choice.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <system_error>

#include "model/error_handler.h"
#include "common/host.h"
#include "excel/frm_excel_io.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/hooks.h"

namespace kelo::excel {
namespace {

namespace fs = std::filesystem;

// What to do instead: a template is never worked on itself.
constexpr const char* kCopyGerman =
    "(Kopieren Sie die Vorlage in ein anderes Verzeichnis oder unter anderem Namen und wählen "
    "Sie die Kopie.)";
constexpr const char* kCopyEnglish =
    "(Copy the template to another folder or name and select the copy.)";

// weakly_canonical resolves the part of the path that exists, links included; if it fails, the
// path is only normalized lexically, so "." and ".." segments still drop out.
QString canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) p = fs::path(path).lexically_normal();
  return QString::fromStdString(p.string());
}

}  // namespace

std::string reserved_template_name(const std::string& path) {
  const std::string& folder = model::settings().Data_folder;
  // With no data folder or no path, no name can match, so nothing counts as reserved.
  if (folder.empty() || path.empty()) return {};
  const QString chosen = canonical(path);
  for (const char* name : kReservedTemplateNames) {
    const QString reserved = canonical((fs::path(folder) / name).string());
    // A pick that differs from folder/name only in letter case, or by "." and ".." segments, is
    // still refused; the name is returned as it is listed.
    if (chosen.compare(reserved, Qt::CaseInsensitive) == 0) return name;
  }
  return {};
}

std::string template_refusal_text(const std::string& name) {
  const std::string br = "\r\n";
  switch (model::language().UI_language) {
    case 1:
      return "Der Name " + name + " ist in diesem Verzeichnis" + br +
             "fest definiert. Es darf keine weitere Excel-Arbeitsmappe " + br +
             "diesen Namens angelegt werden ! " + br + "Bitte korrigieren Sie ihre Eingabe !" + br +
             kCopyGerman + br;
    case 2:
      return "The file name:" + br + name + br + "is used in this directory." + br +
             "You are not allowed to create another" + br + "excel workbook with this name ! " +
             br + "Please correct your input !" + br + kCopyEnglish + br;
    // For any other language the text is empty; the caller then shows no box but still asks again.
    default:
      return {};
  }
}

void S_01_io_excel_arbeitsmappe_auswaehlen() {
  auto& ctx = model::error_context();
  ctx.Err_action = 0;
  // What the dialog keeps from its last use when the language gives none.
  static shell::FileChoice last;
  for (;;) {
    shell::FileChoice choice = last;
    choice.parent = frm_excel_io_loaded() ? &frm_excel_io() : nullptr;
    const int16_t lang = model::language().UI_language;
    if (lang == 1) {
      choice.title = "Auswahl Excel-Arbeitsmappe Berechnung ...";
      choice.filter = "Excel-Dateien (*.xlsx);;Alle Dateien (*)";
      choice.folder = model::settings().Calc_data_dir;
    } else if (lang == 2) {
      choice.title = "Select excel calculation workbook ...";
      choice.filter = "Excel files (*.xlsx);;All files (*)";
      choice.folder = model::settings().Calc_data_dir;
    }
    choice.default_suffix = "xlsx";
    // The dialog always opens without a proposed file name.
    choice.file_name.clear();
    last = choice;
    last.parent = nullptr;
    const std::optional<std::string> chosen = shell::choose_open_file(choice);
    // Cancelling is the only way out without a permitted file; Excel_workbook_path keeps its old
    // value.
    if (!chosen) {
      int16_t line = 0;
      Handle_runtime_error(RuntimeError(32755, "Cancel was selected"), line, "MODUL02EXCEL",
                           "S_01_io_excel_arbeitsmappe_auswaehlen");
      return;
    }
    const std::string reserved = reserved_template_name(*chosen);
    if (reserved.empty()) {
      model::excel().Excel_workbook_path = *chosen;
      return;
    }
    const std::string text = template_refusal_text(reserved);
    if (!text.empty()) {
      model::messages().Msg_text = text;
      // The loop then opens the dialog again for another choice.
      host().message_box(text, mb::kOk, model::titles().Title_strings_current[2]);
    }
  }
}

}  // namespace kelo::excel
