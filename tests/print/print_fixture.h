#pragma once
// A case ready for printing: the diagram test case with titles and an
// operator, the steady diagram window's cells as its loading leaves them,
// a transient run with the window's scales, the size of a recorded text
// and a reader of PDF pages.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "boxes_qt_app.h"
#include "diagram_case.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/core/transient_diagram.h"
#include "model/checks.h"
#include "model/model.h"
#include "platform/canvas.h"
#include "print/printout.h"
#include "rating/transient/transient.h"
#include "shell/hooks.h"
#include "support/oracle_programs.h"
#include "support/qt_program.h"
#include "support/qt_temp_dir.h"
#include "support/recording_host.h"

namespace kelo::test {

class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ensure_qt_application();
    start_diagram_case(Method::kTB601);
    model::titles().Title_strings_current = {
        "Current and temperature calculations of overhead conductors and busbars", "", "",
        "Version 8.1"};
    model::input().Editor_text = "  A. Tester ";
    model::print_control() = {};
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    model::context() = {};
    model::diagrams() = {};
    model::print_control() = {};
  }

  // What opening the steady diagram window leaves behind.
  static void open_steady_window() {
    diagrams::store_saved_copies();
    const diagrams::SteadySetup s = diagrams::steady_setup({});
    ASSERT_TRUE(s.ok) << s.message;
    model::diagrams().Graph_axes_steady = s.axes;
    model::diagrams().Steady_wind_speeds = s.winds;
  }

  // Two changes of state from the steady TB 601 point at 80 °C, solved.
  static double run_transient() {
    const steady::MethodOutcome out = steady::run_method(steady::Method::kTB601);
    EXPECT_TRUE(out.ok);
    const double i0 = out.current;
    auto& r = model::checks().Step_records;
    r = {};
    r[0] = {2, i0 * 1.3, 0.0, 15, 0};
    r[1] = {3, i0 * 0.6, 70.0, 0, 0};
    auto& rows = model::input().State_change_table;
    rows = {};
    for (std::size_t k = 0; k < 2; ++k) {
      rows[k].Kind = r[k].Kind;
      rows[k].New_current = r[k].Current;
      rows[k].New_temperature = r[k].Temperature;
      rows[k].Duration_minutes = r[k].Minutes;
      rows[k].Duration_seconds = r[k].Seconds;
    }
    model::checks().Last_result_point = {i0, 80.0};
    EXPECT_TRUE(transient::run_transient_of_case().ok);
    return i0;
  }

  // What opening the transient diagram window stores.
  static void open_transient_window() {
    const diagrams::TransientFrame f = diagrams::transient_frame(*diagrams::transient_variant());
    model::DiagramCells& d = model::diagrams();
    d.Transient_duration = f.duration;
    d.Time_axis_step = f.time_axis_step;
    d.Transient_current_axis = f.current_axis;
    d.Transient_temperature_axis = f.temperature_axis;
  }

  std::string path(const char* name) const {
    return dir_.filePath(QLatin1String(name)).toStdString();
  }

  QtTempDir dir_;
  ScopedRecordingHost host_;
};

// One page of a PDF as pdftotext -bbox reads it: its size in points and
// its words with their boxes (points from the page's top left corner).
struct PdfWord {
  std::string text;
  double x_min, y_min, x_max, y_max;
};
struct PdfPage {
  double width = 0.0, height = 0.0;
  std::vector<PdfWord> words;
  const PdfWord* find(const std::string& text) const {
    for (const PdfWord& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
};

// A test that reads a PDF skips first where pdftotext is missing.
inline std::optional<std::string> pdftotext_missing() {
  return missing_program("pdftotext", "poppler-utils");
}

inline std::vector<PdfPage> read_pdf(const std::string& file) {
  const QString out = QString::fromUtf8(
      program_output(QStringLiteral("pdftotext"),
                     {QStringLiteral("-bbox"), QString::fromStdString(file), QStringLiteral("-")}));
  std::vector<PdfPage> pages;
  static const QRegularExpression page_re(
      QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
  static const QRegularExpression word_re(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (const QString& line : out.split(u'\n')) {
    const auto pm = page_re.match(line);
    if (pm.hasMatch()) {
      pages.push_back({pm.captured(1).toDouble(), pm.captured(2).toDouble(), {}});
      continue;
    }
    const auto wm = word_re.match(line);
    if (wm.hasMatch() && !pages.empty())
      pages.back().words.push_back({wm.captured(5).toStdString(), wm.captured(1).toDouble(),
                                    wm.captured(2).toDouble(), wm.captured(3).toDouble(),
                                    wm.captured(4).toDouble()});
  }
  return pages;
}

// A recorded text's size in the font it was drawn in, twips.
inline platform::RecordingCanvas font_of(const platform::RecordingCanvas::Op& o) {
  platform::RecordingCanvas m;
  m.FontName = o.font_name;
  m.FontSize = o.font_size;
  m.FontBold = o.bold;
  return m;
}
inline double width_of(const platform::RecordingCanvas::Op& o) {
  return font_of(o).TextWidth(o.text);
}
inline double height_of(const platform::RecordingCanvas::Op& o) {
  return font_of(o).TextHeight(o.text);
}

// Points on the PDF page of a position in twips on the sheet.
inline double pdf_points(double twips) {
  return 6.35 / 25.4 * 72.0 + twips / 20.0;
}

}  // namespace kelo::test
