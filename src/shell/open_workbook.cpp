#include "shell/open_workbook.h"

#include "common/host.h"
#include "model/model.h"
#include "platform/shell.h"

namespace kelo::shell {
namespace {

void report_failure(const std::string& path, bool found) {
  const int16_t language = model::language().UI_language;
  host().message_box(workbook_open_failure_text(path, found, language), mb::kCritical,
                     language == 1 ? "Fehlermeldung" : "Error");
}

}  // namespace

std::string workbook_open_failure_text(const std::string& path, bool found, int16_t language) {
  const bool german = language == 1;
  std::string text = (german ? "Die Arbeitsmappe\r\n" : "The workbook\r\n") + path + "\r\n";
  if (!found) return text + (german ? "wurde nicht gefunden." : "was not found.");
  return text + (german ? "kann nicht geöffnet werden: Auf diesem Rechner ist kein Programm\r\n"
                          "zum Öffnen von Excel-Arbeitsmappen (.xlsx) eingerichtet."
                        : "cannot be opened: no program is set up on this computer\r\n"
                          "to open Excel workbooks (.xlsx).");
}

void Open_workbook_in_program(const std::string& path) {
  if (path.empty()) return;
  // The opener ends on the interface thread's event loop, where the box
  // belongs; the dialog that asked may be closed by then.
  if (!platform::open_document_in_background(path, [path](bool opened) {
        if (!opened) report_failure(path, true);
      }))
    report_failure(path, false);
}

}  // namespace kelo::shell
