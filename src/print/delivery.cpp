#include "print/delivery.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <memory>

#include "common/host.h"
#include "common/runtime_error.h"
#include "diagrams/busy_cursor.h"
#include "model/model.h"
#include "shell/hooks.h"

namespace kelo::print {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kPaperPixelsPerInch = 600.0;
// The printer could not be reached.
constexpr int kPrinterError = 482;

QPageLayout::Orientation qt_orientation(platform::Orientation o) {
  return o == platform::Orientation::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Orientation and colour mode as the printer had them before the printout.
class PrinterSettingsBack {
 public:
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

std::string last_pdf_folder;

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
  if (doc.empty()) return;
  PrinterSettingsBack back(printer);
  diagrams::BusyCursor busy;
  const bool landscape = doc.sheet(0).orientation == platform::Orientation::kLandscape;
  printer.setPageOrientation(qt_orientation(doc.sheet(0).orientation));
  printer.setColorMode(landscape ? QPrinter::Color : QPrinter::GrayScale);
  QPainter painter;
  if (!printer.isValid() || !painter.begin(&printer)) throw RuntimeError(kPrinterError);
  const double resolution = printer.resolution();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const platform::Sheet& sheet = doc.sheet(i);
    if (i > 0) {
      printer.setPageOrientation(qt_orientation(sheet.orientation));
      if (!printer.newPage()) {
        painter.end();
        throw RuntimeError(kPrinterError);
      }
    }
    platform::render_sheet(sheet, painter, resolution / kTwipsPerInch,
                           resolution / kPaperPixelsPerInch);
  }
  if (!painter.end()) throw RuntimeError(kPrinterError);
}

void save_as_pdf(const platform::Document& doc, int16_t kind, QWidget* parent) {
  const int16_t language = model::language().UI_language;
  shell::FileChoice choice;
  choice.parent = parent;
  choice.title = language == 1 ? "Als PDF speichern" : "Save as PDF";
  if (last_pdf_folder.empty())
    last_pdf_folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  choice.folder = last_pdf_folder;
  choice.filter = "PDF (*.pdf)";
  choice.default_suffix = "pdf";
  choice.file_name = pdf_file_name(kind);
  const std::optional<std::string> path = shell::choose_save_file(choice);
  if (!path) return;
  last_pdf_folder = QFileInfo(QString::fromStdString(*path)).absolutePath().toStdString();
  std::string failure;
  {
    diagrams::BusyCursor busy;
    failure = platform::write_pdf(doc, *path);
  }
  if (failure.empty()) return;
  const std::string text = language == 1
                               ? "Die PDF-Datei konnte nicht geschrieben werden:\r\n" + *path
                               : "The PDF file could not be written:\r\n" + *path;
  host().message_box(text, mb::kOk + mb::kCritical, language == 1 ? "PDF-Datei" : "PDF file");
}

void deliver_to_printer(const platform::Document& doc, int16_t kind, QWidget* parent) {
  if (doc.empty()) return;
  QPrinter& printer = app_printer();
  const bool into_file =
      printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  if (!into_file && QPrinterInfo::availablePrinters().isEmpty()) {
    save_as_pdf(doc, kind, parent);
    return;
  }
  print_document(doc, printer);
}

}  // namespace kelo::print
