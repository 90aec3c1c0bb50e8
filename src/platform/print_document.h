#pragma once
// A printout as pages: each sheet is drawn once on a recording target and
// then delivered as often as needed, to the preview, a printer or a PDF
// file, so all of them show the same drawing and nothing is calculated
// twice. Positions are twips from the sheet's top left corner, which on
// paper is the corner of the printable area.

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/safe_file.h"

namespace kelo::platform {

enum class Orientation : int16_t { kPortrait = 1, kLandscape = 2 };

// The sheet sizes the layouts are made for, twips.
inline constexpr double kPortraitSheetWidth = 11200.0;
inline constexpr double kPortraitSheetHeight = 16600.0;
inline constexpr double kLandscapeSheetWidth = 15800.0;
inline constexpr double kLandscapeSheetHeight = 11200.0;

// The margin of a PDF page: where its printable area starts.
inline constexpr double kPdfMarginMm = 6.35;

// A drawing pixel on paper (DrawWidth 1), for the PDF and the printer alike:
// a pixel of a 150 dpi screen, 0.17 mm, so paper shows the pens the preview
// shows. Frames (3) are 0.51 mm, TB 601's curves (2) 0.34 mm; dashes are
// 1.02 mm with gaps of 0.51 mm, dots 0.17 mm with gaps of 0.34 mm. A whole
// number of pixels of a 150, 300 or 600 dpi page, so viewers and printers
// need not round the pens.
inline constexpr double kPaperPixelsPerInch = 150.0;

struct Sheet {
  Orientation orientation = Orientation::kPortrait;
  RecordingCanvas canvas;
  double width() const;
  double height() const;
};

class Document {
 public:
  // Starts the next sheet and returns the target to draw it on. The
  // targets of earlier sheets stay valid (a report writes its sheet count
  // on the first sheet last).
  Canvas& new_sheet(Orientation orientation);
  std::size_t size() const { return sheets_.size(); }
  bool empty() const { return sheets_.empty(); }
  const Sheet& sheet(std::size_t index) const { return *sheets_.at(index); }
  void clear() { sheets_.clear(); }

 private:
  std::vector<std::unique_ptr<Sheet>> sheets_;
};

// Draws a sheet on a painter whose origin is the sheet's corner, at
// device_per_twip device units per twip; a drawing pixel (DrawWidth 1) is
// `pixel` device units.
void render_sheet(const Sheet& sheet, QPainter& painter, double device_per_twip, double pixel);

// The sheet on white paper at a screen resolution.
QImage sheet_image(const Sheet& sheet, double dpi);

// Whether bytes look like a whole PDF file: the header at the start and the
// end-of-file trailer at the end (a line end may follow it).
bool is_complete_pdf(std::string_view bytes);

// Whether a PDF was written, and if not, why: the file (what replacing it
// met), or the drawing, which failed or came out incomplete.
struct PdfWritten {
  enum class Problem { kNone, kFile, kNotDrawn, kIncomplete };
  Problem problem = Problem::kNone;
  FileResult file;  // kFile
  explicit operator bool() const { return problem == Problem::kNone; }
};

// Writes the document as an A4 PDF file, each sheet on a page of its
// orientation; DrawWidth n is n/150 inch. A file that may not be replaced
// (read-only, no regular file, or a folder we may not write) is refused
// before anything is drawn. The PDF is drawn in memory, checked to be
// complete and then replaces the file whole (safe_file.h): on any failure
// the old file stays as it was.
PdfWritten write_pdf(const Document& document, const std::string& path);

// Why a PDF was not written, as a sentence in German or English.
std::string pdf_failure_sentence(const PdfWritten& written, bool german);

}  // namespace kelo::platform
