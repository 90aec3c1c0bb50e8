// The size cases of the corpus of save outcomes, as the workbook tests
// build them: a workbook filled to a margin below the largest file the
// program reads, whose results would make it larger than that, or not.

#include <cstdint>
#include <string>
#include <vector>

#include "excel/excel_layer.h"
#include "platform/workbook.h"
#include "save_outcome_cases.h"
#include "support/file_faults.h"
#include "workbook_support.h"

namespace kelo::test::outcome {
namespace {

// n characters of 64 kinds from the tests' random sequence at x.
std::string random_text(std::uint32_t& x, std::size_t n) {
  std::string t(n, ' ');
  for (char& c : t) {
    x = x * 1664525U + 1013904223U;
    c = static_cast<char>('0' + (x >> 26));
  }
  return t;
}

// The workbook at path with a stored part of random characters that no
// sheet refers to, filling it to margin below the largest size read.
void fill_to_margin(const std::string& path, std::size_t margin) {
  std::uint32_t x = 4711;
  Parts parts = unzip(file_bytes(path));
  parts.emplace_back("customXml/filler.bin", "");
  const std::size_t without = zip_bytes(parts, true).size();
  parts.back().second = random_text(x, platform::kMaxFileSize - margin - without);
  write_file(path, zip_bytes(parts, true));
}

// The workbook filled to margin (KiB), ten cells of 32 000 random
// characters (about 240 kB deflated) written once the rows have computed;
// where changed, another program's save of the workbook then too.
Case filled(const Book& b, int16_t language, std::size_t margin_kib, bool changed) {
  Case c;
  c.key = std::string("size/") + (language == 1 ? "de" : "en") + "/filled-to-" +
          std::to_string(margin_kib) + "KiB-below-the-largest" +
          (changed ? "/changed-during-rows" : "");
  c.book = &b;
  c.language = language;
  c.prepare = [margin_kib](CaseRun& run) { fill_to_margin(run.path, margin_kib << 10); };
  c.after_rows = [changed](CaseRun& run) {
    std::uint32_t x = 815;
    for (int i = 0; i < 10; ++i) excel::Excel_write_cell(4 + i, 40, random_text(x, 32000));
    if (changed) write_bytes(run.path, *run.edited);
  };
  return c;
}

}  // namespace

std::vector<Case> size_cases(const Book& book, int16_t language) {
  return {filled(book, language, 64, false), filled(book, language, 1024, false),
          filled(book, language, 64, true)};
}

}  // namespace kelo::test::outcome
