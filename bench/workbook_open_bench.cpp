// Opening a workbook of 60 000 sheets, each with its own relationship and
// part, as a script may write one: how long finding every sheet's part (and
// checking its XML) takes; one with a sheet of 60 MiB, whose XML is checked
// at opening; workbooks whose other entries (pictures) take most of the
// largest file read, each of which opening reads once to check it as the
// save copies it; and what opening a workbook beside 1 000 hidden files
// of ours asks of each (in a folder with the sticky bit, as /tmp): the
// .swap files and leftovers listed, whether each may be removed and whose
// it is.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/safe_file.h"
#include "platform/workbook.h"
#include "stale_shapes.h"
#include "workbook_support.h"

namespace {

using kelo::platform::Workbook;

constexpr int kSheets = 60000;

std::vector<char> many_sheets_workbook() {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  kelo::test::Parts parts;
  parts.emplace_back(
      "[Content_Types].xml",
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/></Types>)");
  parts.emplace_back(
      "_rels/.rels",
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" +
          rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  std::string book = "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>";
  std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (int i = 1; i <= kSheets; ++i) {
    const std::string n = std::to_string(i);
    book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
            "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }
  parts.emplace_back("xl/workbook.xml", book + "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  const std::string sheet = "<worksheet xmlns=\"" + main + "\"><sheetData/></worksheet>";
  for (int i = 1; i <= kSheets; ++i)
    parts.emplace_back("xl/worksheets/sheet" + std::to_string(i) + ".xml", sheet);
  return kelo::test::zip_bytes(parts);
}

void BM_OpenWorkbookOfManySheets(benchmark::State& state) {
  const std::vector<char> bytes = many_sheets_workbook();
  for (auto _ : state) {
    kelo::platform::WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/many.xlsx");
    if (!o.workbook || o.workbook->sheet_part("S60000") != "xl/worksheets/sheet60000.xml") {
      state.SkipWithError("the workbook did not open");
      break;
    }
    benchmark::DoNotOptimize(o.workbook);
  }
}
BENCHMARK(BM_OpenWorkbookOfManySheets)->Unit(benchmark::kMillisecond);

void BM_OpenWorkbookWithLargeSheet(benchmark::State& state) {
  const std::vector<char> bytes =
      kelo::test::stale::large_sheet_book(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    kelo::platform::WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/large.xlsx");
    if (!o.workbook) {
      state.SkipWithError("the workbook did not open");
      break;
    }
    benchmark::DoNotOptimize(o.workbook);
  }
}
BENCHMARK(BM_OpenWorkbookWithLargeSheet)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

// A template with pictures beside its sheets: three of 9 MiB that do not
// pack (as photographs), taking most of the 32 MiB the program reads; or
// (zeros) four of 128 MiB, the largest part, each packed to about 128 KiB,
// which is the most a byte of the file unpacks to.
std::vector<char> book_with_pictures(bool zeros) {
  kelo::test::TempFolder folder;
  kelo::test::Parts parts = kelo::test::unzip(
      kelo::test::file_bytes(kelo::test::make_template(folder.path(), kelo::test::kSteadyGerman)));
  std::string picture(zeros ? 128U << 20 : 9U << 20, '\0');
  std::mt19937_64 random(95);
  if (!zeros)
    for (char& c : picture) c = static_cast<char>(random());
  for (int i = 1; i <= (zeros ? 4 : 3); ++i)
    parts.emplace_back("xl/media/image" + std::to_string(i) + ".bin", picture);
  return kelo::test::zip_bytes(parts);
}

void BM_OpenWorkbookWithPictures(benchmark::State& state) {
  const std::vector<char> bytes = book_with_pictures(state.range(0) != 0);
  state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
  for (auto _ : state) {
    kelo::platform::WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/pictures.xlsx");
    if (!o.workbook) {
      state.SkipWithError("the workbook did not open");
      break;
    }
    benchmark::DoNotOptimize(o.workbook);
  }
}
BENCHMARK(BM_OpenWorkbookWithPictures)
    ->ArgName("zeros")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// The hidden files beside a workbook, as a batch's opening looks at them:
// those under the .swap name and the leftovers listed, and for each
// leftover whether this user may remove it and whose it is. Its system
// calls are counted from outside (strace -c of the fixed runs).
void BM_OpenBesideAThousandHiddenFiles(benchmark::State& state) {
  namespace platform = kelo::platform;
  const kelo::test::TempFolder folder;
  ::chmod(folder.path().c_str(), 01777);
  const std::filesystem::path file =
      kelo::test::make_template(folder.path(), kelo::test::kTransientGerman);
  for (int i = 0; i < 1000; ++i) {
    char letters[7];
    std::snprintf(letters, sizeof letters, "Ab%04d", i);
    std::ofstream(folder.path() /
                  (std::string(".") + kelo::test::kTransientGerman + ".kelo-" + letters))
        << 'x';
  }
  for (auto _ : state) {
    std::size_t judged = platform::swap_files(file.string()).size();
    for (const std::string& hidden : platform::leftover_temp_files(file.string())) {
      judged += platform::check_removable(hidden) ? 1 : 0;
      judged += platform::file_owner(hidden) ? 1 : 0;
    }
    benchmark::DoNotOptimize(judged);
  }
}
BENCHMARK(BM_OpenBesideAThousandHiddenFiles)->Unit(benchmark::kMillisecond);
// Fixed counts, for the system calls: strace -c of the runs of 1 and of 11.
BENCHMARK(BM_OpenBesideAThousandHiddenFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenBesideAThousandHiddenFiles)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
