#pragma once
// The cases of the corpus of save outcomes (save_outcome_corpus_test.cpp),
// in blocks that ctest runs side by side: each a batch on a fresh workbook
// of a template, in an interface language, with what the tests' fault
// seams do to its save or what lock files stand beside it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
// another program's save of it; a batch of its own (transient, its rows
// replaced by in_rows) to run in a child, and what the case keeps running
// beside its batch.
struct CaseRun {
  std::filesystem::path work;
  std::string path;
  const std::string* edited = nullptr;
  std::function<void(const std::function<void()>& in_rows)> batch;
  // The same as the user nobody (the tests run as root).
  std::function<void(const std::function<void()>& in_rows)> batch_of_nobody;
  std::shared_ptr<void> beside;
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
  // After the batch, in the test, once its files are recorded.
  std::function<void(CaseRun&)> finish;
  // The fault is to be met (its seam says so through fault_met).
  bool met_expected = false;
  // The batch runs as the user nobody where the tests run as root, in a
  // folder everyone may write.
  bool as_another_user = false;
  // The workbook is nobody's, in a folder everyone may write (the tests
  // run as root).
  bool nobodys_folder = false;
  // The batch runs as a user other than nobody, who may write the workbook
  // (the tests run as root).
  bool as_second_user = false;
  // Where set, runs the batch's child as whom it becomes (the tests run as
  // root): returns batch's value, or 125 where it cannot become them.
  std::function<int(const std::function<int()>& batch)> around;
  // Where set, the files it names (of many, prepared) are recorded as one
  // line: their number and their contents.
  std::function<bool(const std::string& name)> summarised;
};

// In a batch's child: that its fault was met.
bool& fault_met();

// The lock cases in an interface language (save_outcome_lock_cases.cpp).
std::vector<Case> lock_cases(const Book& book, int16_t language);
// The sticky-folder cases in an interface language (save_outcome_sticky_cases.cpp).
std::vector<Case> sticky_cases(const Book& book, int16_t language);
// The cases of names and paths too long (save_outcome_limit_cases.cpp).
std::vector<Case> limit_cases(const Book& book, int16_t language);
// The cases of workbooks near the largest size read (save_outcome_size_cases.cpp).
std::vector<Case> size_cases(const Book& book, int16_t language);

// The names of the blocks, each of which is a test of its own.
std::vector<std::string> block_names();
std::vector<Case> cases_of_block(const std::string& block);

}  // namespace kelo::test::outcome
