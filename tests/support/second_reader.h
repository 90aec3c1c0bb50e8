#pragma once
// Workbook cells as an independent reader (openpyxl) sees them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kelo::test {

// What the reader shows of a cell.
enum class Shown {
  kValue,        // the value; for a formula the formula itself
  kStoredValue,  // the value; for a formula what the file stores (None: nothing)
  kType,         // the cell's data type ('s' text, 'n' number, 'f' formula …)
};

// One line per cell: repr() of what is shown.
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
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string cmd = std::string(python) + " '" + py.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) continue;
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    if (pclose(p) == 0) return out;
    if (out.find("No module named") == std::string::npos) return out;
  }
  return "<python3 with openpyxl missing: run scripts/setup>";
}

// A sheet as a spreadsheet program computes it on load (LibreOffice,
// converting to CSV): rows of cell texts. Nothing when no soffice is
// installed (the project does not install it).
inline std::optional<std::vector<std::vector<std::string>>> office_sheet(
    const std::filesystem::path& file, const std::string& sheet) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) return std::nullopt;
  const std::filesystem::path out = file.parent_path() / "office-csv";
  std::filesystem::create_directories(out);
  // Every sheet into NAME-SHEET.csv, UTF-8, comma separated.
  const std::string cmd = "HOME='" + out.string() +
                          "' soffice --headless --convert-to "
                          "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,"
                          "false,-1' --outdir '" +
                          out.string() + "' '" + file.string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::vector<std::vector<std::string>>{};
  std::ifstream in(out / (file.stem().string() + "-" + sheet + ".csv"));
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
