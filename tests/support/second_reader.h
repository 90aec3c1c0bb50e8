#pragma once
// Workbook cells as an independent reader (openpyxl) sees them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/oracle_programs.h"

namespace kelo::test {

// What the reader shows of a cell.
enum class Shown {
  kValue,        // the value; for a formula the formula itself
  kStoredValue,  // the value; for a formula what the file stores (None: nothing)
  kType,         // the cell's data type ('s' text, 'n' number, 'f' formula …)
};

// Why a test cannot read cells a second way: nothing where it can.
inline std::optional<std::string> second_reader_missing() {
  return missing_python("openpyxl");
}

// One line per cell: repr() of what is shown; where the reader fails (or is
// missing: a test skips on second_reader_missing first) what it said, which
// no test expects.
inline std::string second_reader(const std::filesystem::path& file, const std::string& sheet,
                                 const std::vector<std::string>& cells,
                                 Shown shown = Shown::kValue) {
  const bool stored_values = shown == Shown::kStoredValue;
  const char* what = shown == Shown::kType ? "data_type" : "value";
  std::string list;
  for (const auto& c : cells) list += "'" + c + "',";
  const std::string script =
      "import openpyxl\n"
      "wb = openpyxl.load_workbook('" +
      file.string() + "', data_only=" + (stored_values ? "True" : "False") +
      ")\n"
      "ws = wb['" +
      sheet +
      "']\n"
      "for c in [" +
      list +
      "]:\n"
      "    print(repr(getattr(ws[c], '" +
      std::string(what) + "')))\n";
  const std::filesystem::path py = file.parent_path() / "read.py";
  std::ofstream(py) << script;
  const Ran ran = run_python("openpyxl", py);
  if (ran.status != 0) return "<the second reader failed> " + std::string(ran_well(ran).message());
  return ran.out;
}

// A sheet as a spreadsheet program computes it on load (LibreOffice,
// converting to CSV): rows of cell texts. Nothing when no soffice is
// installed (the project does not install it); no rows, and a failure of
// the test showing what it said, where it does not convert the workbook.
inline std::optional<std::vector<std::vector<std::string>>> office_sheet(
    const std::filesystem::path& file, const std::string& sheet) {
  if (find_program("soffice").empty()) return std::nullopt;
  const std::filesystem::path out = file.parent_path() / "office-csv";
  std::filesystem::create_directories(out);
  // Every sheet into NAME-SHEET.csv, UTF-8, comma separated. Its profile
  // and its temporary files go in the test's folder, which is removed also
  // where the test is stopped.
  const Ran ran = run_shell("HOME='" + out.string() + "' TMPDIR='" + out.string() +
                            "' soffice --headless --convert-to "
                            "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,"
                            "false,false,-1' --outdir '" +
                            out.string() + "' '" + file.string() + "'");
  const std::filesystem::path csv = out / (file.stem().string() + "-" + sheet + ".csv");
  if (ran.status != 0 || !std::filesystem::exists(csv)) {  // it may end well having written none
    ADD_FAILURE() << "soffice wrote no " << csv << " (status " << ran.status << ")\n"
                  << ran.err << ran.out;
    return std::vector<std::vector<std::string>>{};
  }
  std::ifstream in(csv);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          row.back() += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          row.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        row.emplace_back();
      } else {
        row.back() += c;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace kelo::test
