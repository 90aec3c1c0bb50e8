/*
 * Sends a finished platform::Document either to the program's single QPrinter or to a PDF file.
 * deliver_to_printer picks the route. A printer set to PDF output goes through print_to_file, and
 * a system without printers falls back to save_as_pdf. Otherwise print_document draws every sheet
 * as one job and restores the printer's orientation and colour mode afterwards. Both PDF routes
 * share choose_and_write_pdf, which asks for the path, refuses read-only files and shows one
 * message on failure. save_as_pdf remembers the folder it last used for the rest of the run.
 */
#include "print/delivery.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <memory>
#include <optional>

#include "common/host.h"
#include "common/runtime_error.h"
#include "common/system_reason.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "platform/safe_file.h"
#include "shell/hooks.h"

namespace kelo::print {
namespace {

// Sheets are laid out in twips, so printer dots per inch divided by 1440 gives dots per twip. For
// example, 1200 dpi gives about 0.833.
constexpr double kTwipsPerInch = 1440.0;
// The printer could not be reached.
constexpr int kPrinterError = 482;

QPageLayout::Orientation qt_orientation(platform::Orientation o) {
  return o == platform::Orientation::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Orientation and colour mode as the printer had them before the printout.
class PrinterSettingsBack {
 public:
  // The settings are captured on construction, and the destructor writes them back. Every return
  // or throw after this object exists therefore restores the printer.
  explicit PrinterSettingsBack(QPrinter& p)
      : printer_(p), orientation_(p.pageLayout().orientation()), colour_(p.colorMode()) {}
  ~PrinterSettingsBack() {
    printer_.setPageOrientation(orientation_);
    printer_.setColorMode(colour_);
  }
  PrinterSettingsBack(const PrinterSettingsBack&) = delete;
  PrinterSettingsBack& operator=(const PrinterSettingsBack&) = delete;

 private:
  QPrinter& printer_;
  QPageLayout::Orientation orientation_;
  QPrinter::ColorMode colour_;
};

// This stays empty until the first save_as_pdf, then holds the folder of the last path chosen
// there. It is kept only in memory for this run.
std::string last_pdf_folder;

// Kinds 1 to 5 give that sheet's default name, in German when the UI language is 1. Any other kind
// gives the neutral name.
std::string pdf_file_name(int16_t kind) {
  const bool german = model::language().UI_language == 1;
  switch (kind) {
    case 1:
      return german ? "Kelo_Bericht.pdf" : "Kelo_report.pdf";
    case 2:
      return german ? "Kelo_Graphik_stationaer.pdf" : "Kelo_steady_graph.pdf";
    case 3:
      return german ? "Kelo_Graphik_transient.pdf" : "Kelo_transient_graph.pdf";
    case 4:
      return german ? "Kelo_Tabelle_transient.pdf" : "Kelo_transient_table.pdf";
    case 5:
      return german ? "Kelo_Kurzschluss.pdf" : "Kelo_short_circuit.pdf";
    default:
      return "Kelo.pdf";
  }
}

}  // namespace

QPrinter& app_printer() {
  // The function-local static is built on the first call and kept until exit. It starts in grey
  // scale.
  static std::unique_ptr<QPrinter> printer = [] {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setFullPage(false);
    p->setColorMode(QPrinter::GrayScale);
    p->setDocName(QStringLiteral("Kelo"));
    return p;
  }();
  return *printer;
}

void print_document(const platform::Document& doc, QPrinter& printer) {
  // An empty document returns before the printer is touched, so no job starts and nothing needs
  // restoring.
  if (doc.empty()) return;
  PrinterSettingsBack back(printer);
  platform::BusyPointer busy;
  // The first sheet's orientation is set before the painter begins the job. A landscape first
  // sheet switches the job to colour, and a portrait one to grey scale.
  const bool landscape = doc.sheet(0).orientation == platform::Orientation::kLandscape;
  printer.setPageOrientation(qt_orientation(doc.sheet(0).orientation));
  printer.setColorMode(landscape ? QPrinter::Color : QPrinter::GrayScale);
  QPainter painter;
  // An invalid printer and a painter that cannot begin both raise the same printer error.
  if (!printer.isValid() || !painter.begin(&printer)) throw RuntimeError(kPrinterError);
  const double resolution = printer.resolution();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const platform::Sheet& sheet = doc.sheet(i);
    // From the second sheet on, the orientation is set before newPage so the new page takes it. A
    // failed newPage ends the painter before throwing.
    if (i > 0) {
      printer.setPageOrientation(qt_orientation(sheet.orientation));
      if (!printer.newPage()) {
        painter.end();
        throw RuntimeError(kPrinterError);
      }
    }
    // Two scales are passed: dots per twip, and printer dots per paper pixel based on
    // kPaperPixelsPerInch.
    platform::render_sheet(sheet, painter, resolution / kTwipsPerInch,
                           resolution / platform::kPaperPixelsPerInch);
  }
  if (!painter.end()) throw RuntimeError(kPrinterError);
}

namespace {

// Asks for the file (an existing one only after the overwrite question) and
// writes the document there; a file that may not be replaced is refused
// before the PDF is drawn. One message on a failure, naming the file and why.
// Returns the chosen path, or nothing on cancel.
std::optional<std::string> choose_and_write_pdf(const platform::Document& doc,
                                                shell::FileChoice choice) {
  // The PDF filter, suffix and overwrite question are forced, whatever the caller put in the
  // choice.
  choice.filter = "PDF (*.pdf)";
  choice.default_suffix = "pdf";
  choice.confirm_overwrite = true;
  const std::optional<std::string> path = shell::choose_save_file(choice);
  // An empty result is a cancel: nothing is written and no message is shown.
  if (!path) return path;
  const bool german = model::language().UI_language == 1;
  std::string text;
  // The read-only check comes before write_pdf, so a refused file is never drawn.
  if (platform::is_read_only_file(*path)) {
    text = (german ? "Die PDF-Datei ist schreibgesch\u00fctzt und wurde nicht ersetzt:\r\n"
                   : "The PDF file is read-only and was not replaced:\r\n") +
           std::string(kNameIndent) + *path;
  } else {
    platform::PdfWritten written;
    {
      platform::BusyPointer busy;
      written = platform::write_pdf(doc, *path);
    }
    if (written) return path;
    // The sticky-folder fault gets the same message plus advice to pick another name or folder.
    if (written.file.fault == platform::FileFault::kStickyFolder)
      text = (german ? "Die PDF-Datei wurde nicht ersetzt:" : "The PDF file was not replaced:") +
             name_on_own_line(*path) + platform::pdf_failure_sentence(written, german) +
             (german ? " Bitte speichern Sie das PDF unter einem anderen Namen oder in einem "
                       "eigenen Ordner."
                     : " Please save the PDF under another name or in a folder of your own.");
    else
      text = (german ? "Die PDF-Datei konnte nicht geschrieben werden:"
                     : "The PDF file could not be written:") +
             name_on_own_line(*path) + platform::pdf_failure_sentence(written, german);
  }
  host().message_box(text, mb::kOk + mb::kCritical, german ? "PDF-Datei" : "PDF file");
  // A failed write still returns the path, so callers keep the folder or name the user picked.
  return path;
}

}  // namespace

void save_as_pdf(const platform::Document& doc, int16_t kind, QWidget* parent) {
  shell::FileChoice choice;
  choice.parent = parent;
  choice.title = model::language().UI_language == 1 ? "Als PDF speichern" : "Save as PDF";
  // The first save of the run starts in the user's documents folder.
  if (last_pdf_folder.empty())
    last_pdf_folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  choice.folder = last_pdf_folder;
  choice.file_name = pdf_file_name(kind);
  // The folder is remembered after every non-cancelled choice, including one whose write failed.
  if (const std::optional<std::string> path = choose_and_write_pdf(doc, choice))
    last_pdf_folder = QFileInfo(QString::fromStdString(*path)).absolutePath().toStdString();
}

namespace {

// The printer set to print into a file: the name is asked for every time,
// starting with the printer's, and the PDF goes through the same checked
// save as "save as PDF"; the name chosen becomes the printer's.
void print_to_file(const platform::Document& doc, int16_t kind, QPrinter& printer,
                   QWidget* parent) {
  shell::FileChoice choice;
  choice.parent = parent;
  choice.title = model::language().UI_language == 1 ? "Drucken in Datei" : "Print to file";
  const QFileInfo current(printer.outputFileName());
  // With no output file yet, the dialog starts in the home folder with the default name for the
  // kind. Otherwise it starts at the printer's current file.
  if (printer.outputFileName().isEmpty()) {
    choice.folder = QDir::homePath().toStdString();
    choice.file_name = pdf_file_name(kind);
  } else {
    choice.folder = current.absolutePath().toStdString();
    choice.file_name = current.absoluteFilePath().toStdString();
  }
  // The printer takes the chosen name even after a failed write, because choose_and_write_pdf
  // returns the path then too.
  if (const std::optional<std::string> path = choose_and_write_pdf(doc, choice))
    printer.setOutputFileName(QString::fromStdString(*path));
}

}  // namespace

void deliver_to_printer(const platform::Document& doc, int16_t kind, QWidget* parent) {
  if (doc.empty()) return;
  QPrinter& printer = app_printer();
  // The PDF-output check comes first, so a printer switched to file output never prints to paper
  // even when printers exist.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    print_to_file(doc, kind, printer, parent);
    return;
  }
  // With no printers installed, the document is saved as a PDF instead.
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    save_as_pdf(doc, kind, parent);
    return;
  }
  print_document(doc, printer);
}

}  // namespace kelo::print
