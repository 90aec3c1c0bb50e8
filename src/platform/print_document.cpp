#include "platform/print_document.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace kelo::platform {
namespace {

constexpr double kTwipsPerInch = 1440.0;
// Pen widths on paper: a drawing pixel is 1/600 inch.
constexpr double kPaperPixelsPerInch = 600.0;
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

std::string write_pdf(const Document& document, const std::string& path) {
  const QString target = QString::fromStdString(path);
  const QString part = target + QStringLiteral(".part");
  QFile::remove(part);
  bool drawn = false;
  {
    QPdfWriter writer(part);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Kelo V.8.1"));
    writer.setTitle(QFileInfo(target).completeBaseName());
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
  if (!drawn || QFileInfo(part).size() == 0) {
    QFile::remove(part);
    return "The PDF file could not be written: " + path;
  }
  if (QFile::exists(target) && !QFile::remove(target)) {
    QFile::remove(part);
    return "The PDF file is in use and could not be replaced: " + path;
  }
  if (!QFile::rename(part, target)) {
    QFile::remove(part);
    return "The PDF file could not be written: " + path;
  }
  return {};
}

}  // namespace kelo::platform
