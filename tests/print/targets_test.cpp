// The targets of a printout: the PDF file (pages, orientation, texts at
// their places), the preview window (every sheet), the printer (one job,
// its settings back afterwards, its failure one message) and the windows
// the print commands open.

#include <QApplication>
#include <QFile>
#include <QPrinter>

#include "diagrams/frm_graph_steady.h"
#include "print/delivery.h"
#include "print/print_entries.h"
#include "print/print_windows.h"
#include "print_fixture.h"

namespace kelo::print {
namespace {

using Targets = test::PrintFixture;

// Compares a position read from the PDF with one given in sheet twips, converted by
// test::pdf_points, so the expectations below can be written in the sheet's own units; `what`
// names the failing position.
void near_point(double points, double twips, double tolerance, const char* what) {
  EXPECT_NEAR(points, test::pdf_points(twips), tolerance) << what;
}

TEST_F(Targets, EachSheetKindMakesOneLandscapeA4PageWithItsTextsInPlace) {
  // Every check below reads the written PDF back as words with their boxes, so the test is skipped
  // when pdftotext is missing.
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  // The temperature axis from 60 gives the steady sheet the first x label "60.0" checked after the
  // loop.
  test::temperature_axis(60, 100);
  test::winds({"1", "3"});
  // Both diagram windows are opened and a transient run made before drawing, so kinds 2, 3 and 4
  // all have data to print.
  open_steady_window();
  run_transient();
  open_transient_window();
  // One printout kind, the word its title starts with, and the vertical middle of its footer label
  // in twips; kind 2 puts the footer at 10750 and the other two at 10550.
  struct Case {
    int16_t kind;
    const char* first_title_word;
    double footer_middle;
  };
  for (const Case& c :
       {Case{2, "graphic", 10750}, Case{3, "Graphic", 10550}, Case{4, "table", 10550}}) {
    SCOPED_TRACE(c.kind);
    const Printout p = draw_printout(c.kind);
    ASSERT_FALSE(p.abandoned);
    // The same file name is reused for each kind, so each pass overwrites the previous PDF before
    // reading it.
    const std::string file = path("sheet.pdf");
    ASSERT_TRUE(bool(platform::write_pdf(p.document, file)));
    const std::vector<test::PdfPage> pages = test::read_pdf(file);
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_NEAR(pages[0].width, 841.89, 0.5);  // A4 landscape
    EXPECT_NEAR(pages[0].height, 595.28, 0.5);
    const test::PdfWord* title = pages[0].find(c.first_title_word);
    ASSERT_NE(title, nullptr);
    near_point(title->x_min, 750, 1.0, "title left");
    near_point(title->y_min, 680, 3.0, "title top");
    const test::PdfWord* date = pages[0].find("printout");
    ASSERT_NE(date, nullptr);
    near_point(date->x_min, 650, 1.0, "footer label left");
    // The middle of the word's top and bottom is used rather than one edge, so the check does not
    // depend on where the glyph box starts.
    near_point((date->y_min + date->y_max) / 2.0, c.footer_middle, 3.5, "footer middle");
    // Only the presence of this word is checked, not its place.
    const test::PdfWord* tester = pages[0].find("Tester");
    ASSERT_NE(tester, nullptr);
  }
  // The steady sheet's x axis labels.
  const Printout p = draw_printout(2);
  ASSERT_TRUE(bool(platform::write_pdf(p.document, path("steady.pdf"))));
  // at(0) throws when the PDF has no page instead of reading past the end.
  const test::PdfPage page = test::read_pdf(path("steady.pdf")).at(0);
  const test::PdfWord* start = page.find("60.0");
  ASSERT_NE(start, nullptr);
  near_point((start->x_min + start->x_max) / 2.0, 1200, 1.0, "first x label");
  near_point((start->y_min + start->y_max) / 2.0, 9800, 2.0, "x labels");
}

TEST_F(Targets, APdfThatCannotBeWrittenLeavesNoFile) {
  run_transient();
  const Printout p = draw_printout(4);
  // No folder named "missing" is created under path(), so the write must fail and must not leave a
  // partial file behind.
  const std::string file = path("missing/folder/sheet.pdf");
  EXPECT_FALSE(bool(platform::write_pdf(p.document, file)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

// The preview shows every sheet of a printout, however many.
TEST_F(Targets, ThePreviewShowsTheSamePagesAsThePdf) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  run_transient();
  Printout p = draw_printout(4);
  // Two portrait sheets are added after the landscape table sheet, giving three pages whose first
  // and last differ in orientation.
  for (int i = 0; i < 2; ++i) {
    platform::Canvas& c = p.document.new_sheet(platform::Orientation::kPortrait);
    c.CurrentX = 900;
    c.CurrentY = 450;
    c.Print("sheet " + std::to_string(i + 2));
  }
  ASSERT_TRUE(bool(platform::write_pdf(p.document, path("three.pdf"))));
  const std::vector<test::PdfPage> pages = test::read_pdf(path("three.pdf"));
  ASSERT_EQ(pages.size(), 3U);
  EXPECT_GT(pages[0].width, pages[0].height);
  EXPECT_LT(pages[2].width, pages[2].height);
  // The printout is moved into the preview, so `p` is not used after this line.
  frm_print_preview preview(std::move(p));
  ASSERT_EQ(preview.Pages->page_count(), 3);
  EXPECT_GT(preview.Pages->page(0).width(), preview.Pages->page(0).height());
  EXPECT_LT(preview.Pages->page(2).width(), preview.Pages->page(2).height());
  // Opening the preview leaves the model's Print_output at 2.
  EXPECT_EQ(model::print_control().Print_output, 2);
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Preview"));
  EXPECT_EQ(preview.mPrint->text(), QStringLiteral("Print"));
}

// At screen resolution hinted glyphs come out wider than TextWidth measures
// them; the preview draws each text as wide as it was measured, so it ends
// where the sheet expects it, inside its cell.
TEST_F(Targets, ThePreviewDrawsTextsAsWideAsTheyWereMeasured) {
  struct Text {
    const char* text;
    double points;
    bool bold;
  };
  const Text texts[] = {{"Leitertemperatur oberhalb der Kniepunkttemperatur", 8, false},
                        {"10^-7 / K^2", 8, false},
                        {"Windgeschwindigkeit (m/s)", 9, false},
                        {"Tabelle Stromstärkeberechnung nach Cigre TB 601 / Webs", 8, true},
                        {"Umgebungstemperatur- / Windgeschwindigkeits- / Stromtabelle", 10, true}};
  Printout p;
  p.kind = 1;
  // Each text gets the font it is measured with before TextWidth, so the recorded end matches the
  // font it is printed in.
  platform::Canvas& c = p.document.new_sheet(platform::Orientation::kPortrait);
  std::vector<double> ends;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    c.FontName = "Arial";
    c.FontSize = texts[i].points;
    c.FontBold = texts[i].bold;
    c.CurrentX = 900;
    // Rows are 600 twips apart and each is scanned over a 400 twip band from its top, so
    // neighbouring texts never fall into one band.
    c.CurrentY = 1000 + 600.0 * static_cast<double>(i);
    ends.push_back(900 + c.TextWidth(texts[i].text));
    c.Print(texts[i].text);
  }
  frm_print_preview preview(std::move(p));
  const QImage page = preview.Pages->page(0).convertToFormat(QImage::Format_RGB32);
  // The rendered page is taken to be 11200 twips wide. For example, at 1120 pixels this gives 0.1
  // px per twip, so a text measured to end at 3900 twips must end between pixels 386 and 391.
  const double px_per_twip = page.width() / 11200.0;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i].text);
    const int top = static_cast<int>((1000 + 600.0 * static_cast<double>(i)) * px_per_twip);
    const int bottom = static_cast<int>((1400 + 600.0 * static_cast<double>(i)) * px_per_twip);
    int right = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 160) right = std::max(right, x);
    const double end = ends[i] * px_per_twip;
    EXPECT_LE(right, end + 1.0);
    EXPECT_GE(right, end - 4.0);  // not shrunk either
  }
}

// The program's printer printing into a file: one job of the sheet's
// orientation, and the printer's own settings back afterwards.
TEST_F(Targets, ThePrinterGetsOneJobAndItsSettingsBack) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  run_transient();
  const Printout p = draw_printout(4);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path("printer.pdf")));
  // Portrait and grayscale are set beforehand so the checks after printing can show that
  // print_document restored them even though the landscape sheet was printed landscape.
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setColorMode(QPrinter::GrayScale);
  print_document(p.document, printer);
  const std::vector<test::PdfPage> pages = test::read_pdf(path("printer.pdf"));
  ASSERT_EQ(pages.size(), 1U);
  EXPECT_GT(pages[0].width, pages[0].height);
  EXPECT_NE(pages[0].find("Initial"), nullptr);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);

  // A printer that cannot start: error 482, and the settings are back too.
  printer.setOutputFileName(QString::fromStdString(path("missing/printer.pdf")));
  try {
    print_document(p.document, printer);
    // Reached only if print_document returned without throwing.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 482);
  }
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
  // No busy cursor may be left over after the failure.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The print window prints (here into a file), shows a failed save once and
// closes; the busy pointer does not stay.
TEST_F(Targets, ThePrintWindowPrintsOrReportsTheFailureOnce) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  run_transient();
  model::print_control().Print_kind = 4;
  model::print_control().Druckvorschau = 2;
  // Each dialog is shown and its events processed, then it returns 0 at once, so the test never
  // waits on a modal window.
  shell::set_modal_runner([](QDialog& d) {
    d.show();
    test::process_events();
    return 0;
  });
  QPrinter& printer = app_printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  std::string chosen = path("missing/window.pdf");
  // The chooser captures `chosen` by reference, so changing it below changes the answer to the
  // second print.
  shell::set_file_chooser(
      [&](const shell::FileChoice&) -> std::optional<std::string> { return chosen; });
  EXPECT_EQ(show_print_select(nullptr), PrintoutEnd::kDone);
  // The failed save is reported exactly once, not once per layer that saw the error.
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].text,
            "The PDF file could not be written:\r\n   " + chosen + "\r\nThe folder\r\n   " +
                std::filesystem::path(chosen).parent_path().string() + "\r\nis missing.");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);

  host_->messages.clear();
  chosen = path("window.pdf");
  EXPECT_EQ(show_print_select(nullptr), PrintoutEnd::kDone);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(test::read_pdf(path("window.pdf")).size(), 1U);
  // app_printer is shared, so it is set back to native output with no file before later tests use
  // it.
  printer.setOutputFileName(QString());
  printer.setOutputFormat(QPrinter::NativeFormat);
}

// The preview's PDF command writes the sheets it shows.
TEST_F(Targets, ThePreviewSavesItsSheetsAsPdf) {
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  run_transient();
  model::print_control().Print_kind = 4;
  std::string chosen_name;
  // The chooser records the file name the preview suggests and always answers with a file in the
  // test folder.
  shell::set_file_chooser([&](const shell::FileChoice& c) -> std::optional<std::string> {
    chosen_name = c.file_name;
    return path("chosen.pdf");
  });
  frm_print_preview preview(draw_printout(4));
  preview.mPdf_Click();
  EXPECT_EQ(chosen_name, "Kelo_transient_table.pdf");
  EXPECT_EQ(test::read_pdf(path("chosen.pdf")).size(), 1U);
}

// A steady diagram whose sheet finds no result at a corner: the print
// preview never opens, and the diagram window closes after it.
TEST_F(Targets, TheDiagramWindowClosesWhenItsSheetCannotBeScaled) {
  // The window loads and stores its copies with these axes and winds; the axes and winds are
  // changed after loading, so the sheet built on Command4_Click cannot be scaled at a corner.
  test::temperature_axis(60, 100);
  test::winds({"0.6", "1"});
  diagrams::store_saved_copies();
  model::print_control().Druckvorschau = 1;
  int previews = 0;
  // Counts every modal dialog, so a preview that opened would show as a nonzero count.
  shell::set_modal_runner([&](QDialog&) {
    ++previews;
    return 0;
  });
  diagrams::frm_graph_steady window;
  ASSERT_TRUE(window.Form_Load());
  window.show();
  test::temperature_axis(40, 80);
  test::winds({"0.6", "3"});
  window.Command4_Click();
  EXPECT_EQ(previews, 0);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].title, "S11_frm_graph_steady_load");
  // Print_kind stays 2, the steady graph kind, even though nothing was printed.
  EXPECT_EQ(model::print_control().Print_kind, 2);
}

}  // namespace
}  // namespace kelo::print
