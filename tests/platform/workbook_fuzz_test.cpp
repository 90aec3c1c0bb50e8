// Damaged workbooks: a template, mutated many times over (bits flipped, cut
// short, bytes inserted, its XML altered and packed again), must each open
// and read, or be refused with a reason, and never make the reader touch
// memory it does not own (the sanitizer pass checks that). What opens is
// also written to and saved, and what is saved opens again.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/runtime_error.h"
#include "platform/workbook.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

using Bytes = std::vector<char>;

constexpr int kMutations = 10000;
constexpr uint32_t kSeed = 20240701;

// Draws from the engine only: its sequence is fixed by the standard.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  std::size_t below(std::size_t n) { return n == 0 ? 0 : engine_() % n; }
  char byte() { return static_cast<char>(engine_()); }

 private:
  std::mt19937 engine_;
};

void flip_bits(Bytes& b, Dice& d) {
  if (b.empty()) return;
  for (std::size_t n = 1 + d.below(8); n > 0; --n)
    b[d.below(b.size())] ^= static_cast<char>(1U << d.below(8));
}

void truncate(Bytes& b, Dice& d) {
  b.resize(d.below(b.size() + 1));
}

void insert_bytes(Bytes& b, Dice& d) {
  const auto at = static_cast<std::ptrdiff_t>(d.below(b.size() + 1));
  Bytes extra(1 + d.below(16));
  for (char& x : extra) x = d.byte();
  b.insert(b.begin() + at, extra.begin(), extra.end());
}

// Markup and values a damaged or unusual part may hold.
const char* const kSnippets[] = {
    "<c r=\"A1\">",
    "</row>",
    "<row>",
    "<v>",
    "</v>",
    " t=\"s\"",
    " t=\"b\"",
    " t=\"inlineStr\"",
    " r=\"XFD1048576\"",
    " r=\"A0\"",
    " r=\"99999999\"",
    " s=\"999\"",
    "&amp;",
    "&#0;",
    "<![CDATA[",
    "<?xml version=\"1.0\"?>",
    "_x0000_",
    "\xff\xfe",
    "<f t=\"shared\" si=\"0\"/>",
    "<f t=\"shared\" ref=\"A1:A9\" si=\"0\">A2</f>",
    "<f>B1</f>",
    "<f>A1</f>",
    "1E+400",
    "-0",
    "<sheetData/>",
    "<si><t>",
    "</sst>",
    "Id=\"rId1\"",
    "Target=\"../../x.xml\"",
};

// Alters one XML part of the template and packs it again.
Bytes alter_xml(const test::Parts& parts, Dice& d) {
  test::Parts altered = parts;
  auto& [name, text] = altered[d.below(altered.size())];
  for (std::size_t n = 1 + d.below(3); n > 0; --n) {
    switch (d.below(5)) {
      case 0:  // a stretch removed
        if (!text.empty()) {
          const std::size_t at = d.below(text.size());
          text.erase(at, d.below(64) + 1);
        }
        break;
      case 1: {  // a stretch doubled
        if (text.empty()) break;
        const std::size_t at = d.below(text.size());
        const std::string piece = text.substr(at, d.below(200) + 1);
        text.insert(d.below(text.size() + 1), piece);
        break;
      }
      case 2:  // markup inserted
        text.insert(d.below(text.size() + 1),
                    kSnippets[d.below(sizeof kSnippets / sizeof kSnippets[0])]);
        break;
      case 3:  // a digit changed: references, indices, styles, numbers
        for (int tries = 0; tries < 20 && !text.empty(); ++tries) {
          const std::size_t at = d.below(text.size());
          if (text[at] >= '0' && text[at] <= '9') {
            text[at] = static_cast<char>('0' + d.below(10));
            break;
          }
        }
        break;
      default:  // the part emptied
        if (d.below(8) == 0) text.clear();
        break;
    }
  }
  (void)name;
  return test::zip_bytes(altered);
}

// Opens, reads everything a batch would, writes and saves; the saved
// workbook opens again with the written cell.
void exercise(const Bytes& bytes, int& opened, int& refused) {
  WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/fuzz.xlsx");
  if (!o.workbook) {
    ++refused;
    ASSERT_NE(o.problem, WorkbookProblem::kNone);
    return;
  }
  ++opened;
  ASSERT_EQ(o.problem, WorkbookProblem::kNone);
  Workbook& wb = *o.workbook;
  bool wrote = false;
  for (const std::string& name : wb.sheet_names()) {
    if (wb.select_sheet(name) != SheetSelection::kSelected) {
      ASSERT_FALSE(wb.has_current_sheet());
      continue;
    }
    for (int32_t row = 1; row <= 86; ++row)
      for (int32_t column = 1; column <= 34; ++column) (void)wb.read(row, column);
    wb.write_text(4, 13, "1225");
    wb.clear(5, 13, 2, 21);
    wrote = true;
  }
  if (!wrote) return;
  Bytes saved;
  std::string error;
  if (!wb.save_to_bytes(saved, error)) return;
  WorkbookOpening again = Workbook::from_bytes(saved, "/nowhere/fuzz.xlsx");
  ASSERT_TRUE(again.workbook) << "a saved workbook no longer opens";
  const std::vector<std::string> names = again.workbook->sheet_names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    if (again.workbook->select_sheet(name) == SheetSelection::kSelected) {
      ASSERT_EQ(again.workbook->read(4, 13).text, "1225") << name;
    }
  }
}

// The mutations in slices, a case each, so that ctest spreads them over the
// cores. Each slice draws from a seed of its own: drawing the earlier slices'
// mutations again would cost as much as trying them.
constexpr int kSlices = 4;

class EveryMutation : public ::testing::TestWithParam<int> {};

TEST_P(EveryMutation, OpensOrIsRefused) {
  const int first = GetParam() * kMutations / kSlices;
  const int end = (GetParam() + 1) * kMutations / kSlices;
  test::TempFolder folder;
  const Bytes original =
      test::file_bytes(test::make_template(folder.path(), test::kTransientGerman));
  const test::Parts parts = test::unzip(original);
  Dice dice(kSeed + static_cast<uint32_t>(GetParam()));
  int opened = 0, refused = 0;
  for (int i = first; i < end; ++i) {
    SCOPED_TRACE(i);
    Bytes b;
    switch (dice.below(4)) {
      case 0:
        b = original;
        flip_bits(b, dice);
        break;
      case 1:
        b = original;
        truncate(b, dice);
        break;
      case 2:
        b = original;
        insert_bytes(b, dice);
        break;
      default:
        b = alter_xml(parts, dice);
        break;
    }
    exercise(b, opened, refused);
    if (HasFatalFailure()) return;
  }
  // Both ways out were taken many times.
  EXPECT_GT(opened, (end - first) / 10);
  EXPECT_GT(refused, (end - first) / 10);
}

INSTANTIATE_TEST_SUITE_P(WorkbookFuzz, EveryMutation, ::testing::Range(0, kSlices));

}  // namespace
}  // namespace kelo::platform
