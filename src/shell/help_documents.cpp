#include "shell/help_documents.h"

#include "common/host.h"
#include "common/system_reason.h"
#include "model/model.h"
#include "platform/shell.h"
#include "platform/shipped_data.h"

namespace kelo::shell {

std::string pdf_viewer_advice(int16_t language) {
  const std::string paste(kPasteIndent);
  if (language == 1)
    return "Ein installiertes PDF-Leseprogramm machen Sie in den Einstellungen der "
           "Desktop-Umgebung zum Programm für PDF-Dateien, oder mit\r\n" +
           paste +
           "xdg-mime default PROGRAMM.desktop application/pdf\r\n"
           "PROGRAMM.desktop: der Name der Datei des Leseprogrammes im Ordner\r\n" +
           std::string(kNameIndent) + "/usr/share/applications\r\n";
  return "Make an installed PDF viewer the program for PDF files in the desktop's settings, "
         "or with\r\n" +
         paste +
         "xdg-mime default VIEWER.desktop application/pdf\r\n"
         "VIEWER.desktop: the name of the viewer's file in the folder\r\n" +
         std::string(kNameIndent) + "/usr/share/applications\r\n";
}

namespace {

std::string no_application_lines(bool de) {
  if (de)
    return "ist nicht mit einer Anwendung verknüpft.\r\n"
           "Zum Lesen dieses Dokumentes ist die Installation\r\n"
           "eines PDF-Leseprogrammes auf ihrem PC erforderlich.\r\n"
           "(z.B. Adobe Reader oder ein anderes PDF-Leseprogramm)\r\n";
  return "is not associated with an application.\r\n"
         "Please install a PDF-Document Reader\r\n"
         "(for example Adobe Reader or another PDF viewer)\r\n";
}

// Exit codes 4 and 1, or a killed opener: on most desktops the opener ends
// with 4 also where nothing is set for the type, so the advice holds too.
std::string viewer_failed_lines(bool de) {
  return de ? "konnte vom Programm für PDF-Dateien nicht geöffnet werden (bei manchen "
              "Desktop-Umgebungen heißt das auch, dass keines eingerichtet ist).\r\n"
            : "could not be opened by the program set for PDF files (on some desktops "
              "this also means that none is set).\r\n";
}

std::string opener_missing_lines(bool de) {
  return (de ? "konnte nicht geöffnet werden: xdg-open, das Öffnungsprogramm der "
               "Desktop-Umgebung, fehlt auf diesem Rechner. Installieren Sie es "
               "(Debian-Paket xdg-utils) als root:\r\n"
             : "could not be opened: xdg-open, the desktop's opener, is missing on this "
               "computer. Install it (Debian package xdg-utils) as root:\r\n") +
         std::string(kPasteIndent) + "apt-get install xdg-utils\r\n";
}

}  // namespace

std::string help_open_failure_text(const std::string& path, int r, int16_t language) {
  const bool de = language == 1;
  std::string m = std::string(kNameIndent) + path + "\r\n";
  switch (r) {
    case 2:
      m += de ? "Datei wurde nicht gefunden.\r\n" : "file was not found.\r\n";
      break;
    case 3:
      m += de ? "Pfad wurde nicht gefunden.\r\n" : "path not found.\r\n";
      break;
    case 31:
      m += no_application_lines(de) + pdf_viewer_advice(language);
      break;
    case kHelpViewerFailed:
      m += viewer_failed_lines(de) + pdf_viewer_advice(language);
      break;
    case kHelpOpenerMissing:
      m += opener_missing_lines(de);
      break;
    default:
      m += (de ? "Fehlernumer(retval) = " : "Error(retval) number = ") + std::to_string(r) + "\r\n";
      break;
  }
  return m;
}

namespace {

int result_of(const platform::OpenerEnd& end) {
  using Kind = platform::OpenerEnd::Kind;
  if (end.kind == Kind::kNotStarted) return kHelpOpenerMissing;
  if (end.kind == Kind::kExited && end.exit_code == platform::kOpenerFileNotFound)
    return platform::kOpenFileNotFound;
  if (end.kind == Kind::kExited && end.exit_code == platform::kOpenerToolNotFound)
    return platform::kOpenNoApplication;
  return kHelpViewerFailed;
}

// An opener that ended after its first seconds had the viewer up: what ends
// it then says nothing about opening the document.
bool document_was_shown(const platform::OpenerEnd& end) {
  if (end.opened()) return true;
  return end.kind != platform::OpenerEnd::Kind::kNotStarted && end.ran_for >= kHelpViewerShownAfter;
}

}  // namespace

void open_help_file(const std::string& path, std::function<void(int result)> failed) {
  if (const int r = platform::check_document(path); r != 0) {
    failed(r);
    return;
  }
  // The opener may run as long as the viewer it started: watched, not
  // waited for, so the windows stay usable.
  if (!platform::open_document_in_background(path, [failed](const platform::OpenerEnd& end) {
        if (!document_was_shown(end)) failed(result_of(end));
      }))
    failed(platform::kOpenFileNotFound);
}

void Open_help_document(QWidget*, int slot, const std::string& german, const std::string& english) {
  auto& t = model::titles();
  const int16_t lang = model::language().UI_language;
  if (slot < 1 || slot > 3) return;
  std::string& slot_path = t.Pdf_paths[static_cast<std::size_t>(slot - 1)];
  if (lang == 1 || lang == 2)
    slot_path = platform::help_document_path(lang == 1 ? german : english);
  open_help_file_saying_why(slot_path, lang);
}

void open_help_file_saying_why(const std::string& path, int16_t language) {
  open_help_file(path, [path, language](int r) {
    if (language != 1 && language != 2) return;
    auto& msg = model::messages();
    msg.Msg_text = help_open_failure_text(path, r, language);
    host().message_box(msg.Msg_text, mb::kCritical, language == 1 ? "Fehlermeldung" : "Error");
  });
}

}  // namespace kelo::shell
