#include "platform/print_document.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "platform/safe_file.h"

namespace kelo::platform {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kPdfResolution = 1200;

QPageLayout::Orientation qt_orientation(Orientation o) {
  return o == Orientation::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

double Sheet::width() const {
  return orientation == Orientation::kLandscape ? kLandscapeSheetWidth : kPortraitSheetWidth;
}

double Sheet::height() const {
  return orientation == Orientation::kLandscape ? kLandscapeSheetHeight : kPortraitSheetHeight;
}

Canvas& Document::new_sheet(Orientation orientation) {
  auto sheet = std::make_unique<Sheet>();
  sheet->orientation = orientation;
  sheets_.push_back(std::move(sheet));
  return sheets_.back()->canvas;
}

void render_sheet(const Sheet& sheet, QPainter& painter, double device_per_twip, double pixel) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  PainterCanvas target(painter, device_per_twip, pixel);
  sheet.canvas.replay(target);
}

QImage sheet_image(const Sheet& sheet, double dpi) {
  const double scale = dpi / kTwipsPerInch;
  QImage image(static_cast<int>(sheet.width() * scale + 0.5),
               static_cast<int>(sheet.height() * scale + 0.5), QImage::Format_RGB32);
  const int dots_per_metre = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dots_per_metre);
  image.setDotsPerMeterY(dots_per_metre);
  image.fill(Qt::white);
  QPainter painter(&image);
  render_sheet(sheet, painter, scale, 1.0);
  return image;
}

bool is_complete_pdf(std::string_view bytes) {
  constexpr std::string_view kHeader = "%PDF-";
  constexpr std::string_view kTrailer = "%%EOF";
  if (bytes.substr(0, kHeader.size()) != kHeader) return false;
  if (bytes.ends_with("\r\n"))
    bytes.remove_suffix(2);
  else if (bytes.ends_with('\n') || bytes.ends_with('\r'))
    bytes.remove_suffix(1);
  return bytes.size() >= kHeader.size() + kTrailer.size() && bytes.ends_with(kTrailer);
}

PdfWritten write_pdf(const Document& document, const std::string& path) {
  using Problem = PdfWritten::Problem;
  const std::string real = resolved_path(path);
  if (FileResult replaceable = check_replaceable(real); !replaceable)
    return {Problem::kFile, std::move(replaceable)};
  // QPdfWriter does not report a failed write to a file, so the PDF is
  // drawn in memory and written with checked writes.
  QByteArray bytes;
  bool drawn = false;
  {
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {Problem::kNotDrawn, {}};
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Kelo V.8.1"));
    writer.setTitle(QFileInfo(QString::fromStdString(path)).completeBaseName());
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                          QPageLayout::Millimeter);
    writer.setPageOrientation(document.empty() ? QPageLayout::Portrait
                                               : qt_orientation(document.sheet(0).orientation));
    QPainter painter;
    if (painter.begin(&writer)) {
      const double scale = kPdfResolution / kTwipsPerInch;
      const double pixel = kPdfResolution / kPaperPixelsPerInch;
      for (std::size_t i = 0; i < document.size(); ++i) {
        const Sheet& sheet = document.sheet(i);
        if (i > 0) {
          writer.setPageOrientation(qt_orientation(sheet.orientation));
          writer.newPage();
        }
        render_sheet(sheet, painter, scale, pixel);
      }
      drawn = painter.end();
    }
  }
  const std::string_view pdf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!drawn) return {Problem::kNotDrawn, {}};
  if (!is_complete_pdf(pdf)) return {Problem::kIncomplete, {}};
  // What a save of this PDF left when it broke off; a young one may be
  // another instance's save in progress.
  remove_leftover_temp_files(real, kLeftoverTempAge);
  if (FileResult written = replace_file(path, pdf); !written)
    return {Problem::kFile, std::move(written)};
  return {};
}

std::string pdf_failure_sentence(const PdfWritten& written, bool german) {
  switch (written.problem) {
    case PdfWritten::Problem::kFile:
      return file_reason_sentence(written.file, german);
    case PdfWritten::Problem::kNotDrawn:
      return german ? "Das PDF konnte nicht gezeichnet werden." : "The PDF could not be drawn.";
    case PdfWritten::Problem::kIncomplete:
      return german ? "Das gezeichnete PDF ist unvollständig." : "The PDF drawn is incomplete.";
    case PdfWritten::Problem::kNone:
      break;
  }
  return {};
}

}  // namespace kelo::platform
