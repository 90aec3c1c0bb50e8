// The texts a batch takes from the shipped templates, read as the batches
// read them: through the workbook reader and in the user's notation.

#include <gtest/gtest.h>

#include <string>

#include "excel/sheet_cell.h"
#include "platform/workbook.h"
#include "support/locale_switch.h"
#include "workbook_support.h"

namespace kelo::excel {
namespace {

using platform::SheetSelection;
using platform::Workbook;
using platform::WorkbookOpening;

TEST(BatchCellTexts, TheTemplatesFlagsAndFixedInputsReadAsTheirTexts) {
  test::TempFolder folder;
  WorkbookOpening o = Workbook::open(test::make_template(folder.path(), test::kTransientGerman));
  ASSERT_TRUE(o.workbook) << o.detail;
  Workbook& wb = *o.workbook;
  const auto text = [&](int32_t row, int32_t column) { return cell_text(wb.read(row, column)); };
  test::ScopedSeparator comma(test::kComma);
  ASSERT_EQ(wb.select_sheet("fixed_input"), SheetSelection::kSelected);
  EXPECT_EQ(text(2, 2), "DS81a_G_Conductor_fix_transient");
  EXPECT_EQ(text(14, 3), "1");     // sub-conductors
  EXPECT_EQ(text(23, 3), "21,8");  // diameter
  EXPECT_EQ(text(64, 3), "50");    // first preload
  EXPECT_EQ(text(67, 3), "");      // the list ends
  ASSERT_EQ(wb.select_sheet("variable_input_result"), SheetSelection::kSelected);
  for (int32_t row = 4; row <= 6; ++row) EXPECT_EQ(text(row, 2), "1") << row;
  EXPECT_EQ(text(7, 2), "");
  EXPECT_EQ(text(4, 6), "0,5");
  test::ScopedSeparator point(test::kPoint);
  EXPECT_EQ(text(4, 6), "0.5");
}

}  // namespace
}  // namespace kelo::excel
