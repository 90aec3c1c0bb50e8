// Texts the user typed (designations, project, operator, company, date) on
// the printed reports: however long, each ends before the next line or text
// of its row, set smaller or shortened with "…", while the fixed labels
// keep their places and sizes.

#include <QString>
#include <algorithm>

#include "model/checks.h"
#include "model/result_table.h"
#include "model/short_circuit.h"
#include "platform/print_document.h"
#include "print/sheets.h"
#include "print_fixture.h"
#include "short_circuit/proof.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;
using Kind = platform::RecordingCanvas::Kind;

constexpr std::string_view kEllipsis = "\u2026";

using test::height_of;
using test::width_of;

// Whether a printed text is `typed` as the sheet fitted it: whole, or its
// beginning followed by "…".
bool printed_as(const std::string& printed, std::string_view typed) {
  if (printed == typed) return true;
  if (!printed.ends_with(kEllipsis) || printed.size() <= kEllipsis.size()) return false;
  return typed.starts_with(printed.substr(0, printed.size() - kEllipsis.size()));
}

// Where the next line or text of the text's row begins, right of its left
// edge; a line begins where its pen on paper does.
double next_on_row(const platform::RecordingCanvas& c, const Op& text) {
  const double middle = text.y1 + height_of(text) / 2.0;
  const double pixel_twips = 1440.0 / platform::kPaperPixelsPerInch;
  double next = 1e9;
  const auto line_at = [&](double x, double y1, double y2, int16_t width) {
    if (x > text.x1 && std::min(y1, y2) < middle && middle < std::max(y1, y2))
      next = std::min(next, x - width * pixel_twips / 2.0);
  };
  for (const Op& o : c.ops) {
    if (&o == &text) continue;
    if (o.kind == Kind::kLine && o.x1 == o.x2) line_at(o.x1, o.y1, o.y2, o.width);
    if (o.kind == Kind::kBox) {
      line_at(o.x1, o.y1, o.y2, o.width);
      line_at(o.x2, o.y1, o.y2, o.width);
    }
    if (o.kind == Kind::kText && o.x1 > text.x1 && !o.text.empty() && o.y1 < middle &&
        middle < o.y1 + height_of(o))
      next = std::min(next, o.x1);
  }
  return next;
}

// Every printed form of the typed texts ends before its neighbour, and each
// typed text is printed somewhere.
void expect_fitted(const platform::Document& doc, const std::vector<std::string>& typed) {
  std::vector<int> seen(typed.size(), 0);
  for (std::size_t s = 0; s < doc.size(); ++s) {
    const platform::RecordingCanvas& c = doc.sheet(s).canvas;
    for (const Op& o : c.ops) {
      if (o.kind != Kind::kText) continue;
      for (std::size_t k = 0; k < typed.size(); ++k) {
        if (!printed_as(o.text, typed[k])) continue;
        ++seen[k];
        EXPECT_LT(o.x1 + width_of(o), next_on_row(c, o))
            << "sheet " << s + 1 << ": \"" << o.text << "\" at " << o.x1 << ", " << o.y1;
        EXPECT_GE(o.font_size, 6.0) << o.text;
      }
    }
  }
  for (std::size_t k = 0; k < typed.size(); ++k) EXPECT_GT(seen[k], 0) << typed[k];
}

// Long enough to reach past their cells on every report.
const std::string kProject =
    "Umspannwerk Nordstadt \u2013 Erweiterung der 110-kV-Schaltanlage um zwei Leitungsfelder";
const std::string kOperator = "Dipl.-Ing. Maximiliane Mustermann-Schmidt";
const std::string kCompany = "\u00dcbertragungsnetzbetrieb Nordwest, Asset Management";
const std::string kDate = "Mittwoch, 12. Dezember 2026";
const std::string kDesignation1 = "Al/St 240/40 (264-AL1/34-ST1A) nach DIN EN 50182";
const std::string kDesignation2 = "Hochtemperaturleiter Typ XY-Kompakt 2000";
const std::string kStandard = "DIN EN 50182:2001-12 Beiblatt 1 (Ausgabe f\u00fcr Freileitungen)";

class UserTexts : public test::PrintFixture {
 protected:
  void TearDown() override {
    model::result_table() = {};
    model::short_circuit() = {};
    test::PrintFixture::TearDown();
  }

  static void long_texts() {
    auto& in = model::input();
    in.Project_text = " " + kProject;
    in.Date_text = kDate;
    in.Editor_text = kOperator + " ";
    in.Department_text = kCompany;
    in.Cond_designation_1 = kDesignation1;
    in.Cond_designation_2 = kDesignation2;
    in.Cond_standard = kStandard;
  }

  // A current table of two wind speeds, so that a table sheet follows.
  static void table() {
    auto& in = model::input();
    model::ResultTableCells& t = model::result_table();
    t = {};
    t.Table_kind_temperature_rows = -1;
    test::set_entry(in.Table_temperature_range.start, 60);
    test::set_entry(in.Table_temperature_range.end, 80);
    test::set_entry(in.Table_temperature_range.step, 10);
    t.Wind_speed_count = 2;
    t.Wind_speed_last_index = 1;
    t.Wind_speed_list[0] = 0.6;
    t.Wind_speed_list[1] = 1.0;
  }

  // The report of the case with long texts and a table, in both print
  // languages: sheet one and the table sheet.
  static void expect_report_fitted() {
    long_texts();
    table();
    for (int16_t language : {int16_t{1}, int16_t{2}}) {
      SCOPED_TRACE(language);
      model::language().Print_language = language;
      const Printout p = draw_printout(1);
      ASSERT_FALSE(p.abandoned);
      ASSERT_EQ(p.document.size(), 2U);
      expect_fitted(p.document, {kProject, kDate, kOperator, kCompany, kDesignation1, kDesignation2,
                                 kStandard, "  " + kDesignation1 + "  " + kDesignation2});
    }
  }
};

TEST_F(UserTexts, LongNamesEndBeforeTheirNeighboursOnTheSteadyReport) {
  model::input().Method_TB207 = 1;
  expect_report_fitted();
}

TEST_F(UserTexts, LongNamesEndBeforeTheirNeighboursOnTheBusbarReport) {
  auto& in = model::input();
  in = test::valid_case(test::Method::kBusbar);
  in.Layer_wire_diameter = 8.0;
  const steady::MethodOutcome o = steady::run_method(steady::Method::kTB207);
  ASSERT_TRUE(o.ok) << o.error_text;
  model::checks().Last_result_point = {o.current, 80.0};
  expect_report_fitted();
}

TEST_F(UserTexts, TheShortCircuitDesignationEndsBeforeItsUnit) {
  model::ShortCircuitInputs in;
  in.Ks_header_texts = {kProject, kOperator, kDate, kCompany};
  in.Ks_frequency = 50.0;
  in.Ks_ith_mode = 2;
  in.Ks_ith_tk_given = {20.0, 1.0};
  in.Ks_object_kind = 1;
  in.Ks_tkr_ithr = {1.0, 0.0};
  in.Ks_theta = {80.0, 200.0};
  in.Ks_conductor_ident = {"Aluminium/Stahl-Verbundseil", "Al/St 240/40", kStandard};
  in.Ks_cross_sections = {282.5, 0.0, 240.0};
  in.Ks_material_kind = 2;
  in.Ks_heat_capacity = 910.0;
  in.Ks_conductivity20 = 34.8e6;
  in.Ks_density = 2700.0;
  in.Ks_alpha20 = 0.004;
  model::short_circuit().inputs = in;
  const short_circuit::ProofOutcome out = short_circuit::Check_thermal_strength(in);
  ASSERT_FALSE(out.refusal) << out.refusal->text;
  short_circuit::store_results(out, model::short_circuit().results);
  // The page is German in either print language.
  for (int16_t language : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(language);
    model::language().Print_language = language;
    const Printout p = draw_printout(5);
    ASSERT_FALSE(p.abandoned);
    ASSERT_EQ(p.document.size(), 1U);
    expect_fitted(p.document, {kProject, kOperator, kDate, kCompany, "Aluminium/Stahl-Verbundseil",
                               "Al/St 240/40", kStandard});
    // The designation is whole, only smaller; its label and unit stay.
    const platform::RecordingCanvas& c = p.document.sheet(0).canvas;
    const auto find = [&](std::string_view t) -> const Op* {
      for (const Op& o : c.ops)
        if (o.kind == Kind::kText && o.text == t) return &o;
      return nullptr;
    };
    const Op* nominal = find("Al/St 240/40");
    ASSERT_NE(nominal, nullptr);
    EXPECT_LT(nominal->font_size, 10.0);
    EXPECT_TRUE(nominal->bold);
    for (const auto& [label, x] : {std::pair{"Nennquerschnitt:", 1100.0}, {"qmm", 4500.0}}) {
      const Op* o = find(label);
      ASSERT_NE(o, nullptr) << label;
      EXPECT_EQ(o->x1, x);
      EXPECT_EQ(o->font_size, 8.0);
    }
  }
}

// A text that fits is left alone; a wider one is set smaller, down to 6
// points, and then shortened at a whole character, keeping as much as fits.
TEST(FitText, SmallerFirstThenShortened) {
  test::ensure_qt_application();
  enum class Fit { kAsItIs, kSmaller, kShortened };
  struct Case {
    const char* text;
    double room;
    Fit fit;
  };
  for (const Case& k :
       {Case{"Line 7", 2000, Fit::kAsItIs}, Case{"Al/St 240/40", 840, Fit::kSmaller},
        Case{"\u00dcbertragungsnetzbetrieb \u00c4\u00d6\u00dc", 700, Fit::kShortened},
        Case{"\u00c4\u00c4\u00c4\u00c4\u00c4\u00c4", 300, Fit::kShortened}}) {
    SCOPED_TRACE(k.text);
    platform::RecordingCanvas c;
    set_font(c, 10, true);
    const std::string fitted = fit_text(c, k.text, k.room);
    EXPECT_LE(c.TextWidth(fitted), k.room);
    // Cut between characters: the text reads back as the same UTF-8.
    EXPECT_EQ(QString::fromUtf8(fitted.c_str()).toUtf8().toStdString(), fitted);
    switch (k.fit) {
      case Fit::kAsItIs:
        EXPECT_EQ(fitted, k.text);
        EXPECT_EQ(c.FontSize, 10.0);
        break;
      case Fit::kSmaller:
        EXPECT_EQ(fitted, k.text);
        EXPECT_LT(c.FontSize, 10.0);
        EXPECT_GE(c.FontSize, 6.0);
        break;
      case Fit::kShortened: {
        EXPECT_EQ(c.FontSize, 6.0);
        ASSERT_TRUE(fitted.ends_with(kEllipsis)) << fitted;
        const std::string kept = fitted.substr(0, fitted.size() - kEllipsis.size());
        ASSERT_FALSE(kept.empty());
        ASSERT_TRUE(std::string_view(k.text).starts_with(kept));
        // One character more would not fit.
        const QString longer = QString::fromUtf8(k.text).left(QString::fromUtf8(kept).size() + 1);
        EXPECT_GT(c.TextWidth(longer.toStdString() + std::string(kEllipsis)), k.room);
        break;
      }
    }
  }
}

}  // namespace
}  // namespace kelo::print
