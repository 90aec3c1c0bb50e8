#include "excel/excel_layer.h"

#include <memory>
#include <optional>

#include "common/error_handler.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"

namespace kelo::excel {
namespace {

constexpr const char* kModule = "MODUL02EXCEL";

std::unique_ptr<platform::Workbook>& current() {
  static std::unique_ptr<platform::Workbook> workbook;
  return workbook;
}

bool german() {
  return model::language().UI_language == 1;
}

void show_problem(const std::string& text) {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  model::messages().Msg_text = text;
  host().message_box(text, mb::kOk + mb::kCritical,
                     german() ? "Excel-Arbeitsmappe" : "Excel workbook");
}

std::string open_problem_text(const std::string& path, platform::WorkbookProblem problem,
                              const std::string& detail) {
  const bool de = german();
  std::string m =
      (de ? "Die Arbeitsmappe" : "The workbook") + std::string("\r\n   ") + path + "\r\n";
  switch (problem) {
    case platform::WorkbookProblem::kNotFound:
      m += de ? "wurde nicht gefunden." : "was not found.";
      break;
    case platform::WorkbookProblem::kNotAFile:
      m += de ? "ist keine Datei." : "is not a file.";
      break;
    case platform::WorkbookProblem::kUnreadable:
      m += (de ? "kann nicht gelesen werden: " : "cannot be read: ") + detail;
      break;
    case platform::WorkbookProblem::kLocked:
      m += de ? "ist in einem anderen Programm geöffnet (Sperrdatei "
              : "is open in another program (lock file ";
      m += detail + ").\r\n";
      m += de ? "Bitte schließen Sie sie dort und starten Sie die Berechnung erneut."
              : "Please close it there and start the calculation again.";
      break;
    case platform::WorkbookProblem::kNotAWorkbook:
      m += de ? "ist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt"
              : "is no Excel workbook (.xlsx), or it is damaged";
      m += detail.empty() ? std::string(".") : " (" + detail + ").";
      m += "\r\n";
      m += de ? "Bitte wählen Sie eine gültige Arbeitsmappe aus."
              : "Please select a valid workbook.";
      break;
    case platform::WorkbookProblem::kNone:
      break;
  }
  return m;
}

}  // namespace

bool Excel_open_workbook(const std::string& path) {
  Excel_close();
  platform::WorkbookOpening opening = platform::Workbook::open(path);
  if (!opening.workbook) {
    show_problem(open_problem_text(path, opening.problem, opening.detail));
    return false;
  }
  current() = std::move(opening.workbook);
  return true;
}

bool Excel_select_worksheet(const std::string& name) {
  model::excel().Excel_sheet_name = name;
  if (!current()) throw RuntimeError(91);
  const platform::SheetSelection s = current()->select_sheet(name);
  if (s == platform::SheetSelection::kSelected) return true;
  // Nothing of this workbook is saved: the batch has not worked on it.
  const std::string path = current()->path();
  Excel_discard();
  if (s == platform::SheetSelection::kMissing) {
    int16_t line = 0;
    Handle_runtime_error(RuntimeError(err::kSubscript), line, kModule, "Excel_select_worksheet");
  } else {
    show_problem(german() ? "Das Arbeitsblatt   " + name + "\r\nder Arbeitsmappe\r\n   " + path +
                                "\r\nist beschädigt und kann nicht gelesen werden."
                          : "The worksheet   " + name + "\r\nof the workbook\r\n   " + path +
                                "\r\nis damaged and cannot be read.");
  }
  return false;
}

platform::CellValue Excel_read_value(int32_t row, int32_t column) {
  if (!current()) throw RuntimeError(91);
  return current()->read(row, column);
}

excel_core::SheetCell Excel_read_sheet_cell(int32_t row, int32_t column) {
  using excel_core::CellKind;
  const platform::CellValue v = Excel_read_value(row, column);
  switch (v.kind) {
    case platform::CellKind::kEmpty:
      return {};
    case platform::CellKind::kNumber:
      return excel_core::SheetCell::of_number(v.number);
    case platform::CellKind::kText:
      return excel_core::SheetCell::of_text(v.text);
    case platform::CellKind::kRefused:
      return {CellKind::kRefused, 0.0, v.text, v.formula_without_value};
  }
  return {};
}

std::string Excel_read_cell(int32_t row, int32_t column) {
  return platform::cell_text(Excel_read_value(row, column));
}

void Excel_write_cell(int32_t row, int32_t column, std::string_view text) {
  if (!current()) throw RuntimeError(91);
  current()->write_text(row, column, text);
}

void Excel_write_number(int32_t row, int32_t column, double value) {
  if (!current()) throw RuntimeError(91);
  current()->write_number(row, column, value);
}

void Excel_clear_block(int32_t row, int32_t column, int32_t rows, int32_t columns) {
  if (!current()) throw RuntimeError(91);
  current()->clear(row, column, rows, columns);
}

bool Excel_close() {
  std::unique_ptr<platform::Workbook> workbook = std::move(current());
  if (!workbook) return true;
  std::string error;
  if (workbook->save(error)) return true;
  show_problem(german() ? "Die Arbeitsmappe\r\n   " + workbook->path() +
                              "\r\nkonnte nicht gespeichert werden: " + error +
                              "\r\nDie Datei ist unverändert."
                        : "The workbook\r\n   " + workbook->path() +
                              "\r\ncould not be saved: " + error + "\r\nThe file is unchanged.");
  return false;
}

void Excel_discard() {
  current().reset();
}

bool workbook_is_open() {
  return current() != nullptr;
}

}  // namespace kelo::excel
