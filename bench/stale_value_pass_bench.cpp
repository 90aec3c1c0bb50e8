// The save's pass that drops stored formula values a batch made stale, on
// the shapes that once made it slow: whole-column sums beside a filled
// template, chains whose links run against row order, and a shared formula
// of a long master, wide blocks that many formulas read beside many
// written cells, a small file of very many formulas, and a shared
// formula's master written over, also among many masters of one group;
// and what the save costs on large parts: a sheet it streams anew, a part
// it copies. Each is timed from the written workbook to the saved bytes;
// the filled template also with its fill; where a shape adds formulas,
// beside the same without them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "stale_shapes.h"
#include "workbook_support.h"

namespace {

using kelo::platform::SheetSelection;
using kelo::platform::Workbook;
namespace stale = kelo::test::stale;

std::unique_ptr<Workbook> open_bytes(const std::vector<char>& bytes) {
  kelo::platform::WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/stale.xlsx");
  return std::move(o.workbook);
}

// Opens the bytes, selects sheet, writes what write writes and saves; the
// time of the writes too where timed_writes; a refused save is the outcome
// where refusal.
void save_after(benchmark::State& state, const std::vector<char>& bytes, const char* sheet,
                const std::function<void(Workbook&)>& write, bool timed_writes,
                bool refusal = false) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Workbook> wb = open_bytes(bytes);
    if (!wb || wb->select_sheet(sheet) != SheetSelection::kSelected) {
      state.SkipWithError("the workbook did not open");
      break;
    }
    if (timed_writes) state.ResumeTiming();
    write(*wb);
    if (!timed_writes) state.ResumeTiming();
    std::vector<char> saved;
    std::string error;
    if (wb->save_to_bytes(saved, error) == refusal) {
      state.SkipWithError(refusal ? "the save was not refused" : error.c_str());
      break;
    }
    benchmark::DoNotOptimize(saved);
  }
}

// Writes C5 of "Data" and saves: the time of the save.
void save_after_one_write(benchmark::State& state, const std::vector<char>& bytes) {
  save_after(
      state, bytes, "Data", [](Workbook& wb) { wb.write_number(5, 3, 2.0); }, false);
}

// The shapes that once made the pass slow or large.
enum class Shape {
  // The steady template with conductor data per row, with range(0) columns
  // of =SUM($DZ:$DZ) on every row: B..CC of every row filled and saved.
  kWholeColumnSums,
  // A chain of range(0) links against row order on a sheet the batch never
  // selects; range(1): every link a one-cell array formula.
  kReverseChain,
  // One shared formula of an 8 000-character master over range(0) cells of
  // a sheet the batch never selects.
  kLongSharedMaster,
  // range(0) distinct formulas of about 8 000 characters each there.
  kLongDistinctFormulas,
  // The steady template with range(0) columns of =SUM($CE$5:$DZ$10004) on
  // every row: B..CC of every range(1)-th row filled, and the save timed.
  kWideBlockBesideFill,
  // range(0) rows of a lookup in a table C1:AZ(range(0)), BC of every other
  // row written; range(1) = 0: without the lookups.
  kLookups,
  // range(0) sums of the block C1:AZ(range(0)) and range(0) cells written
  // outside it, each apart; range(1) = 0: without the sums.
  kBlockSums,
  // range(0) rows of 16 384 formulas =A1+B2+...+H8 on a sheet the batch
  // never selects.
  kManySmallFormulas,
  // A sheet of about range(0) MiB the batch never selects, its formulas on
  // the written cell few: read as a stream and written anew.
  kLargeStreamedSheet,
  // A sheet of about range(0) MiB whose every row holds a formula on
  // Data!C5: the save streams it anew without their values.
  kStreamedSheet,
  // A part of range(0) MiB that no sheet refers to, stored deflated: the
  // save checks it and copies it.
  kCopiedPart,
  // One shared formula of a range(1)-character master over range(0) cells
  // of column B, its master's cell B1 written.
  kMasterWrittenOver,
  // One shared formula over range(0) cells of column B, every cell written
  // in reading order, each the master of what is left; range(1) = 1: the
  // cell below each first (B1, B3, B2, B5, B4, ...).
  kEveryMasterWrittenOver,
  // One group of range(1) masters over range(0) cells of column B, every
  // cell read, then every master written. range(2) = 0: masters
  // B1..B(range(1)) each claim the whole column, and the save is refused as
  // damaged; 1: each master has a block of its own.
  kManyMasters,
  // One group of range(0) masters of tall blocks C1:C(range(1)),
  // D1:D(range(1)) ... (their masters' cells alone) beside range(1) masters
  // of blocks A(r):B(r), one a row, and every row's master written: no cell
  // lies in two blocks.
  kTallBesideWide,
};

// Rows of a sheet, about mib MiB: each a formula on Data!C5 with its value
// and twenty numbers.
std::string streamed_rows(int mib) {
  std::string rows;
  const std::size_t target = static_cast<std::size_t>(mib) << 20;
  for (int r = 1; rows.size() < target; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>Data!C5+" + n + "</f><v>" + n + "</v></c>";
    for (int c = 0; c < 20; ++c)
      rows += "<c r=\"" + stale::column_letters(c + 2) + n + "\"><v>" +
              std::to_string((r * 31 + c * 7) % 10007) + ".25</v></c>";
    rows += "</row>";
  }
  return rows;
}

// mib MiB of words drawn from sixteen, as a part of XML: it deflates to
// about an eighth.
std::string words_part(int mib) {
  static const char* const kWords[] = {"alpha", "beta",  "gamma",   "delta", "epsilon", "zeta",
                                       "eta",   "theta", "iota",    "kappa", "lambda",  "mu",
                                       "nu",    "xi",    "omicron", "pi"};
  std::string text = "<data>";
  const std::size_t target = static_cast<std::size_t>(mib) << 20;
  std::uint32_t x = 12345;
  while (text.size() < target) {
    x = x * 1664525U + 1013904223U;
    text += kWords[x >> 28];
    text += ' ';
  }
  return text + "</data>";
}

void BM_StaleValuePass(benchmark::State& state, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  switch (shape) {
    case Shape::kWholeColumnSums: {
      kelo::test::TempFolder folder;
      const std::filesystem::path file =
          kelo::test::make_template(folder.path(), "Template_calc_v_german_80.xlsx");
      if (n > 0) stale::add_formula_columns(file, n, "SUM($DZ:$DZ)");
      save_after(
          state, kelo::test::file_bytes(file), "variable_input_result",
          [](Workbook& wb) {
            for (int32_t row = 5; row <= 10004; ++row)
              for (int32_t c = 2; c <= 81; ++c) wb.write_number(row, c, row % 7 + c);
          },
          true);
      return;
    }
    case Shape::kReverseChain:
      save_after_one_write(
          state,
          kelo::test::zip_bytes(stale::book(
              {stale::data_sheet(), {"Chain", stale::reverse_chain(n, state.range(1) != 0)}})));
      return;
    case Shape::kLongSharedMaster:
    case Shape::kLongDistinctFormulas: {
      const std::string master = stale::long_master(8000);
      const std::string sheet = shape == Shape::kLongSharedMaster
                                    ? stale::shared_over(master, n)
                                    : stale::distinct_formulas(master, n);
      save_after_one_write(
          state, kelo::test::zip_bytes(stale::book({stale::data_sheet(), {"Formulas", sheet}})));
      return;
    }
    case Shape::kWideBlockBesideFill: {
      kelo::test::TempFolder folder;
      const std::filesystem::path file =
          kelo::test::make_template(folder.path(), "Template_calc_v_german_80.xlsx");
      if (n > 0) stale::add_formula_columns(file, n, "SUM($CE$5:$DZ$10004)");
      save_after(
          state, kelo::test::file_bytes(file), "variable_input_result",
          [step = static_cast<int32_t>(state.range(1))](Workbook& wb) {
            for (int32_t row = 5; row <= 10004; row += step)
              for (int32_t c = 2; c <= 81; ++c) wb.write_number(row, c, row % 7 + c);
          },
          false);
      return;
    }
    case Shape::kLookups:
    case Shape::kBlockSums: {
      const bool with = state.range(1) != 0;
      const std::string sheet =
          shape == Shape::kLookups ? stale::lookups(n, with) : stale::block_sums(n, with);
      save_after(
          state, kelo::test::zip_bytes(stale::book({stale::data_sheet(), {"S", sheet}})), "S",
          [&](Workbook& wb) {
            for (int32_t row = 1; row <= n; ++row)
              if (shape == Shape::kBlockSums)
                wb.write_number(row, row % 2 == 0 ? 55 : 56, row);  // BC or BD
              else if (row % 2 == 1)
                wb.write_number(row, 55, row);  // BC
          },
          false);
      return;
    }
    case Shape::kManySmallFormulas: {
      // The sheet's text made in its part alone and gone before the save,
      // so that the peak is the save's.
      std::vector<char> bytes;
      {
        kelo::test::Parts parts = stale::book({stale::data_sheet(), {"S", ""}});
        for (auto& [name, content] : parts)
          if (name == "xl/worksheets/sheet2.xml")
            content.insert(content.find("</sheetData>"), stale::offset_sums(n, 16384));
        bytes = kelo::test::zip_bytes(parts);
      }
      save_after_one_write(state, bytes);
      return;
    }
    case Shape::kLargeStreamedSheet:
      save_after_one_write(state, stale::large_sheet_book(static_cast<std::size_t>(n)));
      return;
    case Shape::kStreamedSheet:
    case Shape::kCopiedPart: {
      std::vector<char> bytes;
      {
        kelo::test::Parts parts = stale::book(
            {stale::data_sheet(), {"S", shape == Shape::kStreamedSheet ? streamed_rows(n) : ""}});
        if (shape == Shape::kCopiedPart) parts.emplace_back("customXml/item1.xml", words_part(n));
        bytes = kelo::test::zip_bytes(parts);
      }
      save_after_one_write(state, bytes);
      return;
    }
    case Shape::kMasterWrittenOver: {
      const std::string master = stale::long_master(static_cast<std::size_t>(state.range(1)));
      save_after(
          state,
          kelo::test::zip_bytes(
              stale::book({stale::data_sheet(), {"S", stale::shared_over(master, n)}})),
          "S", [](Workbook& wb) { wb.write_number(1, 2, 4711.25); }, false);
      return;
    }
    case Shape::kEveryMasterWrittenOver:
      save_after(
          state,
          kelo::test::zip_bytes(
              stale::book({stale::data_sheet(), {"S", stale::shared_over("Data!C5*2", n)}})),
          "S",
          [n, below = state.range(1) != 0](Workbook& wb) {
            if (!below) {
              for (int32_t row = 1; row <= n; ++row) wb.write_number(row, 2, row);
              return;
            }
            wb.write_number(1, 2, 1);
            for (int32_t row = 2; row + 1 <= n; row += 2) {
              wb.write_number(row + 1, 2, row + 1);
              wb.write_number(row, 2, row);
            }
          },
          true);
      return;
    case Shape::kManyMasters: {
      const int masters = static_cast<int>(state.range(1));
      const bool apart = state.range(2) != 0;
      const int each = n / masters;  // the cells of a block apart
      std::vector<int32_t> master_rows;
      std::string rows;
      for (int k = 1; k <= n; ++k) {
        const std::string r = std::to_string(k);
        const bool master = apart ? (k - 1) % each == 0 : k <= masters;
        const std::string ref =
            apart ? "B" + r + ":B" + std::to_string(k + each - 1) : "B1:B" + std::to_string(n);
        if (master) master_rows.push_back(k);
        rows += "<row r=\"" + r + "\"><c r=\"B" + r + "\"><f t=\"shared\" si=\"0\"" +
                (master ? " ref=\"" + ref + "\">A" + r + "</f>" : "/>") + "<v>1</v></c></row>";
      }
      save_after(
          state, kelo::test::zip_bytes(stale::book({stale::data_sheet(), {"S", rows}})), "S",
          [n, &master_rows](Workbook& wb) {
            double sum = 0;
            for (int32_t row = 1; row <= n; ++row) sum += wb.read(row, 2).number;
            benchmark::DoNotOptimize(sum);
            for (const int32_t row : master_rows) wb.write_number(row, 2, row);
          },
          true, !apart);
      return;
    }
    case Shape::kTallBesideWide: {
      const int rows = static_cast<int>(state.range(1));
      const std::string part = stale::tall_beside_rows(n, rows);
      save_after(
          state, kelo::test::zip_bytes(stale::book({stale::data_sheet(), {"S", part}})), "S",
          [rows](Workbook& wb) {
            for (int32_t row = 1; row <= rows; ++row) wb.write_number(row, 1, row);
          },
          true);
      return;
    }
  }
}
BENCHMARK_CAPTURE(BM_StaleValuePass, WholeColumnSums, Shape::kWholeColumnSums)
    ->Arg(0)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, ReverseChain, Shape::kReverseChain)
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, LongSharedMaster, Shape::kLongSharedMaster)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, LongDistinctFormulas, Shape::kLongDistinctFormulas)
    ->Arg(15000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, WideBlockBesideFill, Shape::kWideBlockBesideFill)
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 4})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, Lookups, Shape::kLookups)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, BlockSums, Shape::kBlockSums)
    ->Args({8000, 0})
    ->Args({8000, 1})
    ->Args({64000, 0})
    ->Args({64000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, StreamedSheet, Shape::kStreamedSheet)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, CopiedPart, Shape::kCopiedPart)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, MasterWrittenOver, Shape::kMasterWrittenOver)
    ->Args({300000, 300})
    ->Args({30000, 8000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, EveryMasterWrittenOver, Shape::kEveryMasterWrittenOver)
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({10000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, ManyMasters, Shape::kManyMasters)
    ->Args({4000, 2000, 0})
    ->Args({16000, 8000, 0})
    ->Args({64000, 32000, 0})
    ->Args({40000, 2000, 1})
    ->Args({160000, 8000, 1})
    ->Args({80000, 40000, 1})
    ->Args({320000, 160000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, ManyMastersTallBesideWide, Shape::kTallBesideWide)
    ->Args({16000, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, ManySmallFormulas, Shape::kManySmallFormulas)
    ->Arg(127)
    ->Arg(129)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StaleValuePass, LargeStreamedSheet, Shape::kLargeStreamedSheet)
    ->Arg(60)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
