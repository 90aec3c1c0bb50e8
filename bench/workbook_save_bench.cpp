// Saving a workbook of very many entries, each with the extra fields
// Info-ZIP's zip writes (a time stamp, the owner), as an archive of a
// workbook's media may come: one cell written, the save timed from the
// opened workbook to the file replaced and read as the workbook's (or to
// the bytes alone), with the read-back of the archive written and without
// it (read_back:0, through the archive writer's seam), so that what the
// read-back adds can be told. And the save of a 10-row batch on a template:
// results written into ten rows, the workbook replaced (with its last look
// at the file) and read back, as a batch's save does.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/archive.h"
#include "stale_shapes.h"
#include "support/zip_records.h"
#include "workbook_support.h"

namespace {

using kelo::platform::SheetSelection;
using kelo::platform::Workbook;
namespace stale = kelo::test::stale;

std::string field(std::uint16_t id, const std::string& data) {
  std::string f(4, '\0');
  f[0] = static_cast<char>(id & 0xFF);
  f[1] = static_cast<char>(id >> 8);
  f[2] = static_cast<char>(data.size() & 0xFF);
  f[3] = static_cast<char>(data.size() >> 8);
  return f + data;
}

// The book of Data and S, and media entries up to entries in all, stored,
// each with an extended time stamp and Unix owner field in both headers.
std::vector<char> many_entries_book(std::size_t entries) {
  kelo::test::CraftedZip z;
  std::vector<std::string> records;
  const auto add = [&](kelo::test::CraftedEntry e) {
    records.push_back(kelo::test::CraftedZip::central(e, z.local(e)));
  };
  for (const auto& [name, content] :
       stale::book({stale::data_sheet(), {"S", R"(<row r="1"><c r="A1"><v>9</v></c></row>)"}}))
    add(kelo::test::crafted(name, content));
  const std::string stamp = std::string("\x03", 1) + "\x12\x34\x56\x78" + "\x12\x34\x56\x78";
  const std::string owner = std::string("\x01\x04\xE8\x03\x00\x00\x04\xE8\x03\x00\x00", 11);
  for (std::size_t k = records.size(); k < entries; ++k) {
    kelo::test::CraftedEntry e =
        kelo::test::crafted("xl/media/image" + std::to_string(k) + ".bin", "media data", false);
    e.local_extra = field(0x5455, stamp) + field(0x7875, owner);
    e.central_extra = field(0x5455, stamp.substr(0, 5)) + field(0x7875, owner);
    add(e);
  }
  z.directory(records);
  return z.bytes;
}

// Opens the workbook at file (its bytes written there first), writes a cell
// and times save: the save to the file, or the bytes alone (to_file false).
void save_many(benchmark::State& state, bool to_file) {
  const std::vector<char> bytes = many_entries_book(static_cast<std::size_t>(state.range(0)));
  const bool read_back = state.range(1) != 0;
  kelo::platform::xlsx::set_assembled_hook([read_back](std::vector<char>&) { return read_back; });
  kelo::test::TempFolder folder;
  const std::filesystem::path file = folder.path() / "many.xlsx";
  for (auto _ : state) {
    state.PauseTiming();
    kelo::test::write_file(file, bytes);
    std::unique_ptr<Workbook> wb = Workbook::open(file.string()).workbook;
    if (!wb || wb->select_sheet("Data") != SheetSelection::kSelected) {
      state.SkipWithError("the workbook did not open");
      break;
    }
    wb->write_number(5, 3, 4.0);
    state.ResumeTiming();
    std::vector<char> saved;
    std::string error;
    const bool ok = to_file ? wb->save(error) : wb->save_to_bytes(saved, error);
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(saved);
    state.PauseTiming();
    wb.reset();
    state.ResumeTiming();
  }
  kelo::platform::xlsx::set_assembled_hook({});
}

// The save as a batch saves: the file replaced, and the workbook reading it.
void BM_SaveManyEntries(benchmark::State& state) {
  save_many(state, true);
}
BENCHMARK(BM_SaveManyEntries)
    ->ArgsProduct({{20000, 65535}, {1, 0}})
    ->ArgNames({"entries", "read_back"})
    ->Unit(benchmark::kMillisecond);

// The bytes alone (save_to_bytes), which nothing opens afterwards.
void BM_SaveManyEntriesToBytes(benchmark::State& state) {
  save_many(state, false);
}
BENCHMARK(BM_SaveManyEntriesToBytes)
    ->ArgsProduct({{20000, 65535}, {1, 0}})
    ->ArgNames({"entries", "read_back"})
    ->Unit(benchmark::kMillisecond);

// A 10-row batch's save: ten rows of results written into the transient
// template, then the save that replaces the file. Its system calls are
// counted from outside (strace -c of the fixed runs).
void BM_SaveTenRowBatch(benchmark::State& state) {
  const kelo::test::TempFolder folder;
  const std::filesystem::path file =
      kelo::test::make_template(folder.path(), kelo::test::kTransientGerman);
  for (auto _ : state) {
    kelo::platform::WorkbookOpening o = Workbook::open(file.string());
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != SheetSelection::kSelected) {
      state.SkipWithError("the template does not open");
      return;
    }
    for (int32_t row = 5; row < 15; ++row)
      for (int32_t column = 13; column < 23; ++column)
        o.workbook->write_number(row, column, 1000.0 + row + column);
    std::string error;
    if (o.workbook->save_if_unchanged(error) != Workbook::SaveOutcome::kSaved) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_SaveTenRowBatch)->Unit(benchmark::kMillisecond);
// Fixed counts, for the system calls: strace -c of the runs of 1 and of 11.
BENCHMARK(BM_SaveTenRowBatch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveTenRowBatch)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
