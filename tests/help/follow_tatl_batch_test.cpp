// The manuals' transient example followed through the transient Excel
// batch as a user would: a copy of the shipped template of the manual's
// language, only the cells the manual lists filled in, the batch started
// from the Excel dialog; the PATL and the TATL it writes are the numbers the
// manual prints.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <map>
#include <string>

#include "common/convert.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "help_documents.h"
#include "help_examples.h"
#include "help_figures.h"
#include "platform/workbook.h"
#include "support/locale_switch.h"

namespace kelo::help {
namespace {

namespace fs = std::filesystem;

struct Manual {
  const char* source;
  const char* workbook;
  int16_t language;
  const char* patl;  // what stands before the PATL's number
  const char* tatl;
};

const Manual kManuals[] = {
    {"tumi_benutzerhandbuch.md", "Template_calc_german_81a_cfix_transient.xlsx", 1,
     "(PATL) beträgt ", "(TATL), beträgt "},
    {"kelo_usermanual.md", "Template_calc_english_81a_cfix_transient.xlsx", 2, "(PATL) is ",
     "(TATL) is "},
};

// The number a manual prints after `before`, up to " A".
std::string printed_after(const QString& text, const char* before) {
  const QRegularExpression number(QRegularExpression::escape(QString::fromUtf8(before)) +
                                  QStringLiteral("(-?[0-9.,]+) A"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(1).toStdString() : "<not printed>";
}

QString filled_manual(const Manual& m) {
  static const std::map<std::string, std::string> figures = compute_figures();
  QFile f(QDir(QStringLiteral(KELO_HELP_SOURCES)).filePath(QString::fromUtf8(m.source)));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const bool german = m.language == 1;
  return filled_source(QString::fromStdString(with_input_tables(f.readAll().toStdString(), german)),
                       figures, german);
}

class FollowTheTatlBatch : public test::ExcelTest {
 protected:
  // A copy of the shipped template holding only the manual's cells; `left_out`
  // names a cell the copy leaves empty.
  std::string filled_copy(const Manual& m, const BatchCell* left_out = nullptr) {
    const fs::path copy = work_.path() / (std::string("TATL ") + m.source + ".xlsx");
    fs::copy_file(fs::path(KELO_TEMPLATES) / m.workbook, copy,
                  fs::copy_options::overwrite_existing);
    platform::WorkbookOpening o = platform::Workbook::open(copy.string());
    EXPECT_TRUE(o.workbook);
    if (!o.workbook) return {};
    // The template's own worked case goes: what the manual does not name
    // stays empty.
    EXPECT_EQ(o.workbook->select_sheet("fixed_input"), platform::SheetSelection::kSelected);
    o.workbook->clear(5, 3, 95, 1);
    EXPECT_EQ(o.workbook->select_sheet("variable_input_result"),
              platform::SheetSelection::kSelected);
    o.workbook->clear(4, 2, 2000, 31);
    for (const BatchCell& c : tatl_batch_cells()) {
      if (&c == left_out) continue;
      EXPECT_EQ(o.workbook->select_sheet(c.sheet), platform::SheetSelection::kSelected);
      o.workbook->write_number(c.row, c.column, std::stod(c.value));
    }
    std::string error;
    EXPECT_TRUE(o.workbook->save(error)) << error;
    return copy.string();
  }

  void run_batch(const std::string& path) {
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    asked_.clear();
    choose({path});
    model::excel().Excel_calc_mode = 2;
    excel::frm_excel_io().show();
    excel::frm_excel_io().Command1->click();
  }

  static std::string cell(const std::string& path, int32_t row, int32_t column) {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != platform::SheetSelection::kSelected)
      return "<cannot read>";
    return excel::cell_text(o.workbook->read(row, column));
  }
};

TEST_F(FollowTheTatlBatch, TheManualsCellsGiveThePatlAndTatlTheyPrint) {
  for (const Manual& m : kManuals) {
    SCOPED_TRACE(m.source);
    excel::unload_frm_excel_io();
    model::language().UI_language = m.language;
    const bool german = m.language == 1;
    test::ScopedSeparator separator(german ? test::kComma : test::kPoint);
    host_->messages.clear();
    const QString manual = filled_manual(m);
    ASSERT_FALSE(manual.isEmpty());
    // The manual shows every cell it fills, on its sheet.
    for (const char* sheet : {"fixed_input", "variable_input_result"})
      EXPECT_TRUE(manual.contains(QString::fromStdString(batch_cell_table(sheet, german))))
          << sheet;

    const std::string path = filled_copy(m);
    run_batch(path);
    ASSERT_TRUE(host_->messages.empty()) << host_->messages.front().text;
    EXPECT_EQ(cell(path, 4, 13), printed_after(manual, m.patl)) << "PATL, M4";
    // The preload's TATL in N4; no second preload.
    EXPECT_EQ(cell(path, 4, 14), printed_after(manual, m.tatl)) << "TATL, N4";
    EXPECT_EQ(cell(path, 4, 15), "");
    EXPECT_EQ(cell(path, 5, 13), "");
  }
}

// Every cell the manual lists is one the batch needs: without it the row
// gives no numbers, or other ones.
TEST_F(FollowTheTatlBatch, EachListedCellIsNeeded) {
  const Manual& m = kManuals[1];
  model::language().UI_language = m.language;
  test::ScopedSeparator separator(test::kPoint);
  const QString manual = filled_manual(m);
  const std::string patl = printed_after(manual, m.patl);
  const std::string tatl = printed_after(manual, m.tatl);
  for (const BatchCell& c : tatl_batch_cells()) {
    SCOPED_TRACE(c.sheet + " row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    host_->messages.clear();
    const std::string path = filled_copy(m, &c);
    run_batch(path);
    EXPECT_TRUE(!host_->messages.empty() || cell(path, 4, 13) != patl || cell(path, 4, 14) != tatl)
        << "the row gives the manual's numbers without this cell";
  }
}

}  // namespace
}  // namespace kelo::help
