// The limit cases of the corpus of save outcomes, as the workbook tests
// build them: a workbook whose name, or whose path, leaves too little room
// for the names of the files the program writes beside it (refused at
// opening, or just fitting), and a folder whose file system allows names
// too short for any of them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>

#include "excel/excel_layer.h"
#include "save_outcome_cases.h"
#include "support/file_faults.h"
#include "workbook_support.h"

namespace kelo::test::outcome {
namespace {

namespace fs = std::filesystem;

Case limit_case(const Book& book, int16_t language, const std::string& what) {
  Case c;
  c.key = std::string("limit/") + (language == 1 ? "de" : "en") + "/" + what;
  c.book = &book;
  c.language = language;
  return c;
}

// Why the work folder's limits are not the usual ones (empty where they are).
std::string unusual_limits() {
  const std::string tmp = fs::temp_directory_path().string();
  if (::pathconf(tmp.c_str(), _PC_NAME_MAX) != 255 || ::pathconf(tmp.c_str(), _PC_PATH_MAX) != 4096)
    return "the temporary folder's paths are not limited to 4096 bytes and its names to 255";
  return {};
}

// A name of length bytes ending in .xlsx: 'x' or 'ä' repeated (an 'x'
// first where the number of bytes is odd).
std::string long_name(std::size_t length, bool umlauts) {
  const std::size_t stem = length - 5;
  std::string name = umlauts ? std::string(stem % 2, 'x') : std::string(stem, 'x');
  if (umlauts)
    for (std::size_t i = 0; i < stem / 2; ++i) name += "ä";
  return name + ".xlsx";
}

// The workbook under a name of length bytes; where through_link, reached
// through a link of a short name; where changed, changed by another
// program during the rows (its results go beside it).
Case name_of_length(const Book& b, int16_t language, std::size_t length, bool umlauts,
                    bool through_link, bool changed) {
  Case c = limit_case(b, language,
                      "name/" + std::to_string(length) + (umlauts ? "/umlauts" : "/plain") +
                          (through_link ? "/through-a-link" : "") +
                          (changed ? "/changed-during-rows" : ""));
  c.needs = unusual_limits;
  c.prepare = [=](CaseRun& run) {
    const fs::path named = run.work / long_name(length, umlauts);
    fs::rename(run.path, named);
    run.path = named.string();
    if (!through_link) return;
    fs::create_symlink(named.filename(), run.work / "kurz.xlsx");
    run.path = (run.work / "kurz.xlsx").string();
  };
  if (changed) c.after_rows = [](CaseRun& run) { write_bytes(run.path, *run.edited); };
  return c;
}

// The workbook in folders below the work folder whose path takes length
// bytes, of 'd' or of 'ä' (a 'd' first where the number of bytes is odd);
// the case's folder is the deepest, named <work> in the record.
Case path_of_length(const Book& b, int16_t language, std::size_t length, bool umlauts) {
  Case c =
      limit_case(b, language, "path/" + std::to_string(length) + (umlauts ? "/umlauts" : "/plain"));
  c.needs = unusual_limits;
  c.prepare = [=](CaseRun& run) {
    const fs::path base = fs::canonical(run.work);
    const std::size_t folder_length = length - std::string(kBook).size() - 1;
    const fs::path folder = folder_of_length(base, folder_length, umlauts);
    fs::rename(run.path, folder / kBook);
    run.beside = std::make_shared<fs::path>(base / fs::relative(folder, base).begin()->string());
    run.work = folder;
    run.path = (folder / kBook).string();
    if (run.path.size() != length) ADD_FAILURE() << "a path of " << run.path.size() << " bytes";
  };
  c.finish = [](CaseRun& run) {
    if (auto top = std::static_pointer_cast<fs::path>(run.beside)) fs::remove_all(*top);
    run.beside.reset();
  };
  return c;
}

// The folder's file system allows names of at most limit bytes, as the
// opening's hook tells.
Case names_at_most(const Book& b, int16_t language, long limit) {
  Case c = limit_case(b, language, "file-system-names-at-most/" + std::to_string(limit));
  c.stage = [limit](CaseRun&) {
    excel::set_folder_limit_query([limit](const std::string& folder, int name) {
      return name == _PC_NAME_MAX ? limit : ::pathconf(folder.c_str(), name);
    });
    return std::string();
  };
  return c;
}

}  // namespace

std::vector<Case> limit_cases(const Book& book, int16_t language) {
  const bool de = language == 1;
  const std::size_t longest_name = de ? 215 : 218, longest_path = de ? 4055 : 4058;
  std::vector<Case> cases;
  for (const bool umlauts : {false, true}) {
    cases.push_back(name_of_length(book, language, longest_name, umlauts, false, false));
    cases.push_back(name_of_length(book, language, longest_name + 1, umlauts, false, false));
    cases.push_back(path_of_length(book, language, longest_path, umlauts));
    cases.push_back(path_of_length(book, language, longest_path + 1, umlauts));
  }
  cases.push_back(name_of_length(book, language, longest_name, false, false, true));
  cases.push_back(name_of_length(book, language, 255, false, false, false));
  cases.push_back(name_of_length(book, language, 219, false, true, false));
  cases.push_back(path_of_length(book, language, PATH_MAX - 1, false));
  for (const long limit :
       de ? std::vector<long>{1, 14, 45, 46, 60, -1} : std::vector<long>{14, 42, 43, 57, -1})
    cases.push_back(names_at_most(book, language, limit));
  return cases;
}

}  // namespace kelo::test::outcome
