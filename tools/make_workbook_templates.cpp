// Writes the workbook templates:
//   make_workbook_templates <folder>     (the repository keeps them in data/templates)

#include <cstdio>
#include <exception>
#include <filesystem>

#include "workbook_templates.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const kelo::tools::WorkbookTemplate& t : kelo::tools::workbook_templates()) {
      const std::filesystem::path file = folder / t.file_name;
      kelo::tools::write_workbook_template(t, file.string());
      std::printf("%s\n", file.string().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
