#pragma once
// Workbook cells as an independent reader (openpyxl) sees them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelo::test {

// One line per cell: repr() of its value. With stored_values the reader
// shows what the file stores for a formula (None when it stores nothing),
// otherwise the formula itself.
inline std::string second_reader(const std::filesystem::path& file, const std::string& sheet,
                                 const std::vector<std::string>& cells,
                                 bool stored_values = false) {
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
      "    print(repr(ws[c].value))\n";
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

}  // namespace kelo::test
