// Writes the sample conductor transfer files:
//   make_sample_conductors <folder>     (the repository keeps them in data/conductors)

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "sample_conductors.h"
#include "transfer_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    std::filesystem::create_directories(folder);
    for (const kelo::tools::SampleConductor& c : kelo::tools::sample_conductors()) {
      const auto bytes = kelo::tools::encode_transfer_record(kelo::tools::sample_record(c));
      const std::filesystem::path file = folder / c.file_name;
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        return 1;
      }
      std::printf("%s  %s\n", file.string().c_str(), c.designation_1.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
