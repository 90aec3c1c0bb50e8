/*
 * Starts the desktop opener for a workbook without waiting, and reports a failure in a message box
 * in the interface language. The message text is built by workbook_open_failure_text from how the
 * opener ended: a missing file, a missing or crashed xdg-open, or an exit code. The text is German
 * for language 1 and English for every other language, matching the box title chosen in
 * report_failure.
 */
#include "shell/open_workbook.h"

#include "common/host.h"
#include "common/system_reason.h"
#include "model/model.h"
#include "platform/shell.h"

namespace kelo::shell {
namespace {

void report_failure(const std::string& path, const platform::OpenerEnd& end) {
  const int16_t language = model::language().UI_language;
  host().message_box(workbook_open_failure_text(path, end, language), mb::kCritical,
                     language == 1 ? "Fehlermeldung" : "Error");
}

}  // namespace

std::string workbook_open_failure_text(const std::string& path, const platform::OpenerEnd& end,
                                       int16_t language) {
  using Kind = platform::OpenerEnd::Kind;
  const bool german = language == 1;
  const std::string text = (german ? "Die Arbeitsmappe" : "The workbook") + name_on_own_line(path);
  // Only this case omits the "cannot be opened" wording.
  if (end.kind == Kind::kExited && end.exit_code == platform::kOpenerFileNotFound)
    return text + (german ? "wurde nicht gefunden." : "was not found.");
  const std::string cannot = german ? "kann nicht geöffnet werden: " : "cannot be opened: ";
  if (end.kind == Kind::kNotStarted)
    return text + cannot +
           (german ? "xdg-open fehlt auf diesem Rechner (es gehört zum Paket xdg-utils)."
                   : "xdg-open is missing on this computer (it comes with the package xdg-utils).");
  if (end.kind == Kind::kCrashed)
    return text + cannot + (german ? "xdg-open wurde abgebrochen." : "xdg-open was aborted.");
  // Only exited openers remain here; codes other than the two named ones are quoted in the text.
  switch (end.exit_code) {
    case platform::kOpenerToolNotFound:
      return text + cannot +
             (german ? "Auf diesem Rechner ist kein Programm für .xlsx eingerichtet."
                     : "no program is set up for .xlsx on this computer.");
    case platform::kOpenerActionFailed:
      return text + cannot +
             (german ? "Das für .xlsx eingerichtete Programm konnte sie nicht öffnen, "
                       "oder es ist keines eingerichtet."
                     : "the program set up for .xlsx could not open it, or none is set up.");
    default:
      return text + cannot +
             (german ? "xdg-open ist gescheitert (Rückgabewert " : "xdg-open failed (exit code ") +
             std::to_string(end.exit_code) + ").";
  }
}

void Open_workbook_in_program(const std::string& path) {
  if (path.empty()) return;
  // The opener ends on the interface thread's event loop, where the box
  // belongs; the dialog that asked may be closed by then.
  if (!platform::open_document_in_background(path, [path](const platform::OpenerEnd& end) {
        if (!end.opened()) report_failure(path, end);
      }))
    report_failure(path, {platform::OpenerEnd::Kind::kExited, platform::kOpenerFileNotFound});
}

}  // namespace kelo::shell
