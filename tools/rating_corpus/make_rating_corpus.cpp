// Writes the golden corpus of the rating tests, or a steady corpus of
// seeded random cases run through the steady methods, one line per case
// (see corpus_record.h), with a summary of the outcomes per kind on stderr.
//
//   make_rating_corpus --golden FOLDER
//   make_rating_corpus [--kinds TB601,TB207,...] [--direction temperature|current]
//                      [--first N] [--count N] OUTPUT
//
// --golden writes golden_steady.txt, golden_transient.txt and
// golden_standard.txt into FOLDER (the stored corpus is tests/rating/data).
// OUTPUT "-" is stdout.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rating_corpus/corpus_cases.h"
#include "rating_corpus/corpus_record.h"
#include "rating_corpus/golden.h"

namespace {

using kelo::corpus::CaseKey;
using kelo::corpus::CaseKind;

struct PlanEntry {
  CaseKind kind;
  uint32_t count;
};

bool write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << '\n';
  file.flush();
  if (!file) {
    std::fprintf(stderr, "make_rating_corpus: writing %s failed\n", path.c_str());
    return false;
  }
  std::cerr << path << ": " << lines.size() << " lines\n";
  return true;
}

// The outcome words of the lines of a golden file, counted per kind.
void summarise(const std::vector<std::string>& lines) {
  std::map<std::string, int> counts;
  for (const std::string& line : lines) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t a = line.find(' ');
    const std::size_t b = line.find(' ', a + 1);
    const std::size_t c = line.find(' ', b + 1);
    const std::size_t d = line.find(' ', c + 1);
    const std::size_t bar = line.find(" |");
    const std::string what = line.substr(0, b) + " " + line.substr(c + 1, d - c - 1);
    ++counts[what + (bar + 2 < line.size() ? " |" + line.substr(bar + 2, 60) : "")];
  }
  for (const auto& [what, n] : counts) std::cerr << "  " << n << "  " << what << '\n';
}

int write_golden(const std::string& folder) {
  const auto steady = kelo::corpus::golden_steady_lines();
  summarise(steady);
  const auto transient = kelo::corpus::golden_transient_lines();
  summarise(transient);
  auto standard = kelo::corpus::standard_lines();
  standard.insert(standard.begin(), "# the standard case: result tables and steady diagrams");
  const bool ok = write_lines(folder + "/golden_steady.txt", steady) &&
                  write_lines(folder + "/golden_transient.txt", transient) &&
                  write_lines(folder + "/golden_standard.txt", standard);
  return ok ? 0 : 1;
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "make_rating_corpus: %s\n"
               "usage: make_rating_corpus --golden FOLDER\n"
               "       make_rating_corpus [--kinds TB601,TB207,Busbar,Webs,Kirn]\n"
               "       [--direction temperature|current] [--first N] [--count N] OUTPUT\n",
               why);
  std::exit(2);
}

std::vector<CaseKind> parse_kinds(std::string_view list) {
  std::vector<CaseKind> kinds;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const auto kind = kelo::corpus::kind_of_name(list.substr(0, comma));
    if (!kind) usage("unknown kind");
    kinds.push_back(*kind);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return kinds;
}

uint32_t parse_count(const char* text) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != '\0') usage("not a count");
  return static_cast<uint32_t>(n);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<CaseKind> kinds;
  kelo::steady::Direction direction = kelo::steady::Direction::kTemperature;
  uint32_t first = 0;
  uint32_t count = 0;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto value = [&] {
      if (i + 1 >= argc) usage("option without value");
      return argv[++i];
    };
    if (a == "--golden") return write_golden(value());
    if (a == "--kinds") {
      kinds = parse_kinds(value());
    } else if (a == "--direction") {
      const auto d = kelo::corpus::direction_of_name(value());
      if (!d) usage("unknown direction");
      direction = *d;
    } else if (a == "--first") {
      first = parse_count(value());
    } else if (a == "--count") {
      count = parse_count(value());
    } else if (!a.empty() && a.front() == '-' && a != "-") {
      usage("unknown option");
    } else if (output == nullptr) {
      output = argv[i];
    } else {
      usage("more than one output");
    }
  }
  if (output == nullptr) usage("no output");

  std::vector<PlanEntry> plan;
  if (kinds.empty())
    kinds.assign(std::begin(kelo::corpus::kAllKinds), std::end(kelo::corpus::kAllKinds));
  for (CaseKind k : kinds) plan.push_back({k, count == 0 ? 1000 : count});

  std::ofstream file;
  const bool to_stdout = std::string_view(output) == "-";
  if (!to_stdout) {
    file.open(output, std::ios::binary | std::ios::trunc);
    if (!file) usage("cannot write the output");
  }
  std::ostream& out = to_stdout ? std::cout : file;
  out << kelo::corpus::kCorpusHeader << '\n';

  for (const PlanEntry& p : plan) {
    std::map<std::string, int> outcomes;
    for (uint32_t i = first; i < first + p.count; ++i) {
      const CaseKey key{p.kind, direction, i};
      uint64_t messages = kelo::corpus::kNoMessages;
      const auto outcome = kelo::corpus::run_case(key, &messages);
      const auto record = kelo::corpus::record_of(key, outcome, messages);
      out << kelo::corpus::format_record(record) << '\n';
      ++outcomes[record.ok ? std::string("ok") : "fail |" + record.error_text];
    }
    std::cerr << kelo::corpus::kind_name(p.kind) << ' ' << kelo::corpus::direction_name(direction)
              << ", " << p.count << " cases:\n";
    for (const auto& [what, n] : outcomes) std::cerr << "  " << n << "  " << what << '\n';
  }
  out.flush();
  if (!out) {
    std::fprintf(stderr, "make_rating_corpus: writing the output failed\n");
    return 1;
  }
  return 0;
}
