// What the batches take from a cell as a number, in both notations.

#include "excel/core/cell_numbers.h"

#include <gtest/gtest.h>

#include <optional>

#include "memory_sheet.h"
#include "support/locale_switch.h"

namespace kelo::test {
namespace {

using excel::cell_number;
using excel::cell_single;

TEST(CellNumbers, NumberCellsAreNumbersTextsFollowTheUsersNotation) {
  struct Case {
    const char* what;
    Cell cell;
    std::optional<double> comma, point;
  };
  const Case cases[] = {
      {"number cell", num(0.5), 0.5, 0.5},
      {"comma text", txt("0,5"), 0.5, std::nullopt},
      {"point text", txt("0.5"), std::nullopt, 0.5},
      {"grouped, comma decimals", txt("1.234,5"), std::nullopt, std::nullopt},
      {"grouped, point decimals", txt("1,234.5"), std::nullopt, std::nullopt},
      {"negative with exponent", txt("-1E3"), -1000.0, -1000.0},
      {"blanks around", txt(" 12 "), 12.0, 12.0},
      {"letters", txt("12 m/s"), std::nullopt, std::nullopt},
      {"empty", empty(), std::nullopt, std::nullopt},
      {"boolean", refused("TRUE"), std::nullopt, std::nullopt},
      {"date", refused("2024-05-01"), std::nullopt, std::nullopt},
      {"error value", refused("#DIV/0!"), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ScopedSeparator comma(kComma);
      EXPECT_EQ(cell_number(c.cell), c.comma);
    }
    {
      ScopedSeparator point(kPoint);
      EXPECT_EQ(cell_number(c.cell), c.point);
    }
  }
}

TEST(CellNumbers, SinglePrecisionRoundsTheTypedTextAndRefusesWhatItCannotHold) {
  ScopedSeparator comma(kComma);
  EXPECT_EQ(cell_single(txt("0,99")), 0.99F);
  EXPECT_EQ(cell_single(num(0.99)), 0.99F);
  EXPECT_EQ(cell_single(num(1e39)), std::nullopt);
  EXPECT_EQ(cell_single(txt("1E+39")), std::nullopt);
  EXPECT_EQ(excel::whole_value(2.5), 2);
  EXPECT_EQ(excel::whole_value(3.5), 4);
  EXPECT_EQ(excel::whole_value(1e10), std::nullopt);
  EXPECT_EQ(excel::cell_shown_text(num(12.5)), "12,5");
}

}  // namespace
}  // namespace kelo::test
