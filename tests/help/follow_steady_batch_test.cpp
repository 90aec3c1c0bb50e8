// The manuals' rule for the steady batch's active-row flag (column B of
// variable_input_result) followed as a user would: a copy of the shipped
// template of the manual's language, the flags set, the batch started from
// the Excel dialog; the saved workbook and the boxes shown are what the
// manual says.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <array>
#include <filesystem>
#include <string>
#include <variant>

#include "common/convert.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "platform/workbook.h"
#include "support/locale_switch.h"

namespace kelo::help {
namespace {

namespace fs = std::filesystem;

struct Manual {
  const char* source;
  const char* workbook;
  int16_t language;
  const char* passed_over;  // the flag that skips a row, quoted as the manual quotes
  const char* refused_title;
  const char* refused_cell;  // of B6
  const char* no_active_title;
  const char* counted;  // the closing count of the first case
};

const Manual kManuals[] = {
    {"tumi_benutzerhandbuch.md", "Template_calc_h_german_80.xlsx", 1, "„2“ überspringt",
     "Falsche Eingabe", "in Spalte 2 / Zeile 6", "Keine aktive Zeile",
     "Es wurden insgesamt   3 Datensätze verarbeitet davon 2 aktive Datensätze sowie 1 inaktive"},
    {"kelo_usermanual.md", "Template_calc_h_english_80.xlsx", 2, "\"2\" skips", "Incorrect input",
     "in column 2 / row 6", "No active row",
     "Over all  there are    3 data sets with  2 active data sets and 1 inactive"},
};

// A flag cell: a number, a text, or empty.
using Flag = std::variant<double, std::string, std::monostate>;
constexpr std::monostate kEmpty{};

enum class Row { kComputed, kSkipped, kEmptied };
enum class Box { kNone, kRefusedB6, kNoActiveRow };

struct Case {
  const char* what;
  std::array<Flag, 3> flags;  // B5 to B7, the template's rows with inputs
  std::array<Row, 3> rows;
  Box box;
};

using R = Row;
const Case kCases[] = {
    {"1 computes, 2 skips, a 1 typed as text computes",
     {1.0, 2.0, std::string("1")},
     {R::kComputed, R::kSkipped, R::kComputed},
     Box::kNone},
    {"an empty cell ends the series",
     {1.0, kEmpty, 1.0},
     {R::kComputed, R::kEmptied, R::kEmptied},
     Box::kNone},
    {"0 is refused and no row is computed",
     {1.0, 0.0, 1.0},
     {R::kEmptied, R::kEmptied, R::kEmptied},
     Box::kRefusedB6},
    {"3 is refused", {1.0, 3.0, kEmpty}, {R::kEmptied, R::kEmptied, R::kEmptied}, Box::kRefusedB6},
    {"a 1 written as a text with decimals is refused",
     {1.0, std::string("1.0"), 1.0},
     {R::kEmptied, R::kEmptied, R::kEmptied},
     Box::kRefusedB6},
    {"a text is refused",
     {2.0, std::string("x"), 1.0},
     {R::kEmptied, R::kEmptied, R::kEmptied},
     Box::kRefusedB6},
    {"no 1: nothing computed",
     {2.0, 2.0, 2.0},
     {R::kEmptied, R::kEmptied, R::kEmptied},
     Box::kNoActiveRow},
    {"an empty first flag: nothing computed",
     {kEmpty, 1.0, 1.0},
     {R::kEmptied, R::kEmptied, R::kEmptied},
     Box::kNoActiveRow},
};

constexpr int32_t kFirstResult = 34;  // AH

class FollowTheSteadyBatchFlags : public test::ExcelTest {
 protected:
  std::string flagged_copy(const Manual& m, const Case& c) {
    const fs::path copy = work_.path() / (std::string("Flags ") + m.source + ".xlsx");
    fs::copy_file(fs::path(KELO_TEMPLATES) / m.workbook, copy,
                  fs::copy_options::overwrite_existing);
    platform::WorkbookOpening o = platform::Workbook::open(copy.string());
    EXPECT_TRUE(o.workbook);
    if (!o.workbook) return {};
    EXPECT_EQ(o.workbook->select_sheet("variable_input_result"),
              platform::SheetSelection::kSelected);
    // What an earlier run wrote, in every result cell of the three rows.
    for (int32_t row = 5; row <= 7; ++row)
      for (int32_t k = 0; k < 10; ++k) o.workbook->write_text(row, kFirstResult + k, "earlier");
    for (int32_t k = 0; k < 3; ++k) {
      const Flag& f = c.flags[static_cast<std::size_t>(k)];
      if (const double* n = std::get_if<double>(&f))
        o.workbook->write_number(5 + k, 2, *n);
      else if (const std::string* t = std::get_if<std::string>(&f))
        o.workbook->write_text(5 + k, 2, *t);
      else
        o.workbook->clear(5 + k, 2, 1, 1);
    }
    std::string error;
    EXPECT_TRUE(o.workbook->save(error)) << error;
    return copy.string();
  }

  void run_batch(const std::string& path) {
    asked_.clear();
    choose({path});
    model::settings().Excel_Leiterdaten_Merker = 2;
    model::excel().Excel_calc_mode = 1;
    excel::frm_excel_io().show();
    excel::frm_excel_io().Command1->click();
  }

  static std::array<std::string, 10> results(const std::string& path, int32_t row) {
    std::array<std::string, 10> cells;
    platform::WorkbookOpening o = platform::Workbook::open(path);
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != platform::SheetSelection::kSelected) {
      cells.fill("<cannot read>");
      return cells;
    }
    for (int32_t k = 0; k < 10; ++k)
      cells[static_cast<std::size_t>(k)] =
          excel::cell_text(o.workbook->read(row, kFirstResult + k));
    return cells;
  }
};

TEST_F(FollowTheSteadyBatchFlags, EachFlagDoesWhatTheManualSays) {
  for (const Manual& m : kManuals) {
    SCOPED_TRACE(m.source);
    QFile f(QDir(QStringLiteral(KELO_HELP_SOURCES)).filePath(QString::fromUtf8(m.source)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The manual names the flag that skips a row, as the template's heading does.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString::fromUtf8(m.passed_over)));
    const bool german = m.language == 1;
    test::ScopedSeparator separator(german ? test::kComma : test::kPoint);
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      excel::unload_frm_excel_io();
      model::language().UI_language = m.language;
      model::excel().Excel_progress_text2.clear();
      host_->messages.clear();
      const std::string path = flagged_copy(m, c);
      run_batch(path);

      for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("row " + std::to_string(5 + k));
        const std::array<std::string, 10> got = results(path, 5 + k);
        switch (c.rows[static_cast<std::size_t>(k)]) {
          case Row::kComputed:
            // The template computes every method: TB 601's current in AH.
            EXPECT_TRUE(is_numeric(got[0])) << got[0];
            break;
          case Row::kSkipped:
            for (const std::string& cell : got) EXPECT_EQ(cell, " - ");
            break;
          case Row::kEmptied:  // emptied before the flags are read
            for (const std::string& cell : got) EXPECT_EQ(cell, "");
            break;
        }
      }
      switch (c.box) {
        case Box::kNone:
          EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
          // The closing count lists a skipped row among the inactive data sets.
          if (&c == &kCases[0]) {
            EXPECT_EQ(model::excel().Excel_progress_text2.rfind(m.counted, 0), 0u)
                << model::excel().Excel_progress_text2;
          }
          break;
        case Box::kRefusedB6:
          ASSERT_EQ(host_->messages.size(), 1u);
          EXPECT_EQ(host_->messages[0].title, m.refused_title);
          EXPECT_NE(host_->messages[0].text.find(m.refused_cell), std::string::npos)
              << host_->messages[0].text;
          break;
        case Box::kNoActiveRow:
          ASSERT_EQ(host_->messages.size(), 1u);
          EXPECT_EQ(host_->messages[0].title, m.no_active_title);
          break;
      }
    }
  }
}

}  // namespace
}  // namespace kelo::help
