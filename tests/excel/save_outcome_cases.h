#pragma once
// The cases of the corpus of save outcomes (save_outcome_corpus_test.cpp),
// in blocks that ctest runs side by side: each a batch on a fresh workbook
// of a template, in an interface language, with what the tests' fault
// seams do to its save or what lock files stand beside it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kelo::test::outcome {

inline constexpr const char* kBook = "Meine Berechnung.xlsx";

// A template and the batch it takes (mode 1 steady, 2 transient; layout
// of a steady batch: 2 one conductor for all rows, 1 a conductor a row).
struct Book {
  const char* name;  // in the cases' keys
  const char* file;
  int16_t mode;
  int16_t layout;
};

// What a case works with: the work folder, the workbook's path there and
// another program's save of it.
struct CaseRun {
  std::filesystem::path work;
  std::string path;
  const std::string* edited = nullptr;
};

struct Case {
  std::string key;
  const Book* book;
  int16_t language;  // 1 German, 2 English
  // Why the case cannot run here (empty where it can), asked first.
  std::function<std::string()> needs;
  // Before the batch, in the test: lock files and the like beside the workbook.
  std::function<void(CaseRun&)> prepare;
  // In the batch's child before it starts: the fault's seam set; empty, or
  // why the seam could not be set.
  std::function<std::string(CaseRun&)> stage;
  // In the batch's child once the rows have computed.
  std::function<void(CaseRun&)> after_rows;
  // The fault is to be met (its seam says so through fault_met).
  bool met_expected = false;
};

// In a batch's child: that its fault was met.
bool& fault_met();

// The names of the blocks, each of which is a test of its own.
std::vector<std::string> block_names();
std::vector<Case> cases_of_block(const std::string& block);

}  // namespace kelo::test::outcome
