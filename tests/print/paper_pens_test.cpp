// The pens on paper: a saved PDF and a printout through the printer, each
// read as a page at 150 dpi, show TB 601's curves clearly wider than the
// others and the dashes and dots of the others with gaps an eye sees, on
// the steady graph sheet and on the transient graph sheet alike.

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <functional>

#include "platform/print_document.h"
#include "print/core/steady_graph_sheet.h"
#include "print/delivery.h"
#include "print_fixture.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;

constexpr double kDpi = 150.0;
constexpr double kMmPerPixel = 25.4 / kDpi;

// A page read back smoothed, as a viewer shows it: a pixel's ink is the
// part of it the drawing covers, 0 to 1.
struct Page {
  QImage image;
  double margin_px = 0.0;  // where the sheet's corner lies
  double px(double twips) const { return margin_px + twips * kDpi / 1440.0; }
  double ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0.0;
    return (255 - qGray(image.pixel(x, y))) / 255.0;
  }
};

Page read_page(const std::string& pdf) {
  const QString prefix = QString::fromStdString(pdf) + QStringLiteral("-page");
  test::program_output(QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                        QStringLiteral("-singlefile"), QString::fromStdString(pdf), prefix});
  Page page;
  page.image = QImage(prefix + QStringLiteral(".pgm"));
  EXPECT_FALSE(page.image.isNull()) << "no page read from " << pdf;
  page.margin_px = platform::kPdfMarginMm / 25.4 * kDpi;
  return page;
}

// A horizontal line sample as the page shows it: its width (the most ink
// across it in one column) and the gaps between its dashes or dots (columns
// with less than half that ink).
struct Stroke {
  double width_px = 0.0;
  int gaps = 0;
  int narrowest_gap_px = 0;
  double width_mm() const { return width_px * kMmPerPixel; }
  double narrowest_gap_mm() const { return narrowest_gap_px * kMmPerPixel; }
};

Stroke measure(const Page& page, const Op& line) {
  const int from = static_cast<int>(std::ceil(page.px(std::min(line.x1, line.x2)))) + 1;
  const int to = static_cast<int>(std::floor(page.px(std::max(line.x1, line.x2)))) - 1;
  const int middle = static_cast<int>(std::lround(page.px(line.y1)));
  std::vector<double> columns;
  for (int x = from; x <= to; ++x) {
    double ink = 0.0;
    for (int y = middle - 5; y <= middle + 5; ++y) ink += page.ink(x, y);
    columns.push_back(ink);
  }
  Stroke s;
  if (columns.empty()) return s;
  s.width_px = *std::max_element(columns.begin(), columns.end());
  int run = 0;
  bool inked_before = false;
  for (const double column : columns) {
    if (column < 0.5 * s.width_px) {
      ++run;
      continue;
    }
    if (inked_before && run > 0) {
      s.narrowest_gap_px = s.gaps == 0 ? run : std::min(s.narrowest_gap_px, run);
      ++s.gaps;
    }
    inked_before = true;
    run = 0;
  }
  return s;
}

// The line samples of a sheet, found among its recorded lines.
const Op* find_line(const platform::RecordingCanvas& c, const std::function<bool(const Op&)>& is) {
  for (const Op& o : c.ops)
    if (o.kind == platform::RecordingCanvas::Kind::kLine && is(o)) return &o;
  return nullptr;
}

// The two ways to paper: "save as PDF", and the printer (printing into a
// file here, at the printer's own resolution).
using ToPaper = std::function<void(const platform::Document&, const std::string&)>;
struct Way {
  const char* name;
  ToPaper write;
};
const Way kWays[] = {
    {"PDF file",
     [](const platform::Document& doc, const std::string& file) {
       ASSERT_TRUE(bool(platform::write_pdf(doc, file)));
     }},
    {"printer",
     [](const platform::Document& doc, const std::string& file) {
       QPrinter printer(QPrinter::HighResolution);
       printer.setOutputFormat(QPrinter::PdfFormat);
       printer.setOutputFileName(QString::fromStdString(file));
       printer.setPageMargins(QMarginsF(platform::kPdfMarginMm, platform::kPdfMarginMm,
                                        platform::kPdfMarginMm, platform::kPdfMarginMm),
                              QPageLayout::Millimeter);
       print_document(doc, printer);
     }},
};

using PaperPens = test::PrintFixture;

TEST_F(PaperPens, TB601StandsOutAndDashesAndDotsShowOnTheSteadyGraphSheet) {
  KELO_SKIP_IF_MISSING(test::missing_program("pdftoppm", "poppler-utils"));
  auto& in = model::input();
  in.Method_TB207 = 1;
  in.Method_Webs = 1;
  in.Method_Kirn = 1;
  in.Wind_conductor_angle = 90.0;  // Webs asks nothing with the wind across the line
  test::temperature_axis(60, 100);
  test::winds({"1"});
  open_steady_window();
  const Printout p = draw_printout(2);
  ASSERT_FALSE(p.abandoned);
  ASSERT_EQ(p.document.size(), 1U);
  const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
  // Each method's line sample right of the plot, drawn with its curves' pen.
  const auto sample = [&](steady::Method m) {
    const PassLook look = pass_look(m);
    return find_line(c, [&](const Op& o) {
      return o.y1 == o.y2 && o.x1 == 11200 + look.sample_from && o.x2 == 11200 + look.sample_to;
    });
  };
  const Op* tb601 = sample(steady::Method::kTB601);
  const Op* tb207 = sample(steady::Method::kTB207);
  const Op* webs = sample(steady::Method::kWebs);
  const Op* kirn = sample(steady::Method::kKirn);
  ASSERT_TRUE(tb601 && tb207 && webs && kirn);
  ASSERT_EQ(tb207->style, platform::LineStyle::kDash);
  ASSERT_EQ(webs->style, platform::LineStyle::kDot);

  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const std::string file = path("steady.pdf");
    way.write(p.document, file);
    const Page page = read_page(file);
    const Stroke solid = measure(page, *tb601);
    EXPECT_EQ(solid.gaps, 0);
    for (const auto& [name, op] : {std::pair{"TB 207", tb207}, {"Webs", webs}, {"Kirn", kirn}}) {
      SCOPED_TRACE(name);
      const Stroke other = measure(page, *op);
      EXPECT_GE(solid.width_px, 1.8 * other.width_px)
          << solid.width_mm() << " mm against " << other.width_mm() << " mm";
      EXPECT_GE(other.gaps, 2);
      EXPECT_GE(other.narrowest_gap_mm(), 0.2);
    }
  }
}

TEST_F(PaperPens, TemperatureAndCurrentAreToldApartOnTheTransientGraphSheet) {
  KELO_SKIP_IF_MISSING(test::missing_program("pdftoppm", "poppler-utils"));
  run_transient();
  open_transient_window();
  const Printout p = draw_printout(3);
  ASSERT_FALSE(p.abandoned);
  const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
  // The line samples under the two axis captions carry the curves' pens.
  const Op* temperature = find_line(c, [](const Op& o) {
    return o.y1 == 1200 && o.y2 == 1200 && o.x1 == 600 && o.style == platform::LineStyle::kSolid;
  });
  const Op* current = find_line(c, [](const Op& o) {
    return o.y1 == 1200 && o.y2 == 1200 && o.x1 == 11000 && o.style == platform::LineStyle::kDot;
  });
  ASSERT_TRUE(temperature && current);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    const std::string file = path("transient.pdf");
    way.write(p.document, file);
    const Page page = read_page(file);
    const Stroke solid = measure(page, *temperature);
    const Stroke dotted = measure(page, *current);
    EXPECT_EQ(solid.gaps, 0);
    EXPECT_GE(solid.width_px, 1.0);
    EXPECT_GE(dotted.width_px, 1.0);
    EXPECT_GE(dotted.gaps, 5);
    EXPECT_GE(dotted.narrowest_gap_mm(), 0.2);
  }
}

}  // namespace
}  // namespace kelo::print
