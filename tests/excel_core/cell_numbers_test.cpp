// Workbook cells as numbers: number cells in any locale, texts only in the
// user's notation, dates, truth values and error values never.

#include "excel/core/cell_numbers.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/context.h"
#include "model/model.h"
#include "support/locale_switch.h"

namespace kelo::test {
namespace {

using excel_core::CellKind;
using excel_core::SheetCell;

TEST(CellNumbers, NumbersAsNumbersAndTextsInTheUsersNotationOnly) {
  struct Case {
    int separator;
    SheetCell cell;
    std::optional<double> number;
  };
  const Case cases[] = {
      {kComma, SheetCell::of_number(0.5), 0.5},
      {kPoint, SheetCell::of_number(0.5), 0.5},
      {kComma, SheetCell::of_text("0,5"), 0.5},
      {kComma, SheetCell::of_text("0.5"), std::nullopt},
      {kPoint, SheetCell::of_text("0.5"), 0.5},
      {kPoint, SheetCell::of_text("0,5"), std::nullopt},
      {kPoint, SheetCell::of_text("1,000.5"), std::nullopt},  // no digit grouping
      {kComma, SheetCell::of_text("1.000,5"), std::nullopt},
      {kComma, SheetCell::of_text("-12"), -12.0},
      {kPoint, SheetCell::of_text(" - "), std::nullopt},
      {kPoint, SheetCell::of_text("Error"), std::nullopt},
      {kPoint, SheetCell{}, std::nullopt},
      {kPoint, SheetCell{CellKind::kRefused, 0.0, "TRUE"}, std::nullopt},
      {kPoint, SheetCell{CellKind::kRefused, 0.0, "#DIV/0!"}, std::nullopt},
      {kPoint, SheetCell{CellKind::kRefused, 0.0, "2024-05-01"}, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedSeparator sep(c.separator);
    SCOPED_TRACE(excel_core::cell_text(c.cell) + (c.separator == kComma ? " comma" : " point"));
    EXPECT_EQ(excel_core::cell_number(c.cell), c.number);
    EXPECT_EQ(excel_core::cell_single(c.cell).has_value(), c.number.has_value());
  }
}

// A refused cell is quoted in the interface language, as a spreadsheet
// program of that language shows it.
TEST(CellNumbers, RefusedValuesReadInTheInterfaceLanguage) {
  struct Case {
    SheetCell cell;
    const char* german;
    const char* english;
  };
  // 45413 is 1 May 2024 (45292 is 1 January 2024, plus 31 + 29 + 31 + 30).
  const Case cases[] = {
      {SheetCell::of_date(45413.0), "01.05.2024", "2024-05-01"},
      {SheetCell::of_date(45413.75), "01.05.2024 18:00:00", "2024-05-01 18:00:00"},
      {SheetCell::of_date(0.5), "12:00:00", "12:00:00"},
      {SheetCell::of_date(1e9), "#DATE", "#DATE"},  // beyond the calendar
      {SheetCell::of_truth(true), "WAHR", "TRUE"},
      {SheetCell::of_truth(false), "FALSCH", "FALSE"},
      {SheetCell::of_error("#N/A"), "#NV", "#N/A"},
      {SheetCell::of_error("#VALUE!"), "#WERT!", "#VALUE!"},
      {SheetCell::of_error("#REF!"), "#BEZUG!", "#REF!"},
      {SheetCell::of_error("#NUM!"), "#ZAHL!", "#NUM!"},
      {SheetCell::of_error("#DIV/0!"), "#DIV/0!", "#DIV/0!"},
      {SheetCell::of_error("#NAME?"), "#NAME?", "#NAME?"},
      // A formula without its value is quoted as it is written.
      {SheetCell{CellKind::kRefused, 0.0, "=C64+5", true}, "=C64+5", "=C64+5"},
  };
  model::context() = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    model::language().UI_language = 1;
    EXPECT_EQ(excel_core::cell_text(c.cell), c.german);
    model::language().UI_language = 2;
    EXPECT_EQ(excel_core::cell_text(c.cell), c.english);
    EXPECT_FALSE(excel_core::cell_number(c.cell));
  }
  model::context() = {};
}

TEST(CellNumbers, SinglePrecisionAndWholeNumbers) {
  ScopedSeparator sep(kComma);
  EXPECT_EQ(excel_core::cell_single(SheetCell::of_text("0,1")), 0.1F);
  EXPECT_EQ(excel_core::cell_single(SheetCell::of_number(0.1)), 0.1F);
  // Beyond the single range: a number, but no single.
  EXPECT_TRUE(excel_core::cell_number(SheetCell::of_text("1E+40")));
  EXPECT_FALSE(excel_core::cell_single(SheetCell::of_text("1E+40")));
  EXPECT_FALSE(excel_core::cell_single(SheetCell::of_number(1e40)));
  // A number cell shows in the user's notation; a flag cell of 1 reads "1".
  EXPECT_EQ(excel_core::cell_text(SheetCell::of_number(0.5)), "0,5");
  EXPECT_EQ(excel_core::cell_text(SheetCell::of_number(1.0)), "1");

  EXPECT_EQ(excel_core::whole_within(14.5, 0, 31), 14);
  EXPECT_EQ(excel_core::whole_within(15.5, 0, 31), 16);
  EXPECT_EQ(excel_core::whole_within(31.4, 1, 31), 31);
  EXPECT_EQ(excel_core::whole_within(31.5, 1, 31), std::nullopt);  // 32
  EXPECT_EQ(excel_core::whole_within(0.4, 1, 31), std::nullopt);
  EXPECT_EQ(excel_core::whole_within(1e300, 1, 31), std::nullopt);
}

}  // namespace
}  // namespace kelo::test
